// The 3D-card display driver: the rendering library opens its own output
// device "3DFX_WIN" in 16-bit colour and the game's 2D drawing goes into the
// library's back-buffer pixelmap, which the device shows at each present.
// The driver also starts the library and sets the environment it reads.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/options.h"
#include "core/progress.h"
#include "os/display/display.h"
#include "os/display/window.h"
#include "os/machine/system.h"
#include "os/os.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "render/vantor.h"

namespace {

constexpr const char *kLoadingError =
    "A problem has been detected during Vantor initialisation.\n\n"
    "Please see the Readme file for details on how to fix this problem";
constexpr const char *kLoadingErrorTitle = "Veltraxis Loading Error";
// The environment variable that each Open sets to 1 and that Display3dRestoreEnvironment puts back
// when it had a value before.
constexpr const char *kSplash = "FX_GLIDE_NO_SPLASH";

// Called after each lock and each double-buffer swap, so the 2D drawing writes wherever the back
// pixelmap's pixels and row stride are at that moment.
void PointScreenAtBack() {
    gPlatformState.ScreenSurface.pixels = static_cast<uint8_t *>(gPlatformState.card.back->pixels);
    gPlatformState.ScreenSurface.pitch = int16_t(gPlatformState.card.back->row_bytes);
}

// A name=value text longer than 299 characters is cut short by snprintf.
void PutEnv(const char *name, const char *value) {
    char text[300];
    std::snprintf(text, sizeof text, "%s=%s", name, value);
    osPutEnv(text);
}

// The area the pointer may be drawn in: 640 x 480, centred on larger screens.
ClipRect VisibleArea() {
    // At ResolutionMode 0 the area is the fixed rectangle 0..639 x 0..479, whatever the surface's
    // size.
    if (gCoreState.options.ResolutionMode == 0) return {0, 0, 639, 479};
    // Example at 800 x 600: x = 161 / 2 = 80 and y = 121 / 2 = 60, so the area is 80..719 x
    // 60..539.
    int16_t x = int16_t((gPlatformState.ScreenSurface.width - 639) / 2),
            y = int16_t((gPlatformState.ScreenSurface.height - 479) / 2);
    return {x, y, int16_t(x + 639), int16_t(y + 479)};
}

// The screen rows the pointer image covers at (x, y), within the clip.
struct Footprint {
    // A zero width means the pointer covers nothing and no pixels are saved or restored.
    int left = 0, top = 0, width = 0, height = 0;
};

Footprint PointerFootprint(const Surface *sprite, const ClipRect &clip, int x, int y) {
    // Each edge is clamped to the clip and to the screen: a 32 x 32 sprite with its hot spot at
    // 0,0, drawn at x = 630 in a clip ending at 639, gives left 630, right 639 and width 10.
    int left = std::max({x - sprite->hotX, int(clip.left), 0});
    int top = std::max({y - sprite->hotY, int(clip.top), 0});
    int right =
        std::min({x - sprite->hotX + sprite->width - 1, int(clip.right), gPlatformState.ScreenSurface.width - 1});
    int bottom =
        std::min({y - sprite->hotY + sprite->height - 1, int(clip.bottom), gPlatformState.ScreenSurface.height - 1});
    // A pointer wholly outside the clip gives the empty footprint, so Present skips the restore.
    if (right < left || bottom < top) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Copies the footprint's rows between the screen and the save buffer.
void CopyUnderPointer(const Footprint &f, bool save) {
    // Two bytes per pixel, as in the 16-bit back buffer.
    const size_t row = size_t(f.width) * 2;
    // Only a save sizes the buffer; a restore must use the footprint of the save before it.
    if (save) gPlatformState.card.underPointer.resize(row * size_t(f.height));
    for (int r = 0; r < f.height; r++) {
        uint8_t *screen = gPlatformState.ScreenSurface.pixels + size_t(f.top + r) * gPlatformState.ScreenSurface.pitch +
                          size_t(f.left) * 2;
        uint8_t *saved = gPlatformState.card.underPointer.data() + row * size_t(r);
        if (save) std::memcpy(saved, screen, row);
        else std::memcpy(screen, saved, row);
    }
}

void PaletteToScreen(PaletteEntries entries) {
    if (!gPlatformState.card.screen || !entries) return;
    // The 1 x 256 palette pixelmap is allocated once and reused by every later call.
    if (!gPlatformState.card.palette)
        gPlatformState.card.palette = VtPixelmapAllocate(VT_PMT_RGBX_888, 1, 256, nullptr, 0);
    if (!gPlatformState.card.palette) return;
    auto *pixels = static_cast<uint8_t *>(gPlatformState.card.palette->pixels);
    for (int i = 0; i < 256; i++) {
        uint8_t *e = pixels + size_t(i) * gPlatformState.card.palette->row_bytes;
        // Each entry (red, green, blue, spare) is written in reverse as blue, green, red, 0;
        // row_bytes steps from one entry to the next because the pixelmap is one pixel wide.
        e[0] = entries[i * 4 + 2];
        e[1] = entries[i * 4 + 1];
        e[2] = entries[i * 4];
        e[3] = 0;
    }
    VtPixelmapPaletteSet(gPlatformState.card.screen, gPlatformState.card.palette);
}

// No-op fillers for the table slots this driver has no work for: blitWindow, endFrame and
// setPaletteHandle.
void NothingFrame(DisplayMode *) {}
void NothingVoid() {}
void NothingPalette(PaletteEntries) {}

// ---- The host's display for the library's output device ------------------------

// The host has one screen, the card's: its handle is the card's record.
void *HostOpen(void *window, vt_boolean fullScreen, vt_int_32 width, vt_int_32 height) {
    if (window) osDisplayUseWindow(window);
    // The window covers the desktop at its own mode; frames are scaled up.
    OsDisplayRequest req{int(width), int(height), 16, fullScreen != 0, true};
    // The handle is the card record's address, or null when the display fails to open; HostPresent
    // and HostClose ignore it.
    return osDisplayOpen(req) == OsDisplayResult::Ok ? static_cast<void *>(&gPlatformState.card) : nullptr;
}

void HostPresent(void *, const void *pixels, vt_int_32 rowBytes) {
    osDisplayPresent(static_cast<const uint8_t *>(pixels), int(rowBytes), nullptr);
}

void HostClose(void *) { osDisplayClose(); }

}  // namespace

// The name and the three callbacks the library's output device calls to open, present on and close
// the host's display.
vt_output_host CardOutputHost = {"Game display", HostOpen, HostPresent, HostClose};

bool Display3dOpen(DisplayMode *mode) {
    if (!mode) return false;
    // A display of this size is open already: the library and what the 3D
    // system made in it stay.
    if (gPlatformState.card.screen && gPlatformState.card.screen->width == mode->width &&
        gPlatformState.card.screen->height == mode->height) {
        mode->screen = &gPlatformState.ScreenSurface;
        return true;
    }
    // A display of another size, or a library begun without a screen, is released whole before the
    // new open.
    if (gPlatformState.card.screen || gPlatformState.card.libraryBegun) Display3dRelease();
    gPlatformState.DirectDrawActive = 1;
    // VisibleArea and PointerFootprint read these sizes later.
    gPlatformState.ScreenSurface.width = int16_t(mode->width);
    gPlatformState.ScreenSurface.height = int16_t(mode->height);

    // Both values are set on every open and replace any earlier value.
    osPutEnv("VANTOR_PATH=vantor\\dll;vantor\\dat");
    osPutEnv("VANTOR_DEVICES=ddraw;3dfx_win;myst_win");
    // Opening again must not take the value set here for the earlier one.
    if (!gPlatformState.card.splashSaved) {
        const char *splash = std::getenv(kSplash);
        gPlatformState.card.splashSaved = true;
        // `hadSplash` tells an unset variable from one set to an empty text, so that only a
        // variable that existed is put back.
        gPlatformState.card.hadSplash = splash != nullptr;
        gPlatformState.card.oldSplash = splash ? splash : "";
    }
    PutEnv(kSplash, "1");

    // The result is kept even when the device fails, so Display3dRelease ends the library only
    // when it began.
    gPlatformState.card.libraryBegun = VtBeginAll() == VT_E_OK;
    vt_pixelmap *screen = nullptr;
    vt_error r =
        VtDevBeginVar(&screen, "3DFX_WIN", VTT_WINDOW_HANDLE_H, osMainWindowHandle(), VTT_WINDOW_FULLSCREEN_B, 1,
                      VTT_WIDTH_I32, int(mode->width), VTT_HEIGHT_I32, int(mode->height), VTT_PIXEL_BITS_I32,
                      int(gCoreState.options.PixelDepth), VTT_PIXEL_TYPE_U8, int(VT_PMT_RGB_565), VTT_END);
    if (r == VT_E_OK && screen) {
        gPlatformState.card.screen = screen;
        // The z-buffer renderer is begun with 16-bit depth; the back buffer matches the screen
        // off-screen, and the depth buffer matches the back buffer.
        VtZbBegin(screen->type, VT_PMT_DEPTH_16);
        gPlatformState.card.back = VtPixelmapMatch(screen, VT_PMMATCH_OFFSCREEN);
        if (gPlatformState.card.back) {
            gPlatformState.card.back->origin_x = gPlatformState.card.back->origin_y = 0;
            gPlatformState.card.depth = VtPixelmapMatch(gPlatformState.card.back, VT_PMMATCH_DEPTH_16);
        }
    }
    // Without a back and depth buffer to draw into the device is of no use
    // either: that is the same failure.
    if (!gPlatformState.card.screen || !gPlatformState.card.back || !gPlatformState.card.depth) {
        // After a failure the splash variable stays at 1; only Display3dRestoreEnvironment puts it
        // back.
        osMessageBox(kLoadingErrorTitle, kLoadingError);
        Display3dRelease();
        return false;
    }

    gCoreState.options.CardMode = 1;
    gPlatformState.CardTextureFlag = 1;
    // Both lock flags are cleared so that the lock just below is not skipped.
    gPlatformState.card.backLocked = gPlatformState.card.depthLocked = false;
    gPlatformState.ScreenSurface.bytesPerPixel = 2;
    Display3dLockBack();
    // Display3dLockBack repoints the surface only once TheDisplayMode has a screen, so this open
    // repoints it itself.
    PointScreenAtBack();
    mode->screen = &gPlatformState.ScreenSurface;
    // BuildRowOffsetTable works on RowOffsetSurface, so that field is set to the screen surface
    // first.
    gRes.RowOffsetSurface = &gPlatformState.ScreenSurface;
    BuildRowOffsetTable();
    return true;
}

void Display3dRelease() {
    // The screen Surface pointed into the back buffer.
    if (gPlatformState.card.back) gPlatformState.ScreenSurface.pixels = nullptr;
    // The pixelmaps made from the screen are freed first, the z-buffer renderer ends before the
    // screen is freed, and the library ends last.
    if (gPlatformState.card.depth) VtPixelmapFree(gPlatformState.card.depth);
    if (gPlatformState.card.back) VtPixelmapFree(gPlatformState.card.back);
    if (gPlatformState.card.palette) VtPixelmapFree(gPlatformState.card.palette);
    if (gPlatformState.card.libraryBegun) VtZbEnd();
    if (gPlatformState.card.screen) VtPixelmapFree(gPlatformState.card.screen);
    if (gPlatformState.card.libraryBegun) VtEndAll();
    // Cleared pointers make a second call do nothing.
    gPlatformState.card.screen = gPlatformState.card.back = gPlatformState.card.depth = gPlatformState.card.palette =
        nullptr;
    // With the flags cleared, the unlock calls return at once until the next open locks again.
    gPlatformState.card.libraryBegun = false;
    gPlatformState.card.backLocked = gPlatformState.card.depthLocked = false;
}

void Display3dClose() {
    // The 3D system's end must not open this display again for the front end.
    gCoreState.options.optFrontEndStart = 0;
    // Shutdown3d may call Display3dRelease itself; the call below then finds nothing left and does
    // nothing.
    up::Shutdown3d();
    Display3dRelease();
    Display3dRestoreEnvironment();
}

void Display3dRestoreEnvironment() {
    // Both flags are cleared in every case, so the next Open saves the value then current; a
    // variable that was absent before Open is left at 1.
    if (gPlatformState.card.splashSaved && gPlatformState.card.hadSplash)
        PutEnv(kSplash, gPlatformState.card.oldSplash.c_str());
    gPlatformState.card.splashSaved = gPlatformState.card.hadSplash = false;
}

void Display3dLockBack() {
    // A failed direct lock leaves `backLocked` false, so the next call tries again.
    if (!gCoreState.options.CardMode || gPlatformState.card.backLocked || !gPlatformState.card.back) return;
    if (!VtPixelmapDirectLock(gPlatformState.card.back, 1)) return;
    // The surface is repointed only while the display mode has a screen; before that,
    // Display3dOpen repoints it itself.
    if (gPlatformState.TheDisplayMode.screen) PointScreenAtBack();
    gPlatformState.card.backLocked = true;
}

void Display3dUnlockBack() {
    if (!gCoreState.options.CardMode || !gPlatformState.card.backLocked) return;
    VtPixelmapDirectUnlock(gPlatformState.card.back);
    gPlatformState.card.backLocked = false;
}

void Display3dLockDepth() {
    // With the "nozlock" option the depth buffer is neither locked nor unlocked.
    if (gCoreState.options.optNoZLock || !gCoreState.options.CardMode || gPlatformState.card.depthLocked ||
        !gPlatformState.card.depth)
        return;
    if (VtPixelmapDirectLock(gPlatformState.card.depth, 1)) gPlatformState.card.depthLocked = true;
}

void Display3dUnlockDepth() {
    if (gCoreState.options.optNoZLock || !gCoreState.options.CardMode || !gPlatformState.card.depthLocked) return;
    VtPixelmapDirectUnlock(gPlatformState.card.depth);
    gPlatformState.card.depthLocked = false;
}

bool Display3dBackLocked() { return gPlatformState.card.backLocked; }
bool Display3dDepthLocked() { return gPlatformState.card.depthLocked; }
vt_pixelmap *Display3dScreen() { return gPlatformState.card.screen; }
vt_pixelmap *Display3dBack() { return gPlatformState.card.back; }
vt_pixelmap *Display3dDepth() { return gPlatformState.card.depth; }

void Display3dBeginFrame(DisplayMode *) { Display3dLockBack(); }

void Display3dPresent(DisplayMode *) {
    if (!gPlatformState.card.screen || !gPlatformState.card.back) return;
    const Surface *sprite = nullptr;
    // The pointer is drawn only while the interface shows and neither a video nor loading is
    // running.
    if (!up::GuiHidden() && !gPlatformState.VideoPlaying && !gCoreState.loading) sprite = up::PointerSprite();
    Footprint under;
    if (sprite && gPlatformState.ScreenSurface.pixels) {
        // The records alternate: the first present with a pointer writes record 0, the next one
        // record 1, and so on.
        gPlatformState.Display3dPointerAt[gPlatformState.card.pointerRecord] = {gPlatformState.mouse.x,
                                                                                gPlatformState.mouse.y};
        gPlatformState.card.pointerRecord ^= 1;
        ClipRect clip;
        // When StationClip gives no clip, the pointer is kept inside the centred 640 x 480 area.
        if (!up::StationClip(&clip)) clip = VisibleArea();
        // The back buffer keeps the frame for the next one: what lay under
        // the pointer goes back once it has been shown.
        under = PointerFootprint(sprite, clip, gPlatformState.mouse.x, gPlatformState.mouse.y);
        // The pixels under the pointer are saved before the sprite is drawn over them.
        CopyUnderPointer(under, true);
        BlitSpriteClipped(&gPlatformState.ScreenSurface, sprite, &clip, gPlatformState.mouse.x, gPlatformState.mouse.y);
    }
    // The swap runs with the back buffer unlocked; then the buffer is locked again and
    // ScreenSurface repointed before the saved pixels are written back through it.
    Display3dUnlockBack();
    VtPixelmapDoubleBuffer(gPlatformState.card.screen, gPlatformState.card.back);
    Display3dLockBack();
    PointScreenAtBack();
    // A zero width (no sprite, or an empty footprint) skips the restore.
    if (under.width) CopyUnderPointer(under, false);
}

void Display3dClear(int colour) {
    if (!gPlatformState.card.back) return;
    // The library fills the back buffer while it is unlocked, and the lock is taken again
    // afterwards; the colour is passed on as a raw 32-bit value.
    Display3dUnlockBack();
    VtPixelmapFill(gPlatformState.card.back, vt_uint_32(colour));
    Display3dLockBack();
}

void Display3dSetPalette(PaletteEntries entries) {
    if (!entries) return;
    // Only the pointer is kept, not the 1024 bytes it points at.
    gPlatformState.LastPalette = entries;
    PaletteToScreen(entries);
}

void Display3dLoadPalette(PaletteEntries entries) { Display3dSetPalette(entries); }

// The slots follow DisplayDriver's order: open, close, blitWindow, present, beginFrame, endFrame,
// setPaletteHandle, setPalette, loadPalette.
const DisplayDriver Display3dDriver = {
    Display3dOpen, Display3dClose, NothingFrame,        Display3dPresent,     Display3dBeginFrame,
    NothingVoid,   NothingPalette, Display3dSetPalette, Display3dLoadPalette,
};
