/*
 * Records mission events and free texts as timed lines in a fixed table of entries, whose texts
 * all live in one shared character store. Each new line is shown on the message line or the text
 * feed, and two keys browse back and forth through the kept lines. MissionLogAdd builds "m:ss
 * subject verb object" with the verb in the chosen language, and MissionLogAddText puts the time
 * in front of a free text. MissionLogReset clears the table, the store, the cursor and the call
 * count together.
 */
#include "hud/overlay/missionlog.h"

#include <cstdio>
#include <cstring>

#include "core/core_state.h"
#include "core/options.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "gui/widgets/html.h"
#include "hud/hud_state.h"
#include "script/mission/mission.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"

namespace {

// Each kind has one verb per language index and a level. The level is compared with kLogLevel, and
// kinds above it are dropped unless the player's ship takes part.
struct KindRow {
    const char *verb[3];  // English, French, German
    int level;
};

const KindRow kKinds[kMissionLogKinds] = {
    {{"arrived at Lagrange point", "a atteint le point Lagrange", "am Lagrange-Punkt angekommen"}, 0},
    {{"left from Lagrange point", "a quitt\xE9 le point Lagrange", "hat Lagrange-Punkt verlassen"}, 0},
    {{"destroyed", "a d\xE9truit", "zerst\xF6rt"}, 0},
    {{"exploded", "a explos\xE9", "explodiert"}, 1},
    {{"docked with", "est amarr\xE9 au", "gedockt mit"}, 1},
    {{"undocked", "est d\xE9samarr\xE9", "abgekoppelt"}, 1},
    {{"crashed",
      "s'est \xE9"
      "cras\xE9",
      "abgest\xFCrzt"},
     1},
    {{"fired LDSI missile", "a lanc\xE9 un missile LDSI", "hat LDS-Blockier-Rakete"}, 2},
    {{"communicated", "est entr\xE9 en communication", "hat mitgeteilt"}, 2},
    {{"activated LDS", "a activ\xE9 LDS", "hat LDS eingeschaltet"}, 2},
    {{"de-activated LDS", "a d\xE9sactiv\xE9 LDS", "hat LDS ausgeschaltet"}, 2},
};

// Events of other ships than the player's are kept up to this level.
constexpr int kLogLevel = 0;

// Copies the text into the store when it and its terminator fit strictly
// before the end; null otherwise.
const char *Store(const char *text) {
    size_t n = std::strlen(text) + 1;
    // The test uses >=, so the text must end at least one byte short of the store's end. For
    // example, with 7490 bytes used, a 10-character text needs 11 bytes, and 7501 >= 7500 refuses
    // it.
    if (gHud.storeUsed + n >= size_t(kMissionLogStore)) return nullptr;
    char *at = gHud.store + gHud.storeUsed;
    std::memcpy(at, text, n);
    gHud.storeUsed += uint32_t(n);
    return at;
}

const char *VerbOf(int kind) {
    // Language values of 3 and above fall back to index 0.
    uint16_t language = gCoreState.options.language < 3 ? gCoreState.options.language : 0;
    return kKinds[kind].verb[language];
}

const char *Browse(int step, uint8_t *colourSet) {
    if (gHud.missionLogCursor == kMissionLogNoEntry) {
        // The first browse after a reset starts at the newest entry whatever the step, so the
        // first Prev shows the last line, not the one before it.
        gHud.missionLogCursor = int16_t(gHud.missionLogCount - 1);
    } else {
        int at = gHud.missionLogCursor + step;
        // The cursor is clamped to 0..count-1, so browsing stops at either end instead of wrapping
        // round.
        if (at < 0) at = 0;
        if (at > gHud.missionLogCount - 1) at = gHud.missionLogCount - 1;
        gHud.missionLogCursor = int16_t(at);
    }
    const MissionLogEntry &e = gHud.missionLog[gHud.missionLogCursor];
    if (colourSet) *colourSet = e.colourSet;
    return e.text;
}

}  // namespace

