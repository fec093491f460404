// The shell: idle turns, pause keys, the command line, the window
// procedure's drops, and the settings file set aside on every road.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "app/clock.h"
#include "app/game.h"
#include "app/options.h"
#include "app/shell.h"
#include "call_recorder.h"
#include "common/fatal_hook.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/counter.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "gui/gui.h"
#include "os/display/display.h"
#include "os/display/window.h"
#include "os/input/events.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/world_state.h"

using ruvotest::CallRecorder;
using Calls = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// A counter of 10-microsecond ticks that only the test and the sleeps move.
constexpr uint64_t kTicksPerSecond = 100000;
uint64_t gTicks;
uint64_t FakeCounter() { return gTicks; }
uint32_t gSleeps, gSleptMs;
void FakeSleep(uint32_t ms) {
    ++gSleeps;
    gSleptMs += ms;
    gTicks += uint64_t(ms) * kTicksPerSecond / 1000;
}

struct Shell : testing::Test {
    CallRecorder calls;
    void SetUp() override {
        SetFrameCounter(FakeCounter, kTicksPerSecond);
        SetFrameSleeper(FakeSleep);
        gTicks = 1000;
        gSleeps = gSleptMs = 0;
        StartFrameClock();
        gAppState.active = 1;
        calls.run = {"KeyQueueCount", "KeyQueueGet", "GetKeyDownTable"};
    }
    void TearDown() override { SetFrameSleeper(nullptr); }
    // One idle turn a centisecond after the last.
    Calls Turn(uint64_t ticks = kTicksPerSecond / 100) {
        gTicks += ticks;
        calls.calls.clear();
        ShellIdleTurn();
        return calls.Without({"KeyQueueCount", "KeyQueueGet", "GetKeyDownTable"});
    }
};

TEST_F(Shell, PauseKeys) {
    const struct {
        uint16_t key;
        bool shiftHeld;
        bool resumes;
        Calls calls;
    } cases[] = {
        {0x1900, false, true, {"guiRedrawCockpit"}},
        {0x011B, false, true, {"guiRedrawCockpit"}},
        {0x1071, true, true, {"SoundResumeAll", "guiMarkRedraw", "guiEndMission"}},
        {0x1071, false, false, {}},
        {0x1E61, true, false, {}},
        {0, false, false, {}},
    };
    for (const auto &c : cases) {
        gCoreState.frame.paused = 1;
        GetKeyDownTable()[0x2A] = c.shiftHeld ? 0xFF : 0;
        if (c.key) KeyQueuePut(c.key);
        uint32_t clockBefore = gAppState.nowCs;
        EXPECT_EQ(Turn(), c.calls) << std::hex << c.key;
        EXPECT_EQ(gCoreState.frame.paused, c.resumes ? 0 : 1) << std::hex << c.key;
        EXPECT_EQ(gAppState.nowCs, clockBefore);  // no clock update while paused
    }
}

TEST_F(Shell, IdleTurnChoices) {
    EXPECT_EQ(Turn(), (Calls{"gameFrame"}));
    gAppState.videoLeadIn = 10;
    EXPECT_EQ(Turn(), Calls{});
    EXPECT_LT(gAppState.videoLeadIn, 10);
    gAppState.videoLeadIn = 0;
    gPlatformState.VideoPlaying = 1;
    EXPECT_EQ(Turn(), (Calls{"StepPlayingVideo"}));
    gPlatformState.MciPlaying = 1;
    EXPECT_EQ(Turn(), (Calls{"VideoWindowStep"}));
    gPlatformState.VideoPlaying = gPlatformState.MciPlaying = 0;
    gAppState.active = 0;
    EXPECT_EQ(Turn(), Calls{});
    gCoreState.options.optRunInBack = 0xFF;
    EXPECT_EQ(Turn(), (Calls{"gameFrame"}));
}

