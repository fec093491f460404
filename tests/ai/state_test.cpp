// The AI floor's state record: the floor used for real on a sample mission
// and then reset is the floor a fresh process has.
#include <gtest/gtest.h>

#include <sstream>

#include "ai/ai_state.h"
#include "common/sample_root.h"
#include "sandbox/sandbox.h"

namespace {

// The first sample mission flown for a few seconds through the real script
// and world, a ship driven by its state stack: the state registry, the
// contacts, the score registry and the wing's words are the mission's, and
// the reset gives the record back as a fresh process has it.
TEST(AiStateRecord, AfterAMissionTheResetGivesTheFreshFloor) {
    SandboxOptions o;
    o.dataRoot = ruvotest::SampleDataRoot();
    o.seconds = 5.0f;
    o.every = 0.0f;
    std::ostringstream trace;
    ASSERT_TRUE(RunAiSandbox(o, trace).ran) << trace.str();

    EXPECT_NE(gAiState.AiStateHandlers[44], nullptr);
    EXPECT_GT(gAiState.dunScoreRecordCount, 0);
    EXPECT_FALSE(gAiState == AiState{});

    ResetAiState();
    EXPECT_TRUE(gAiState == AiState{});
}

}  // namespace
