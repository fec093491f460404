// The overlay's gauges: the Lagrange-point destination and its status
// icons, the hull bar, the time scale, the drive label and the accelerator
// bars, the ammunition count, the LDS charge bar, and the throttle gauge
// that the mouse can drag in either drive.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "RES/draw/gfx2d.h"
#include "RES/pictures/picture.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/numbers.h"
#include "core/options.h"
#include "gui/cockpit/nav.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/hud_state.h"
#include "hud/overlay/overlay.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "present/views.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "world/damage/engineering.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/lds.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// Picks one of the three texts by the language option; any language value of 3 or more falls back
// to the first text. For example, language 2 with kDest gives "LP-ZIEL: ".
const char *ByLanguage(const char *const (&texts)[3]) {
    return texts[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
}

// Returns null when no object is controlled, so every caller checks the result before using it.
Sim *Controlled() {
    return gWorldObjectsState.dunControlledObject ? gWorldObjectsState.dunControlledObject->sim : nullptr;
}

// Measures the text and starts it that many pixels left of `right`, so its last character ends at
// `right`.
void RightAligned(int right, int y, const char *text) { hudOverlayText(right - hudOverlayTextWidth(text), y, text); }

}  // namespace

// Every gauge is drawn through the one gHud.gauge window. Resetting it to a default GuiWindow
// first keeps fields set by the previous gauge from reaching this one. Position and size are cut
// to 16 bits, and value and maximum are passed on unclamped.
void hudGauge(void (*draw)(GuiWindow *), float value, float maximum, int x, int y, int w, int h) {
    gHud.gauge = GuiWindow{};
    gHud.gauge.value = value;
    gHud.gauge.max = maximum;
    gHud.gauge.x = int16_t(x), gHud.gauge.y = int16_t(y), gHud.gauge.w = int16_t(w), gHud.gauge.h = int16_t(h);
    draw(&gHud.gauge);
}

// ---- The Lagrange-point destination -------------------------------------------------------------

void hudDrawLpDestination(bool warningShown, bool levelBarsShown, bool altitudeShown, HudTakenPlaces &taken) {
    // A missing target, or one without a name, gives the "no destination" text instead.
    const BodyRecord *lp = gWorldSharedState.dunTargetLpBody;
    char text[128];
    // Joined and cut as snprintf would: the line is drawn every frame.
    size_t at = 0;
    // Copies only what still fits and leaves one byte for the terminator, so `at` never passes
    // 127. For example, with at = 120 a 20-character part copies 7 bytes and leaves at = 127.
    auto append = [&](const char *part) {
        const size_t n = std::min(std::strlen(part), sizeof text - 1 - at);
        std::memcpy(text + at, part, n);
        at += n;
    };
    if (lp && lp->name) {
        static const char *const kDest[3] = {"LP DEST: ", "DEST PL: ", "LP-ZIEL: "};
        append(ByLanguage(kDest));
        append(lp->name);
    } else {
        static const char *const kNone[3] = {"NO DEST LP", "PAS DE DEST PL", "KEIN LP-ZIEL"};
        append(ByLanguage(kNone));
    }
    text[at] = 0;
    const int right = gPresentState.HudViewRect.right, top = gPresentState.HudViewRect.top;
    // Only the low five bits are kept: one bit for each of the five icons drawn under the box.
    const uint8_t bits = gWorldUniverseState.dunLpStatus & 0x1F;
    const int width = hudOverlayTextWidth(text);
    // With no status bits there is no box, only the text. It is drawn only at the Com station, and
    // only when no warning is shown and no remote link is active.
    if (!bits) {
        if (warningShown || gWorldSharedState.StationId != Station::Com || gWorldFlightState.dunRemoteLinked) return;
        // The row comes from taken.Clear, starting at top + 20, or one text row lower when the
        // altitude is shown. It is then marked taken so later overlay lines avoid it.
        const int y = taken.Clear(right - 8 - width, top + 20 + (altitudeShown ? kHudTextRow : 0), width);
        taken.TakeText(right - 8 - width, y, width);
        RightAligned(right - 8, y, text);
        return;
    }
    // The box and its text go down together, below the lines that took
    // their place.
    int t = top + (levelBarsShown ? kHudTextRow : 0) + (altitudeShown ? kHudTextRow : 0);
    for (int n = 0;
         n < 64 && (taken.Meets(right - 102, t + 6, right - 6, t + 34) ||
                    taken.Meets(right - 8 - width, hudOverlayTextTop(t + 45), right - 8, hudOverlayTextBottom(t + 45)));
         ++n)
        t += kHudTextRow;
    // Both the box and the text under it are reserved before drawing, so later lines step around
    // them.
    taken.Take(right - 102, t + 6, right - 6, t + 34);
    taken.TakeText(right - 8 - width, t + 45, width);
    const Sim *s = Controlled();
    // The frame's colour depends on the controlled sim's 0x80 flag; with no controlled sim it
    // takes the second value.
    const int c = s && (s->flags & 0x80) ? 97 : 64;
    // Each side of the frame stops one pixel short of the corners, so the four corner pixels stay
    // undrawn.
    hudDrawViewLine(right - 101, t + 6, right - 7, t + 6, c);
    hudDrawViewLine(right - 6, t + 7, right - 6, t + 33, c);
    hudDrawViewLine(right - 7, t + 34, right - 101, t + 34, c);
    hudDrawViewLine(right - 102, t + 33, right - 102, t + 7, c);
    // The icons need the display's screen and are clipped to the HUD view; the text below is drawn
    // either way.
    if (Surface *screen = gPlatformState.TheDisplayMode.screen) {
        const ClipRect view = {gPresentState.HudViewRect.left, gPresentState.HudViewRect.top,
                               gPresentState.HudViewRect.right, gPresentState.HudViewRect.bottom};
        for (int i = 0; i < 5; ++i) {
            // A set bit i selects icon 5 + i, a clear one icon i, so the table holds the five
            // "off" icons first. For example, bits 0b00101 draw icons 5, 1, 7, 3, 4, placed 19
            // pixels apart.
            const Raster *icon = gGuiSharedState.autopilotIcons[(bits >> i & 1) ? 5 + i : i];
            if (icon) BlitSpriteClipped(screen, AsSurface(icon), &view, right - 100 + 19 * i, t + 8);
        }
    }
    RightAligned(right - 8, t + 45, text);
}

