// Pixelmap fill and copy of a 1024x768 RGB565 screen against memset and
// memcpy of the same pixelmaps' own bytes in the same run, the floor
// (target: ratio within 1.5), and, as a regression guard, line drawing in
// lines per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/fw/fw.h"
#include "render/pmap/pixelmap.h"
#include "tests/common/quiet_diag.h"

#include "timing.h"

namespace {

constexpr int kW = 1024, kH = 768;

void BM_FillRGB565(benchmark::State &state) {
    QuietLibrary lib;
    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_RGB_565, kW, kH, nullptr, 0);
    // The floor writes the pixelmap's own bytes, as the fill does.
    const size_t bytes = size_t(pm->row_bytes) * pm->height;
    double vt = 0, base = 0;
    vt_uint_32 colour = 0x1234;
    for (auto _ : state) {
        auto t0 = Clock::now();
        VtPixelmapFill(pm, colour);
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        memset(pm->pixels, int(colour & 0xff), bytes);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        colour ^= 0x0f0f;
        vt += Seconds(t0, t1);
        base += Seconds(t1, t2);
    }
    state.counters["vt_us"] = vt * 1e6 / double(state.iterations());
    state.counters["memset_us"] = base * 1e6 / double(state.iterations());
    state.counters["ratio_vs_memset"] = Ratio(vt, base);
    state.SetLabel("floor: memset of the pixelmap's own bytes");
    VtPixelmapFree(pm);
}
BENCHMARK(BM_FillRGB565);

void BM_CopyRGB565(benchmark::State &state) {
    QuietLibrary lib;
    vt_pixelmap *src = VtPixelmapAllocate(VT_PMT_RGB_565, kW, kH, nullptr, 0);
    vt_pixelmap *dst = VtPixelmapAllocate(VT_PMT_RGB_565, kW, kH, nullptr, 0);
    VtPixelmapFill(src, 0x7bef);
    // The floor copies the same pixelmaps' bytes, as the copy does.
    const size_t bytes = size_t(src->row_bytes) * src->height;
    double vt = 0, base = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        VtPixelmapCopy(dst, src);
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        memcpy(dst->pixels, src->pixels, bytes);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        vt += Seconds(t0, t1);
        base += Seconds(t1, t2);
    }
    state.counters["vt_us"] = vt * 1e6 / double(state.iterations());
    state.counters["memcpy_us"] = base * 1e6 / double(state.iterations());
    state.counters["ratio_vs_memcpy"] = Ratio(vt, base);
    state.SetLabel("floor: memcpy of the same pixelmaps' bytes");
    VtPixelmapFree(src);
    VtPixelmapFree(dst);
}
BENCHMARK(BM_CopyRGB565);

// Lines between fixed pseudo-random points, some reaching outside the
// screen so that clipping is part of the cost.
void BM_LinesRGB565(benchmark::State &state) {
    QuietLibrary lib;
    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_RGB_565, kW, kH, nullptr, 0);
    constexpr int kLines = 1024;
    struct L {
        vt_int_32 x0, y0, x1, y1;
    };
    std::vector<L> lines(kLines);
    uint32_t s = 12345;
    auto next = [&](int range) {
        s = s * 1103515245u + 12345u;
        return vt_int_32((s >> 8) % uint32_t(range)) - range / 10;
    };
    for (L &l : lines) l = {next(kW + kW / 5), next(kH + kH / 5), next(kW + kW / 5), next(kH + kH / 5)};
    int64_t drawn = 0;
    for (auto _ : state) {
        for (const L &l : lines) VtPixelmapLine(pm, l.x0, l.y0, l.x1, l.y1, 0xffff);
        drawn += kLines;
        benchmark::ClobberMemory();
    }
    state.counters["lines_per_second"] = benchmark::Counter(double(drawn), benchmark::Counter::kIsRate);
    state.SetLabel("a regression guard (lines a second), not a ratio to a floor");
    VtPixelmapFree(pm);
}
BENCHMARK(BM_LinesRGB565);

}  // namespace
