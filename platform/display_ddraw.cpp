// The full-screen display driver: the game takes the whole screen and draws
// into a frame buffer of its own that is shown at each present (or into one
// of two buffers that swap at each present, with "nosysbuf").
#include <cstring>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/options.h"
#include "os/display/display.h"
#include "os/os.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/platform_state.h"

namespace {

void NoFrame(DisplayMode *) {}
void NoOp() {}

// Points the shared screen surface at buffer[drawing]. It runs after open, at each frame start and
// after each swap, so drawing always goes into the buffer that was not just presented.
void PointScreen() {
    gPlatformState.ScreenSurface.pixels = gPlatformState.fullScreen.buffer[gPlatformState.fullScreen.drawing].data();
    gPlatformState.ScreenSurface.pitch = int16_t(gPlatformState.fullScreen.pitch);
}

// Clears each buffer that exists. In single-buffer mode the second vector is empty, so the fill
// does nothing to it.
void FillBuffersWithColour0() {
    for (auto &b : gPlatformState.fullScreen.buffer) std::fill(b.begin(), b.end(), uint8_t(0));
}

}  // namespace

// Probing only checks that video can start; it opens no mode and allocates nothing.
bool DDrawProbe() { return osVideoStart(); }

bool DisplayDDrawOpen(DisplayMode *mode) {
    if (!mode) return false;
    // Reopening closes first, so the old OS display and buffers are released before the new sizes
    // are written.
    if (gPlatformState.fullScreen.open) DisplayDDrawClose();
    gPlatformState.DirectDrawActive = 1;
    gCoreState.options.FullScreenMode = 1;
    gPlatformState.ScreenSurface.width = int16_t(mode->width);
    gPlatformState.ScreenSurface.height = int16_t(mode->height);
    // Only 16 and 8 bits exist here: any other depth option, such as 24, falls back to 8. The
    // bytes-per-pixel option is rewritten to match (16 gives 2, anything else gives 1).
    int depth = gCoreState.options.PixelDepth == 16 ? 16 : 8;
    gCoreState.options.BytesPerPixel = uint16_t(depth / 8);
    gPlatformState.ScreenSurface.bytesPerPixel = int16_t(gCoreState.options.BytesPerPixel);
    // A failure here or in the mode request returns false with the sizes already written but no
    // buffers made, so `open` stays false.
    if (!osVideoStart()) {
        dunDebugPrint("DirectDrawCreate FAILED");
        return false;
    }
    OsDisplayRequest req{mode->width, mode->height, depth, true, gCoreState.options.optSlave != 0};
    switch (osDisplayOpen(req)) {
    case OsDisplayResult::Ok: break;
    case OsDisplayResult::NoVideo: dunDebugPrint("DirectDrawCreate FAILED"); return false;
    case OsDisplayResult::NoWindow: dunDebugPrint("SetExclusiveModeOwner FAILED"); return false;
    case OsDisplayResult::NoMode: dunDebugPrint("ModeSet FAILED"); return false;
    case OsDisplayResult::NoRenderer: osMessageBox("MARROWGLEAM", "CreateSurface FAILED"); return false;
    }
    // Without the system-buffer option there are two buffers that swap at each present; with it
    // there is one.
    gPlatformState.fullScreen.flipChain = !gCoreState.options.optSysBuf;
    // With the system buffer the game never draws into video memory.
    if (!gPlatformState.fullScreen.flipChain) gPlatformState.DirectDrawActive = 0;
    // Rows are packed with no padding. For example, 640 wide at 16 bits gives a pitch of 1280
    // bytes, and at 480 high each buffer is 1280*480 = 614400 bytes.
    gPlatformState.fullScreen.pitch = mode->width * (depth / 8);
    size_t bytes = size_t(gPlatformState.fullScreen.pitch) * mode->height;
    gPlatformState.fullScreen.buffer[0].assign(bytes, 0);
    if (gPlatformState.fullScreen.flipChain) gPlatformState.fullScreen.buffer[1].assign(bytes, 0);
    else gPlatformState.fullScreen.buffer[1].clear();
    // Drawing starts on buffer 0. A successful open also ends any suspension.
    gPlatformState.fullScreen.drawing = 0;
    gPlatformState.fullScreen.open = true;
    gPlatformState.fullScreen.suspended = false;
    // Callers present through mode->present, so the mode receives this driver's surface and
    // present function.
    mode->screen = &gPlatformState.ScreenSurface;
    mode->present = DisplayDDrawPresent;
    PointScreen();
    // The row-offset table is rebuilt from this surface once its size and pitch have been set.
    gRes.RowOffsetSurface = &gPlatformState.ScreenSurface;
    BuildRowOffsetTable();
    return true;
}

// Can run when the driver is not open: the OS close and the freeing still happen. The pixel
// pointer is nulled only if this driver had it, so a surface set up by another driver is left
// alone.
void DisplayDDrawClose() {
    osDisplayClose();
    for (auto &b : gPlatformState.fullScreen.buffer) {
        b.clear();
        b.shrink_to_fit();
    }
    if (gPlatformState.fullScreen.open) gPlatformState.ScreenSurface.pixels = nullptr;
    gPlatformState.fullScreen.open = false;
}

// Re-points the surface each frame so drawing follows whichever buffer the last present chose.
void DisplayDDrawBeginFrame(DisplayMode *) {
    if (!gPlatformState.fullScreen.open) return;
    PointScreen();
}