// ---- Ammunition and the LDS charge -------------------------------------------------------------

bool hudAmmunition(const Sim *s, int *count, int *colour) {
    // Uses the current weapon, else the head of the weapon list. With no sim or no weapon the
    // function returns false and leaves both outputs untouched.
    const Weapon *w = s ? (s->currentWeapon ? s->currentWeapon : s->weapons) : nullptr;
    if (!w) return false;
    int64_t n = 0;
    // For a weapon that does not fire on its own, the count adds, over every weapon in the list of
    // the same type, the loaded rounds[0] plus rounds[1] times the racks. The racks are rounds[2]
    // cut to 16 bits, and a negative rack count adds nothing. For example, two such weapons each
    // holding {2, 4, 3} give 2 + 12 twice, so 28. The guard stops the walk after 1000 entries.
    if (!(w->flags & WeaponFlag::AutoFire)) {
        int guard = 0;
        for (const Weapon *o = s->weapons; o && guard < 1000; o = o->next, ++guard) {
            if (o->typeNumber != w->typeNumber) continue;
            n += o->rounds[0];
            const int16_t racks = int16_t(o->rounds[2]);
            if (racks >= 0) n += int64_t(o->rounds[1]) * racks;
        }
    } else if (w->flags & WeaponFlag::Charge) {
        n = ClampToInt(w->charge);
    } else {
        return false;
    }
    *count = int(std::clamp<int64_t>(n, 0, INT32_MAX));
    *colour = *count < 3 ? 64 : *count < 5 ? 160 : 97;
    // The count is clamped to 0..INT32_MAX. The colour is 64 below 3 rounds, 160 below 5, and 97
    // otherwise.
    return true;
}

