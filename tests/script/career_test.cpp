// The career files' byte layouts, their reading and writing, the mission
// table and the availability rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RES/util.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/front/front_state.h"
#include "gui/front/timeline.h"
#include "os/files/paths.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/screens.h"
#include "script/script_state.h"

namespace {

// Game paths may use backslashes.
std::vector<uint8_t> ReadBytes(const char *path) {
    // A file that cannot be opened gives an empty vector, the same as an empty file; the path is
    // resolved first so backslashed game paths reach the host file.
    std::vector<uint8_t> out;
    if (FILE *f = std::fopen(osResolvePath(path, false).c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
        std::fclose(f);
    }
    return out;
}

// The path is used as given, not resolved. With size 0 the write is skipped, leaving an empty
// file. The path cache is flushed so the next resolve sees the new file.
void WriteBytes(const char *path, const void *data, size_t size) {
    std::system("mkdir -p vek");
    FILE *f = std::fopen(path, "wb");
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    osFlushPathCache();
}

int64_t Field(const uint8_t *b, size_t at, int width) {
    uint32_t v = 0;
    // Bytes are read little-endian. For example, FE FF at width 2 gives 0xFFFE.
    for (int i = 0; i < width; ++i) v |= uint32_t(b[at + i]) << (8 * i);
    // Sign-extends from the field's width, so FE FF reads as -2, and 04 03 02 01 at width 4 reads
    // as 0x01020304.
    return width == 2 ? int64_t(int16_t(v)) : int64_t(int32_t(v));
}

class Career : public testing::Test {
protected:
    ruvotest::TempDir dir;
    void SetUp() override {
        ResetOptions();
        std::system("mkdir -p vek/resource/scripts");
        osFlushPathCache();
        // A slot whose save failed in a test before (a mission's end in a
        // folder without "vek") would be read in place of the file, and its
        // next save here would tell of the tries that failed there.
        ResetScriptCareerState();
        gCoreState.files.failingSaves.clear();
        gScriptMissionState.careerMission = 0;
        // The random source is seeded the same in every test, so results drawn from it repeat from
        // run to run.
        dunSeedRand15(1);
    }
    void TearDown() override {
        // Frees any timelines a test built before options are reset for the next test.
        dunFreeTimelines();
        ResetOptions();
    }
    // Parses table text straight from memory, so the precedence file is not read.
    static void Table(const std::string &csv) { ParsePrecedence(csv.data(), csv.size()); }
    static std::vector<int> Available() {
        // Copies only the first availableCount entries of the available list, in list order.
        return {gScriptCareer.availableMissions, gScriptCareer.availableMissions + gScriptCareer.availableCount};
    }
};

// Where each field lies in the slot file, written out by hand.
TEST_F(Career, SlotFileLayout) {
    // Each field gets its own value over a buffer filled with 0xEE, so a field written to the
    // wrong offset, or a byte the encoder skips, shows in the checks.
    CaptainSlot s{};
    std::snprintf(s.name, sizeof s.name, "Ada");
    s.slotWord = -2;
    s.slotValue = 0x01020304;
    s.totalScore = 123456;
    s.modeFlags = 6;
    s.historyCount = 3;
    s.played[5] = -1;
    s.branch[6] = 1;
    s.lastTimeLow[7] = 77;
    s.lastTimeHigh[99] = 99;
    s.history[2] = 42;
    s.resultShare[4] = -50;
    s.resultValue[99] = 0x7FFFFFFF;
    uint8_t b[kSlotFileBytes];
    std::memset(b, 0xEE, sizeof b);
    EncodeCaptainSlot(s, b);
    EXPECT_EQ(std::string((const char *)b), "Ada");
    // The name field spans bytes 0 to 23, and its last byte is always the terminator.
    EXPECT_EQ(b[23], 0);
    const struct {
        size_t at;
        int width;
        int64_t value;
    } fields[] = {
        {24, 2, -2},
        {26, 4, 0x01020304},
        {30, 4, 123456},
        {34, 4, 6},
        {38, 2, 3},
        {40 + 2 * 5, 2, -1},
        {240 + 2 * 6, 2, 1},
        {440 + 2 * 7, 2, 77},
        {640 + 2 * 99, 2, 99},
        {840 + 2 * 2, 2, 42},
        {1040 + 4 * 4, 4, -50},
        {1440 + 4 * 99, 4, 0x7FFFFFFF},
        {1836, 4, 0x7FFFFFFF},
    };
    // Arrays of 100 entries follow one another from offset 40, so played[5] lies at 40 + 2*5 = 50.
    // resultValue[99] at 1440 + 396 = 1836 fills the file's last four bytes.
    for (const auto &f : fields) EXPECT_EQ(Field(b, f.at, f.width), f.value) << "offset " << f.at;
    CaptainSlot back{};
    DecodeCaptainSlot(b, sizeof b, &back);
    // Decoding the encoded bytes must give back a struct equal byte for byte to the one encoded.
    EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
}

TEST_F(Career, StateFileLayout) {
    CareerState s{};
    for (int i = 0; i < StateWord::Count; ++i) s.word[i] = int16_t(i * 11 - 30);
    s.bestResult[0] = 5;
    s.bestResult[99] = -7;
    s.bestTime[0] = 360000;
    s.bestTime[99] = 1234;
    uint8_t b[kStateFileBytes];
    EncodeCareerState(s, b);
    // The state words are 2 bytes each from offset 0 and fill the bytes before 20. After them come
    // bestResult at 20 and bestTime at 420, 4 bytes each, so bestTime[99] is at 420 + 396 = 816.
    for (int i = 0; i < StateWord::Count; ++i) EXPECT_EQ(Field(b, size_t(2 * i), 2), i * 11 - 30);
    EXPECT_EQ(Field(b, 20, 4), 5);
    EXPECT_EQ(Field(b, 20 + 4 * 99, 4), -7);
    EXPECT_EQ(Field(b, 420, 4), 360000);
    EXPECT_EQ(Field(b, 816, 4), 1234);
    CareerState back{};
    DecodeCareerState(b, sizeof b, &back);
    EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
}

// A short or empty file leaves the fields past its end as they were.
TEST_F(Career, ShortFilesLeaveTheRest) {
    CaptainSlot s{};
    s.totalScore = 999;
    s.played[0] = 7;
    uint8_t b[30] = {'B', 'o', 'b'};
    b[24] = 9;  // slot word
    b[26] = 1;  // slot value
    // Only 29 of the 30 bytes are given. The name and the 2-byte slot word at 24 fit, but the
    // 4-byte slot value at 26 would need byte 29, so it keeps its old 0 even though b[26] is 1.
    DecodeCaptainSlot(b, 29, &s);
    EXPECT_STREQ(s.name, "Bob");
    EXPECT_EQ(s.slotWord, 9);
    EXPECT_EQ(s.slotValue, 0) << "a value cut by the end is not read";
    EXPECT_EQ(s.totalScore, 999);
    EXPECT_EQ(s.played[0], 7);
    // A name without its terminator still ends inside its field.
    uint8_t longName[kCaptainNameBytes];
    std::memset(longName, 'x', sizeof longName);
    // A name field with no terminator is cut to kCaptainNameBytes - 1 characters.
    DecodeCaptainSlot(longName, sizeof longName, &s);
    EXPECT_EQ(std::strlen(s.name), size_t(kCaptainNameBytes - 1));
    CareerState st{};
    st.bestTime[3] = 42;
    // Null data with size 0 leaves every field untouched.
    DecodeCareerState(nullptr, 0, &st);
    EXPECT_EQ(st.bestTime[3], 42);
}

TEST_F(Career, MissingStateFileIsMadeNew) {
    // A score of 5 in memory shows that a missing state file resets the state rather than keeping
    // what was there.
    gScriptCareer.careerState.word[StateWord::Score] = 5;
    dunReadStateFile();
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Score], 0);
    for (int32_t t : gScriptCareer.careerState.bestTime) ASSERT_EQ(t, kNewBestTime);
    std::vector<uint8_t> b = ReadBytes("vek/state.inf");
    ASSERT_EQ(b.size(), kStateFileBytes);
    // Checks bestTime[50] in the newly written file.
    EXPECT_EQ(Field(b.data(), 420 + 4 * 50, 4), kNewBestTime);
    for (int32_t s : gScriptCareer.loadSizes) ASSERT_EQ(s, 0) << "no size file";

