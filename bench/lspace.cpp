// The local-space viewer for one frame over a 640 x 336 16-bit view (the
// command station's) with 40 sample raiders round the target, its ring
// globe and every ship's faces as wireframes, reported as a ratio to a
// floor: the view's clear and a fill of as many of the view's own pixels
// as the lines the viewer drew have (recorded from one frame), in the same
// run. The ratio to drawing those very lines with the 2D line routine is
// printed as well, as a regression guard (the routine's own work, not a
// floor). Run from the build folder (the data root is ./data, or
// $RUVO_DATA).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "hud/overlay/missionlog.h"
#include "os/files/paths.h"
#include "platform/display.h"
#include "present/effects.h"
#include "present/hooks.h"
#include "present/lspace.h"
#include "present/lwo/lwo.h"
#include "present/p3d.h"
#include "present/scene.h"
#include "present/views.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"

#include "core/core_state.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "timing.h"
#include "world/world_state.h"

namespace {

struct Line {
    int x0, y0, x1, y1, colour;
};
std::vector<Line> gRecorded;
void RecordLine(vt_pixelmap *, int x0, int y0, int x1, int y1, int colour) {
    gRecorded.push_back({x0, y0, x1, y1, colour});
}
const PresentHudHooks kRecording = {.drawLineIn = RecordLine, .drawAll = nullptr, .drawInView = nullptr};

constexpr int kFrames = 100;
constexpr int kShips = 40;
constexpr int kWidth = 640, kHeight = 336;

SceneItem *Place(void *model, float x, float y, float z) {
    SceneItem *item = dunCreateSceneItem();
    dunLinkSceneItem(item, 0);
    Sim *sim = dunAttachSim(item, nullptr);
    TDP *root = dunAttachTDP(item);
    sim->position = {x, y, z};
    MatIdentity(sim->matrix);
    sim->radius = 1400;
    root->model = static_cast<vt_model *>(model);
    root->radius = 1400;
    return item;
}

void BM_LocalSpaceViewer40Ships(benchmark::State &state) {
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
    std::vector<uint8_t> pixels(size_t(kWidth) * 480 * 2);
    gPlatformState.ScreenSurface = Surface{pixels.data(), int16_t(kWidth), int16_t(480), 0, 0, int16_t(kWidth * 2), 2};
    std::vector<uint8_t> palette(1024);
    for (int i = 0; i < 256; ++i) palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = uint8_t(i);
    gRes.CurrentPalette = palette.data();
    gCoreState.frame.dunFrameCounter = 1;
    gCoreState.frame.dunFrameStep = 2;
    P3DInstallWorldHooks();
    hudInstallPresentHooks();
    dunMsgInit();
    dunResetPools();
    dunResetWorld();
    P3DInitialise();
    void *raider = LwoLoadModel("vek\\resource\\shapes\\raider.lwo", nullptr, nullptr);
    if (!raider) {
        state.SkipWithError("no raider model");
        return;
    }
    // The target in the middle, the others in a loose ball round it.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spread(-20000.0f, 20000.0f);
    SceneItem *target = Place(raider, 0, 0, 0);
    for (int i = 1; i < kShips; ++i) Place(raider, spread(random), spread(random) / 4, spread(random));
    LSpaceViewerReset();
    LSpaceSetTarget(target);
    gPresentState.lSpaceViewer.blend = 0;
    gPresentState.lSpaceViewer.wantDistance = gPresentState.lSpaceViewer.distance = 60000 * 1000;
    int16_t dirty[4] = {};
    P3DPane pane = {&pane, 0, 0, int16_t(kWidth), int16_t(kHeight), nullptr, dirty, nullptr, nullptr};
    for (int i = 0; i < 10; ++i) LSpaceViewerDraw(&pane);  // the orbit settles
    // One frame recorded: the peer draws the same lines.
    P3DSetHudHooks(&kRecording);
    gPresentState.lSpaceLines = 0;
    LSpaceViewerDraw(&pane);
    hudInstallPresentHooks();
    const int lines = int(gPresentState.lSpaceLines);
    int shipsDrawn = 0;
    for (int i = 0; i < gPresentState.lSpaceDrawnCount; ++i) shipsDrawn += gPresentState.lSpaceDrawn[i].lines > 0;
    std::vector<Line> peer;
    // The viewer's points have their origin at the view's centre.
    for (const Line &l : gRecorded)
        peer.push_back({l.x0 + kWidth / 2, l.y0 + kHeight / 2, l.x1 + kWidth / 2, l.y1 + kHeight / 2, l.colour});
    const ClipRect clip = {0, 0, kWidth - 1, kHeight - 1};
    // The floor: the view's clear and a fill of as many pixels as the lines
    // have, the least any drawer of them writes.
    size_t linePixels = 0;
    for (const Line &l : peer) linePixels += size_t(std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)) + 1);
    // (The lines cross each other: more of them than the view has pixels
    // fill it over again.)
    auto *viewPixels = reinterpret_cast<uint16_t *>(pixels.data());
    const size_t viewSize = size_t(kWidth) * kHeight;
    double viewer = 0, plain = 0, floor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            LSpaceViewerDraw(&pane);
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            // The viewer clears its view first: so does the peer.
            FillRect(&gPlatformState.ScreenSurface, 0, 0, 0, kWidth - 1, kHeight - 1);
            for (const Line &l : peer)
                DrawLineClipped(&gPlatformState.ScreenSurface, l.x0, l.y0, l.x1, l.y1, l.colour, &clip);
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            FillRect(&gPlatformState.ScreenSurface, 0, 0, 0, kWidth - 1, kHeight - 1);
            for (size_t left = linePixels; left > 0;) {
                const size_t n = std::min(left, viewSize);
                std::fill_n(viewPixels, n, uint16_t(i));
                left -= n;
            }
            benchmark::ClobberMemory();
        }
        const auto t3 = Clock::now();
        viewer += Seconds(t0, t1);
        plain += Seconds(t1, t2);
        floor += Seconds(t2, t3);
    }
    state.SetLabel("floor: the view's clear and a fill of the lines' " + std::to_string(linePixels) +
                   " pixels in it; ratio_vs_lines is a regression guard (the same lines drawn plainly), not a floor");
    const double frames = double(state.iterations()) * kFrames;
    state.counters["viewer_us"] = viewer * 1e6 / frames;
    state.counters["lines_us"] = plain * 1e6 / frames;
    state.counters["ratio_vs_lines"] = Ratio(viewer, plain);
    state.counters["fill_us"] = floor * 1e6 / frames;
    state.counters["ratio_vs_fill"] = Ratio(viewer, floor);
    state.counters["lines"] = lines;
    state.counters["ships_drawn"] = shipsDrawn;
    LSpaceViewerReset();
    dunResetWorld();
    P3DShutdown();
    gPlatformState.ScreenSurface = Surface{};
    gRes.CurrentPalette = nullptr;
    if (chdir(old) != 0) state.SkipWithError("cannot go back");
}
BENCHMARK(BM_LocalSpaceViewer40Ships)->Unit(benchmark::kMicrosecond);

}  // namespace