// Turns asked for faster than the centisecond the frame step counts in run
// at most one frame a centisecond, and wait for it by sleeping; slower ones
// each run a frame.
TEST_F(Shell, FramesRunAtMostOnceACentisecondAndTheTurnsBetweenSleep) {
    const struct {
        int turnsPerSecond;
        size_t frames;  // in one second
    } cases[] = {{60, 60}, {100, 100}, {5000, 100}, {1000000, 100}};
    for (const auto &c : cases) {
        const uint64_t start = gTicks;
        const uint32_t clock = gCoreState.frame.dunGameClock;
        const uint64_t each = kTicksPerSecond / uint64_t(c.turnsPerSecond);
        size_t frames = 0, turns = 0;
        gSleeps = 0;
        while (gTicks - start < kTicksPerSecond && turns < 100000) {
            frames += Turn(each).size();
            ++turns;
        }
        // A sleep may wake a little past the centisecond, so a frame now
        // and then covers two: never more frames than centiseconds.
        EXPECT_LE(frames, c.frames + 1) << c.turnsPerSecond;
        EXPECT_GE(frames, c.frames * 9 / 10) << c.turnsPerSecond;
        // The game clock follows the counter whatever the rate.
        EXPECT_NEAR(double(gCoreState.frame.dunGameClock - clock), 100.0, 2.0) << c.turnsPerSecond;
        // Every turn that ran no frame slept.
        EXPECT_EQ(gSleeps, turns - frames) << c.turnsPerSecond;
    }
}

TEST_F(Shell, APausedOrBackgroundGameSleepsEachTurn) {
    gCoreState.frame.paused = 1;
    EXPECT_EQ(Turn(0), Calls{});
    EXPECT_EQ(gSleeps, 1u);
    gCoreState.frame.paused = 0;
    gAppState.active = 0;
    EXPECT_EQ(Turn(0), Calls{});
    EXPECT_EQ(gSleeps, 2u);
    EXPECT_GE(gSleptMs, 10u);
}

TEST_F(Shell, IntroModeKeys) {
    gCoreState.options.optIntro = 0xFF;
    KeyQueuePut(0x011B);  // Esc: the next film
    EXPECT_EQ(Turn(), (Calls{"gameFrame", "VideoWindowNext"}));
    EXPECT_EQ(gAppState.quit, 0);
    KeyQueuePut(0x1E61);  // any other key quits
    Turn();
    EXPECT_EQ(gAppState.quit, 1);
    gAppState.quit = 0;
    gCoreState.options.optDemo = 0xFF;
    KeyQueuePut(0x1E61);  // in demo mode it only leaves the intro
    Turn();
    EXPECT_EQ(gAppState.quit, 0);
    EXPECT_EQ(gCoreState.options.optIntro, 0);
}

TEST_F(Shell, CommandLineSplit) {
    calls.run.insert("parseCommandSwitch");
    const struct {
        const char *line;
        bool frontEnd;
        const char *script;
    } cases[] = {
        {"", true, ""},
        {"-w", false, ""},
        {"-w,-16 mission15.scr", false, "mission15.scr"},
        {"-w , -nologos,,x.scr -b", false, "x.scr"},
        {"x.scr y.scr", false, "x.scr"},
    };
    for (const auto &c : cases) {
        ResetOptions();
        gAppState.missionScriptName[0] = 0;
        calls.calls.clear();
        ShellReadCommandLine(c.line);
        EXPECT_EQ(gCoreState.options.optFrontEndStart != 0, c.frontEnd) << c.line;
        EXPECT_STREQ(gAppState.missionScriptName, c.script) << c.line;
    }
    ResetOptions();
    calls.calls.clear();
    calls.run.erase("parseCommandSwitch");
    ShellReadCommandLine("-a,-b -c d -e");
    EXPECT_EQ(calls.calls, (Calls{"parseCommandSwitch", "parseCommandSwitch", "parseCommandSwitch"}));
}

TEST_F(Shell, DroppedFiles) {
    OsMessage m{};
    m.type = OSM_DROPFILES;
    m.dropCount = 1;
    std::strcpy(m.path, "ship.lwo");
    gCoreState.options.FullScreenMode = 1;  // the main window hands everything to the game window
    MainWndProc(m);
    m.dropCount = 2;
    MainWndProc(m);
    m.dropCount = 1;
    std::memset(m.path, 'a', 81);
    MainWndProc(m);
    EXPECT_EQ(calls.calls, (Calls{"launchFileByExtension"}));
}