    // Written and read back; a slot given on the command line wins.
    gScriptCareer.careerState.word[StateWord::Slot] = 3;
    gScriptCareer.careerState.bestResult[8] = 640;
    dunWriteStateFile();
    gScriptCareer.careerState = CareerState{};
    // The slot given on the command line, 4, replaces the 3 that was just written.
    gCoreState.options.optSlotGiven = 0xFF;
    gCoreState.options.optSaveSlot = 4;
    dunReadStateFile();
    EXPECT_EQ(gScriptCareer.careerState.bestResult[8], 640);
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Slot], 4);
}

TEST_F(Career, SizeFileGivesLoadSteps) {
    int32_t sizes[100] = {};
    sizes[2] = 77;
    sizes[3] = -1;
    // These 14 bytes hold sizes 0 to 2 whole but only half of size 3, so mission 3 reads 0 rather
    // than a partly read -1.
    WriteBytes("vek/size.inf", sizes, 4 * 3 + 2);  // short: mission 3 is cut
    dunReadStateFile();
    EXPECT_EQ(MissionLoadSize(2), 77);
    EXPECT_EQ(MissionLoadSize(3), 0);
    // Mission numbers outside 0 to 99 give 0.
    EXPECT_EQ(MissionLoadSize(-1), 0);
    EXPECT_EQ(MissionLoadSize(100), 0);
}

