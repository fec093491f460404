// The checkpoint files: each of the four is rewritten whole with the other
// keys' lines first and the saved key's lines after them, and read back
// line by line; lines end at LF, CR or NUL, so files written elsewhere read
// too. The four are one save: they are replaced together as a set (written
// beside the old ones, then a marker naming what the new ones hold, then
// each renamed into place), so that a kill at any moment leaves the old set
// or the new one, and a restore checks the set against its marker.
#include "script/career/checkpoints.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "ai/ai_state.h"
#include "ai/scores/scores.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/log.h"
#include "core/options.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/interp/conditions.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/script_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

// A checkpoint file is text of a few lines a key; one far larger is not
// ours and is neither read nor rewritten.
constexpr size_t kCheckpointFileLimit = 16u << 20;
constexpr int kKeyBytes = 48;

const char *const kMissionStart[3] = {"Mission Start",
                                      "D\xE9"
                                      "but de Mission",
                                      "Mission Beginnen"};

int CurrentSlot() {
    const int slot = gScriptCareer.careerState.word[StateWord::Slot];
    return slot >= 0 && slot <= 9 ? slot : 0;
}

void MakeKey(int mission, int slot, int checkpoint, char *out) {
    std::snprintf(out, kKeyBytes, "%i_%i_%i", mission, slot, checkpoint);
}

void CurrentKey(int checkpoint, char *out) {
    MakeKey(gWorldSharedState.currentMission, CurrentSlot(), checkpoint, out);
}

// A whole file; false when it does not open (or is refused).
bool ReadWhole(const char *name, std::string *text) {
    uint8_t *data = nullptr;
    size_t size = 0;
    if (!ReadGameFile(name, &data, &size, kCheckpointFileLimit)) return false;
    text->assign(reinterpret_cast<const char *>(data), size);
    std::free(data);
    return true;
}

// ---- The set ------------------------------------------------------------------------

// The four files in the order a set is written, and their place in it.
constexpr char kKinds[4] = {'d', 'o', 'w', 'k'};
int KindIndex(char kind) { return kind == 'd' ? 0 : kind == 'o' ? 1 : kind == 'w' ? 2 : 3; }
constexpr char kMarkerKind = 's';
constexpr char kMarkerHeader[] = "checkpoint set";

void Step(int step) {
    if (gScriptCheckpointState.stepHook) gScriptCheckpointState.stepHook(step);
}

std::string FileOf(char kind, int slot) {
    char name[32];
    CheckpointFileName(kind, slot, name, sizeof name);
    return name;
}

// A file of the new set, written beside the file it replaces.
std::string StagedOf(char kind, int slot) { return FileOf(kind, slot) + ".new"; }

// What the marker holds of a file: its length and a hash of its bytes.
struct Print {
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const Print &) const = default;
};

Print PrintOf(const std::string &text) {
    uint64_t h = 14695981039346656037ull;  // 64-bit FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return {text.size(), h};
}

std::string MarkerText(const std::string (&texts)[4]) {
    std::string out = std::string(kMarkerHeader) + "\n";
    for (int i = 0; i < 4; ++i) {
        const Print p = PrintOf(texts[i]);
        char line[96];
        std::snprintf(line, sizeof line, "%c %llu %016llx\n", kKinds[i], (unsigned long long)p.size,
                      (unsigned long long)p.hash);
        out += line;
    }
    return out;
}

enum class MarkerState { Absent, Damaged, Read };

// The slot's marker: the prints of the set last written whole.
MarkerState ReadMarker(int slot, Print (&prints)[4]) {
    const std::string name = FileOf(kMarkerKind, slot);
    std::string text;
    if (!ReadWhole(name.c_str(), &text))
        return GameFileExists(name.c_str()) ? MarkerState::Damaged : MarkerState::Absent;
    bool seen[4] = {};
    size_t at = 0;
    int line = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(at, end - at);
        at = end + 1;
        if (line++ == 0) {
            if (row != kMarkerHeader) return MarkerState::Damaged;
            continue;
        }
        char kind = 0;
        unsigned long long size = 0, hash = 0;
        int used = 0;
        if (std::sscanf(row.c_str(), "%c %llu %llx%n", &kind, &size, &hash, &used) != 3 || size_t(used) != row.size() ||
            !std::strchr("dowk", kind) || kind == 0)
            return MarkerState::Damaged;
        const int i = KindIndex(kind);
        prints[i] = {size, hash};
        seen[i] = true;
    }
    for (bool s : seen)
        if (!s) return MarkerState::Damaged;
    return MarkerState::Read;
}

