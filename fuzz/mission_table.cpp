// The mission table reader over arbitrary text: any line, field or number
// lands inside the table or is skipped, and the availability rules then run
// on it.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/core_state.h"
#include "core/options.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (uint16_t language : {0, 2}) {
        gCoreState.options.language = language;
        ParsePrecedence(reinterpret_cast<const char *>(data), size);
        for (const MissionRecord &r : gScriptCareer.missionTable)
            if (std::memchr(r.name, 0, sizeof r.name) == nullptr) std::abort();
        gScriptCareer.captainSlot = CaptainSlot{};
        for (int i = 0; i < kCareerMissions; ++i)
            gScriptCareer.captainSlot.played[i] = int16_t(size > size_t(i) && (data[i] & 1) ? -1 : 0);
        dunRebuildAvailableMissions();
        if (gScriptCareer.availableCount < 0 || gScriptCareer.availableCount > kCareerMissions) std::abort();
        for (int i = 0; i < gScriptCareer.availableCount; ++i)
            if (gScriptCareer.missionTable[gScriptCareer.availableMissions[i]].missionNumber <= 0) std::abort();
        dunFreeTimelines();
    }
    return 0;
}