TEST_F(Career, MissingSlotIsMadeNew) {
    const struct {
        int language;
        const char *name;
    } cases[] = {{0, "Unknown Captain"}, {1, "Capitaine Inconnu"}, {2, "Unbekannter Kapit\xE4n"}};
    for (const auto &c : cases) {
        gCoreState.options.language = uint16_t(c.language);
        // Using the language as the slot number gives each case its own slot file.
        gScriptCareer.careerState.word[StateWord::Slot] = int16_t(c.language);
        // A companion file holding "old" already exists before the read.
        WriteBytes(("vek/slot_d" + std::to_string(c.language) + ".sav").c_str(), "old", 3);
        // Non-default values in memory, so each reset checked below is visible.
        gCoreState.options.optArcade = 0xFF;
        gScriptCareer.captainNamed = 0xFF;
        gScriptCareer.captainSlot.totalScore = 5;
        EXPECT_FALSE(dunReadCaptainSlot());
        EXPECT_STREQ(gScriptCareer.captainSlot.name, c.name);
        EXPECT_EQ(gScriptCareer.captainSlot.modeFlags, 4);
        EXPECT_EQ(gScriptCareer.captainSlot.totalScore, 0);
        EXPECT_EQ(gCoreState.options.optArcade, 0);
        EXPECT_EQ(gScriptCareer.captainNamed, 0);
        char file[32];
        CaptainSlotFileName(c.language, file, sizeof file);
        EXPECT_EQ(ReadBytes(file).size(), kSlotFileBytes) << "the new slot is written";
        for (char kind : {'w', 'o', 'd', 'k'}) {
            std::string cp = std::string("vek/slot_") + kind + std::to_string(c.language) + ".sav";
            // Every companion file exists and is empty afterwards, including the d file that held
            // "old".
            EXPECT_TRUE(osHostPathExists(cp.c_str())) << cp;
            EXPECT_EQ(ReadBytes(cp.c_str()).size(), 0u) << cp;
        }
    }
}

