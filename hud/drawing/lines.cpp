// The HUD's line primitives at 8 and 16 bits per pixel, through the game's
// own rasteriser or the library's pixelmap line.
#include <algorithm>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/options.h"
#include "hud/drawing/draw.h"
#include "hud/hud_state.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "render/vantor.h"

namespace {

Surface *Screen() { return gPlatformState.TheDisplayMode.screen; }

// The view rectangle, as the clip of the own rasteriser's lines.
ClipRect ViewClip() {
    return {gPresentState.HudViewRect.left, gPresentState.HudViewRect.top, gPresentState.HudViewRect.right,
            gPresentState.HudViewRect.bottom};
}

// The HUD pixelmap's origin, or 0 and 0 without a pixelmap, so that coordinates pass unchanged.
void Origin(int *ox, int *oy) {
    *ox = gPresentState.HudPixelmap ? gPresentState.HudPixelmap->origin_x : 0;
    *oy = gPresentState.HudPixelmap ? gPresentState.HudPixelmap->origin_y : 0;
}

// Offset coordinates are kept within plus or minus 32767.
int Clamp32767(int v) { return std::clamp(v, -32767, 32767); }

}  // namespace

uint32_t hudPixelColour(int index) {
    // At 8 bits the low byte of the index is the pixel. At other depths the current palette's
    // entry is converted to RGB565.
    if (gCoreState.options.PixelDepth == 8) return (uint32_t)(index & 0xFF);
    return PaletteToRgb565(gRes.CurrentPalette, (unsigned)index);
}

void hudDrawViewLine(int x0, int y0, int x1, int y1, int colour) {
    int ox, oy;
    Origin(&ox, &oy);
    // The library line takes coordinates relative to the pixelmap's origin; the own path adds the
    // origin back and clips to the view.
    x0 -= ox;
    y0 -= oy;
    x1 -= ox;
    y1 -= oy;
    if (gHud.HudOwnLines || !gPresentState.HudPixelmap) {
        const ClipRect clip = ViewClip();
        DrawLineClipped(Screen(), x0 + ox, y0 + oy, x1 + ox, y1 + oy, colour, &clip);
    } else {
        VtPixelmapLine(gPresentState.HudPixelmap, x0, y0, x1, y1, hudPixelColour(colour));
    }
}

void hudDrawLine(int x0, int y0, int x1, int y1, int colour) {
    if (gHud.HudOwnLines || !gPresentState.HudPixelmap) {
        // This path draws unclipped, in screen coordinates.
        DrawLine(Screen(), x0, y0, x1, y1, colour);
        return;
    }
    int ox, oy;
    Origin(&ox, &oy);
    VtPixelmapLine(gPresentState.HudPixelmap, x0 - ox, y0 - oy, x1 - ox, y1 - oy, hudPixelColour(colour));
}

void hudDrawLineRGB(int x0, int y0, int x1, int y1, uint32_t rgb) {
    // Red is in the low byte and blue in the third.
    const unsigned red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
    int ox, oy;
    Origin(&ox, &oy);
    if (gHud.HudOwnLines || !gPresentState.HudPixelmap) {
        // Without the inverse colour table the own path draws nothing.
        if (!gHud.HudInverseTable) return;
        const ClipRect clip = ViewClip();
        DrawLineRgbClipped(Screen(), x0, y0, x1, y1, Rgb{(uint8_t)red, (uint8_t)green, (uint8_t)blue},
                           gHud.HudInverseTable, &clip);
        return;
    }
    // RGB565 packing: 0xFFFFFF gives 0xF800 + 0x7E0 + 0x1F, that is 0xFFFF.
    const uint32_t colour = ((red & 248) << 8) + ((green & 252) << 3) + (blue >> 3);
    VtPixelmapLine(gPresentState.HudPixelmap, x0 - ox, y0 - oy, x1 - ox, y1 - oy, colour);
}

HudPen hudPenIn(vt_pixelmap *pm) {
    // The clip and offsets are filled only for the own path with a pixelmap; the library path
    // needs neither.
    HudPen pen{pm, Screen(), {}, 0, 0, gHud.HudOwnLines != 0};
    if (pm && pen.own) {
        // The pixelmap's own rectangle on the screen, with inclusive right and bottom edges.
        pen.clip = {(int16_t)pm->base_x, (int16_t)pm->base_y, (int16_t)(pm->base_x + pm->width - 1),
                    (int16_t)(pm->base_y + pm->height - 1)};
        // Maps origin-relative coordinates to the screen: with base 10 and origin 160, x 0 lands
        // at screen x 170.
        pen.dx = pm->base_x + pm->origin_x;
        pen.dy = pm->base_y + pm->origin_y;
    }
    return pen;
}

void hudPenLine(const HudPen &pen, int x0, int y0, int x1, int y1, int colour) {
    // A missing pixelmap draws nothing, whereas hudDrawLine falls back to the screen.
    if (!pen.pixelmap) return;
    if (pen.own) {
        DrawLineClipped(pen.screen, Clamp32767(x0 + pen.dx), Clamp32767(y0 + pen.dy), Clamp32767(x1 + pen.dx),
                        Clamp32767(y1 + pen.dy), colour, &pen.clip);
        return;
    }
    VtPixelmapLine(pen.pixelmap, x0, y0, x1, y1, hudPixelColour(colour));
}

void hudDrawLineIn(vt_pixelmap *pm, int x0, int y0, int x1, int y1, int colour) {
    // Builds a pen for every line. Many lines on one pixelmap should share one hudPenIn.
    hudPenLine(hudPenIn(pm), x0, y0, x1, y1, colour);
}
