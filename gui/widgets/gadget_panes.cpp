// Read-outs and panes: the navigation card, the target line, wire icons, the
// profiler and logger graphs, video panes, shaded overlays, the 3D view
// panes and the remote-link label.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/value_recorder.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/video.h"
#include "present/views.h"
#include "present/wireframe.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script/story/briefing.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

// Picks the entry for the current language setting; values of 3 and above fall back to the first
// entry.
const char *ByLanguage(const char *const texts[3]) {
    return texts[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
}

// Straight-line distance between the two sims' positions, divided by 100 to get metres. For
// example, offsets of 300 and 400 units give 500, which reads as 5. Either item or sim missing
// gives 0.
double DistanceMetres(const SceneItem *a, const SceneItem *b) {
    if (!a || !b || !a->sim || !b->sim) return 0;
    const Vec3d &p = a->sim->position, &q = b->sim->position;
    const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) / 100.0;
}

// Returns the ship record's own name, or its class name when it has none. An item without a sim or
// ship record gives null, and callers must supply their own text.
const char *ShipName(const SceneItem *item) {
    if (!item || !item->sim || !item->sim->shipInfo) return nullptr;
    const ShipInfo *info = item->sim->shipInfo;
    return info->name ? info->name : info->className;
}

// Colour by the value's place in a recorder's range: 133 low, 97 within,
// 64 at the top. A range of zero width reads as the bottom.
int RangeColour(double value, double minimum, double maximum) {
    // The value is capped at the maximum but not floored at the minimum, so values below the
    // minimum give a negative ratio. With a range of 0..100, a value of 15 gives 0.15 (Band133),
    // 50 gives 0.5 (Band97), and anything at or above 100 gives Band64. The !(span > 0) test also
    // catches a NaN span.
    const double span = maximum - minimum;
    if (!(span > 0)) return GuiColour::Band133;
    const double r = (std::min(value, maximum) - minimum) / span;
    if (r < 0.2) return GuiColour::Band133;
    if (r < 1.0) return GuiColour::Band97;
    return GuiColour::Band64;
}

}  // namespace

// Zero, negative or NaN distances print as "0 M". For example, 9999 gives "9999 M", 25000 gives
// "25.0 KM" and 3e9 gives "3.00 M KM". snprintf cuts the text to fit size.
void guiFormatRange(char *out, int size, double d) {
    if (!(d > 0)) d = 0;
    if (d < 10000) std::snprintf(out, size, "%.0f M", d);
    else if (d < 1e9) std::snprintf(out, size, "%.1f KM", d / 1000);
    else if (d <= 1e10) std::snprintf(out, size, "%.2f M KM", d / 1e9);
    else std::snprintf(out, size, "%.1f M KM", d / 1e9);
}

// Each later test overrides the earlier ones. The precedence therefore runs, from lowest to
// highest: the default (97 on a card, 160 elsewhere), 0x80, 0x100, 0x600, 0x1000, 0x800, and
// finally 0x40 outside cards. For example, flags 0x180 give 64, and 0x1800 give 223.
int guiSideColour(uint32_t flags, bool card) {
    int c = card ? 97 : 160;
    if (flags & 0x80) c = 133;
    if (flags & 0x100) c = 64;
    if (flags & 0x600) c = 160;
    if (flags & 0x1000) c = 42;
    if (flags & 0x800) c = 223;
    if (!card && (flags & 0x40)) c = 97;
    return c;
}