// A zero ramp, or no sim, means no bar. A ramp below 1, negatives included, gives -ramp out of
// 100. Otherwise the bar shows the flight record's p300 minus the ramp, out of p300, with p300
// taken as 0 when there is no flight record. For example, ramp 30 with p300 = 100 gives 70 of 100.
bool hudLdsCharge(const Sim *s, float *value, float *maximum) {
    if (!s || s->ldsRamp == 0) return false;
    const float charge = float(s->ldsRamp);
    if (charge < 1.0f) {
        *value = -charge;
        *maximum = 100.0f;
    } else {
        const float limit = s->flight ? s->flight->p300 : 0.0f;
        *value = limit - charge;
        *maximum = limit;
    }
    return true;
}

// ---- Hull, time scale, drive, ammunition, LDS charge ------------------------------------------

void hudDrawGauges(int ldsRowsDown, HudTakenPlaces &taken) {
    const int left = gPresentState.HudViewRect.left, top = gPresentState.HudViewRect.top,
              bottom = gPresentState.HudViewRect.bottom;
    SceneItem *ship = gWorldObjectsState.dunControlledObject;
    const Sim *s = Controlled();
    // The hull bar: the hull structure's health, or the damage record's
    // share where the ship has no engineering network.
    if (s && s->shipInfo) {
        const ShipDamage &d = s->shipInfo->damage;
        // The component's health is scaled by 100. Without the component, the damage record's
        // share is used: maximum 200 and damage 50 give 75. With no maximum either, the bar is
        // full.
        const EngComponent *hull = dunFindComponentByName(ship, "HULL STRUCT");
        const float health = hull            ? hull->health * 100.0f
                             : d.maximum > 0 ? 100.0f - float(d.damage) * 100.0f / float(d.maximum)
                                             : 100.0f;
        // A 106 by 2 pixel bar, 125 pixels in from the view's right edge, one pixel below its top.
        hudGauge(guiDrawBarHorizBanded, health, 100.0f, gPresentState.HudViewRect.right - 125, top + 1, 106, 2);
    }
    // Only a scale other than 1 is shown, as the integer ClampToInt makes of it.
    if (gCoreState.frame.dunTimeScale != 1.0f) {
        char text[32];
        std::snprintf(text, sizeof text, "TIME x%i", ClampToInt(gCoreState.frame.dunTimeScale));
        hudOverlayText(left + 8, bottom - 6, text);
    }
    if (gPresentState.guiFullScreen && s) {
        // The drive's name without its "Mode:" and the two accelerators.
        const int slot = (s->flags & SimFlag::Lds) ? 50 : s->flightMode == 0 ? 51 : 52;
        const char *label = hudTextFrom(ScriptTextSlot(slot), 5);
        if (label[0]) hudOverlayText(left + 13, bottom - 35, label);
        // Each bar is 45 by 6 pixels, 23 or 32 pixels above the view's bottom. A missing component
        // shows as an empty bar.
        for (const auto &[name, dy] : {std::pair{"LOWER LDA", 23}, std::pair{"UPPER LDA", 32}}) {
            const EngComponent *c = dunFindComponentByName(ship, name);
            hudGauge(guiDrawBarHorizBanded, c ? c->value * 100.0f : 0.0f, 100.0f, left + 13, bottom - dy, 45, 6);
        }
    }
    int count, colour;
    if (hudAmmunition(s, &count, &colour)) {
        char text[16];
        std::snprintf(text, sizeof text, "%i", count);
        // In full screen the count moves 7 pixels higher, above the drive label and the
        // accelerator bars drawn there.
        hudOverlayText(left + 14, bottom - 38 - (gPresentState.guiFullScreen ? 7 : 0), text, colour);
    }
    float value, maximum;
    // The player ship's ramp gates the bar, but its figures come from the controlled sim, whose
    // ramp hudLdsCharge also needs to be nonzero.
    if (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim &&
        gWorldObjectsState.dunPlayerShip->sim->ldsRamp != 0 && hudLdsCharge(s, &value, &maximum)) {
        static const char *const kInit[3] = {"LDS INIT", "INIT. LDS", "LDS EIN"};
        const char *label = ByLanguage(kInit);
        const int width = hudOverlayTextWidth(label);
        // The label's free row is searched from ldsRowsDown text rows below top + 18. The 6 by 56
        // pixel bar stands left of the label, starting 10 pixels above its row.
        const int y = taken.Clear(left + 26, top + 18 + ldsRowsDown * kHudTextRow, width);
        taken.TakeText(left + 26, y, width);
        hudGauge(guiDrawBarVertBanded, value, maximum, left + 16, y - 10, 6, 56);
        hudOverlayText(left + 26, y, label);
    }
}

