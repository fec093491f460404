#include "app/shell.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/clock.h"
#include "app/floor_hooks.h"
#include "app/game.h"
#include "app/monkey.h"
#include "app/options.h"
#include "app/shellcall.h"
#include "app/system.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/log.h"
#include "gui/cockpit/cockpit.h"
#include "gui/gui.h"
#include "gui/widgets/redraw.h"
#include "os/display/display.h"
#include "os/display/window.h"
#include "os/files/instance.h"
#include "os/files/paths.h"
#include "os/files/registry.h"
#include "os/input/events.h"
#include "os/os.h"
#include "platform/display.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"

void SetShellCallHook(ShellCallHook hook) { gAppState.shellCallHook = hook; }

namespace {

// MoveFile: fails when the target exists.
bool MoveFileNoReplace(const char *from, const char *to) {
    if (osHostPathExists(to)) return false;
    return std::rename(from, to) == 0;
}

void RestoreAtExit() { SettingsFileRestore(); }

// The folders the game saves whole files in: the settings file, the career
// and checkpoint files, the shapes' smoothing caches and the star systems'
// debugging meshes.
const char *const kWrittenFolders[] = {"", "vek", "vek\\resource\\shapes", "debug\\SolarSystems"};

}  // namespace

void SettingsFileSetAside() {
    const char *folder = osWindowsFolder();
    if (!folder || !*folder) return;
    // A folder too long for the path buffers is left alone, never cut short.
    if (std::snprintf(gAppState.settingsPath, sizeof gAppState.settingsPath, "%s/%s", folder, "vantor.ini") >=
            (int)sizeof gAppState.settingsPath ||
        std::snprintf(gAppState.settingsOldPath, sizeof gAppState.settingsOldPath, "%s/%s", folder, "vantor.old") >=
            (int)sizeof gAppState.settingsOldPath)
        return;
    // A run that was killed before it could put the file back left it as
    // "vantor.old": that is the user's file, so it comes back first.
    if (!osHostPathExists(gAppState.settingsPath) && osHostPathExists(gAppState.settingsOldPath))
        std::rename(gAppState.settingsOldPath, gAppState.settingsPath);
    if (MoveFileNoReplace(gAppState.settingsPath, gAppState.settingsOldPath)) {
        gAppState.settingsFileMoved = 1;
        dunAtExit(RestoreAtExit);
    }
}

void SettingsFileRestore() {
    if (!gAppState.settingsFileMoved) return;
    gAppState.settingsFileMoved = 0;
    std::remove(gAppState.settingsPath);
    std::rename(gAppState.settingsOldPath, gAppState.settingsPath);
}

void ShellReadCommandLine(const char *commandLine) {
    std::string buf = commandLine ? commandLine : "";
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < buf.size()) {
        size_t start = buf.find_first_not_of(", ", pos);
        if (start == std::string::npos) break;
        size_t end = buf.find_first_of(", ", start);
        if (end == std::string::npos) end = buf.size();
        words.push_back(buf.substr(start, end - start));
        pos = end;
    }
    if (words.empty()) CALL(parseCommandSwitch, nullptr);
    size_t i = 0;
    for (; i < words.size() && words[i][0] == '-'; ++i) {
        const char *word = words[i].c_str();
        CALL(parseCommandSwitch, word);
    }
    if (!gCoreState.options.optFrontEndStart && i < words.size())
        std::snprintf(gAppState.missionScriptName, sizeof gAppState.missionScriptName, "%s", words[i].c_str());
}

bool RegisterWindowClasses() { return osInitVideo(); }

bool CreateMainWindow() {
    std::snprintf(gAppState.windowTitle, sizeof gAppState.windowTitle, "%s", "Veltraxis");
    osSetCursor(OS_CURSOR_CROSS);
    osShowCursor(true);
    StartFrameClock();
    gPlatformState.mouse.x = gPlatformState.mouse.y = 0;
    gPlatformState.mouse.keyFlags = 0;
    OsWindowStyle style = OS_WINDOW_FRAMED;
    // The window takes the size the display will open at, so that it never
    // has to grow (and run off the screen) when the start-up script opens it.
    uint16_t w = 640, h = 480;
    ResolutionSize(gCoreState.options.ResolutionMode, &w, &h);
    if (gCoreState.options.FullScreenMode && gPlatformState.DirectDrawActive) style = OS_WINDOW_FULLSCREEN;
    else if (gCoreState.options.CardMode) style = OS_WINDOW_DESKTOP;
    if (!osCreateMainWindow(gAppState.windowTitle, style, w, h)) return false;
    gAppState.mainWindow = osMainWindowHandle();
    // The display drivers show their frames in this window.
    osDisplayUseWindow(gAppState.mainWindow);
    // A new window that takes the focus is the active application.
    gAppState.active = 1;
    if (gCoreState.options.FullScreenMode) osSetWindowGrab(true);
    return true;
}

