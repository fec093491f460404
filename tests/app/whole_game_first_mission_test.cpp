// The first mission from the command line, headless, through the real
// start-up and the main loop's idle turns with injected keys and clicks:
// flown from the navigation station's keys with the HUD and the radar drawn
// over it, its briefing, objectives, dialogue and end, the hail answered
// from the navigation station, and its contacts, targets and sub-targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "app/app_state.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "platform/hooks.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "present/present_state.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "whole_game.h"
#include "world/flight/docking.h"
#include "world/flight/flight_state.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

using namespace wholegame;

// The first mission from the command line, flown from the navigation
// station with its keys through the main loop: the throttle, the arrow keys,
// the LDS drive on and off, the station's port and away from it again; on
// the way the HUD draws its speed streaks over the view and the radar sphere
// turns in its window.
TEST_F(WholeGame, TheFirstMissionFlownFromTheNavigationStationsKeys) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    ASSERT_EQ(gPlatformState.inFrontEnd, 0);
    EXPECT_EQ(Screen(), "COM");
    // The raider's attack would cross this flight: it keeps its class's
    // default orders, which hold it where the mission puts it.
    if (auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"))) dunai_DefaultOrders(raider);
    SceneItem *ship = gWorldObjectsState.dunPlayerShip;
    auto *station = static_cast<SceneItem *>(GetScriptSymbolValue("Station"));
    ASSERT_TRUE(ship && ship->sim && station && station->sim);
    Sim &s = *ship->sim;
    auto range = [&] {
        const Vec3d &a = s.position, &b = station->sim->position;
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };
    // The bearing of the station off the nose, in degrees, in the level
    // plane (positive to the right).
    auto offBearing = [&] {
        const double bearing =
            std::atan2(station->sim->position.x - s.position.x, station->sim->position.z - s.position.z);
        double e = (std::atan2(s.matrix.m[8], s.matrix.m[10]) - bearing) * 180.0 / M_PI;
        return e > 180 ? e - 360 : e < -180 ? e + 360 : e;
    };
    // End and Page Down turn the nose about the ship's vertical (the twist);
    // the arrows pitch and roll.
    constexpr int kF2 = 0x3C, kThrottleUp = 0x1B, kLds = 0x26, kUndock = 0x16, kEnd = 0x4F, kPageDown = 0x51;
    uint8_t *keys = GetKeyDownTable();
    // The pilot's hand on End and Page Down, once the course is set: the
    // turn asked for shrinks as the nose comes round to the station (the
    // ship goes on turning while the keys' demand dies away).
    bool piloting = false;
    auto turn = [&] {
        if (piloting) {
            const double e = offBearing(), rate = ship->turnDemand[1];
            const double wanted = std::clamp(-6 * e, -60.0, 60.0);
            keys[kEnd] = rate > wanted + 3 ? 0xFF : 0;
            keys[kPageDown] = rate < wanted - 3 ? 0xFF : 0;
        }
        Turn();
    };
    auto turns = [&](int n) {
        for (int i = 0; i < n; ++i) turn();
    };
    auto turnsUntil = [&](auto done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) turn();
        return done();
    };
    auto press = [&](int scan, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Key(scan);
            turn();
        }
    };

    // The captain leaves the briefing at once (Esc); the opening cut to the
    // raider runs first; then F2 takes the seat at the navigation station.
    ASSERT_TRUE(turnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 20));
    press(0x01);
    EXPECT_EQ(gScriptInterpState.briefingOpen, 0);
    turns(100);
    press(kF2);
    EXPECT_EQ(Screen(), "NAV");
    EXPECT_EQ(gWorldSharedState.StationId, Station::Nav);
    EXPECT_NEAR(range(), 3000000.0, 1.0);

    // Throttle up: 5,000 a press, and the ship gathers way towards the
    // station.
    press(kThrottleUp, 4);
    EXPECT_EQ(s.setSpeed, 20000.0f);
    turns(30);
    EXPECT_GT(s.speed, 10000.0f);
    EXPECT_LT(range(), 3000000.0 - 20000.0);

    // The HUD over the view: the speed streaks in their band (at this speed
    // the spacing is 100,000: colours from 112), and the radar sphere's wire
    // in its window (141 and the equator's 72, darkened by depth).
    int16_t view[4] = {0, 0, 639, 335};
    EXPECT_GT(CountColours(view, 114, 134), 40);
    GuiWindow *orb = guiLiveWindow(GetScriptSymbolValue("NOrb"));
    ASSERT_NE(orb, nullptr);
    guiWindowRect(orb, nullptr, nullptr);
    const int sphere = CountColours(orb->rect, 125, 141) + CountColours(orb->rect, 56, 72);
    EXPECT_GT(sphere, 300);

    // Turn: half a second of Page Down swings the nose off the station's
    // bearing, level; then the pilot brings it back and keeps it there.
    keys[kPageDown] = 0xFF;
    turns(5);
    keys[kPageDown] = 0;
    turns(5);
    EXPECT_GT(offBearing(), 20.0);
    EXPECT_NEAR(s.matrix.m[9], 0.0f, 1e-3f);
    piloting = true;
    turns(60);
    EXPECT_LT(std::fabs(offBearing()), 1.0);

    // The LDS drive: it spins up, the throttle steps by powers of ten and
    // the ship closes on the station far faster than its engines could.
    press(kLds);
    EXPECT_TRUE(s.flags & SimFlag::Lds);
    EXPECT_GT(s.ldsRamp, 0);
    ASSERT_TRUE(turnsUntil([&] { return s.ldsRamp == 0; }, 50));
    press(kThrottleUp, 5);
    EXPECT_EQ(s.setSpeed, 600000.0f);
    const double before = range();
    turns(20);
    EXPECT_LT(range(), before - 300000.0);
    // Out of the drive: the ship is left at rest with the throttle at 0.
    press(kLds);
    ASSERT_TRUE(turnsUntil([&] { return !(s.flags & SimFlag::Lds); }, 20));
    EXPECT_EQ(s.setSpeed, 0.0f);

    // Full ahead: within 100,000 of the station the mission docks the ship
    // at its port.
    press(kThrottleUp, 14);
    EXPECT_EQ(s.setSpeed, 70000.0f);
    ASSERT_TRUE(turnsUntil([&] { return dunGetDockedPartner(ship) == station; }, 600)) << range();
    piloting = false;
    keys[kEnd] = keys[kPageDown] = 0;
    turns(5);
    EXPECT_LT(range(), 10000.0);

    // U undocks it, and it drifts clear of the port.
    press(kUndock);
    EXPECT_EQ(dunGetDockedPartner(ship), nullptr);
    const double atUndock = range();
    turns(20);
    EXPECT_GT(range(), atUndock + 1000.0);
    EXPECT_EQ(gScriptMissionState.missionEndState, 0) << "all within the mission's two minutes";

    // The raider's hail waits on the station's arm, which holds the end of
    // the flight back: the captain answers it first.
    bool answered = false;
    ASSERT_TRUE(turnsUntil(
        [&] {
            answered = answered || Answer();
            return answered || !gGuiWidgetsState.guiComArmOpen;
        },
        200));
    ASSERT_TRUE(turnsUntil([] { return !gGuiWidgetsState.guiComArmOpen; }, 600));

    // Shift+Q ends the flight, a second Shift+Q leaves the mission; started
    // from the command line, the game then quits.
    auto endKey = [&] {
        keys[0x2A] = 0xFF;
        press(0x10);
        keys[0x2A] = 0;
    };
    endKey();
    EXPECT_EQ(gScriptMissionState.missionEndState, 1);
    endKey();
    ASSERT_TRUE(turnsUntil([] { return gAppState.quit != 0; }, 3000));
    Stop();
}

