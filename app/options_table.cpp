// The command-line option table, searched in order.
#include "app/options.h"

#include <cstdio>
#include <cstring>

#include "core/core_state.h"
#include "platform/display.h"

namespace {

// Every on-flag set from the command line is stored as 0xFF, not 1, and the null-word case in
// parseCommandSwitch does the same for the front-end start flag.
void Set(uint8_t &flag) { flag = 0xFF; }

// The lambda captures nothing, so it converts to the plain function pointer in CommandSwitch; that
// works only because the flag is a global reached by name, not a local.
#define FLAG(name, flag, help)        \
    {                                 \
        name, [] { Set(flag); }, help \
    }
// The entry stores 0 in the flag. "sound" and "xsound" write the same flag, so whichever comes
// later on the command line wins.
#define CLEAR(name, flag, help)      \
    {                                \
        name, [] { flag = 0; }, help \
    }

}  // namespace

// parseCommandSwitch stops at the first name that matches, so only the first of two equal names
// could ever run. Both loops over the table stop at the null-name entry, which must stay last.
// Several words write one field ("english"/"french"/"german", "800x600"/"1024x768",
// "slot0"-"slot5", "start1"-"start4"), so the last of them given decides the value.
const CommandSwitch CommandSwitchTable[] = {
    {"dummy", [] {}, "does nothing"},
    FLAG("arcade", gCoreState.options.optArcade, "arcade rules instead of the simulation's"),
    {"debugscript", [] { gCoreState.options.optDebugScript = -1; }, "the mission scripts trace their steps"},
    {"f", [] { SelectFullScreenDriver(); }, "full screen (the default)"},
    {"w",
     [] {
         // The window driver is chosen first, and then the window's mouse flag is set, just as
         // "-winmouse" would set it.
         SelectWindowDriver();
         Set(gCoreState.options.optWinMouse);
     },
     "in a window, with the window's mouse"},
    {"b", [] { SelectDeviceDriver(); }, "through the rendering library's 3D-card output device (with -16)"},
    FLAG("slave", gCoreState.options.optSlave, "the full-screen display without a mode of its own"),
    FLAG("perspective", gCoreState.options.optPerspective, "textures drawn with perspective correction"),
    FLAG("powers", gCoreState.options.optPowers, "the debug keys; the desktop's own key combinations stay on"),
    FLAG("console", gCoreState.options.optConsole, "loading shown as lines of text instead of a bar"),
    CLEAR("engoff", gCoreState.options.optEngineering, "no reactor chosen at the start"),
    FLAG("shades", gCoreState.options.optShades, "textures lit through the shade tables"),
    FLAG("display_shades", gCoreState.options.optDisplayShades, "the ship shade table drawn every frame"),
    FLAG("sound", gCoreState.options.optSound, "sound on (the default)"),
    CLEAR("xsound", gCoreState.options.optSound, "no sound"),
    FLAG("wire", gCoreState.options.optWire, "objects drawn as wireframes"),
    FLAG("runinback", gCoreState.options.optRunInBack, "keeps running while another window has the focus"),
    FLAG("fontmake", gCoreState.options.optFontMake, "builds \"tiny.fnt\" at the start"),
    FLAG("nofill", gCoreState.options.optNoFill, "polygons not filled"),
    FLAG("nodialogue", gCoreState.options.optNoDialogue, "missions without their dialogue"),
    CLEAR("nosysbuf", gCoreState.options.optSysBuf, "full screen without the system-memory drawing buffer"),
    FLAG("director", gCoreState.options.optDirector,
         "director mode: the action camera, and any key ends a finished mission"),
    FLAG("nohud", gCoreState.options.optNoHud, "no head-up display"),
    FLAG("brf_pause", gCoreState.options.optBrfPause, "briefings pause between their sections"),
    FLAG("nologos", gCoreState.options.optNoLogos, "no intro film at the start"),
    FLAG("onelogo", gCoreState.options.optOneLogo, "one logo only"),
    FLAG("loadtest", gCoreState.options.optLoadTest, "launches and ends the missions over and over"),
    FLAG("nobrief", gCoreState.options.optNoBrief, "missions without their briefings"),
    FLAG("oldkeys", gCoreState.options.optOldKeys, "the old key bindings (scripts\\init\\keybind.scr)"),
    {"16",
     [] {
         // Depth and bytes per pixel are set together so that they stay in step: 16 bits is 2
         // bytes.
         gCoreState.options.PixelDepth = 16;
         gCoreState.options.BytesPerPixel = 2;
     },
     "16-bit colour (8-bit without it)"},
    CLEAR("hardlines", gCoreState.options.optOwnLines, "the HUD's lines through the rendering library"),
    FLAG("hardstars", gCoreState.options.optHardStars, "the stars drawn by the rendering library"),
    FLAG("nostreaks", gCoreState.options.optNoStreaks, "stars never drawn as streaks"),
    FLAG("intro", gCoreState.options.optIntro, "plays the intro film \"intro.avi\" and ends"),
    FLAG("noslab", gCoreState.options.optNoSlab, "data files only loose, never from the archives"),
    FLAG("idemo", gCoreState.options.optDemo, "the demo mission, without log or error boxes"),
    FLAG("forcefull", gCoreState.options.optForceFull,
         "a mission named on the command line starts in the full-screen view"),
    {"english", [] { gCoreState.options.language = 0; }, "English (the default)"},
    {"french", [] { gCoreState.options.language = 1; }, "French"},
    {"german", [] { gCoreState.options.language = 2; }, "German"},
    FLAG("debug", gCoreState.options.optDebug, "log lines and error boxes for developers"),
    FLAG("nonavlights", gCoreState.options.optNoNavLights, "ships without navigation lights"),
    FLAG("hidef", gCoreState.options.optHiDef, "the high-detail models"),
    FLAG("lagrange", gCoreState.options.optLagrange, "the star map marks Lagrange points"),
    {"800x600", [] { gCoreState.options.ResolutionMode = 1; }, "an 800x600 display (640x480 without it)"},
    {"1024x768", [] { gCoreState.options.ResolutionMode = 2; }, "a 1024x768 display"},
    FLAG("winmouse", gCoreState.options.optWinMouse, "the window's mouse messages instead of the device mouse"),
    FLAG("nozlock", gCoreState.options.optNoZLock, "never reads the depth buffer (no sun glare hidden by ships)"),
    CLEAR("noprompts", gCoreState.options.optPrompts, "no key prompts"),
    CLEAR("nolodfix", gCoreState.options.optLodFix, "the level of detail without its fix"),
    FLAG("logfile", gCoreState.options.optLogfile, "every data file opened written to \"filelog.txt\""),
    FLAG("loghistory", gCoreState.options.optLogHistory, "the start and end of each run written to \"debug.txt\""),
    FLAG("norudder", gCoreState.options.optNoRudder, "no rudder axis on the joystick"),
#define SLOT(n)                                       \
    {                                                 \
        "slot" #n,                                    \
            [] {                                      \
                gCoreState.options.optSaveSlot = n;   \
                Set(gCoreState.options.optSlotGiven); \
            },                                        \
            "starts with captain slot " #n " (0-5)"   \
    }
    SLOT(0),
    SLOT(1),
    SLOT(2),
    SLOT(3),
    SLOT(4),
    SLOT(5),
#undef SLOT
    {"start1", [] { gCoreState.options.optStartValue = 1; }, "start value 1 for the launch"},
    {"start2", [] { gCoreState.options.optStartValue = 2; }, "start value 2 for the launch"},
    {"start3", [] { gCoreState.options.optStartValue = 3; }, "start value 3 for the launch"},
    {"start4", [] { gCoreState.options.optStartValue = 4; }, "start value 4 for the launch"},
    FLAG("quarter", gCoreState.options.optQuarter, "a quarter-size 3D view"),
    {nullptr, nullptr, nullptr},
};