TEST_F(Career, ReadingASlot) {
    const struct {
        const char *name;
        int32_t flags;
        bool frontEnd;
        int32_t flagsAfter;
        uint8_t named, arcade;
    } cases[] = {
        {"Ada", 0, true, 6, 0xFF, 0},     // named, no flags yet: a simulation career
        {"Ada", 3, true, 3, 0xFF, 0xFF},  // arcade from bit 0 at the front end
        {"Ada", 3, false, 3, 0xFF, 0},    // a command-line mission keeps the option
        {"Unknown Captain", 0, true, 0, 0, 0},
    };
    for (const auto &c : cases) {
        CaptainSlot s{};
        std::snprintf(s.name, sizeof s.name, "%s", c.name);
        s.modeFlags = c.flags;
        s.totalScore = 321;
        uint8_t b[kSlotFileBytes];
        EncodeCaptainSlot(s, b);
        WriteBytes("vek/slot0.sav", b, sizeof b);
        gScriptCareer.captainSlot = CaptainSlot{};
        gCoreState.options.optFrontEndStart = c.frontEnd ? 0xFF : 0;
        gCoreState.options.optArcade = 0;
        // The file's score, 321, must replace the cleared slot in memory.
        EXPECT_TRUE(dunReadCaptainSlot());
        EXPECT_EQ(gScriptCareer.captainSlot.totalScore, 321);
        EXPECT_EQ(gScriptCareer.captainSlot.modeFlags, c.flagsAfter) << c.name << c.flags;
        EXPECT_EQ(gScriptCareer.captainNamed, c.named) << c.name;
        EXPECT_EQ(gCoreState.options.optArcade, c.arcade) << c.name << c.flags;
    }
    // A damaged state file's slot number still names a one-digit file.
    char file[32];
    // Read with a slot word of -300, the slot still has to load; the loop above left slot0.sav in
    // place.
    gScriptCareer.careerState.word[StateWord::Slot] = -300;
    std::memset(gScriptCareer.captainSlot.name, 0, sizeof gScriptCareer.captainSlot.name);
    EXPECT_TRUE(dunReadCaptainSlot());
    CaptainSlotFileName(0, file, sizeof file);
    // Slot file names use the backslashed form of game paths.
    EXPECT_STREQ(file, "vek\\slot0.sav");
}

// A slot only visited in one language (the roster saves it as it leaves)
// holds that language's default name; another language reads it as the
// empty slot it is, named in its own words. A named captain stays named.
TEST_F(Career, AnEmptySlotSavedInOneLanguageIsEmptyInTheOthers) {
    const char *const kDefaults[3] = {"Unknown Captain", "Capitaine Inconnu", "Unbekannter Kapit\xE4n"};
    for (int written = 0; written < 3; ++written)
        for (int read = 0; read < 3; ++read) {
            SCOPED_TRACE(std::to_string(written) + " read in " + std::to_string(read));
            // With the slot file removed, the first read fails and makes the written language's
            // default slot, which is then saved and read in the other language.
            std::remove("vek/slot0.sav");
            osFlushPathCache();
            gCoreState.options.language = uint16_t(written);
            EXPECT_FALSE(dunReadCaptainSlot());
            dunWriteCaptainSlot();
            gCoreState.options.language = uint16_t(read);
            gScriptCareer.captainSlot = CaptainSlot{};
            gScriptCareer.captainNamed = 0xFF;
            EXPECT_TRUE(dunReadCaptainSlot());
            EXPECT_EQ(gScriptCareer.captainNamed, 0);
            EXPECT_STREQ(gScriptCareer.captainSlot.name, kDefaults[read]);
            EXPECT_EQ(gScriptCareer.captainSlot.modeFlags, 4);
        }
    // A real name is kept as named in every language, and its flags of 2 are not replaced.
    CaptainSlot named{};
    std::snprintf(named.name, sizeof named.name, "%s", "Ilsa Merrow");
    named.modeFlags = 2;
    uint8_t b[kSlotFileBytes];
    EncodeCaptainSlot(named, b);
    WriteBytes("vek/slot0.sav", b, sizeof b);
    for (int language = 0; language < 3; ++language) {
        gCoreState.options.language = uint16_t(language);
        EXPECT_TRUE(dunReadCaptainSlot());
        EXPECT_EQ(gScriptCareer.captainNamed, 0xFF) << language;
        EXPECT_STREQ(gScriptCareer.captainSlot.name, "Ilsa Merrow");
    }
}

