// The platform floor's mutable state in one record: the display and its
// three drivers, the keys, the mouse and the key queue, the joystick and
// force feedback, the sound slots, the films and the film window, and the
// table of calls up that the shell installs. ResetPlatformState() gives back
// what a fresh process has.
//
// Code reads and writes a field by the record's name (`gPlatformState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/input/input.h"
#include "os/machine/large_pages.h"
#include "os/media/film.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/smack.h"
#include "platform/sound.h"

struct vt_pixelmap;
struct PlatformState;
// The force-feedback effects the device may hold at once.
inline constexpr int kMaxForceEffects = 16;
extern PlatformState gPlatformState;

// The full-screen driver: the game draws into a frame buffer of its own that
// is shown at each present (or into one of two swapped at each present, with
// "nosysbuf").
struct FullScreenDisplay {
    bool open = false;
    bool flipChain = false;            // "nosysbuf": two buffers swapped at present
    OsLargeVector<uint8_t> buffer[2];  // drawn and read every frame: on large pages
    int drawing = 0;                   // the buffer the game draws into
    int pitch = 0;
    bool hasPalette = false;     // a palette object exists
    uint8_t palette[1024] = {};  // the shown (gamma-corrected) entries
    bool suspended = false;      // closed by Suspend; Resume opens again
    DisplayMode suspendedMode{};
    bool operator==(const FullScreenDisplay &) const = default;
};

// The window driver: a frame buffer in memory copied into the main window
// at each present, through a logical palette whose entries 10..245 are the
// game's and whose other 20 the system's static colours.
struct WindowDisplay {
    bool open = false;
    uint8_t record[1024];         // the logical palette record
    bool hasPalette = false;      // the palette object exists (between Open and Close)
    uint8_t shown[1024] = {};     // the palette object's entries
    OsLargeVector<uint8_t> bits;  // the bitmap's pixel memory, on large pages
    int pitch = 0;
    int depth = 8;

    // The record starts with the system's colours and the game's entries
    // black.
    WindowDisplay();
    void SetStatic();
    bool operator==(const WindowDisplay &) const = default;
};

// The 3D-card driver: the rendering library's device, its back and depth
// buffers, and what lies under the pointer drawn into the back buffer.
struct CardDisplay {
    vt_pixelmap *screen = nullptr;
    vt_pixelmap *back = nullptr;
    vt_pixelmap *depth = nullptr;
    vt_pixelmap *palette = nullptr;  // 1 x 256 RGBX_888, given to the screen
    bool libraryBegun = false;
    bool backLocked = false;
    bool depthLocked = false;
    bool splashSaved = false;  // the value before the first Open is kept
    bool hadSplash = false;    // FX_GLIDE_NO_SPLASH had a value then
    std::string oldSplash;
    int pointerRecord = 0;  // the record of the buffer being finished
    std::vector<uint8_t> underPointer;
    bool operator==(const CardDisplay &) const = default;
};

namespace film {

// The film that plays full screen, and the window films open.
struct State {
    Smack *full = nullptr;
    bool started = false;
    bool firstFrame = false;
    bool doubled = false;
    std::vector<uint8_t> doubleBuffer;  // the doubled film's own frame
    std::vector<uint8_t> surface;       // the full-screen driver's video surface
    int16_t startFrame = -1;
    int16_t stopFrame = -1;
    int32_t currentFrame = 0;
    uint8_t keyed = 0;
    int32_t spare = 0;
    bool held = false;
    bool fit = false;  // window films drawn as large as their rectangle holds (whole times)
    char name[260] = {};
    std::vector<Smack *> windowVideos;  // open window videos, to tell a stale handle
    uint8_t palette[1024] = {};         // the palette a film put on the display
    bool operator==(const State &) const = default;
};

}  // namespace film

// The film window that plays the intro list.
struct FilmWindowState {
    // The film window, null when there is none.
    void *mciWindow = nullptr;
    const char *const *list = nullptr;
    int16_t index = 0;
    OsFilm *film = nullptr;
    int64_t due = 0;
    bool noticeSent = false;
    const char *filmName = nullptr;  // the game path of the film playing
    bool soundTold = false;
    bool operator==(const FilmWindowState &) const = default;
};