// Clears and outlines the card, then draws the target's name, its range from the player ship and,
// optionally, the player's drive and speed. These go in columns at fixed offsets from the left
// edge. The target comes from userPtr, and the font falls back to the script's GFont symbol.
void guiDrawNavCard(GuiWindow *window) {
    guiReload(window);
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Surface *s = guiScreen();
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    guiDrawFrame(s, GuiColour::Outline, r.left, r.top, r.right, r.bottom);
    const SceneItem *target = static_cast<const SceneItem *>(window->userPtr);
    const BitmapFont *font = guiFont(window->font);
    if (!font) font = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("GFont")));
    if (!target || !font) return;
    const uint32_t side = target->avatar ? target->avatar->flags : 0;
    int colour = guiSideColour(side, true);
    // The baseline centres one line vertically. For example, top 10, bottom 30 and line height 8
    // give 20 + 4 = 24.
    const int x = r.left + 4, base = (r.top + r.bottom) / 2 + font->lineHeight / 2;
    char text[64];
    const char *name = ShipName(target);
    if (!name) guiDrawMarquee(window, s, x + 21, base, 27, "INERT", font, &r);
    else guiDrawMarquee(window, s, x + 61, base, 36, name, font, &r);
    // A missing sim on either side gives a distance of 0, which shows as "0 M".
    guiFormatRange(text, sizeof text, DistanceMetres(target, gWorldObjectsState.dunPlayerShip));
    int tx = x + 97, ty = base;
    dunDrawText(s, &tx, &ty, text, font, colour, &r);
    // The speed column appears only when the window's state is set, the resolution mode is
    // non-zero and the player ship has a sim.
    if (window->state && gCoreState.options.ResolutionMode != 0 && gWorldObjectsState.dunPlayerShip &&
        gWorldObjectsState.dunPlayerShip->sim) {
        static const char *const kDrive[3] = {"THRUSTER", "PROPULS.", "TRIEBWERK"};
        const Sim *sim = gWorldObjectsState.dunPlayerShip->sim;
        // Sim flag bit 2 shows "LDS" in every language; otherwise the drive word is localised. The
        // speed is truncated to whole metres: approxSpeed 12345 shows "V: 123 M/S".
        const char *drive = (sim->flags & 2) ? "LDS" : ByLanguage(kDrive);
        std::snprintf(text, sizeof text, "%s  V: %i M/S", drive, (int)(sim->approxSpeed / 100));
        tx = x + 178;
        ty = base;
        dunDrawText(s, &tx, &ty, text, font, colour, &r);
    }
}

// Shows the name of the player ship's goal, falling back to dashes left-justified in a
// 45-character field.
void guiDrawTargetLine(GuiWindow *window) {
    static const char *const kTarget[3] = {"TARGET: %s", "CIBLE: %s", "ZIEL: %s"};
    static const char *const kNone[3] = {"TARGET: ----", "CIBLE: ----", "ZIEL: ----"};
    char text[128];
    const SceneItem *target = gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim
                                  ? gWorldObjectsState.dunPlayerShip->sim->goal
                                  : nullptr;
    const char *name = ShipName(target);
    if (name) std::snprintf(text, sizeof text, ByLanguage(kTarget), name);
    else std::snprintf(text, sizeof text, "%-45s", ByLanguage(kNone));
    // The window's text points at the stack buffer only for the duration of guiDrawString. It is
    // reset to null afterwards so the window never keeps a pointer into this frame.
    window->text = text;
    guiDrawString(window);
    window->text = nullptr;
}

void *guiWireframePlan(ResourceHandle *resource) {
    // Only resources of type ResLwo2Wri are loaded; every other type, and a null handle, give
    // null.
    return resource && resource->type == ResLwo2Wri ? resmanLoad(resource) : nullptr;
}

void guiDrawWireIcon(GuiWindow *window) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    // The low byte of the window colour picks the line colour, and 0 means Band97.
    const int c = (window->colour & 0xFF) ? (window->colour & 0xFF) : GuiColour::Band97;
    void *model = guiWireframePlan(window->font);
    // A plain frame stands in when no model loads or the wireframe draw reports failure.
    if (!model || !WireframeDrawInRect(model, r.left, r.top, r.right, r.bottom, c, 0.0f))
        guiDrawFrame(guiScreen(), c, r.left, r.top, r.right, r.bottom);
    guiInterfere(window);
}

