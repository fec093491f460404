// The first mission's view: a ship destroyed in front of the player near and
// at 3 km, in every display mode, shows its destruction's particles (the
// pixels the view has that the same view without them lacks); and the
// trails behind the contacts fade as they are laid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/options.h"
#include "app/shell.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/options.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "present/cameras.h"
#include "present/effects.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/sky/sky_state.h"
#include "present/sky/stars.h"
#include "present/views.h"
#include "script/compile/symbols.h"
#include "script/script.h"
#include "world/damage/msghandler.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"

namespace {

struct Mode {
    const char *name;
    std::vector<const char *> switches;
};

// The effect systems made by the destruction (those not in use before it,
// bolts' trails left out), hidden or shown again.
std::vector<const ParticleSystem *> gBefore;
void NoteSystemsBefore() {
    gBefore.clear();
    for (const ParticleSystem &ps : gWorldPoolsState.dunLargeParticlePool)
        if (ps.flags & ParticleFlag::InUse) gBefore.push_back(&ps);
    for (const ParticleSystem &ps : gWorldPoolsState.dunSmallParticlePool)
        if (ps.flags & ParticleFlag::InUse) gBefore.push_back(&ps);
}
void HideEffects(bool hide) {
    for (ParticleSystem *pool : {gWorldPoolsState.dunLargeParticlePool, gWorldPoolsState.dunSmallParticlePool})
        for (int i = 0;
             i < (pool == gWorldPoolsState.dunLargeParticlePool ? kMaxLargeParticleSystems : kMaxSmallParticleSystems);
             ++i) {
            ParticleSystem &ps = pool[i];
            if (!(ps.flags & ParticleFlag::InUse) || std::count(gBefore.begin(), gBefore.end(), &ps)) continue;
            // The trails of bolts fired meanwhile are not the destruction's.
            const SceneItem *owner = dunItemFromHandle(ps.owner);
            if (owner && owner->avatar && (owner->avatar->flags & AvatarFlag::LaunchedRound)) continue;
            if (hide) ps.flags |= ParticleFlag::Hidden;
            else ps.flags &= ~ParticleFlag::Hidden;
        }
}

std::vector<uint8_t> ViewPixels() {
    GuiWindow *view = gGuiWidgetsState.guiMainView;
    const Surface &s = *gPlatformState.TheDisplayMode.screen;
    guiRunViewPane(view, P3DDrawViewWindow);
    std::vector<uint8_t> px;
    const int bytes = gCoreState.options.PixelDepth == 8 ? 1 : 2;
    for (int y = view->rect[1]; y <= view->rect[3]; ++y)
        px.insert(px.end(), s.pixels + size_t(y) * s.pitch + size_t(view->rect[0]) * bytes,
                  s.pixels + size_t(y) * s.pitch + size_t(view->rect[2] + 1) * bytes);
    return px;
}

// The pixels the destruction's systems add to the view: those where the
// view drawn with them differs from the view drawn without them before and
// after (what changes between any two drawings, a fading light flash, is
// left out).
int EffectPixels() {
    // The background stars draw at random places each time: left out.
    const int16_t stars = gPresentSkyState.stars.count;
    gPresentSkyState.stars.count = 0;
    HideEffects(true);
    const std::vector<uint8_t> before = ViewPixels();
    HideEffects(false);
    const std::vector<uint8_t> with = ViewPixels();
    HideEffects(true);
    const std::vector<uint8_t> after = ViewPixels();
    HideEffects(false);
    gPresentSkyState.stars.count = stars;
    const int bytes = gCoreState.options.PixelDepth == 8 ? 1 : 2;
    int n = 0;
    for (size_t i = 0; i + bytes <= with.size(); i += bytes)
        n += std::memcmp(&before[i], &after[i], bytes) == 0 && std::memcmp(&with[i], &before[i], bytes) != 0;
    return n;
}

// The most effect pixels of the frames after the raider is destroyed at
// the distance ahead of the player's ship.
int ExplosionAt(const Mode &m, double distance) {
    ruvotest::SampleRoot root;
    ruvotest::FreshStart(m.switches.data(), m.switches.size());
    gCoreState.options.optNoBrief = 0xFF;
    gCoreState.options.optNoNavLights = 0xFF;
    EXPECT_TRUE(ruvotest::StartHeadlessMission("vek\\resource\\scripts\\missions\\mission01.scr",
                                               gCoreState.options.PixelDepth, 3));
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    int most = -1;
    if (raider && gWorldObjectsState.dunPlayerShip) {
        for (int i = 0; i < 5; ++i) ruvotest::HeadlessTurn();
        const Sim &p = *gWorldObjectsState.dunPlayerShip->sim;
        const Vec3d nose = {p.matrix.m[8], p.matrix.m[9], p.matrix.m[10]};
        raider->sim->position = {p.position.x + nose.x * distance, p.position.y + nose.y * distance,
                                 p.position.z + nose.z * distance};
        raider->sim->velocity = {0, 0, 0};
        ruvotest::HeadlessTurn();
        NoteSystemsBefore();
        DamageRecord r{};
        r.attacker = dunHandleOf(gWorldObjectsState.dunPlayerShip);
        dunPostDamageRecord(gWorldObjectsState.dunPlayerShip->receiverId, raider->receiverId, 0, MsgDestroyed, &r);
        most = 0;
        for (int i = 0; i < 40; ++i) {
            ruvotest::HeadlessTurn();
            const int n = EffectPixels();
            most = std::max(most, n);
        }
    }
    ruvotest::StopHeadlessMission();
    ruvotest::BackToDefaultDriver();
    return most;
}

// Near, the ship breaks up in the destruction's cloud (a glow in software,
// also at 16 bits, and smoke on the card); at 3 km, small in the view, it
// goes in a burst of sparks; either shows.
TEST(ExplosionView, TheDestructionShowsNearAndAt3Km) {
    const Mode modes[] = {{"8 bits", {"-w"}}, {"16 bits", {"-w", "-16"}}, {"3D card", {"-b", "-16"}}};
    for (const Mode &m : modes)
        for (double km : {0.5, 3.0}) {
            const int n = ExplosionAt(m, km * 100000.0);
            EXPECT_GT(n, 60) << m.name << " at " << km << " km";
        }
}

}  // namespace

