// Gauges: vertical and horizontal bars (plain, banded, hot, centred), the
// segmented bar of the loading screen, numbers and the XY deviation cross;
// the dialogue buttons and the arrow buttons. Meters draw every frame.
#include <cmath>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "core/core_state.h"
#include "core/numbers.h"
#include "core/options.h"
#include "gui/feed.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

// What a meter shows: its place and the few numbers its pixels follow
// from (a reading's small changes mostly leave its level where it was).
GuiLook MeterLook(const GuiWindow *window, bool drawn, const ClipRect &r) {
    // The look collects the draw routine, whether the meter draws, its rectangle, the screen
    // surface and the window height. These are the inputs besides level, colour and fill that
    // change its pixels.
    GuiLook look;
    look.Put(window->draw);
    look.Put(drawn);
    look.Put(r);
    look.Put(guiScreen());
    look.Put(window->h);
    return look;
}

// Common start of a meter: the rectangle, and false when nothing is to be
// drawn (an empty rectangle or a maximum of 0). The meter is looked at
// every frame: a meter with nothing to draw settles its look here, one
// that draws gives its numbers to MeterDraws.
bool MeterStart(GuiWindow *window, ClipRect *r) {
    const bool placed = guiGadgetRect(window, r);
    // A NaN maximum counts as nothing to draw, just like 0, so the divisions by max below are
    // never reached with it.
    if (placed && window->max != 0.0f && !std::isnan(window->max)) return true;
    guiDrawsAgain(window, MeterLook(window, false, *r));
    return false;
}

// True when the meter with this level, colour and fill draws now.
bool MeterDraws(GuiWindow *window, const ClipRect &r, int level, int colour, bool filled) {
    // Two readings that give the same level, colour and fill give the same look, so a small change
    // in a reading need not cause a redraw.
    GuiLook look = MeterLook(window, true, r);
    look.Put(level);
    look.Put(colour);
    look.Put(filled);
    return guiDrawsAgain(window, look);
}

float Clamp(float v, float lo, float hi) {
    // NaN maps to the lower bound, so a NaN reading shows as an empty bar.
    if (std::isnan(v)) return lo;
    return v < lo ? lo : v > hi ? hi : v;
}

void ClearInterior(Surface *s, const ClipRect &r) {
    if (r.right - r.left >= 2 && r.bottom - r.top >= 2)
        FillRect(s, 0, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
}

// Fills only a rectangle whose corners are in order: the fill routine sorts
// reversed corners, which would paint a gauge backwards.
void FillOrdered(Surface *s, int colour, int x0, int y0, int x1, int y1) {
    // When a bar is empty, its level puts the far corner past the near one, so nothing is filled.
    if (x0 <= x1 && y0 <= y1) FillRect(s, colour, x0, y0, x1, y1);
}

int CentredColour(float value, float max) {
    // A reading within 1% of max counts as centred (Band133); otherwise positive readings give
    // Band97 and negative ones Band64. With max 200, any |v| below 2 is centred.
    if (std::fabs(value) < max / 100.0f) return GuiColour::Band133;
    return value >= 0 ? GuiColour::Band97 : GuiColour::Band64;
}

}  // namespace

// Above 75% of max gives Band97, from over 25% up to 75% gives Band160, and 25% or less gives
// Band64. With max 100, a value of 75 gives Band160 and a value of 25 gives Band64.
int guiBandColour(float value, float max) {
    int c = GuiColour::Band97;
    if (value <= 0.75f * max) c = GuiColour::Band160;
    if (value <= 0.25f * max) c = GuiColour::Band64;
    return c;
}

void guiDrawBarVert(GuiWindow *window) {
    ClipRect r;
    if (!MeterStart(window, &r)) return;
    Surface *s = guiScreen();
    const float v = Clamp(window->value, 0, window->max);
    // level is the row just above the fill's top. A full reading gives level r.top, so the fill
    // starts at r.top+1; an empty reading gives r.bottom-2, and the fill is skipped anyway. The
    // level is also stored in videoIndex.
    const int level = ClampToInt(r.bottom - 2 - (r.bottom - r.top - 2) * v / window->max);
    if (!MeterDraws(window, r, level, 0, v > 0)) return;
    ClearInterior(s, r);
    guiDrawFrame(s, GuiColour::HotOutline, r.left, r.top, r.right, r.bottom);
    if (v > 0) FillOrdered(s, GuiColour::Band64, r.left + 1, level + 1, r.right - 1, r.bottom - 1);
    window->videoIndex = (uint16_t)level;
    guiInterfere(window);
}