// ---- The throttle ---------------------------------------------------------------------------------

float hudThrustScale(float topSpeed) { return topSpeed > 0.0f ? topSpeed / 50.0f : 0.0f; }

// Pixels from the scale's middle: topSpeed maps to 50, clamped to ±50. A zero, negative or NaN
// topSpeed gives 0. For example, speed 300 with topSpeed 600 gives 25.
int hudThrustMarker(float speed, float topSpeed) {
    if (!(topSpeed > 0.0f)) return 0;
    const double v = std::clamp(double(speed) * 50.0 / double(topSpeed), -50.0, 50.0);
    return ClampToInt(v);
}

// Returns 0 for a zero, negative or NaN topSpeed.
int hudDemandMarker(float demand, float topSpeed) {
    if (!(topSpeed > 0.0f)) return 0;
    // Only the top of the scale holds the demand: a reverse demand sits below
    // the scale's foot as far as it asks (bounded off any screen, so that the
    // marker's rows stay 16-bit).
    return ClampToInt(std::clamp(double(demand) * 50.0 / double(topSpeed), -30000.0, 50.0));
}

// Level 5 sits at 0 and each level adds 20 pixels, so level 7.5 gives 50.
int hudLdsLevelMarker(float level) { return ClampToInt((double(level) - 5.0) * 20.0); }

// A speed of 10^6 is level 6, so the marker is 20 pixels.
int hudLdsMarker(float speed) {
    // The logarithmic scale starts at 10^5; a stopped drive sits at its foot.
    if (!(speed > 1.0f)) return 0;
    return hudLdsLevelMarker(float(std::log10(double(speed))));
}

// Releasing the button ends a drag. A press starts one only strictly inside the box from the last
// hudDrawThrottle; after that the drag holds outside the box until release. The origin and scale
// also come from that draw, so a draw must come first.
void hudThrottleDragStep(Sim *s, int32_t mouseX, int32_t mouseY, bool buttonDown) {
    if (!buttonDown) {
        gHud.HudThrottleDrag = 0;
        return;
    }
    if (!gHud.HudThrottleDrag && mouseX > gHud.hudThrottleBox[0] && mouseX < gHud.hudThrottleBox[2] &&
        mouseY > gHud.hudThrottleBox[1] && mouseY < gHud.hudThrottleBox[3])
        gHud.HudThrottleDrag = 1;
    if (!gHud.HudThrottleDrag || !s) return;
    // Pixels above the origin are positive. In the LDS drive, 20 pixels gives 10^(1 + 5) = 10^6,
    // undoing hudLdsLevelMarker. In thrust, 25 pixels with a scale of 600 / 50 gives 300, undoing
    // hudDemandMarker.
    const float pulled = gHud.hudThrottleOrigin - float(mouseY);
    s->setSpeed =
        (s->flags & SimFlag::Lds) ? float(std::pow(10.0, double(pulled) * 0.05 + 5.0)) : pulled * gHud.hudThrottleScale;
    guiNavThrottleRange();
}

void hudDrawThrottle() {
    Sim *s = Controlled();
    if (!s) return;
    const int left = gPresentState.HudViewRect.left, c = gHud.HudColour;
    const bool wide = gPresentState.HudViewRect.right - gPresentState.HudViewRect.left > 640;
    // The scale sits 101 pixels in at the Nav station in a view wider than 640 pixels, and 76
    // pixels in otherwise.
    int x = left + (gWorldSharedState.StationId == Station::Nav && wide ? 101 : 76);
    // The scale's top is 110 pixels above the view's middle. It runs 100 pixels down, with 20 more
    // above it for the LDS drive.
    const int y = (gPresentState.HudViewRect.top + gPresentState.HudViewRect.bottom) / 2 - 110;
    // The number boxes reach 48 pixels left of the scale. If that would pass the screen's left
    // edge, the scale moves right so the boxes start at 0.
    int bx = x - 48;
    if (bx < 0) {
        x -= bx;
        bx = 0;
    }
    // Where the boxes reach left of the HUD view, that strip is filled with colour 0 before
    // anything is drawn.
    if (bx < left && gPlatformState.TheDisplayMode.screen)
        FillRect(gPlatformState.TheDisplayMode.screen, 0, bx, y - 15, left, y + 105);
    const int topLimit = y - 15;
    int my;
    if (!(s->flags & SimFlag::Lds)) {
        // Ticks at the top, middle and foot. The longer middle tick is zero speed, so reverse
        // shows below it.
        hudDrawLine(x, y, x, y + 100, c);
        hudDrawLine(x - 5, y, x, y, c);
        hudDrawLine(x - 10, y + 50, x, y + 50, c);
        hudDrawLine(x - 5, y + 100, x, y + 100, c);
        const float top = s->flight ? s->flight->p8x100 : 0.0f;
        // The drag origin is the zero tick, so dragging below it asks for reverse.
        gHud.hudThrottleOrigin = float(y + 50);
        gHud.hudThrottleScale = hudThrustScale(top);
        my = y + 50 - hudDemandMarker(s->setSpeed, top);
        const int fy = y + 50 - hudThrustMarker(s->forwardSpeed, top);
        hudDrawLine(x - 5, fy, x + 10, fy, c);
        // The demand's box is drawn only when the demand differs from the forward speed. Every box
        // shows its speed divided by 100.
        if (s->setSpeed != s->forwardSpeed) hudDrawNumberBox(s->setSpeed / 100.0f, bx, my - 5, x - 5, my + 5, topLimit);
        if (s->flightMode == 0) {
            // Free flight: the drift shows beside the forward speed.
            const float speed = float(VecLength(s->velocity));
            const int sy = y + 50 - hudThrustMarker(speed, top);
            hudDrawLine(x - 5, sy, x + 10, sy, c);
            hudDrawNumberBox(speed / 100.0f, bx, sy - 5, x - 5, sy + 5, topLimit);
        } else {
            hudDrawNumberBox(s->forwardSpeed / 100.0f, bx, fy - 5, x - 5, fy + 5, topLimit);
        }
    } else {
        // Seven ticks 20 pixels apart, for levels 11 at y - 20 down to 5 at y + 100.
        hudDrawLine(x, y - 20, x, y + 100, c);
        for (int i = 0; i < 7; ++i) hudDrawLine(x - 5, y - 20 + 20 * i, x, y - 20 + 20 * i, c);
        // The foot is level 5, and 0.05 levels per pixel matches the 20 pixels per level of
        // hudLdsLevelMarker.
        gHud.hudThrottleOrigin = float(y + 100);
        gHud.hudThrottleScale = 0.05f;
        // Markers are capped at the scale's top but not at its foot.
        my = std::max(y - 20, y + 100 - hudLdsLevelMarker(gWorldUniverseState.dunLdsTargetLevel));
        const int sy = std::max(y - 20, y + 100 - hudLdsLevelMarker(gWorldUniverseState.dunLdsLevel));
        hudDrawLine(x - 5, sy, x + 10, sy, c);
        if (s->setSpeed != s->thrust.z) hudDrawNumberBox(s->setSpeed / 100.0f, bx, my - 5, x - 5, my + 5, topLimit);
        hudDrawNumberBox(s->thrust.z / 100.0f, bx, sy - 5, x - 5, sy + 5, topLimit);
    }
    // The demand's box is recorded, cut to 16 bits, as the place where a press starts a drag.
    gHud.hudThrottleBox[0] = int16_t(bx), gHud.hudThrottleBox[1] = int16_t(my - 5);
    gHud.hudThrottleBox[2] = int16_t(x - 5), gHud.hudThrottleBox[3] = int16_t(my + 5);
    // A small triangle pointing at the demand's row, just right of the scale.
    hudDrawLine(x, my, x + 5, my - 5, c);
    hudDrawLine(x, my, x + 5, my + 5, c);
    hudDrawLine(x + 5, my - 5, x + 5, my + 5, c);
    // The left button is bit 0 of keyFlags. The step runs after drawing, so it tests the box just
    // recorded.
    hudThrottleDragStep(s, gPlatformState.mouse.x, gPlatformState.mouse.y, gPlatformState.mouse.keyFlags & 1);
}
