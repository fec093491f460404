// The sample key file and what tells the player about it: every command a
// player gives has a key and no key has two commands; the help key's pages
// name every bound command within the message line, in each language, the
// developer's keys only while they act; README's key list is the file, line
// for line.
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

class SampleKeys : public GuiTest {
protected:
    InSampleData dataFolder;
    const char *savedSlots[2] = {};
    void SetUp() override {
        GuiTest::SetUp();
        InitializeScriptSystem();
        ResetBindings();
        ScriptToken *pc = TokeniseScript("vek\\resource\\keybind.ini");
        ASSERT_NE(pc, nullptr);
        ScriptProcessor(&pc, 0);
        savedSlots[0] = gScriptMissionState.textSlots[263];
        savedSlots[1] = gScriptMissionState.textSlots[264];
    }
    void TearDown() override {
        gScriptMissionState.textSlots[263] = savedSlots[0];
        gScriptMissionState.textSlots[264] = savedSlots[1];
        gCoreState.frame.developerKeys = 0;
        ResetBindings();
        FreeScriptBuffers();
        GuiTest::TearDown();
    }
    static std::string Name(int modifier, int scan) {
        char text[64];
        guiKeyName(modifier, scan, text, sizeof text);
        return text;
    }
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

TEST_F(SampleKeys, TheHelpPagesNameEveryBoundCommandInEachLanguage) {
    // The help's entries with a bound key: all of them, the developer's
    // among them only while their keys act.
    constexpr size_t kPlayerEntries = 54, kAllEntries = 75;
    for (const char *folder : {"text", "frn_", "ger_"}) {
        std::string slots[2];
        for (int i = 0; i < 2; ++i) {
            slots[i] = ruvotest::SampleFileText(std::string("vek/resource/") + folder + "/strings/s26" + char('3' + i) +
                                                ".txt");
            ASSERT_FALSE(slots[i].empty()) << folder;
            slots[i].erase(slots[i].find_last_not_of("\r\n") + 1);
            gScriptMissionState.textSlots[263 + i] = slots[i].c_str();
        }
        for (int developer : {0, 1}) {
            SCOPED_TRACE(std::string(folder) + (developer ? " with the developer's keys" : ""));
            gCoreState.frame.developerKeys = uint8_t(developer);
            const int count = guiKeyHelpPageCount();
            size_t items = 0;
            std::string all;
            for (int page = 0; page < count; ++page) {
                char line[128];
                guiKeyHelpPage(page, line, sizeof line);
                const std::string text = line;
                EXPECT_LE(text.size(), 79u) << text;
                for (size_t at = 0; (at = text.find("  ", at)) != std::string::npos; at += 2) ++items;
                ++items;
                all += text + "\n";
            }
            EXPECT_EQ(items, developer ? kAllEntries : kPlayerEntries) << all;
            EXPECT_EQ(all.find(Name(2, 0x2D)) != std::string::npos, developer != 0) << all;  // Ctrl+X
        }
    }
    // The first page in English, as a player starts reading.
    gScriptMissionState.textSlots[263] = gScriptMissionState.textSlots[264] = nullptr;
    char line[128];
    guiKeyHelpPage(0, line, sizeof line);
    EXPECT_STREQ(line, "F1-F4 stations  T target  Tab contacts  Enter fire  [ ] throttle  L drive");
}

TEST_F(SampleKeys, TheReadmeListsTheKeyFileLineForLine) {
    gScriptMissionState.textSlots[264] = nullptr;  // the English words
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
