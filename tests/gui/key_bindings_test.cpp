// The sample key file and what tells the player about it: every command a
// player gives has a key and no key has two commands; a bound command the
// handler has no row for is one the game gives no action; README's key list
// is the file, line for line.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/sample_root.h"
#include "core/core_state.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui_fixture.h"
#include "script/compile/tokens.h"
#include "script/script.h"
#include "script/script_state.h"

namespace guitest {
namespace {

// A line of the key file: its statement, its keys' scan codes, its command
// and modifier.
struct Line {
    std::string statement, command;
    int scans[2] = {0, 0};
    int modifier = 0;
};

int Code(const std::string &name) {
    for (const ScriptWord *w = ScriptKeyNameTable; w->text; ++w)
        if (name == w->text) return int(w->code);
    return -1;
}

std::vector<Line> KeyFileLines() {
    std::istringstream file(ruvotest::SampleFileText("vek/resource/keybind.ini"));
    std::vector<Line> lines;
    for (std::string text; std::getline(file, text);) {
        std::istringstream words(text);
        Line l;
        words >> l.statement;
        if (l.statement == "BINDKEY") {
            std::string key;
            words >> key >> l.command >> l.modifier;
            l.scans[0] = Code(key);
        } else if (l.statement == "BINDKEYTHR") {
            std::string a, b;
            words >> a >> b;
            l.scans[0] = Code(a), l.scans[1] = Code(b);
        } else {
            continue;
        }
        lines.push_back(l);
    }
    return lines;
}

// A key as README names it: a word for the keys a keyboard labels with one,
// the signs as they are printed, the others as the key script names them
// without "KEY_".
std::string KeyName(int modifier, int scan) {
    static const std::map<int, const char *> kWords = {{28, "Enter"},
                                                       {1, "Esc"},
                                                       {57, "Space"},
                                                       {15, "Tab"},
                                                       {14, "Backspace"},
                                                       {72, "Up"},
                                                       {80, "Down"},
                                                       {75, "Left"},
                                                       {77, "Right"},
                                                       {160, "left button"},
                                                       {161, "middle button"},
                                                       {162, "right button"},
                                                       {163, "double click"},
                                                       {164, "wheel up"},
                                                       {165, "wheel down"},
                                                       {82, "Insert"},
                                                       {83, "Delete"},
                                                       {73, "Page Up"},
                                                       {81, "Page Down"},
                                                       {26, "["},
                                                       {27, "]"},
                                                       {12, "-"},
                                                       {13, "="},
                                                       {39, ";"},
                                                       {40, "'"},
                                                       {41, "`"},
                                                       {43, "\\"},
                                                       {51, ","},
                                                       {52, "."},
                                                       {53, "/"},
                                                       {74, "keypad -"},
                                                       {78, "keypad +"}};
    std::string name = "?";
    if (const auto word = kWords.find(scan); word != kWords.end()) name = word->second;
    else
        for (const ScriptWord *w = ScriptKeyNameTable; w->text; ++w)
            if (int(w->code) == scan && !std::strncmp(w->text, "KEY_", 4)) {
                name = std::strncmp(w->text, "KEY_PAD_", 8) ? w->text + 4 : std::string("keypad ") + (w->text + 8);
                break;
            }
    return (modifier == 1 ? "Shift+" : modifier == 2 ? "Ctrl+" : "") + name;
}

class SampleKeys : public GuiTest {
protected:
    InSampleData dataFolder;
    void SetUp() override {
        GuiTest::SetUp();
        InitializeScriptSystem();
        ResetBindings();
        ScriptToken *pc = TokeniseScript("vek\\resource\\keybind.ini");
        ASSERT_NE(pc, nullptr);
        ScriptProcessor(&pc, 0);
    }
    void TearDown() override {
        gCoreState.frame.developerKeys = 0;
        ResetBindings();
        FreeScriptBuffers();
        GuiTest::TearDown();
    }
    static std::string Name(int modifier, int scan) { return KeyName(modifier, scan); }
};

TEST_F(SampleKeys, EveryCommandHasAKeyAndNoKeyTwoCommands) {
    std::set<std::pair<int, int>> taken;
    for (const Line &l : KeyFileLines()) {
        if (l.statement != "BINDKEY") continue;
        ASSERT_GT(l.scans[0], 0) << l.command;
        EXPECT_TRUE(taken.insert({l.modifier, l.scans[0]}).second) << Name(l.modifier, l.scans[0]) << " " << l.command;
    }
    // Each command the key handler runs that the file can name.
    for (const GuiKeyRow *table : {kCommonKeys, kComKeys, kNavKeys, kWepKeys, kEngKeys, kDeveloperKeys})
        for (const GuiKeyRow *r = table; r->run; ++r) {
            const ScriptWord *name = ScriptKeyNameTable;
            while (name->text && !(name->code == r->command && !std::strncmp(name->text, "R_", 2))) ++name;
            if (!name->text) continue;
            bool bound = false;
            for (const auto &row : gGuiCockpitState.KeyBindingTable)
                for (uint16_t command : row) bound = bound || command == r->command;
            EXPECT_TRUE(bound) << name->text;
        }
}

// The file may bind the rows that have a name and no action (the drive's
// two steps, the help): the handler takes them and does nothing. Every
// other bound command has its row.
TEST_F(SampleKeys, OnlyTheRowsWithoutAnActionAreBoundWithoutARow) {
    const std::set<std::string> kNoAction = {"R_LDS_INC", "R_LDS_DEC", "R_HELP"};
    std::set<std::string> bound;
    for (const Line &l : KeyFileLines()) {
        if (l.statement != "BINDKEY" || l.command.rfind("R_LOOK_", 0) == 0) continue;
        const int command = Code(l.command);
        ASSERT_GT(command, 0) << l.command;
        bool hasRow = guiFindKeyRow(uint16_t(command)) != nullptr;
        for (const GuiKeyRow *r = kDeveloperKeys; r->run; ++r) hasRow = hasRow || r->command == command;
        EXPECT_NE(hasRow, kNoAction.count(l.command) != 0) << l.command;
        bound.insert(l.command);
    }
    EXPECT_TRUE(bound.count("R_HELP")) << "the sample binds the help key";
}

TEST_F(SampleKeys, TheReadmeListsTheKeyFileLineForLine) {
    std::ifstream readme(RUVO_README);
    ASSERT_TRUE(readme.good());
    // The rows of the key tables: key, then the command in backticks.
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string text; std::getline(readme, text);) {
        if (text.rfind("| ", 0) != 0) continue;
        const size_t a = text.find(" | `");
        if (a == std::string::npos) continue;
        const size_t b = text.find('`', a + 4);
        rows.emplace_back(text.substr(2, a - 2), text.substr(a + 4, b - a - 4));
    }
    const std::vector<Line> lines = KeyFileLines();
    ASSERT_EQ(rows.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        const std::string keys =
            l.statement == "BINDKEY" ? Name(l.modifier, l.scans[0]) : Name(0, l.scans[0]) + ", " + Name(0, l.scans[1]);
        const std::string command = l.statement == "BINDKEY" ? l.command : l.statement;
        EXPECT_EQ(rows[i].first, keys) << "row " << i + 1;
        EXPECT_EQ(rows[i].second, command) << "row " << i + 1;
    }
}

}  // namespace
}  // namespace guitest