// Shows the buffer just drawn. The palette is passed only after SetPalette has enabled it; until
// then null is passed. With two buffers the index then toggles 0→1→0, so the next frame draws into
// the other buffer.
void DisplayDDrawPresent(DisplayMode *) {
    if (!gPlatformState.fullScreen.open) return;
    const uint8_t *shown = gPlatformState.fullScreen.hasPalette ? gPlatformState.fullScreen.palette : nullptr;
    osDisplayPresent(gPlatformState.fullScreen.buffer[gPlatformState.fullScreen.drawing].data(),
                     gPlatformState.fullScreen.pitch, shown);
    if (gPlatformState.fullScreen.flipChain) {
        gPlatformState.fullScreen.drawing ^= 1;
        PointScreen();
    }
}

// For the full-screen driver this is true only while it is open with two buffers. The 3D driver
// needs card mode and both of its buffers.
bool DisplayFlipsTwoBuffers() {
    // The 3D card's device swaps its screen and back buffer at every present
    // as well.
    if (gPlatformState.CurrentDisplayDriver == &Display3dDriver)
        return gCoreState.options.CardMode && Display3dScreen() && Display3dBack();
    return gPlatformState.CurrentDisplayDriver == &DDrawDriver && gPlatformState.fullScreen.open &&
           gPlatformState.fullScreen.flipChain;
}

// Keeps the raw entries as the last palette and writes a gamma-corrected copy. This is the only
// call here that turns on palette use at present.
void DisplayDDrawSetPalette(PaletteEntries entries) {
    if (!entries) return;
    gPlatformState.LastPalette = entries;
    GammaCorrectPalette(gPlatformState.fullScreen.palette, entries, gPlatformState.DisplayGamma);
    gPlatformState.fullScreen.hasPalette = true;
}

// Works in 8-bit mode only. The entries are always remembered for Resume, but the shown palette
// changes only once SetPalette has enabled it.
void DisplayDDrawLoadPalette(PaletteEntries entries) {
    if (gCoreState.options.PixelDepth != 8 || !entries) return;
    gPlatformState.LastPalette = entries;
    if (!gPlatformState.fullScreen.hasPalette) return;
    GammaCorrectPalette(gPlatformState.fullScreen.palette, entries, gPlatformState.DisplayGamma);
}

// Copies the handle's colours without gamma correction, 4 bytes per entry. The fourth byte of each
// entry stays zero from the memset.
void DisplayDDrawSetPaletteHandle(PaletteEntries handle) {
    if (gCoreState.options.PixelDepth != 8 || !handle || !gPlatformState.fullScreen.hasPalette) return;
    std::memset(gPlatformState.fullScreen.palette, 0, sizeof gPlatformState.fullScreen.palette);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) gPlatformState.fullScreen.palette[i * 4 + c] = handle[i * 4 + c];
}

// A closed driver has nothing to restore and reports success. A successful restore asks the GUI to
// redraw the whole screen.
bool DisplayDDrawRestore() {
    if (!gPlatformState.fullScreen.open) return true;
    if (!osDisplayRestore()) return false;
    up::MarkRedraw();
    return true;
}

// Clears the buffers, then remembers the current mode with the surface's actual size before
// releasing everything. `suspended` is what lets Resume reopen the display.
void DisplayDDrawSuspend() {
    if (!gCoreState.options.FullScreenMode || !gPlatformState.fullScreen.open) return;
    FillBuffersWithColour0();
    gPlatformState.fullScreen.suspendedMode = gPlatformState.TheDisplayMode;
    gPlatformState.fullScreen.suspendedMode.width = uint16_t(gPlatformState.ScreenSurface.width);
    gPlatformState.fullScreen.suspendedMode.height = uint16_t(gPlatformState.ScreenSurface.height);
    DisplayDDrawClose();
    gPlatformState.fullScreen.suspended = true;
}

// Suspend gave everything back, so Resume brings the display up again with
// the mode it had (instead of leaving the game without a display).
void DisplayDDrawResume() {
    if (!gCoreState.options.FullScreenMode) return;
    if (!gPlatformState.fullScreen.open) {
        // Nothing to reopen unless Suspend closed it.
        if (!gPlatformState.fullScreen.suspended) return;
        DisplayMode mode = gPlatformState.fullScreen.suspendedMode;
        // The open uses a copy of the saved mode. If it fails, the game stays without a display
        // and `suspended` stays set.
        if (!DisplayDDrawOpen(&mode)) return;
        // Only the screen and present pointers are copied back; the rest of the current mode is
        // untouched.
        gPlatformState.TheDisplayMode.screen = mode.screen;
        gPlatformState.TheDisplayMode.present = mode.present;
    }
    // Then the buffers are cleared to colour 0 and the last palette is reloaded, which in 8-bit
    // mode applies only if a palette is already enabled.
    DisplayDDrawRestore();
    FillBuffersWithColour0();
    DisplayDDrawLoadPalette(gPlatformState.LastPalette);
}

// The lambda presents through the mode's own present pointer, which Open set to
// DisplayDDrawPresent.
const DisplayDriver DDrawDriver = {
    DisplayDDrawOpen,
    DisplayDDrawClose,
    NoFrame,
    [](DisplayMode *mode) {
        if (mode && mode->present) mode->present(mode);
    },
    DisplayDDrawBeginFrame,
    NoOp,
    DisplayDDrawSetPaletteHandle,
    DisplayDDrawSetPalette,
    DisplayDDrawLoadPalette,
};
