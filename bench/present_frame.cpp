// The presentation's frame on the sample data through our software
// renderer: two ships and the station in front of the camera, 100 frames
// of a full-screen 16-bit view at 640 x 480 and 1024 x 768 (pre-process,
// part trees, clears and the main world), reported as the time of a frame
// and as a ratio to the floor, measured in the same run: the clears the
// frame itself must do, the game's own fills of the view's colour and
// depth buffers. Run from the build folder (the data root is ./data, or
// $RUVO_DATA).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "os/files/paths.h"
#include "platform/display.h"
#include "present/effects.h"
#include "present/lwo/lwo.h"
#include "present/p3d.h"
#include "present/scene.h"
#include "present/views.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scene.h"
#include "tests/present/scene_object.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"

#include "core/core_state.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "timing.h"
#include "world/shared_state.h"
#include "world/world_state.h"

namespace {

constexpr int kFrames = 100;

SceneItem *Place(const char *shape, float x, float y, float z, float radius) {
    auto *model = shape ? static_cast<vt_model *>(LwoLoadModel(shape, nullptr, nullptr)) : nullptr;
    SceneItem *item = presenttest::SceneObject(model, x, y, z, radius);
    // The camera shows no model, so it gets no actor.
    if (!model) item->avatar->root->flags &= ~TDPFlag::HasActor;
    return item;
}

void BM_PresentFrame16(benchmark::State &state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const char *root = std::getenv("RUVO_DATA");
    char old[4096];
    if (!getcwd(old, sizeof old) || chdir(root ? root : "data") != 0) {
        state.SkipWithError("no sample data root");
        return;
    }
    osFlushPathCache();
    ResetOptions();
    P3DResetStateDefaults();
    dunSetDebugSink([](const char *) {});
    gCoreState.options.PixelDepth = 16;
    std::vector<uint8_t> pixels(size_t(w) * h * 2);
    gPlatformState.ScreenSurface = Surface{pixels.data(), int16_t(w), int16_t(h), 0, 0, int16_t(w * 2), 2};
    std::vector<uint8_t> palette(1024, 128);
    gRes.CurrentPalette = palette.data();
    gCoreState.frame.dunFrameCounter = 1;
    // The world reaches the presentation through its table, as in the game.
    P3DInstallWorldHooks();
    dunMsgInit();
    dunResetPools();
    dunResetWorld();
    P3DInitialise();
    SceneItem *camera = Place(nullptr, 0, 0, 0, 10);
    Place("vek\\resource\\shapes\\corvette.lwo", 0, 0, 4000, 1700);
    Place("vek\\resource\\shapes\\raider.lwo", 2500, 600, 7000, 1400);
    Place("vek\\resource\\shapes\\station.lwo", -4000, -3000, 30000, 13000);
    int16_t dirty[4] = {};
    P3DPane view = {&view, 0, 0, int16_t(w), int16_t(h), &camera, dirty, nullptr, nullptr};
    gWorldSharedState.StationId = Station::Com;
    gCoreState.frame.dunFrameStep = 2;
    // The view's own buffers, which the first frame sets up.
    P3DDrawViewWindow(&view);
    vt_pixelmap *const colour = gPresentState.p3d.colourTarget, *const depth = gPresentState.p3d.depthTarget;
    if (!colour || !depth) {
        state.SkipWithError("the view has no buffers");
        return;
    }
    double frame = 0, clear = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            ++gCoreState.frame.dunFrameCounter;
            P3DDrawViewWindow(&view);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            VtPixelmapFill(colour, 0);
            VtPixelmapFill(depth, 0xFFFFFFFF);
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        frame += Seconds(t0, t1);
        clear += Seconds(t1, t2);
    }
    const double frames = double(state.iterations()) * kFrames;
    state.counters["frame_ms"] = frame * 1e3 / frames;
    state.counters["fill_ms"] = clear * 1e3 / frames;
    state.counters["ratio_vs_fill"] = Ratio(frame, clear);
    state.SetLabel("floor: the game's fills of the view's colour and depth");
    // What a frame draws: pixels off the view's black (the floor's fills
    // cleared the view, so one more frame draws it again).
    ++gCoreState.frame.dunFrameCounter;
    P3DDrawViewWindow(&view);
    int drawn = 0;
    for (size_t i = 0; i + 1 < pixels.size(); i += 2) drawn += pixels[i] || pixels[i + 1];
    state.counters["drawn_pixels"] = drawn;
    dunResetWorld();
    P3DShutdown();
    gPlatformState.ScreenSurface = Surface{};
    gRes.CurrentPalette = nullptr;
    if (chdir(old) != 0) state.SkipWithError("cannot go back");
    osFlushPathCache();
}

BENCHMARK(BM_PresentFrame16)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);

}  // namespace
