// The career files over arbitrary bytes: the slot and state readers take
// any file, short, long or damaged, and what they read writes back to the
// same fields; the career logic then runs on whatever was read.
#include <cstdlib>
#include <cstring>

#include "core/core_state.h"
#include "core/options.h"
#include "fuzz_files.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/script_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzfiles::EnterDataRoot();
    gCoreState.options.optFrontEndStart = 0xFF;
    // The same bytes as every file the career reads.
    fuzzfiles::Write("vek/state.inf", data, size);
    fuzzfiles::Write("vek/size.inf", data, size);
    dunReadStateFile();
    for (int i = 0; i < kCareerMissions; ++i) MissionLoadSize(i);
    char slot[32];
    CaptainSlotFileName(0, slot, sizeof slot);
    fuzzfiles::Write("vek/slot0.sav", data, size);
    gScriptCareer.careerState.word[StateWord::Slot] = 0;
    gScriptCareer.captainSlot = CaptainSlot{};
    dunReadCaptainSlot();
    if (std::strlen(gScriptCareer.captainSlot.name) >= sizeof gScriptCareer.captainSlot.name) std::abort();

    // Whatever was read encodes to bytes that read back the same.
    uint8_t bytes[kSlotFileBytes];
    EncodeCaptainSlot(gScriptCareer.captainSlot, bytes);
    CaptainSlot back{};
    DecodeCaptainSlot(bytes, sizeof bytes, &back);
    if (std::memcmp(&back, &gScriptCareer.captainSlot, sizeof back)) std::abort();
    uint8_t state[kStateFileBytes];
    EncodeCareerState(gScriptCareer.careerState, state);
    CareerState stateBack{};
    DecodeCareerState(state, sizeof state, &stateBack);
    if (std::memcmp(&stateBack, &gScriptCareer.careerState, sizeof stateBack)) std::abort();

    // A table with every row open, then the career logic on the slot read.
    for (int i = 0; i < kCareerMissions; ++i) {
        gScriptCareer.missionTable[i] = MissionRecord{};
        gScriptCareer.missionTable[i].index = int16_t(i);
        gScriptCareer.missionTable[i].missionNumber = int16_t(i ? i : 0);
        gScriptCareer.missionTable[i].prerequisite = int16_t(size ? data[i % size] % 101 : 0);
        gScriptCareer.missionTable[i].branchMission = int16_t(size ? data[(i * 7) % size] : 0);
        gScriptCareer.missionTable[i].resultMax = int32_t(size ? data[(i * 3) % size] * 37 : 0);
    }
    dunRebuildAvailableMissions();
    if (gScriptCareer.availableCount < 0 || gScriptCareer.availableCount > kCareerMissions) std::abort();
    gScriptMissionState.careerMission = size ? data[0] : 0;
    dunRecordMissionResult();
    dunWriteCaptainSlot();
    dunWriteStateFile();
    dunFreeTimelines();
    return 0;
}
