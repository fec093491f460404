// The career's binary files: the captain's slot, the state file and the
// loading sizes, field by field, little-endian, with nothing between fields.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/bytes.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/log.h"
#include "core/options.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/career/checkpoints.h"
#include "script/mission/mission.h"
#include "script/script_state.h"

namespace {

constexpr char kStateFile[] = "vek\\state.inf";
constexpr char kSizeFile[] = "vek\\size.inf";

// One field of a file: `count` values of `width` bytes each (1 for text).
struct Field {
    void *value;
    int width;
    int count;
};

// The slot's fields in file order.
template <class Slot, class F>
void SlotFields(Slot &s, F &&f) {
    f(Field{(void *)s.name, 1, kCaptainNameBytes});
    f(Field{(void *)&s.slotWord, 2, 1});
    f(Field{(void *)&s.slotValue, 4, 1});
    f(Field{(void *)&s.totalScore, 4, 1});
    f(Field{(void *)&s.modeFlags, 4, 1});
    f(Field{(void *)&s.historyCount, 2, 1});
    f(Field{(void *)s.played, 2, kCareerMissions});
    f(Field{(void *)s.branch, 2, kCareerMissions});
    f(Field{(void *)s.lastTimeLow, 2, kCareerMissions});
    f(Field{(void *)s.lastTimeHigh, 2, kCareerMissions});
    f(Field{(void *)s.history, 2, kCareerMissions});
    f(Field{(void *)s.resultShare, 4, kCareerMissions});
    f(Field{(void *)s.resultValue, 4, kCareerMissions});
}

template <class State, class F>
void StateFields(State &s, F &&f) {
    f(Field{(void *)s.word, 2, StateWord::Count});
    f(Field{(void *)s.bestResult, 4, kCareerMissions});
    f(Field{(void *)s.bestTime, 4, kCareerMissions});
}

// Writes the fields one after another.
struct Encoder {
    uint8_t *out;
    size_t at = 0;
    void operator()(const Field &field) {
        auto *p = static_cast<const uint8_t *>(field.value);
        for (int i = 0; i < field.count; ++i, at += size_t(field.width)) {
            if (field.width == 1) out[at] = p[i];
            else if (field.width == 2) PutU16Le(out, at, uint16_t(reinterpret_cast<const int16_t *>(p)[i]));
            else PutU32Le(out, at, uint32_t(reinterpret_cast<const int32_t *>(p)[i]));
        }
    }
};

// Reads the fields one after another; a value past the end of the bytes
// is left as it was.
struct Decoder {
    ByteView in;
    size_t at = 0;
    void operator()(const Field &field) {
        auto *p = static_cast<uint8_t *>(field.value);
        for (int i = 0; i < field.count; ++i, at += size_t(field.width)) {
            if (field.width == 1) ReadU8(in, at, &p[i]);
            else if (field.width == 2) ReadI16Le(in, at, &reinterpret_cast<int16_t *>(p)[i]);
            else ReadI32Le(in, at, &reinterpret_cast<int32_t *>(p)[i]);
        }
    }
};

// The whole file, or false when it does not open; at most `limit` bytes
// are read of a longer one, and `longer` tells whether there were more.
bool ReadFile(const char *name, uint8_t *buffer, size_t limit, size_t *size, bool *longer = nullptr) {
    *size = 0;
    FILE *f = OpenGameFile(name, "rb");
    if (!f) return false;
    *size = std::fread(buffer, 1, limit, f);
    if (longer) *longer = std::fgetc(f) != EOF;
    std::fclose(f);
    return true;
}

// A career file as it was read: whole, or set aside (then read as missing,
// so that the file written in its place never goes over it).
bool ReadCareerFile(const char *name, uint8_t *buffer, size_t bytes, size_t *size,
                    const char *(*damage)(const uint8_t *, size_t)) {
    bool longer = false;
    if (!ReadFile(name, buffer, bytes, size, &longer)) return false;
    const char *why = longer ? "longer than a career file" : damage(buffer, *size);
    if (!why) return true;
    SetGameFileAside(name, why);
    return false;
}

// Every career's total: at most 100 missions, each of them scored in 16 bits
// twice over (the mission's score and the recorded share).
constexpr int32_t kMostCareerScore = kCareerMissions * 2 * 32767;

bool Save(const char *name, const uint8_t *bytes, size_t size) {
    if (WriteGameFileWhole(name, bytes, size)) {
        SaveSucceeded(SaveKind::Career, name);
        return true;
    }
    SaveFailed(SaveKind::Career, name, errno);
    return false;
}

// The slots whose last save failed are tried again at every save of the
// career; the player heard of them when they failed.
void RetryUnsavedSlots(int except) {
    for (int slot = 0; slot < 10; ++slot) {
        if (!gScriptCareer.unsavedSlots[slot].held || slot == except) continue;
        char name[32];
        CaptainSlotFileName(slot, name, sizeof name);
        if (WriteGameFileWhole(name, gScriptCareer.unsavedSlots[slot].bytes, kSlotFileBytes)) {
            gScriptCareer.unsavedSlots[slot].held = false;
            SaveSucceeded(SaveKind::Career, name);
        }
    }
}

int CurrentSlot() {
    int slot = gScriptCareer.careerState.word[StateWord::Slot];
    // The file name has room for one digit: another number in a damaged
    // state file means the first slot.
    return slot >= 0 && slot <= 9 ? slot : 0;
}

void ResetCareerState() {
    std::memset(&gScriptCareer.careerState, 0, sizeof gScriptCareer.careerState);
    for (int32_t &t : gScriptCareer.careerState.bestTime) t = kNewBestTime;
    std::memset(gScriptCareer.bestResultSlot, 0, sizeof gScriptCareer.bestResultSlot);
    std::memset(gScriptCareer.bestTimeSlot, 0, sizeof gScriptCareer.bestTimeSlot);
}

}  // namespace

int32_t CaptainMissionTime(int row) {
    if (row < 0 || row >= kCareerMissions) return 0;
    return int32_t(uint32_t(uint16_t(gScriptCareer.captainSlot.lastTimeLow[row])) |
                   uint32_t(uint16_t(gScriptCareer.captainSlot.lastTimeHigh[row])) << 16);
}

void SetCaptainMissionTime(int row, int32_t time) {
    if (row < 0 || row >= kCareerMissions) return;
    gScriptCareer.captainSlot.lastTimeLow[row] = int16_t(uint16_t(uint32_t(time)));
    gScriptCareer.captainSlot.lastTimeHigh[row] = int16_t(uint16_t(uint32_t(time) >> 16));
}

bool MissionTimeBeatsBest(int row, int32_t time, int32_t best) {
    constexpr int kActionMission = 99;
    return row != kActionMission ? time < best : time > best;
}

bool CareerFilesWritable() { return gScriptCareer.captainSlotRead && !gScriptMissionState.missionFromCommandLine; }

const char *CaptainSlotDamage(const uint8_t *bytes, size_t size) {
    if (size < kSlotFileBytes) return size ? "cut short" : "empty";
    CaptainSlot s{};
    DecodeCaptainSlot(bytes, size, &s);
    // The name is text that ends within its field.
    const void *end = std::memchr(bytes, 0, kCaptainNameBytes);
    if (!end) return "the captain's name has no end";
    for (const uint8_t *p = bytes; p != end; ++p)
        if (*p < 0x20 || *p == 0x7F) return "the captain's name is not text";
    if (s.historyCount < 0 || s.historyCount > kCareerMissions) return "the mission history is out of range";
    if (s.totalScore < 0 || s.totalScore > kMostCareerScore) return "the total score is out of range";
    if (s.modeFlags & ~7) return "the career's mode flags are out of range";
    for (int i = 0; i < kCareerMissions; ++i) {
        if (s.played[i] != 0 && s.played[i] != -1) return "a mission's played mark is out of range";
        if (i < s.historyCount && (s.history[i] < 0 || s.history[i] >= kCareerMissions))
            return "the mission history names no mission";
    }
    return nullptr;
}

