// Every script error that ends the game names the file and line where the
// fault is: the line being compiled when a buffer or the symbol table runs
// full, and the class file whose label was damaged when a mission calls it.
#include <string>

#include "script/script_state.h"
#include "script_fixture.h"

using namespace scripttest;

namespace {

class FatalPlaces : public ScriptTest {};

// Two thousand watchers each name a routine of their own: the table runs
// full on a line of the mission, which the report names.
TEST_F(FatalPlaces, AFullSymbolTableNamesTheLineBeingCompiled) {
    std::string text = "VAR X\n";
    for (int i = 0; i < 2000; ++i) text += "CALL_WHEN Watch" + std::to_string(i) + " ALWAYS\n";
    const std::string said = FatalText([&] { Compile(text, "watchers.scr"); });
    const std::string tail = ") : Symbol Table Full!";
    ASSERT_EQ(said.rfind("watchers.scr(", 0), 0u) << said;
    ASSERT_NE(said.find(tail), std::string::npos) << said;
    const int line = std::stoi(said.substr(std::string("watchers.scr(").size()));
    // Each watcher line makes one symbol; the table holds 1000 with the 26
    // built-ins and X among them.
    EXPECT_GT(line, 900);
    EXPECT_LT(line, 1000);
    // The next compilation is not at a line any more: a full table met
    // while a statement runs is named by the statement.
    EXPECT_EQ(gScriptCompilerState.compileLine, 0u);
}

// The line counts on after an included file, so a fault after the include
// names the including file's own line.
TEST_F(FatalPlaces, TheLineAfterAnIncludeIsTheIncludingFilesLine) {
    WriteText("vek/resource/scripts/ships/small.shp", "SmallClass:\nRETURN\n");
    std::string text = "#INCLUDE small.shp\nVAR X\n";
    for (int i = 0; i < 1100; ++i) text += "SET N" + std::to_string(i) + " 1\n";
    const std::string said = FatalText([&] { Compile(text, "after.scr"); });
    ASSERT_EQ(said.rfind("after.scr(", 0), 0u) << said;
}

// A ship class's label damaged in its file: the mission's CALL cannot find
// it, and the report names the class file's line with the label nearest it.
TEST_F(FatalPlaces, ADamagedClassLabelNamesTheClassFile) {
    WriteText("vek/resource/scripts/ships/corvette.shp", "; the corvette\nCorvetteCl*ss:\nRANK LASTSHIP 2\nRETURN\n");
    const std::string said =
        FatalText([] { Start("SCENEITEM Player\nCALL CorvetteClass\nSET X 1\n#INCLUDE corvette.shp\n"); });
    EXPECT_NE(said.find("test.scr(2) : CALL CorvetteClass"), std::string::npos) << said;
    EXPECT_NE(said.find("Bad LABEL Reference: no script has the label CorvetteClass; "
                        "vek\\resource\\scripts\\ships\\corvette.shp(2) has CorvetteCl*ss (damaged?)"),
              std::string::npos)
        << said;
}

}  // namespace