// Draws one row per recorder slot, with a bar proportional to the sample's place in the recorder's
// range and a label. Rows are lineHeight + 2 apart and stop at the first row that would overrun
// the bottom.
void guiDrawProfile(GuiWindow *window) {
    guiReload(window);
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    if (!gCoreState.options.CardMode) {
        guiDrawBackground(window);
    }
    const ValueRecorder *rec = static_cast<const ValueRecorder *>(window->userPtr);
    const BitmapFont *font = guiFont(window->font);
    if (!rec || !font) return;
    Surface *s = guiScreen();
    // At most 20 rows, reading samples and checkpointNames from index 0 to capacity inclusive.
    const int lines = std::min<int>((int)rec->capacity + 1, 20);
    const int step = font->lineHeight + 2;
    for (int i = 0; i < lines; ++i) {
        const int y = r.top + 2 + i * step;
        if (y + step > r.bottom) break;
        const double v = rec->samples[i];
        const double span = rec->maximum - rec->minimum;
        // Values below the minimum give a negative fraction, which the clamp turns into no bar.
        double frac = span > 0 ? (std::min<double>(v, rec->maximum) - rec->minimum) / span : 0;
        frac = std::clamp(frac, 0.0, 1.0);
        const int c = RangeColour(v, rec->minimum, rec->maximum);
        // The bar's room is the width minus 4. For example, a 104-pixel-wide rect and a fraction
        // of 0.5 end the bar at left + 52.
        const int x1 = r.left + 2 + ClampToInt((r.right - r.left - 4) * frac);
        if (x1 > r.left + 2) FillRect(s, c, r.left + 2, y, x1, y + step - 2);
        char text[64];
        // Samples print in hundredths: 1234 shows as "12.34". A missing checkpoint name prints as
        // an empty prefix.
        std::snprintf(text, sizeof text, "%s %.2f", rec->checkpointNames[i] ? rec->checkpointNames[i] : "", v / 100);
        int tx = r.left + 4, ty = y + font->lineHeight;
        dunDrawText(s, &tx, &ty, text, font, 255, &r);
    }
}

// Draws the recorder as vertical columns, one per pixel, each rising from the bottom by the
// sample's fraction of the recorder's range.
void guiDrawLogger(GuiWindow *window) {
    guiReload(window);
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    guiDrawBackground(window);
    const ValueRecorder *rec = static_cast<const ValueRecorder *>(window->userPtr);
    if (!rec) return;
    Surface *s = guiScreen();
    const int width = r.right - r.left - 1, height = r.bottom - r.top - 2;
    // The samples are read as a ring of 100 entries whatever the recorder's capacity. With a width
    // of 200, every sample spans two columns; with a width of 50, every second sample is skipped.
    const int count = 100;
    const double span = rec->maximum - rec->minimum;
    for (int col = 0; col < width; ++col) {
        // Oldest on the left: the sample after the write index first.
        const int i = (int)((rec->writeIndex + 1 + (uint32_t)(col * count / std::max(width, 1))) % count);
        const double v = rec->samples[i];
        double frac = span > 0 ? (std::min<double>(v, rec->maximum) - rec->minimum) / span : 0;
        frac = std::clamp(frac, 0.0, 1.0);
        // A fraction of 0 still draws a one-pixel column at the bottom line.
        const int top = r.bottom - 1 - ClampToInt(height * frac);
        DrawLine(s, r.left + 1 + col, r.bottom - 1, r.left + 1 + col, top, RangeColour(v, rec->minimum, rec->maximum));
    }
    guiInterfere(window);
}

void guiDrawVideo(GuiWindow *window) {
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    Smack *video = static_cast<Smack *>(window->userPtr);
    const int16_t rect[4] = {r.left, r.top, r.right, r.bottom};
    // With no video, or a frame that fails, the window is scheduled to close after 25, but its
    // frame is still drawn this time.
    if (!video || !VideoFrameToRect(video, rect)) guiCloseWindowAfter(window, 25);
    guiDrawFrame(guiScreen(), GuiColour::Highlight, r.left, r.top, r.right, r.bottom);
    // The windows above the video are marked so they draw again over the new frame.
    guiMarkOverlapping(window);
}

void guiDrawOverlay(GuiWindow *window) {
    // Drawn only at 8-bit pixel depth. The bitmap comes from userData, else from the raster of the
    // window's font resource.
    if (gCoreState.options.PixelDepth != 8) return;
    const Raster *bitmap = static_cast<const Raster *>(window->userData);
    if (!bitmap) bitmap = guiRaster(window->font);
    ClipRect r;
    if (!bitmap || !guiGadgetRect(window, &r)) return;
    // The shade table follows the bitmap's pixels.
    const uint8_t *shades = bitmap->pixels + (size_t)bitmap->width * bitmap->height;
    // The sprite is drawn at the rect's top-left, through the shade table that follows the pixels.
    DrawSpriteA(guiScreen(), AsSurface(bitmap), r.left, r.top, shades);
}