void SetMainWindowTitle(const char *text) { osSetWindowTitle(text); }

namespace {

// Both procedures: the application gained or lost the focus. A control key
// held when it went is not held when it comes back.
void ActivateApp(const OsMessage &m, bool reacquireDevices) {
    gAppState.active = (int32_t)m.wParam;
    if (gAppState.active && gCoreState.options.FullScreenMode) CALL(DisplayDDrawRestore);
    // Back in front: everything is drawn again, not only what changes.
    if (gAppState.active) CALL(guiMarkRedraw);
    if (reacquireDevices) {
        CALL(MouseReacquire);
        CALL(ffReacquire);
    }
    if (uint8_t *kd = CALL(GetKeyDownTable)) kd[0x1D] = 0;
}

void KeyMessage(const OsMessage &m) {
    if (m.type == OSM_KEYDOWN) CALL(OnKeyDown, gAppState.mainWindow, m.wParam, 1, uint8_t(m.keyData & 0xFF), m.keyData);
    else CALL(OnKeyUp, gAppState.mainWindow, m.wParam, 1, uint8_t(m.keyData & 0xFF), m.keyData);
}

}  // namespace

void GameWndProc(const OsMessage &m) {
    switch (m.type) {
    case OSM_CLOSE: osPostQuit(0); break;
    case OSM_PAINT:
        // Uncovered: the whole window shows the last frame at once (no
        // frame may run while the game is in the background), and the
        // screens draw every window afresh at the next frame.
        osDisplayShowAgain();
        CALL(guiMarkRedraw);
        break;
    case OSM_ACTIVATEAPP: ActivateApp(m, false); break;
    case OSM_KEYDOWN:
    case OSM_KEYUP: KeyMessage(m); break;
    case OSM_CHAR: CALL(OnCharMessage, gAppState.mainWindow, uint8_t(m.wParam)); break;
    case OSM_MOUSEMOVE: CALL(OnMouseMove, gAppState.mainWindow, m.x, m.y, m.wParam); break;
    case OSM_LBUTTONDOWN: CALL(OnLeftButtonDown, gAppState.mainWindow, m.x, m.y, m.wParam); break;
    case OSM_LBUTTONUP: CALL(OnLeftButtonUp, gAppState.mainWindow, m.x, m.y, m.wParam); break;
    case OSM_LBUTTONDBLCLK: CALL(OnLeftDoubleClick, gAppState.mainWindow, m.x, m.y, m.wParam); break;
    case OSM_RBUTTONDOWN: CALL(OnRightButtonDown, gAppState.mainWindow, m.x, m.y, m.wParam); break;
    case OSM_RBUTTONUP: CALL(OnRightButtonUp, gAppState.mainWindow, m.x, m.y, m.wParam); break;
    case OSM_MBUTTONDOWN: CALL(OnMiddleButtonDown, gAppState.mainWindow, m.x, m.y, m.wParam); break;
    case OSM_MBUTTONUP: CALL(OnMiddleButtonUp, gAppState.mainWindow, m.x, m.y, m.wParam); break;
    case OSM_DROPFILES:
        if (m.dropCount == 1 && std::strlen(m.path) <= 80) CALL(launchFileByExtension, m.path);
        break;
    case OSM_FILMNOTIFY:
        if (m.wParam == 1) {
            if (gCoreState.options.optIntro) CALL(VideoWindowNext);
            else {
                CALL(VideoWindowClose);
                gPlatformState.VideoPlaying = 0;
                gPlatformState.MciPlaying = 0;
            }
        }
        break;
    default: break;
    }
}

void MainWndProc(const OsMessage &m) {
    if (gPlatformState.displayOpen || gCoreState.options.FullScreenMode || gCoreState.options.CardMode) {
        GameWndProc(m);
        return;
    }
    switch (m.type) {
    case OSM_CLOSE: osPostQuit(0); break;
    case OSM_ACTIVATEAPP: ActivateApp(m, true); break;
    case OSM_KEYDOWN:
    case OSM_KEYUP: KeyMessage(m); break;
    default: break;
    }
}

static void DispatchShellMessage(const OsMessage &m) { MainWndProc(m); }