// A career file that no career could have written is set aside under a
// name of its own, with one line naming it, before anything is written in
// its place; a whole one is read as it is.
TEST_F(Career, DamagedCareerFilesAreSetAsideBeforeAnythingIsWritten) {
    CaptainSlot good{};
    std::snprintf(good.name, sizeof good.name, "%s", "Ada Quill");
    good.totalScore = 600;
    good.modeFlags = 2;
    good.historyCount = 1;
    good.history[0] = 1;
    good.played[1] = -1;
    uint8_t whole[kSlotFileBytes];
    EncodeCaptainSlot(good, whole);
    // 1,840 bytes of noise, as a damaged disc gives them.
    uint8_t noise[kSlotFileBytes];
    // Deterministic noise, so the case repeats exactly on every run.
    for (size_t i = 0; i < sizeof noise; ++i) noise[i] = uint8_t((i * 2654435761u) >> 13);
    // Each damaged case is a copy of the whole encoding with one change applied.
    const auto with = [&](auto change) {
        std::vector<uint8_t> b(whole, whole + sizeof whole);
        change(b);
        return b;
    };
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        // The text the one damage line must contain. For random bytes it is empty, which find
        // always locates at 0, so any reason is accepted.
        const char *why;  // null: whole
    } cases[] = {
        {"whole", with([](auto &) {}), nullptr},
        {"cut short", with([](auto &b) { b.resize(900); }), "cut short"},
        {"empty", {}, "empty"},
        {"too long", with([](auto &b) { b.push_back(0); }), "longer"},
        {"random bytes", std::vector<uint8_t>(noise, noise + sizeof noise), ""},
        {"a name without its end", with([](auto &b) { std::memset(b.data(), 'A', kCaptainNameBytes); }), "name"},
        {"a score no career holds", with([](auto &b) {
             // Bytes 30 to 33 hold totalScore (offset 30, width 4), here set to a value the reader
             // rejects.
             b[30] = 0x4B;
             b[31] = 0x00;
             b[32] = 0x00;
             b[33] = 0x4B;
         }),
         "score"},
        {"a played mark out of range", with([](auto &b) { b[40 + 2 * 7] = 5; }), "played"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The wildcard also removes the previous case's .bad file, so each case starts with no
        // slot files.
        std::system("rm -f vek/slot0.sav*");
        WriteBytes("vek/slot0.sav", c.bytes.data(), c.bytes.size());
        gScriptCareer.careerState.word[StateWord::Slot] = 0;
        testing::internal::CaptureStderr();
        const bool read = dunReadCaptainSlot();
        const std::string err = testing::internal::GetCapturedStderr();
        if (!c.why) {
            EXPECT_TRUE(read);
            EXPECT_STREQ(gScriptCareer.captainSlot.name, "Ada Quill");
            EXPECT_EQ(gScriptCareer.captainSlot.totalScore, 600);
            EXPECT_EQ(err.find("Damaged"), std::string::npos) << err;
            continue;
        }
        // Read as missing: a new slot, written where the damaged one was.
        EXPECT_FALSE(read);
        EXPECT_STREQ(gScriptCareer.captainSlot.name, "Unknown Captain");
        EXPECT_EQ(ReadBytes("vek/slot0.sav").size(), kSlotFileBytes);
        // The damaged bytes are kept aside as they were.
        EXPECT_EQ(ReadBytes("vek/slot0.sav.bad"), c.bytes);
        EXPECT_NE(err.find("Damaged file vek\\slot0.sav"), std::string::npos) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_NE(err.find("vek\\slot0.sav.bad"), std::string::npos) << err;
        // Exactly one line is written to stderr, naming both the damaged file and where it was set
        // aside.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // The state file the same way: cut short, and a slot number out of range.
    for (size_t size : {size_t(100), kStateFileBytes}) {
        std::vector<uint8_t> b(kStateFileBytes, 0);
        b[0] = 0x7F;  // slot 127
        b.resize(size);
        std::system("rm -f vek/state.inf*");
        WriteBytes("vek/state.inf", b.data(), b.size());
        testing::internal::CaptureStderr();
        dunReadStateFile();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadBytes("vek/state.inf.bad"), b) << size;
        EXPECT_EQ(ReadBytes("vek/state.inf").size(), kStateFileBytes) << size;
        EXPECT_EQ(gScriptCareer.careerState.bestTime[7], kNewBestTime) << size;
        EXPECT_NE(err.find("Damaged file vek\\state.inf"), std::string::npos) << err;
    }
}

