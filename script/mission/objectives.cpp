// The objectives table: loading it from its text, the state changes and
// their score, the current objective and its announcements, and the
// mission's score.
#include "script/mission/objectives.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RES/store/resman.h"
#include "ai/ai_state.h"
#include "ai/scores/scores.h"
#include "core/files.h"
#include "script/compile/compiler.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/services.h"
#include "world/shared_state.h"

namespace {

constexpr int kDoneMessage = 91, kFailedMessage = 92, kAnnouncement = 93, kFirstAnnouncement = 94;
constexpr int kAllDoneText = 208, kNoObjectiveText = 215;
constexpr int kMessageTicks = 500;

bool Valid(int index) { return index >= 0 && index < kObjectives; }

const char *TextOf(const Objective &o) { return o.text ? o.text : ""; }

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The number before a line's colon; a part that is not a number reads as 0.
int32_t LeadingNumber(const char *text) {
    const long long v = std::strtoll(text, nullptr, 10);
    return Clamp32(v);
}

void Add(int32_t number, const char *text) {
    Objective &o = gScriptMissionState.objectives[gScriptMissionState.objectiveCount++];
    std::free(o.text);
    o.text = strdup(text);
    o.shown = 0xFF;
    o.state = ObjectiveState::Open;
    o.number = number;
}

}  // namespace

void dunResetObjectives() {
    for (Objective &o : gScriptMissionState.objectives) {
        std::free(o.text);
        o.text = nullptr;
        o.score = 100;
    }
    // The entries past the count keep their old words, so the count goes
    // too: nothing of the last mission's table shows in the next.
    gScriptMissionState.objectiveCount = 0;
    gScriptMissionState.noObjectiveDone = 0xFF;
    gScriptMissionState.currentObjective = gScriptMissionState.previousObjective = -1;
    gScriptMissionState.objectiveCountdown = 0;
}

bool dunLoadObjectives(ResourceHandle *handle) {
    if (!handle || !handle->data) return false;
    const char *text = static_cast<const char *>(handle->data);
    const uint8_t *bytes = static_cast<const uint8_t *>(handle->data);
    const size_t length = strnlen(text, handle->size);
    // What of the text was refused, taken empty or used in part, in one
    // line naming it.
    if (!ScriptBytesAreText(bytes, length)) {
        dunResetObjectives();
        RefuseGameFile(handle->name, "it is not text: the mission has no objectives");
        return true;
    }
    const int count = ParseObjectives(text, handle->size);
    const uint8_t last = length ? bytes[length - 1] : '\n';
    // Lines end in CR LF or LF: a CR with nothing after it is a line end
    // cut in half, so the file was cut short there too.
    if (count == 0) {
        EmptyGameFile(handle->name, "the mission has no objectives");
    } else if (last != '\n') {
        char what[120];
        std::snprintf(what, sizeof what, "its last objective (line %i) has no line end: it looks cut short there",
                      count);
        ShortGameFile(handle->name, what);
    }
    return true;
}

int ParseObjectives(const char *text, size_t size) {
    dunResetObjectives();
    int32_t next = 1;
    size_t at = 0;
    while (text && at < size && text[at] && gScriptMissionState.objectiveCount < kObjectives) {
        const size_t start = at;
        while (at < size && text[at] && text[at] != '\n') ++at;
        size_t length = at - start;
        if (at < size && text[at] == '\n') ++at;
        // The buffer holds 255 bytes of a line; only the line's own CR goes
        // (a line ended by LF alone, or the file's unended last line, keeps
        // all its text).
        char line[kObjectiveLineBytes];
        length = std::min(length, sizeof line - 1);
        std::memcpy(line, text + start, length);
        while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) --length;
        line[length] = 0;
        if (char *colon = std::strchr(line, ':')) {
            *colon = 0;
            const int32_t number = LeadingNumber(line);
            if (number >= next) next = Clamp32(int64_t(number) + 1);
            Add(number, colon + 1);
        } else {
            Add(next, line);
            next = Clamp32(int64_t(next) + 1);
        }
    }
    return gScriptMissionState.objectiveCount;
}

