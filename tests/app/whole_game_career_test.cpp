// The whole game's career, headless, through the real start-up and the main
// loop's idle turns with injected keys and clicks: from the home page, a new
// captain, the timeline, the first mission flown until it ends in success,
// its debriefing and the way back, and the career as a restart finds it;
// a data folder the game cannot write; every sample mission flown to its
// end; a mission chosen on the timeline; a script that never waits; the
// load test; and a checkpoint restored through the chooser.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/scores/scores.h"
#include "ai/weapons/weapons.h"
#include "app/app_state.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/feed.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/front/timeline.h"
#include "gui/gui.h"
#include "gui/shared_state.h"
#include "gui/widgets/redraw.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/career/checkpoints.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/script_state.h"
#include "tests/common/headless_mission.h"
#include "whole_game.h"
#include "world/damage/removal.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/simplace.h"

namespace {

using namespace wholegame;

TEST_F(WholeGame, FromTheHomePageThroughAMissionAndBack) {
    Start();
    EXPECT_EQ(gPlatformState.inFrontEnd, 1);
    // The home page, with its film running.
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    EXPECT_EQ(Screen(), "FrontHome");
    // Enter on the first menu item: the roster.
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    EXPECT_EQ(Screen(), "FrontRoster");
    EXPECT_EQ(gScriptCareer.captainNamed, 0);
    // A new captain: the name typed, then the career's style.
    Click("RosNew");
    ASSERT_EQ(gGuiFrontState.frontNameEntry, 1);
    const char kName[] = "Ilsa Merrow";
    for (const char *c = kName; *c; ++c) Key(30, *c);
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return Screen() == "NewRostSlot"; }, 30));
    EXPECT_STREQ(gScriptCareer.captainSlot.name, kName);
    EXPECT_EQ(gScriptCareer.captainNamed, 1);
    Click("NRSSim");
    // The timeline: the first mission is the one to fly.
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Time && Screen() == "FrontTime"; }, 100));
    ASSERT_NE(gGuiFrontState.timelineOpen.first, nullptr);
    EXPECT_EQ(gScriptMissionState.careerMission, 1);
    EXPECT_EQ(gGuiFrontState.timelinePlayed.first, nullptr);
    EXPECT_EQ(gGuiFrontState.frontPlayAvailable[0], 1);
    EXPECT_EQ(gGuiFrontState.frontScriptPresent, 1);
    // Launch: Enter presses the first play button offered.
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return gPlatformState.inFrontEnd == 0; }, 10));
    ASSERT_FALSE(gTitles.empty());
    EXPECT_EQ(gTitles.back(), "Kelv - Mission 1 - First Blood");
    EXPECT_EQ(Screen(), "COM");
    EXPECT_EQ(gWorldSharedState.StationId, Station::Com);
    // The raider comes in to attack, and two minutes into the flight its
    // wingman (the clock moved on to it once the raider is gone). The player
    // holds the fire key (Space) with each as the weapon target (the
    // targeting keys' work, which the test does itself) until it is
    // destroyed; the mission ends in success and waits for the player.
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    ASSERT_NE(raider, nullptr);
    ASSERT_NE(gWorldObjectsState.dunPlayerShip, nullptr);
    int shots = 0;
    ASSERT_TRUE(TurnsUntil(
        [&] {
            if (gScriptMissionState.missionEndState == 1) return true;
            auto *wingman = static_cast<SceneItem *>(GetScriptSymbolValue("Merlin"));
            if (!(raider->flags & SceneFlag::InUse) && !wingman && gWorldSharedState.missionClock < 11990)
                gWorldSharedState.missionClock = 11990;
            SceneItem *target = (raider->flags & SceneFlag::InUse) ? raider : wingman;
            if (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim && target &&
                (target->flags & SceneFlag::InUse)) {
                gWorldObjectsState.dunPlayerShip->sim->goal = target;
                // A damaged raider flees out of the beam's reach; the run
                // is about the fire key, so it holds its brain still, in
                // front of the player's guns.
                target->sim->flags |= SimFlag::AiPaused;
                // The wingman comes in behind the corvette: the run holds
                // it in front of the guns, still, as it holds the raider.
                if (target == wingman) {
                    target->sim->velocity = {0, 0, 0};
                    const Sim &p = *gWorldObjectsState.dunPlayerShip->sim;
                    target->sim->position = {p.position.x + p.matrix.m[8] * 100000.0,
                                             p.position.y + p.matrix.m[9] * 100000.0,
                                             p.position.z + p.matrix.m[10] * 100000.0};
                    dunSyncFloatPosition(target->sim);
                }
                // The beam keeps its charge (the loadout's work): the run
                // is about the fire key's bolts reaching the raider.
                if (Weapon *w = gWorldObjectsState.dunPlayerShip->sim->currentWeapon;
                    w && (w->flags & WeaponFlag::Charge)) {
                    w->charge = 10.0f;
                    w->flags &= ~WeaponFlag::Empty;
                }
                GetKeyDownTable()[0x39] = 1;
                Key(0x39, ' ');
                ++shots;
            }
            return false;
        },
        3000));
    GetKeyDownTable()[0x39] = 0;
    EXPECT_FALSE(raider->flags & SceneFlag::InUse) << "the raider broke off after " << shots << " turns of fire";
    EXPECT_EQ(gWorldSharedState.dunMissionSuccess, 0xFF);
    EXPECT_EQ(gPlatformState.inFrontEnd, 0);
    // The two raiders' kills scored their SHIP_SCORE points once each.
    EXPECT_EQ(gAiState.dunWeaponTallies.tally[Tally::EnemyKills][0], 2);
    EXPECT_EQ(gAiState.dunWeaponTallies.killPoints, 200);
    {
        std::ifstream in("debug.txt", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const char *name :
             {"dunResetScores", "dunResetKillPoints", "dunRegisterScoreObject", "dunai_AddWingman", "dunSetKillPoints",
              "dunScoreKill", "dunNthWeapon", "dunCountShipsPerSide", "dunUpdateWeapons", "dunPlaceMount",
              "dunai_ClearStepWords", "dunFireWeapon", "dunShipHit", "guiWepFire"})
            EXPECT_EQ(log.find(std::string("not built yet: ") + name), std::string::npos) << name;
    }
    // Two steps of players' ends that belong to modules still to come are
    // taken here directly: the event camera's full-screen view of the
    // player's ship, and the cockpit's pause key. Then Shift+Q ends the
    // mission, which shows its debriefing in the feed and, once it has been
    // read, goes back to the front end by itself.
    guiEnterFullScreen();
    gCoreState.frame.paused = 1;
    GetKeyDownTable()[0x2A] = 1;
    Key(0x10, 'Q');
    Turn();
    GetKeyDownTable()[0x2A] = 0;
    EXPECT_EQ(gCoreState.frame.paused, 0);
    // The debriefing of the raider destroyed.
    std::string feed;
    bool typed = false;
    ASSERT_TRUE(TurnsUntil(
        [&] {
            if (gGuiSharedState.feed.pending[0] && feed.find(gGuiSharedState.feed.pending) == std::string::npos)
                feed += gGuiSharedState.feed.pending;
            // The debriefing's frame once its first words stand typed.
            if (!typed && !guiFeedTyping() && feed.find("Both raiders") != std::string::npos) {
                typed = true;
                Snapshot("mission01_debriefing");
            }
            return typed;
        },
        3000));
    // Typed, the debriefing stays its 2.5 seconds (a turn is a tenth), then
    // the mission is over with no other key.
    int held = 0;
    ASSERT_TRUE(TurnsUntil(
        [&] {
            held += gGuiSharedState.feedShowing;
            return gPlatformState.inFrontEnd != 0;
        },
        3000));
    EXPECT_GE(held, 24);
    const int outcome = gScriptCareer.careerState.word[StateWord::Outcome];
    EXPECT_EQ(outcome, 0);
    EXPECT_NE(feed.find("Both raiders"), std::string::npos) << feed;
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Success], -1);
    // Back on the timeline with the mission played and the next one open.
    EXPECT_EQ(Screen(), "FrontTime");
    EXPECT_EQ(gScriptCareer.captainSlot.played[1], -1);
    EXPECT_EQ(gScriptCareer.captainSlot.historyCount, 1);
    EXPECT_EQ(gScriptCareer.captainSlot.resultValue[1], outcome);
    ASSERT_NE(gGuiFrontState.timelinePlayed.first, nullptr);
    EXPECT_EQ(gGuiFrontState.timelinePlayed.first->mission->index, 1);
    EXPECT_EQ(gGuiFrontState.timelinePlayed.first->kind, 1);
    const int32_t score = gScriptCareer.captainSlot.totalScore;
    const int32_t time = CaptainMissionTime(1);
    EXPECT_GT(time, 0);
    Turn();
    Stop();

    // A restart finds the career as it was left.
    ResetFrontEnd();
    gScriptCareer.captainSlot = CaptainSlot{};
    gScriptCareer.careerState = CareerState{};
    Start();
    EXPECT_STREQ(gScriptCareer.captainSlot.name, kName);
    EXPECT_EQ(gScriptCareer.captainSlot.played[1], -1);
    EXPECT_EQ(gScriptCareer.captainSlot.totalScore, score);
    EXPECT_EQ(CaptainMissionTime(1), time);
    EXPECT_EQ(gScriptCareer.careerState.bestTime[1], time);
    EXPECT_EQ(gScriptCareer.captainSlot.modeFlags & 3, 2);
    // Its timeline, opened from the roster, shows the mission played.
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Time && Screen() == "FrontTime"; }, 100));
    ASSERT_NE(gGuiFrontState.timelinePlayed.first, nullptr);
    EXPECT_EQ(gGuiFrontState.timelinePlayed.first->mission->index, 1);
    ASSERT_NE(gGuiFrontState.timelineOpen.first, nullptr);
    EXPECT_NE(gGuiFrontState.timelineOpen.first->mission->index, 1);
    Stop();
}