// The first mission from the command line as its script now plays it: the
// briefing (next and back as the command station's briefing buttons set
// them), the objectives it opens, the wingman's dialogue with its
// subtitles, the raider's hail answered and the checkpoint saved, the
// raider destroyed by the world's own destruction, objective 1 done, and
// the SUCCESS road with the status panel's total stored as the score.
TEST_F(WholeGame, TheFirstMissionsBriefingObjectivesDialogueAndItsEnd) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    ASSERT_EQ(gPlatformState.inFrontEnd, 0);
    auto pending = [] { return std::string(gGuiSharedState.feed.pending); };
    const bool briefed = TurnsUntil(
        [&] {
            return gScriptInterpState.briefingOpen && pending().find("raider has been sighted") != std::string::npos;
        },
        50);
    ASSERT_TRUE(briefed) << int(gScriptInterpState.briefingOpen) << " [" << pending() << "] "
                         << gScriptBriefingState.briefingSection;
    EXPECT_EQ(Screen(), "COM");
    EXPECT_EQ(gCoreState.frame.dunFrozen, 1);
    EXPECT_EQ(gScriptBriefingState.briefingSection, 1);
    // The first section's film plays in the command station's view.
    EXPECT_EQ(gScriptBriefingState.briefingVideoShowing, 1);
    EXPECT_NE(gScriptBriefingState.briefingVideo, nullptr);
    // Next: the second section's text.
    guiResetTextFeed();
    gScriptBriefingState.briefingSkip = 1;
    ASSERT_TRUE(TurnsUntil(
        [&] {
            return gScriptBriefingState.briefingSection == 2 && pending().find("wingman Merlin") != std::string::npos;
        },
        200));
    EXPECT_EQ(gScriptBriefingState.briefingVideoShowing, 0) << "the next section closes the film";
    // Back: the first section again.
    guiResetTextFeed();
    gScriptBriefingState.briefingSkip = gScriptBriefingState.briefingBack = 1;
    ASSERT_TRUE(TurnsUntil(
        [&] { return gScriptBriefingState.briefingSection == 1 && pending().find("sighted") != std::string::npos; },
        200));
    // Then it plays to its end: the objectives open and the world goes on.
    ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen == 0; }, 1500));
    EXPECT_EQ(gGuiWidgetsState.objectivesOpen, 1);
    EXPECT_EQ(gCoreState.frame.dunFrozen, 0);
    Turn();
    Snapshot("mission01_objectives");
    // The panel fills the view: the open objective's marker and its title.
    GuiWindow *view = gGuiWidgetsState.guiMainView;
    ASSERT_NE(view, nullptr);
    EXPECT_GT(CountColours(view->rect, 159, 159) + CountColours(view->rect, 151, 151), 20);
    EXPECT_GT(CountColours(view->rect, 166, 166), 100) << "the title bar";
    // The wingman's call starts as the briefing ends, spoken and typed as
    // subtitles while the objectives show.
    std::string feed;
    auto typed = [&] {
        if (gGuiSharedState.feed.pending[0] && feed.find(gGuiSharedState.feed.pending) == std::string::npos)
            feed += gGuiSharedState.feed.pending;
    };
    // The panel shows for its ten seconds (the opening cut to the raider,
    // which would close it, waits for the flight's clock).
    int shownTurns = 0;
    ASSERT_TRUE(TurnsUntil(
        [&] {
            typed();
            shownTurns += gGuiWidgetsState.objectivesOpen;
            return gGuiWidgetsState.objectivesOpen == 0;
        },
        150));
    EXPECT_GE(shownTurns, 95);
    ASSERT_TRUE(TurnsUntil(
        [&] {
            typed();
            return feed.find("Weapons free.") != std::string::npos;
        },
        300))
        << feed;
    EXPECT_NE(feed.find("Wingman - Raider closing fast. Take it out, Captain."), std::string::npos) << feed;
    // The raider hails ten seconds in; the captain answers, and the answer
    // is the checkpoint.
    ASSERT_TRUE(TurnsUntil([] { return gScriptDialogueState.dialogueChoices != nullptr; }, 600));
    ASSERT_TRUE(Answer());
    ASSERT_TRUE(TurnsUntil([] { return Var("Reply") == 1 && gScriptDialogueState.dialogueRunning == 0; }, 400));
    Turn();
    EXPECT_NE(FileText("vek/slot_d0.sav").find(":1_0_1 Kestrel hailed\n"), std::string::npos);

    // The raider destroyed: objective 1 done; the mission goes on.
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    ASSERT_NE(raider, nullptr);
    Destroy(raider);
    Turn();
    EXPECT_TRUE(raider->sim->flags & SimFlag::Dead);
    // A ship that breaks up in view leaves its pieces and goes; until the
    // break-up is built, its removal is posted as the break-up would.
    if (raider->flags & SceneFlag::InUse) dunMsgPost(raider->receiverId, raider->receiverId, 0, MsgRemove, 0, nullptr);
    ASSERT_TRUE(TurnsUntil([] { return dunTestObjectiveState(0, ObjectiveState::Done); }, 100));
    EXPECT_EQ(gScriptMissionState.missionEndState, 0);
    // Its wingman comes two minutes into the flight (the clock moved on to
    // it here): its objective shows, and its destruction wins the mission.
    gWorldSharedState.missionClock = 11990;
    ASSERT_TRUE(TurnsUntil([] { return GetScriptSymbolValue("Merlin") != nullptr; }, 10));
    auto *wingman = static_cast<SceneItem *>(GetScriptSymbolValue("Merlin"));
    ASSERT_TRUE(wingman && wingman->sim);
    EXPECT_TRUE(gScriptMissionState.objectives[1].shown);
    Destroy(wingman);
    Turn();
    if (wingman->flags & SceneFlag::InUse)
        dunMsgPost(wingman->receiverId, wingman->receiverId, 0, MsgRemove, 0, nullptr);
    ASSERT_TRUE(TurnsUntil([] { return gScriptMissionState.missionEndState == 1; }, 1000));
    EXPECT_EQ(gWorldSharedState.dunMissionSuccess, 0xFF);
    EXPECT_EQ(gScriptMissionState.missionOutcome, 0);
    EXPECT_TRUE(dunTestObjectiveState(0, ObjectiveState::Done));
    EXPECT_TRUE(dunTestObjectiveState(1, ObjectiveState::Done));
    EXPECT_EQ(gScriptDialogueState.scriptPrompt.slot, 0) << "the prompt is switched off";
    // The end view (the event camera's full-screen view of the player's
    // ship, taken here directly as the module that gives it is still to
    // come) shows the status panel; its total is the score.
    guiEnterFullScreen();
    gScriptMissionState.missionScore = -1;
    Turn();
    Turn();
    Snapshot("mission01_status");
    const int32_t total = gScriptMissionState.missionScore;
    EXPECT_GT(CountColours(gGuiWidgetsState.guiMainView->rect, 88, 88), 100) << "the done objective's line";
    EXPECT_EQ(total, ComputeMissionScore());
    // The objectives' 500 and 300, the two raiders' SHIP_SCORE 100 each, the
    // time bonus.
    EXPECT_EQ(total, 500 + 300 + 2 * 100 + MissionTimeBonus(36000, gWorldSharedState.missionClock, 5));
    // Shift+Q ends the flight, a second leaves the mission; the stored score
    // is the panel's total.
    LeaveByEndKey();
    ASSERT_TRUE(TurnsUntil([] { return gAppState.quit != 0; }, 3000));
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Score], total);
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Success], -1);
    Stop();
}