// Fifteen column names. A table holding only this header still loads, as MissingMissionTable
// shows.
const char kHeader[] =
    "Index,Mission,Name,NameFr,NameDe,Spare,Prereq,BranchMission,BranchValue,V10,ResultMax,V12,"
    "Spare2,V14,End\r\n";

TEST_F(Career, MissionTableRows) {
    gCoreState.options.language = 1;
    std::string longName(120, 'n');
    // Row 2's quoted fields lose their quotes, and language 1 takes the NameFr column.
    Table(std::string(kHeader) +
          "2,7,\"Two\",\"Deux\",Zwei,,0,0,0,10,1000,12,,14,\r\n"
          "1,3,One,Un,Eins,,,,,,0x10,,,\r\n"          // empty fields are 0; %i reads hex
          "150,9,Far,Loin,Weit,,0,0,0,0,0,0,,0,\r\n"  // outside the table: skipped
          "-1,9,Neg,Neg,Neg,,0,0,0,0,0,0,,0\n"        // fourteen fields, no comma: the next line stays a row
          "4,5,A," +
          longName +
          ",C,,1,2,1,0,0,0,,0,\r\n"
          "5,0,Stop,Stop,Stop,,0,0,0,0,0,0,,0,\r\n"
          "6,6,After,After,After,,0,0,0,0,0,0,,0,\r\n");
    EXPECT_EQ(gScriptCareer.missionTable[2].missionNumber, 7);
    EXPECT_STREQ(gScriptCareer.missionTable[2].name, "Deux");
    EXPECT_EQ(gScriptCareer.missionTable[2].value10, 10);
    EXPECT_EQ(gScriptCareer.missionTable[2].resultMax, 1000);
    EXPECT_EQ(gScriptCareer.missionTable[2].value12, 12);
    EXPECT_EQ(gScriptCareer.missionTable[2].followOn, 14);
    EXPECT_EQ(gScriptCareer.missionTable[1].missionNumber, 3);
    EXPECT_EQ(gScriptCareer.missionTable[1].prerequisite, 0);
    EXPECT_EQ(gScriptCareer.missionTable[1].resultMax, 16);
    EXPECT_EQ(gScriptCareer.missionTable[4].missionNumber, 5);
    // The 120-character name is cut to fit its field with a terminator.
    EXPECT_EQ(std::strlen(gScriptCareer.missionTable[4].name), size_t(kMissionNameBytes - 1));
    EXPECT_EQ(gScriptCareer.missionTable[4].branchMission, 2);
    // Row 4 names mission 2 as its branch, with branch value 1, so branchTargets[2] becomes 1.
    EXPECT_EQ(gScriptCareer.branchTargets[2], 1);
    EXPECT_EQ(gScriptCareer.branchTargets[1], 0);
    EXPECT_EQ(gScriptCareer.missionTable[6].missionNumber, 0) << "rows after the stop row are not read";
    // A row never read keeps a prerequisite of -1, unlike the 0 an empty field gives.
    EXPECT_EQ(gScriptCareer.missionTable[6].prerequisite, -1);
    for (int i : {0, 3, 99}) EXPECT_EQ(gScriptCareer.missionTable[i].missionNumber, 0) << i;
}