// ShellReadCommandLine calls this once with null when the command line has no words, and otherwise
// once for each leading word that starts with a dash.
void parseCommandSwitch(const char *word) {
    // No words at all means the game starts at its front end, so the null word sets that flag and
    // nothing else.
    if (!word) {
        gCoreState.options.optFrontEndStart = 0xFF;
        return;
    }
    // An empty word is skipped before word + 1, which would point past its terminator; nothing is
    // printed for it.
    if (!word[0]) return;
    for (const CommandSwitch *s = CommandSwitchTable; s->name; ++s) {
        // The first character is skipped whatever it is, and the rest must match exactly, with
        // case. For example, "-slot3" compares "slot3" and runs the SLOT(3) handler, which stores
        // 3 and sets optSlotGiven. "-W" matches nothing.
        if (std::strcmp(word + 1, s->name) == 0) {
            s->handler();
            return;
        }
    }
    // A mistyped option would otherwise change nothing without a word.
    std::fprintf(stderr, "ruvo: unknown option %s (ignored; --help lists the options)\n", word);
}

// A null word is no help word. The match is exact, so "-H" or "--HELP" is not one; ShellMain
// checks every argument with this before anything else starts.
bool IsHelpWord(const char *word) {
    return word && (!std::strcmp(word, "--help") || !std::strcmp(word, "-help") || !std::strcmp(word, "-h") ||
                    !std::strcmp(word, "-?"));
}

void PrintCommandLineHelp(std::FILE *out) {
    // The usage text and the table list go to the stream given; ShellMain passes stdout.
    std::fprintf(out,
                 "usage: ruvo [options] [mission script]\n"
                 "Starts the game at its front end, or flies the mission script named (a path in the data\n"
                 "folder, such as vek\\resource\\scripts\\missions\\mission01.scr) and ends after it.\n"
                 "Run it from the data folder. Options (a dash and the word):\n");
    // "%-15s" pads each name to 15 columns so the help texts line up; a missing help text prints
    // as empty.
    for (const CommandSwitch *s = CommandSwitchTable; s->name; ++s)
        std::fprintf(out, "  -%-15s %s\n", s->name, s->help ? s->help : "");
    // "--help" has no table entry, since ShellMain handles it before the table is used, so its
    // line is written here by hand.
    std::fprintf(out, "  --help           this list\n");
}
