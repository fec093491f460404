// The mission table read from "precedence.csv", the missions playable next
// and the recording of a flown mission.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RES/util.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/options.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "world/services.h"

namespace {

constexpr char kTableFile[] = "vek\\resource\\scripts\\precedence.csv";
constexpr size_t kTableFileLimit = 1 << 20;
constexpr int kRowFields = 14;
// Once the mission of this row has been played, only rows up to 89 from
// it on can be open.
constexpr int kLateCareerFirst = 32, kLateCareerLast = 89;

bool InTable(int row) { return row >= 0 && row < kCareerMissions; }

// One comma-separated field of a line, without its double quotes.
struct FieldText {
    char text[256];
};

// Splits a line (no line feed) into at most `max` fields.
int SplitFields(const char *line, size_t length, FieldText *fields, int max) {
    int count = 0;
    size_t n = 0;
    fields[0].text[0] = 0;
    for (size_t i = 0; i <= length && count < max; ++i) {
        char c = i < length ? line[i] : ',';
        if (c == ',') {
            fields[count].text[n] = 0;
            if (++count < max) fields[count].text[0] = 0;
            n = 0;
        } else if (c != '"' && n + 1 < sizeof fields[0].text) {
            fields[count].text[n++] = c;
        }
    }
    return count;
}

// A number as the "%i" conversion reads it (decimal, 0x hexadecimal or
// leading-zero octal); an empty field is 0.
long Number(const FieldText &field) { return std::strtol(field.text, nullptr, 0); }

void CopyRow(const FieldText *f) {
    long index = Number(f[0]);
    // A row that names a place outside the table has nowhere to go.
    if (index < 0 || index >= kCareerMissions) return;
    MissionRecord &r = gScriptCareer.missionTable[index];
    r.index = int16_t(index);
    r.missionNumber = int16_t(Number(f[1]));
    int language = gCoreState.options.language < 3 ? gCoreState.options.language : 0;
    std::memset(r.name, 0, sizeof r.name);
    // Long names are cut to the record's width.
    const char *name = f[2 + language].text;
    std::memcpy(r.name, name, strnlen(name, sizeof r.name - 1));
    r.prerequisite = int16_t(Number(f[6]));
    r.branchMission = int16_t(Number(f[7]));
    r.branchValue = int16_t(Number(f[8]));
    r.value10 = int16_t(Number(f[9]));
    r.resultMax = int32_t(Number(f[10]));
    r.value12 = int32_t(Number(f[11]));
    r.followOn = int16_t(Number(f[13]));
}

}  // namespace

int ParsePrecedence(const char *text, size_t size) {
    for (MissionRecord &r : gScriptCareer.missionTable) {
        r.missionNumber = 0;
        r.prerequisite = -1;
    }
    std::memset(gScriptCareer.branchTargets, 0, sizeof gScriptCareer.branchTargets);
    size_t at = 0;
    int lineNumber = 0, shortRow = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        size_t length = end - at;
        if (length && text[at + length - 1] == '\r') --length;
        const char *line = text + at;
        at = end + 1;
        // The first line is the header.
        if (++lineNumber == 1) continue;
        FieldText fields[kRowFields];
        int count = SplitFields(line, length, fields, kRowFields);
        for (int i = count; i < kRowFields; ++i) fields[i].text[0] = 0;
        if (Number(fields[1]) == 0) break;
        // A row of fewer fields (one cut short) is taken with the rest as 0.
        if (count < kRowFields && !shortRow) shortRow = lineNumber;
        CopyRow(fields);
    }
    for (const MissionRecord &r : gScriptCareer.missionTable)
        if (InTable(r.branchMission) && r.branchMission) gScriptCareer.branchTargets[r.branchMission] = 1;
    return shortRow;
}

