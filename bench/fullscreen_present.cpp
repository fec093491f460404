// Full screen without a GPU: the frame scaled to a 1920x1080 desktop (the
// frame's shape kept, every row changed, so the whole frame is written)
// against the floor, a fill of the same pixels of the same desktop frame
// (the place the scale writes), in the same run, at each display mode the
// game offers: 640x480 and 800x600 8-bit, 1024x768 16-bit, and the card's
// 640x480 16-bit. The same frame written at its own size (a window) is
// timed too: `fs_vs_window` is what full screen adds to the present. Each
// is the median of its times, taken in turn in the same iterations: the
// machine is shared, and a burst of other work lands on one of them.
//
// Under a display server (SDL_VIDEODRIVER=x11 under xvfb-run -s "-screen 0
// 1920x1080x24") BM_DisplayPresent also times the whole present of a
// changing frame through the game's display, full screen and in a window,
// and the game's processor time in it (RUVO_OWN_SCALE=1: full screen
// scaled by the game rather than by the server): a regression guard, not a
// ratio to a floor (much of it is the server's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "os/display/display.h"

#include "timing.h"

namespace {

constexpr int kDeskW = 1920, kDeskH = 1080;

struct Mode {
    int w, h, depth;
};
constexpr Mode kModes[] = {{640, 480, 8}, {800, 600, 8}, {1024, 768, 16}, {640, 480, 16}};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A frame of the mode as the display holds it (32-bit, or RGB565), each row
// unlike the last run's.
std::vector<uint32_t> Frame(const Mode &m, int *pitch) {
    *pitch = m.depth == 16 ? ((m.w * 2 + 3) & ~3) : m.w * 4;
    std::vector<uint32_t> f(size_t(*pitch / 4) * m.h);
    uint32_t seed = 7;
    for (uint32_t &v : f) v = seed = seed * 1664525u + 1013904223u;
    return f;
}

void BM_ScaleToDesktop(benchmark::State &state) {
    const Mode m = kModes[state.range(0)];
    const bool simd = state.range(1) != 0;
    osConvertUseSimd(simd);
    int pitch = 0;
    std::vector<uint32_t> frame = Frame(m, &pitch);
    std::vector<uint32_t> desk(size_t(kDeskW) * kDeskH), window(desk.size());
    const OsFramePlace full = osFramePlace(m.w, m.h, kDeskW, kDeskH);
    const OsFramePlace own{0, 0, m.w, m.h};
    std::vector<double> scale, base, win;
    uint8_t shade = 0;
    for (auto _ : state) {
        frame[0]++;
        const auto t0 = Clock::now();
        osScaleFrame(frame.data(), pitch, m.w, m.h, m.depth == 16, desk.data(), kDeskW * 4, full);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        // The floor: the pixels the scale writes, filled.
        ++shade;
        for (int y = 0; y < full.h; y++)
            std::memset(desk.data() + size_t(full.y + y) * kDeskW + full.x, int(shade), size_t(full.w) * 4);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        osScaleFrame(frame.data(), pitch, m.w, m.h, m.depth == 16, window.data(), kDeskW * 4, own);
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        scale.push_back(Seconds(t0, t1));
        base.push_back(Seconds(t1, t2));
        win.push_back(Seconds(t2, t3));
    }
    osConvertUseSimd(true);
    const double scaleS = Median(scale), baseS = Median(base), winS = Median(win);
    state.SetLabel(std::to_string(m.w) + "x" + std::to_string(m.h) + "x" + std::to_string(m.depth) +
                   (simd ? " vector" : " plain") + "; floor: a fill of the " + std::to_string(full.w) + "x" +
                   std::to_string(full.h) + " pixels of the desktop frame the scale writes");
    state.counters["scale_us"] = scaleS * 1e6;
    state.counters["fill_us"] = baseS * 1e6;
    state.counters["window_us"] = winS * 1e6;
    state.counters["ratio_vs_fill"] = Ratio(scaleS, baseS);
    state.counters["fs_vs_window"] = Ratio(scaleS, winS);
}
BENCHMARK(BM_ScaleToDesktop)->ArgsProduct({{0, 1, 2, 3}, {1, 0}})->Unit(benchmark::kMicrosecond)->MinTime(0.2);

void BM_DisplayPresent(benchmark::State &state) {
    const Mode m = kModes[state.range(0)];
    const bool fullScreen = state.range(1) != 0;
    if (!osVideoStart() || osDisplayHeadless()) {
        state.SkipWithError("no display (run under xvfb-run with SDL_VIDEODRIVER=x11)");
        return;
    }
    if (osDisplayOpen({m.w, m.h, m.depth, fullScreen, true}) != OsDisplayResult::Ok) {
        state.SkipWithError("the display does not open");
        return;
    }
    const int bpp = m.depth / 8;
    std::vector<uint8_t> pixels(size_t(m.w) * m.h * bpp);
    std::vector<uint8_t> palette(1024);
    for (int i = 0; i < 1024; i++) palette[size_t(i)] = uint8_t(i * 7);
    double present = 0, presentCpu = 0;
    uint8_t shade = 0;
    for (auto _ : state) {
        // Every row changes: the whole frame is shown.
        std::memset(pixels.data(), ++shade, pixels.size());
        const auto t0 = Clock::now();
        const std::clock_t c0 = std::clock();
        osDisplayPresent(pixels.data(), m.w * bpp, palette.data());
        presentCpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        present += Seconds(t0, Clock::now());
    }
    osDisplayClose();
    const double n = double(state.iterations());
    state.SetLabel(std::to_string(m.w) + "x" + std::to_string(m.h) + "x" + std::to_string(m.depth) +
                   (fullScreen ? " full screen" : " window") + "; a regression guard, not a ratio to a floor");
    state.counters["present_us"] = present * 1e6 / n;
    // The game's own processor time: where the server scales the frame, the
    // present's time is mostly a wait for it.
    state.counters["present_cpu_us"] = presentCpu * 1e6 / n;
}
BENCHMARK(BM_DisplayPresent)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace
