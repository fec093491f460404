// The shell's and the game frame's mutable state in one record: the frame
// clock's readings, the main window and the flow flags of the shell, the
// settings file set aside, the CD-ROM drives and the working folder, the
// named fonts and palettes the game start reads, the seam the tests watch
// the shell's calls through, and the random player's state.
// ResetAppState() gives back what a fresh process has.
//
// Code reads and writes a field by the record's name (`gAppState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>

struct BitmapFont;

// The world's pools the random player watches.
inline constexpr int kMonkeyPools = 12;

// A key the random player holds down, released after a few turns.
struct MonkeyHeld {
    uint8_t scan = 0;
    int turns = 0;
    bool operator==(const MonkeyHeld &) const = default;
};

// The random player: its own generator, the keys it holds, its mouse and
// joystick, its phases in the front end and in flight, and what it counts.
struct MonkeyState {
    uint8_t monkeyOn = 0;
    uint64_t seed = 0;  // the generator's state
    MonkeyHeld held[8] = {};
    int mouseX = 320;
    int mouseY = 240;
    int32_t axes[4] = {};
    uint32_t buttons = 0;
    uint8_t hat = 0;
    int64_t phaseEnd = 0;  // when the front end launches, or a flight is ended
    bool wasInFrontEnd = true;
    int launches = 0;
    int saves = 0;
    int loads = 0;
    int quitsKept = 0;
    int answers = 0;
    int64_t answerDue = 0;
    int64_t nextPoolLog = 0;
    int64_t start = 0;
    int64_t lastTurn = 0;
    int poolPeak[kMonkeyPools] = {};  // each pool's peak since the last log line
    bool operator==(const MonkeyState &) const = default;
};

struct AppState {
    // ---- The frame clock: the last counter reading in centiseconds and in
    // milliseconds, and the centiseconds of the previous update.
    uint32_t nowCs = 0;   // the last counter reading in centiseconds
    uint32_t nowMs = 0;   // and in milliseconds
    uint32_t lastCs = 0;  // nowCs of the previous update

    // ---- The game frame
    uint8_t *keyState = nullptr;  // the key-down table
    uint8_t skipPresent = 0;
    // The twelve named fonts and the standard palette (256 x 4).
    BitmapFont *RFont = nullptr;
    BitmapFont *BFont = nullptr;
    BitmapFont *GFont = nullptr;
    BitmapFont *MidFont = nullptr;
    BitmapFont *ConsFont = nullptr;
    BitmapFont *ConsFont1 = nullptr;
    BitmapFont *ConsFont2 = nullptr;
    BitmapFont *HFont = nullptr;
    BitmapFont *DimFont = nullptr;
    BitmapFont *A2Font = nullptr;
    BitmapFont *A2DimFont = nullptr;
    BitmapFont *VFont = nullptr;
    uint8_t standardPalette[1024] = {};
    uint8_t loadScreenPalette[1024] = {};
    // The intro film's path on a CD-ROM, which the film window keeps for the
    // whole intro.
    char introPath[16] = {};

    // ---- The shell
    void *mainWindow = nullptr;
    int32_t active = 0;       // non-zero while the application is active
    uint8_t quit = 0;         // ends the main loop (once no film window plays)
    int32_t videoLeadIn = 0;  // cs: while above 0 no frame runs
    char missionScriptName[260] = {};
    uint8_t settingsFileMoved = 0;
    char windowTitle[64] = {};
    long (*shellCallHook)(const char *name) = nullptr;  // ShellCallHook
    // The rendering library's settings file and the name it has while it is
    // set aside.
    char settingsPath[260] = {};
    char settingsOldPath[260] = {};

    // ---- The system: the CD-ROM drives and the working folder
    char cdLetters[26] = {};
    uint16_t cdCount = 0;
    char firstCdLetter = 0;
    // The film and audio folders (filmFolder, audioFolder) are core's; the
    // install drive may move them.
    // The last folder given to SetWorkingFolder.
    char workingFolder[260] = {};

    MonkeyState monkey;

    bool operator==(const AppState &) const = default;
};
extern AppState gAppState;

// Puts back the settings file set aside for the run and gives back a fresh
// process's state.
void ResetAppState();