void dunSetObjectiveState(int index, int state) {
    if (!Valid(index)) return;
    Objective &o = gScriptMissionState.objectives[index];
    if (!gWorldObjectsState.dunPlayerDestroyed) {
        if (state == ObjectiveState::Done) {
            if (o.state != ObjectiveState::Done)
                gScriptMissionState.missionScore = Clamp32(int64_t(gScriptMissionState.missionScore) + o.score);
            gScriptMissionState.noObjectiveDone = 0;
        }
        if (index == gScriptMissionState.currentObjective) gScriptMissionState.objectiveCountdown = 0;
        if (state == ObjectiveState::Failed && o.state == ObjectiveState::Done)
            gScriptMissionState.missionScore = Clamp32(int64_t(gScriptMissionState.missionScore) - o.score);
        o.state = int16_t(state);
    }
    // The message comes whatever the state did: the player sees what the
    // script meant even after the ship was lost.
    if (state != ObjectiveState::Open) {
        char message[2 * kObjectiveLineBytes];
        FormatTextSlot(state == ObjectiveState::Failed ? kFailedMessage : kDoneMessage, TextOf(o), message,
                       sizeof message);
        dunCall(dunGui().displayMessage, message, kMessageTicks);
    }
}

bool dunTestObjectiveState(int index, int state) {
    return Valid(index) && gScriptMissionState.objectives[index].state == state;
}

void dunShowObjective(int index, uint8_t shown) {
    if (Valid(index)) gScriptMissionState.objectives[index].shown = shown;
}

void dunSetObjectiveScore(int index, int32_t value) {
    if (Valid(index)) gScriptMissionState.objectives[index].score = value;
}

void dunSetObjectiveTime(int index, int32_t centiseconds) {
    if (Valid(index)) gScriptMissionState.objectives[index].time = Clamp32(int64_t(centiseconds) * 100);
}

int dunFindObjective(int32_t number) {
    for (int i = 0; i < gScriptMissionState.objectiveCount; ++i)
        if (gScriptMissionState.objectives[i].number == number) return i;
    // An unknown number names no objective (not the second one).
    return kObjectives;
}

bool dunObjectiveIs(int state, int number) {
    const int index = number < 0 ? gScriptMissionState.currentObjective : dunFindObjective(number);
    return dunTestObjectiveState(index, state);
}

void dunSelectCurrentObjective() {
    int16_t current = -1;
    for (int i = 0; i < gScriptMissionState.objectiveCount && current < 0; ++i)
        if (gScriptMissionState.objectives[i].shown && gScriptMissionState.objectives[i].state == ObjectiveState::Open)
            current = int16_t(i);
    gScriptMissionState.currentObjective = current;
    if (current != gScriptMissionState.previousObjective && current >= 0)
        gScriptMissionState.objectiveCountdown = gScriptMissionState.objectives[current].time;
    gScriptMissionState.previousObjective = current;
}

void dunAnnounceObjective() {
    dunSelectCurrentObjective();
    if (gScriptMissionState.currentObjective < 0) {
        dunCall(dunGui().postFeedText,
                ScriptTextSlot(gWorldSharedState.dunMissionSuccess ? kAllDoneText : kNoObjectiveText), 0);
        return;
    }
    char text[2 * kObjectiveLineBytes];
    FormatTextSlot(gScriptMissionState.noObjectiveDone ? kFirstAnnouncement : kAnnouncement,
                   TextOf(gScriptMissionState.objectives[gScriptMissionState.currentObjective]), text, sizeof text);
    dunCall(dunGui().postFeedText, text, 0);
}

void dunResetObjectivesDisplay() {
    gScriptMissionState.objectivesPanelCountdown = 0;
    gScriptMissionState.objectiveBlink = 0;
    gScriptMissionState.objectiveBlinkTimer = 0;
}

int32_t ComputeMissionScore(MissionScore *parts) {
    MissionScore s{};
    int64_t objectives = 0;
    for (int i = 0; i < gScriptMissionState.objectiveCount; ++i) {
        const Objective &o = gScriptMissionState.objectives[i];
        if (o.shown && o.state == ObjectiveState::Done) objectives += o.score;
    }
    s.objectives = Clamp32(objectives);
    s.timeBonus = MissionEarnedTimeBonus();
    int64_t kills = 0;
    for (int t = 0; t < kTallyTypes; ++t)
        kills += int64_t(gAiState.dunWeaponTallies.tally[Tally::EnemyPoints][t]) +
                 gAiState.dunWeaponTallies.tally[Tally::FriendlyPoints][t];
    s.killPoints = Clamp32(kills);
    s.killScore = gScriptMissionState.maxKillBonus > 0 && s.killPoints > gScriptMissionState.maxKillBonus
                      ? gScriptMissionState.maxKillBonus
                      : s.killPoints;
    s.total = Clamp32(int64_t(s.objectives) + s.timeBonus + s.killScore);
    if (parts) *parts = s;
    return s.total;
}