TEST_F(Shell, ActivationAndClose) {
    OsMessage m{};
    m.type = OSM_ACTIVATEAPP;
    m.wParam = 0;
    GetKeyDownTable()[0x1D] = 0xFF;  // Ctrl held when the focus went
    MainWndProc(m);
    EXPECT_EQ(gAppState.active, 0);
    EXPECT_EQ(GetKeyDownTable()[0x1D], 0);
    EXPECT_EQ(calls.Without({"GetKeyDownTable"}), (Calls{"MouseReacquire", "ffReacquire"}));
    m.wParam = 1;
    MainWndProc(m);
    EXPECT_EQ(gAppState.active, 1);
    m.type = OSM_CLOSE;
    MainWndProc(m);
    OsMessage q{};
    ASSERT_TRUE(osPeekMessage(&q));
    EXPECT_EQ(q.type, OSM_QUIT);
    EXPECT_EQ(q.wParam, 0u);
}

// A window uncovered or given the focus again shows the whole screen again:
// the last frame at once, and every window drawn afresh at the next frame.
TEST_F(Shell, ExposeAndFocusRedrawTheWholeScreen) {
    const struct {
        uint16_t type;
        uint32_t wParam;
        size_t redraws;
    } cases[] = {{OSM_PAINT, 0, 1}, {OSM_ACTIVATEAPP, 1, 1}, {OSM_ACTIVATEAPP, 0, 0}};
    for (const auto &c : cases) {
        OsMessage m{};
        m.type = c.type;
        m.wParam = c.wParam;
        calls.calls.clear();
        GameWndProc(m);
        EXPECT_EQ(calls.Count("guiMarkRedraw"), c.redraws) << c.type << " " << c.wParam;
    }
}

// The game's window opens at the size the display will take, in the middle
// of the screen: it never grows afterwards (and runs off the desktop).
TEST_F(Shell, TheWindowOpensAtItsFinalSize) {
    const struct {
        int16_t mode;
        int width, height;
    } cases[] = {{0, 640, 480}, {1, 800, 600}, {2, 1024, 768}};
    const int16_t resolution = gCoreState.options.ResolutionMode;
    gCoreState.options.FullScreenMode = 0;
    gCoreState.options.CardMode = 0;
    for (const auto &c : cases) {
        gCoreState.options.ResolutionMode = c.mode;
        calls.run.insert("osCreateMainWindow");
        ASSERT_TRUE(CreateMainWindow());
        int w = 0, h = 0, x = -1, y = -1;
        osGetWindowSize(&w, &h);
        osGetWindowPosition(&x, &y);
        EXPECT_EQ(w, c.width) << c.mode;
        EXPECT_EQ(h, c.height) << c.mode;
        EXPECT_GE(x, 0) << c.mode;
        EXPECT_GE(y, 0) << c.mode;
        osDisplayUseWindow(nullptr);
        osDestroyMainWindow();
    }
    gCoreState.options.ResolutionMode = resolution;
}

TEST_F(Shell, LaunchFileByExtension) {
    const struct {
        const char *path;
        const char *first;
    } cases[] = {{"a\\b.LWO", "resmanRegisterLoad"},
                 {"intro.smk", "PlayVideo"},
                 {"m.Scr", "dunResetWorld"},
                 {"x.pcx", nullptr},
                 {"wo", nullptr},
                 {"", nullptr}};
    for (const auto &c : cases) {
        calls.calls.clear();
        launchFileByExtension(c.path);
        if (c.first) {
            ASSERT_FALSE(calls.calls.empty()) << c.path;
            EXPECT_EQ(calls.calls[0], c.first) << c.path;
        } else {
            EXPECT_TRUE(calls.calls.empty()) << c.path;
        }
    }
    // A dropped film that starts plays through the main loop; one that
    // cannot start leaves the game as it was.
    for (long started : {1L, 0L}) {
        gPlatformState.VideoPlaying = 0;
        calls.results["PlayVideo"] = started;
        launchFileByExtension("intro.smk");
        EXPECT_EQ(gPlatformState.VideoPlaying, started) << started;
    }
    gPlatformState.VideoPlaying = 0;
}