// The screen surface and the force-feedback spring are records of the
// floors below, which do not compare: these compare them field by field.
struct PlatformScreenSurface : Surface {
    // A test or the debriefing's drawer points the screen at a surface of its own.
    PlatformScreenSurface &operator=(const Surface &s) {
        Surface::operator=(s);
        return *this;
    }
    bool operator==(const PlatformScreenSurface &other) const;
};
struct PlatformSpringEffect : OsEffect {
    bool operator==(const PlatformSpringEffect &other) const;
};

struct PlatformState {
    // Made in the floor's own library, so that records made anywhere hold the
    // same sound names.
    PlatformState();

    // ---- The display
    PlatformScreenSurface ScreenSurface = {{nullptr, 640, 480, 0, 0, 640, 1}};           // the one screen surface
    DisplayMode TheDisplayMode = {640, 480, 8, nullptr, &gPlatformState.ScreenSurface};  // the shell's name for it
    const DisplayDriver *CurrentDisplayDriver = &DDrawDriver;
    VideoBackendKind CurrentVideoBackend = VideoBackendKind::FullScreen;
    uint8_t DirectDrawActive = 0;
    uint8_t SoftwareRendering = 1;
    // The 3D-card option flag of the options and the scene pre-pass.
    uint8_t CardOptionFlag = 0;
    PaletteEntries LastPalette = nullptr;
    float DisplayGamma = 1.0f;  // 0.5 .. 2, default 1
    // Set when the window driver opens its display: from then on the main
    // window passes every message, the mouse's among them, to the game window.
    int32_t displayOpen = 0;
    // The driver whose Open last succeeded.
    const DisplayDriver *openDriver = nullptr;
    FullScreenDisplay fullScreen;
    WindowDisplay window;
    CardDisplay card;
    // The second 3D-card flag, set when the 3D-card display opens; the
    // LightWave loader's slab choice reads it.
    uint8_t CardTextureFlag = 0;
    // The pointer position recorded at each present, alternating between the
    // two records (one for each buffer of the pair).
    Display3dPointerRecord Display3dPointerAt[2] = {};

    // ---- Keys and the mouse
    uint8_t KeyDownTable[256] = {};
    MouseState mouse = {};
    // Set while the relative ("DirectInput") mouse feeds the mouse state; the
    // window's mouse messages are then ignored, except the double click.
    uint8_t DirectInputMouse = 0;
    // Set while the front end runs instead of a mission (every key repeats).
    uint8_t inFrontEnd = 0;
    // The key queue's ring, and the slot of the word the latest key press
    // queued, which its character goes into (-1: none).
    uint16_t keyQueue[kKeyQueueSize] = {};
    int keyWrite = 0;
    int keyRead = 0;
    int charSlot = -1;
    // Per scan code: the key went down in flight. Its repeats never reach
    // the front end that the flight's end brings while it is still held.
    uint8_t keyDownInFlight[256] = {};