// Finishes the set a kill cut short, or undoes it: a new file that the
// marker describes was written before the set was decided and goes into
// place; one it does not was never decided and goes.
void RecoverSet(int slot) {
    Print prints[4];
    const bool marked = ReadMarker(slot, prints) == MarkerState::Read;
    for (int i = 0; i < 4; ++i) {
        const std::string staged = StagedOf(kKinds[i], slot);
        std::string text;
        if (!GameFileExists(staged.c_str())) continue;
        const bool decided = ReadWhole(staged.c_str(), &text) && marked && PrintOf(text) == prints[i];
        const std::string name = FileOf(kKinds[i], slot);
        if (decided && RenameGameFile(staged.c_str(), name.c_str())) {
            dunDebugPrintf("Finished the checkpoint save of %s that a save which never ended began", name.c_str());
        } else if (!decided && RemoveGameFile(staged.c_str())) {
            dunDebugPrintf("Removed %s, left by a checkpoint save that never ended", staged.c_str());
        }
    }
}

// The slot's four files as the game sees them: the held set, else the files
// (a missing one reads empty). False when a file is there but cannot be
// read (then nothing may be written over it).
bool ReadSet(int slot, std::string (&texts)[4]) {
    if (gScriptCheckpointState.heldSets[slot].held) {
        for (int i = 0; i < 4; ++i) texts[i] = gScriptCheckpointState.heldSets[slot].texts[i];
        return true;
    }
    RecoverSet(slot);
    for (int i = 0; i < 4; ++i) {
        const std::string name = FileOf(kKinds[i], slot);
        texts[i].clear();
        if (!ReadWhole(name.c_str(), &texts[i]) && GameFileExists(name.c_str())) return false;
    }
    return true;
}

// True when the files are the set their marker describes (or were written
// before sets had markers); else the first file that is not is named once,
// and none of the slot's checkpoints is restored or listed.
bool SetWhole(int slot, const std::string (&texts)[4]) {
    if (gScriptCheckpointState.heldSets[slot].held) return true;
    Print prints[4];
    const MarkerState marker = ReadMarker(slot, prints);
    if (marker == MarkerState::Absent) return true;
    if (marker == MarkerState::Damaged) {
        RefuseGameFile(FileOf(kMarkerKind, slot).c_str(),
                       "it is not a checkpoint set's marker: the slot's checkpoints are not restored");
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (PrintOf(texts[i]) == prints[i]) continue;
        RefuseGameFile(FileOf(kKinds[i], slot).c_str(),
                       "it is not the file its checkpoint set was saved with (cut, changed or of another save): the "
                       "slot's checkpoints are not restored");
        return false;
    }
    return true;
}

// Writes the set: each new file beside the old one, then the marker (from
// which moment the new set is the slot's), then each new file renamed into
// place. False when it could not be decided (the old set then stays, and
// errno says why).
bool WriteSet(int slot, const std::string (&texts)[4], std::string *failed) {
    int step = 0;
    for (int i = 0; i < 4; ++i) {
        const std::string staged = StagedOf(kKinds[i], slot);
        Step(step++);
        if (!WriteGameFileWhole(staged.c_str(), texts[i].data(), texts[i].size())) {
            const int error = errno;
            *failed = FileOf(kKinds[i], slot);
            for (int j = 0; j < i; ++j) RemoveGameFile(StagedOf(kKinds[j], slot).c_str());
            errno = error;
            return false;
        }
    }
    const std::string marker = FileOf(kMarkerKind, slot), markerText = MarkerText(texts);
    Step(step++);
    if (!WriteGameFileWhole(marker.c_str(), markerText.data(), markerText.size())) {
        const int error = errno;
        *failed = marker;
        for (int j = 0; j < 4; ++j) RemoveGameFile(StagedOf(kKinds[j], slot).c_str());
        errno = error;
        return false;
    }
    // Decided: a rename that fails here is done by the next reader.
    for (int i = 0; i < 4; ++i) {
        Step(step++);
        RenameGameFile(StagedOf(kKinds[i], slot).c_str(), FileOf(kKinds[i], slot).c_str());
    }
    Step(step);
    return true;
}

