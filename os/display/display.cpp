#include "os/display/display.h"
#include "os/os_state.h"

#include <SDL2/SDL.h>
#include <dirent.h>
#include <dlfcn.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

void DropRenderer() {
    if (gOs.screen.texture) SDL_DestroyTexture(gOs.screen.texture);
    if (gOs.screen.renderer) SDL_DestroyRenderer(gOs.screen.renderer);
    gOs.screen.texture = nullptr;
    gOs.screen.renderer = nullptr;
}

bool MakeTexture() {
    Uint32 format = gOs.screen.req.depth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888;
    gOs.screen.texture = SDL_CreateTexture(gOs.screen.renderer, format, SDL_TEXTUREACCESS_STREAMING,
                                           gOs.screen.req.width, gOs.screen.req.height);
    return gOs.screen.texture != nullptr;
}

SDL_Window *ShownWindow() { return gOs.screen.sharedWindow ? gOs.screen.sharedWindow : gOs.screen.ownWindow; }

// The window's pixels are 32-bit 0x..RRGGBB: the frame is scaled straight
// into them. Any other layout goes through SDL's blit.
bool Plain32(const SDL_Surface *s) {
    return s->format->BytesPerPixel == 4 &&
           (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888);
}

// Scales the converted frame into the window's surface and shows it; with
// `whole` (or a new surface or place) the borders are cleared and the whole
// window is sent, otherwise only the frame's rectangle.
void ShowDirect(bool whole) {
    SDL_Window *w = ShownWindow();
    if (gOs.screen.xscale && w) {
        const OsDisplayRequest &rq = gOs.screen.req;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        const OsFramePlace p = osFramePlace(rq.width, rq.height, ww, wh);
        whole = whole || !(p == gOs.screen.place);
        gOs.screen.place = p;
        const bool some = gOs.screen.changed.size() == size_t(rq.height);
        if (osXScaleShow(gOs.screen.frame.data(), gOs.screen.framePitch, rq.depth == 16, p, ww, wh,
                         some ? gOs.screen.changed.data() : nullptr, whole))
            return;
        osXScaleStop();
        whole = true;
    }
    SDL_Surface *s = w ? SDL_GetWindowSurface(w) : nullptr;
    if (!s) return;
    const OsDisplayRequest &rq = gOs.screen.req;
    const OsFramePlace p = osFramePlace(rq.width, rq.height, s->w, s->h);
    whole = whole || s->w != gOs.screen.surfaceW || s->h != gOs.screen.surfaceH || !(p == gOs.screen.place) ||
            s->pixels != gOs.screen.surfacePixels;
    gOs.screen.place = p;
    gOs.screen.surfacePixels = s->pixels;
    gOs.screen.surfaceW = s->w;
    gOs.screen.surfaceH = s->h;
    if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_Rect r{p.x, p.y, p.w, p.h};
    constexpr int kRuns = 16;
    SDL_Rect rects[kRuns];
    int count = 1;
    rects[0] = r;
    if (Plain32(s)) {
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        OsFramePlace runs[kRuns];
        const bool some = !whole && gOs.screen.changed.size() == size_t(rq.height);
        count = osScaleFrame(gOs.screen.frame.data(), gOs.screen.framePitch, rq.width, rq.height, rq.depth == 16,
                             static_cast<uint32_t *>(s->pixels), s->pitch, p,
                             some ? gOs.screen.changed.data() : nullptr, runs, kRuns);
        for (int i = 0; i < count; i++) rects[i] = {runs[i].x, runs[i].y, runs[i].w, runs[i].h};
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    } else if (SDL_Surface *f = SDL_CreateRGBSurfaceWithFormatFrom(
                   gOs.screen.frame.data(), rq.width, rq.height, rq.depth == 16 ? 16 : 32, gOs.screen.framePitch,
                   rq.depth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetSurfaceBlendMode(f, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(f, nullptr, s, &r);
        SDL_FreeSurface(f);
    }
    if (whole) SDL_UpdateWindowSurface(w);
    else if (count > 0) SDL_UpdateWindowSurfaceRects(w, rects, count);
}

// A point of the window (its pixels) on the frame, through the place the
// frame was last scaled to (the whole window before the first frame).
bool DirectToFrame(SDL_Window *w, int wx, int wy, int *fx, int *fy) {
    OsFramePlace p = gOs.screen.place;
    if (p.w <= 0 || p.h <= 0) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        p = osFramePlace(gOs.screen.req.width, gOs.screen.req.height, ww, wh);
    }
    if (p.w <= 0 || p.h <= 0) return false;
    *fx = int(std::floor(double(wx - p.x) * gOs.screen.req.width / p.w));
    *fy = int(std::floor(double(wy - p.y) * gOs.screen.req.height / p.h));
    return true;
}

}  // namespace