namespace {

// The trails of the first mission: after the scripted cut on the raider, a
// minute of flight. A trail stays bright while its ring of edges fills (its
// edge cursor stands at no multiple of 9 before the ring has wrapped, some
// 39 seconds of samples), and fades from then on on the frames its ship is
// drawn in (here held ahead of the captain's ship once the ring has wrapped).
TEST(FirstMissionView, TrailsStayBrightUntilTheirRingWrapsThenFade) {
    ruvotest::SampleRoot root;
    ruvotest::FreshStart(nullptr, 0);
    gCoreState.options.optNoBrief = 0xFF;
    ASSERT_TRUE(ruvotest::StartHeadlessMission("vek\\resource\\scripts\\missions\\mission01.scr", 8, 1));
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    ASSERT_NE(raider, nullptr);
    for (int turns = 0; gPresentState.cinematicSubject != raider && turns < 300; ++turns) ruvotest::HeadlessTurn();
    std::map<const HUD *, int> cursor, laid;
    std::set<const HUD *> wrapped;
    int fadedBefore = 0, fadedAfter = 0, mostBright = 0, fewestAfter = 1000;
    for (int i = 0; i < 3000; ++i) {  // a minute
        ruvotest::HeadlessTurn();
        for (HUD *hud : gHud.hudList) {
            if (!hud || !hud->label || std::strcmp(hud->label, "TRAIL") != 0 || !hud->target) continue;
            // A ring that restarts keeps its edges.
            if (hud->ring[1] < cursor[hud] && hud->edgeCount > 300) wrapped.insert(hud);
            cursor[hud] = hud->ring[1];
            int faded = 0;
            for (int k = 0; k < hud->edgeCount; ++k) {
                if (!wrapped.count(hud)) laid[hud] = std::max<int>(laid[hud], hud->edges[k].colour);
                faded += hud->edges[k].colour != 0 && hud->edges[k].colour < laid[hud];
            }
            if (!wrapped.count(hud)) {
                fadedBefore = std::max(fadedBefore, faded);
                mostBright = std::max<int>(mostBright, hud->edgeCount);
                continue;
            }
            fadedAfter = std::max(fadedAfter, faded);
            fewestAfter = std::min<int>(fewestAfter, hud->edgeCount);
            // In sight: 30,000 ahead of the captain's ship, flying on.
            const Sim &p = *gWorldObjectsState.dunPlayerShip->sim;
            hud->target->sim->position = {p.position.x + p.matrix.m[8] * 30000.0,
                                          p.position.y + p.matrix.m[9] * 30000.0,
                                          p.position.z + p.matrix.m[10] * 30000.0};
        }
    }
    ruvotest::StopHeadlessMission();
    P3DShutdown();
    EXPECT_GT(mostBright, 300) << "a trail filled its ring";
    EXPECT_FALSE(wrapped.empty()) << "a trail's ring wrapped";
    EXPECT_EQ(fadedBefore, 0) << "edges faded before the ring wrapped";
    // Then every edge steps darker together, down to the band's base, and
    // the faded trail leaves the list.
    EXPECT_GT(fadedAfter, 300) << "edges faded once it had";
    EXPECT_LT(fewestAfter, 10) << "the faded trail left the list";
}

}  // namespace
