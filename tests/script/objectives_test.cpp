// The objectives table: its text, the state changes and their score, the
// current objective and its announcements, and the mission's score.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RES/store/resman.h"
#include "ai/ai_state.h"
#include "ai/scores/scores.h"
#include "core/core_state.h"
#include "gui/shared_state.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "script_fixture.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/services.h"
#include "world/shared_state.h"

using namespace scripttest;

namespace {

std::vector<std::string> gMessages, gFeed;

class Objectives : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        gMessages.clear();
        gFeed.clear();
        static WorldGuiHooks hooks{};
        hooks.displayMessage = [](const char *text, int) { gMessages.emplace_back(text); };
        hooks.postFeedText = [](const char *text, int) { gFeed.emplace_back(text); };
        WorldSetGuiHooks(&hooks);
        for (const char *&slot : gScriptMissionState.textSlots) slot = nullptr;
        gScriptMissionState.textSlots[91] = "Done: %s";
        gScriptMissionState.textSlots[92] = "Failed: %s";
        gScriptMissionState.textSlots[93] = "Next: %s";
        gScriptMissionState.textSlots[94] = "First: %s";
        gScriptMissionState.textSlots[208] = "All done";
        gScriptMissionState.textSlots[215] = "Nothing to do";
        gAiState.dunWeaponTallies = WeaponTallies{};
    }
    void TearDown() override {
        WorldSetGuiHooks(nullptr);
        for (const char *&slot : gScriptMissionState.textSlots) slot = nullptr;
        gWorldObjectsState.dunPlayerDestroyed = 0;
        gWorldSharedState.dunMissionSuccess = 0;
        gScriptMissionState.targetTime = gScriptMissionState.timeScore = gWorldSharedState.missionClock = 0;
        gAiState.dunWeaponTallies = WeaponTallies{};
        ScriptTest::TearDown();
    }
    static int Parse(const std::string &text) { return ParseObjectives(text.data(), text.size()); }
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (int i = 0; i < gScriptMissionState.objectiveCount; ++i)
            out.emplace_back(gScriptMissionState.objectives[i].text);
        return out;
    }
    static std::vector<int32_t> Numbers() {
        std::vector<int32_t> out;
        for (int i = 0; i < gScriptMissionState.objectiveCount; ++i)
            out.push_back(gScriptMissionState.objectives[i].number);
        return out;
    }
};

TEST_F(Objectives, TheTextGivesNumberedObjectives) {
    const std::string kLong(300, 'x');
    std::string sixteen;
    for (int i = 0; i < 16; ++i) sixteen += "line\r\n";
    const struct {
        std::string text;
        std::vector<int32_t> numbers;
        std::vector<std::string> texts;
    } kCases[] = {
        {"3:Escort the tug\r\nHold the gate\r\n", {3, 4}, {"Escort the tug", "Hold the gate"}},
        // An explicit number below the counter is taken as it stands.
        {"Hold the gate\r\n1:Escort the tug\r\n", {1, 1}, {"Hold the gate", "Escort the tug"}},
        {"2:a\r\n7:b\r\nc\r\n", {2, 7, 8}, {"a", "b", "c"}},
        // Lines ended by LF alone, and a last line with no end, keep all
        // their text.
        {"Alpha\nBeta\n", {1, 2}, {"Alpha", "Beta"}},
        {"Alpha\r\nBeta", {1, 2}, {"Alpha", "Beta"}},
        // A line too long for the buffer keeps its first 255 bytes, and the
        // next line is read whole.
        {kLong + "\r\nShort\r\n", {1, 2}, {std::string(255, 'x'), "Short"}},
        {"", {}, {}},
    };
    for (const auto &c : kCases) {
        EXPECT_EQ(Parse(c.text), int(c.numbers.size())) << c.text;
        EXPECT_EQ(Numbers(), c.numbers) << c.text;
        EXPECT_EQ(Texts(), c.texts) << c.text;
        for (int i = 0; i < gScriptMissionState.objectiveCount; ++i) {
            EXPECT_EQ(gScriptMissionState.objectives[i].shown, 0xFF);
            EXPECT_EQ(gScriptMissionState.objectives[i].state, ObjectiveState::Open);
        }
    }
    // A sixteenth line is not read.
    EXPECT_EQ(Parse(sixteen), kObjectives);
    // The parse stops at the data's end, not at a zero it would find later.
    const char kBytes[] = "One\r\nTwo\r\n";
    EXPECT_EQ(ParseObjectives(kBytes, 5), 1);
    // A resource without data loads nothing.
    ResourceHandle empty{};
    EXPECT_FALSE(dunLoadObjectives(&empty));
}

