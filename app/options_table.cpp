// The command-line option table, searched in order.
#include "app/options.h"

#include <cstdio>
#include <cstring>

#include "platform/display.h"

namespace {

void Set(uint8_t &flag) { flag = 0xFF; }

#define FLAG(name, flag, help)        \
    {                                 \
        name, [] { Set(flag); }, help \
    }
#define CLEAR(name, flag, help)      \
    {                                \
        name, [] { flag = 0; }, help \
    }

}  // namespace

const CommandSwitch CommandSwitchTable[] = {
    {"dummy", [] {}, "does nothing"},
    FLAG("arcade", optArcade, "arcade rules instead of the simulation's"),
    {"debugscript", [] { optDebugScript = -1; }, "the mission scripts trace their steps"},
    {"f", [] { SelectFullScreenDriver(); }, "full screen (the default)"},
    {"w",
     [] {
         SelectWindowDriver();
         Set(optWinMouse);
     },
     "in a window, with the window's mouse"},
    {"b", [] { SelectDeviceDriver(); }, "through the rendering library's 3D-card output device (with -16)"},
    FLAG("slave", optSlave, "the full-screen display without a mode of its own"),
    FLAG("perspective", optPerspective, "textures drawn with perspective correction"),
    FLAG("powers", optPowers, "the debug keys; the desktop's own key combinations stay on"),
    FLAG("console", optConsole, "loading shown as lines of text instead of a bar"),
    CLEAR("engoff", optEngineering, "no reactor chosen at the start"),
    FLAG("shades", optShades, "textures lit through the shade tables"),
    FLAG("display_shades", optDisplayShades, "the ship shade table drawn every frame"),
    FLAG("sound", optSound, "sound on (the default)"),
    CLEAR("xsound", optSound, "no sound"),
    FLAG("wire", optWire, "objects drawn as wireframes"),
    FLAG("runinback", optRunInBack, "keeps running while another window has the focus"),
    FLAG("fontmake", optFontMake, "builds \"tiny.fnt\" at the start"),
    FLAG("nofill", optNoFill, "polygons not filled"),
    FLAG("nodialogue", optNoDialogue, "missions without their dialogue"),
    CLEAR("nosysbuf", optSysBuf, "full screen without the system-memory drawing buffer"),
    FLAG("director", optDirector, "director mode: the action camera, and any key ends a finished mission"),
    FLAG("nohud", optNoHud, "no head-up display"),
    FLAG("brf_pause", optBrfPause, "briefings pause between their sections"),
    FLAG("nologos", optNoLogos, "no intro film at the start"),
    FLAG("onelogo", optOneLogo, "one logo only"),
    FLAG("loadtest", optLoadTest, "launches and ends the missions over and over"),
    FLAG("nobrief", optNoBrief, "missions without their briefings"),
    FLAG("oldkeys", optOldKeys, "the old key bindings (scripts\\init\\keybind.scr)"),
    {"16",
     [] {
         PixelDepth = 16;
         BytesPerPixel = 2;
     },
     "16-bit colour (8-bit without it)"},
    CLEAR("hardlines", optOwnLines, "the HUD's lines through the rendering library"),
    FLAG("hardstars", optHardStars, "the stars drawn by the rendering library"),
    FLAG("nostreaks", optNoStreaks, "stars never drawn as streaks"),
    FLAG("intro", optIntro, "plays the intro film \"intro.avi\" and ends"),
    FLAG("noslab", optNoSlab, "data files only loose, never from the archives"),
    FLAG("idemo", optDemo, "the demo mission, without log or error boxes"),
    FLAG("forcefull", optForceFull, "a mission named on the command line starts in the full-screen view"),
    {"english", [] { gLanguage = 0; }, "English (the default)"},
    {"french", [] { gLanguage = 1; }, "French"},
    {"german", [] { gLanguage = 2; }, "German"},
    FLAG("debug", optDebug, "log lines and error boxes for developers"),
    FLAG("nonavlights", optNoNavLights, "ships without navigation lights"),
    FLAG("hidef", optHiDef, "the high-detail models"),
    FLAG("lagrange", optLagrange, "the star map marks Lagrange points"),
    {"800x600", [] { ResolutionMode = 1; }, "an 800x600 display (640x480 without it)"},
    {"1024x768", [] { ResolutionMode = 2; }, "a 1024x768 display"},
    FLAG("winmouse", optWinMouse, "the window's mouse messages instead of the device mouse"),
    FLAG("nozlock", optNoZLock, "never reads the depth buffer (no sun glare hidden by ships)"),
    CLEAR("noprompts", optPrompts, "no key prompts"),
    CLEAR("nolodfix", optLodFix, "the level of detail without its fix"),
    FLAG("logfile", optLogfile, "every data file opened written to \"filelog.txt\""),
    FLAG("loghistory", optLogHistory, "the start and end of each run written to \"debug.txt\""),
    FLAG("norudder", optNoRudder, "no rudder axis on the joystick"),
#define SLOT(n)                                     \
    {                                               \
        "slot" #n,                                  \
            [] {                                    \
                optSaveSlot = n;                    \
                Set(optSlotGiven);                  \
            },                                      \
            "starts with captain slot " #n " (0-5)" \
    }
    SLOT(0),
    SLOT(1),
    SLOT(2),
    SLOT(3),
    SLOT(4),
    SLOT(5),
#undef SLOT
    {"start1", [] { optStartValue = 1; }, "start value 1 for the launch"},
    {"start2", [] { optStartValue = 2; }, "start value 2 for the launch"},
    {"start3", [] { optStartValue = 3; }, "start value 3 for the launch"},
    {"start4", [] { optStartValue = 4; }, "start value 4 for the launch"},
    FLAG("quarter", optQuarter, "a quarter-size 3D view"),
    {nullptr, nullptr, nullptr},
};

void parseCommandSwitch(const char *word) {
    if (!word) {
        optFrontEndStart = 0xFF;
        return;
    }
    if (!word[0]) return;
    for (const CommandSwitch *s = CommandSwitchTable; s->name; ++s) {
        if (std::strcmp(word + 1, s->name) == 0) {
            s->handler();
            return;
        }
    }
    // A mistyped option would otherwise change nothing without a word.
    std::fprintf(stderr, "ruvo: unknown option %s (ignored; --help lists the options)\n", word);
}

bool IsHelpWord(const char *word) {
    return word && (!std::strcmp(word, "--help") || !std::strcmp(word, "-help") || !std::strcmp(word, "-h") ||
                    !std::strcmp(word, "-?"));
}

void PrintCommandLineHelp(std::FILE *out) {
    std::fprintf(out,
                 "usage: ruvo [options] [mission script]\n"
                 "Starts the game at its front end, or flies the mission script named (a path in the data\n"
                 "folder, such as vek\\resource\\scripts\\missions\\mission01.scr) and ends after it.\n"
                 "Run it from the data folder. Options (a dash and the word):\n");
    for (const CommandSwitch *s = CommandSwitchTable; s->name; ++s)
        std::fprintf(out, "  -%-15s %s\n", s->name, s->help ? s->help : "");
    std::fprintf(out, "  --help           this list\n");
}