bool osDisplayWindowToFrame(uint32_t windowId, int wx, int wy, int *fx, int *fy) {
    if (!gOs.screen.open || gOs.screen.headless || !gOs.screen.direct) return false;
    SDL_Window *w = ShownWindow();
    if (!w || SDL_GetWindowID(w) != windowId) return false;
    return DirectToFrame(w, wx, wy, fx, fy);
}

bool osDisplayHasGpu() {
    static const bool has = [] {
        bool found = false;
        if (DIR *d = opendir("/dev/dri")) {
            while (const dirent *e = readdir(d))
                if (std::strncmp(e->d_name, "renderD", 7) == 0) found = true;
            closedir(d);
        }
        return found;
    }();
    return has;
}

bool osDisplayHasWindowManager() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return true;
    static const bool has = [] {
        const char *drv = SDL_GetCurrentVideoDriver();
        if (!drv || SDL_strcmp(drv, "x11") != 0) return true;
        // The X library is SDL's, already loaded: asked for by name, not
        // linked, so that the game needs no X to start.
        void *x = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!x) return true;
        using Open = void *(*)(const char *);
        using Close = int (*)(void *);
        using Intern = unsigned long (*)(void *, const char *, int);
        using Root = unsigned long (*)(void *);
        using Property = int (*)(void *, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long *,
                                 int *, unsigned long *, unsigned long *, unsigned char **);
        using Free = int (*)(void *);
        const auto open = reinterpret_cast<Open>(dlsym(x, "XOpenDisplay"));
        const auto close = reinterpret_cast<Close>(dlsym(x, "XCloseDisplay"));
        const auto intern = reinterpret_cast<Intern>(dlsym(x, "XInternAtom"));
        const auto root = reinterpret_cast<Root>(dlsym(x, "XDefaultRootWindow"));
        const auto property = reinterpret_cast<Property>(dlsym(x, "XGetWindowProperty"));
        const auto release = reinterpret_cast<Free>(dlsym(x, "XFree"));
        bool found = true;
        void *d = open && close && intern && root && property && release ? open(nullptr) : nullptr;
        if (d) {
            // A window manager that follows the desktop conventions names
            // its window in the root's check property while it runs.
            const unsigned long check = intern(d, "_NET_SUPPORTING_WM_CHECK", 1);
            found = false;
            unsigned long type = 0, count = 0, after = 0;
            int format = 0;
            unsigned char *data = nullptr;
            constexpr unsigned long kWindowType = 33;  // the protocol's WINDOW
            if (check &&
                property(d, root(d), check, 0, 1, 0, kWindowType, &type, &format, &count, &after, &data) == 0) {
                found = count > 0;
                if (data) release(data);
            }
            close(d);
        }
        dlclose(x);
        return found;
    }();
    return has;
}

uint32_t osDisplayFullScreenFlags(uint32_t wanted) { return osDisplayHasWindowManager() ? wanted : 0; }

void osDisplayUseSoftwareWithoutGpu() {
    // SDL draws a window's surface through a GL texture where it can; with
    // no GPU that GL is Mesa's software one, and loading it (LLVM with it,
    // and its threads) takes most of a start-up and some 60 MB that the
    // game never uses: the frame is already drawn, it only has to be shown.
    if (!osDisplayHasGpu()) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

bool osVideoStart() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    osDisplayUseSoftwareWithoutGpu();
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool osDisplayHeadless() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return true;
    const char *drv = SDL_GetCurrentVideoDriver();
    return !drv || !SDL_strcmp(drv, "dummy") || !SDL_strcmp(drv, "offscreen");
}

void osDisplayUseWindow(void *sdlWindow) { gOs.screen.sharedWindow = static_cast<SDL_Window *>(sdlWindow); }

