// A process writing the career files over and over is killed at random
// moments; each file is then the old or the new version, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/kill_writer.h"
#include "common/temp_dir.h"
#include "core/options.h"
#include "os/files/paths.h"
#include "script/career/career.h"
#include "script/career/career_state.h"

namespace {

// Two versions of the career that differ in every field.
void Version(int v) {
    std::memset(&gScriptCareer.captainSlot, 0x11 * (v + 1), sizeof gScriptCareer.captainSlot);
    std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name,
                  v ? "Second Captain" : "First Captain");
    // The fields a career's reader checks hold what a career can hold.
    gScriptCareer.captainSlot.totalScore = 1000 * (v + 1);
    gScriptCareer.captainSlot.modeFlags = 2 + v;
    gScriptCareer.captainSlot.historyCount = int16_t(3 + v);
    for (int i = 0; i < kCareerMissions; ++i) {
        gScriptCareer.captainSlot.played[i] = int16_t(v ? -1 : 0);
        gScriptCareer.captainSlot.history[i] = int16_t(i);
    }
    std::memset(&gScriptCareer.careerState, 0x33 * (v + 1), sizeof gScriptCareer.careerState);
    gScriptCareer.careerState.word[StateWord::Slot] = 0;
    gScriptCareer.careerState.word[StateWord::Success] = int16_t(-v);
}

TEST(CareerFiles, KilledWhileWritingLeavesOldOrNew) {
    ruvotest::TempDir dir;
    std::system("mkdir -p vek");
    osFlushPathCache();
    ResetOptions();
    // No career an earlier test left unsaved in memory stands in for the files.
    ResetScriptCareerState();
    uint8_t slots[2][kSlotFileBytes], states[2][kStateFileBytes];
    for (int v = 0; v < 2; ++v) {
        Version(v);
        EncodeCaptainSlot(gScriptCareer.captainSlot, slots[v]);
        EncodeCareerState(gScriptCareer.careerState, states[v]);
    }
    int killedMidWay = 0;
    // The writer: both versions in turn.
    ruvotest::KillWhileWriting(
        1234, 40,
        [](int v) {
            Version(v);
            dunWriteCaptainSlot();
            dunWriteStateFile();
        },
        [&](int round) {
            const std::string slot = ruvotest::FileBytes("vek/slot0.sav"), state = ruvotest::FileBytes("vek/state.inf");
            ASSERT_EQ(slot.size(), kSlotFileBytes) << round;
            ASSERT_EQ(state.size(), kStateFileBytes) << round;
            bool slotOld = !std::memcmp(slot.data(), slots[0], kSlotFileBytes);
            bool slotNew = !std::memcmp(slot.data(), slots[1], kSlotFileBytes);
            bool stateOld = !std::memcmp(state.data(), states[0], kStateFileBytes);
            bool stateNew = !std::memcmp(state.data(), states[1], kStateFileBytes);
            EXPECT_TRUE(slotOld || slotNew) << "torn slot file in round " << round;
            EXPECT_TRUE(stateOld || stateNew) << "torn state file in round " << round;
            // Killed between the two files of one version.
            killedMidWay += slotNew != stateNew;
            // The files read back as what was written.
            gScriptCareer.captainSlot = CaptainSlot{};
            EXPECT_TRUE(dunReadCaptainSlot());
            EXPECT_STREQ(gScriptCareer.captainSlot.name, slotNew ? "Second Captain" : "First Captain");
        });
    // Not a condition of the test, only a sign that kills landed between the
    // writes rather than always at the same place.
    RecordProperty("KilledBetweenFiles", killedMidWay);
    ResetScriptCareerState();
}

}  // namespace