namespace {

// Shared by the three view panes. It shows either the objectives list or the rendered scene. On
// the station's own view it adds the briefing film, the cockpit overlay (main view only) and the
// typed feed.
void ViewPane(GuiWindow *window, void (*render)(P3DPane *), bool mainView) {
    // While views are suspended, nothing is drawn, not even the frame.
    if (gGuiWidgetsState.guiViewSuspended) return;
    ClipRect r;
    if (!guiGadgetRect(window, &r)) return;
    // The station's own view also shows the objectives panel in place of
    // the scene, the briefing's film and the typed feed over it; a main view
    // pane beside it (the weapons station's camera window) shows its scene.
    const bool stationView = mainView ? guiIsStationView(window) : window == gGuiWidgetsState.guiMainView;
    if (stationView && gGuiWidgetsState.objectivesOpen) {
        guiDrawObjectiveList(window);
        // Only the non-main panes get a frame around the objectives list.
        if (!mainView) guiDrawFrame(guiScreen(), GuiColour::Highlight, r.left, r.top, r.right, r.bottom);
        return;
    }
    // Until a scene renders into it, the pane shows its cleared area; a
    // scene's frame clears it itself.
    const P3DPane pane = {window, r.left, r.top, window->w, window->h, window->userPtr, nullptr, nullptr, nullptr};
    // The pane is filled by hand whenever the clip rect is smaller than the window. For example, a
    // 320-wide window at left 0 expects right 319; a clip ending at 200 forces the fill. The pane
    // is also filled when the view does not clear the pane itself.
    if (r.right != r.left + window->w - 1 || r.bottom != r.top + window->h - 1 || !P3DViewClearsPane(&pane))
        FillRect(guiScreen(), 0, r.left, r.top, r.right, r.bottom);
    guiRunViewPane(window, render);
    if (stationView) {
        if (gScriptInterpState.briefingOpen) dunDrawBriefingVideo(window->rect);
        if (mainView) guiDrawCockpitOverlay();
        if (gGuiSharedState.feedShowing) {
            const int x0 = r.left, y0 = r.top, w = window->w;
            // The feed box depends on the placement flag. For a 640-wide pane, the alternate spot
            // is 472 wide and 80 high at (4, 10); the usual spot is 402 wide and 94 high at (74,
            // -4) relative to the pane.
            if (gGuiSharedState.feedAltPlacement) guiDrawTextFeed(x0 + 4, y0 + 10, w - 168, 80);
            else guiDrawTextFeed(x0 + 74, y0 - 4, w - 238, 94);
        }
        if (mainView) {
            // The scene moves: the pane draws again next frame, and so do
            // the windows over it.
            guiMarkOverlapping(window);
            return;
        }
    }
    // Every pane except the station's main view ends with a highlight frame and marks the windows
    // over it.
    guiDrawFrame(guiScreen(), GuiColour::Highlight, r.left, r.top, r.right, r.bottom);
    guiMarkOverlapping(window);
}

}  // namespace

// The plain 3D pane renders the scene but is not treated as a main view.
void guiDraw3D(GuiWindow *window) { ViewPane(window, P3DDrawViewWindow, false); }
void guiDrawMainViewPane(GuiWindow *window) { ViewPane(window, P3DDrawViewWindow, true); }
// Same as guiDraw3D, but renders the wireframe view.
void guiDraw3DWire(GuiWindow *window) { ViewPane(window, P3DDrawWireViewWindow, false); }

void guiDrawRemoteLabel(GuiWindow *window) {
    // Hidden while the feed shows or when no remote link is active.
    if (gGuiSharedState.feedShowing || !gGuiWidgetsState.guiRemoteLink) return;
    const BitmapFont *font = guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue("GFont")));
    const char *name = ShipName(gWorldFlightState.dunRemoteLinked);
    if (!font || !window) return;
    char text[96];
    // Language 2 uses the "FES" prefix; every other language uses "REM". A missing ship name
    // leaves the quotes empty.
    std::snprintf(text, sizeof text, gCoreState.options.language == 2 ? "FES - '%s'" : "REM - '%s'", name ? name : "");
    ClipRect r = {window->rect[0], window->rect[1], window->rect[2], window->rect[3]};
    const int w = guiTextWidth(text, font);
    // Centred horizontally at 15 below the top. For example, a rect from 100 to 300 with text 60
    // wide starts at 170. The text is clipped to the window's rect.
    guiDrawFontText(guiScreen(), (r.left + r.right) / 2 - w / 2, r.top + 15, text, font, &r);
}