// A data folder the game cannot write: the saves are said not to be written
// when they start failing (the message line and stderr), once each however
// often they are tried again (a new captain, a mission won), and the
// game keeps the career in memory (the roster stepping away and back finds
// the captain and the mission played), though a restart would not.
TEST_F(WholeGame, AReadOnlyDataFolderSaysTheCareerIsNotSavedAndKeepsIt) {
    // stderr into a file made before the folder closes.
    const std::string errPath = root->path() + ".stderr";
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(err, 0);
    std::fflush(stderr);
    const int savedErr = dup(2);
    dup2(err, 2);
    close(err);
    // The folder and its career folder read-only; a root run does its file
    // work as nobody, whom the permissions stop.
    for (const std::string &d : {root->path() + "/vek", root->path()}) chmod(d.c_str(), 0555);
    const bool asRoot = geteuid() == 0;
    if (asRoot) setfsuid(65534);
    struct Undo {
        std::string path;
        bool asRoot;
        int savedErr;
        ~Undo() {
            if (asRoot) setfsuid(0);
            for (const std::string &d : {path, path + "/vek"}) chmod(d.c_str(), 0755);
            std::fflush(stderr);
            dup2(savedErr, 2);
            close(savedErr);
        }
    } undo{root->path(), asRoot, savedErr};

    Start();
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    // The start's first saves failed (the career's files, then the slot's
    // checkpoints): said when they started failing, the last on the line.
    EXPECT_NE(std::string(gGuiSharedState.messageText).find("could not be saved (vek\\slot"), std::string::npos)
        << gGuiSharedState.messageText;
    guiClearMessageLine();
    // The new captain's saves fail again: not said again.
    NewCaptainFromTheRoster("Ilsa Merrow");
    EXPECT_EQ(std::string(gGuiSharedState.messageText).find("could not be saved"), std::string::npos)
        << gGuiSharedState.messageText;
    Turn();
    Snapshot("readonly_new_captain");
    // The first mission, won: the raider destroyed, then its wingman (the
    // clock moved on to his coming), then the end key.
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return gPlatformState.inFrontEnd == 0; }, 20));
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    ASSERT_NE(raider, nullptr);
    ASSERT_TRUE(TurnsUntil(
        [&] {
            auto *wingman = static_cast<SceneItem *>(GetScriptSymbolValue("Merlin"));
            if (raider->flags & SceneFlag::InUse) Destroy(raider);
            else if (!wingman && gWorldSharedState.missionClock < 11990) gWorldSharedState.missionClock = 11990;
            else if (wingman && (wingman->flags & SceneFlag::InUse)) Destroy(wingman);
            return gScriptMissionState.missionEndState != 0;
        },
        2500));
    ASSERT_TRUE(EndKeyUntilBack());
    EXPECT_EQ(gScriptCareer.captainSlot.played[1], -1);
    // The roster steps to the next slot and back: nothing of the career is
    // lost, though none of it is on disk.
    FrontNextSlot();
    EXPECT_STRNE(gScriptCareer.captainSlot.name, "Ilsa Merrow");
    FrontPreviousSlot();
    EXPECT_STREQ(gScriptCareer.captainSlot.name, "Ilsa Merrow");
    EXPECT_EQ(gScriptCareer.captainSlot.played[1], -1);
    EXPECT_EQ(gScriptCareer.captainSlot.historyCount, 1);
    EXPECT_FALSE(std::filesystem::exists(root->path() + "/vek/slot0.sav"));
    Stop();
    std::fflush(stderr);
    const std::string said = FileText(errPath.c_str());
    std::remove(errPath.c_str());
    // Each file is said once, however often it failed.
    for (const char *name : {"vek\\slot0.sav", "vek\\state.inf"}) {
        const std::string line = std::string("ruvo: Cannot write ") + name + ": ";
        const size_t first = said.find(line);
        EXPECT_NE(first, std::string::npos) << name << said.substr(0, 4000);
        EXPECT_EQ(said.find(line, first + 1), std::string::npos) << name << said.substr(0, 4000);
    }
}