    // ---- The joystick and force feedback
    // The hat rests centred (-1): without a stick, or with one without a hat,
    // a 0 would read as the hat held forward in every frame.
    int16_t JoystickAxes[JOY_AXIS_COUNT] = {0, 0, 0, 0, -1, 0, 0};
    uint16_t JoystickButtons = 0;
    uint16_t JoystickButtonsPrevious = 0;
    // Per physical axis.
    int32_t JoyCentre[JP_COUNT] = {};
    int32_t JoyDivisor[JP_COUNT] = {100, 100, 100, 100, 100, 100};
    // Dead zones by axis-array entry (the hat has none).
    int32_t JoyDeadZone[JOY_AXIS_COUNT] = {50, 50, 150, 5, 0, 50, 50};
    // Set by a script statement: the first six axis-array entries read negated.
    int32_t JoyInvert[6] = {};
    uint32_t JoyCaps = 0;
    uint8_t JoyThrottleFromZRange = 0;
    uint8_t JoyHasUV = 0;
    uint8_t JoystickPresent = 0;
    // What the hat does (the option "joystick_hat"): 1 steps the targets, 0
    // turns the cockpit view, 2 fires the lateral thrusters.
    uint8_t JoyHatMode = 1;
    uint16_t NoJoystick = 0;  // 1 when none was found
    int32_t zMin = 0;
    int32_t zMax = 0;
    uint8_t ffEnabled = 0xFF;  // the force-feedback switch, on at start
    uint8_t ffOn = 0;          // a force-feedback device is open and its spring made
    int32_t ffLastResult = 0;
    // Effect handles; -1 when none.
    int ffJoltSlots[FF_SLOT_COUNT] = {-1, -1, -1, -1};
    int ffSpring = -1;
    // The spring's parameters as last given to the device, and every effect
    // the device holds, for the release at shutdown.
    PlatformSpringEffect springEffect = {};
    int liveEffects[kMaxForceEffects] = {};
    int liveCount = 0;
    uint8_t directInputObject = 0;
    uint8_t ffDevice = 0;

    // ---- Sound
    SoundSlot SoundSlots[kSoundSlots] = {
        {"10", 1},       {"11", 0},          {"32", 1},          {"27", 0},         {"31", 0},
        {"33", 1},       {"13", 1},          {"14", 1},          {"15", 1},         {"16", 0},
        {"17", 1},       {"1", 1},           {"2", 1},           {"3", 1},          {"4", 1},
        {"5", 1},        {"6", 1},           {"7", 1},           {"8", 1},          {"9", 1},
        {"12a", 1},      {"12b", 0},         {"18", 0},          {"19a", 0},        {"19b", 0},
        {"20", 0},       {"21", 0},          {"22", 0},          {"23", 1},         {"24", 0},
        {"25", 0},       {"26", 1},          {"28", 0},          {"29", 1},         {"30", 0},
        {"34", 0},       {"35", 0},          {"36", 0},          {"37", 0},         {"38", 0},
        {"39", 0},       {"40", 0},          {"41", 0},          {"42", 0},         {"43", 0},
        {"ShellSnd", 0}, {"Frag", 0},        {"Chatter1", 1},    {"Chatter2", 1},   {"Chatter3", 1},
        {"Chatter4", 1}, {"Chatter5", 1},    {"Chatter6", 1},    {"Chatter7", 1},   {"Chatter8", 1},
        {"Chatter9", 1}, {"Chatter10", 1},   {"defaultbeep", 1}, {"littlebeep", 1}, {"NormalBeep", 1},
        {"OldBeeps", 1}, {"RadioCutoff", 1}, {"SuperSheild", 1}, {"Gatling", 1},    {"ZoomIn", 1},
        {"ZoomOut", 1},  {"Proximity", 1},   {"SniperGun", 1},   {"None", 0},       {"None", 0},
    };
    SoundSlot SpeechSlot = {};
    SoundSlot *SoundListHead = nullptr;
    SoundSlot *SoundListTail = nullptr;
    uint8_t SoundEnabled = 0xFF;
    float MasterVolume = 100.0f;   // 0 .. 100
    float DialogueBalance = 0.0f;  // -0.1 .. 0.1
    uint8_t SoundInitDone = 0;     // set at the end of start-up
    // The user was told that there is no sound device.
    bool noSoundTold = false;

    // ---- Films
    uint8_t VideoPlaying = 0;
    // The film that plays is the film window's.
    uint8_t MciPlaying = 0;
    // The films' state (film::State, platform/platform_state.h).
    film::State video;
    // The path MakeVideoPath made last.
    char videoPath[300] = {};
    // The clock the Smacker player waits on.
    SmackClockFn smackClock = osFilmTimeMicros;
    FilmWindowState filmWindow;

    // ---- The calls up that the shell installs
    PlatformHooks platformHooks = {};

    bool operator==(const PlatformState &) const = default;
};

// Closes what the floor holds open (the films, the film window, the sound
// slots, force feedback and the device mouse, the display) and gives back a
// fresh process's state.
void ResetPlatformState();

// ---- The names the game reads