// The raider's hail ignored by a click on "Ignore": the hail ends with the
// crew's answer and the arm goes in, the mission keeps its checkpoint as an
// answer would, and Shift+Q, which waits while a hail is open, then ends the
// flight.
TEST_F(WholeGame, TheFirstMissionsHailIgnoredEndsAndLetsTheEndKeyThrough) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr", "-nobrief");
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    ASSERT_NE(raider, nullptr);
    // The raider's attack would end the mission early.
    dunai_DefaultOrders(raider);
    ASSERT_TRUE(TurnsUntil(
        [] {
            return gScriptDialogueState.dialogueChoices != nullptr && gGuiCockpitState.comArmShown &&
                   gGuiCockpitState.guiChoicesShown && Screen() == "COM" && !gPresentState.guiFullScreen;
        },
        1500));
    // While it is open the end key waits.
    EndKey();
    Turn();
    GetKeyDownTable()[0x2A] = 0;
    EXPECT_EQ(gScriptMissionState.missionEndState, 0);
    // The second reply is "Ignore".
    Click("CmComButB");
    ASSERT_TRUE(TurnsUntil([] { return Var("Reply") == 2; }, 400)) << Var("Reply");
    ASSERT_TRUE(TurnsUntil(
        [] {
            return !dunIsDialoguePlaying(nullptr) && !gGuiWidgetsState.guiComArmOpen && !gGuiCockpitState.comArmShown;
        },
        600))
        << "the hail is still open: " << (gScriptDialogueState.dialogueChoices != nullptr);
    EXPECT_EQ(gScriptDialogueState.dialogueChoices, nullptr);
    Turn();
    EXPECT_NE(FileText("vek/slot_d0.sav").find(":1_0_1 Kestrel hailed\n"), std::string::npos);
    EndKey();
    Turn();
    GetKeyDownTable()[0x2A] = 0;
    EXPECT_NE(gScriptMissionState.missionEndState, 0);
    Stop();
}

