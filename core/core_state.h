// The core floor's mutable state in one record: the options, the frame's
// clock and flow words, the counter and the sleep that tests replace, the
// loading feedback, the profiler's recorder, the data folders and the files
// and paths already named in the log, and the log's place, clock and exit
// routines. ResetCoreState() gives back what a fresh process has.
//
// Code reads and writes a field by the record's name (`gCoreState.field`), and a
// file that does includes this header.
//
// Two seams of the log stay apart, in core/log.cpp: where a fatal end goes
// (the program's exit, the tests' throwing hook) and where debugger output
// goes (the silence of the fuzz targets and the benches). The process's
// owner installs them once, and a reset of the game must leave them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>

#include "core/counter.h"
#include "core/log.h"

struct ValueRecorder;
enum class SaveKind : uint8_t;

// The bytes of each data folder's name, with its end.
constexpr size_t kFolderBytes = 260;

// The options the command line sets (a flag byte is 0xFF when set, 0 when
// clear), and the display and language values they choose.
struct CoreOptions {
    uint8_t optArcade = 0;
    int32_t optDebugScript = 0;
    uint8_t optSlave = 0;
    uint8_t optPerspective = 0;
    uint8_t optPowers = 0;
    uint8_t optConsole = 0;
    uint8_t optEngineering = 0xFF;  // starts set; "engoff" clears it
    uint8_t optShades = 0;
    uint8_t optDisplayShades = 0;
    uint8_t optSound = 0xFF;  // starts set; "xsound" clears it
    uint8_t optWire = 0;
    uint8_t optRunInBack = 0;
    uint8_t optFontMake = 0;
    uint8_t optNoFill = 0;
    uint8_t optNoDialogue = 0;
    uint8_t optSysBuf = 0xFF;  // starts set; "nosysbuf" clears it
    uint8_t optDirector = 0;
    uint8_t optNoHud = 0;
    uint8_t optBrfPause = 0;
    uint8_t optNoLogos = 0;
    uint8_t optOneLogo = 0;
    uint8_t optLoadTest = 0;
    uint8_t optNoBrief = 0;
    uint8_t optOldKeys = 0;
    uint8_t optOwnLines = 0xFF;  // starts set; "hardlines" clears it
    uint8_t optHardStars = 0;
    // The star pass draws no streak lines until the settings ask for star
    // blur.
    uint8_t optNoStreaks = 0xFF;
    uint8_t optIntro = 0;
    uint8_t optNoSlab = 0;
    uint8_t optDemo = 0;  // "idemo"
    uint8_t optForceFull = 0;
    uint8_t optDebug = 0;
    uint8_t optNoNavLights = 0;
    uint8_t optHiDef = 0;
    uint8_t optLagrange = 0;
    uint8_t optWinMouse = 0;
    uint8_t optNoZLock = 0;
    uint8_t optPrompts = 0xFF;  // starts set; "noprompts" clears it
    uint8_t optLodFix = 0xFF;   // starts set; "nolodfix" clears it
    uint8_t optLogfile = 0;
    uint8_t optLogHistory = 0;
    uint8_t optNoRudder = 0;
    uint16_t optSaveSlot = 0;
    uint8_t optSlotGiven = 0;
    int32_t optStartValue = 0;
    uint8_t optQuarter = 0;
    uint8_t optFrontEndStart = 0;  // set by the empty option word

    // Display and language values the options choose.
    // 8 or 16 (the window driver also takes 24)
    int32_t PixelDepth = 8;
    uint16_t BytesPerPixel = 1;  // 1 or 2
    int16_t ResolutionMode = 0;  // 0 640x480, 1 800x600, 2 1024x768
    uint16_t language = 0;       // 0 English, 1 French, 2 German
    uint8_t CardMode = 0;        // the 3D library's own output devices drive the display
    uint8_t FullScreenMode = 0;  // the full-screen driver is open

    bool operator==(const CoreOptions &) const = default;
};