OsDisplayResult osDisplayOpen(const OsDisplayRequest &req) {
    osDisplayClose();
    if (req.width <= 0 || req.height <= 0 || req.width > 8192 || req.height > 8192) return OsDisplayResult::NoWindow;
    if (!osVideoStart()) return OsDisplayResult::NoVideo;
    gOs.screen.req = req;
    gOs.screen.headless = osDisplayHeadless();
    gOs.screen.framePitch = req.depth == 16 ? ((req.width * 2 + 3) & ~3) : req.width * 4;
    gOs.screen.frame.assign(size_t(gOs.screen.framePitch / 4) * req.height, 0);
    gOs.screen.framed = false;
    if (!gOs.screen.headless) {
        // Full screen covers the desktop at its own mode and the frame is
        // scaled up keeping its shape: changing the display's mode is
        // neither needed nor reliable (a server without a window manager
        // never resizes a window that asks for full screen).
        SDL_DisplayMode desk{};
        if (req.fullScreen && SDL_GetDesktopDisplayMode(0, &desk) != 0) return OsDisplayResult::NoMode;
        const Uint32 full =
            osDisplayFullScreenFlags(req.keepDesktopMode ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN);
        SDL_Window *w = gOs.screen.sharedWindow;
        if (!w) {
            w = gOs.screen.ownWindow =
                req.fullScreen ? SDL_CreateWindow("MARROWGLEAM", 0, 0, desk.w, desk.h,
                                                  SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS | full)
                               : SDL_CreateWindow("MARROWGLEAM", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                  req.width, req.height, SDL_WINDOW_SHOWN);
            if (!w) return req.fullScreen ? OsDisplayResult::NoMode : OsDisplayResult::NoWindow;
        } else if (req.fullScreen) {
            SDL_SetWindowBordered(w, SDL_FALSE);
            SDL_SetWindowPosition(w, 0, 0);
            SDL_SetWindowSize(w, desk.w, desk.h);
            if (SDL_SetWindowFullscreen(w, full) != 0) {
                osDisplayClose();
                return OsDisplayResult::NoMode;
            }
        } else {
            SDL_SetWindowFullscreen(w, 0);
            SDL_SetWindowBordered(w, SDL_TRUE);
            SDL_SetWindowSize(w, req.width, req.height);
            SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        gOs.screen.place = {};
        gOs.screen.surfaceW = gOs.screen.surfaceH = 0;
        gOs.screen.surfacePixels = nullptr;
        // Without a GPU the accelerated renderer would be the software GL,
        // and SDL's software renderer stretches a frame at most of a core's
        // cost at full screen: the frame goes into the window's own pixels.
        gOs.screen.direct = !osDisplayHasGpu();
        if (gOs.screen.direct) {
            SDL_Surface *s = SDL_GetWindowSurface(w);
            if (!s) {
                osDisplayClose();
                return OsDisplayResult::NoRenderer;
            }
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
            SDL_UpdateWindowSurface(w);
            if (req.fullScreen) osXScaleStart(w, req.width, req.height);
            gOs.screen.open = true;
            return OsDisplayResult::Ok;
        }
        const Uint32 kind = osDisplayHasGpu() ? SDL_RENDERER_PRESENTVSYNC : SDL_RENDERER_SOFTWARE;
        gOs.screen.renderer = SDL_CreateRenderer(w, -1, kind);
        if (!gOs.screen.renderer) gOs.screen.renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
        if (!gOs.screen.renderer || !MakeTexture()) {
            osDisplayClose();
            return OsDisplayResult::NoRenderer;
        }
        SDL_RenderSetLogicalSize(gOs.screen.renderer, req.width, req.height);
        SDL_SetRenderDrawColor(gOs.screen.renderer, 0, 0, 0, 255);
        SDL_RenderClear(gOs.screen.renderer);
        SDL_RenderPresent(gOs.screen.renderer);
    }
    gOs.screen.open = true;
    return OsDisplayResult::Ok;
}

void osDisplayClose() {
    osXScaleStop();
    DropRenderer();
    if (gOs.screen.sharedWindow && gOs.screen.open) SDL_SetWindowFullscreen(gOs.screen.sharedWindow, 0);
    if (gOs.screen.ownWindow) SDL_DestroyWindow(gOs.screen.ownWindow);
    gOs.screen.ownWindow = nullptr;
    gOs.screen.frame.clear();
    gOs.screen.frame.shrink_to_fit();
    gOs.screen.next.clear();
    gOs.screen.next.shrink_to_fit();
    gOs.screen.source.clear();
    gOs.screen.source.shrink_to_fit();
    gOs.screen.framed = false;
    gOs.screen.direct = false;
    gOs.screen.place = {};
    gOs.screen.surfaceW = gOs.screen.surfaceH = 0;
    gOs.screen.surfacePixels = nullptr;
    gOs.screen.open = false;
}

bool osDisplayIsOpen() { return gOs.screen.open; }

bool osDisplayRestore() {
    if (!gOs.screen.open || gOs.screen.headless) return gOs.screen.open;
    if (gOs.screen.direct) {
        gOs.screen.framed = false;
        return true;
    }
    if (gOs.screen.texture) SDL_DestroyTexture(gOs.screen.texture);
    gOs.screen.texture = nullptr;
    // The new texture is empty: the next frame is shown whatever it holds.
    gOs.screen.framed = false;
    return gOs.screen.renderer && MakeTexture();
}

void osPaletteTo32(const uint8_t *palette, uint32_t table[256]) {
    for (int i = 0; i < 256; i++) {
        const uint8_t *e = palette ? palette + i * 4 : nullptr;
        table[i] = e ? 0xFF000000u | (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2] : 0xFF000000u;
    }
}

namespace {

// One row through the table, eight indices a load; the lookups are
// independent of each other. The vector road ends its rows here too.
void Convert8To32Row(const uint8_t *s, uint32_t *d, int x, int width, const uint32_t table[256]) {
    for (; x + 8 <= width; x += 8) {
        uint64_t v;
        std::memcpy(&v, s + x, 8);
        d[x] = table[v & 0xFF];
        d[x + 1] = table[(v >> 8) & 0xFF];
        d[x + 2] = table[(v >> 16) & 0xFF];
        d[x + 3] = table[(v >> 24) & 0xFF];
        d[x + 4] = table[(v >> 32) & 0xFF];
        d[x + 5] = table[(v >> 40) & 0xFF];
        d[x + 6] = table[(v >> 48) & 0xFF];
        d[x + 7] = table[v >> 56];
    }
    for (; x < width; x++) d[x] = table[s[x]];
}

// The table split into its four byte planes, as the permutes look them up.
struct VbmiPlanes {
    alignas(64) uint8_t planes[4][256];
};

void MakeVbmiPlanes(const uint32_t table[256], VbmiPlanes *out) {
    for (int i = 0; i < 256; i++)
        for (int k = 0; k < 4; k++) out->planes[k][i] = uint8_t(table[i] >> (8 * k));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RUVO_CONVERT_VBMI 1
// A table load per pixel runs at about a pixel a cycle whatever the store
// width, two to three times a memcpy of the output; byte permutes look up
// 64 indices at once. The table is split into four byte planes of 256
// (four registers each), each plane looked up with two two-register
// permutes picked between by the index's top bit, and the planes are
// interleaved back into pixels.
// The 128-bit lanes of a and b picked by imm. Through the zeroing form:
// GCC 12 warns on the plain one's undefined source.
template <int Imm>
__attribute__((target("avx512f"))) inline __m512i Lanes(__m512i a, __m512i b) {
    return _mm512_maskz_shuffle_i32x4(0xFFFF, a, b, Imm);
}

// Splitting the table costs more than converting a row of a few hundred
// pixels: a caller converting row by row splits it once, beforehand.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void Convert8To32Vbmi(const uint8_t *src, int srcPitch,
                                                                             uint32_t *dst, int dstPitch, int width,
                                                                             int height, const uint32_t table[256],
                                                                             const VbmiPlanes &planes) {
    __m512i p[4][4];
    for (int k = 0; k < 4; k++)
        for (int j = 0; j < 4; j++) p[k][j] = _mm512_load_si512(planes.planes[k] + 64 * j);
    for (int y = 0; y < height; y++) {
        const uint8_t *s = src + size_t(y) * srcPitch;
        uint32_t *d = reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(dst) + size_t(y) * dstPitch);
        int x = 0;
        for (; x + 64 <= width; x += 64) {
            __m512i idx = _mm512_loadu_si512(s + x);
            __mmask64 upper = _mm512_movepi8_mask(idx);
            __m512i b[4];
            for (int k = 0; k < 4; k++)
                b[k] = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(p[k][0], idx, p[k][1]),
                                              _mm512_permutex2var_epi8(p[k][2], idx, p[k][3]));
            // Within each 128-bit lane L, q0..q3 hold pixels 16L+0..3, +4..7,
            // +8..11, +12..15.
            __m512i lo01 = _mm512_unpacklo_epi8(b[0], b[1]), hi01 = _mm512_unpackhi_epi8(b[0], b[1]);
            __m512i lo23 = _mm512_unpacklo_epi8(b[2], b[3]), hi23 = _mm512_unpackhi_epi8(b[2], b[3]);
            __m512i q0 = _mm512_unpacklo_epi16(lo01, lo23), q1 = _mm512_unpackhi_epi16(lo01, lo23);
            __m512i q2 = _mm512_unpacklo_epi16(hi01, hi23), q3 = _mm512_unpackhi_epi16(hi01, hi23);
            __m512i a0 = Lanes<0x44>(q0, q1), a1 = Lanes<0x44>(q2, q3);
            __m512i a2 = Lanes<0xEE>(q0, q1), a3 = Lanes<0xEE>(q2, q3);
            _mm512_storeu_si512(d + x, Lanes<0x88>(a0, a1));
            _mm512_storeu_si512(d + x + 16, Lanes<0xDD>(a0, a1));
            _mm512_storeu_si512(d + x + 32, Lanes<0x88>(a2, a3));
            _mm512_storeu_si512(d + x + 48, Lanes<0xDD>(a2, a3));
        }
        Convert8To32Row(s, d, x, width, table);
    }
}