// A file cut inside its last line end (after the CR, before the LF) keeps
// every objective and is named as cut short; whole files are not.
TEST_F(Objectives, AFileCutAfterALinesCrIsReadWholeAndNamedShort) {
    const struct {
        std::string text;
        std::vector<std::string> texts;
        bool named;
    } kCases[] = {
        {"1:Find Kestrel\r\n2:Destroy Kestrel\r", {"Find Kestrel", "Destroy Kestrel"}, true},
        {"1:Find Kestrel\r", {"Find Kestrel"}, true},
        {"1:Find Kestrel\r\n2:Destroy Kestrel", {"Find Kestrel", "Destroy Kestrel"}, true},
        {"1:Find Kestrel\r\n2:Destroy Kestrel\r\n", {"Find Kestrel", "Destroy Kestrel"}, false},
        {"1:Find Kestrel\n2:Destroy Kestrel\n", {"Find Kestrel", "Destroy Kestrel"}, false},
    };
    // Each file is named once, so each case has its own.
    int file = 0;
    for (const auto &c : kCases) {
        std::string bytes = c.text;
        const std::string name = "vek\\resource\\text\\cut" + std::to_string(++file) + ".txt";
        ResourceHandle h{};
        std::snprintf(h.name, sizeof h.name, "%s", name.c_str());
        h.data = bytes.data();
        h.size = uint32_t(bytes.size());
        std::remove("debug.txt");
        EXPECT_TRUE(dunLoadObjectives(&h));
        EXPECT_EQ(Texts(), c.texts) << c.text;
        const bool named = ReadText("debug.txt")
                               .find("Short data file " + name + ": its last objective (line " +
                                     std::to_string(c.texts.size()) + ")") != std::string::npos;
        EXPECT_EQ(named, c.named) << c.text << ReadText("debug.txt");
    }
}

TEST_F(Objectives, CompletionScoresOnceAndFailureTakesItBack) {
    Parse("One\r\nTwo\r\n");
    gScriptMissionState.objectives[0].score = 300;
    gScriptMissionState.missionScore = 0;
    dunSetObjectiveState(0, ObjectiveState::Done);
    dunSetObjectiveState(0, ObjectiveState::Done);
    EXPECT_EQ(gScriptMissionState.missionScore, 300);
    EXPECT_EQ(gScriptMissionState.noObjectiveDone, 0);
    dunSetObjectiveState(0, ObjectiveState::Failed);
    EXPECT_EQ(gScriptMissionState.missionScore, 0);
    EXPECT_EQ(gScriptMissionState.objectives[0].state, ObjectiveState::Failed);
    // Reopening a done one keeps its points.
    dunSetObjectiveState(1, ObjectiveState::Done);
    dunSetObjectiveState(1, ObjectiveState::Open);
    EXPECT_EQ(gScriptMissionState.missionScore, 100);
    EXPECT_EQ((std::vector<std::string>{"Done: One", "Done: One", "Failed: One", "Done: Two"}), gMessages);
}

TEST_F(Objectives, AfterThePlayerIsLostACompletionOnlyShowsItsMessage) {
    Parse("One\r\n");
    gScriptMissionState.missionScore = 0;
    gWorldObjectsState.dunPlayerDestroyed = 1;
    dunSetObjectiveState(0, ObjectiveState::Done);
    EXPECT_EQ(gScriptMissionState.objectives[0].state, ObjectiveState::Open);
    EXPECT_EQ(gScriptMissionState.missionScore, 0);
    EXPECT_EQ(gMessages, std::vector<std::string>{"Done: One"});
}

TEST_F(Objectives, IndexesOutsideTheTableAndUnknownNumbersAreIgnored) {
    Parse("1:a\r\n2:b\r\n3:c\r\n");
    for (int index : {-1, 15, 99}) {
        dunSetObjectiveState(index, ObjectiveState::Failed);
        dunShowObjective(index, 0);
        dunSetObjectiveScore(index, 7);
        dunSetObjectiveTime(index, 7);
        EXPECT_FALSE(dunTestObjectiveState(index, ObjectiveState::Open));
    }
    EXPECT_TRUE(gMessages.empty());
    // SET_OBJV FAIL 7 on a mission of three objectives fails none of them
    // (not the second).
    EXPECT_EQ(dunFindObjective(7), kObjectives);
    std::remove("debug.txt");
    Start("SET_OBJV FAIL 7 0\nSCORE_OBJV 2 50 8 50 0\nSHOW_OBJV OFF 9 0\n");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gScriptMissionState.objectives[i].state, ObjectiveState::Open) << i;
    EXPECT_EQ(gScriptMissionState.objectives[1].score, 50);
    EXPECT_EQ(gScriptMissionState.objectives[2].shown, 255);
    EXPECT_EQ(dunFindObjective(2), 1);
    // Each unknown number is told with its line, once.
    std::stringstream log;
    log << std::ifstream("debug.txt", std::ios::binary).rdbuf();
    for (const char *told :
         {"(1) : No objective 7 in this mission (ignored)", "(2) : No objective 8 in this mission (ignored)",
          "(3) : No objective 9 in this mission (ignored)"})
        EXPECT_NE(log.str().find(told), std::string::npos) << told << "\n" << log.str();
}