bool dunLoadPrecedence() {
    uint8_t *data;
    size_t size;
    if (!ReadGameFile(kTableFile, &data, &size, kTableFileLimit)) return false;
    // A line damaged (bytes that are no text) ends the table: the rows
    // before it are taken.
    size_t damagedAt = size;
    const size_t damaged = GameTextFaultLine(data, size, &damagedAt);
    const int shortRow = ParsePrecedence(reinterpret_cast<const char *>(data), damagedAt);
    std::free(data);
    bool any = false;
    for (const MissionRecord &r : gScriptCareer.missionTable) any = any || r.missionNumber > 0;
    char damage[96];
    std::snprintf(damage, sizeof damage, "line %zu holds bytes that are no text", damaged);
    if (size == 0) {
        EmptyGameFile(kTableFile, "the career has no missions");
    } else if (!any) {
        RefuseGameFile(kTableFile, damaged ? damage : "there is no mission row in it");
    } else if (damaged) {
        const size_t n = std::strlen(damage);
        std::snprintf(damage + n, sizeof damage - n, "; the rows before it are used");
        ShortGameFile(kTableFile, damage);
    } else if (shortRow) {
        char what[120];
        std::snprintf(what, sizeof what,
                      "the row on line %i has fewer than its %i fields (cut short); the rest read as 0", shortRow,
                      kRowFields);
        ShortGameFile(kTableFile, what);
    }
    return true;
}

void dunRebuildAvailableMissions() {
    const CaptainSlot &slot = gScriptCareer.captainSlot;
    dunFreeTimelines();
    gScriptCareer.availableCount = 0;
    gScriptMissionState.careerMission = 1;
    bool lateCareer = slot.played[kLateCareerFirst] != 0;
    // A mission that follows another at once is reached through it, whatever
    // its own prerequisite says: once the mission before it has been
    // played, it stays open until it is won itself, so that one abandoned
    // or lost on its chained launch can be flown again.
    bool chained[kCareerMissions] = {};
    for (int row = 0; row < kCareerMissions; ++row) {
        const MissionRecord &r = gScriptCareer.missionTable[row];
        if (r.missionNumber > 0 && slot.played[row] != 0 && InTable(r.followOn) && r.followOn)
            chained[r.followOn] = true;
    }
    for (int row = 0; row < kCareerMissions; ++row) {
        const MissionRecord &r = gScriptCareer.missionTable[row];
        if (r.missionNumber <= 0) continue;
        bool open = slot.played[row] == 0 && (r.prerequisite == 0 || chained[row] ||
                                              (InTable(r.prerequisite) && slot.played[r.prerequisite] != 0));
        if (r.branchMission && (!InTable(r.branchMission) || slot.branch[r.branchMission] != r.branchValue))
            open = false;
        if (lateCareer && (row < kLateCareerFirst || row > kLateCareerLast)) open = false;
        if (!open) continue;
        gScriptCareer.availableMissions[gScriptCareer.availableCount++] = int16_t(row);
        dunCall(ScriptGui().timelineAdd, &r);
        // Open rows take the current mission while it is still row 1: an
        // open row 1 hands it on to the next open row.
        if (gScriptMissionState.careerMission == 1) gScriptMissionState.careerMission = row;
    }
    for (int i = 0; i < slot.historyCount && i < kCareerMissions; ++i) {
        int row = slot.history[i];
        if (InTable(row) && slot.played[row]) dunCall(ScriptGui().timelineAdd, &gScriptCareer.missionTable[row]);
    }
    dunCall(ScriptGui().timelineLayout);
}

void dunRecordMissionResult() {
    int c = gScriptMissionState.careerMission;
    if (!InTable(c)) return;
    CaptainSlot &slot = gScriptCareer.captainSlot;
    // Recording a mission again (a replay) leaves it played.
    slot.played[c] = -1;
    slot.branch[c] = 1;
    int32_t steps = gScriptCareer.missionTable[c].resultMax / 10;
    slot.resultShare[c] = 10 * (dunRand15() % (steps > 1 ? steps : 1));
    if (slot.historyCount >= 0 && slot.historyCount < kCareerMissions) slot.history[slot.historyCount++] = int16_t(c);
    int32_t share = slot.resultShare[c];
    gScriptCareer.careerState.word[StateWord::Score] = int16_t(share);
    slot.totalScore += share;
    if (share > gScriptCareer.careerState.bestResult[c]) {
        gScriptCareer.careerState.bestResult[c] = share;
        gScriptCareer.bestResultSlot[c] = gScriptCareer.careerState.word[StateWord::Slot];
    }
}

void dunCompleteAllMissions() {
    dunNewCaptainSlot();
    for (int row = 0; row < kCareerMissions; ++row) {
        if (gScriptCareer.missionTable[row].missionNumber <= 0) continue;
        gScriptMissionState.careerMission = row;
        dunRecordMissionResult();
    }
    dunRebuildAvailableMissions();
}

void dunFreeTimelines() { dunCall(ScriptGui().timelineFree); }