bool HasVbmi() {
    static const bool has =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return has;
}
#else
bool HasVbmi() { return false; }
#endif

// Where two rows known to differ first do: a word at a time (the lowest
// byte of a word is its first), as they are in the cache from the compare
// that found them unequal.
static_assert(std::endian::native == std::endian::little);
size_t FirstDifference(const uint8_t *a, const uint8_t *b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return i + size_t(std::countr_zero(x ^ y) / 8);
    }
    while (i < n && a[i] == b[i]) i++;
    return i;
}

// Just past the last byte where two rows differ (0 when they are equal).
size_t EndOfDifference(const uint8_t *a, const uint8_t *b, size_t n) {
    size_t i = n;
    for (; i >= 8; i -= 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i - 8, 8);
        std::memcpy(&y, b + i - 8, 8);
        if (x != y) return i - size_t(std::countl_zero(x ^ y) / 8);
    }
    while (i > 0 && a[i - 1] == b[i - 1]) i--;
    return i;
}

// A 16-bit row put over the shown one where the two differ; true when any
// byte differed. A stretch of 16 blocks of 128 bytes is compared first, the
// blocks that differ marked in a word, and only those are then copied:
// both rows are read once, and the shown row is written only where it
// changed (a frame of space keeps most of its black from one present to
// the next). A compare and then a copy read a changed row twice and wrote
// it whole; a branch on each block as it is compared mispredicted on the
// view's scattered changes.
constexpr size_t kBlock = 128, kStretch = 16 * kBlock;