// A row with bytes that are no text (the file damaged there) ends the
// table: the rows before it are taken, and the file is named once.
TEST_F(Career, AMissionTableDamagedPartWayKeepsTheRowsBeforeIt) {
    // Removing the log first leaves only this test's message in it.
    std::remove("debug.txt");
    const std::string table = std::string(kHeader) + "1,3,One,Un,Eins,,,,,,0,,,\r\n" +
                              "2,7,Tw\x8Do,Deux,Zwei,,0,0,0,0,0,0,,0,\r\n" +
                              "3,4,Three,Trois,Drei,,0,0,0,0,0,0,,0,\r\n";
    WriteBytes("vek/resource/scripts/precedence.csv", table.data(), table.size());
    ASSERT_TRUE(dunLoadPrecedence());
    EXPECT_EQ(gScriptCareer.missionTable[1].missionNumber, 3);
    EXPECT_EQ(gScriptCareer.missionTable[2].missionNumber, 0);
    EXPECT_EQ(gScriptCareer.missionTable[3].missionNumber, 0);
    std::stringstream said;
    said << std::ifstream("debug.txt", std::ios::binary).rdbuf();
    const std::string log = said.str();
    EXPECT_NE(log.find("Short data file vek\\resource\\scripts\\precedence.csv: line 3 holds bytes that are no "
                       "text; the rows before it are used"),
              std::string::npos)
        << log;
}

TEST_F(Career, MissingMissionTable) {
    // Without the file, loading fails.
    EXPECT_FALSE(dunLoadPrecedence());
    WriteBytes("vek/resource/scripts/precedence.csv", kHeader, sizeof kHeader - 1);
    EXPECT_TRUE(dunLoadPrecedence());
}

TEST_F(Career, Availability) {
    // 1 opens the career; 2 needs 1; 3 is the branch taken when 2 ended
    // with result 1, 4 when it ended otherwise; 32 is the late career;
    // 40 is late and open; 90 is after the late career.
    Table(std::string(kHeader) +
          "1,1,A,A,A,,0,0,0,0,100,0,,0,\n"
          "2,2,B,B,B,,1,0,0,0,100,0,,0,\n"
          "3,3,C,C,C,,2,2,1,0,100,0,,0,\n"
          "4,4,D,D,D,,2,2,0,0,100,0,,0,\n"
          "32,32,L,L,L,,0,0,0,0,100,0,,0,\n"
          "40,40,M,M,M,,0,0,0,0,100,0,,0,\n"
          "90,90,N,N,N,,0,0,0,0,100,0,,0,\n");
    const struct {
        std::vector<int> played;
        int branchOf2;
        std::vector<int> open;
        int current;
    } cases[] = {
        // An open row 1 hands the current mission on to the next open row.
        {{}, 0, {1, 32, 40, 90}, 32},    {{1}, 0, {2, 32, 40, 90}, 2}, {{1, 2}, 1, {3, 32, 40, 90}, 3},
        {{1, 2}, 0, {4, 32, 40, 90}, 4}, {{1, 2, 32}, 1, {40}, 40},    {{1, 2, 3, 4, 32, 40, 90}, 1, {}, 1},
    };
    for (const auto &c : cases) {
        gScriptCareer.captainSlot = CaptainSlot{};
        // -1 marks a mission as played, the same mark dunRecordMissionResult leaves.
        for (int m : c.played) gScriptCareer.captainSlot.played[m] = -1;
        gScriptCareer.captainSlot.branch[2] = int16_t(c.branchOf2);
        dunRebuildAvailableMissions();
        EXPECT_EQ(Available(), c.open) << c.played.size();
        EXPECT_EQ(gScriptMissionState.careerMission, c.current) << c.played.size();
    }
    // Row 1 alone stays current.
    Table(std::string(kHeader) + "1,1,A,A,A,,0,0,0,0,100,0,,0,\n2,2,B,B,B,,1,0,0,0,100,0,,0,\n");
    gScriptCareer.captainSlot = CaptainSlot{};
    gScriptMissionState.careerMission = 2;
    dunRebuildAvailableMissions();
    EXPECT_EQ(Available(), std::vector<int>{1});
    EXPECT_EQ(gScriptMissionState.careerMission, 1);
}

