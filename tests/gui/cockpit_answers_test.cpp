// The cockpit's answers to the world, asked the way the world asks them:
// through the table the GUI installs in the world's hooks.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../platform/wave_bytes.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/player_control.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/shared_state.h"
#include "gui_fixture.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "os/files/paths.h"
#include "os/media/audio.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "present/cameras.h"
#include "present/effects.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/views.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "world/flight/collision.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/world_state.h"

namespace guitest {
namespace {

class CockpitAnswers : public GuiTest {
protected:
    ruvotest::TempDir dir;
    void SetUp() override {
        GuiTest::SetUp();
        dunResetWorld();
        guiInstallWorldHooks();
        for (const auto &[slot, text] : kTexts) gScriptMissionState.textSlots[slot] = text;
        gWorldSharedState.StationId = Station::Nav;
        gGuiCockpitState.guiStationLock = gGuiCockpitState.guiPlayerLostView = 0;
        gScriptMissionState.missionEndState = 0;
        gGuiCockpitState.wepFlightSwitch = 0;
        gGuiCockpitState.guiHitFlash = 0;
    }
    void TearDown() override {
        for (const char *&slot : gScriptMissionState.textSlots) slot = nullptr;
        if (gWorldFlightState.dunRemoteLinked) dunLeaveRemoteControl();
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
        gWorldSharedState.StationId = Station::None;
        gGuiCockpitState.guiStationLock = 0;
        gHud.starMapOpen = 0;
        gPresentState.viewWindowMode = 0;
        dunResetWorld();
        GuiTest::TearDown();
    }
    // A new message on the line since the last look: its text, else "".
    static std::string NewMessage() {
        if (!gGuiSharedState.messageNew) return "";
        gGuiSharedState.messageNew = 0;
        return gGuiSharedState.messageText;
    }
    static SceneItem *Ship(double x, uint32_t flags = 0) {
        SceneItem *o = dunCreateSceneItem();
        dunLinkSceneItem(o, flags);
        dunAttachSim(o, nullptr);
        dunAttachTDP(o);
        ShipInfo *info = o->sim->shipInfo = dunAllocShipInfo();
        dunInitFlightParams(&info->current, 7000.0f, 500.0f, 50, 1000000000u, 90.0f, 90.0f, 90.0f, 700.0f);
        o->sim->flight = &info->current;
        o->sim->position = {x, 0, 0};
        o->sim->matrix.m[12] = float(x);
        o->avatar->position = o->sim->position;
        return o;
    }