bool CopyTail(const uint8_t *s, uint8_t *f, size_t n) {
    if (n == 0 || std::memcmp(s, f, n) == 0) return false;
    std::memcpy(f, s, n);
    return true;
}

bool CopyChangedRow(const uint8_t *s, uint8_t *f, size_t n) {
    uint32_t any = 0;
    for (size_t i = 0; i + kBlock <= n; i += kStretch) {
        const size_t blocks = std::min(kStretch, n - i) / kBlock;
        uint32_t dirty = 0;
        for (size_t k = 0; k < blocks; ++k) {
            uint64_t x = 0;
            for (size_t w = 0; w < kBlock; w += 8) {
                uint64_t a, b;
                std::memcpy(&a, s + i + kBlock * k + w, 8);
                std::memcpy(&b, f + i + kBlock * k + w, 8);
                x |= a ^ b;
            }
            dirty |= uint32_t(x != 0) << k;
        }
        any |= dirty;
        for (; dirty; dirty &= dirty - 1) {
            const size_t at = i + kBlock * size_t(std::countr_zero(dirty));
            std::memcpy(f + at, s + at, kBlock);
        }
    }
    const size_t tail = n / kBlock * kBlock;
    return CopyTail(s + tail, f + tail, n - tail) || any != 0;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RUVO_COPY_CHANGED_AVX2 1
__attribute__((target("avx2"))) inline __m256i Load(const uint8_t *p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// As CopyChangedRow, a block in four registers.
__attribute__((target("avx2"))) bool CopyChangedRowAvx2(const uint8_t *s, uint8_t *f, size_t n) {
    uint32_t any = 0;
    for (size_t i = 0; i + kBlock <= n; i += kStretch) {
        const size_t blocks = std::min(kStretch, n - i) / kBlock;
        uint32_t dirty = 0;
        for (size_t k = 0; k < blocks; ++k) {
            const uint8_t *a = s + i + kBlock * k, *b = f + i + kBlock * k;
            const __m256i x = _mm256_or_si256(
                _mm256_or_si256(_mm256_xor_si256(Load(a), Load(b)), _mm256_xor_si256(Load(a + 32), Load(b + 32))),
                _mm256_or_si256(_mm256_xor_si256(Load(a + 64), Load(b + 64)),
                                _mm256_xor_si256(Load(a + 96), Load(b + 96))));
            dirty |= uint32_t(!_mm256_testz_si256(x, x)) << k;
        }
        any |= dirty;
        for (; dirty; dirty &= dirty - 1) {
            const size_t at = i + kBlock * size_t(std::countr_zero(dirty));
            for (size_t w = 0; w < kBlock; w += 32)
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(f + at + w), Load(s + at + w));
        }
    }
    const size_t tail = n / kBlock * kBlock;
    return CopyTail(s + tail, f + tail, n - tail) || any != 0;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// A present's changed rows, converted one at a time through one table: the
// vector road's planes are split once, at the first of them.
struct RowConversion {
    const uint32_t *table;
    bool vector;
    bool split;
    VbmiPlanes planes;
};

void ConvertRow(RowConversion &c, const uint8_t *src, uint32_t *dst, int width) {
#ifdef RUVO_CONVERT_VBMI
    if (c.vector) {
        if (!c.split) MakeVbmiPlanes(c.table, &c.planes);
        c.split = true;
        Convert8To32Vbmi(src, 0, dst, 0, width, 1, c.table, c.planes);
        return;
    }
#endif
    Convert8To32Row(src, dst, 0, width, c.table);
}

}  // namespace

bool osConvertUseSimd(bool allowed) {
    gOs.convertSimdAllowed = allowed;
    return allowed && HasVbmi();
}

void osConvert8To32(const uint8_t *src, int srcPitch, uint32_t *dst, int dstPitch, int width, int height,
                    const uint32_t table[256]) {
#ifdef RUVO_CONVERT_VBMI
    if (gOs.convertSimdAllowed && width >= 64 && HasVbmi()) {
        VbmiPlanes planes;
        MakeVbmiPlanes(table, &planes);
        Convert8To32Vbmi(src, srcPitch, dst, dstPitch, width, height, table, planes);
        return;
    }
#endif
    for (int y = 0; y < height; y++)
        Convert8To32Row(src + size_t(y) * srcPitch,
                        reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(dst) + size_t(y) * dstPitch), 0, width,
                        table);
}