// The messages that came while the start-up film played: true when one asks
// the program to end.
static bool CloseRequestedDuringStart() {
    OsMessage m;
    while (osPeekMessage(&m)) {
        if (m.type == OSM_QUIT || m.type == OSM_CLOSE) return true;
        DispatchShellMessage(m);
    }
    return false;
}

// How long an idle turn with nothing to run gives the processor away.
static constexpr uint32_t kIdleSleepMs = 10;

// ---- A key during a film-window film. Both message turns (the pump inside
// long operations and the main loop's idle turn) end films by key through
// these two, and differ only where noted.

// A key in intro mode that does not skip to the next film ends the intro:
// the film window's film closes, and the program ends (demo mode only
// leaves intro mode).
static void IntroEndedByKey() {
    if (gPlatformState.filmWindow.mciWindow) CALL(VideoWindowClose);
    if (gCoreState.options.optDemo) gCoreState.options.optIntro = 0;
    else gAppState.quit = 1;
}

// Any other film of the film window closes on a key, which is taken. The
// pump also clears `VideoPlaying`; the idle turn leaves that to the window's
// stop notice.
static void FilmWindowKey(bool clearVideoPlaying) {
    if (!gPlatformState.MciPlaying || !CALL(KeyQueueCount)) return;
    CALL(KeyQueueGet);
    if (!gPlatformState.filmWindow.mciWindow) return;
    CALL(VideoWindowClose);
    if (clearVideoPlaying) gPlatformState.VideoPlaying = 0;
    gPlatformState.MciPlaying = 0;
}

void PumpMessages() {
    OsMessage m;
    if (osPeekMessage(&m)) {
        if (m.type == OSM_QUIT) {
            gameShutdown();
            dunTerminate("", 0);
        }
        DispatchShellMessage(m);
        return;
    }
    if (gCoreState.options.optIntro) {
        if (CALL(KeyQueueCount)) IntroEndedByKey();  // the key stays queued for the idle turn
        if (gPlatformState.filmWindow.mciWindow && !CALL(VideoWindowVisible)) {
            CALL(VideoWindowClose);
            if (gCoreState.options.optDemo) gCoreState.options.optIntro = 0;
            gPlatformState.VideoPlaying = 0;
            gPlatformState.MciPlaying = 0;
        }
    }
    FilmWindowKey(true);
}

// The idle turn waits for what it has to do by sleeping, never by spinning:
// a frame runs once a centisecond has passed since the last, and the pause
// and a window in the background run none.
void ShellIdleTurn() {
    if (gCoreState.frame.paused) {
        uint16_t key = CALL(KeyQueueGet);
        uint8_t scan = uint8_t(key >> 8);
        if (scan == 0x19 || scan == 0x01) {
            gCoreState.frame.paused = 0;
            CALL(guiRedrawCockpit);
        }
        uint8_t *kd = CALL(GetKeyDownTable);
        if (kd && kd[0x2A] && scan == 0x10) {
            gCoreState.frame.paused = 0;
            CALL(SoundResumeAll);
            CALL(guiMarkRedraw);
            CALL(guiEndMission);
        }
        if (gCoreState.frame.paused && !key) FrameSleep(kIdleSleepMs);
    } else if (gCoreState.options.optRunInBack || gAppState.active) {
        if (!FrameDue()) {
            WaitForFrame();
        } else {
            UpdateFrameClock();
            if (gAppState.videoLeadIn > 0) gAppState.videoLeadIn -= gCoreState.frame.dunFrameStep;
            else if (!gPlatformState.VideoPlaying) CALL(gameFrame);
            else if (!gPlatformState.MciPlaying) CALL(StepPlayingVideo);
            else CALL(VideoWindowStep);  // the film window shows its next frame when due
        }
    } else {
        FrameSleep(kIdleSleepMs);
    }
    if (gCoreState.options.optIntro && CALL(KeyQueueCount)) {
        uint16_t key = CALL(KeyQueueGet);
        if ((key >> 8) == 0x01) CALL(VideoWindowNext);  // Esc: the next film
        else IntroEndedByKey();
    }
    FilmWindowKey(false);
}

int RunMainLoop() {
    OsMessage m;
    for (;;) {
        if (osPeekMessage(&m)) {
            if (m.type == OSM_QUIT) return (int)m.wParam;
            DispatchShellMessage(m);
            continue;
        }
        ShellIdleTurn();
        if (gAppState.monkey.monkeyOn) MonkeyTurn();
        if (!gPlatformState.MciPlaying && gAppState.quit) return 0;
    }
}

