// The script floor's state records: the floor used for real on the sample
// data and then reset is the floor a fresh process has.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RES/store/resman.h"
#include "common/sample_root.h"
#include "core/options.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/career/checkpoints.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/screens.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "script_fixture.h"

namespace {

class ScriptStateRecords : public testing::Test {
protected:
    ruvotest::SampleRoot root;
    void SetUp() override {
        ResetOptions();
        ResetScriptCareerState();
        InitializeScriptSystem();
    }
    void TearDown() override {
        FreeScriptBuffers();
        dunFreeTimelines();
        ResetScriptCareerState();
        ResetOptions();
    }
};

// The sample career read, a captain made, the first mission recorded and
// the missions playable after it listed, the state file read.
TEST_F(ScriptStateRecords, AfterACareerTheResetGivesTheFreshCareer) {
    ASSERT_TRUE(dunLoadPrecedence());
    dunNewCaptainSlot();
    gScriptMissionState.careerMission = 1;
    dunRecordMissionResult();
    dunRebuildAvailableMissions();
    dunReadStateFile();
    SetDefaultCaptainName("Ada");

    EXPECT_GT(gScriptCareer.availableCount, 0);
    EXPECT_NE(gScriptCareer.missionTable[1].missionNumber, 0);
    EXPECT_FALSE(gScriptCareer == ScriptCareerState{});

    ResetScriptCareerState();
    EXPECT_TRUE(gScriptCareer == ScriptCareerState{});
}

// The other rooms, in a data root of their own.
class ScriptRoomRecords : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        resmanInit();
        std::system("mkdir -p vek");
        osFlushPathCache();
    }
    void TearDown() override {
        ResetScriptState();
        resmanShutdown();
        ScriptTest::TearDown();
    }
};

int gCheckpointSteps;

// A mission of the floor's own run for real: its script compiled and
// started, its turns played with the briefing it declares asked for and its
// watch fired, its objectives read, a dialogue queued, a checkpoint saved and
// chosen, and the screens' tables and the shell's bytes installed. Every room
// then differs from a fresh one, and the floor's reset gives each back as a
// fresh process has it (the objectives' texts and the dialogue's records
// freed, which the leak check sees).
TEST_F(ScriptRoomRecords, AfterAMissionTheResetGivesEveryRoomFresh) {
    static const ScriptGuiHooks kGui{};
    static const uint8_t kQuit = 0;
    ScriptHostFlags host{};
    host.quit = &kQuit;
    ScriptSetGuiHooks(&kGui);
    ScriptSetHostFlags(&host);

    ScriptToken *pc = Start(
        "VAR Kills\nSET Kills 3\nHUD_STRING 7 Kills\nSET SCORE 120\nGROUP 1200\n"
        "CALL_WHEN OnKills EQUAL Kills 3\n"
        "Idle:\nWAIT\nBRA Idle\n"
        "OnKills:\nADD Fired 1\nRETURN\n"
        "BRF_DECLARE\nBRF_BEGIN\nBRF_SECT 1\nADD Briefed 1\nBRF_END\nRETURN\n");
    gScriptInterpState.briefingRequest = 1;
    gScriptInterpState.briefingNumber = 0;
    Frames(pc, 30);
    EXPECT_EQ(Var("Briefed"), 1);
    EXPECT_GE(Var("Fired"), 1);
    EXPECT_EQ(gScriptMissionState.missionScore, 120);
    EXPECT_EQ(gScriptDialogueState.hudStringSlot, 7);

    ParseObjectives("Dock\r\nReturn\r\n", 14);
    scripttest::WriteText("vek\\resource\\text\\d01\\t001.txt", "<A=Wingman>\r\n(\r\nA: Raider closing.\r\n)\r\n");
    ASSERT_NE(dunStartDialogue(resmanRegisterLoad("vek\\resource\\text\\d01\\t001.txt", ResTxt2Txt), nullptr, nullptr,
                               nullptr),
              nullptr);
    gCheckpointSteps = 0;
    SetCheckpointStepHook([](int) { ++gCheckpointSteps; });
    dunSaveGame("Dock", 1);
    EXPECT_GT(gCheckpointSteps, 0);
    dunRunMissionStart(1);

    EXPECT_FALSE(gScriptCompilerState == ScriptCompilerState{});
    EXPECT_FALSE(gScriptInterpState == ScriptInterpState{});
    EXPECT_FALSE(gScriptMissionState == ScriptMissionState{});
    EXPECT_FALSE(gScriptBriefingState == ScriptBriefingState{});
    EXPECT_FALSE(gScriptDialogueState == ScriptDialogueState{});
    EXPECT_FALSE(gScriptCheckpointState == ScriptCheckpointState{});

    ResetScriptState();
    EXPECT_TRUE(gScriptCompilerState == ScriptCompilerState{});
    EXPECT_TRUE(gScriptInterpState == ScriptInterpState{});
    EXPECT_TRUE(gScriptMissionState == ScriptMissionState{});
    EXPECT_TRUE(gScriptBriefingState == ScriptBriefingState{});
    EXPECT_TRUE(gScriptDialogueState == ScriptDialogueState{});
    EXPECT_TRUE(gScriptCheckpointState == ScriptCheckpointState{});
    EXPECT_TRUE(gScriptCareer == ScriptCareerState{});
    // A fresh floor starts again.
    InitializeScriptSystem();
    EXPECT_NE(gScriptCompilerState.scriptTokens, nullptr);
}

}  // namespace