void osCopy16(const uint8_t *src, int srcPitch, uint8_t *dst, int dstPitch, int width, int height) {
    size_t row = size_t(width) * 2;
    if (srcPitch == dstPitch && size_t(srcPitch) == row) {
        std::memcpy(dst, src, row * height);
        return;
    }
    for (int y = 0; y < height; y++) std::memcpy(dst + size_t(y) * dstPitch, src + size_t(y) * srcPitch, row);
}

void osDisplayPresent(const uint8_t *pixels, int pitch, const uint8_t *palette) {
    if (!gOs.screen.open || !pixels) return;
    const OsDisplayRequest &sp = gOs.screen.req;
    const size_t rowWords = size_t(gOs.screen.framePitch / 4);
    // Only the rows unlike the ones on the screen are shown again: scaling
    // them to the window is most of a present's cost, and a quiet page
    // (menus, the pause, the flight's panel) changes few or none. An
    // uncovered window is drawn again whole by osDisplayShowAgain.
    gOs.screen.changed.assign(size_t(sp.height), 1);
    bool any = !gOs.screen.framed;
    uint32_t table[256];
    if (sp.depth == 8) osPaletteTo32(palette, table);
    const size_t width = size_t(sp.width);
    const bool samePalette = sp.depth == 8 && gOs.screen.framed &&
                             gOs.screen.source.size() == width * size_t(sp.height) &&
                             std::memcmp(table, gOs.screen.sourceTable, sizeof table) == 0;
    if (samePalette) {
        // Indices are a quarter of the converted pixels: the rows are
        // compared as they came, and only a row whose indices changed is
        // converted again, from its first changed index to its last (the
        // pixels around show what they showed), and compared with the
        // shown one.
        gOs.screen.row.resize(width);
        RowConversion conversion{table, gOs.convertSimdAllowed && sp.width >= 64 && HasVbmi(), false, {}};
        for (int y = 0; y < sp.height; y++) {
            const uint8_t *s = pixels + size_t(y) * pitch;
            uint8_t *last = gOs.screen.source.data() + size_t(y) * width;
            bool differs = false;
            if (std::memcmp(s, last, width) != 0) {
                const size_t from = FirstDifference(s, last, width);
                const size_t n = EndOfDifference(s + from, last + from, width - from);
                std::memcpy(last + from, s + from, n);
                uint32_t *converted = gOs.screen.row.data() + from;
                ConvertRow(conversion, s + from, converted, int(n));
                uint32_t *f = gOs.screen.frame.data() + size_t(y) * rowWords + from;
                differs = std::memcmp(converted, f, n * 4) != 0;
                if (differs) std::memcpy(f, converted, n * 4);
            }
            gOs.screen.changed[size_t(y)] = differs;
            any = any || differs;
        }
    } else if (sp.depth == 16 && gOs.screen.framed) {
        // RGB565 is shown as it is: compared with the shown rows in place.
        const size_t bytes = size_t(sp.width) * 2;
#ifdef RUVO_COPY_CHANGED_AVX2
        const bool avx2 = gOs.convertSimdAllowed && HasAvx2();
#endif
        for (int y = 0; y < sp.height; y++) {
            const uint8_t *s = pixels + size_t(y) * pitch;
            auto *f = reinterpret_cast<uint8_t *>(gOs.screen.frame.data() + size_t(y) * rowWords);
#ifdef RUVO_COPY_CHANGED_AVX2
            const bool differs = avx2 ? CopyChangedRowAvx2(s, f, bytes) : CopyChangedRow(s, f, bytes);
#else
            const bool differs = CopyChangedRow(s, f, bytes);
#endif
            gOs.screen.changed[size_t(y)] = differs;
            any = any || differs;
        }
    } else {
        gOs.screen.next.resize(gOs.screen.frame.size());
        uint32_t *out = gOs.screen.next.data();
        if (sp.depth == 8) {
            osConvert8To32(pixels, pitch, out, gOs.screen.framePitch, sp.width, sp.height, table);
            gOs.screen.source.resize(width * size_t(sp.height));
            for (int y = 0; y < sp.height; y++)
                std::memcpy(gOs.screen.source.data() + size_t(y) * width, pixels + size_t(y) * pitch, width);
            std::memcpy(gOs.screen.sourceTable, table, sizeof table);
        } else if (sp.depth == 16) {
            osCopy16(pixels, pitch, reinterpret_cast<uint8_t *>(out), gOs.screen.framePitch, sp.width, sp.height);
        } else {
            for (int y = 0; y < sp.height; y++) {
                const uint8_t *s = pixels + size_t(y) * pitch;
                uint32_t *d = out + size_t(y) * rowWords;
                for (int x = 0; x < sp.width; x++, s += 3)
                    d[x] = 0xFF000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
            }
        }
        if (gOs.screen.framed)
            for (int y = 0; y < sp.height; y++) {
                const bool differs = std::memcmp(out + size_t(y) * rowWords,
                                                 gOs.screen.frame.data() + size_t(y) * rowWords, rowWords * 4) != 0;
                gOs.screen.changed[size_t(y)] = differs;
                any = any || differs;
            }
        gOs.screen.frame.swap(gOs.screen.next);
    }
    const bool same = !any;
    gOs.screen.framed = true;
    if (same || gOs.screen.headless) return;
    if (gOs.screen.direct) {
        if (!gOs.screen.sharedWindow) SDL_PumpEvents();
        ShowDirect(false);
        return;
    }
    if (!gOs.screen.renderer || !gOs.screen.texture) return;
    if (!gOs.screen.sharedWindow) SDL_PumpEvents();
    SDL_UpdateTexture(gOs.screen.texture, nullptr, gOs.screen.frame.data(), gOs.screen.framePitch);
    SDL_RenderClear(gOs.screen.renderer);
    SDL_RenderCopy(gOs.screen.renderer, gOs.screen.texture, nullptr, nullptr);
    SDL_RenderPresent(gOs.screen.renderer);
}