    static constexpr std::pair<int, const char *> kTexts[] = {
        {1, "LINK REFUSED"},       {2, "LINK MADE"}, {3, "LINK BACK"},      {4, "LINK BLOCKED"},
        {41, "DISABLED"},          {42, "EMPTY"},    {43, "NO TARGET"},     {44, "IN LDS"},
        {65, "PROXIMITY WARNING"}, {66, "STAR %s"},  {96, "FRIENDLY FIRE"},
    };
};

TEST_F(CockpitAnswers, EveryCallOfTheWorldHasItsAnswer) {
    const WorldGuiHooks &hooks = dunGui();
    void *entries[sizeof(WorldGuiHooks) / sizeof(void *)];
    static_assert(sizeof entries == sizeof(WorldGuiHooks));
    std::memcpy(entries, &hooks, sizeof entries);
    for (size_t i = 0; i < std::size(entries); ++i) EXPECT_NE(entries[i], nullptr) << "entry " << i;
}

TEST_F(CockpitAnswers, TheCockpitsTexts) {
    EXPECT_STREQ(dunCall(dunGui().cockpitText, 2), "LINK MADE");
    EXPECT_EQ(dunCall(dunGui().cockpitText, 7), nullptr);  // not set
    EXPECT_STREQ(dunCall(dunGui().proximityWarningText), "PROXIMITY WARNING");
    EXPECT_STREQ(dunCall(dunGui().starLogFormat), "STAR %s");
    BlockFont font;
    gGuiSharedState.feedFont = &font.font;
    dunCall(dunGui().postPendingFeedText, 1);
    EXPECT_STREQ(gGuiSharedState.feed.pending, "FRIENDLY FIRE");
    EXPECT_EQ(gGuiSharedState.feed.colour, 1);
    guiResetTextFeed();
    gGuiSharedState.feedFont = nullptr;
    guiShowCockpitText(3, 200);
    EXPECT_EQ(NewMessage(), "LINK BACK");
    EXPECT_EQ(gGuiSharedState.messageDuration, 200);
    guiShowCockpitText(7, 200);  // no text: nothing shown
    EXPECT_EQ(NewMessage(), "");
}

TEST_F(CockpitAnswers, FireResultsOnTheMessageLineUnlessItIsQuiet) {
    const struct {
        int result;
        bool lost;
        const char *shown;
    } cases[] = {{1, false, "DISABLED"}, {2, false, "EMPTY"}, {3, false, "NO TARGET"},
                 {4, false, "IN LDS"},   {5, false, ""},      {0, false, ""},
                 {2, true, ""}};
    for (const auto &c : cases) {
        gGuiCockpitState.guiPlayerLostView = c.lost ? 1 : 0;
        guiShowFireResult(c.result);
        EXPECT_EQ(NewMessage(), c.shown) << c.result;
    }
}

// Two ships closing: the warning text and sound 66 come once, and again only
// after the 500 centiseconds of the hold-off.
TEST_F(CockpitAnswers, TheProximityWarningOncePerHoldOff) {
    osAudioOpen(true);
    gPlatformState.SoundEnabled = 0xFF;
    SoundInit();
    const std::string wave = std::string("vek/resource/sounds/") + gPlatformState.SoundSlots[66].name + ".wav";
    wavetest::WriteBytes(wave.c_str(), wavetest::Constant8(22050, 228));
    osFlushPathCache();
    gWorldFlightState.dunProximityWarningOption = 0xFF;
    gWorldFlightState.dunProximityHoldOff = 0;
    SceneItem *player = Ship(0);
    SceneItem *rock = Ship(8000, SceneFlag::RecordsNearest);
    for (SceneItem *it : {player, rock}) {
        it->sim->radius = it->avatar->root->radius = 1000.0f;
        it->sim->mass = 1000.0f;
        CollisionModel *m = dunAllocCollisionModel();
        m->size = 100.0f;
        m->boundsLower = {-500, -500, -500};
        m->boundsUpper = {500, 500, 500};
        it->avatar->root->collision = m;
        dunUpdateNodeTransforms(it);
    }
    player->sim->velocity = {6000.0f, 0, 0};
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = player;
    gCoreState.frame.dunFrameStep = 10;
    std::vector<int> shown, sounded;
    for (int step = 0; step < 60; ++step) {
        dunCollisionPass();
        if (!NewMessage().empty()) shown.push_back(step);
        if (SoundIsPlaying(&gPlatformState.SoundSlots[66])) {
            sounded.push_back(step);
            SoundStop(&gPlatformState.SoundSlots[66]);
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 50}));
    EXPECT_EQ(sounded, shown);
    EXPECT_STREQ(gGuiSharedState.messageText, "PROXIMITY WARNING");
    SoundReleaseAll();
    osAudioClose();
}

// The weapons station takes the stick unless its flight switch is on, and
// so do the maps and the document viewer: the ship's turn demands then
// settle instead of following the stick.
TEST_F(CockpitAnswers, TheStickIsBlockedAtTheWeaponsStation) {
    SceneItem *ship = Ship(0);
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = ship;
    const struct {
        int station;
        uint8_t flightSwitch, starMap;
        bool blocked;
    } cases[] = {{2, 0, 0, false}, {3, 0, 0, true}, {3, 1, 0, false}, {2, 0, 1, true}, {1, 0, 0, false}};
    for (const auto &c : cases) {
        gWorldSharedState.StationId = c.station;
        gGuiCockpitState.wepFlightSwitch = c.flightSwitch;
        gHud.starMapOpen = c.starMap;
        EXPECT_EQ(guiStickBlocked(), c.blocked) << c.station;
        ship->turnDemand[2] = 0.0f;
        gWorldFlightState.dunStickX = 80.0f;
        dunReadPlayerFlightInput(ship);
        EXPECT_FLOAT_EQ(ship->turnDemand[2], c.blocked ? 0.0f : 10.0f) << c.station;
    }
    gWorldFlightState.dunStickX = 0.0f;
}

// Taking a turret: refused with text 4 while the cockpit blocks it; taken
// with text 2, the zoom off and the view mode that hides the craft; given
// back with text 3 and the view mode as it was.
TEST_F(CockpitAnswers, TheRemoteLinkThroughTheCockpit) {
    SceneItem *ship = Ship(0);
    SceneItem *turret = Ship(1000);
    turret->sim->flags |= SimFlag::RemoteControllable;
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = ship;
    gPresentState.viewWindowMode = 1;
    gPresentState.viewZoomRequest = 1;
    gGuiCockpitState.guiStationLock = 1;
    guiToggleTurretControl(ship, turret);
    EXPECT_EQ(NewMessage(), "LINK BLOCKED");
    EXPECT_EQ(gWorldFlightState.dunRemoteLinked, nullptr);
    EXPECT_EQ(gPresentState.viewWindowMode, 1);
    gGuiCockpitState.guiStationLock = 0;
    guiToggleTurretControl(ship, turret);
    EXPECT_EQ(NewMessage(), "LINK MADE");
    EXPECT_EQ(gWorldFlightState.dunRemoteLinked, turret);
    EXPECT_EQ(gWorldObjectsState.dunControlledObject, turret);
    EXPECT_EQ(gPresentState.viewZoomRequest, 0);
    EXPECT_EQ(gPresentState.viewWindowMode, 2);
    guiToggleTurretControl(ship, turret);
    EXPECT_EQ(NewMessage(), "LINK BACK");
    EXPECT_EQ(gWorldFlightState.dunRemoteLinked, nullptr);
    EXPECT_EQ(gPresentState.viewWindowMode, 1);
    // The options screen blocks it too.
    gWorldSharedState.StationId = Station::Options;
    EXPECT_TRUE(guiRemoteBlocked());
}

// A turret the world refuses (no remote flag) says so with text 1; a link
// made while the captain's ship has no program puts it on its autopilot,
// holding at a waypoint left at its place; a turret beyond the leash gives
// control back with text 4, the routines as they were.
TEST_F(CockpitAnswers, TheCaptainsShipHoldsWhileLinkedWithinTheLeash) {
    SceneItem *ship = Ship(0);
    SceneItem *turret = Ship(3000);
    ship->control = dunControlPlayer;
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = ship;
    guiToggleTurretControl(ship, turret);
    EXPECT_EQ(gWorldFlightState.dunRemoteState, 3);
    EXPECT_EQ(NewMessage(), "LINK REFUSED");
    EXPECT_EQ(gWorldObjectsState.dunControlledObject, ship);

    turret->sim->flags |= SimFlag::RemoteControllable;
    guiToggleTurretControl(ship, turret);
    EXPECT_EQ(gWorldFlightState.dunRemoteState, 1);
    EXPECT_EQ(NewMessage(), "LINK MADE");
    EXPECT_EQ(gWorldFlightState.dunRemoteLinked, turret);
    EXPECT_EQ(gWorldObjectsState.dunControlledObject, turret);
    EXPECT_EQ(turret->control, dunControlPlayer);
    EXPECT_EQ(ship->control, guiControlWhileRemote);
    EXPECT_TRUE(ship->sim->flags & SimFlag::Autopilot);
    EXPECT_STREQ(ship->sim->shipInfo->orders[1].name, "Turret");
    SceneItem *waypoint = nullptr;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next; o && o != head; o = o->next)
        if (o->avatar && o->avatar->waypointName && std::strcmp(o->avatar->waypointName, "Controller") == 0)
            waypoint = o;
    ASSERT_NE(waypoint, nullptr);
    EXPECT_EQ(waypoint->systemNumber, ship->systemNumber);