// A new captain on the timeline, made through the front end's keys and
// clicks.
class WholeCareer : public WholeGame, public testing::WithParamInterface<int> {
protected:
    void NewCaptainOnTheTimeline() {
        ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
        Key(28, 13);
        ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
        NewCaptainFromTheRoster("Vela Orr");
    }
    // The timeline's selection moved with Up and Down to a mission.
    static bool SelectByKeys(int mission) {
        for (int i = 0; i < 12; ++i) {
            const TimelineNode *n = FrontSelectedNode();
            if (n && n->mission && n->mission->index == mission) return true;
            Key(i < 6 ? 80 : 72);
            Turn();
        }
        return false;
    }
    // Flies the mission that is under way until its script ends it: the
    // end cinematic fills the screen with the end panel over it; one press
    // of the end key leaves a loss at once and shows a success's debriefing,
    // which goes by itself once read: no other key. The fight is left out: every
    // black ship the mission makes is taken out of it as it comes, and
    // while none flies the mission's clock is moved on a second a turn.
    static void FlyAndEnd(int mission, std::string *feed) {
        static const char *const kBlack[] = {"Enemy",  "Merlin", "Black2", "Black3",   "Black4", "Black5",
                                             "Black6", "Raid1",  "Raid2",  "Raid3",    "Raid4",  "Raid5",
                                             "Raid6",  "Raider", "Picket", "Straggler"};
        ASSERT_TRUE(TurnsUntil(
            [] {
                if (gScriptMissionState.missionEndState != 0) return true;
                bool flying = false;
                for (const char *name : kBlack)
                    if (auto *o = static_cast<SceneItem *>(GetScriptSymbolValue(name));
                        o && (o->flags & SceneFlag::InUse)) {
                        dunDeleteSceneItem(o);
                        flying = true;
                    }
                if (!flying) gWorldSharedState.missionClock += 100;
                return false;
            },
            2500))
            << "mission " << mission;
        Turn();
        EXPECT_EQ(gPresentState.guiFullScreen, 1) << "mission " << mission;
        PressEndKey();
        ASSERT_TRUE(TurnsUntil(
            [&] {
                if (gGuiSharedState.feed.pending[0] && feed->find(gGuiSharedState.feed.pending) == std::string::npos)
                    *feed += gGuiSharedState.feed.pending;
                return gPlatformState.inFrontEnd != 0;
            },
            3000))
            << "mission " << mission << " end state " << int(gScriptMissionState.missionEndState);
    }
};