// The cockpit's state goes before the resources its schematic points into.
TEST_F(Shell, ShutdownOrder) {
    gCoreState.options.optFrontEndStart = 0xFF;
    gScriptCareer.captainSlotRead = 1;
    gameShutdown();
    EXPECT_EQ(calls.calls, (Calls{"showLoadScreen", "dunWriteCaptainSlot", "dunWriteStateFile", "SoundShutdown",
                                  "dunFreeTimelines", "guiFreeTextFeed", "guiResetCockpit", "resmanShutdown",
                                  "dunMsgShutdown", "FreeScriptBuffers", "ShutdownInputAndDisplay"}));
    gCoreState.options.optFrontEndStart = 0;
    gCoreState.options.optIntro = 0xFF;
    calls.calls.clear();
    gameShutdown();
    EXPECT_EQ(calls.Count("dunWriteStateFile"), 0u);
    // Before a captain's slot was read, and for a mission named on the
    // command line, there is no career to write back.
    const struct { uint8_t slotRead, commandLine; } kNoCareer[] = {{0, 0}, {1, 1}};
    gCoreState.options.optIntro = 0;
    for (const auto &c : kNoCareer) {
        gScriptCareer.captainSlotRead = c.slotRead;
        gScriptMissionState.missionFromCommandLine = c.commandLine;
        calls.calls.clear();
        gameShutdown();
        EXPECT_EQ(calls.Count("dunWriteCaptainSlot") + calls.Count("dunWriteStateFile"), 0u)
            << int(c.slotRead) << int(c.commandLine);
    }
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct SettingsFile : Shell {
    ruvotest::TempDir dir;
    void SetUp() override {
        Shell::SetUp();
        setenv("RUVO_WINDIR", dir.path().c_str(), 1);
        std::ofstream(dir.path() + "/vantor.ini") << "users";
    }
    void TearDown() override {
        SettingsFileRestore();
        unsetenv("RUVO_WINDIR");
        Shell::TearDown();
    }
    void ExpectRestored() {
        EXPECT_EQ(ReadAll(dir.path() + "/vantor.ini"), "users");
        EXPECT_FALSE(fs::exists(dir.path() + "/vantor.old"));
        EXPECT_EQ(gAppState.settingsFileMoved, 0);
    }
};

TEST_F(SettingsFile, SetAsideForTheRunAndBack) {
    SettingsFileSetAside();
    EXPECT_EQ(gAppState.settingsFileMoved, 1);
    EXPECT_FALSE(fs::exists(dir.path() + "/vantor.ini"));
    std::ofstream(dir.path() + "/vantor.ini") << "written by the library";
    SettingsFileRestore();
    ExpectRestored();
}

TEST_F(SettingsFile, RestoredOnTheFatalRoad) {
    SettingsFileSetAside();
    EXPECT_THROW(dunFatalError("Exceeded max Avatars"), ruvotest::FatalError);
    ExpectRestored();
}

TEST_F(SettingsFile, RestoredWhenQuitArrivesInsideALongOperation) {
    SettingsFileSetAside();
    osPostQuit(0);
    try {
        PumpMessages();
        FAIL();
    } catch (const ruvotest::FatalError &e) {
        EXPECT_EQ(e.exitCode, 0);
    }
    EXPECT_EQ(calls.Count("SoundShutdown"), 1u);  // the shutdown ran
    ExpectRestored();
}

TEST_F(SettingsFile, LeftOverFromAKilledRunComesBack) {
    fs::rename(dir.path() + "/vantor.ini", dir.path() + "/vantor.old");
    SettingsFileSetAside();
    EXPECT_EQ(gAppState.settingsFileMoved, 1);
    SettingsFileRestore();
    ExpectRestored();
}

TEST_F(SettingsFile, NothingToMove) {
    fs::remove(dir.path() + "/vantor.ini");
    SettingsFileSetAside();
    EXPECT_EQ(gAppState.settingsFileMoved, 0);
    SettingsFileRestore();
    EXPECT_FALSE(fs::exists(dir.path() + "/vantor.ini"));
}

}  // namespace
