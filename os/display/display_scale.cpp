// The frame scaled into the window's own pixels by nearest pixel. Without a
// GPU, SDL's software renderer stretched the frame through a general blit
// that cost most of a core at full screen; here a frame row is converted
// once and widened through a table of source columns (eight output pixels
// a permute where the processor has AVX2), again for each output row that
// repeats it.
#include "os/display/display.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "os/os_state.h"

namespace {

// RGB565 to 0xFFRRGGBB, each channel's top bits repeated into its low ones
// (31 -> 255, 0 -> 0). Plain shifts and masks: the compiler widens the loop.
void Row565To32(const uint16_t *s, uint32_t *d, int width) {
    for (int x = 0; x < width; x++) {
        const uint32_t p = s[x];
        d[x] = 0xFF000000u | ((p & 0xF800u) << 8) | ((p & 0xE000u) << 3) | ((p & 0x07E0u) << 5) | ((p & 0x0600u) >> 1) |
               ((p & 0x001Fu) << 3) | ((p & 0x001Cu) >> 2);
    }
}

// The source column of each output column (the pixel under its centre).
void MakeColumns(std::vector<int> &cols, int srcW, int dstW) {
    cols.resize(size_t(dstW));
    for (int x = 0; x < dstW; x++) cols[size_t(x)] = int((int64_t(2 * x + 1) * srcW) / (2 * int64_t(dstW)));
}

void Widen(const uint32_t *s, uint32_t *d, const int *cols, int dstW, int srcW) {
    if (dstW == srcW) {
        std::memcpy(d, s, size_t(dstW) * 4);
        return;
    }
    if (dstW == 2 * srcW) {
        for (int x = 0; x < srcW; x++) d[2 * x] = d[2 * x + 1] = s[x];
        return;
    }
    for (int x = 0; x < dstW; x++) d[x] = s[cols[x]];
}

// A frame row read at one place for each eight output columns: eight
// pixels from its first column on, spread by a permute. Enlarging, the
// eight columns span at most eight pixels. The groups run while the eight
// read pixels lie in the row.
struct Groups {
    std::vector<int> start;   // the first source column of each group
    std::vector<int> spread;  // eight offsets from it per group
    int count = 0;            // the groups that read inside the row
};

void MakeGroups(Groups &g, const std::vector<int> &cols, int srcW) {
    const int dstW = int(cols.size());
    g.start.clear();
    g.spread.clear();
    g.count = 0;
    for (int x = 0; x + 8 <= dstW; x += 8) {
        const int at = cols[size_t(x)];
        if (at + 8 > srcW || cols[size_t(x) + 7] - at >= 8) break;
        g.start.push_back(at);
        for (int i = 0; i < 8; i++) g.spread.push_back(cols[size_t(x + i)] - at);
        g.count++;
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RUVO_SCALE_AVX2 1
__attribute__((target("avx2"))) void Row565To32Avx2(const uint16_t *s, uint32_t *d, int width) {
    for (int x = 0; x < width; x++) {
        const uint32_t p = s[x];
        d[x] = 0xFF000000u | ((p & 0xF800u) << 8) | ((p & 0xE000u) << 3) | ((p & 0x07E0u) << 5) | ((p & 0x0600u) >> 1) |
               ((p & 0x001Fu) << 3) | ((p & 0x001Cu) >> 2);
    }
}

__attribute__((target("avx2"))) void WidenAvx2(const uint32_t *s, uint32_t *d, const Groups &g, const int *cols,
                                               int dstW) {
    const int *spread = g.spread.data();
    for (int k = 0; k < g.count; k++) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + g.start[size_t(k)]));
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(spread + 8 * k));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 8 * k), _mm256_permutevar8x32_epi32(px, at));
    }
    for (int x = 8 * g.count; x < dstW; x++) d[x] = s[cols[x]];
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
bool HasAvx2() { return false; }
#endif

}  // namespace

OsFramePlace osFramePlace(int width, int height, int outW, int outH) {
    if (width <= 0 || height <= 0 || outW <= 0 || outH <= 0) return {0, 0, 0, 0};
    // The larger scale that fits both ways keeps the frame's shape; the
    // other way gets black bars.
    int w = outW, h = int(int64_t(height) * outW / width);
    if (h > outH) {
        h = outH;
        w = int(int64_t(width) * outH / height);
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {(outW - w) / 2, (outH - h) / 2, w, h};
}

int osScaleFrame(const void *src, int srcPitch, int srcW, int srcH, bool rgb565, uint32_t *dst, int dstPitch,
                 const OsFramePlace &place, const uint8_t *changedRows, OsFramePlace *runs, int maxRuns) {
    if (place.w <= 0 || place.h <= 0 || srcW <= 0 || srcH <= 0) return 0;
    int count = 0;
    const auto wrote = [&](int y) {
        if (!runs || maxRuns <= 0) return;
        OsFramePlace &last = runs[count > 0 ? count - 1 : 0];
        if (count > 0 && (last.y + last.h == place.y + y || count == maxRuns)) {
            last.h = place.y + y + 1 - last.y;
            return;
        }
        runs[count++] = {place.x, place.y + y, place.w, 1};
    };
    thread_local std::vector<int> cols;
    thread_local std::vector<uint32_t> row;
    thread_local Groups groups;
    MakeColumns(cols, srcW, place.w);
#ifdef RUVO_SCALE_AVX2
    const bool avx2 = gOs.convertSimdAllowed && HasAvx2();
    const bool wide = avx2 && place.w > srcW;
    if (wide) MakeGroups(groups, cols, srcW);
#else
    const bool avx2 = false;
#endif
    const auto convert = [avx2](const uint8_t *s, uint32_t *d, int width) {
#ifdef RUVO_SCALE_AVX2
        if (avx2) return Row565To32Avx2(reinterpret_cast<const uint16_t *>(s), d, width);
#endif
        (void)avx2;
        Row565To32(reinterpret_cast<const uint16_t *>(s), d, width);
    };
    if (rgb565) row.resize(size_t(srcW));
    const auto *base = static_cast<const uint8_t *>(src);
    auto *out = reinterpret_cast<uint8_t *>(dst) + size_t(place.y) * dstPitch + size_t(place.x) * 4;
    int lastSource = -1;
    for (int y = 0; y < place.h; y++) {
        auto *d = reinterpret_cast<uint32_t *>(out + size_t(y) * dstPitch);
        const int sy = int((int64_t(2 * y + 1) * srcH) / (2 * int64_t(place.h)));
        if (changedRows && !changedRows[sy]) continue;
        wrote(y);
        const uint8_t *s = base + size_t(sy) * srcPitch;
        const uint32_t *from = reinterpret_cast<const uint32_t *>(s);
        if (rgb565 && place.w == srcW) {
            // At the frame's own width a row is converted straight into the
            // window.
            convert(s, d, srcW);
            continue;
        }
        if (rgb565) {
            from = row.data();
            if (sy != lastSource) convert(s, row.data(), srcW);
        }
        lastSource = sy;
        // A repeated row is widened again from the converted one, which is
        // still in the cache; the window's row above may not be.
#ifdef RUVO_SCALE_AVX2
        if (wide) {
            WidenAvx2(from, d, groups, cols.data(), place.w);
            continue;
        }
#endif
        Widen(from, d, cols.data(), place.w, srcW);
    }
    return count;
}