// Every sample mission flown from the timeline to its end and left through
// the end key: the career's order (the first, the last stand while the
// convoy is still to come, the convoy watch with the escort that follows it
// at once, the deep patrol that the watch opened), each time back on the
// timeline, at 8 and 16 bits.
TEST_P(WholeCareer, EverySampleMissionEndsByItsKeyAndComesBack) {
    Start(GetParam());
    NewCaptainOnTheTimeline();
    struct Leg {
        int mission;
        int followOn;  // flown next without the timeline
        bool success;
        const char *debrief;  // words of its debriefing
    } const kLegs[] = {
        {1, 0, true, nullptr}, {4, 0, true, "base held"}, {2, 5, true, "convoy"}, {3, 0, false, nullptr}};
    for (const Leg &leg : kLegs) {
        SCOPED_TRACE(leg.mission);
        std::string open;
        for (const TimelineNode *n = gGuiFrontState.timelineOpen.first; n; n = n->next)
            open += std::to_string(n->mission->index) + " ";
        ASSERT_TRUE(SelectByKeys(leg.mission)) << "open: " << open;
        Key(28, 13);
        ASSERT_TRUE(TurnsUntil([] { return gPlatformState.inFrontEnd == 0; }, 20));
        EXPECT_EQ(gScriptMissionState.careerMission, leg.mission);
        std::string feed;
        FlyAndEnd(leg.mission, &feed);
        if (leg.debrief) {
            EXPECT_NE(feed.find(leg.debrief), std::string::npos) << feed;
        }
        if (!leg.followOn) {
            // On a fast display the timeline's first five frames are gone in
            // a tenth of a second: an end key pressed as the debriefing left
            // is still not the timeline's, which stays.
            for (int i = 0; i < 8; ++i) ruvotest::HeadlessTurn(2000);
            GetKeyDownTable()[0x2A] = 1;
            Key(0x10, 'Q');
            ruvotest::HeadlessTurn(2000);
            GetKeyDownTable()[0x2A] = 0;
            Turn();
            EXPECT_EQ(gGuiFrontState.frontPage, FrontPage::Time);
            EXPECT_EQ(gGuiFrontState.frontRequestedPage, FrontPage::Time);
        }
        if (leg.followOn) {
            // The end key pressed again and again as the debriefing goes:
            // neither the timeline nor the follow-on mission, which comes
            // half a second later, takes it.
            int flying = 0;
            for (int i = 0; i < 100 && flying < 4; ++i) {
                PressEndKey();
                flying += gPlatformState.inFrontEnd == 0;
            }
            ASSERT_EQ(gPlatformState.inFrontEnd, 0) << "the follow-on mission";
            EXPECT_EQ(gGuiFrontState.frontPage, FrontPage::Time);
            for (int i = 0; i < 5; ++i) Turn();
            EXPECT_EQ(gScriptMissionState.missionEndState, 0)
                << "the follow-on mission was ended by the last one's key";
            EXPECT_EQ(gScriptMissionState.careerMission, leg.followOn);
            FlyAndEnd(leg.followOn, &feed);
        }
        ASSERT_TRUE(TurnsUntil([] { return Screen() == "FrontTime"; }, 100));
        // The timeline drops keys for its first frames.
        for (int i = 0; i < 8; ++i) Turn();
        EXPECT_EQ(gScriptCareer.captainSlot.played[leg.mission], leg.success ? -1 : 0);
        EXPECT_EQ(gAppState.quit, 0);
    }
    EXPECT_EQ(gScriptCareer.captainSlot.played[5], -1);
    Stop();
}

