// The script floor's state records: the floor used for real on the sample
// data and then reset is the floor a fresh process has.
#include <gtest/gtest.h>

#include "common/sample_root.h"
#include "core/options.h"
#include "script/career.h"
#include "script/career_state.h"
#include "script/mission.h"
#include "script/script.h"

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
    gCareerMission = 1;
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

}  // namespace