int ShellMain(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (IsHelpWord(argv[i])) {
            PrintCommandLineHelp(stdout);
            return 0;
        }
    InstallFloorHooks();
    osInstallQuitSignals();
    OsInstanceResult lock = osAcquireInstanceLock("KelvMutex");
    // Another copy running is no failure; a lock that cannot be made at all
    // is one (the reason is on stderr), and must not read as success.
    // A second copy ends at once and opens nothing on the display: a box
    // would wait for its answer, and under the running game's full-screen
    // window, or on another display, nobody sees it and the copy lingers.
    // The running game is the answer the player sees.
    if (lock == OS_INSTANCE_TAKEN) {
        std::fprintf(stderr, "ruvo: the game is already running\n");
        return 0;
    }
    if (lock != OS_INSTANCE_OWNED) return 1;

    // Without its data tree the game can do nothing: say where it looked.
    if (!osGameFolderExists("vek\\resource")) {
        char text[400];
        std::snprintf(text, sizeof text, "no game data (vek/resource) in %s", osDataRoot());
        std::fprintf(stderr, "%s\n", text);
        dunDebugPrintf("No game data (vek\\resource) in %s", osDataRoot());
        osInitVideo();
        std::snprintf(text, sizeof text,
                      "There is no game data (vek/resource) in %s.\n\nStart the game from its data folder "
                      "(./run.sh does).",
                      osDataRoot());
        osShowBox("Veltraxis", text, true);
        return 1;
    }
    // This copy holds the lock: no other is saving, so temporary files of
    // the whole-file writer are what a save ended by a kill or a crash left.
    for (const char *folder : kWrittenFolders) RemoveWriteLeftovers(folder);
    SettingsFileSetAside();

    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }

    // Video comes up before the driver probe, so that a machine without a
    // display runs on the off-screen driver.
    osInitVideo();
    // A run that shows nothing must not pass for a hang.
    if (osVideoHeadless()) dunUserNotice("no display: the game runs headless and shows nothing (SIGTERM ends it)");
    CALL(SelectFullScreenDriver);
    if (!gCoreState.options.FullScreenMode) {
        std::fprintf(stderr, "no display can be opened\n");
        SettingsFileRestore();
        return 0;
    }
    ShellReadCommandLine(commandLine.c_str());
    if (gCoreState.options.optLogHistory) {
        dunDebugPrint("-------------------------------------------------------------------------------");
        dunDebugPrintf("Starting Veltraxis - command line '%s'\n", commandLine.c_str());
    }
    if (!gCoreState.options.CardMode) gCoreState.options.optWinMouse = 0xFF;

    gAppState.quit = 0;
    gPlatformState.VideoPlaying = 0;
    gPlatformState.MciPlaying = 0;
    gPlatformState.filmWindow.mciWindow = nullptr;
    if (!RegisterWindowClasses() || !CreateMainWindow()) {
        std::fprintf(stderr, "the game window cannot be created\n");
        SettingsFileRestore();
        return 0;
    }
    while (osShowCursor(false) >= 0) {
    }
    CALL(ReadInstallPaths);
    if (!gCoreState.options.optNoLogos) {
        char film[300];
        std::snprintf(film, sizeof film, "%s%s", gCoreState.files.filmFolder, "\\intro.mpg");
        CALL(PlayMpegFile, film);
        // Closed during the film: the game ends before it loads anything.
        if (CloseRequestedDuringStart()) {
            SettingsFileRestore();
            dunRunExitRoutines();
            osDestroyMainWindow();
            return 0;
        }
    }
    if (!gCoreState.options.optPowers) osSetSystemKeys(false);
    MonkeyStart();
    if (!CALL(gameInit)) {
        // A start-up that cannot finish is a failure. The sound device is
        // already open: it closes before the process's memory goes.
        CALL(SoundShutdown);
        if (!gCoreState.options.optPowers) osSetSystemKeys(true);
        SettingsFileRestore();
        dunRunExitRoutines();
        return 1;
    }
    if (!gCoreState.options.optIntro) {
        osSetCursor(OS_CURSOR_CROSS);
        osShowCursor(true);
    }
    int code = 0;
    if (!gAppState.quit) code = RunMainLoop();
    gameShutdown();
    if (!gCoreState.options.optPowers) osSetSystemKeys(true);
    if (gCoreState.options.optLogHistory) dunDebugPrint("Exiting Veltraxis\n");
    SettingsFileRestore();
    dunRunExitRoutines();
    osDestroyMainWindow();
    return code;
}
