// The frame scaled into the window's own pixels by nearest pixel. Without a
// GPU, SDL's software renderer stretched the frame through a general blit
// that cost most of a core at full screen; here a frame row is converted
// once into a row that stays in the cache and widened from it through
// tables of source columns made once for the frame's size and place (eight
// output pixels a permute where the processor has AVX2, four a store
// otherwise); an output row that repeats the one above is copied from it.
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
// (31 -> 255, 0 -> 0).
inline uint32_t Pixel565To32(uint32_t p) {
    return 0xFF000000u | ((p & 0xF800u) << 8) | ((p & 0xE000u) << 3) | ((p & 0x07E0u) << 5) | ((p & 0x0600u) >> 1) |
           ((p & 0x001Fu) << 3) | ((p & 0x001Cu) >> 2);
}

#if defined(__SSE2__)
// The repeat of a channel's top bits is a multiply: a 5-bit r held at the
// top of a 16-bit lane times 264, high half, is (r << 3) | (r >> 2); a
// 6-bit g at bit 5 times 8320 is (g << 2) | (g >> 4). Three multiplies
// for eight pixels, where the shifts and masks took three times the time
// (the conversion was most of the 16-bit scale's cost). With `Doubled`,
// each pixel is also written twice over into `doubled` (the pairs that
// Widen565 reads).
template <bool Doubled>
void Convert565(const uint16_t *s, uint32_t *d, int width, uint32_t *doubled) {
    const __m128i redMask = _mm_set1_epi16(int16_t(0xF800)), greenMask = _mm_set1_epi16(0x07E0);
    const __m128i five = _mm_set1_epi16(264), six = _mm_set1_epi16(8320), alpha = _mm_set1_epi16(int16_t(0xFF00));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x));
        const __m128i r = _mm_mulhi_epu16(_mm_and_si128(p, redMask), five);
        const __m128i g = _mm_mulhi_epu16(_mm_and_si128(p, greenMask), six);
        const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), five);
        const __m128i low = _mm_or_si128(_mm_slli_epi16(g, 8), b), high = _mm_or_si128(r, alpha);
        const __m128i first = _mm_unpacklo_epi16(low, high), second = _mm_unpackhi_epi16(low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), first);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x + 4), second);
        if constexpr (Doubled) {
            auto *twice = reinterpret_cast<__m128i *>(doubled + 2 * x);
            _mm_storeu_si128(twice, _mm_unpacklo_epi32(first, first));
            _mm_storeu_si128(twice + 1, _mm_unpackhi_epi32(first, first));
            _mm_storeu_si128(twice + 2, _mm_unpacklo_epi32(second, second));
            _mm_storeu_si128(twice + 3, _mm_unpackhi_epi32(second, second));
        }
    }
    for (; x < width; x++) {
        d[x] = Pixel565To32(s[x]);
        if constexpr (Doubled) doubled[2 * x] = doubled[2 * x + 1] = d[x];
    }
}

void Row565To32(const uint16_t *s, uint32_t *d, int width) { Convert565<false>(s, d, width, nullptr); }
#else
void Row565To32(const uint16_t *s, uint32_t *d, int width) {
    for (int x = 0; x < width; x++) d[x] = Pixel565To32(s[x]);
}
#endif

struct Groups {
    std::vector<int> start;   // the first source column of each group
    std::vector<int> spread;  // eight offsets from it per group
    int count = 0;            // the groups that read inside the row
};

// Where each output pixel reads (the pixel under its centre), one table
// each way, made again only when the frame's size or place changes.
struct ScaleTables {
    int srcW = 0, srcH = 0, dstW = 0, dstH = 0;
    std::vector<int> cols, rows;
    Groups groups;
    // Enlarging, two neighbouring output pixels show a frame pixel and the
    // next or one pixel twice: where each pair reads eight bytes, in the
    // converted row or in the row of doubled pixels after it at
    // `doubledAt`.
    std::vector<int> pairs;
    int doubledAt = 0;
};

int Under(int at, int src, int dst) { return int((int64_t(2 * at + 1) * src) / (2 * int64_t(dst))); }

// A frame row read at one place for each eight output columns: eight
// pixels from its first column on, spread by a permute. Enlarging, the
// eight columns span at most eight pixels. The groups run while the eight
// read pixels lie in the row.
void MakeGroups(Groups &g, const std::vector<int> &cols, int srcW) {
    const int dstW = int(cols.size());
    g.start.clear();
    g.spread.clear();
    g.count = 0;
    if (dstW <= srcW) return;
    for (int x = 0; x + 8 <= dstW; x += 8) {
        const int at = cols[size_t(x)];
        if (at + 8 > srcW || cols[size_t(x) + 7] - at >= 8) break;
        g.start.push_back(at);
        for (int i = 0; i < 8; i++) g.spread.push_back(cols[size_t(x + i)] - at);
        g.count++;
    }
}

const ScaleTables &Tables(int srcW, int srcH, int dstW, int dstH) {
    thread_local ScaleTables t;
    if (t.srcW == srcW && t.srcH == srcH && t.dstW == dstW && t.dstH == dstH) return t;
    t.srcW = srcW;
    t.srcH = srcH;
    t.dstW = dstW;
    t.dstH = dstH;
    t.cols.resize(size_t(dstW));
    for (int x = 0; x < dstW; x++) t.cols[size_t(x)] = Under(x, srcW, dstW);
    t.rows.resize(size_t(dstH));
    for (int y = 0; y < dstH; y++) t.rows[size_t(y)] = Under(y, srcH, dstH);
    MakeGroups(t.groups, t.cols, srcW);
    t.pairs.clear();
    t.doubledAt = (srcW + 3) & ~3;
    if (dstW > srcW)
        for (int x = 0; x + 1 < dstW; x += 2) {
            const int at = t.cols[size_t(x)];
            t.pairs.push_back(t.cols[size_t(x) + 1] == at ? t.doubledAt + 2 * at : at);
        }
    return t;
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
    int x = 0;
#if defined(__SSE2__)
    // Four reads put together into one store.
    for (; x + 4 <= dstW; x += 4) {
        const __m128i a = _mm_cvtsi32_si128(int(s[cols[x]])), b = _mm_cvtsi32_si128(int(s[cols[x + 1]]));
        const __m128i c = _mm_cvtsi32_si128(int(s[cols[x + 2]])), e = _mm_cvtsi32_si128(int(s[cols[x + 3]]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x),
                         _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, e)));
    }