const char *CareerStateDamage(const uint8_t *bytes, size_t size) {
    if (size < kStateFileBytes) return size ? "cut short" : "empty";
    CareerState s{};
    DecodeCareerState(bytes, size, &s);
    if (s.word[StateWord::Slot] < 0 || s.word[StateWord::Slot] > 9) return "the slot number is out of range";
    if (s.word[StateWord::Success] != 0 && s.word[StateWord::Success] != -1) return "the last success is out of range";
    for (int i = 0; i < kCareerMissions; ++i)
        if (s.bestTime[i] < 0 || s.bestResult[i] < 0) return "a best result or time is out of range";
    return nullptr;
}

namespace {
const char *const kDefaultCaptainNames[3] = {"Unknown Captain", "Capitaine Inconnu", "Unbekannter Kapit\xE4n"};
}  // namespace

const char *DefaultCaptainName(int language) {
    if (gScriptCareer.defaultNameOverride[0]) return gScriptCareer.defaultNameOverride;
    return kDefaultCaptainNames[language >= 0 && language < 3 ? language : 0];
}

bool IsDefaultCaptainName(const char *name) {
    if (!name) return false;
    if (gScriptCareer.defaultNameOverride[0] && std::strcmp(name, gScriptCareer.defaultNameOverride) == 0) return true;
    for (const char *standard : kDefaultCaptainNames)
        if (std::strcmp(name, standard) == 0) return true;
    return false;
}

void SetDefaultCaptainName(const char *name) {
    std::snprintf(gScriptCareer.defaultNameOverride, sizeof gScriptCareer.defaultNameOverride, "%s", name ? name : "");
}

void CaptainSlotFileName(int slot, char *out, size_t size) { std::snprintf(out, size, "vek\\slot%01i.sav", slot); }

void EncodeCaptainSlot(const CaptainSlot &slot, uint8_t out[kSlotFileBytes]) {
    Encoder e{out};
    SlotFields(slot, e);
}

void DecodeCaptainSlot(const uint8_t *bytes, size_t size, CaptainSlot *slot) {
    Decoder d{BytesOf(bytes, size)};
    SlotFields(*slot, d);
    slot->name[kCaptainNameBytes - 1] = 0;
}

void EncodeCareerState(const CareerState &state, uint8_t out[kStateFileBytes]) {
    Encoder e{out};
    StateFields(state, e);
}

void DecodeCareerState(const uint8_t *bytes, size_t size, CareerState *state) {
    Decoder d{BytesOf(bytes, size)};
    StateFields(*state, d);
}

void dunWriteStateFile() {
    // A mission named on the command line flies for no captain: whatever
    // career is on disk stays as it is.
    if (gScriptMissionState.missionFromCommandLine) return;
    uint8_t bytes[kStateFileBytes];
    EncodeCareerState(gScriptCareer.careerState, bytes);
    Save(kStateFile, bytes, sizeof bytes);
    RetryUnsavedSlots(-1);
}

void dunReadStateFile() {
    uint8_t bytes[kStateFileBytes];
    size_t size;
    std::memset(gScriptCareer.loadSizes, 0, sizeof gScriptCareer.loadSizes);
    if (ReadFile(kSizeFile, bytes, kSizeFileBytes, &size)) {
        ByteView sizes = BytesOf(bytes, size);
        for (int i = 0; i < kCareerMissions; ++i) ReadI32Le(sizes, size_t(i) * 4, &gScriptCareer.loadSizes[i]);
    }
    if (ReadCareerFile(kStateFile, bytes, sizeof bytes, &size, CareerStateDamage)) {
        DecodeCareerState(bytes, size, &gScriptCareer.careerState);
    } else {
        ResetCareerState();
        dunWriteStateFile();
    }
    if (gCoreState.options.optSlotGiven)
        gScriptCareer.careerState.word[StateWord::Slot] = int16_t(gCoreState.options.optSaveSlot);
}