// The first mission at the stations: the contact rows of the navigation and
// weapons stations list the raider and the station nearest first; the
// raider's hail comes out on the navigation station's arm and a click on a
// reply answers it; a left click on a button of any station fires nothing,
// while over the view of space it fires; standing up from the command
// station plays its film.
TEST_F(WholeGame, TheFirstMissionsHailAnsweredFromTheNavigationStationAndClicksAtEveryStation) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    auto *station = static_cast<SceneItem *>(GetScriptSymbolValue("Station"));
    ASSERT_TRUE(raider && station && gWorldObjectsState.dunPlayerShip);
    ASSERT_TRUE(FlyFirstMissionToTheHail());
    constexpr int kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kT = 0x14;
    // The captain takes the navigation station: the arm goes with the
    // switch and comes out there with the hail still waiting.
    Key(kF2);
    Turn();
    ASSERT_EQ(Screen(), "NAV");
    ASSERT_TRUE(TurnsUntil(
        [] {
            return gScriptDialogueState.dialogueChoices != nullptr && gGuiCockpitState.comArmShown &&
                   gGuiCockpitState.guiChoicesShown;
        },
        300));
    // Nearest first: the raider (tens of kilometres) before the station.
    const auto rowsNearestFirst = [&](const char *first, const char *second) {
        Turn();
        GuiWindow *a = guiLiveWindow(GetScriptSymbolValue(first)), *b = guiLiveWindow(GetScriptSymbolValue(second));
        ASSERT_TRUE(a && b);
        const auto *ca = static_cast<const Contact *>(a->userPtr), *cb = static_cast<const Contact *>(b->userPtr);
        ASSERT_TRUE(ca && cb) << first;
        EXPECT_EQ(ca->object, raider) << first;
        EXPECT_EQ(cb->object, station) << second;
        EXPECT_LE(ca->range, cb->range);
    };
    rowsNearestFirst("CdN0", "CdN1");
    EXPECT_EQ(Screen(), "NAV");
    Snapshot("mission01_nav_arm");
    Click("NvComButA");
    ASSERT_TRUE(TurnsUntil([] { return Var("Reply") == 1; }, 400)) << Var("Reply");

    // The weapons: what they hold and how ready they are; a shot takes a
    // round or a charge or starts a reload.
    struct Held {
        uint16_t rounds[3];
        float charge, reload;
    };
    const auto weapons = [] {
        std::vector<Held> held;
        for (const Weapon *w = gWorldObjectsState.dunPlayerShip->sim->weapons; w; w = w->next)
            held.push_back({{w->rounds[0], w->rounds[1], w->rounds[2]}, w->charge, w->reloadTimer});
        return held;
    };
    const auto fired = [](const std::vector<Held> &before, const std::vector<Held> &after) {
        for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
            if (std::memcmp(before[i].rounds, after[i].rounds, sizeof before[i].rounds) != 0) return true;
            if (after[i].charge < before[i].charge || after[i].reload > before[i].reload) return true;
        }
        return false;
    };
    Key(kT);  // the raider is the target
    Turn();
    const struct {
        int key;
        const char *screen, *button;
    } buttons[] = {{kF2, "NAV", "NavButt4"}, {kF3, "WEP", "WEPBotR1"}, {kF4, "ENG", "ENGSys"}, {kF1, "COM", "AlienBt"}};
    for (const auto &b : buttons) {
        Key(b.key);
        ASSERT_TRUE(TurnsUntil([&] { return Screen() == b.screen && !gPlatformState.VideoPlaying; }, 50)) << b.screen;
        if (Screen() == "WEP") rowsNearestFirst("CdW0", "CdW1");
        for (int i = 0; i < 30; ++i) Turn();  // a reload of the last shot ends
        const std::vector<Held> before = weapons();
        Click(b.button);
        EXPECT_FALSE(fired(before, weapons())) << "a click on " << b.button << " at " << b.screen;
    }
    EXPECT_EQ(gScriptMissionState.alienDevice, 0xFF) << "the click was the button's";
    // Over the view of space the button is the fire key.
    Key(kF2);
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "NAV" && !gPlatformState.VideoPlaying; }, 50));
    for (int i = 0; i < 30; ++i) Turn();
    const std::vector<Held> before = weapons();
    ClickAt(320, 168);
    EXPECT_TRUE(fired(before, weapons())) << "a click over the view fires";

    // Standing up from the command station: its film, no station, frozen.
    Key(kF1);
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "COM" && !gPlatformState.VideoPlaying; }, 50));
    Click("COMQuit");
    EXPECT_NE(std::string(VideoLastName()).find("cmdstd.smk"), std::string::npos) << VideoLastName();
    EXPECT_EQ(gWorldSharedState.StationId, Station::None);
    EXPECT_EQ(Screen(), "CMDStand");
    Stop();
}

