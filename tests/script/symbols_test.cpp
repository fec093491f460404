// The symbol table: built-ins, finds, kinds, and the per-mission reset.
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "gui/cockpit/keys.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "hud/hud.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script_fixture.h"
#include "world/damage/removal.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/shared_state.h"
#include "world/world_state.h"

using namespace scripttest;

namespace {

// Adds nothing to ScriptTest, so each test starts from the table its set-up leaves; the first test
// expects that table to hold exactly the 26 built-ins.
class Symbols : public ScriptTest {};

// Checks the built-ins by position: name, kind, a size of 4, and the address each one is bound to.
// The rows of kind 32 or 33 point at a global, and every other row has no value.
TEST_F(Symbols, BuiltinsInOrder) {
    struct Row {
        const char *name;
        uint32_t kind;
        const void *value;
    };
    const Row rows[] = {
        {"LASTSHIP", 8, nullptr},
        {"LDSIHIT", 8, nullptr},
        {"GLEAMLOC", 8, nullptr},
        {"REMITEM", 9, nullptr},
        {"CUSTOM", 8, nullptr},
        {"LAST3DP", 16, nullptr},
        {"LASTRES", 64, nullptr},
        {"LASTWAYPT", 8, nullptr},
        {"SCORE", 33, &gScriptMissionState.missionScore},
        {"BEAM_TOGGLE", 32, &gScriptMissionState.beamToggle},
        {"EXTRALOAD", 33, &gScriptMissionState.extraLoad},
        {"WEPSETUP", 33, &gScriptMissionState.wepSetup},
        {"TIMER", 33, &gWorldSharedState.dunMissionCountdownSeconds},
        {"XHITS", 33, &gScriptMissionState.watchedHits},
        {"NWAYPTS", 33, &gWorldSharedState.waypointCount},
        {"MISSTIME", 32, &gWorldSharedState.missionClock},
        {"STOPCLOCK", 33, &gScriptMissionState.stopClock},
        {"TGTTIME", 33, &gScriptMissionState.targetTime},
        {"TIMESCORE", 33, &gScriptMissionState.timeScore},
        {"MOVIE_FPS", 32, &gCoreState.frame.fixedRate},
        {"GLEAMBODY", 8, nullptr},
        {"GLEAMHEAD", 8, nullptr},
        {"MISSNUMBER", 33, &gWorldSharedState.currentMission},
        {"BESTTIME", 33, &gScriptMissionState.bestTime},
        {"SHIELD_DMG_FACTOR", 33, &gScriptMissionState.shieldDamageFactor},
        {"NULL_DATA", 8, nullptr},
    };
    // The count is asserted, not just expected, so that the loop never reads past the built-ins
    // when the table is shorter.
    ASSERT_EQ(gScriptCompilerState.scriptSymbolCount, 26);
    for (int i = 0; i < 26; ++i) {
        EXPECT_STREQ(gScriptCompilerState.scriptSymbols[i].name, rows[i].name);
        EXPECT_EQ(gScriptCompilerState.scriptSymbols[i].kind, rows[i].kind) << rows[i].name;
        EXPECT_EQ(gScriptCompilerState.scriptSymbols[i].size, 4u);
        EXPECT_EQ(gScriptCompilerState.scriptSymbols[i].value, rows[i].value) << rows[i].name;
    }
    // The waypoint count starts at -1, not 0. The mission reset test expects the reset to restore
    // this same -1.
    EXPECT_EQ(gWorldSharedState.waypointCount, -1);
    // SCORE reads through its bound address, so a write to the global shows up through the symbol:
    // 1234 in, 1234 out.
    gScriptMissionState.missionScore = 1234;
    EXPECT_EQ(ScriptSymbolInt(Sym("SCORE")), 1234);
    // A second start without FreeScriptBuffers is fatal with this text. The language test frees
    // the buffers before each start for this reason.
    EXPECT_EQ(FatalText([] { InitializeScriptSystem(); }), "You called me once - Don't call me again!");
}

// Duplicate names are allowed, and a find returns the one added first. Lookup is case-sensitive,
// and an unknown name gives nullptr.
TEST_F(Symbols, FindsAndKinds) {
    ScriptSymbol *older = AddScriptSymbol("Twin", "\1\0\0\0", 4);
    AddScriptSymbol("Twin", "\2\0\0\0", 4);
    EXPECT_EQ(FindScriptSymbol("Twin"), older);
    EXPECT_EQ(FindScriptSymbol("twin"), nullptr);
    EXPECT_EQ(GetScriptSymbolValue("Nobody"), nullptr);

    // The typed lookup needs the kind to match exactly. Kind 65 asked for as 64 gives nullptr, and
    // asked for as 65 gives the bound record.
    int32_t record = 7;
    ScriptSymbol *res = AddScriptSymbol("Res", "\0\0\0\0", 4);
    res->value = &record;
    res->kind = 65;
    EXPECT_EQ(GetTypedScriptSymbolValue("Res", 64), nullptr);
    EXPECT_EQ(GetTypedScriptSymbolValue("Res", 65), &record);

    // A name that was mentioned but never given a thing reads as absent; a
    // variable's own bytes are its value.
    Compile("RegisterLater\nCounter\n");
    // A name that was only compiled has no thing bound to it, so its value reads as nullptr.
    EXPECT_EQ(GetScriptSymbolValue("RegisterLater"), nullptr);
    // Once the symbol is marked as a variable, its value is the address of its own initial bytes
    // rather than a bound pointer.
    Sym("Counter")->kind = SymKind::Var;
    EXPECT_EQ(GetScriptSymbolValue("Counter"), static_cast<void *>(Sym("Counter")->initial));
    // A number stored into a value word is not a thing either.
    ScriptSetSymbolWord(Sym("RegisterLater"), 5);
    EXPECT_EQ(GetScriptSymbolValue("RegisterLater"), nullptr);
    EXPECT_EQ(ScriptSymbolWord(Sym("RegisterLater")), 5);
}

// Adds 2000 names on top of the built-ins. The add that overflows is fatal with this text, and the
// count stops at kMaxScriptSymbols.
TEST_F(Symbols, TheTableHoldsAThousand) {
    std::string text = FatalText([] {
        for (int i = 0; i < 2000; ++i) AddScriptSymbol(("S" + std::to_string(i)).c_str(), "\0\0\0\0", 4);
    });
    EXPECT_EQ(text, "Symbol Table Full!");
    EXPECT_EQ(gScriptCompilerState.scriptSymbolCount, kMaxScriptSymbols);
}

// Start-up symbols are compiled and bound, then the baseline is marked. A mission then adds names
// and rebinds start-up ones, and the reset must return to the baseline.
TEST_F(Symbols, MissionResetForgetsTheMissionAndRestoresStartUpValues) {
    Compile("Shared\nStartLabel:\n", "startup.scr");
    int32_t font = 0;
    Sym("Shared")->value = &font;  // a start-up declaration bound it
    Sym("Shared")->kind = SymKind::Resource;
    gScriptCompilerState.symCustom->value = &font;
    // Records the token, data and name tops after the start-up compile. The reset rolls each of
    // them back to these marks.
    MarkScriptBaseline();
    uint32_t tokenTop = gScriptCompilerState.scriptTokenTop, dataTop = gScriptCompilerState.scriptDataTop,
             nameTop = gScriptCompilerState.scriptNameTop;

    // The mission mentions a new name, the start-up name and a built-in. It then turns Shared into
    // a variable holding 99.
    Compile("MissionOnly\nShared\nSCORE\n", "mission.scr");
    ScriptSetSymbolWord(Sym("Shared"), 99);
    Sym("Shared")->kind |= SymKind::Var;
    int32_t object = 0;
    gScriptCompilerState.symLastShip->value = &object;
    gWorldSharedState.missionClock = gScriptMissionState.targetTime = gScriptMissionState.missionScore = 5;
    gWorldSharedState.waypointCount = 3;
    ASSERT_NE(Sym("MissionOnly"), nullptr);

    // The reset drops MissionOnly and restores Shared's binding and kind. It keeps the start-up
    // label resolved and clears LASTSHIP but not CUSTOM.
    ResetScriptForMission();
    EXPECT_EQ(Sym("MissionOnly"), nullptr);
    EXPECT_EQ(GetScriptSymbolValue("Shared"), &font);
    EXPECT_EQ(Sym("Shared")->kind, SymKind::Resource);
    EXPECT_NE(ScriptLabelTarget(Sym("StartLabel")), 0u);
    EXPECT_EQ(gScriptCompilerState.symLastShip->value, nullptr);
    EXPECT_EQ(gScriptCompilerState.symCustom->value, &font);  // CUSTOM keeps its value
    EXPECT_EQ(gScriptCompilerState.scriptTokenTop, tokenTop);
    EXPECT_EQ(gScriptCompilerState.scriptDataTop, dataTop);
    EXPECT_EQ(gScriptCompilerState.scriptNameTop, nameTop);  // the start-up files keep their names
    // Each of these three was set to 5, and all three are checked together as one sum of 0.
    EXPECT_EQ(gWorldSharedState.missionClock + gScriptMissionState.targetTime + gScriptMissionState.missionScore, 0);
    EXPECT_EQ(gWorldSharedState.waypointCount, -1);
}

// The document folder follows the language of each start of the script
// system, back to English after a French one.
TEST_F(Symbols, EachStartTakesTheDocumentFolderOfItsLanguage) {
    // The starts run French, then English, then German, then English again. This checks that each
    // start picks its folder from the current language and does not keep the previous one.
    const struct {
        uint16_t language;
        const char *folder;
    } cases[] = {{1, "vek\\resource\\frn_\\docs"},
                 {0, "vek\\resource\\text\\docs"},
                 {2, "vek\\resource\\ger_\\docs"},
                 {0, "vek\\resource\\text\\docs"}};
    for (const auto &c : cases) {
        // Frees the buffers before each start, since a second start without a free is fatal.
        FreeScriptBuffers();
        gCoreState.options.language = c.language;
        InitializeScriptSystem();
        EXPECT_STREQ(ScriptDocFolder(), c.folder) << c.language;
    }
}

TEST_F(Symbols, AFreedObjectReadsAsAbsent) {
    gCoreState.frame.dunFrameCounter = 1;
    dunMsgInit();
    dunResetWorld();
    SceneItem *item = dunCreateSceneItem();
    dunLinkSceneItem(item, 0);
    ScriptSymbol *s = AddScriptSymbol("Ship", "\0\0\0\0", 4);
    s->kind = SymKind::SceneItem;
    ScriptSetSymbolObject(s, item);
    EXPECT_EQ(ScriptSymbolObject(s), item);
    EXPECT_EQ(GetScriptSymbolValue("Ship"), item);
    ScriptSymbol *copy = AddScriptSymbol("Copy", "\0\0\0\0", 4);
    ScriptSetSymbolObject(copy, item);
    // Back-links the item to s only. The delete then clears s through the world, while copy must
    // be cleared by its own handle check.
    item->linkRecord = s;
    dunDeleteSceneItem(item);
    // The back-linked symbol is cleared by the world; the copy by its handle.
    EXPECT_EQ(ScriptSymbolObject(s), nullptr);
    EXPECT_EQ(ScriptSymbolObject(copy), nullptr);
    // The new item may take the freed record, yet copy still reads as absent. Its handle tells the
    // old item from the new one.
    SceneItem *other = dunCreateSceneItem();  // may reuse the record
    dunLinkSceneItem(other, 0);
    EXPECT_EQ(ScriptSymbolObject(copy), nullptr);
    EXPECT_EQ(GetScriptSymbolValue("Copy"), nullptr);
    // Empties the world again so that no scene items are left for the next test.
    dunResetWorld();
}

// The debug font key walks the bitmap fonts the mission registered, from the
// one after the current message font, wrapping; start-up fonts and other
// resources are passed over.
TEST_F(Symbols, DebugFontKeyStepsThroughTheMissionsFonts) {
    resmanInit();
    static int loaded[4];  // stands in for a converted font
    // Each call registers a handle whose data points at the static array. It then adds a symbol of
    // kind Resource bound to that handle.
    auto resource = [](const char *name, const char *file, uint32_t type) {
        ResourceHandle *h = resmanRegister(file, type);
        h->data = loaded;
        ScriptSymbol *s = AddScriptSymbol(name, "\0\0\0\0", 4);
        s->kind = SymKind::Resource;
        ScriptSetSymbolThing(s, h);
        return h;
    };
    // Before any mission font is registered, the key leaves the message font null.
    SelectNextScriptFont();  // no mission font: nothing changes
    EXPECT_EQ(hudMessageFont(), nullptr);
    ResourceHandle *startUp = resource("StartFont", "a.fnt", ResFnt2RFont);
    // StartFont is registered before the baseline, so the walk passes over it.
    MarkScriptBaseline();
    ResourceHandle *first = resource("FontA", "b.fnt", ResFnt2RFont);
    resource("Pal", "c.pcx", ResPcx2Palette);
    ResourceHandle *second = resource("FontB", "d.fon", ResFon2RFont);
    // The current font is the start-up one, so the first step lands on FontA.
    hudSetMessageFont(startUp);
    gGuiSharedState.messageRemaining = 0;
    const struct {
        ResourceHandle *font;
        const char *shown;
    } steps[] = {{first, "FontA"}, {second, "FontB"}, {first, "FontA"}};
    for (const auto &step : steps) {
        SelectNextScriptFont();
        EXPECT_EQ(hudMessageFont(), step.font);
        EXPECT_STREQ(gGuiSharedState.messageText, step.shown);
        // With no message running, each font name is shown for 1000.
        EXPECT_EQ(gGuiSharedState.messageDuration, 1000);
    }
    // A running message longer than 500 lends its time.
    gGuiSharedState.messageRemaining = 700;
    SelectNextScriptFont();
    EXPECT_EQ(gGuiSharedState.messageDuration, 700);
    // Clears every handle's data pointer, which points at the static array, before the resource
    // manager shuts down.
    for (int i = 0; i < gRes.RESMAN.count; ++i) gRes.RESMAN.handles[i].data = nullptr;
    hudClearList();
    guiClearMessageLine();
    resmanShutdown();
}

}  // namespace
