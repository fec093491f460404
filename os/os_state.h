// The operating-system layer's mutable state in one record: the mixer's
// voices and device, the display's window and frames, the messages posted,
// the joysticks, the force feedback and the mouse, the single-instance locks
// held, the settings file's lines and the main window. ResetOsState() gives
// back what a fresh process has. The mixer's lock and the quit signal's flag
// stay apart: one guards this record, the other is the signal handler's.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "os/display/display.h"
#include "os/input/events.h"
#include "os/input/input.h"
#include "os/machine/large_pages.h"
#include "os/media/audio.h"
#include "os/media/film.h"

struct OsVoice {
    bool used = false;
    bool stream = false;
    bool playing = false;
    bool loop = false;
    uint8_t generation = 0;
    int channels = 1;
    int bytesPerFrame = 1;
    int nativeRate = 22050;
    int32_t volume = 0;
    int32_t pan = 0;
    int32_t frequency = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    std::vector<int16_t> samples;  // interleaved by channel
    size_t frames = 0;             // frames in `samples` (streams: queued end)
    size_t streamStart = 0;        // streams: first frame not yet consumed
    uint64_t position = 0;         // 32.32 fixed-point frame position
    bool operator==(const OsVoice &) const = default;
};

struct OsXScale;  // the display server's scaling, where it has it

struct OsScreen {
    bool open = false;
    bool headless = true;
    OsDisplayRequest req{};
    SDL_Window *sharedWindow = nullptr;  // the window module's, when given
    SDL_Window *ownWindow = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    // Without a GPU the frame is scaled into the window's own pixels, with
    // no renderer; `place` is where it went in a surface of surfaceW x
    // surfaceH (0 x 0: not yet, the borders are to be cleared).
    bool direct = false;
    OsFramePlace place{};
    int surfaceW = 0, surfaceH = 0;
    const void *surfacePixels = nullptr;  // a surface made anew is cleared whole
    OsXScale *xscale = nullptr;           // full screen scaled by the server
    OsLargeVector<uint32_t> frame;        // the converted frame (on large pages: read every frame)
    OsLargeVector<uint32_t> next;         // the frame being converted, compared with the shown one
    std::vector<uint8_t> changed;         // per frame row: it differs from the one shown before
    int framePitch = 0;                   // bytes
    bool framed = false;
    // At 8 bits: the indices and the palette table the shown frame was
    // converted from (valid while `framed`), and a converted row's room.
    std::vector<uint8_t> source;
    uint32_t sourceTable[256] = {};
    std::vector<uint32_t> row;
    bool operator==(const OsScreen &) const = default;
};

// A single-instance lock this process holds.
struct OsHeldLock {
    std::string name;
    int fd;
    bool operator==(const OsHeldLock &) const = default;
};

// A line of the settings file.
struct OsRegistryLine {
    std::string path;  // key\value, without the data
    std::string data;
    bool operator==(const OsRegistryLine &) const = default;
};

// The SDL stand-ins of the force-feedback device and the device mouse.
extern const OsHapticBackend kSdlHaptic;
extern const OsRelativeMouseBackend kSdlMouse;

struct OsState {
    // The mixer (under its lock).
    OsVoice voices[kMixVoices];
    AudioMode mode = AudioMode::Clock;
    bool open = false;
    SDL_AudioDeviceID device = 0;
    std::chrono::steady_clock::time_point lastTick;
    double clockCarry = 0;

    // The display.
    OsScreen screen;
    bool convertSimdAllowed = true;

    // Messages posted by the game itself.
    std::deque<OsMessage> posted;

    // Joysticks, force feedback and the device mouse.
    SDL_Joystick *joystick = nullptr;
    int virtualIndex = -1;
    SDL_Joystick *virtualJoystick = nullptr;
    SDL_Haptic *haptic = nullptr;
    SDL_Joystick *hapticJoystick = nullptr;
    const OsHapticBackend *hapticBackend = &kSdlHaptic;
    int wheelNotches = 0;
    uint8_t pressedSince = 0;  // buttons pressed since the last read, SDL_BUTTON masks
    bool watching = false;
    const OsRelativeMouseBackend *mouseBackend = &kSdlMouse;

    // Single-instance locks held, and the settings file as read.
    std::vector<OsHeldLock> held;
    std::vector<OsRegistryLine> lines;
    bool loaded = false;
    std::string rootAtLoad;

    // The main window.
    SDL_Window *window = nullptr;
    SDL_Cursor *cursors[3] = {};
    int cursorCount = 0;
    bool headless = false;

    // The modal film player's clock.
    int64_t (*modalClock)() = osFilmTimeMicros;

    bool operator==(const OsState &) const = default;
};
extern OsState gOs;

// Closes what the layer holds open (the mixer, the display, the main window,
// the joysticks, the force feedback and the mouse watch, the instance locks)
// and gives back a fresh process's state.
void ResetOsState();
