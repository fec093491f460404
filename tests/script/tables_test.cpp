// The keyword, key-name and folder tables, and the number scanner.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "script/compile/tokens.h"

namespace {

// The table ends at the first row with a null text. Its 594 rows fold into 585 distinct codes, so
// 9 rows share a code with another row. The nine doubled codes checked below therefore have
// exactly two spellings each.
TEST(ScriptTables, KeywordTableCountsAndDoubleSpellings) {
    int rows = 0;
    std::map<uint32_t, std::vector<std::string>> byCode;
    for (const ScriptWord *w = ScriptKeywordTable; w->text; ++w, ++rows) byCode[w->code].push_back(w->text);
    EXPECT_EQ(rows, 594);
    EXPECT_EQ(byCode.size(), 585u);
    std::set<uint32_t> doubles;
    for (auto &[code, names] : byCode)
        if (names.size() > 1) doubles.insert(code);
    EXPECT_EQ(doubles, (std::set<uint32_t>{244, 284, 297, 334, 335, 336, 420, 564, 565}));
    std::set<uint32_t> missing;
    // Codes 2 through 608 give 607 candidates. Less the 22 gaps that leaves 585, the same as the
    // distinct count, so no code in the table lies outside that range.
    for (uint32_t c = 2; c <= 608; ++c)
        if (!byCode.count(c)) missing.insert(c);
    EXPECT_EQ(missing, (std::set<uint32_t>{4,   21,  167, 173, 202, 306, 326, 350, 359, 373, 391,
                                           403, 409, 416, 436, 499, 552, 561, 589, 590, 591, 592}));
}

TEST(ScriptTables, KeywordRows) {
    // Lookup is case-sensitive: "DO" gives 476 but "do" and "Wait" give 0. The empty word also
    // gives 0, so 0 is the answer for "no keyword".
    const std::pair<const char *, uint32_t> rows[] = {
        {"LBM2PALETTE", 2}, {"3DP", 24},       {"2DMODEL", 30},         {"WEPTARGET", 244}, {"TARGET", 244},
        {"NEWGROUP", 284},  {"SN_INDIE", 335}, {"GATTLEBEAMCANN", 420}, {"DO", 476},        {"{", 494},
        {"}", 495},         {"WAIT_IF", 564},  {"WAIT_UNTIL_NOT", 565}, {"GERMAN", 608},    {"do", 0},
        {"Wait", 0},        {"", 0},
    };
    for (auto &[word, code] : rows) EXPECT_EQ(LookupScriptKeyword(word), code) << word;
    // For a code with two spellings, such as 244, the reverse lookup gives "TARGET" and not
    // "WEPTARGET". A gap code such as 4 gives null.
    EXPECT_STREQ(ScriptKeywordText(244), "TARGET");
    EXPECT_EQ(ScriptKeywordText(4), nullptr);
}

// Every row starts with either "R_" or "KEY_": 106 commands plus 91 keys make all 197 rows. Each
// key's code must fit in a byte, from 1 to 255.
TEST(ScriptTables, KeyNameTable) {
    int rows = 0, commands = 0, keys = 0;
    const ScriptWord *row86 = nullptr;
    for (const ScriptWord *w = ScriptKeyNameTable; w->text; ++w, ++rows) {
        // Row 86 is kept so the test pins the table's order as well as its contents.
        if (rows == 86) row86 = w;
        std::string name = w->text;
        if (name.rfind("R_", 0) == 0) ++commands;
        if (name.rfind("KEY_", 0) == 0) {
            ++keys;
            EXPECT_TRUE(w->code >= 1 && w->code <= 255) << name;
        }
    }
    EXPECT_EQ(rows, 197);
    EXPECT_EQ(commands, 106);
    EXPECT_EQ(keys, 91);
    ASSERT_NE(row86, nullptr);
    EXPECT_STREQ(row86->text, "R_DESTROY_CONTACT");
    // Two key names can share a code, as KEY_PAD_8 and KEY_UP both give 72. Lookup is
    // case-sensitive, so "key_esc" finds nothing.
    const std::pair<const char *, uint32_t> rows2[] = {{"R_THR_INC", 20}, {"R_BODY_COUNT", 211}, {"KEY_PAD_8", 72},
                                                       {"KEY_UP", 72},    {"KEY_ESC", 1},        {"KEY_255", 255},
                                                       {"KEY_CB3", 131},  {"key_esc", 0}};
    for (auto &[word, code] : rows2) EXPECT_EQ(LookupKeyName(word), code) << word;
}

TEST(ScriptTables, FolderTable) {
    int rows = 0;
    // The folder table ends at the first row whose ending is null. The doubled backslashes below
    // stand for single backslashes in the stored folder.
    for (const ScriptFolder *f = ScriptFolderTable; f->ending; ++f) ++rows;
    EXPECT_EQ(rows, 7);
    EXPECT_STREQ(ScriptFolderTable[3].ending, "scr");
    EXPECT_STREQ(ScriptFolderTable[3].folder, "vek\\resource\\scripts\\missions");
}

TEST(ScriptNumbers, OnlyDecimalFormsAreNumbers) {
    struct Case {
        const char *word;
        bool number;
        float value;
    };
    // A word counts as a number when a decimal prefix parses, and any text after it is ignored.
    // "12abc" gives 12, "0x10" gives 0 from its leading zero, and "1e" gives 1 with the bare
    // exponent dropped. Overflow is clamped to plus or minus FLT_MAX and underflow goes to 0.
    // Words without a digit are not numbers, including the spellings of infinity and NaN.
    const Case cases[] = {
        {"12", true, 12},
        {"12abc", true, 12},
        {"-3.5e2", true, -350},
        {".5", true, 0.5f},
        {"5.", true, 5},
        {"+7", true, 7},
        {"1e", true, 1},
        {"2E+1x", true, 20},
        {"0x10", true, 0},
        {"1e999", true, FLT_MAX},
        {"-1e999", true, -FLT_MAX},
        {"1e-999", true, 0},
        {"Inferno", false, 0},
        {"inf", false, 0},
        {"NAN1", false, 0},
        {"nan", false, 0},
        {"Infinity", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"e5", false, 0},
        {"+.e1", false, 0},
        {"", false, 0},
    };
    for (const Case &c : cases) {
        // v starts at -1, so a scan that reports success must have written the value itself.
        float v = -1;
        EXPECT_EQ(ScanScriptNumber(c.word, &v), c.number) << c.word;
        if (c.number) {
            EXPECT_EQ(v, c.value) << c.word;
        }
    }
}

// Truncation goes toward zero and saturates at the int32 limits, so 1e20 gives INT32_MAX; NaN
// gives 0.
TEST(ScriptNumbers, TruncationIsHeldToTheIntegerRange) {
    EXPECT_EQ(ScriptTrunc(2.9), 2);
    EXPECT_EQ(ScriptTrunc(-2.9), -2);
    EXPECT_EQ(ScriptTrunc(1e20), INT32_MAX);
    EXPECT_EQ(ScriptTrunc(-1e20), INT32_MIN);
    EXPECT_EQ(ScriptTrunc(std::nan("")), 0);
}

}  // namespace