// Saves the set, or holds it when it cannot be written (said at once).
void SaveSet(int slot, const std::string (&texts)[4]) {
    std::string failed;
    if (WriteSet(slot, texts, &failed)) {
        gScriptCheckpointState.heldSets[slot].held = false;
        // Any file of the set that failed before is written now.
        for (int i = 0; i < 4; ++i) SaveSucceeded(SaveKind::Checkpoint, FileOf(kKinds[i], slot).c_str());
        SaveSucceeded(SaveKind::Checkpoint, FileOf(kMarkerKind, slot).c_str());
        return;
    }
    SaveFailed(SaveKind::Checkpoint, failed.c_str(), errno);
    gScriptCheckpointState.heldSets[slot].held = true;
    for (int i = 0; i < 4; ++i) gScriptCheckpointState.heldSets[slot].texts[i] = texts[i];
}

bool EndsLine(char c) { return c == '\n' || c == '\r' || c == 0; }

// Each line of the text, without its end.
template <class F>
void ForEachLine(const char *text, size_t size, F &&f) {
    size_t at = 0;
    while (at < size) {
        const size_t start = at;
        while (at < size && !EndsLine(text[at])) ++at;
        if (at > start) f(std::string_view(text + start, at - start));
        ++at;
    }
}

// The key of a line: after its first character, up to the first blank.
std::string_view KeyOf(std::string_view line) {
    if (line.size() < 2) return {};
    const size_t blank = line.find(' ', 1);
    return line.substr(1, (blank == std::string_view::npos ? line.size() : blank) - 1);
}

// The blank-separated fields after a line's key.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = line.find(' ', 1);
    while (at != std::string_view::npos && at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) break;
        const size_t end = line.find(' ', at);
        out.push_back(line.substr(at, (end == std::string_view::npos ? line.size() : end) - at));
        at = end;
    }
    return out;
}

// A decimal integer field; false when it is not one. Values beyond 32 bits
// are held to the range.
bool Number(std::string_view field, int32_t *value) {
    char buffer[32];
    if (field.empty() || field.size() >= sizeof buffer) return false;
    std::memcpy(buffer, field.data(), field.size());
    buffer[field.size()] = 0;
    char *end = nullptr;
    const long long v = std::strtoll(buffer, &end, 10);
    if (end == buffer) return false;
    *value = int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    return true;
}

// A key's three numbers, "mission_slot_checkpoint".
bool ParseKey(std::string_view key, int32_t *mission, int32_t *slot, int32_t *checkpoint) {
    int32_t *parts[3] = {mission, slot, checkpoint};
    for (int i = 0; i < 3; ++i) {
        const size_t end = i < 2 ? key.find('_', 1) : key.size();
        if (end == std::string_view::npos || !Number(key.substr(0, end), parts[i])) return false;
        key = key.substr(std::min(end + 1, key.size()));
    }
    return true;
}