// The first mission's sensors from the weapons station: the raider and the
// station are the contacts, the seven HUD rows list them nearest first, Tab
// steps the current contact and wraps, T makes the raider the target, the
// reticle draws over the view in its colours, and the lock key steps
// through the raider's hit-box volumes.
TEST_F(WholeGame, TheFirstMissionsContactsTargetsAndSubTargetsFromTheKeys) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    auto *station = static_cast<SceneItem *>(GetScriptSymbolValue("Station"));
    ASSERT_TRUE(raider && raider->sim && station && station->sim);
    // The raider holds where the mission puts it.
    dunai_DefaultOrders(raider);
    constexpr int kF3 = 0x3D, kTab = 0x0F, kT = 0x14, kY = 0x15;
    ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 20));
    Press(0x01);
    for (int i = 0; i < 100; ++i) Turn();
    Press(kF3);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    for (int i = 0; i < 10; ++i) Turn();

    // The rows, by strength at the weapons station: the raider (a black
    // ship) above the station (the navy's).
    ASSERT_NE(gAiState.dunContactRowHooks, nullptr);
    std::vector<SceneItem *> listed;
    for (const HudContactRow &r : gHud.hudContactRows)
        if (r.link) listed.push_back(r.link->object);
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[0], raider);
    EXPECT_NE(std::find(listed.begin(), listed.end(), station), listed.end());
    EXPECT_EQ(gAiState.dunContactSortMode, 2);

    // Tab steps the current contact through the list and comes back round.
    ASSERT_NE(gAiState.dunCurrentContact, nullptr);
    SceneItem *first = gAiState.dunCurrentContact->object;
    std::vector<SceneItem *> seen{first};
    for (size_t i = 0; i < listed.size(); ++i) {
        Press(kTab);
        ASSERT_NE(gAiState.dunCurrentContact, nullptr);
        seen.push_back(gAiState.dunCurrentContact->object);
    }
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_EQ(seen.back(), first);

    // T: the nearest enemy becomes the target; the reticle restarts large
    // and shrinks, drawn round the view's centre in the open (97) or locked
    // (64) colour, the sight frame in 96.
    Press(kT);
    EXPECT_EQ(dunPlayerWeaponTarget(), raider);
    EXPECT_EQ(gAiState.dunSelectedTarget, raider);
    ASSERT_NE(gWorldObjectsState.dunPlayerShip->sim->goal, nullptr);
    // The shrink follows the frame step: wait for it rather than count turns.
    EXPECT_TRUE(TurnsUntil([] { return gAiState.dunReticleScale < 200.0f; }, 400));
    const int cx = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2,
              cy = (gPresentState.HudViewRect.top + gPresentState.HudViewRect.bottom) / 2;
    const int16_t centre[4] = {int16_t(cx - 40), int16_t(cy - 40), int16_t(cx + 40), int16_t(cy + 40)};
    EXPECT_GT(CountColours(centre, 97, 97) + CountColours(centre, 64, 64), 20);
    const int16_t view[4] = {gPresentState.HudViewRect.left, gPresentState.HudViewRect.top,
                             gPresentState.HudViewRect.right, gPresentState.HudViewRect.bottom};
    EXPECT_GT(CountColours(view, 96, 96), 0);
    // The rows in the view's lower left part, above the overlay's bottom
    // lines: the raider's side (0x200) in 160, the station's (0x80) in 133.
    const int16_t rows[4] = {gPresentState.HudViewRect.left, int16_t(gPresentState.HudViewRect.bottom - 180),
                             int16_t(gPresentState.HudViewRect.left + 230),
                             int16_t(gPresentState.HudViewRect.bottom - 50)};
    EXPECT_GT(CountColours(rows, 160, 160), 20);
    EXPECT_GT(CountColours(rows, 133, 133), 10);
    Snapshot("mission01_contacts_reticle");

    // The lock key steps through the raider's two sub-target volumes.
    gWorldObjectsState.dunPlayerShip->sim->goal = raider;
    Press(kY);
    ASSERT_EQ(gAiState.dunSubTargetOwner, raider);
    const Vec3 a = gAiState.dunSubTargetCentrePoint;
    Press(kY);
    ASSERT_EQ(gAiState.dunSubTargetOwner, raider);
    const Vec3 b = gAiState.dunSubTargetCentrePoint;
    EXPECT_NE(a.x, b.x);
    Press(kY);
    EXPECT_EQ(gAiState.dunSubTargetCentrePoint.x, a.x);

    const std::string log = FileText("debug.txt");
    for (const char *name : {"dunInitContacts", "dunRefreshContacts", "dunPrevTarget", "dunCurrentContactObject",
                             "dunDrawTargetReticle", "dunPickTargetPoint"})
        EXPECT_EQ(log.find(std::string("not built yet: ") + name), std::string::npos) << name;
    exitMission();
    Stop();
}