TEST_F(Objectives, TheCurrentObjectiveIsAnnounced) {
    Parse("First\r\nSecond\r\n");
    gScriptMissionState.objectives[1].time = 4200;
    dunAnnounceObjective();
    EXPECT_EQ(gScriptMissionState.currentObjective, 0);
    dunSetObjectiveState(0, ObjectiveState::Done);
    dunAnnounceObjective();
    EXPECT_EQ(gScriptMissionState.currentObjective, 1);
    EXPECT_EQ(gScriptMissionState.objectiveCountdown, 4200);
    // A hidden objective is not current.
    dunShowObjective(1, 0);
    dunAnnounceObjective();
    gWorldSharedState.dunMissionSuccess = 0xFF;
    dunAnnounceObjective();
    EXPECT_EQ((std::vector<std::string>{"First: First", "Next: Second", "Nothing to do", "All done"}), gFeed);
    // The OBJV condition reads the objective by number, or the current one.
    EXPECT_TRUE(dunObjectiveIs(ObjectiveState::Done, 1));
    EXPECT_FALSE(dunObjectiveIs(ObjectiveState::Open, -1));
}

TEST_F(Objectives, TheScoreIsDonePointsTimeBonusAndCappedKills) {
    gWorldSharedState.dunMissionSuccess = 0xFF;  // a mission won earns its time bonus
    Parse("a\r\nb\r\nc\r\n");
    gScriptMissionState.objectives[0].score = 500;
    gScriptMissionState.objectives[1].score = 200;
    dunSetObjectiveState(0, ObjectiveState::Done);
    dunSetObjectiveState(1, ObjectiveState::Done);
    dunShowObjective(1, 0);  // hidden: its points are not shown, nor counted
    gScriptMissionState.targetTime = 60000;
    gScriptMissionState.timeScore = 5;
    gWorldSharedState.missionClock = 30000;
    gAiState.dunWeaponTallies.tally[Tally::EnemyPoints][0] = 300;
    gAiState.dunWeaponTallies.tally[Tally::FriendlyPoints][4] = -50;
    MissionScore parts{};
    EXPECT_EQ(ComputeMissionScore(&parts), 500 + 500 + 250);
    EXPECT_EQ(parts.objectives, 500);
    EXPECT_EQ(parts.timeBonus, 500);  // (60000 - 30000) / 100 x 5, held to 500
    EXPECT_EQ(parts.killPoints, 250);
    gScriptMissionState.maxKillBonus = 100;
    EXPECT_EQ(ComputeMissionScore(&parts), 500 + 500 + 100);
    EXPECT_EQ(parts.killScore, 100);
    gScriptMissionState.maxKillBonus = 0;
}

// The time bonus rewards a win: "First Blood" lost three minutes in, its
// raider destroyed (an objective of 500 and a kill of 100), scores 600, not
// the 1,100 that its unused three minutes would make of it (a rating of
// 100 per cent for a failure); so does one left by Shift+Q.
TEST_F(Objectives, OnlyAWonMissionEarnsTheTimeBonus) {
    Parse("Destroy the raider Kestrel\r\nDestroy the raider Merlin\r\n");
    gScriptMissionState.objectives[0].score = 500;
    gScriptMissionState.objectives[1].score = 300;
    dunSetObjectiveState(0, ObjectiveState::Done);
    gAiState.dunWeaponTallies.tally[Tally::EnemyPoints][0] = 100;
    gScriptMissionState.targetTime = 36000;
    gScriptMissionState.timeScore = 5;
    gWorldSharedState.missionClock = 18000;
    const struct {
        uint8_t success;
        int32_t bonus;
    } cases[] = {{0, 0}, {0xFF, 500}};
    for (const auto &c : cases) {
        gWorldSharedState.dunMissionSuccess = c.success;
        MissionScore parts{};
        EXPECT_EQ(ComputeMissionScore(&parts), 600 + c.bonus) << int(c.success);
        EXPECT_EQ(parts.timeBonus, c.bonus) << int(c.success);
        EXPECT_EQ(MissionEarnedTimeBonus(), c.bonus) << int(c.success);
    }
}

// The end of the mission stores the score's one formula: the time bonus
// counts once, whether or not the status panel was drawn first.
TEST_F(Objectives, TheMissionsEndCountsTheTimeBonusOnce) {
    gWorldSharedState.dunMissionSuccess = 0xFF;
    Parse("a\r\n");
    gScriptMissionState.objectives[0].score = 500;
    dunSetObjectiveState(0, ObjectiveState::Done);
    gScriptMissionState.targetTime = 60000;
    gScriptMissionState.timeScore = 1;
    gWorldSharedState.missionClock = 50000;
    FinishMission();
    EXPECT_EQ(gScriptMissionState.missionScore, 600);
    FinishMission();
    EXPECT_EQ(gScriptMissionState.missionScore, 600);
    gCoreState.frame.dunFrozen = 0;
    gScriptMissionState.missionEndState = 0;
    gScriptMissionState.endOfFlight = 0;
}

}  // namespace
