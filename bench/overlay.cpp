// The cockpit's status overlay for one frame over a 640 x 480 8-bit view
// (a ship in flight with a hull record, five missiles listed, a target time,
// waypoints and a scrolling key prompt's worth of text), reported as a ratio
// to the floor, measured in the same run: a fill of as many of the view's
// own pixels as the overlay draws.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "hud/drawing/draw.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "hud/overlay/missionlog.h"
#include "platform/display.h"
#include "present/views.h"
#include "render/pmap/pixelmap.h"
#include "script/mission/mission.h"
#include "world/mission_state.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"

#include "core/core_state.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "script/script_state.h"
#include "timing.h"
#include "world/objects/objects_state.h"
#include "world/shared_state.h"
#include "world/world_state.h"

namespace {

// Times one frame of the cockpit overlay on a 640 x 480 8-bit view against a floor: a memset of as
// many bytes as the overlay turns non-black. Setup points the platform, present and hud globals at
// a local screen buffer, a pixelmap and a font whose every glyph is one solid 5 x 7 block. It then
// builds a player ship, a goal and five missiles through the world's scene-item calls. drawnPixels
// runs one frame on a cleared buffer to size the fill, and the closing lines null the globals that
// point at locals.
constexpr int kFrames = 200;
constexpr int kWidth = 640, kHeight = 480;

// Creates and links a scene item with a sim, a TDP and a ship record; flight points into the
// record's current block, so writes through either one reach the same values.
SceneItem *Ship(double z, const char *name) {
    SceneItem *item = dunCreateSceneItem();
    dunLinkSceneItem(item, 0);
    Sim *sim = dunAttachSim(item, nullptr);
    dunAttachTDP(item);
    sim->shipInfo = dunAllocShipInfo();
    sim->shipInfo->name = name;
    sim->flight = &sim->shipInfo->current;
    sim->position = {0, 0, z};
    return item;
}

void BM_CockpitOverlay(benchmark::State &state) {
    dunSetDebugSink([](const char *) {});
    gCoreState.options.PixelDepth = 8;
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight);
    Surface screen{pixels.data(), kWidth, kHeight, 0, 0, kWidth, 1};
    gPlatformState.TheDisplayMode.screen = &screen;
    dunMsgInit();
    dunResetPools();
    dunResetWorld();
    gPresentState.HudViewRect = {0, 0, kWidth - 1, kHeight - 1};
    vt_pixelmap view{};
    view.width = kWidth;
    view.height = kHeight;
    gPresentState.HudPixelmap = &view;
    gHud.HudOwnLines = 0xFF;

    SceneItem *player = Ship(0, "player");
    player->sim->shipInfo->damage.maximum = 100;
    player->sim->shipInfo->damage.damage = 25;
    player->sim->flight->p8x100 = 65000;
    player->sim->setSpeed = 20000;
    player->sim->forwardSpeed = 18000;
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = player;
    SceneItem *goal = Ship(2000000, "goal");
    std::vector<SceneItem *> missiles;
    // The five missiles sit at z 0, 100000, 200000, 300000 and 400000, all named alike.
    for (int i = 0; i < 5; ++i) missiles.push_back(Ship(100000.0 * i, "MAG - SEEKER"));
    gScriptMissionState.targetTime = 60000;
    gWorldSharedState.waypointCount = 3;
    gWorldSharedState.missionClock = 1234;

    // Every glyph pixel has ink 1, so drawn text shows up as non-zero bytes that drawnPixels
    // counts.
    std::vector<uint8_t> ink(5 * 7, 1);
    Surface glyph{ink.data(), 5, 7, 0, 7, 5, 1};
    BitmapFont font{};
    for (int c = 0; c < 256; ++c) font.glyph[c] = &glyph, font.advance[c] = 6;
    font.lineHeight = 10;
    gHud.HudFont = &font;
    gCoreState.frame.dunFrameStep = 2;

    auto frameOnce = [&] {
        // Each frame lists all five missiles against the goal before drawing, so the listing is
        // inside the timed work.
        for (SceneItem *m : missiles) hudListMissile(m, goal, 0);
        hudDrawCockpitOverlay();
    };
    // What a frame draws: the pixels off the view's black.
    auto drawnPixels = [&] {
        // Clearing to zero first leaves only this frame's writes non-zero.
        std::memset(pixels.data(), 0, pixels.size());
        frameOnce();
        int drawn = 0;
        for (uint8_t p : pixels) drawn += p != 0;
        return drawn;
    };
    // Counted once before timing; the fill below writes exactly this many bytes.
    const int drawn = drawnPixels();
    double overlay = 0, fill = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) frameOnce();
        const auto t1 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            // Each fill writes the value i, so consecutive fills differ, and ClobberMemory stops
            // the stores from being dropped.
            std::memset(pixels.data(), i, size_t(drawn));
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        overlay += Seconds(t0, t1);
        fill += Seconds(t1, t2);
    }
    const double frames = double(state.iterations()) * kFrames;
    // Per-frame microseconds, e.g. 2 iterations give 400 frames, and 0.04 s of overlay time gives
    // 100.
    state.counters["overlay_us"] = overlay * 1e6 / frames;
    state.counters["fill_us"] = fill * 1e6 / frames;
    state.counters["ratio_vs_fill"] = Ratio(overlay, fill);
    state.SetLabel("floor: a fill of as many of the view's own pixels as the overlay draws, " + std::to_string(drawn));
    // Counted again after the timed frames, while the label keeps the count taken before them.
    state.counters["drawn_pixels"] = drawnPixels();

    // These globals point at this function's locals, so they are cleared before the locals go out
    // of scope.
    gScriptMissionState.targetTime = 0;
    gWorldSharedState.waypointCount = -1;
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
    gPresentState.HudPixelmap = nullptr;
    gHud.HudFont = nullptr;
    gPlatformState.TheDisplayMode.screen = nullptr;
    dunResetWorld();
}
BENCHMARK(BM_CockpitOverlay)->Unit(benchmark::kMicrosecond);

}  // namespace