// The clock and flow words of the game frame.
struct CoreFrame {
    // Centiseconds of game time.
    uint32_t dunGameClock = 0;
    // Advanced once per frame.
    uint32_t dunFrameCounter = 0;
    // Centiseconds of this frame, and the frame in seconds.
    int32_t dunFrameStep = 0;
    float dunFrameSeconds = 0.01f;
    // 1.0 normally; raised by the fast drive.
    float dunTimeScale = 1.0f;
    // This frame's step after clamping, before the time scale.
    int32_t rawStep = 0;
    // The pause: only the controlled object moves, nothing is posted.
    uint8_t dunFrozen = 0;
    // While frozen the controlled object still moves.
    uint8_t dunKeepControlledMoving = 0;
    // The 256-byte copy of the key-state table kept from the previous frame.
    uint8_t dunPrevKeyTable[256] = {};
    // Frames per second of the fixed-step (capture) mode (15).
    int32_t fixedRate = 15;
    // The game's pause: idle turns only read keys.
    uint8_t paused = 0;
    // The frame saves a screenshot.
    uint8_t screenshotRequest = 0;
    // Debug commands of the cockpit and the front end are enabled ("powers",
    // or the front end's hidden key sequence).
    uint8_t developerKeys = 0;
    // The fixed-step (capture) mode: every frame lasts 100 / fixedRate cs.
    uint8_t fixedStep = 0;
    // Frames the clock is skipping; engine sounds keep quiet meanwhile.
    int32_t dunFrameSkipCount = 0;
    // A system transfer the world asked for (a jump of the player's ship): the
    // next frame moves the player when there is a transfer body.
    uint16_t systemTransferPending = 0;
    void *transferBody = nullptr;
    // The front end asks the next frame to launch the current mission.
    uint8_t launchRequest = 0;
    // Frames in which the queued keys are dropped, and centiseconds after
    // them (the frames of a fast display are short).
    int32_t keyHoldOff = 0;
    int32_t keyHoldOffTime = 0;

    bool operator==(const CoreFrame &) const = default;
};

// Game-file access: the data folders the start-up scripts may move, the
// hook that says a failed save on the message line, and what the log has
// named once in this run (the damaged files, each known by where it is, its
// size and when it was written; the game paths refused).
struct CoreFiles {
    // The data folders the start-up scripts may move: films, speech, localised
    // speech and screenshots (kFolderBytes each, with the end).
    char filmFolder[kFolderBytes] = "vek\\resource\\video";
    char audioFolder[kFolderBytes] = "vek\\resource\\audio";
    char localAudioFolder[kFolderBytes] = "vek\\resource\\audio_L";
    char screenshotFolder[kFolderBytes] = "vek\\resource\\art\\screens";
    void (*saveFailedHook)(SaveKind kind, const char *name, int failedTries) = nullptr;  // SaveFailedHook
    // The saves failing now, by kind and name, with their failed tries:
    // said when they start failing and when they are written again.
    std::map<std::string, int> failingSaves;
    std::set<std::string> toldFiles;
    std::unordered_set<std::string> toldPaths;

    bool operator==(const CoreFiles &) const = default;
};

// The log: where a fatal error struck, when a floor above can tell; the
// clock of its stamps (null: the system's); the routines run before the
// process ends.
struct CoreLog {
    FatalPlace fatalPlace = nullptr;
    LogClock logClock = nullptr;
    void (*exitRoutines[8])() = {};
    int exitRoutineCount = 0;

    bool operator==(const CoreLog &) const = default;
};

struct CoreState {
    CoreOptions options;
    CoreFrame frame;

    // The counter and its ticks per second, and the idle loop's sleep; null:
    // the system's.
    FrameCounter counter = nullptr;
    uint64_t frequency = 0;
    FrameSleeper sleeper = nullptr;

    // Loading feedback: what shows a step (LoadProgressDisplay; null shows
    // nothing), whether a mission loads, and the steps shown since it began.
    void (*progressDisplay)(const char *text) = nullptr;
    // Set while a mission loads and while the load screen shows.
    uint8_t loading = 0;
    // The steps shown since the load began (0 before a mission loads).
    uint16_t loadProgress = 0;

    // The recorder a script statement selected as the profile recorder.
    ValueRecorder *profileRecorder = nullptr;

    CoreFiles files;
    CoreLog log;

    bool operator==(const CoreState &) const = default;
};
extern CoreState gCoreState;

// Gives back a fresh process's state: the options' start values, a frame
// clock at 0, the system's counter and sleep, no load under way, no
// recorder, the data folders' first names, no file or path named yet, no
// exit routine and the system's clock for the log. The fatal hook and the
// debugger sink stay as they are.
void ResetCoreState();