#endif
    for (; x < dstW; x++) d[x] = s[cols[x]];
}

#if defined(__SSE2__)
// An RGB565 row enlarged without AVX2: converted with its doubled pixels
// (four stores more for eight pixels) and widened two reads a store, where
// gathering each pixel took four.
void Widen565(const uint16_t *s, uint32_t *row, uint32_t *d, const ScaleTables &t) {
    Convert565<true>(s, row, t.srcW, row + t.doubledAt);
    // Held here: the stores could reach the tables as far as the compiler
    // knows, which would read them again each time round.
    const int *pairs = t.pairs.data();
    const int quads = t.dstW / 4;
    for (int k = 0; k < quads; k++) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(row + pairs[2 * k]));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(row + pairs[2 * k + 1]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 4 * k), _mm_unpacklo_epi64(a, b));
    }
    for (int x = 4 * quads; x < t.dstW; x++) d[x] = row[t.cols[size_t(x)]];
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RUVO_SCALE_AVX2 1
// As Row565To32, sixteen pixels at a time: the lanes are put in order
// first, as the unpacks work within each half.
__attribute__((target("avx2"))) void Row565To32Avx2(const uint16_t *s, uint32_t *d, int width) {
    const __m256i redMask = _mm256_set1_epi16(int16_t(0xF800)), greenMask = _mm256_set1_epi16(0x07E0);
    const __m256i five = _mm256_set1_epi16(264), six = _mm256_set1_epi16(8320);
    const __m256i alpha = _mm256_set1_epi16(int16_t(0xFF00));
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i p = _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + x)), 0xD8);
        const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(p, redMask), five);
        const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(p, greenMask), six);
        const __m256i b = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), five);
        const __m256i low = _mm256_or_si256(_mm256_slli_epi16(g, 8), b), high = _mm256_or_si256(r, alpha);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + x), _mm256_unpacklo_epi16(low, high));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + x + 8), _mm256_unpackhi_epi16(low, high));
    }
    for (; x < width; x++) d[x] = Pixel565To32(s[x]);
}

__attribute__((target("avx2"))) void WidenAvx2(const uint32_t *s, uint32_t *d, const Groups &g, const int *cols,
                                               int dstW) {
    const int *start = g.start.data(), *spread = g.spread.data();
    const int count = g.count;
    for (int k = 0; k < count; k++) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + start[k]));
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(spread + 8 * k));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 8 * k), _mm256_permutevar8x32_epi32(px, at));
    }
    for (int x = 8 * count; x < dstW; x++) d[x] = s[cols[x]];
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
    const ScaleTables &t = Tables(srcW, srcH, place.w, place.h);
    thread_local std::vector<uint32_t> row;
#ifdef RUVO_SCALE_AVX2
    const bool avx2 = gOs.convertSimdAllowed && HasAvx2();
    const bool wide = avx2 && t.groups.count > 0;
#else
    const bool avx2 = false, wide = false;
#endif
    const auto convert = [avx2](const uint8_t *s, uint32_t *d, int width) {
#ifdef RUVO_SCALE_AVX2
        if (avx2) return Row565To32Avx2(reinterpret_cast<const uint16_t *>(s), d, width);
#endif
        (void)avx2;
        Row565To32(reinterpret_cast<const uint16_t *>(s), d, width);
    };
    if (rgb565) row.resize(size_t(t.doubledAt + 2 * srcW));
    const auto *base = static_cast<const uint8_t *>(src);
    auto *out = reinterpret_cast<uint8_t *>(dst) + size_t(place.y) * dstPitch + size_t(place.x) * 4;
    for (int y = 0; y < place.h; y++) {
        auto *d = reinterpret_cast<uint32_t *>(out + size_t(y) * dstPitch);
        const int sy = t.rows[size_t(y)];
        if (changedRows && !changedRows[sy]) continue;
        wrote(y);
        if (y > 0 && t.rows[size_t(y) - 1] == sy) {
            // The row above shows the same frame row and was written just
            // now: a copy from the cache costs less than widening again.
            std::memcpy(d, out + size_t(y - 1) * dstPitch, size_t(place.w) * 4);
            continue;
        }
        const uint8_t *s = base + size_t(sy) * srcPitch;
        const uint32_t *from = reinterpret_cast<const uint32_t *>(s);
        if (rgb565 && place.w == srcW) {
            // At the frame's own width a row is converted straight into the
            // window.
            convert(s, d, srcW);
            continue;
        }
#if defined(__SSE2__)
        if (rgb565 && !t.pairs.empty() && !wide) {
            Widen565(reinterpret_cast<const uint16_t *>(s), row.data(), d, t);
            continue;
        }
#endif
        if (rgb565) {
            from = row.data();
            convert(s, row.data(), srcW);
        }
#ifdef RUVO_SCALE_AVX2
        if (wide) {
            WidenAvx2(from, d, t.groups, t.cols.data(), place.w);
            continue;
        }
#endif
        Widen(from, d, t.cols.data(), place.w, srcW);
    }
    return count;
}