// The first mission from its script, the raider holding where the mission
// puts it, the briefing left and the flight ten seconds on.
class FirstMission : public WholeGame {
protected:
    SceneItem *raider = nullptr, *station = nullptr, *player = nullptr;
    void Fly() {
        Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
        raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
        station = static_cast<SceneItem *>(GetScriptSymbolValue("Station"));
        player = gWorldObjectsState.dunPlayerShip;
        ASSERT_TRUE(raider && raider->sim && raider->sim->shipInfo && station && player && player->sim);
        dunai_DefaultOrders(raider);
        ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 20));
        Press(0x01);
        for (int i = 0; i < 100; ++i) Turn();
    }
};

// The raider destroyed while it is the target (chosen with T) and the
// autopilot flies at it: no target is left, neither the weapons' nor the
// navigation's nor the autopilot's, and the list takes its first entry, the
// station, as its current contact, so the dock key flies there at once; Tab
// at the weapons station steps round onto it, and it becomes the target.
TEST_F(FirstMission, TheRaiderDestroyedLeavesNoTargetAndTheStationCurrent) {
    ASSERT_NO_FATAL_FAILURE(Fly());
    constexpr int kF3 = 0x3D, kTab = 0x0F, kT = 0x14, kTwo = 0x03, kFour = 0x05;
    Press(kF3);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    Press(kT);
    Press(kTwo);
    ASSERT_EQ(dunPlayerWeaponTarget(), raider);
    ASSERT_EQ(player->sim->autopilotTarget, raider);
    ASSERT_TRUE(player->sim->flags & SimFlag::Autopilot);

    Destroy(raider);
    ASSERT_TRUE(TurnsUntil([&] { return !(raider->flags & SceneFlag::InUse); }, 50));
    // A refresh of the list and the autopilot's end come within a second.
    for (int i = 0; i < 20; ++i) Turn();
    EXPECT_EQ(dunPlayerWeaponTarget(), nullptr);
    EXPECT_EQ(gAiState.dunSelectedTarget, nullptr);
    EXPECT_EQ(gAiState.dunNavTarget, nullptr);
    EXPECT_EQ(player->sim->target, nullptr);
    EXPECT_EQ(player->sim->autopilotTarget, nullptr);
    EXPECT_FALSE(player->sim->flags & SimFlag::Autopilot);
    EXPECT_EQ(dunCurrentContactObject(), station);
    Snapshot("mission01_raider_down");

    Press(kTab);
    EXPECT_EQ(dunCurrentContactObject(), station);
    EXPECT_EQ(dunPlayerWeaponTarget(), station);
    EXPECT_EQ(gAiState.dunSelectedTarget, station);
    Press(kFour);
    EXPECT_TRUE(player->sim->flags & SimFlag::Autopilot);
    EXPECT_EQ(player->sim->autopilotTarget, station);
    exitMission();
    Stop();
}

