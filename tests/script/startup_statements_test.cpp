// The statements of the start-up scripts: declarations, resources and text
// slots, rasters, the display mode, bindings, films and the briefing gate.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/files.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/joystick.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "present/effects/effects_state.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script_fixture.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/shared_state.h"

namespace scripttest {
namespace {

class StartupStatements : public ScriptTest {
protected:
    // The GUI hooks go in before the base SetUp. After it the resource manager starts, the
    // bindings are reset, every text slot is emptied and the language is set to 0.
    void SetUp() override {
        // The bindings, the options' start values and window help are the
        // GUI's statements.
        guiInstallScriptHooks();
        ScriptTest::SetUp();
        resmanInit();
        ResetBindings();
        for (const char *&slot : gScriptMissionState.textSlots) slot = nullptr;
        gCoreState.options.language = 0;
    }
    // TearDown releases sounds and resources and zeroes the options this file changes before the
    // base TearDown runs. The GUI hooks come out last.
    void TearDown() override {
        SoundReleaseAll();
        resmanShutdown();
        ResetBindings();
        gCoreState.options.ResolutionMode = 0;
        gCoreState.options.optStartValue = 0;
        gCoreState.options.optNoBrief = 0;
        ScriptTest::TearDown();
        ScriptSetGuiHooks(nullptr);
    }
    static ResourceHandle *Handle(const char *name) { return ScriptSymbolResource(Sym(name)); }
    // An 8-bit picture resource named by a symbol: pixel (x, y) = x + 16 y.
    static Raster *Picture(const char *name, int w, int h) {
        // The raster header and its pixels share one block, with pixels starting just past
        // RasterHeaderBytes. Each value tells where it came from: on a 16 by 8 picture, pixel (3,
        // 2) is 3 + 32 = 35.
        ResourceHandle *block = resmanRegisterSized(1, uint32_t(RasterHeaderBytes + w * h));
        auto *r = static_cast<Raster *>(block->data);
        r->pixels = reinterpret_cast<uint8_t *>(r) + RasterHeaderBytes;
        r->width = uint16_t(w);
        r->height = uint16_t(h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) r->pixels[y * w + x] = uint8_t(x + 16 * y);
        // A symbol of kind Resource holding the block is what GRABRAST and SETVID look up by name.
        ScriptSymbol *s = AddScriptSymbol(name, "\0\0\0\0", 4);
        s->kind = SymKind::Resource;
        ScriptSetSymbolThing(s, block);
        return r;
    }
};

TEST_F(StartupStatements, Declarations) {
    // RESOURCE with no names is followed by SET C 1, which must still run as its own statement.
    Start(
        "SET A 7\nSET B 3\n"
        "MODEL A\n"
        "VAR B\n"
        "DEFINE Name \"Kestrel\" Num 5\n"
        "RESOURCE\n"
        "SET C 1\n"
        "ORDERNAME O\n3DP P\n2DMODEL M\nWINDOW W\n");
    const struct {
        const char *name;
        uint32_t kind;
    } kinds[] = {{"A", SymKind::Model},  {"B", SymKind::Var},     {"Name", SymKind::Define}, {"O", SymKind::OrderName},
                 {"P", SymKind::Part3D}, {"M", SymKind::Model2D}, {"W", SymKind::Window}};
    // Each declaration statement sets the kind of its names, even for A and B, which SET had
    // already made.
    for (const auto &k : kinds) EXPECT_EQ(Sym(k.name)->kind, k.kind) << k.name;
    EXPECT_EQ(Var("B"), 3) << "VAR keeps the value";
    EXPECT_STREQ(static_cast<const char *>(GetScriptSymbolValue("Name")), "Kestrel");
    EXPECT_EQ(Var("C"), 1) << "an empty list leaves the next statement its own";
    // A name defined as another refers to the other's value.
    Start("DEFINE Alias B\nADD Alias 2\n");
    EXPECT_EQ(Var("B"), 5);
    // SCENEITEM forgets the object the name held.
    MakeObject("Ship");
    Start("SCENEITEM Ship\n");
    EXPECT_EQ(Sym("Ship")->kind, SymKind::SceneItem);
    EXPECT_EQ(ScriptSymbolObject(Sym("Ship")), nullptr);
}

TEST_F(StartupStatements, RegisterAndKinds) {
    // Files are written with forward slashes under the data root, while the scripts name them with
    // backslashes.
    WriteText("vek/resource/text/a.txt", "alpha");
    WriteText("vek/resource/frn_/a.txt", "alpha fr");
    WriteText("vek/resource/frn_/b.txt", "beta fr");
    Start(
        "WINDOW Win\n"
        "REGISTER Win \"vek\\resource\\text\\a.txt\" TXT2TXT\n"
        "REGISTER Txt \"vek\\resource\\text\\a.txt\" TXT2TXT\n");
    // Win was already declared a window, so REGISTER leaves its kind alone. Txt had no kind and
    // becomes a resource holding the file's text.
    EXPECT_EQ(Sym("Win")->kind, SymKind::Window) << "only a kind of 0 becomes a resource";
    EXPECT_EQ(Sym("Txt")->kind, SymKind::Resource);
    ASSERT_NE(Handle("Txt"), nullptr);
    EXPECT_STREQ(static_cast<const char *>(Handle("Txt")->data), "alpha");
    EXPECT_EQ(ScriptSymbolResource(gScriptCompilerState.symLastRes), Handle("Txt"));
    // REGLOAD reads the language's copy; REGLOAD_L marks it localised.
    gCoreState.options.language = 1;
    Start(
        "REGLOAD Fr \"vek\\resource\\text\\a.txt\" TXT2TXT\n"
        "REGLOAD_L FrL \"vek\\resource\\text\\b.txt\" TXT2TXT\n");
    EXPECT_STREQ(static_cast<const char *>(Handle("Fr")->data), "alpha fr");
    EXPECT_EQ(Handle("Fr")->flags & ResourceFlag::Localised, 0u);
    EXPECT_NE(Handle("FrL")->flags & ResourceFlag::Localised, 0u);
    // UNLOAD drops the data, LOAD brings it back; LOCK and UNLOCK.
    Start("UNLOAD Txt\n");
    EXPECT_EQ(Handle("Txt")->data, nullptr);
    Start("LOAD Txt\nLOCK Txt\n");
    EXPECT_NE(Handle("Txt")->data, nullptr);
    EXPECT_NE(Handle("Txt")->locked, 0);
    Start("UNLOCK Txt\n");
    EXPECT_EQ(Handle("Txt")->locked, 0);
}

TEST_F(StartupStatements, UnrecognisedMethods) {
    // REGLOAD_L and STRING report under REGLOAD's name. A method given as an unknown word, a
    // number or ON fails the same way, and CHOOSEFNT with these operands reports an unrecognised
    // token.
    const struct {
        const char *script, *message;
    } cases[] = {
        {"REGISTER A \"x.txt\" Nothing\n", "REGISTER Unrecognized METHOD"},
        {"REGLOAD A \"x.txt\" 5\n", "REGLOAD Unrecognized METHOD"},
        {"REGLOAD_L A \"x.txt\" ON\n", "REGLOAD Unrecognized METHOD"},
        {"STRING 3 \"x.txt\" WAIT\n", "REGLOAD Unrecognized METHOD"},
        {"CHOOSEFNT F 12\n", "Unrecognized Token"},
    };
    for (const auto &c : cases) {
        std::string text = FatalText([&] { Start(c.script); });
        EXPECT_NE(text.find(c.message), std::string::npos) << c.script << text;
        // Each failure also leaves scriptRunStatus at BadToken.
        EXPECT_EQ(gScriptInterpState.scriptRunStatus, ScriptStatus::BadToken) << c.script;
    }
}

TEST_F(StartupStatements, TextSlots) {
    const struct {
        int slot;
        const char *file, *stored;
    } cases[] = {
        {1, "Objective\r\n", "Objective"},            // the trailing CR LF goes
        {2, "Two lines\nend\n", "Two lines\nend\n"},  // a bare LF stays
        {3, "x", "x"},                                // one character
        {4, "\r\n", ""},
        {511, "last", "last"},
    };
    // One script loads all five slots, each from its own file sN.txt.
    std::string script;
    for (const auto &c : cases) {
        std::string file = "vek/resource/text/strings/s" + std::to_string(c.slot) + ".txt";
        WriteText(file, c.file);
        script += "STRING " + std::to_string(c.slot) + " \"vek\\resource\\text\\strings\\s" + std::to_string(c.slot) +
                  ".txt\" TXT2TXT\n";
    }
    Start(script);
    // Slot -1 and slot kTextSlots lie outside the table and read as empty.
    for (const auto &c : cases) EXPECT_STREQ(ScriptTextSlot(c.slot), c.stored) << c.slot;
    EXPECT_STREQ(ScriptTextSlot(-1), "");
    EXPECT_STREQ(ScriptTextSlot(kTextSlots), "");
    // Out-of-range slots are reported with the allowed range, and the script is not ended.
    for (const char *slot : {"-1", "512", "70000"}) {
        const std::string said = Said(std::string("STRING ") + slot + " \"x.txt\" TXT2TXT\n");
        EXPECT_NE(said.find(std::string("STRING slot ") + slot + " cannot be used (0 to 511, the text slots)"),
                  std::string::npos)
            << slot << said;
    }
    // The French start-up reads the French copy.
    WriteText("vek/resource/frn_/strings/s1.txt", "Objectif\r\n");
    // Language 1 again turns resource\text into resource\frn_, and the trailing CR LF is dropped
    // as before.
    gCoreState.options.language = 1;
    Start("STRING 1 \"vek\\resource\\text\\strings\\s1.txt\" TXT2TXT\n");
    EXPECT_STREQ(ScriptTextSlot(1), "Objectif");
}

TEST_F(StartupStatements, GrabRaster) {
    // Pic is 16 by 8. GRABRAST takes a source, x, y, width and height, then an optional ON or OFF.
    Picture("Pic", 16, 8);
    const struct {
        const char *script;
        uint32_t size;
    } sizes[] = {{"GRABRAST Out Pic 2 1 4 3 OFF\n", 12},
                 {"GRABRAST Out Pic 2 1 4 3\n", 48},
                 {"GRABRAST Out Pic 2 1 4 3 ON\n", 48},
                 {"GRABRAST Out Pic 0 0 5 2.5 OFF\n", 12}};
    // A 4 by 3 grab with OFF holds 12 bytes of pixels; without the switch, or with ON, it holds
    // 48, four times as many. Width 5 by height 2.5 also gives 12: the product 12.5 loses its
    // fraction.
    for (const auto &c : sizes) {
        Start(c.script);
        ASSERT_NE(Handle("Out"), nullptr) << c.script;
        EXPECT_EQ(Handle("Out")->size, c.size + RasterHeaderBytes) << c.script;
        EXPECT_EQ(ScriptSymbolResource(gScriptCompilerState.symLastRes), Handle("Out"));
    }
    // The copy starts at (2, 1), so its first pixel is 2 + 16 × 1 = 18, and its row 2, column 3 is
    // the source's (5, 3) = 53.
    Start("GRABRAST In Pic 2 1 4 3 OFF\n");
    auto *in = static_cast<Raster *>(Handle("In")->data);
    ASSERT_EQ(in->width, 4);
    ASSERT_EQ(in->height, 3);
    EXPECT_EQ(in->pixels, reinterpret_cast<uint8_t *>(in) + RasterHeaderBytes);
    EXPECT_EQ(in->pixels[0], 2 + 16 * 1);
    EXPECT_EQ(in->pixels[4 * 2 + 3], 5 + 16 * 3);
    // A rectangle hanging over the picture's corner copies what lies on it.
    Start("GRABRAST Edge Pic 14 6 4 4 OFF\n");
    auto *edge = static_cast<Raster *>(Handle("Edge")->data);
    const uint8_t expected[16] = {14 + 96, 15 + 96, 0, 0, 14 + 112, 15 + 112, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(edge->pixels, expected, 16), 0);
    // A rectangle wholly outside the picture copies nothing and leaves zeros.
    Start("GRABRAST Far Pic -100 -100 4 4 OFF\n");
    EXPECT_EQ(static_cast<Raster *>(Handle("Far")->data)->pixels[0], 0);
    // A source without data does nothing more.
    Start("RESOURCE Empty\nGRABRAST None Empty 0 0 4 4\n");
    EXPECT_EQ(Handle("None"), nullptr);
}

TEST_F(StartupStatements, KeyBindings) {
    Start(
        "BINDKEY KEY_F1 R_SEL_CMD\n"
        "BINDKEY KEY_TAB R_PREV_CONTACT 1\n"
        "BINDKEY 16 142 2\n"
        "BINDKEY KEY_PAD_4 R_LOOK_LEFT\n"
        "BINDKEY KEY_PAD_5 R_LOOK_BACK 1\n"
        "BINDKEYTHR KEY_A KEY_Z\n"
        "BINDJOYAXIS 2 5 1\n"
        "BINDJOYAXIS 6 0 1\n");
    // The table's row is the modifier (none is row 0, 1 is row 1) and its column the key's code;
    // it stores the command's low 16 bits. Plain numbers are taken as given: key 16, command 142,
    // modifier 2.
    EXPECT_EQ(gGuiCockpitState.KeyBindingTable[0][0x3B], LookupKeyName("R_SEL_CMD") & 0xFFFF);
    EXPECT_EQ(gGuiCockpitState.KeyBindingTable[1][0x0F], LookupKeyName("R_PREV_CONTACT") & 0xFFFF);
    EXPECT_EQ(gGuiCockpitState.KeyBindingTable[2][16], 142);
    // Look commands go to the look table, with the negated modifier.
    EXPECT_EQ(gGuiCockpitState.KeyBindingTable[0][0x4B], 0);
    EXPECT_EQ(gPresentState.lookKeys[(LookupKeyName("R_LOOK_LEFT") & 0xFFFF) - kFirstLookCommand].scan, 0x4B);
    EXPECT_EQ(gPresentState.lookKeys[(LookupKeyName("R_LOOK_LEFT") & 0xFFFF) - kFirstLookCommand].shift, 0);
    EXPECT_EQ(gPresentState.lookKeys[(LookupKeyName("R_LOOK_BACK") & 0xFFFF) - kFirstLookCommand].shift, -1);
    // BINDKEYTHR fills the two thrust keys in operand order.
    EXPECT_EQ(gWorldFlightState.dunThrustKeys[0], 0x1E);
    EXPECT_EQ(gWorldFlightState.dunThrustKeys[1], 0x2C);
    // BINDJOYAXIS takes axis, role and invert: axis 2 gets role 5, and its invert flag is also
    // copied to the platform's JoyInvert.
    EXPECT_EQ(gGuiCockpitState.joyAxisRole[2], 5);
    EXPECT_EQ(gGuiCockpitState.joyAxisInvert[2], 1);
    EXPECT_EQ(gPlatformState.JoyInvert[2], 1);
    EXPECT_EQ(gGuiCockpitState.joyAxisRole[6], 0);
    // Keys 256 and -1, modifiers 3 and -1, axes 7 and -1 and role 7 are out of range. Each is
    // reported as unusable, with the file and line ahead of the statement name.
    const char *bad[] = {"BINDKEY 256 20\n",    "BINDKEY -1 20\n",      "BINDKEY 16 20 3\n",  "BINDKEY 16 203 -1\n",
                         "BINDJOYAXIS 7 0 0\n", "BINDJOYAXIS -1 0 0\n", "BINDJOYAXIS 0 7 0\n"};
    for (const char *script : bad) {
        const std::string said = Said(script);
        EXPECT_NE(said.find(") : BIND"), std::string::npos) << script;
        EXPECT_NE(said.find("cannot be used"), std::string::npos) << script << said;
    }
    // This is reset so later tests see axis 2 uninverted.
    gPlatformState.JoyInvert[2] = 0;
}

// A display driver that opens or not, and records the sizes it was asked.
std::vector<std::string> gOpened;
// gOpens decides what the driver's open call returns, and each call records the requested size in
// gOpened. The other entries do nothing.
bool gOpens;
const DisplayDriver kDriver = {
    [](DisplayMode *m) {
        gOpened.push_back(std::to_string(m->width) + "x" + std::to_string(m->height));
        return gOpens;
    },
    [] {},
    [](DisplayMode *) {},
    [](DisplayMode *) {},
    [](DisplayMode *) {},
    [] {},
    [](PaletteEntries) {},
    [](PaletteEntries) {},
    [](PaletteEntries) {},
};

TEST_F(StartupStatements, SetVidModes) {
    // The driver is swapped in for this test and swapped back at its end, where the display mode
    // is also reset to 640 by 480.
    const DisplayDriver *saved = gPlatformState.CurrentDisplayDriver;
    gPlatformState.CurrentDisplayDriver = &kDriver;
    gOpened.clear();
    Picture("Pal", 16, 16);
    Picture("Pic", 16, 16);
    gOpens = true;
    // Every run asks for 320 by 200. ResolutionMode 1 and 2 open 800 by 600 and 1024 by 768
    // instead, while mode 0 keeps the size asked for.
    for (int mode : {0, 1, 2}) {
        gCoreState.options.ResolutionMode = int16_t(mode);
        Start("SETVID Pal Pic 320 200\n");
    }
    EXPECT_EQ(gOpened, (std::vector<std::string>{"320x200", "800x600", "1024x768"}));
    // SETVID keeps the picture's data as the screen picture.
    EXPECT_EQ(gScriptMissionState.screenPicture, Handle("Pic")->data);
    gOpens = false;
    gCoreState.options.ResolutionMode = 0;
    // The 640 run fails because the driver refuses. After it gOpens is true again, so width 0 and
    // width 100000 are refused even with a driver that would open.
    for (const char *script : {"SETVID Pal Pic 640 480\n", "SETVID Pal Pic 0 480\n", "SETVID Pal Pic 100000 480\n"}) {
        std::string text = FatalText([&] { Start(script); });
        EXPECT_NE(text.find("Could not set requested video mode"), std::string::npos) << script;
        EXPECT_EQ(gScriptInterpState.scriptRunStatus, ScriptStatus::Video);
        gOpens = std::string(script).find("640") == std::string::npos;
    }
    gPlatformState.CurrentDisplayDriver = saved;
    gPlatformState.TheDisplayMode.width = 640;
    gPlatformState.TheDisplayMode.height = 480;
}

// The palette a script makes current is the one 8-bit colours are shown
// with at 16 bits per pixel (before, text and lines came out black).
TEST_F(StartupStatements, SetPaletteColoursSixteenBitDrawing) {
    const DisplayDriver *saved = gPlatformState.CurrentDisplayDriver;
    gPlatformState.CurrentDisplayDriver = &kDriver;
    // The palette has 256 entries of four bytes. Entry i holds i, 255 - i and 0x80, so colour 200
    // is 200, 55 and 128.
    ResourceHandle *block = resmanRegisterSized(1, 1024);
    auto *entries = static_cast<uint8_t *>(block->data);
    for (int i = 0; i < 256; ++i) {
        entries[4 * i] = uint8_t(i);
        entries[4 * i + 1] = uint8_t(255 - i);
        entries[4 * i + 2] = 0x80;
    }
    ScriptSymbol *sym = AddScriptSymbol("Pal", "\0\0\0\0", 4);
    sym->kind = SymKind::Resource;
    ScriptSetSymbolThing(sym, block);
    Start("SETPALETTE Pal\n");
    uint16_t pixels[4] = {};
    Surface s{reinterpret_cast<uint8_t *>(pixels), 2, 2, 0, 0, 4, 2};
    FillRect(&s, 200, 0, 0, 1, 1);
    // At 16 bits a colour packs red into the top five bits, green into the next six and blue into
    // the low five: (200 & 0xF8) << 8, (55 & 0xFC) << 3 and 128 >> 3.
    EXPECT_EQ(pixels[3], ((200 & 0xF8) << 8) | ((55 & 0xFC) << 3) | (0x80 >> 3));
    // SETPALETTE left gRes.CurrentPalette set; it is cleared so that later drawing does not use
    // this palette.
    gRes.CurrentPalette = nullptr;
    gPlatformState.CurrentDisplayDriver = saved;
}

// TRANSTAB on two generated resources: a palette of grey ramps and a
// second block standing for the colour map. The light tables come from the
// palette, and each flare icon is its tint's glow over black.
TEST_F(StartupStatements, TransTabMakesTheLightTablesAndFlareIcons) {
    for (const char *name : {"Pal", "Map"}) {
        ResourceHandle *block = resmanRegisterSized(1, 1024);
        auto *entries = static_cast<uint8_t *>(block->data);
        // Every colour is grey at (i & 31) × 8, so the 256 entries repeat a 32-step ramp eight
        // times.
        for (int i = 0; i < 256; ++i) entries[4 * i] = entries[4 * i + 1] = entries[4 * i + 2] = uint8_t((i & 31) * 8);
        ScriptSymbol *sym = AddScriptSymbol(name, "\0\0\0\0", 4);
        sym->kind = SymKind::Resource;
        ScriptSetSymbolThing(sym, block);
    }
    // 0xEE fills every icon first, so the zero and table values checked below must have been
    // written by TRANSTAB.
    std::memset(gPresentEffectsState.flareIcons, 0xEE, sizeof gPresentEffectsState.flareIcons);
    Start("TRANSTAB Pal Map\n");
    // Darkening (table 8) at level 0 of a ramp colour steps one down the ramp.
    EXPECT_EQ(gRes.LightTables[8 * 4096 + 0 * 256 + 50], 51);
    for (int t = 0; t < kFlareIcons; ++t) {
        // The glow mask's centre is (64, 64) in rows of 128. Its low four bits give the level
        // whose colour-0 entry must fill the icon's centre (32, 32), or 0 where the level is 0.
        const int level = gRes.GlowMasks[64 * 128 + 64] & 15;
        EXPECT_EQ(gPresentEffectsState.flareIcons[t][32 * kFlareIconSide + 32],
                  level ? gRes.LightTables[t * 4096 + level * 256] : 0)
            << t;
        EXPECT_EQ(gPresentEffectsState.flareIcons[t][0], 0) << t;
    }
}

TEST_F(StartupStatements, Settings) {
    // filmFolder is preset so that VIDEODIR's replacement can be seen, and the engineering option
    // is saved to check the toggle and restore it.
    std::snprintf(gCoreState.files.filmFolder, sizeof gCoreState.files.filmFolder, "vek\\resource\\video");
    uint8_t engineering = gCoreState.options.optEngineering;
    Start(
        "FRENCH\n"
        "VIDEODIR \"films\"\nDIALOGUEDIR \"speech\"\nLOCALDIALOGUEDIR \"speech_L\"\nSAVESCREENDIR \"shots\"\n"
        "PANEL_COL 1 258 -1\nGAMMA 1.5\nPLAYAVI \"outro.avi\"\nENGINEERING\nCANCEL_RES_ADJ\n");
    // FRENCH sets the language to 1.
    EXPECT_EQ(gCoreState.options.language, 1);
    EXPECT_STREQ(gCoreState.files.filmFolder, "films");
    EXPECT_STREQ(gCoreState.files.audioFolder, "speech");
    EXPECT_STREQ(gCoreState.files.localAudioFolder, "speech_L");
    EXPECT_STREQ(gCoreState.files.screenshotFolder, "shots");
    // PANEL_COL keeps each component's low byte: 258 gives 2 and -1 gives 255.
    EXPECT_EQ(gPresentState.panelColour[0], 1);
    EXPECT_EQ(gPresentState.panelColour[1], 2);
    EXPECT_EQ(gPresentState.panelColour[2], 255);
    EXPECT_FLOAT_EQ(gPlatformState.DisplayGamma, 1.5f);
    EXPECT_STREQ(gPresentState.exitFilm, "outro.avi");
    // ENGINEERING flips the option: 0 becomes 0xFF and any non-zero value becomes 0.
    EXPECT_EQ(gCoreState.options.optEngineering, engineering ? 0 : 0xFF);
    // CANCEL_RES_ADJ sets guiCentreMode to 1.
    EXPECT_EQ(gGuiWidgetsState.guiCentreMode, 1);
    ResetScriptForMission();
    EXPECT_STREQ(gPresentState.exitFilm, "") << "the exit film is the mission's";
    // A window's help note comes from WINHELP.
    guiResetWindows();
    // A plain 10 by 10 window is bound to a Window symbol. WINHELP on Nothing, a name with no
    // window, does not end the script.
    GuiWindow *w = guiCreateWindow(0, nullptr, nullptr, nullptr, nullptr, 0, 0, 10, 10, 0);
    ScriptSymbol *s = AddScriptSymbol("HelpWin", "\0\0\0\0", 4);
    s->kind = SymKind::Window;
    ScriptSetSymbolThing(s, w);
    Start("WINHELP HelpWin 37\nWINHELP Nothing 3\n");
    EXPECT_EQ(w->helpNoteIndex, 37);
    // Folders, gamma, the engineering option, centre mode and language go back to their starting
    // values for later tests.
    std::snprintf(gCoreState.files.filmFolder, sizeof gCoreState.files.filmFolder, "vek\\resource\\video");
    std::snprintf(gCoreState.files.audioFolder, sizeof gCoreState.files.audioFolder, "vek\\resource\\audio");
    std::snprintf(gCoreState.files.localAudioFolder, sizeof gCoreState.files.localAudioFolder,
                  "vek\\resource\\audio_L");
    std::snprintf(gCoreState.files.screenshotFolder, sizeof gCoreState.files.screenshotFolder,
                  "vek\\resource\\art\\screens");
    gPlatformState.DisplayGamma = 1.0f;
    gCoreState.options.optEngineering = engineering;
    gGuiWidgetsState.guiCentreMode = 0;
    gCoreState.options.language = 0;
}

// A downloaded mission names paths: every one stays inside the game's
// folder. The game runs in a folder of its own here, so that what would land
// beside it (or at an absolute path) can be looked for; each refusal is one
// line naming the statement and the path.
TEST_F(StartupStatements, PathsStayInsideTheGame) {
    // A refusal is told once a process: forget those an earlier run told.
    gCoreState.files.toldPaths.clear();
    // dir.path() is the fixture's data root, the folder game sits in, so anything climbing out of
    // game lands here.
    const std::string outside = dir.path();
    // secret.txt and evil.scr lie beside game, not inside it, and each path case below tries to
    // reach one of them or the root itself.
    std::filesystem::create_directories("game/vek");
    WriteText("secret.txt", "secret");
    WriteText("evil.scr", "SET Evil 1\n");
    // From here the current folder is game. The path cache is flushed after the move, just as
    // WriteText flushes it after each write.
    ASSERT_EQ(chdir("game"), 0);
    osFlushPathCache();
    Picture("Pic", 4, 4);
    // roots is static so that the captureless lambda can push into it. ROOTDIR reports through
    // setWorkingFolder.
    static std::vector<std::string> roots;
    roots.clear();
    gScriptMissionState.missionShellHooks.setWorkingFolder = [](const char *path) { roots.push_back(path); };
    std::snprintf(gCoreState.files.filmFolder, sizeof gCoreState.files.filmFolder, "vek\\resource\\video");
    // exitFilm starts empty, so a refused PLAYAVI shows by leaving it empty.
    gPresentState.exitFilm[0] = 0;
    // This absolute path points into the data root, outside game.
    const std::string absolute = outside + "/abs.pcx";
    const struct {
        std::string script, refused;
    } cases[] = {
        {"SAVERAST Pic \"..\\out.pcx\"", "SAVERAST refused the path \"..\\out.pcx\": it climbs out"},
        {"SAVERAST Pic \"C:\\..\\out.pcx\"", "SAVERAST refused the path \"C:\\..\\out.pcx\": it carries a drive"},
        {"SAVERAST Pic \"" + absolute + "\"", "SAVERAST refused the path \"" + absolute + "\": it is absolute"},
        {"REGLOAD T1 \"..\\secret.txt\" TXT2TXT", "REGLOAD refused the path \"..\\secret.txt\""},
        {"REGISTER T2 \"vek\\..\\..\\secret.txt\" TXT2TXT", "REGISTER refused the path \"vek\\..\\..\\secret.txt\""},
        {"STRING 3 \"../secret.txt\" TXT2TXT", "STRING refused the path \"../secret.txt\""},
        {"VIDEODIR \"C:\\films\"", "VIDEODIR refused the path \"C:\\films\""},
        {"PLAYAVI \"..\\..\\..\\..\\x.avi\"",
         "PLAYAVI refused the path \"vek\\resource\\video\\..\\..\\..\\..\\x.avi\""},
        {"ROOTDIR \"..\\\"", "ROOTDIR refused the path \"..\\\""},
        {"#INCLUDE ..\\evil.scr", "#INCLUDE refused the path \"..\\evil.scr\""},
        {"CONVERT2PTS \"..\\in.lwo\" \"pts.txt\"", "CONVERT2PTS refused the path \"..\\in.lwo\""},
    };
    // Each refusal names the script's file and line, in the log and on
    // stderr.
    testing::internal::CaptureStderr();
    for (const auto &c : cases) Start("SET Before 1\n" + c.script + "\n");
    const std::string err = testing::internal::GetCapturedStderr();
    std::stringstream log;
    // debug.txt is read from game, the current folder.
    log << std::ifstream("debug.txt", std::ios::binary).rdbuf();
    for (const auto &c : cases) {
        EXPECT_NE(log.str().find("test.scr(2) : " + c.refused), std::string::npos) << c.script << "\n" << log.str();
        EXPECT_NE(err.find("test.scr(2) : " + c.refused), std::string::npos) << c.script << "\n" << err;
    }
    // No file was written, no text or slot was loaded, the film folder and exit film kept their
    // values, and evil.scr never ran: Evil reads -999, Var's value for a symbol that was never
    // made.
    EXPECT_FALSE(std::filesystem::exists(outside + "/out.pcx"));
    EXPECT_FALSE(std::filesystem::exists(absolute));
    EXPECT_EQ(Handle("T1"), nullptr);
    EXPECT_EQ(Handle("T2"), nullptr);
    EXPECT_EQ(gScriptMissionState.textSlots[3], nullptr);
    EXPECT_STREQ(gCoreState.files.filmFolder, "vek\\resource\\video");
    EXPECT_STREQ(gPresentState.exitFilm, "");
    EXPECT_EQ(Var("Evil"), -999);
    // Names inside the game's folder still work; a written picture goes to
    // the debug folder, a folder keeps its closing backslash.
    Start("SAVERAST Pic \"shot.pcx\"\nDIALOGUEDIR \"vek/speech\\\"\nROOTDIR \"vek\"\n");
    // SAVERAST wrote under debug. "vek/speech\" became "vek\speech\", its slash turned to a
    // backslash and its trailing backslash kept. ROOTDIR passed "vek" to setWorkingFolder once.
    EXPECT_TRUE(std::filesystem::exists("debug/shot.pcx"));
    EXPECT_STREQ(gCoreState.files.audioFolder, "vek\\speech\\");
    EXPECT_EQ(roots, std::vector<std::string>{"vek"});
    gScriptMissionState.missionShellHooks.setWorkingFolder = nullptr;
    std::snprintf(gCoreState.files.audioFolder, sizeof gCoreState.files.audioFolder, "vek\\resource\\audio");
    // The test goes back to the data root for TearDown and later tests.
    ASSERT_EQ(chdir(".."), 0);
    osFlushPathCache();
}

TEST_F(StartupStatements, PlayVideoWaitsAndStops) {
    uint8_t map = 1;
    // mapScreen points at map; while map is non-zero, PLAYVIDEO yields without finishing.
    ScriptHostFlags host{};
    host.mapScreen = &map;
    ScriptSetHostFlags(&host);
    // Start runs until PLAYVIDEO yields, and each later ScriptProcessor call tries the statement
    // again.
    ScriptToken *pc = Start("PLAYVIDEO \"none.smk\"\nSET X 1\n");
    EXPECT_EQ(Var("X"), 0) << "waits while the map is open";
    ScriptProcessor(&pc, 0);
    EXPECT_EQ(Var("X"), 0);
    map = 0;
    ScriptProcessor(&pc, 0);
    EXPECT_EQ(Var("X"), 1) << "a film that cannot start lets the script go on";
    // Once the end counts down the statement does nothing; its operand runs
    // as a token that does nothing.
    gWorldSharedState.dunMissionEndCountdown = 300;
    Start("PLAYVIDEO \"none.smk\"\nSET Y 1\n");
    EXPECT_EQ(Var("Y"), 1);
    gWorldSharedState.dunMissionEndCountdown = 0;
}

TEST_F(StartupStatements, BriefingGate) {
    // With "nobrief" the statement goes on at once.
    gCoreState.options.optNoBrief = 0xFF;
    Start("BRIEFING 3\nSET X 1\n");
    EXPECT_EQ(Var("X"), 1);
    EXPECT_EQ(gScriptInterpState.briefingNumber, 3);
    gCoreState.options.optNoBrief = 0;
    // An undeclared briefing is waited for, one frame at a time.
    ScriptToken *pc = Start("BRIEFING 2\nSET Y 1\n");
    // Five turns with briefing 2 undeclared leave Y unset and no briefing open.
    for (int frame = 0; frame < 5; ++frame) ScriptProcessor(&pc, 0);
    EXPECT_EQ(Var("Y"), 0);
    EXPECT_EQ(gScriptInterpState.briefingOpen, 0);
    // Declaring the briefing lets the next turn open it, and the turn after that goes on to SET.
    gScriptBriefingState.briefingDeclared[2] = 1;
    ScriptProcessor(&pc, 0);
    EXPECT_EQ(gScriptInterpState.briefingOpen, 1);
    EXPECT_EQ(Var("Y"), 0) << "the statement yields as it opens the briefing";
    ScriptProcessor(&pc, 0);
    EXPECT_EQ(Var("Y"), 1);
    // briefingOpen is cleared so the next BRIEFING starts closed.
    gScriptInterpState.briefingOpen = 0;
    // The mission-ending flag lets it pass.
    gScriptMissionState.missionEnding = 1;
    Start("BRIEFING 1\nSET Z 1\n");
    EXPECT_EQ(Var("Z"), 1);
    gScriptMissionState.missionEnding = 0;
}

TEST_F(StartupStatements, BriefingStartPoint) {
    // optStartValue 2 makes BRIEFING jump to the label START_2, skipping SET X 1, and records 2 as
    // the chosen start.
    gCoreState.options.optStartValue = 2;
    ScriptToken *pc = Start("BRIEFING\nSET X 1\nSTART_2:\nSET Y 1\n");
    EXPECT_EQ(Var("Y"), 0) << "the jump yields";
    ScriptProcessor(&pc, 0);
    EXPECT_EQ(Var("Y"), 1);
    EXPECT_EQ(Var("X"), 0);
    EXPECT_EQ(gScriptMissionState.chosenStart, 2);
    gCoreState.options.optStartValue = 3;
    // With no START_3 label the jump is fatal, and the report names the label it looked for.
    std::string text = FatalText([] { Start("BRIEFING\n"); });
    EXPECT_NE(text.find("START_3"), std::string::npos) << text;
}

}  // namespace
}  // namespace scripttest