void AppendLine(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string &out, const char *format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

bool SavedVariable(const ScriptSymbol &s) { return (s.kind & SymKind::Var) && !(s.kind & SymKind::Define); }

bool LevelKind(const Weapon *w) { return w->flags & WeaponFlag::AutoFire; }

void WriteVariables(std::string &out, const char *key, const char *title) {
    AppendLine(out, ":%s %s\n", key, title ? title : "");
    for (int i = 0; i < gScriptCompilerState.scriptSymbolCount; ++i)
        if (SavedVariable(gScriptCompilerState.scriptSymbols[i]))
            AppendLine(out, "@%s %s %i\n", key, gScriptCompilerState.scriptSymbols[i].name,
                       ScriptSymbolInt(&gScriptCompilerState.scriptSymbols[i]));
}

void WriteObjectives(std::string &out, const char *key) {
    for (int i = 0; i < kObjectives; ++i) {
        const Objective &o = gScriptMissionState.objectives[i];
        AppendLine(out, ":%s %i %i t%s%s%s\n", key, i, o.score, o.shown ? "v" : "",
                   o.state == ObjectiveState::Failed ? "f" : "", o.state == ObjectiveState::Done ? "d" : "");
    }
}

void WriteWeapons(std::string &out, const char *key) {
    for (const Weapon *w = gWorldObjectsState.dunPlayerShip->sim->weapons; w; w = w->next) {
        if (LevelKind(w)) AppendLine(out, ":%s 0 %i\n", key, int(w->charge));
        else AppendLine(out, ":%s %i %i\n", key, w->rounds[0], w->rounds[2]);
    }
}

void WriteTallies(std::string &out, const char *key) {
    static const char *const kTags[4] = {"ek", "fk", "es", "fs"};
    for (int t = 0; t < 4; ++t) {
        AppendLine(out, ":%s %s", key, kTags[t]);
        for (int i = 0; i < kTallyTypes; ++i) AppendLine(out, " %i", gAiState.dunWeaponTallies.tally[t][i]);
        out += '\n';
    }
    AppendLine(out, ":%s sc %i %i\n", key, gScriptMissionState.missionScore, gAiState.dunWeaponTallies.killPoints);
}

// Every line of one of the set's texts that starts with `first` and carries
// the key, in file order.
template <class F>
void ForEachKeyLine(const std::string &text, char first, const char *key, F &&f) {
    ForEachLine(text.data(), text.size(), [&](std::string_view line) {
        if (line[0] == first && KeyOf(line) == key) f(line);
    });
}

bool HasKeyLine(const std::string &text, char first, const char *key) {
    bool found = false;
    ForEachKeyLine(text, first, key, [&](std::string_view) { found = true; });
    return found;
}

// The chosen checkpoint's set, read whole, or false (said once) when the
// set is not whole or the checkpoint has no lines in one of the files that
// every save writes (the title's, the objectives' and the tallies'): then
// nothing of it is restored, and the files stay as they are.
bool ReadChosenSet(const char *key, std::string (&texts)[4]) {
    const int slot = CurrentSlot();
    if (!ReadSet(slot, texts) || !SetWhole(slot, texts)) return false;
    const struct {
        char kind;
        char first;
    } kNeeded[] = {{'d', ':'}, {'o', ':'}, {'k', ':'}};
    for (const auto &n : kNeeded) {
        if (HasKeyLine(texts[KindIndex(n.kind)], n.first, key)) continue;
        char why[160];
        std::snprintf(why, sizeof why, "it has no lines of checkpoint %s%s", key,
                      n.kind == 'd' ? "" : ", which its set's other files have: the checkpoint is not restored");
        RefuseGameFile(FileOf(n.kind, slot).c_str(), why);
        return false;
    }
    return true;
}

void ReadVariables(const std::string &text, const char *key) {
    ForEachKeyLine(text, '@', key, [](std::string_view line) {
        const std::vector<std::string_view> f = Fields(line);
        int32_t value;
        if (f.size() < 2 || !Number(f[1], &value)) return;
        for (int i = 0; i < gScriptCompilerState.scriptSymbolCount; ++i) {
            ScriptSymbol &s = gScriptCompilerState.scriptSymbols[i];
            if ((s.kind & SymKind::Var) && s.name && f[0] == s.name) ScriptSetSymbolInt(&s, value);
        }
    });
}

void ReadObjectives(const std::string &text, const char *key) {
    ForEachKeyLine(text, ':', key, [](std::string_view line) {
        const std::vector<std::string_view> f = Fields(line);
        int32_t index, score;
        // A line that names no entry of the table is not ours to follow.
        if (f.size() < 3 || !Number(f[0], &index) || !Number(f[1], &score) || index < 0 || index >= kObjectives) return;
        Objective &o = gScriptMissionState.objectives[index];
        const std::string_view flags = f[2];
        o.score = score;
        o.shown = flags.find('v') != std::string_view::npos ? 0xFF : 0;
        o.state = ObjectiveState::Open;
        if (flags.find('f') != std::string_view::npos) o.state = ObjectiveState::Failed;
        if (flags.find('d') != std::string_view::npos) {
            o.state = ObjectiveState::Done;
            gScriptMissionState.missionScore =
                int32_t(std::clamp<int64_t>(int64_t(gScriptMissionState.missionScore) + score, INT32_MIN, INT32_MAX));
        }
    });
}

// The line with the key and the three after it are the four tallies (their
// tags are not looked at); the fifth gives SCORE and the kill points.
void ReadTallies(const std::string &text, const char *key) {
    std::vector<std::string_view> lines;
    ForEachLine(text.data(), text.size(), [&](std::string_view line) { lines.push_back(line); });
    size_t first = 0;
    while (first < lines.size() && !(lines[first][0] == ':' && KeyOf(lines[first]) == key)) ++first;
    if (first >= lines.size()) return;
    for (int t = 0; t < 4 && first + t < lines.size(); ++t) {
        const std::vector<std::string_view> f = Fields(lines[first + t]);
        for (int i = 0; i < kTallyTypes && i + 1 < int(f.size()); ++i)
            Number(f[i + 1], &gAiState.dunWeaponTallies.tally[t][i]);
    }
    if (first + 4 < lines.size()) {
        const std::vector<std::string_view> f = Fields(lines[first + 4]);
        if (f.size() >= 2) Number(f[1], &gScriptMissionState.missionScore);
        if (f.size() >= 3) Number(f[2], &gAiState.dunWeaponTallies.killPoints);
    }
}

}  // namespace