// The raider chosen as the weapon target each way the weapons station has,
// Tab, the auto-cycle after a shot and T, then taken beyond the sensors'
// reach: the list lets it go, and so does what the ship flies at (T made it
// that too), but a weapon target that is only that stays chosen: it is
// still in the world, and the fire key still sends a shot after it.
TEST_F(FirstMission, TheRaiderOutOfRangeStaysTheWeaponTargetUnlessFlownAt) {
    ASSERT_NO_FATAL_FAILURE(Fly());
    constexpr int kF3 = 0x3D, kTab = 0x0F, kT = 0x14, kEnter = 0x1C;
    Press(kF3);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    const Vec3d home = raider->sim->position;
    auto moveRaider = [&](const Vec3d &to) {
        raider->sim->position = to;
        raider->sim->velocity = {0, 0, 0};
        for (int i = 0; i < 10; ++i) Turn();
    };
    enum Way { Tab, AutoCycle, TargetKey };
    for (Way way : {Tab, AutoCycle, TargetKey}) {
        moveRaider(home);
        player->sim->target = nullptr;
        ASSERT_TRUE(dunIsContact(raider)) << way;
        if (way == Tab) {
            for (int i = 0; i < 4 && dunPlayerWeaponTarget() != raider; ++i) Press(kTab);
        } else if (way == AutoCycle) {
            // The shot goes out with no target (none under the sight is
            // taken), and the cycle steps from the station to the raider.
            dunSetWeaponTarget(nullptr);
            dunSelectTarget(station);
            gWorldFlightState.dunAutoTargetOff = 1;
            Click("WEPBotR2");
            ASSERT_TRUE(gAiState.dunAutoCycleTargets);
            Weapon *w = player->sim->currentWeapon;
            ASSERT_NE(w, nullptr);
            w->reloadTimer = 0;
            Press(kEnter);
            Click("WEPBotR2");
            gWorldFlightState.dunAutoTargetOff = 0;
        } else {
            Press(kT);
        }
        ASSERT_EQ(dunPlayerWeaponTarget(), raider) << way;
        ASSERT_EQ(gAiState.dunSelectedTarget, raider) << way;
        const bool flownAt = player->sim->target == raider;
        EXPECT_EQ(flownAt, way == TargetKey) << way;
        moveRaider({home.x + 2e9, home.y, home.z});
        EXPECT_FALSE(dunIsContact(raider)) << way;
        EXPECT_EQ(gAiState.dunSelectedTarget, raider) << way;
        EXPECT_EQ(dunPlayerWeaponTarget(), flownAt ? nullptr : raider) << way;
        EXPECT_NE(player->sim->target, raider) << way;
        Weapon *w = player->sim->currentWeapon;
        ASSERT_NE(w, nullptr);
        w->target = nullptr;
        w->reloadTimer = 0;
        Press(kEnter);
        EXPECT_EQ(w->target == raider, !flownAt) << way;
    }
    exitMission();
    Stop();
}

