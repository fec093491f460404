// The window display driver: the game draws into a frame buffer in memory
// that is copied into the main window at each present. 8-bit colour goes
// through a logical palette whose entries 10..245 are the game's and whose
// other 20 are the system's static colours.
#include <cstring>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/options.h"
#include "os/display/display.h"
#include "platform/display.h"
#include "platform/platform_state.h"

namespace {

// Written as the fourth byte of each entry the game sets; SetStatic writes 0 there instead.
constexpr uint8_t kReserved = 0x01;  // flags of the game's entries

// The system's static colours of entries 0..9 and 246..255.
constexpr uint8_t kStaticLow[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                       {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
constexpr uint8_t kStaticHigh[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                        {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                        {0, 255, 255},   {255, 255, 255}};

void NoFrame(DisplayMode *) {}
void NoPalette(PaletteEntries) {}

}  // namespace

// Starts from a zeroed record with the static colours in place, so entries 10..245 are black until
// a palette is set.
WindowDisplay::WindowDisplay() {
    std::memset(record, 0, sizeof record);
    SetStatic();
}

// Writes only entries 0..9 and 246..255, at 4 bytes each with the fourth byte 0, and leaves the
// game's entries untouched.
void WindowDisplay::SetStatic() {
    for (int i = 0; i < 10; i++) {
        std::memcpy(record + i * 4, kStaticLow[i], 3);
        record[i * 4 + 3] = 0;
        std::memcpy(record + (246 + i) * 4, kStaticHigh[i], 3);
        record[(246 + i) * 4 + 3] = 0;
    }
}

// `record` is the palette as last set; `shown` is the copy passed to each present.
const uint8_t *GdiPaletteRecord() { return gPlatformState.window.record; }
const uint8_t *GdiShownPalette() { return gPlatformState.window.shown; }

// `pitch` must already be set. The shown palette starts as a copy of the record, and the buffer is
// zeroed at pitch*height bytes; for example, 640 wide at 24 bits gives 1920*480 bytes.
void GdiCreateBackBuffer(DisplayMode *mode) {
    std::memcpy(gPlatformState.window.shown, gPlatformState.window.record, sizeof gPlatformState.window.shown);
    gPlatformState.window.hasPalette = true;
    gPlatformState.window.bits.assign(size_t(gPlatformState.window.pitch) * mode->height, 0);
    OsDisplayRequest req{mode->width, mode->height, gPlatformState.window.depth, false, false};
    // A window that can't be made leaves a display that shows nothing; the
    // game still draws.
    osDisplayOpen(req);
}

// The palette is switched off first, so later loads stop copying into `shown`.
void GdiDeleteBackBuffer() {
    gPlatformState.window.hasPalette = false;
    osDisplayClose();
    gPlatformState.window.bits.clear();
    gPlatformState.window.bits.shrink_to_fit();
}

bool DisplayGdiOpen(DisplayMode *mode) {
    if (!mode) return false;
    if (gPlatformState.window.open) DisplayGdiClose();
    // 16 and 24 bits are honoured; any other depth option gives 8.
    gPlatformState.window.depth = gCoreState.options.PixelDepth == 16   ? 16
                                  : gCoreState.options.PixelDepth == 24 ? 24
                                                                        : 8;
    // At 24 bits the bytes-per-pixel option keeps its old value, so the surface reports 1 byte per
    // pixel unless that option is 2. The buffer pitch still uses 3 bytes per pixel.
    if (gPlatformState.window.depth != 24) gCoreState.options.BytesPerPixel = uint16_t(gPlatformState.window.depth / 8);
    gPlatformState.ScreenSurface.width = int16_t(mode->width);
    gPlatformState.ScreenSurface.height = int16_t(mode->height);
    gPlatformState.ScreenSurface.bytesPerPixel = int16_t(gCoreState.options.BytesPerPixel == 2 ? 2 : 1);
    gPlatformState.window.pitch = mode->width * (gPlatformState.window.depth / 8);
    gPlatformState.ScreenSurface.pitch = int16_t(gPlatformState.window.pitch);
    // The buffer is allocated before the surface is pointed at its data.
    GdiCreateBackBuffer(mode);
    gPlatformState.ScreenSurface.pixels = gPlatformState.window.bits.data();
    mode->screen = &gPlatformState.ScreenSurface;
    mode->present = DisplayGdiPresentOp;
    gPlatformState.window.open = true;
    gPlatformState.displayOpen = 1;
    gRes.RowOffsetSurface = &gPlatformState.ScreenSurface;
    BuildRowOffsetTable();
    return true;
}

// The pixel pointer is nulled only if this driver had it open, so another driver's surface is not
// cleared.
void DisplayGdiClose() {
    GdiDeleteBackBuffer();
    if (gPlatformState.window.open) gPlatformState.ScreenSurface.pixels = nullptr;
    gPlatformState.window.open = false;
}

// Copies the buffer to the window with the shown palette: the static colours plus whatever
// LoadPalette copied in.
void DisplayGdiPresent(DisplayMode *) {
    if (!gPlatformState.window.open) return;
    osDisplayPresent(gPlatformState.window.bits.data(), gPlatformState.window.pitch, gPlatformState.window.shown);
}

void DisplayGdiPresentOp(DisplayMode *mode) { DisplayGdiPresent(mode); }

void DisplayGdiEndFrame() {}

// Restores the static entries, then gamma-corrects entries 10..245 into the record and flags them.
// Only the record changes; `shown` is left as it was.
void DisplayGdiSetPalette(PaletteEntries entries) {
    if (!entries) return;
    gPlatformState.LastPalette = entries;
    gPlatformState.window.SetStatic();
    for (int i = 10; i <= 245; i++) {
        for (int c = 0; c < 3; c++)
            gPlatformState.window.record[i * 4 + c] = GammaCorrect(entries[i * 4 + c], gPlatformState.DisplayGamma);
        gPlatformState.window.record[i * 4 + 3] = kReserved;
    }
}

// Takes all 256 entries and flags every one. The 236 game entries are gamma-corrected and the
// other 20 are copied raw. For example, entry 5 is copied as given while entry 10 is corrected.
void DisplayGdiLoadPalette(PaletteEntries entries) {
    if (!entries) return;
    gPlatformState.LastPalette = entries;
    for (int i = 0; i < 256; i++) {
        bool game = i >= 10 && i <= 245;
        for (int c = 0; c < 3; c++)
            gPlatformState.window.record[i * 4 + c] =
                game ? GammaCorrect(entries[i * 4 + c], gPlatformState.DisplayGamma) : entries[i * 4 + c];
        gPlatformState.window.record[i * 4 + 3] = kReserved;
    }
    // Only the game's entries reach the palette object.
    if (gPlatformState.window.hasPalette)
        std::memcpy(gPlatformState.window.shown + 10 * 4, gPlatformState.window.record + 10 * 4, 236 * 4);
}

// The palette-handle call is a no-op for this driver.
const DisplayDriver GdiDriver = {
    DisplayGdiOpen,
    DisplayGdiClose,
    DisplayGdiPresent,
    [](DisplayMode *mode) {
        if (mode && mode->present) mode->present(mode);
    },
    NoFrame,
    DisplayGdiEndFrame,
    NoPalette,
    DisplayGdiSetPalette,
    DisplayGdiLoadPalette,
};