void CheckpointFileName(char kind, int slot, char *out, size_t size) {
    std::snprintf(out, size, "vek\\slot_%c%01i.sav", kind, slot >= 0 && slot <= 9 ? slot : 0);
}

void dunCopyOtherSaveKeys(std::string *out, const char *old, size_t size, const char *key) {
    if (!old) return;
    ForEachLine(old, size, [&](std::string_view line) {
        if (line.size() < 2 || KeyOf(line) == key) return;
        out->append(line);
        *out += '\n';
    });
}

void dunSaveGame(const char *title, int checkpoint) {
    char key[kKeyBytes];
    CurrentKey(checkpoint, key);
    const int slot = CurrentSlot();
    std::string old[4], texts[4];
    // A file that is there but cannot be read is left as it is: writing
    // over it would lose the other keys' lines.
    if (!ReadSet(slot, old)) {
        dunDebugPrintf("Cannot save checkpoint %s: a file of its set cannot be read", key);
        return;
    }
    for (int i = 0; i < 4; ++i) dunCopyOtherSaveKeys(&texts[i], old[i].data(), old[i].size(), key);
    WriteVariables(texts[0], key, title);
    WriteObjectives(texts[1], key);
    // Without a weapon the file keeps what it had.
    if (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim &&
        gWorldObjectsState.dunPlayerShip->sim->weapons)
        WriteWeapons(texts[2], key);
    else texts[2] = old[2];
    WriteTallies(texts[3], key);
    SaveSet(slot, texts);
}

void dunLoadGame() {
    char key[kKeyBytes];
    CurrentKey(gScriptCheckpointState.chosenCheckpoint, key);
    std::string texts[4];
    if (!ReadChosenSet(key, texts)) return;
    ReadVariables(texts[0], key);
    ReadObjectives(texts[1], key);
    ReadTallies(texts[3], key);
}

