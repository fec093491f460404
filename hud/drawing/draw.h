// The HUD's 2D drawing layer: lines through the game's own rasteriser or the
// rendering library's pixelmap line, small instruments (number box, heading
// and pitch tapes, the opening bars), the camera caption and the cockpit
// marks.
#pragma once

#include <cstdint>

#include "RES/draw/gfx2d.h"
#include "RES/vecmath.h"
#include "present/views.h"

struct vt_pixelmap;
struct BitmapFont;
struct SceneItem;

// A palette index as the colour the library line takes: the index itself at
// 8 bits, RGB565 of the palette entry otherwise.
uint32_t hudPixelColour(int index);

void hudDrawViewLine(int x0, int y0, int x1, int y1, int colour);
void hudDrawLine(int x0, int y0, int x1, int y1, int colour);
void hudDrawLineRGB(int x0, int y0, int x1, int y1, uint32_t rgb);
void hudDrawLineIn(vt_pixelmap *pixelmap, int x0, int y0, int x1, int y1, int colour);
// A pixelmap's lines drawn one after another, as hudDrawLineIn draws each:
// the pixelmap's clip and offsets are worked out once for all of them.
struct HudPen {
    vt_pixelmap *pixelmap;
    Surface *screen;  // the game's own lines' target
    ClipRect clip;
    int dx, dy;
    bool own;
};
HudPen hudPenIn(vt_pixelmap *pixelmap);
void hudPenLine(const HudPen &pen, int x0, int y0, int x1, int y1, int colour);

// The number box's text: "%.2G" with the exponent written short (1.2E5) for
// large magnitudes, else a whole number, magnitudes below 1 showing 0.
void hudFormatNumber(char *out, int size, float value);
// printf's "%.0f" or "%.1f" of a float followed by `suffix`, written
// without the C library's general decimal conversion where the value allows
// (others go through it).
void hudPrintFixed(char *out, int size, float value, int decimals, const char *suffix = "");
void hudDrawNumberBox(float value, int x0, int y0, int x1, int y1, int topLimit);
void hudDrawHeadingTape(float heading);
void hudDrawPitchTape(float pitch);
void hudDrawOpenCloseBar(int percentage);
// The camera caption: the label the player camera's routine set this frame
// (or the zoom's text), the director's line in the cinematic view.
void hudDrawCaption();
// Where a caption of that width starts: centred on the view, but never left
// of it.
int hudCaptionX(int width);
void hudDrawCockpitMarks();
// Colour of a ship by its side bits.
int hudSideColour(uint32_t flags);

struct HUD;
// Projects every point of the record through the current view (screen
// position relative to the view's centre and depth) and keeps its far and
// near depth.
void hudProjectPoints(HUD *hud);
// Draws the record's coloured edges (or points), hidden when 2000 units or
// nearer; returns the number of lines drawn. The record's screen box is
// kept in gHud.HudBox.
int hudDrawDefault(HUD *hud);