INSTANTIATE_TEST_SUITE_P(Depths, WholeCareer, testing::Values(8, 16));

// With the first mission flown, the timeline offers the next three: a click
// on one selects it (its card shows it: a second frame and its name in the
// highlight ink), "Play chosen" lights, and a click on it starts that
// mission.
TEST_F(WholeGame, AMissionChosenOnTheTimelineByAClickStartsFromPlayChosen) {
    ASSERT_TRUE(SelectFullScreenDriver());
    Start();
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Home; }, 20));
    Key(28, 13);
    ASSERT_TRUE(TurnsUntil([] { return gGuiFrontState.frontPage == FrontPage::Roster; }, 100));
    NewCaptainFromTheRoster("Rhea Lund");
    // The first mission as its end records it.
    gScriptMissionState.careerMission = 1;
    dunRecordMissionResult();
    dunRebuildAvailableMissions();
    guiMarkRedraw();
    Turn();
    Turn();
    GuiWindow *open = guiLiveWindow(GetScriptSymbolValue("TimNew"));
    ASSERT_NE(open, nullptr);
    std::vector<int> rows;
    for (const TimelineNode *n = gGuiFrontState.timelineOpen.first; n; n = n->next) rows.push_back(n->mission->index);
    ASSERT_EQ(rows, (std::vector<int>{2, 4, 6}));
    // The three fit: the list stands still wherever the pointer is.
    EXPECT_EQ(gGuiFrontState.timelineOpen.scrollY, 0);
    const TimelineNode *drone = gGuiFrontState.timelineOpen.first->next->next;
    const int x = (drone->rect[0] + drone->rect[2]) / 2 + gGuiFrontState.timelineOpen.originX;
    const int y = (drone->rect[1] + drone->rect[3]) / 2 + gGuiFrontState.timelineOpen.originY;
    guiWindowRect(open, nullptr, nullptr);
    ASSERT_TRUE(x > open->rect[0] && x < open->rect[2] && y > open->rect[1] && y < open->rect[3])
        << x << "," << y << " in " << open->rect[0] << "," << open->rect[1] << "-" << open->rect[2] << ","
        << open->rect[3] << "; extent " << gGuiFrontState.timelineOpen.extentH << " origin "
        << gGuiFrontState.timelineOpen.originY << " node " << drone->rect[1] << "-" << drone->rect[3];
    ClickAt(x, y);
    ASSERT_EQ(FrontSelectedNode(), drone);
    EXPECT_EQ(gScriptMissionState.careerMission, 6);
    EXPECT_EQ(gGuiFrontState.frontPlayAvailable[0], 1);
    EXPECT_EQ(gGuiFrontState.frontScriptPresent, 1);
    // On the screen: only the chosen card's name is in the highlight ink.
    gGuiFrontState.timelineBlink = 50;
    guiMarkRedraw();
    Turn();
    const Surface &sc = *gPlatformState.TheDisplayMode.screen;
    for (const TimelineNode *n = gGuiFrontState.timelineOpen.first; n; n = n->next) {
        int highlight = 0;
        for (int py = n->rect[1]; py <= n->rect[3]; ++py)
            for (int px = n->rect[0]; px <= n->rect[2]; ++px)
                highlight += sc.pixels[size_t(py + gGuiFrontState.timelineOpen.originY) * sc.pitch + px +
                                       gGuiFrontState.timelineOpen.originX] == 251;
        if (n == drone) EXPECT_GT(highlight, 20) << n->mission->name;
        else EXPECT_EQ(highlight, 0) << n->mission->name;
    }
    Click("TimPlayMN");
    ASSERT_TRUE(TurnsUntil([] { return gPlatformState.inFrontEnd == 0; }, 20));
    EXPECT_EQ(gScriptMissionState.careerMission, 6);
    EXPECT_EQ(gGuiFrontState.frontStartMode, 1);
    ASSERT_FALSE(gTitles.empty());
    EXPECT_NE(gTitles.back().find("Drone Run"), std::string::npos) << gTitles.back();
    Stop();
}

