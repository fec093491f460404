// The HUD's per-frame pass with the cockpit's full set shown (every element
// of a mission's set unhidden, the navigation station's radar sphere too)
// over a 640 x 480 16-bit view, with 50 labelled contacts in front of a ship
// moving at 300,000: reported as the time of a pass, as a fraction of a 60
// Hz frame and as a ratio to the floor, measured in the same run: a fill
// of as many of the view's own pixels as the pass draws.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "RES/res_state.h"
#include "ai/combat/contacts.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "hud/drawing/draw.h"
#include "hud/elements/elements.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "platform/display.h"
#include "present/p3d.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scene.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/simplace.h"

#include "ai/ai_state.h"
#include "core/core_state.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "timing.h"
#include "world/objects/objects_state.h"
#include "world/world_state.h"

namespace {

constexpr int kFrames = 100;
constexpr int kContacts = 50;
constexpr int kWidth = 640, kHeight = 480;

SceneItem *Object(double x, double y, double z, float radius) {
    SceneItem *item = dunCreateSceneItem();
    dunLinkSceneItem(item, 0);
    Sim *sim = dunAttachSim(item, nullptr);
    dunAttachTDP(item);
    sim->position = {x, y, z};
    sim->radius = radius;
    dunSyncFloatPosition(sim);
    return item;
}

SceneItem *Ship(double x, double y, double z, float radius) {
    SceneItem *item = Object(x, y, z, radius);
    item->sim->shipInfo = dunAllocShipInfo();
    item->avatar->flags |= AvatarFlag::Ship;
    return item;
}

void BM_HudPass(benchmark::State &state) {
    dunSetDebugSink([](const char *) {});
    gCoreState.options.PixelDepth = 16;
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 2);
    Surface screen{pixels.data(), kWidth, kHeight, 0, 0, kWidth * 2, 2};
    gPlatformState.TheDisplayMode.screen = &screen;
    std::vector<uint8_t> palette(1024, 128);
    gRes.CurrentPalette = palette.data();
    gCoreState.frame.dunFrameCounter = 1;
    dunMsgInit();
    dunResetPools();
    dunResetWorld();
    hudClearList();
    std::memset(gAiState.dunContacts, 0, sizeof gAiState.dunContacts);

    vt_pixelmap view{};
    view.width = kWidth;
    view.height = kHeight;
    view.origin_x = kWidth / 2;
    view.origin_y = kHeight / 2;
    gPresentState.HudPixelmap = &view;
    gPresentState.HudViewRect = {0, 0, kWidth - 1, kHeight - 1};
    gPresentState.HudProjectScale = kWidth / 2;
    gPresentState.p3d.viewRect[0] = 0, gPresentState.p3d.viewRect[1] = 0, gPresentState.p3d.viewRect[2] = kWidth - 1,
    gPresentState.p3d.viewRect[3] = kHeight - 1;
    gPresentState.p3d.colourTarget = &view;
    gPresentState.p3d.projectionScale = kWidth / 2;
    gPresentState.p3d.zoomFactor = 1;
    gPresentState.p3d.fieldOfView = 90;

    SceneItem *camera = Object(0, 0, 0, 10);
    SceneItem *player = Ship(0, 0, 0, 1000);
    player->sim->speed = 300000;
    player->sim->velocity = {0, 0, 300000};
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = player;
    gPresentState.p3d.viewObject = camera;

    // Fifty ships in a fan ahead, each drawn by the renderer this frame,
    // sides mixed; the first is selected and the navigation target.
    vt_actor actor{};
    for (int i = 0; i < kContacts; ++i) {
        const double x = (i % 10 - 4.5) * 30000, y = (i / 10 - 2) * 20000, z = 150000 + i * 4000;
        SceneItem *s = Ship(x, y, z, 1500);
        TDP *root = s->avatar->root;
        root->actor = &actor;
        const int16_t sx = int16_t(x * 320 / z), sy = int16_t(y * 320 / z);
        root->screenRect[0] = int16_t(sx - 8), root->screenRect[1] = int16_t(sy - 6);
        root->screenRect[2] = int16_t(sx + 8), root->screenRect[3] = int16_t(sy + 6);
        Contact &c = gAiState.dunContacts[i];
        c.object = s;
        c.flags = ContactFlag::InUse | ContactFlag::Listed;
        c.side = (i % 3 == 0) ? 0x80 : (i % 3 == 1) ? 0x100 : 0x40;
        c.range = float(z);
    }
    gAiState.dunCurrentContact = &gAiState.dunContacts[0];
    gAiState.dunNavTarget = player->sim->goal = gAiState.dunContacts[0].object;

    // Labels in a font of solid 5 x 7 glyphs with an advance of 6, about the
    // size of the game's own.
    std::vector<uint8_t> ink(5 * 7, 1);
    Surface glyph{ink.data(), 5, 7, 0, 7, 5, 1};
    BitmapFont font{};
    for (int c = 0; c < 256; ++c) font.glyph[c] = &glyph, font.advance[c] = 6;
    font.lineHeight = 10;
    gHud.HudFont = &font;

    hudCreateCockpitSet();
    hudShowAll();
    gHud.hudOpen = 1;
    gHud.hudAnimDirection = gHud.hudAnimCounter = 0;
    gCoreState.frame.dunFrameStep = 2;
    gCoreState.frame.dunFrameSeconds = 0.02f;

    auto frameOnce = [&] {
        ++gCoreState.frame.dunFrameCounter;
        for (int i = 0; i < kContacts; ++i)
            gAiState.dunContacts[i].object->avatar->root->drawnFrame = gCoreState.frame.dunFrameCounter;
        hudDrawAll();
        hudDrawInView(gHud.hudOrbSpheres[0]);
    };
    // What a pass draws: the pixels off the view's black.
    auto drawnPixels = [&] {
        std::memset(pixels.data(), 0, pixels.size());
        frameOnce();
        int drawn = 0;
        for (size_t i = 0; i + 1 < pixels.size(); i += 2) drawn += pixels[i] || pixels[i + 1];
        return drawn;
    };
    const int drawn = drawnPixels();
    double pass = 0, clear = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) frameOnce();
        const auto t1 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            std::memset(pixels.data(), i, size_t(drawn) * 2);
            benchmark::DoNotOptimize(pixels.data());
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        pass += Seconds(t0, t1);
        clear += Seconds(t1, t2);
    }
    const double frames = double(state.iterations()) * kFrames;
    state.counters["pass_ms"] = pass * 1e3 / frames;
    state.counters["fraction_of_60Hz_frame"] = pass / frames / (1.0 / 60);
    state.counters["fill_ms"] = clear * 1e3 / frames;
    state.counters["ratio_vs_fill"] = Ratio(pass, clear);
    state.counters["elements"] = gHud.hudCount;
    state.counters["drawn_pixels"] = drawnPixels();
    state.SetLabel("floor: a fill of as many of the view's own pixels as the pass draws, " + std::to_string(drawn));

    hudClearList();
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
    gPresentState.p3d.viewObject = nullptr;
    gPresentState.p3d.colourTarget = nullptr;
    gPresentState.HudPixelmap = nullptr;
    gHud.HudFont = nullptr;
    gPlatformState.TheDisplayMode.screen = nullptr;
    dunResetWorld();
}
BENCHMARK(BM_HudPass)->Unit(benchmark::kMillisecond);

}  // namespace