    // Beyond the leash control comes back.
    turret->sim->matrix.m[12] = 1.3e7f;
    guiControlWhileRemote(ship);
    EXPECT_EQ(gWorldFlightState.dunRemoteLinked, nullptr);
    EXPECT_EQ(gWorldObjectsState.dunControlledObject, ship);
    EXPECT_EQ(ship->control, dunControlPlayer);
    EXPECT_EQ(turret->control, nullptr);
    EXPECT_EQ(NewMessage(), "LINK BLOCKED");
}

int gFlashInPass = -1;
int8_t SeeFlash(GuiWindow *w) {
    gFlashInPass = gPresentState.p3d.clearColour;
    return guiDefaultHandler(w);
}

// A controlled craft's hit flashes the views' background, fading with the
// frames; each pass ends the flash it showed.
TEST_F(CockpitAnswers, AHitFlashFadesOverTheFrames) {
    MakeRoot()->update = SeeFlash;
    dunCall(dunGui().setHitFlash, 31);
    std::vector<int> seen;
    for (int pass = 0; pass < 5; ++pass) {
        guiUpdate();
        seen.push_back(gFlashInPass);
        EXPECT_EQ(gPresentState.p3d.clearColour, kP3DClearColour);
    }
    EXPECT_EQ(seen, (std::vector<int>{207, 197, 187, 177, 176}));
    // The hold-off the world reads is the view's shake: no jolt until it
    // has settled.
    P3DSetViewShake(120, 40);
    EXPECT_EQ(gWorldSharedState.shakeCount, 120);
    P3DSetViewShake(0, 0);
    EXPECT_EQ(gWorldSharedState.shakeCount, 0);
    // The approach report is kept.
    guiSetReentryStatus(0x12u);
    EXPECT_EQ(gGuiCockpitState.guiReentryStatus, 0x12u);
}

// An event cut that runs out hands the view back to the stations, except at
// the mission's end: the end keeps its full-screen view and stays
// cinematic, so the cockpit's status lines stay off under its panel.
TEST_F(CockpitAnswers, ACutRunningOutAtTheMissionsEndKeepsTheEndCinematic) {
    const struct {
        int32_t endState;
        uint8_t cinematic;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}};
    gCoreState.frame.dunFrameStep = 10;
    for (const auto &c : cases) {
        gScriptMissionState.missionEndState = c.endState;
        gPresentState.cinematicView = 1;
        gPresentState.cinematicHold = 5;
        ActionCameraUpdate();
        EXPECT_EQ(gPresentState.cinematicView, c.cinematic) << c.endState;
        EXPECT_EQ(gPresentState.cinematicHold, 0) << c.endState;
    }
    gScriptMissionState.missionEndState = 0;
    gPresentState.cinematicView = 0;
}

}  // namespace
}  // namespace guitest