void osDisplayShowAgain() {
    if (gOs.screen.open && !gOs.screen.headless && gOs.screen.direct) {
        if (gOs.screen.framed) ShowDirect(true);
        return;
    }
    if (!gOs.screen.open || gOs.screen.headless || !gOs.screen.renderer || !gOs.screen.texture || !gOs.screen.framed)
        return;
    SDL_RenderClear(gOs.screen.renderer);
    SDL_RenderCopy(gOs.screen.renderer, gOs.screen.texture, nullptr, nullptr);
    SDL_RenderPresent(gOs.screen.renderer);
}

const void *osDisplayLastFrame(int *pitch) {
    if (pitch) *pitch = gOs.screen.framePitch;
    return gOs.screen.framed ? gOs.screen.frame.data() : nullptr;
}

bool osDisplayPointer(int *x, int *y) {
    if (!gOs.screen.open || gOs.screen.headless || (!gOs.screen.direct && !gOs.screen.renderer)) return false;
    SDL_Window *w = gOs.screen.direct ? ShownWindow() : SDL_RenderGetWindow(gOs.screen.renderer);
    if (!w) return false;
    int wx = 0, wy = 0;
    if (SDL_GetMouseFocus() == w) {
        SDL_GetMouseState(&wx, &wy);
    } else {
        // Outside the window (or before it had the pointer): from the
        // desktop's place of it.
        int gx = 0, gy = 0, px = 0, py = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(w, &px, &py);
        wx = gx - px;
        wy = gy - py;
    }
    if (gOs.screen.direct) {
        int fx = 0, fy = 0;
        if (!DirectToFrame(w, wx, wy, &fx, &fy)) return false;
        *x = std::clamp(fx, 0, gOs.screen.req.width - 1);
        *y = std::clamp(fy, 0, gOs.screen.req.height - 1);
        return true;
    }
    float fx = 0, fy = 0;
    SDL_RenderWindowToLogical(gOs.screen.renderer, wx, wy, &fx, &fy);
    *x = std::clamp(int(fx), 0, gOs.screen.req.width - 1);
    *y = std::clamp(int(fy), 0, gOs.screen.req.height - 1);
    return true;
}