// A mission script whose loop has no WAIT in its path: each turn of the
// script is cut short, the frames go on, and the log names the script line
// once.
TEST_F(WholeGame, AMissionLoopingWithoutAWaitLeavesTheFramesRunning) {
    // The missions' folder of its own, so that the script lands there and
    // not in the sample tree.
    root.reset();
    root = std::make_unique<ruvotest::SampleRoot>(std::vector<std::string>{"vek/resource/scripts/missions/spin.scr"});
    std::ofstream("vek/resource/scripts/missions/spin.scr") << "VAR Spins\r\nSpin:\r\nADD Spins 1\r\nBRA Spin\r\n";
    Start(8, false, "vek\\resource\\scripts\\missions\\spin.scr");
    ASSERT_EQ(gPlatformState.inFrontEnd, 0);
    const uint32_t frames = gCoreState.frame.dunFrameCounter;
    for (int i = 0; i < 10; ++i) Turn();
    EXPECT_EQ(gCoreState.frame.dunFrameCounter, frames + 10);
    ScriptSymbol *spins = FindScriptSymbol("Spins");
    ASSERT_NE(spins, nullptr);
    // Each cut turn went on from where the last one stopped.
    EXPECT_GE(ScriptSymbolInt(spins), 10);
    std::stringstream log;
    log << std::ifstream("debug.txt", std::ios::binary).rdbuf();
    const std::string text = log.str(), mark = "without a WAIT: vek\\resource\\scripts\\missions\\spin.scr(";
    const size_t first = text.find(mark);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(mark, first + 1), std::string::npos) << text;
    Stop();
}

