// The 3D-card display's present of a 1024x768 RGB565 back buffer through
// the library's output device and the game's display, against the floor
// in the same run: memcpy of the back buffer's bytes into the display's
// frame, the memory the present reads and writes (target: ratio within 2).
// Without a display (SDL_VIDEODRIVER unset: "dummy") the frame still
// reaches the display's memory; under a display server it is shown as
// well.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/options.h"
#include "os/display/display.h"
#include "os/display/window.h"
#include "platform/display.h"
#include "render/drivers/output.h"

#include "core/core_state.h"
#include "platform/platform_state.h"
#include "timing.h"

namespace {

constexpr int kW = 1024, kH = 768;

void BM_CardPresent1024x768(benchmark::State &state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    osInitVideo();
    VtOutputHostSet(&CardOutputHost);
    gCoreState.options.PixelDepth = 16;
    gCoreState.options.BytesPerPixel = 2;
    gCoreState.options.ResolutionMode = 2;
    SelectDeviceDriver();
    DisplayMode mode = {kW, kH, 16, nullptr, &gPlatformState.ScreenSurface};
    if (!DisplayOpen(&mode)) {
        state.SkipWithError("the 3D-card display does not open");
        return;
    }
    const size_t row = size_t(kW) * 2;
    double card = 0, base = 0;
    uint8_t shade = 0;
    for (auto _ : state) {
        // A changing frame, drawn outside the timed part.
        auto *back = static_cast<uint8_t *>(gPlatformState.ScreenSurface.pixels);
        std::memset(back, shade++, row * kH);
        auto t0 = Clock::now();
        DisplayPresent(&mode);
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        // The floor writes the bytes the present has just written there.
        int pitch = 0;
        auto *frame = static_cast<uint8_t *>(const_cast<void *>(osDisplayLastFrame(&pitch)));
        if (frame == nullptr) {
            state.SkipWithError("the display holds no frame");
            break;
        }
        for (int y = 0; y < kH; y++) std::memcpy(frame + size_t(y) * size_t(pitch), back + size_t(y) * row, row);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        card += Seconds(t0, t1);
        base += Seconds(t1, t2);
    }
    state.counters["present_us"] = card * 1e6 / double(state.iterations());
    state.counters["memcpy_us"] = base * 1e6 / double(state.iterations());
    state.counters["ratio_vs_memcpy"] = Ratio(card, base);
    state.SetLabel("floor: memcpy of the back buffer into the display's frame");
    DisplayClose();
    VtOutputHostSet(nullptr);
}
BENCHMARK(BM_CardPresent1024x768);

}  // namespace
