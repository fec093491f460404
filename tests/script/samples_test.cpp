// The sample data tree's scripts compile in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/fatal_hook.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/options.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/script.h"
#include "script/script_state.h"

namespace {

// What the run has written to the debug log so far: a compilation's error
// reports that do not end the program (brace messages, skipped includes)
// land there.
std::string DebugLog() {
    std::ifstream in("debug.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of its own over the sample tree: test programs that run side by
// side log into the shared tree's debug.txt, which would grow between this
// test's two reads, and the career written here stays here.
class SampleScripts : public testing::TestWithParam<int> {
protected:
    ruvotest::SampleRoot root_;
    void SetUp() override {
        ResetOptions();
        gCoreState.options.language = (uint16_t)GetParam();
        InitializeScriptSystem();
    }
    void TearDown() override {
        FreeScriptBuffers();
        ResetOptions();
    }
};

TEST_P(SampleScripts, StartUpAndMissionScriptsCompile) {
    static const char *const kInit[3] = {"vek\\resource\\scripts\\init\\init.scr",
                                         "vek\\resource\\scripts\\init\\init_frn.scr",
                                         "vek\\resource\\scripts\\init\\init_ger.scr"};
    static const char *const kGui[3] = {"vek\\resource\\scripts\\gui\\test0_x.gui",
                                        "vek\\resource\\scripts\\gui\\test0_x_frn.gui",
                                        "vek\\resource\\scripts\\gui\\test0_x_ger.gui"};
    const char *files[] = {"marrowgleam.ini",
                           kInit[GetParam()],
                           "vek\\resource\\keybind.ini",
                           "vek\\resource\\scripts\\init\\keybind.scr",
                           kGui[GetParam()],
                           "vek\\resource\\scripts\\init\\stock.scr",
                           "mission01.scr",
                           "mission02.scr",
                           "mission03.scr",
                           "mission04.scr",
                           "mission05.scr",
                           "mission06.scr"};
    for (const char *file : files) {
        // Each mission's briefings are its own: a launch compiles it after
        // the mission reset, which clears the count.
        if (std::string(file).rfind("mission", 0) == 0) gScriptCompilerState.briefingCompileNumber = 0;
        const std::string before = DebugLog();
        ScriptToken *start = nullptr;
        EXPECT_NO_THROW(start = TokeniseScript(file)) << file;
        EXPECT_NE(start, nullptr) << file;
        const std::string after = DebugLog();
        EXPECT_EQ(after.size(), before.size()) << file << " reported: " << after.substr(before.size());
    }
    // The names the engine looks up are declared by the start-up scripts.
    for (const char *name :
         {"RFont", "HFont", "VFont", "FRNPalette", "BRFPalette", "REMPalette", "CorpseMd", "AntiMatterMd", "Rock",
          "SS209Vid", "HomeMov", "RosMov", "OptS_gamma", "OptB_gamma", "Opt_Save", "OptExit", "TimPlayMN", "NRSArc"})
        EXPECT_NE(FindScriptSymbol(name), nullptr) << name;
}

// Every sample mission declares its objectives from a text of its own in
// each language: CR LF lines (the parser's cut of the line end is the
// stored files' own), no "<" mark-up, one objective at least, none keeping a
// line end.
TEST_P(SampleScripts, EveryMissionDeclaresItsObjectivesInItsLanguage) {
    static const char *const kFolder[3] = {"text", "frn_", "ger_"};
    auto text = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    for (int n = 1; n <= 6; ++n) {
        const std::string mission = "vek/resource/scripts/missions/mission0" + std::to_string(n) + ".scr";
        EXPECT_NE(ruvotest::SampleFileText(mission).find("DEC_OBJV"), std::string::npos) << mission;
        const std::string file =
            std::string("vek/resource/") + kFolder[GetParam()] + "/obj0" + std::to_string(n) + ".txt";
        const std::string body = text(file);
        ASSERT_GE(body.size(), 2u) << file;
        EXPECT_NE(body[0], '<') << file;
        EXPECT_EQ(body.substr(body.size() - 2), "\r\n") << file;
        EXPECT_EQ(body.find('\n'), body.find("\r\n") + 1) << file << ": LF without CR";
        ASSERT_GE(ParseObjectives(body.data(), body.size()), 1) << file;
        for (int i = 0; i < gScriptMissionState.objectiveCount; ++i) {
            const std::string line = gScriptMissionState.objectives[i].text;
            EXPECT_FALSE(line.empty()) << file;
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << file;
        }
        dunResetObjectives();
    }
}

// The sample career: the first mission opens it; after it the player may
// fly the convoy, the last stand or the drone run; flying the convoy closes
// the last stand and opens the deep patrol and the convoy escort that
// follows it (open until it is won itself, however it was left); the drone
// run stays open until it is flown.
TEST_P(SampleScripts, CareerBranches) {
    ASSERT_TRUE(dunLoadPrecedence());
    gScriptCareer.captainSlot = CaptainSlot{};
    const struct {
        int record;  // the mission recorded before the check, 0 none
        std::vector<int> open;
    } steps[] = {{0, {1}}, {1, {2, 4, 6}}, {2, {3, 5, 6}}, {3, {5, 6}}, {6, {5}}, {5, {}}};
    for (const auto &step : steps) {
        if (step.record) {
            gScriptMissionState.careerMission = step.record;
            dunRecordMissionResult();
        }
        dunRebuildAvailableMissions();
        EXPECT_EQ(std::vector<int>(gScriptCareer.availableMissions,
                                   gScriptCareer.availableMissions + gScriptCareer.availableCount),
                  step.open)
            << "after " << step.record;
    }
    static const char *const kFirst[3] = {"First Blood", "Premier sang", "Erstes Blut"};
    EXPECT_STREQ(gScriptCareer.missionTable[1].name, kFirst[GetParam()]);
    dunFreeTimelines();
}

INSTANTIATE_TEST_SUITE_P(Languages, SampleScripts, testing::Values(0, 1, 2));

// Every text a player meets in the sample missions is there in the three
// languages: each file of the English text folder (objectives, briefing
// lines, dialogues and their subtitles, debriefings, the text slots'
// strings, the documents) has its French and German copy, none empty; and
// the missions load every text they name through the language (REGLOAD,
// STRING), never as it stands (REGISTER keeps the English path), from
// files there in each language.
TEST(SampleTexts, EveryTextOfTheMissionsIsInTheThreeLanguages) {
    namespace fs = std::filesystem;
    const fs::path resource = fs::path(ruvotest::SampleDataRoot()) / "vek/resource";
    const struct {
        const char *kind;  // the folder of the English text folder
        int least;         // files of that kind the sample has at least
    } kKinds[] = {{"", 6},    {"d01", 5}, {"d02", 5},      {"d03", 4},      {"d04", 4},
                  {"d05", 4}, {"d06", 4}, {"debrief", 10}, {"strings", 60}, {"docs", 3}};
    for (const auto &kind : kKinds) {
        const fs::path folder = resource / "text" / kind.kind;
        int files = 0;
        for (const fs::directory_entry &e : fs::directory_iterator(folder)) {
            if (!e.is_regular_file()) continue;
            ++files;
            const fs::path rel = fs::relative(e.path(), resource / "text");
            for (const char *language : {"frn_", "ger_"}) {
                std::error_code ec;
                const auto size = fs::file_size(resource / language / rel, ec);
                EXPECT_FALSE(ec) << language << "/" << rel.string() << " is missing";
                EXPECT_GT(size, 0u) << language << "/" << rel.string();
            }
        }
        EXPECT_GE(files, kind.least) << "text/" << kind.kind;
    }
    for (int n = 1; n <= 6; ++n) {
        const std::string name = "vek/resource/scripts/missions/mission0" + std::to_string(n) + ".scr";
        std::istringstream script(ruvotest::SampleFileText(name));
        int texts = 0;
        for (std::string line; std::getline(script, line);) {
            const size_t at = line.find("vek\\resource\\text\\");
            if (at == std::string::npos || line[0] == ';') continue;
            ++texts;
            EXPECT_EQ(line.rfind("REGISTER", 0), std::string::npos) << name << ": " << line;
            std::string rel = line.substr(at + 18, line.find('"', at) - at - 18);
            std::replace(rel.begin(), rel.end(), '\\', '/');
            for (const char *language : {"text", "frn_", "ger_"})
                EXPECT_TRUE(fs::exists(resource / language / rel)) << name << ": " << language << "/" << rel;
        }
        EXPECT_GE(texts, 4) << name;
    }
}

}  // namespace
