// The screen of this machine: one window with a renderer and a streaming
// texture into which the game's frame is converted at each present. With no
// display (SDL's "dummy" or "offscreen" video, or no video at all) the frame
// is still converted, into memory, and nothing is shown.
#pragma once

#include <cstddef>
#include <cstdint>

enum class OsDisplayResult {
    Ok,
    NoVideo,     // the video system could not be started
    NoWindow,    // no window
    NoMode,      // the full-screen mode could not be set
    NoRenderer,  // no renderer or texture
};

struct OsDisplayRequest {
    int width;
    int height;
    int depth;  // 8 (through the palette), 16 (RGB565) or 24 (blue, green, red)
    bool fullScreen;
    bool keepDesktopMode;  // full screen without changing the display mode
    bool operator==(const OsDisplayRequest &) const = default;
};

// Starts the video system once; false when it can't be.
bool osVideoStart();
// True when the machine has a GPU to draw with (a render node in /dev/dri).
bool osDisplayHasGpu();
// Without a GPU, the windows' pictures go through SDL's software paths, not
// through a software GL: set before the video system starts (the
// environment's SDL settings still win).
void osDisplayUseSoftwareWithoutGpu();
// True when frames are not shown anywhere.
bool osDisplayHeadless();
// False on an X server where no window manager runs: nothing there answers
// a window's wish for full screen, and SDL waits a tenth of a second for an
// answer at each such wish. A window made borderless at the desktop's size
// in its corner is full screen there.
bool osDisplayHasWindowManager();
// The flags for a window that covers the desktop: SDL's full screen where a
// window manager grants it, otherwise none (made borderless at (0, 0) and
// the desktop's size, it covers it anyway).
uint32_t osDisplayFullScreenFlags(uint32_t wanted);

OsDisplayResult osDisplayOpen(const OsDisplayRequest &req);
void osDisplayClose();
bool osDisplayIsOpen();
// Converts a frame of the open display's size and depth and shows it.
// `palette` is 256 entries of (red, green, blue, spare) for 8-bit frames.
void osDisplayPresent(const uint8_t *pixels, int pitch, const uint8_t *palette);
// Shows the last presented frame again over the whole window (after it was
// uncovered, while no frame runs).
void osDisplayShowAgain();
// Re-creates the texture after the renderer lost it; false when it can't.
bool osDisplayRestore();
// Shows the frame in a window given by the window module instead of a
// window of our own (null: our own).
void osDisplayUseWindow(void *sdlWindow);

// The last converted frame, 32-bit 0xAARRGGBB per pixel at 8 and 24 bits and
// RGB565 at 16 (null before the first present); for tests.
const void *osDisplayLastFrame(int *pitch);

// Reads back the colour (0xRRGGBB) that the window shows at a point of the
// frame (frame coordinates, scaled to the window); false when headless.
bool osDisplayReadShown(int x, int y, uint32_t *rgb);

// Where the pointer is on the shown frame (frame pixels, held to the frame):
// the window's scaling and borders taken off. False when headless or no
// display is open.
bool osDisplayPointer(int *x, int *y);

// A point of a window's mouse event on the frame, where the frame is
// scaled into that window by this module (no GPU); false otherwise (SDL's
// renderer gives its window's events in frame pixels itself). Not held to
// the frame, as the renderer's are not.
bool osDisplayWindowToFrame(uint32_t windowId, int wx, int wy, int *fx, int *fy);

// Frame conversions, also used by the benchmarks.
// 8-bit indices -> 0xFFRRGGBB through a 256-entry table.
void osConvert8To32(const uint8_t *src, int srcPitch, uint32_t *dst, int dstPitch, int width, int height,
                    const uint32_t table[256]);
// Lets the conversion (and the 16-bit present's compare) use the
// processor's vector instructions where it has them (the default) or not,
// so tests can compare both roads; says whether the 8-bit vector road is
// now taken.
bool osConvertUseSimd(bool allowed);
// RGB565 rows copied as they are.
void osCopy16(const uint8_t *src, int srcPitch, uint8_t *dst, int dstPitch, int width, int height);
// 256 entries of (red, green, blue, spare) -> 0xFFRRGGBB.
void osPaletteTo32(const uint8_t *palette, uint32_t table[256]);

// Where a frame shows in an output: scaled to fit keeping its shape and
// centred (x, y, width, height in output pixels).
struct OsFramePlace {
    int x, y, w, h;
    bool operator==(const OsFramePlace &) const = default;
};
OsFramePlace osFramePlace(int width, int height, int outW, int outH);
// Scales a frame by nearest pixel into `place` of a 32-bit 0x..RRGGBB
// picture. The frame is 0xAARRGGBB per pixel, or RGB565 when `rgb565`.
// With `changedRows` (a flag per frame row) only the output rows of the
// flagged frame rows are written; `runs` gets the written rows' rectangles
// (at most maxRuns; the last one grows to take the rest) and the count is
// returned.
int osScaleFrame(const void *src, int srcPitch, int srcW, int srcH, bool rgb565, uint32_t *dst, int dstPitch,
                 const OsFramePlace &place, const uint8_t *changedRows = nullptr, OsFramePlace *runs = nullptr,
                 int maxRuns = 0);

// Full screen scaled by the display server where it can (X with its render
// and shared-memory extensions; not when RUVO_OWN_SCALE is set): the frame
// (frameW x frameH) is converted at its own size and the server draws it
// scaled. Start says whether the server took it; Show converts the frame
// (as osScaleFrame takes it), sends its changed rows and has them drawn
// into `place` of the window, the borders cleared when `whole`.
bool osXScaleStart(void *sdlWindow, int frameW, int frameH);
void osXScaleStop();
bool osXScaleShow(const void *frame, int pitch, bool rgb565, const OsFramePlace &place, int windowW, int windowH,
                  const uint8_t *changedRows, bool whole);
// The window's pixel at (wx, wy) as the server shows it, 0xRRGGBB.
bool osXScaleReadShown(int wx, int wy, uint32_t *rgb);
// The window rows [*dstY0, *dstY1) of a frame placed dstH rows high that
// can show frame rows [srcY0, srcY1) of srcH, with a row to spare each way.
void osXScaleRowsShown(int srcY0, int srcY1, int srcH, int dstH, int *dstY0, int *dstY1);