// The player's shot destroys the raider: the kill is logged once, at the
// hit, and from then on the raider is not listed, though it stays in the
// scene until its destroyed message comes; its removal after that logs no
// second kill.
TEST_F(FirstMission, TheRaiderShotDownIsLoggedOnceAndNotListedAgain) {
    ASSERT_NO_FATAL_FAILURE(Fly());
    ASSERT_TRUE(dunIsContact(raider));
    auto kills = [] {
        int n = 0;
        for (int i = 0; i < gHud.missionLogCount; ++i) n += gHud.missionLog[i].kind == 2;
        return n;
    };
    // The player's rounds hit it before (its last attacker).
    raider->avatar->attacker = player;
    raider->avatar->attackCount = 10000;
    DamageRecord r{};
    r.attacker = dunHandleOf(player);
    r.damage = 1000000;
    r.secondTerm = 1000;
    dunPostDamageRecord(player->receiverId, raider->receiverId, 0, MsgHit, &r);
    ASSERT_TRUE(TurnsUntil([&] { return kills() == 1; }, 10));
    bool listedWhileDying = false;
    while (raider->flags & SceneFlag::InUse) {
        listedWhileDying |= dunIsContact(raider);
        Turn();
    }
    EXPECT_FALSE(listedWhileDying);
    for (int i = 0; i < 10; ++i) Turn();
    EXPECT_EQ(kills(), 1);
    exitMission();
    Stop();
}

}  // namespace