void dunLoadWeaponValues() {
    char key[kKeyBytes];
    CurrentKey(gScriptCheckpointState.chosenCheckpoint, key);
    std::string texts[4];
    if (!ReadChosenSet(key, texts)) return;
    // A set whose weapons' file was never written restores no weapons.
    if (texts[2].empty()) return;
    Weapon *w = gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim
                    ? gWorldObjectsState.dunPlayerShip->sim->weapons
                    : nullptr;
    bool tooMany = false;
    ForEachKeyLine(texts[2], ':', key, [&](std::string_view line) {
        if (!w) {
            tooMany = true;
            return;
        }
        const std::vector<std::string_view> f = Fields(line);
        int32_t a = 0, b = 0;
        if (f.size() >= 1) Number(f[0], &a);
        if (f.size() >= 2) Number(f[1], &b);
        if (LevelKind(w)) {
            w->charge = float(b);
            if ((w->flags & WeaponFlag::Charge) && b < 1) w->flags |= WeaponFlag::Empty;
        } else {
            w->rounds[0] = uint16_t(a);
            w->rounds[2] = uint16_t(b);
            if (a < 1 && b < 1) w->flags |= WeaponFlag::Empty;
        }
        w = w->next;
    });
    if (tooMany) dunDebugPrintf("Attempt to load more weapon values than needed. [%s]", key);
    if (w) dunDebugPrintf("Not enough weapon values loaded. [%s]", key);
}

int dunListSaveGames(int mission, int slot, int32_t *ids, char (*titles)[kSaveTitleBytes], int capacity) {
    if (capacity < 1 || !ids || !titles) return 0;
    ids[0] = -1;
    std::snprintf(titles[0], kSaveTitleBytes, "%s",
                  kMissionStart[gCoreState.options.language < 3 ? gCoreState.options.language : 0]);
    if (slot < 0 || slot > 9) return 1;
    std::string texts[4];
    if (!ReadSet(slot, texts) || !SetWhole(slot, texts)) return 1;
    // Only a checkpoint that every save's files carry: the objectives' and
    // the tallies' files name it as well as the titles' file.
    std::set<std::string_view> inObjectives, inTallies;
    ForEachLine(texts[1].data(), texts[1].size(), [&](std::string_view line) { inObjectives.insert(KeyOf(line)); });
    ForEachLine(texts[3].data(), texts[3].size(), [&](std::string_view line) { inTallies.insert(KeyOf(line)); });
    struct Entry {
        int32_t id;
        std::string_view title;
    };
    std::vector<Entry> found;
    const std::string &d = texts[0];
    ForEachLine(d.data(), d.size(), [&](std::string_view line) {
        if (line[0] != ':') return;
        int32_t m, s, id;
        const std::string_view key = KeyOf(line);
        if (!ParseKey(key, &m, &s, &id) || m != mission || s != slot) return;
        if (!inObjectives.count(key) || !inTallies.count(key)) return;
        const size_t blank = line.find(' ');
        found.push_back({id, blank == std::string_view::npos ? std::string_view() : line.substr(blank)});
    });
    std::stable_sort(found.begin(), found.end(), [](const Entry &a, const Entry &b) { return a.id < b.id; });
    int count = 1;
    for (const Entry &e : found) {
        if (count >= capacity) break;
        ids[count] = e.id;
        std::snprintf(titles[count], kSaveTitleBytes, "%.*s", int(e.title.size()), e.title.data());
        ++count;
    }
    return count;
}

void ClearCheckpointSet(int slot) {
    if (slot < 0 || slot > 9) return;
    const std::string empty[4];
    SaveSet(slot, empty);
}

void ForgetHeldCheckpoints() {
    for (HeldCheckpointSet &h : gScriptCheckpointState.heldSets) h = HeldCheckpointSet{};
}

void SetCheckpointStepHook(void (*hook)(int step)) { gScriptCheckpointState.stepHook = hook; }

void dunRestoreCheckpoint() {
    if (gScriptCheckpointState.chosenCheckpoint < 0) return;
    dunLoadGame();
    gScriptInterpState.loadNumber = gScriptCheckpointState.chosenCheckpoint;
    gScriptInterpState.loadPending = 1;
}
