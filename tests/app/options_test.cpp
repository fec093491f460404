/*
 * Drives the command-line switch parser. Each flag switch must set or clear its byte, and value
 * switches must fill their fields. The switch table must be complete and unique, unknown words are
 * reported, the help text names every switch, and whole command lines split on commas as on
 * blanks. Every option lives in the shared gCoreState, so each test calls ResetOptions before its
 * checks and again at its end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/options.h"
#include "app/shell.h"
#include "core/core_state.h"
#include "platform/display.h"
#include "platform/platform_state.h"

namespace {

// One flag switch: its word, the byte it drives, and the value it should leave there; the byte
// starts at the other of 0 and 0xFF.
struct Target {
    const char *word;
    uint8_t *flag;
    uint8_t want;  // 0xFF set, 0 cleared
};

TEST(Options, EveryFlagOption) {
    const Target flags[] = {
        {"-arcade", &gCoreState.options.optArcade, 0xFF},
        {"-slave", &gCoreState.options.optSlave, 0xFF},
        {"-perspective", &gCoreState.options.optPerspective, 0xFF},
        {"-powers", &gCoreState.options.optPowers, 0xFF},
        {"-console", &gCoreState.options.optConsole, 0xFF},
        {"-engoff", &gCoreState.options.optEngineering, 0},
        {"-shades", &gCoreState.options.optShades, 0xFF},
        {"-display_shades", &gCoreState.options.optDisplayShades, 0xFF},
        {"-xsound", &gCoreState.options.optSound, 0},
        {"-wire", &gCoreState.options.optWire, 0xFF},
        {"-runinback", &gCoreState.options.optRunInBack, 0xFF},
        {"-fontmake", &gCoreState.options.optFontMake, 0xFF},
        {"-nofill", &gCoreState.options.optNoFill, 0xFF},
        {"-nodialogue", &gCoreState.options.optNoDialogue, 0xFF},
        {"-nosysbuf", &gCoreState.options.optSysBuf, 0},
        {"-director", &gCoreState.options.optDirector, 0xFF},
        {"-nohud", &gCoreState.options.optNoHud, 0xFF},
        {"-brf_pause", &gCoreState.options.optBrfPause, 0xFF},
        {"-nologos", &gCoreState.options.optNoLogos, 0xFF},
        {"-onelogo", &gCoreState.options.optOneLogo, 0xFF},
        {"-loadtest", &gCoreState.options.optLoadTest, 0xFF},
        {"-nobrief", &gCoreState.options.optNoBrief, 0xFF},
        {"-oldkeys", &gCoreState.options.optOldKeys, 0xFF},
        {"-hardlines", &gCoreState.options.optOwnLines, 0},
        {"-hardstars", &gCoreState.options.optHardStars, 0xFF},
        {"-intro", &gCoreState.options.optIntro, 0xFF},
        {"-noslab", &gCoreState.options.optNoSlab, 0xFF},
        {"-idemo", &gCoreState.options.optDemo, 0xFF},
        {"-forcefull", &gCoreState.options.optForceFull, 0xFF},
        {"-debug", &gCoreState.options.optDebug, 0xFF},
        {"-nonavlights", &gCoreState.options.optNoNavLights, 0xFF},
        {"-hidef", &gCoreState.options.optHiDef, 0xFF},
        {"-lagrange", &gCoreState.options.optLagrange, 0xFF},
        {"-winmouse", &gCoreState.options.optWinMouse, 0xFF},
        {"-nozlock", &gCoreState.options.optNoZLock, 0xFF},
        {"-noprompts", &gCoreState.options.optPrompts, 0},
        {"-nolodfix", &gCoreState.options.optLodFix, 0},
        {"-logfile", &gCoreState.options.optLogfile, 0xFF},
        {"-loghistory", &gCoreState.options.optLogHistory, 0xFF},
        {"-norudder", &gCoreState.options.optNoRudder, 0xFF},
        {"-quarter", &gCoreState.options.optQuarter, 0xFF},
    };
    for (const Target &t : flags) {
        ResetOptions();
        // The byte starts opposite to want, so a switch that did nothing fails the next check; for
        // -engoff, with want 0, the start is 0xFF.
        EXPECT_EQ(*t.flag, t.want ? 0 : 0xFF) << t.word << " start value";
        parseCommandSwitch(t.word);
        EXPECT_EQ(*t.flag, t.want) << t.word;
        // Exactly with case: a capital letter matches nothing.
        ResetOptions();
        std::string upper = t.word;
        // Capitalises the letter after the dash, so -arcade becomes -Arcade; every word here
        // starts with a lowercase letter, so the shift stays in range.
        upper[1] = static_cast<char>(upper[1] - 'a' + 'A');
        parseCommandSwitch(upper.c_str());
        EXPECT_EQ(*t.flag, t.want ? 0 : 0xFF) << upper;
    }
    // The no-streaks flag is on at start; the switch sets it again after
    // something cleared it.
    ResetOptions();
    EXPECT_EQ(gCoreState.options.optNoStreaks, 0xFF);
    gCoreState.options.optNoStreaks = 0;
    parseCommandSwitch("-nostreaks");
    EXPECT_EQ(gCoreState.options.optNoStreaks, 0xFF);
    ResetOptions();
}

TEST(Options, ValueOptions) {
    ResetOptions();
    // One switch sets both depth fields: 16 bits means 2 bytes per pixel.
    parseCommandSwitch("-16");
    EXPECT_EQ(gCoreState.options.PixelDepth, 16);
    EXPECT_EQ(gCoreState.options.BytesPerPixel, 2);
    parseCommandSwitch("-800x600");
    // The resolution switches number the modes: 800x600 is 1, 1024x768 is 2.
    EXPECT_EQ(gCoreState.options.ResolutionMode, 1);
    parseCommandSwitch("-1024x768");
    EXPECT_EQ(gCoreState.options.ResolutionMode, 2);
    parseCommandSwitch("-debugscript");
    // This one takes -1, not 0xFF as the flag bytes do.
    EXPECT_EQ(gCoreState.options.optDebugScript, -1);
    const std::pair<const char *, int> languages[] = {{"-german", 2}, {"-french", 1}, {"-english", 0}};
    // Run in this order, each switch overwrites the last one's value, so a switch that left it
    // alone would keep 2 or 1 and fail.
    for (auto [word, want] : languages) {
        parseCommandSwitch(word);
        EXPECT_EQ(gCoreState.options.language, want) << word;
    }
    for (int n = 1; n <= 4; ++n) {
        parseCommandSwitch(("-start" + std::to_string(n)).c_str());
        EXPECT_EQ(gCoreState.options.optStartValue, n);
    }
    // Every slot from 0 to 5 is accepted, and each marks that a slot was given.
    for (int n = 0; n <= 5; ++n) {
        ResetOptions();
        parseCommandSwitch(("-slot" + std::to_string(n)).c_str());
        EXPECT_EQ(gCoreState.options.optSaveSlot, n);
        EXPECT_EQ(gCoreState.options.optSlotGiven, 0xFF);
    }
    parseCommandSwitch("-slot3");
    parseCommandSwitch("-slot1");
    EXPECT_EQ(gCoreState.options.optSaveSlot, 1);
    parseCommandSwitch("-xsound");
    // -sound undoes -xsound, turning the sound byte back to 0xFF.
    parseCommandSwitch("-sound");
    EXPECT_EQ(gCoreState.options.optSound, 0xFF);
    ResetOptions();
}

TEST(Options, TableHoldsEveryOptionOnce) {
    std::vector<std::string> names;
    // The table ends at a row with a null name; the inner loop checks each name against all
    // earlier ones, so any duplicate is reported.
    for (const CommandSwitch *s = CommandSwitchTable; s->name; ++s) {
        EXPECT_NE(s->handler, nullptr) << s->name;
        EXPECT_TRUE(s->help && *s->help) << s->name;
        for (const std::string &n : names) EXPECT_NE(n, s->name);
        names.push_back(s->name);
    }
    EXPECT_EQ(names.size(), 64u);  // 56 rows, "slot0".."slot5" and "start1".."start4" spelled out
    EXPECT_EQ(names.front(), "dummy");
    EXPECT_EQ(names.back(), "quarter");
}

TEST(Options, OddWords) {
    ResetOptions();
    testing::internal::CaptureStderr();
    // A lone dash and an empty word are fed first; the checks below look only for the two named
    // words.
    parseCommandSwitch("-");
    parseCommandSwitch("");
    parseCommandSwitch("-nosuchoption");
    parseCommandSwitch("-arcadex");
    // A word that matches nothing is named, once each.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("unknown option -nosuchoption"), std::string::npos) << said;
    EXPECT_NE(said.find("unknown option -arcadex"), std::string::npos) << said;
    parseCommandSwitch("-dummy");
    parseCommandSwitch("-onelogo");
    // Whole words are matched, so -arcadex does not set the -arcade flag, and neither -dummy nor
    // -onelogo starts the front end.
    EXPECT_EQ(gCoreState.options.optArcade, 0);
    EXPECT_EQ(gCoreState.options.optFrontEndStart, 0);
    // A null word is what sets the front-end start flag.
    parseCommandSwitch(nullptr);
    EXPECT_EQ(gCoreState.options.optFrontEndStart, 0xFF);
    // The dash itself is never compared: any first character will do.
    parseCommandSwitch("/arcade");
    EXPECT_EQ(gCoreState.options.optArcade, 0xFF);
    parseCommandSwitch("-w");
    EXPECT_EQ(gCoreState.options.optWinMouse, 0xFF);
    ResetOptions();
}

TEST(Options, HelpListsEveryOption) {
    // Only these four exact spellings ask for help; a switch starting with h, a word without a
    // dash and a doubled dash before h do not.
    for (const char *word : {"--help", "-help", "-h", "-?"}) EXPECT_TRUE(IsHelpWord(word)) << word;
    for (const char *word : {"-hidef", "help", "--h"}) EXPECT_FALSE(IsHelpWord(word)) << word;
    // The help is written to a temporary file and read back after a rewind, since it prints to a
    // FILE pointer.
    std::FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    PrintCommandLineHelp(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
    std::fclose(f);
    for (const CommandSwitch *s = CommandSwitchTable; s->name; ++s)
        EXPECT_NE(text.find("  -" + std::string(s->name) + " "), std::string::npos) << s->name;
    EXPECT_NE(text.find("French"), std::string::npos);
}

TEST(Options, CommasSeparateLikeBlanks) {
    ResetOptions();
    // Commas and blanks both split words, and empty words between commas are skipped; mission.scr,
    // the first word without a dash, becomes the mission script name.
    ShellReadCommandLine("-arcade,-nohud -16,,-slot3, -german,mission.scr -debug");
    EXPECT_EQ(gCoreState.options.optArcade, 0xFF);
    EXPECT_EQ(gCoreState.options.optNoHud, 0xFF);
    EXPECT_EQ(gCoreState.options.PixelDepth, 16);
    EXPECT_EQ(gCoreState.options.optSaveSlot, 3);
    EXPECT_EQ(gCoreState.options.language, 2);
    // The first word without a dash ends the options.
    EXPECT_EQ(gCoreState.options.optDebug, 0);
    EXPECT_STREQ(gAppState.missionScriptName, "mission.scr");
    ResetOptions();
    gAppState.missionScriptName[0] = 0;
}

TEST(Options, DriverOptionsLastOneWins) {
    ResetOptions();
    // -f then -w: the last driver switch decides the backend and turns full-screen mode off.
    parseCommandSwitch("-f");
    parseCommandSwitch("-w");
    EXPECT_EQ(gPlatformState.CurrentVideoBackend, VideoBackendKind::Window);
    EXPECT_EQ(gCoreState.options.FullScreenMode, 0);
    EXPECT_EQ(gCoreState.options.optWinMouse, 0xFF);
    // -b picks the card backend, sets card mode and turns software rendering off; a following -w
    // turns it back on.
    parseCommandSwitch("-b");
    EXPECT_EQ(gPlatformState.CurrentVideoBackend, VideoBackendKind::Card);
    EXPECT_EQ(gCoreState.options.CardMode, 1);
    EXPECT_EQ(gPlatformState.SoftwareRendering, 0);
    parseCommandSwitch("-w");
    EXPECT_EQ(gPlatformState.CurrentVideoBackend, VideoBackendKind::Window);
    EXPECT_EQ(gPlatformState.SoftwareRendering, 1);
    ResetOptions();
}

}  // namespace