void guiDrawBarVertBanded(GuiWindow *window) {
    ClipRect r;
    if (!MeterStart(window, &r)) return;
    Surface *s = guiScreen();
    const float v = Clamp(window->value, 0, window->max);
    const int level = ClampToInt(r.bottom - 2 - (r.bottom - r.top - 2) * v / window->max);
    // The frame and the fill share the band colour, and the fill is inset 2 pixels instead of 1.
    const int c = guiBandColour(v, window->max);
    if (!MeterDraws(window, r, level, c, v > 0)) return;
    ClearInterior(s, r);
    guiDrawFrame(s, c, r.left, r.top, r.right, r.bottom);
    if (v > 0) FillOrdered(s, c, r.left + 2, level + 2, r.right - 2, r.bottom - 2);
    window->videoIndex = (uint16_t)level;
    guiInterfere(window);
}

void guiDrawBarVertHot(GuiWindow *window) {
    ClipRect r;
    if (!MeterStart(window, &r)) return;
    Surface *s = guiScreen();
    const float v = Clamp(window->value, 0, window->max);
    const int level = ClampToInt(r.bottom - 2 - (r.bottom - r.top - 2) * v / window->max);
    // The bands run the other way from guiBandColour: 75% and above gives Band64, 50% to 75% gives
    // Band160, and below 50% gives Band97. The interior is cleared 2 pixels in rather than through
    // ClearInterior.
    int c = GuiColour::Band97;
    if (v >= 0.5f * window->max) c = GuiColour::Band160;
    if (v >= 0.75f * window->max) c = GuiColour::Band64;
    if (!MeterDraws(window, r, level, c, v > 0)) return;
    FillOrdered(s, 0, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    guiDrawFrame(s, c, r.left, r.top, r.right, r.bottom);
    if (v > 0) FillOrdered(s, c, r.left + 2, level + 2, r.right - 2, r.bottom - 2);
    window->videoIndex = (uint16_t)level;
    guiInterfere(window);
}

void guiDrawBarHoriz(GuiWindow *window) {
    ClipRect r;
    if (!MeterStart(window, &r)) return;
    Surface *s = guiScreen();
    const float v = Clamp(window->value, 0, window->max);
    // level is one past the fill's right edge. A full reading gives r.right, so the fill ends at
    // r.right-1; an empty reading gives r.left+2.
    const int level = ClampToInt((r.right - r.left - 2) * v / window->max + r.left + 2);
    if (!MeterDraws(window, r, level, 0, v > 0)) return;
    ClearInterior(s, r);
    guiDrawFrame(s, GuiColour::HorizOutline, r.left, r.top, r.right, r.bottom);
    if (v > 0) FillOrdered(s, GuiColour::Band64, r.left + 1, r.top + 1, level - 1, r.bottom - 1);
    window->videoIndex = (uint16_t)level;
    guiInterfere(window);
}

void guiDrawBarHorizBanded(GuiWindow *window) {
    ClipRect r;
    if (!MeterStart(window, &r)) return;
    Surface *s = guiScreen();
    const float v = Clamp(window->value, 0, window->max);
    const int level = ClampToInt((r.right - r.left - 2) * v / window->max + r.left + 2);
    const int c = guiBandColour(v, window->max);
    if (!MeterDraws(window, r, level, c, v > 0)) return;
    ClearInterior(s, r);
    // A meter two pixels high or less gets no frame, so the fill is its whole face.
    if (window->h > 2) guiDrawFrame(s, c, r.left, r.top, r.right, r.bottom);
    if (v > 0) FillOrdered(s, c, r.left + 1, r.top + 1, level - 1, r.bottom - 1);
    window->videoIndex = (uint16_t)level;
    guiInterfere(window);
}

void guiDrawBarCHoriz(GuiWindow *window) {
    ClipRect r;
    if (!MeterStart(window, &r)) return;
    Surface *s = guiScreen();
    // The sign of max is ignored, and readings run from -max to max about the centre column.
    const float max = std::fabs(window->max);
    const float v = Clamp(window->value, -max, max);
    const int centre = (r.left + r.right) / 2;
    const int level = ClampToInt((r.right - r.left - 2) * v / (2 * max) + centre + 2);
    if (!MeterDraws(window, r, level, CentredColour(v, max), false)) return;
    ClearInterior(s, r);
    guiDrawFrame(s, GuiColour::HotOutline, r.left, r.top, r.right, r.bottom);
    const int from = centre + 1, to = level - 1;
    // The corners are sorted here, so a negative reading fills leftward from the centre.
    FillRect(s, CentredColour(v, max), from < to ? from : to, r.top + 1, from < to ? to : from, r.bottom - 1);
    guiInterfere(window);
}

void guiDrawBarCVert(GuiWindow *window) {
    ClipRect r;
    if (!MeterStart(window, &r)) return;
    Surface *s = guiScreen();
    const float max = std::fabs(window->max);
    const float v = Clamp(window->value, -max, max);
    const int centre = (r.top + r.bottom) / 2;
    // A positive reading puts level above the centre. The corners go to FillRect unsorted, and
    // FillRect sorts them (as FillOrdered's comment says), so the bar fills upward.
    const int level = ClampToInt(centre + 2 - (r.bottom - r.top - 4) * v / (2 * max));
    if (!MeterDraws(window, r, level, CentredColour(v, max), false)) return;
    ClearInterior(s, r);
    guiDrawFrame(s, GuiColour::HotOutline, r.left, r.top, r.right, r.bottom);
    FillRect(s, CentredColour(v, max), r.left + 2, centre + 1, r.right - 2, level - 1);
    guiInterfere(window);
}

void guiDrawBarSegmented(BarGauge *bar) {
    Surface *s = guiScreen();
    // Draws straight from the gauge's own box with no window or look, so it redraws on every call.
    // A zero maximum or an empty size draws nothing.
    if (!bar || !s || bar->maximum == 0.0f || bar->width <= 0 || bar->height <= 0) return;
    const int x0 = bar->x, y0 = bar->y, x1 = bar->x + bar->width - 1, y1 = bar->y + bar->height - 1;
    const float v = Clamp(bar->value, 0, bar->maximum);
    const int level = ClampToInt((x1 - x0 - 2) * v / bar->maximum + x0 + 2);
    const bool card = gCoreState.options.CardMode != 0;
    // The fill's palette index rises by up to 12 with the fill: from 20 in card mode or 84
    // otherwise. A half-full bar outside card mode uses 90; the frame uses 32 or 96.
    const int fill = ClampToInt((card ? 20 : 84) + 12 * v / bar->maximum);
    if (x1 - x0 >= 2 && y1 - y0 >= 2) FillRect(s, 0, x0 + 1, y0 + 1, x1 - 1, y1 - 1);
    guiDrawFrame(s, card ? 32 : 96, x0, y0, x1, y1);
    if (v > 0) FillOrdered(s, fill, x0 + 1, y0 + 1, level - 1, y1 - 1);
}

void guiDrawNumeric(GuiWindow *window) {
    ClipRect r;
    const bool placed = guiGadgetRect(window, &r);
    const int value = ClampToInt(window->value);
    const BitmapFont *font = placed ? guiFont(window->font) : nullptr;
    // The number and its background's look (guiDrawRect's).
    GuiLook look;
    look.Put(placed);
    look.Put(r);
    look.Put(guiScreen());
    look.Put(value);
    look.Put(font);
    look.Put(window->colour);
    look.Put(window->flags & (GuiFlag::Hot | GuiFlag::Held));
    look.Put(window == gGuiWidgetsState.guiRoot);
    if (!guiDrawsAgain(window, look) || !placed) return;
    char text[16];
    guiIntText(text, sizeof text, "", value, "");
    guiDrawBackground(window);
    if (font) guiDrawFontText(guiScreen(), r.left + 4, (r.top + r.bottom) / 2 + font->lineHeight / 2, text, font, &r);
    guiInterfere(window);
}

void guiDrawXYDev(GuiWindow *window) {
    // guiReload is called before the early return, so the cross is drawn again on every call.
    guiReload(window);
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The arms are 2k wide, with k being 33/200 of the window width; a width of 100 gives k 16.
    const int k = window->w * 33 / 200;
    const int L = r.left, R = r.right, T = r.top, B = r.bottom;
    // The plus-shaped outline: twelve lines round the two arms.
    const int pts[12][2] = {{L, cy - k}, {cx - k, cy - k}, {cx - k, T}, {cx + k, T}, {cx + k, cy - k}, {R, cy - k},
                            {R, cy + k}, {cx + k, cy + k}, {cx + k, B}, {cx - k, B}, {cx - k, cy + k}, {L, cy + k}};
    for (int i = 0; i < 12; ++i)
        DrawLine(s, pts[i][0], pts[i][1], pts[(i + 1) % 12][0], pts[(i + 1) % 12][1], GuiColour::Highlight);
    float dx = 0, dy = 0;
    // Without a controlled object or its simulation, both deviations stay 0 and the bars show as
    // centred.
    if (gWorldObjectsState.dunControlledObject && gWorldObjectsState.dunControlledObject->sim) {
        dx = gWorldObjectsState.dunControlledObject->sim->thrust.x;
        dy = gWorldObjectsState.dunControlledObject->sim->thrust.y;
    }
    dx = Clamp(dx, -2500, 2500);
    dy = Clamp(dy, -2500, 2500);
    // A deviation of ±2500 moves the bar's end half the window's size from the centre, which is
    // the window's edge. A magnitude below 25 is coloured Band133, otherwise Band64, and the bars
    // sit 3 pixels inside each arm.
    const int hx = ClampToInt(cx + (R - L) * dx / 5000);
    const int vy = ClampToInt(cy + (B - T) * dy / 5000);
    FillRect(s, std::fabs(dx) < 25 ? GuiColour::Band133 : GuiColour::Band64, cx, cy - k + 3, hx, cy + k - 3);
    FillRect(s, std::fabs(dy) < 25 ? GuiColour::Band133 : GuiColour::Band64, cx - k + 3, cy, cx + k - 3, vy);
    guiInterfere(window);
}

// ---- Dialogue buttons and arrows ----------------------------------------------------

namespace {

// Draws the outline only; the triangle is not filled.
void Triangle(Surface *s, int ax, int ay, int bx, int by, int cx, int cy, int colour) {
    DrawLine(s, ax, ay, bx, by, colour);
    DrawLine(s, bx, by, cx, cy, colour);
    DrawLine(s, cx, cy, ax, ay, colour);
}

void DialogueArrow(GuiWindow *window, bool up) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    guiDrawBackground(window);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The triangle reaches 4 pixels each way from the window's centre; A points up and B points
    // down.
    if (up) Triangle(guiScreen(), cx - 4, cy + 4, cx + 4, cy + 4, cx, cy - 4, GuiColour::Highlight);
    else Triangle(guiScreen(), cx - 4, cy - 4, cx + 4, cy - 4, cx, cy + 4, GuiColour::Highlight);
    guiInterfere(window);
}

void SideArrow(GuiWindow *window, bool right) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    if (r.right - r.left >= 2 && r.bottom - r.top >= 2)
        FillRect(s, 0, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    // 250 and 249 are palette indices; when the arrow is both hot and held, the held colour wins.
    int c = GuiColour::Highlight;
    if (window->flags & GuiFlag::Hot) c = 250;
    if (window->flags & GuiFlag::Held) c = 249;
    const int cy = (r.top + r.bottom) / 2;
    // The triangle fills the window's whole rectangle, with its point at the middle of the far
    // side.
    if (right) Triangle(s, r.left, r.top, r.left, r.bottom, r.right, cy, c);
    else Triangle(s, r.right, r.top, r.right, r.bottom, r.left, cy, c);
    guiInterfere(window);
}

}  // namespace

void guiDrawDialogueButton(GuiWindow *window) {
    guiReload(window);
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    guiDrawBackground(window);
    // A set state draws an X in the Alert colour across the interior, for windows at least three
    // pixels wide and high.
    if (window->state && r.right - r.left >= 2 && r.bottom - r.top >= 2) {
        DrawLine(guiScreen(), r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, GuiColour::Alert);
        DrawLine(guiScreen(), r.left + 1, r.bottom - 1, r.right - 1, r.top + 1, GuiColour::Alert);
    }
    guiInterfere(window);
}

void guiDrawDialogueArrowA(GuiWindow *window) { DialogueArrow(window, true); }
void guiDrawDialogueArrowB(GuiWindow *window) { DialogueArrow(window, false); }
void guiDrawArrowRight(GuiWindow *window) { SideArrow(window, true); }
void guiDrawArrowLeft(GuiWindow *window) { SideArrow(window, false); }