bool osDisplayReadShown(int x, int y, uint32_t *rgb) {
    if (!gOs.screen.open || gOs.screen.headless || !rgb) return false;
    if (x < 0 || y < 0 || x >= gOs.screen.req.width || y >= gOs.screen.req.height) return false;
    if (gOs.screen.direct) {
        // The window's pixel under the frame pixel's centre.
        const OsFramePlace &p = gOs.screen.place;
        if (!gOs.screen.framed || p.w <= 0) return false;
        const int sx = p.x + int((x + 0.5) * p.w / gOs.screen.req.width);
        const int sy = p.y + int((y + 0.5) * p.h / gOs.screen.req.height);
        if (gOs.screen.xscale) return osXScaleReadShown(sx, sy, rgb);
        // The window's own pixels hold what it shows.
        SDL_Window *w = ShownWindow();
        SDL_Surface *s = w ? SDL_GetWindowSurface(w) : nullptr;
        if (!s || s->w != gOs.screen.surfaceW || s->h != gOs.screen.surfaceH) return false;
        if (sx < 0 || sy < 0 || sx >= s->w || sy >= s->h) return false;
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        const uint8_t *at =
            static_cast<const uint8_t *>(s->pixels) + size_t(sy) * s->pitch + size_t(sx) * s->format->BytesPerPixel;
        uint32_t v = 0;
        std::memcpy(&v, at, std::min<size_t>(s->format->BytesPerPixel, 4));
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        uint8_t r = 0, g = 0, b = 0;
        SDL_GetRGB(v, s->format, &r, &g, &b);
        *rgb = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        return true;
    }
    if (!gOs.screen.renderer || !gOs.screen.texture) return false;
    // The back buffer is undefined after a present: draw the frame again,
    // stretched over the whole output, read it and put the scaling back.
    SDL_RenderSetLogicalSize(gOs.screen.renderer, 0, 0);
    int outW = 0, outH = 0;
    bool ok = SDL_GetRendererOutputSize(gOs.screen.renderer, &outW, &outH) == 0 && outW > 0 && outH > 0;
    uint32_t px = 0;
    if (ok) {
        SDL_RenderClear(gOs.screen.renderer);
        SDL_RenderCopy(gOs.screen.renderer, gOs.screen.texture, nullptr, nullptr);
        SDL_Rect r{int((x + 0.5) * outW / gOs.screen.req.width), int((y + 0.5) * outH / gOs.screen.req.height), 1, 1};
        ok = SDL_RenderReadPixels(gOs.screen.renderer, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) == 0;
    }
    SDL_RenderSetLogicalSize(gOs.screen.renderer, gOs.screen.req.width, gOs.screen.req.height);
    if (ok) *rgb = px & 0xFFFFFF;
    return ok;
}