// "-loadtest" with no mission of its own on the command line: the front end
// starts, and the count-down launches and ends missions over and over
// without leaving the game.
TEST_F(WholeGame, TheLoadTestLaunchesAndEndsMissionsOverAndOver) {
    Start(8, false, "vek\\resource\\scripts\\missions\\no such mission.scr");
    gCoreState.options.optLoadTest = 0xFF;
    ASSERT_EQ(gPlatformState.inFrontEnd, 1);
    EXPECT_EQ(gScriptMissionState.missionFromCommandLine, 0);
    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(TurnsUntil([] { return gPlatformState.inFrontEnd == 0; }, 100)) << cycle;
        ASSERT_TRUE(TurnsUntil([] { return gPlatformState.inFrontEnd == 1; }, 100)) << cycle;
        EXPECT_EQ(gAppState.quit, 0) << cycle;
    }
    Stop();
}

// A checkpoint saved before the ship is lost brings the mission back as it
// was saved when the mission starts from it (the chooser's routine with a
// checkpoint of the chooser's list): its variables, objectives, weapon
// counters and SCORE.
TEST_F(WholeGame, ACheckpointSavedBeforeTheShipIsLostIsRestoredThroughTheChooser) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 50));
    Key(0x01);  // Esc leaves the briefing
    ASSERT_TRUE(TurnsUntil([] { return gScriptDialogueState.dialogueChoices != nullptr; }, 1000));
    // The captain answers on the command station: the one speaker waiting
    // is chosen at once, and the pointer rests on the first reply button.
    if (Screen() != "COM") {
        Key(0x3B);  // F1: the command station
        Turn();
        Turn();
    }
    ASSERT_EQ(Screen(), "COM");
    ASSERT_TRUE(TurnsUntil([] { return gGuiCockpitState.guiChoicesShown != 0; }, 50));
    GuiWindow *reply = guiLiveWindow(GetScriptSymbolValue("CmComButA"));
    ASSERT_NE(reply, nullptr);
    const int rx = (reply->rect[0] + reply->rect[2]) / 2, ry = (reply->rect[1] + reply->rect[3]) / 2;
    OnMouseMove(nullptr, rx, ry, 0);
    Turn();
    Turn();
    // The button goes down (the left button is also a fire key: its shot
    // goes first).
    OnLeftButtonDown(nullptr, rx, ry, 1);
    Turn();
    // What the flight changed before the checkpoint: a beam's charge spent,
    // the objective's worth, the score.
    Weapon *beam = gWorldObjectsState.dunPlayerShip->sim->weapons;
    ASSERT_TRUE(beam && beam->next);
    beam->charge = 3.0f;
    beam->next->charge = 7.0f;
    gScriptMissionState.objectives[0].score = 777;
    gScriptMissionState.missionScore = 42;
    // Its release answers.
    OnLeftButtonUp(nullptr, rx, ry, 0);
    ASSERT_TRUE(TurnsUntil([] { return Var("Reply") == 1 && gScriptDialogueState.dialogueRunning == 0; }, 400));
    // The save follows the answer in the same turn.
    const int32_t turnsAtSave = Var("Turns"), clockAtSave = Var("MISSTIME");
    EXPECT_GT(clockAtSave, 1000);
    Turn();
    // The ship is lost; the mission ends and the game quits.
    Destroy(gWorldObjectsState.dunPlayerShip);
    ASSERT_TRUE(TurnsUntil([] { return gScriptMissionState.missionEndState != 0; }, 2000));
    LeaveByEndKey();
    ASSERT_TRUE(TurnsUntil([] { return gAppState.quit != 0; }, 3000));
    Stop();
    // The slot is a career's: a start from the command line writes no
    // captain record, and one found missing makes the slot new, which
    // clears its checkpoints.
    gScriptMissionState.missionFromCommandLine = 0;
    dunWriteCaptainSlot();

    // The mission again, from its checkpoint.
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 50));
    Key(0x01);
    Turn();
    beam = gWorldObjectsState.dunPlayerShip->sim->weapons;
    EXPECT_EQ(beam->charge, 50.0f) << "a fresh start";
    EXPECT_EQ(gScriptMissionState.objectives[0].score, 500);
    int32_t ids[8];
    char titles[8][kSaveTitleBytes];
    ASSERT_EQ(dunListSaveGames(gWorldSharedState.currentMission, gScriptCareer.careerState.word[StateWord::Slot], ids,
                               titles, 8),
              2);
    EXPECT_EQ(ids[1], 1);
    EXPECT_STREQ(titles[1], " Kestrel hailed");
    // The chooser waits on the command station; the checkpoint's row is
    // found under the mouse and clicked.
    ASSERT_TRUE(TurnsUntil([] { return gGuiWidgetsState.guiSaveListOpen != 0; }, 50));
    EXPECT_EQ(Screen(), "COM");
    GuiWindow *chooser = guiLiveWindow(GetScriptSymbolValue("SPoint"));
    ASSERT_NE(chooser, nullptr);
    int rowX = -1, rowY = -1;
    for (int y = chooser->rect[1]; y <= chooser->rect[3] && rowX < 0; ++y)
        for (int x = chooser->rect[0]; x <= chooser->rect[2] && rowX < 0; x += 4) {
            gPlatformState.mouse.x = int16_t(x);
            gPlatformState.mouse.y = int16_t(y);
            chooser->draw(chooser);
            if (gGuiWidgetsState.guiSaveChosen == 1) rowX = x, rowY = y;
        }
    ASSERT_GE(rowX, 0);
    ClickAt(rowX, rowY);
    EXPECT_FALSE(gGuiWidgetsState.guiSaveListOpen);
    EXPECT_EQ(Var("Turns"), turnsAtSave) << "saved as the hail was answered";
    EXPECT_EQ(Var("MISSTIME"), clockAtSave);
    EXPECT_EQ(Var("Hailed"), 1);
    EXPECT_EQ(Var("Reply"), 1);
    EXPECT_EQ(gScriptMissionState.objectives[0].score, 777);
    EXPECT_TRUE(dunTestObjectiveState(0, ObjectiveState::Open));
    EXPECT_EQ(gScriptMissionState.missionScore, 42);
    // Its load routine brings the weapons back in the next turn.
    ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.loadPending == 0; }, 10));
    EXPECT_EQ(beam->charge, 3.0f);
    EXPECT_EQ(beam->next->charge, 7.0f);
    // The mission's end gives its world and resources back.
    exitMission();
    Stop();
}

}  // namespace