void dunWriteCaptainSlot() {
    if (gScriptMissionState.missionFromCommandLine) return;
    uint8_t bytes[kSlotFileBytes];
    EncodeCaptainSlot(gScriptCareer.captainSlot, bytes);
    const int slot = CurrentSlot();
    char name[32];
    CaptainSlotFileName(slot, name, sizeof name);
    UnsavedSlot &unsaved = gScriptCareer.unsavedSlots[slot];
    unsaved.held = !Save(name, bytes, sizeof bytes);
    if (unsaved.held) std::memcpy(unsaved.bytes, bytes, sizeof bytes);
    RetryUnsavedSlots(slot);
}

void ForgetUnsavedCareer() {
    for (UnsavedSlot &u : gScriptCareer.unsavedSlots) u.held = false;
    ForgetHeldCheckpoints();
}

bool dunReadCaptainSlot() {
    char name[32];
    CaptainSlotFileName(CurrentSlot(), name, sizeof name);
    uint8_t bytes[kSlotFileBytes];
    size_t size;
    const char *standard = DefaultCaptainName(gCoreState.options.language);
    gScriptCareer.captainSlotRead = 1;
    const UnsavedSlot &unsaved = gScriptCareer.unsavedSlots[CurrentSlot()];
    if (unsaved.held) {
        std::memcpy(bytes, unsaved.bytes, sizeof bytes);
        size = sizeof bytes;
    } else if (!ReadCareerFile(name, bytes, sizeof bytes, &size, CaptainSlotDamage)) {
        std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "%s", standard);
        // A new slot also rebuilds the available missions.
        dunNewCaptainSlot();
        gCoreState.options.optArcade = 0;
        gScriptCareer.captainNamed = 0;
        return false;
    }
    DecodeCaptainSlot(bytes, size, &gScriptCareer.captainSlot);
    // An empty slot saved in another language holds that language's
    // default name: still empty, and named in this one's words.
    gScriptCareer.captainNamed = IsDefaultCaptainName(gScriptCareer.captainSlot.name) ? 0 : 0xFF;
    if (!gScriptCareer.captainNamed)
        std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "%s", standard);
    if (gScriptCareer.captainNamed && gScriptCareer.captainSlot.modeFlags == 0) gScriptCareer.captainSlot.modeFlags = 6;
    if (gCoreState.options.optFrontEndStart)
        gCoreState.options.optArcade = (gScriptCareer.captainSlot.modeFlags & 1) ? 0xFF : 0;
    return true;
}

void dunNewCaptainSlot() {
    char name[kCaptainNameBytes];
    std::memcpy(name, gScriptCareer.captainSlot.name, sizeof name);
    std::memset(&gScriptCareer.captainSlot, 0, sizeof gScriptCareer.captainSlot);
    std::memcpy(gScriptCareer.captainSlot.name, name, sizeof name);
    gScriptCareer.captainSlot.name[kCaptainNameBytes - 1] = 0;
    gScriptCareer.captainSlot.modeFlags = 4;
    dunWriteCaptainSlot();
    // The slot's checkpoints belong to its old career.
    ClearCheckpointSet(CurrentSlot());
    dunFreeTimelines();
    dunRebuildAvailableMissions();
}

uint16_t MissionLoadSize(int mission) {
    if (mission < 0 || mission >= kCareerMissions) return 0;
    int32_t n = gScriptCareer.loadSizes[mission];
    return n > 0 && n <= 0xFFFF ? uint16_t(n) : 0;
}