TEST_F(Career, Recording) {
    Table(std::string(kHeader) + "1,1,A,A,A,,0,0,0,0,1000,0,,0,\n2,2,B,B,B,,0,0,0,0,5,0,,0,\n");
    gScriptCareer.careerState.word[StateWord::Slot] = 2;
    gScriptMissionState.careerMission = 1;
    dunRecordMissionResult();
    // The share is random (seeded in SetUp), so only its form is checked: a multiple of 10 in [0,
    // 1000).
    int32_t first = gScriptCareer.captainSlot.resultShare[1];
    EXPECT_EQ(first % 10, 0);
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 1000);
    EXPECT_EQ(gScriptCareer.captainSlot.played[1], -1);
    EXPECT_EQ(gScriptCareer.captainSlot.branch[1], 1);
    EXPECT_EQ(gScriptCareer.captainSlot.historyCount, 1);
    EXPECT_EQ(gScriptCareer.captainSlot.history[0], 1);
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Score], first);
    EXPECT_EQ(gScriptCareer.captainSlot.totalScore, first);
    EXPECT_EQ(gScriptCareer.careerState.bestResult[1], first);
    // The best result remembers the slot word at the time it was set, here 2.
    EXPECT_EQ(gScriptCareer.bestResultSlot[1], 2);

    // A replay keeps the mission played and adds to the history and total.
    gScriptCareer.careerState.word[StateWord::Slot] = 3;
    dunRecordMissionResult();
    EXPECT_EQ(gScriptCareer.captainSlot.played[1], -1);
    EXPECT_EQ(gScriptCareer.captainSlot.historyCount, 2);
    EXPECT_EQ(gScriptCareer.captainSlot.totalScore, first + gScriptCareer.captainSlot.resultShare[1]);
    // The best-result slot moves to 3 only if the replay's share beats the first.
    EXPECT_EQ(gScriptCareer.bestResultSlot[1], gScriptCareer.captainSlot.resultShare[1] > first ? 3 : 2);

    // A result maximum under 10 gives nothing to share.
    gScriptMissionState.careerMission = 2;
    dunRecordMissionResult();
    EXPECT_EQ(gScriptCareer.captainSlot.resultShare[2], 0);
    // A full history stops growing.
    gScriptCareer.captainSlot.historyCount = kCareerMissions;
    dunRecordMissionResult();
    EXPECT_EQ(gScriptCareer.captainSlot.historyCount, kCareerMissions);
}

TEST_F(Career, CompleteAllMissions) {
    Table(std::string(kHeader) + "1,1,A,A,A,,0,0,0,0,100,0,,0,\n2,2,B,B,B,,1,0,0,0,100,0,,0,\n");
    std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "Ada");
    // Set so the reset to a new slot is visible; the name is kept through it.
    gScriptCareer.captainSlot.played[50] = -1;
    dunCompleteAllMissions();
    EXPECT_STREQ(gScriptCareer.captainSlot.name, "Ada");
    EXPECT_EQ(gScriptCareer.captainSlot.played[50], 0) << "a new slot first";
    EXPECT_EQ(gScriptCareer.captainSlot.played[1], -1);
    EXPECT_EQ(gScriptCareer.captainSlot.played[2], -1);
    EXPECT_EQ(gScriptCareer.captainSlot.historyCount, 2);
    // With every table row played, nothing stays open.
    EXPECT_EQ(gScriptCareer.availableCount, 0);
}

TEST_F(Career, FreeingTimelines) {
    for (TimelineList *list : {&gGuiFrontState.timelineOpen, &gGuiFrontState.timelinePlayed}) {
        for (int i = 0; i < 3; ++i) {
            auto *node = static_cast<TimelineNode *>(dunAlloc(sizeof(TimelineNode)));
            // The first node of each list has no debrief, so freeing must accept a null one.
            node->debrief = i ? static_cast<char *>(dunAlloc(8)) : nullptr;
            node->next = list->first;
            list->first = list->selected = node;
        }
        list->vertical = 1;
    }
    // The lists are the front end's: it frees them when the career asks.
    guiInstallScriptHooks();
    dunFreeTimelines();  // the leak checker sees the rest
    // Removing the hooks keeps later tests from calling into the front end.
    ScriptSetGuiHooks(nullptr);
    EXPECT_EQ(gGuiFrontState.timelineOpen.first, nullptr);
    EXPECT_EQ(gGuiFrontState.timelinePlayed.selected, nullptr);
    EXPECT_EQ(gGuiFrontState.timelineOpen.vertical, 1) << "the list's orientation stays";
}

}  // namespace