void MissionLogAdd(SceneItem *subject, SceneItem *object, int kind, const char *subjectName, const char *objectName) {
    if (gHud.missionLogOff) return;
    // The call is counted before the kind and level filters, so even rejected events let
    // MissionLogPrev browse.
    ++gHud.missionLogCalls;
    // An unknown kind has no verb: nothing to record.
    if (kind < 0 || kind >= kMissionLogKinds) return;
    const bool player = gWorldObjectsState.dunPlayerShip &&
                        (subject == gWorldObjectsState.dunPlayerShip || object == gWorldObjectsState.dunPlayerShip);
    if (!player && kKinds[kind].level > kLogLevel) return;
    // A full table drops the event without any notice.
    if (gHud.missionLogCount >= kMissionLogEntries) return;
    MissionLogEntry &e = gHud.missionLog[gHud.missionLogCount];
    e = MissionLogEntry{};
    e.kind = uint16_t(kind);
    e.time = uint32_t(gWorldSharedState.missionClock);
    e.subject = subjectName ? subjectName : " ";
    e.object = objectName ? objectName : " ";
    // For example, a time of 12345 centiseconds gives 2 minutes and 123 % 60 = 3 seconds, shown as
    // "2:03".
    const int minutes = int(e.time / 6000), seconds = int(e.time / 100 % 60);
    char line[512];
    if (objectName)
        std::snprintf(line, sizeof line, "%i:%02i %s %s %s", minutes, seconds, e.subject, VerbOf(kind), objectName);
    else std::snprintf(line, sizeof line, "%i:%02i %s %s", minutes, seconds, e.subject, VerbOf(kind));
    e.text = Store(line);
    // When the store is full, the entry is still counted, with a null text and colour set 0. It is
    // never shown, browsing returns null for it, and MissionLogWriteTest skips it.
    if (e.text) {
        e.colourSet = 1;
        guiDisplayMessage(e.text, 200);
    }
    ++gHud.missionLogCount;
}

void MissionLogAddText(int32_t time, const char *text) {
    if (gHud.missionLogOff || !text) return;
    ++gHud.missionLogCalls;
    const int minutes = time / 6000, seconds = time / 100 % 60;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%i:%02i ", minutes, seconds);
    const size_t need = std::strlen(prefix) + std::strlen(text) + 1;
    // Unlike events, a free text that does not fit adds no entry. With subtitles on, it still
    // reaches the feed, but without its time prefix.
    if (gHud.storeUsed + need < size_t(kMissionLogStore) && gHud.missionLogCount < kMissionLogEntries) {
        char *line = gHud.store + gHud.storeUsed;
        std::memcpy(line, prefix, std::strlen(prefix));
        std::memcpy(line + std::strlen(prefix), text, std::strlen(text) + 1);
        gHud.storeUsed += uint32_t(need);
        MissionLogEntry &e = gHud.missionLog[gHud.missionLogCount];
        e = MissionLogEntry{};
        // Free texts share kind 8 with "communicated" events.
        e.kind = 8;
        e.time = uint32_t(time);
        e.text = line;
        e.subject = e.object = " ";
        e.colourSet = 0;
        if (gGuiSharedState.feedSubtitles) guiPostFeedText(line, 0);
        ++gHud.missionLogCount;
    } else if (gGuiSharedState.feedSubtitles) {
        guiPostFeedText(text, 0);
    }
}

const char *MissionLogPrev(uint8_t *colourSet) {
    // Prev needs at least one add call since the last reset, while Next only needs an entry.
    if (gHud.missionLogCount <= 0 || gHud.missionLogCalls == 0) return nullptr;
    return Browse(-1, colourSet);
}

const char *MissionLogNext(uint8_t *colourSet) {
    if (gHud.missionLogCount <= 0) return nullptr;
    return Browse(1, colourSet);
}

void MissionLogReset() {
    gHud.missionLogCount = 0;
    gHud.missionLogCursor = kMissionLogNoEntry;
    gHud.storeUsed = 0;
    gHud.missionLogCalls = 0;
}

void MissionLogWriteTest() {
    FILE *page = htmlOpenPage("vek\\resource\\text\\docs\\test.htm", "TEST", "Log file test");
    if (!page) return;
    for (int i = 0; i < gHud.missionLogCount; ++i)
        if (gHud.missionLog[i].text) htmlWriteLine(page, gHud.missionLog[i].text);
    htmlClosePage(page);
}
