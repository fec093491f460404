// Small HUD instruments: the number box, bearings, the heading and pitch
// tapes, the opening bars and the camera caption.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/util.h"
#include "RES/vecmath.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/elements/elements.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "hud/overlay/overlay.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "render/vantor.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

// The surface the number box fills, frames and writes on.
Surface *Screen() { return gPlatformState.TheDisplayMode.screen; }

// Degrees to a screen offset along a tape; NaN and overflow stay off screen.
int TapeOffset(double degrees) {
    // The tangent makes mark spacing follow the perspective projection rather than a linear scale:
    // 57.29578 is degrees per radian, so a mark 45 degrees off centre lies one HudProjectScale
    // away, e.g. 320 pixels at a scale of 320.
    const double t = std::tan(degrees / 57.29578) * gPresentState.HudProjectScale;
    if (!std::isfinite(t)) return 32767;
    return (int)std::fmax(-32767.0, std::fmin(32767.0, t));
}

// Folds by a single turn into -180..180, e.g. 190 becomes -170 and -200 becomes 160; 180 and -180
// stay as they are.
int NormaliseLabel(int a) {
    if (a > 180) return a - 360;
    if (a < -180) return a + 360;
    return a;
}

void DrawHudText(int x, int y, const char *text) { hudOverlayText(x, y, text); }

// With no font loaded the width is 0, so a label starts at its anchor instead of being centred on
// it.
int HudTextWidth(const char *text) {
    int w = 0, h = 0;
    if (gHud.HudFont) dunMeasureText(text, gHud.HudFont, &w, &h);
    return w;
}

}  // namespace

// Later tests override earlier ones, so the last matching bit wins in the order 0x800, 0x1000,
// 0x600, 0x100, 0x80, and 97 is kept when none is set. For example, flags 0x180 give 64 and flags
// 0x1800 give 223.
int hudSideColour(uint32_t flags) {
    int c = 97;
    if (flags & 0x80) c = 133;
    if (flags & 0x100) c = 64;
    if (flags & 0x600) c = 160;
    if (flags & 0x1000) c = 42;
    if (flags & 0x800) c = 223;
    return c;
}

// For a >= 0 the result runs 0..180 and for a < 0 it runs -180..0. Traced: a=1, b=0 gives 90; a=0,
// b=1 makes b/a infinite, so atan gives 90 and the result is 0; a=0, b=-1 gives 180; a=-1, b=0
// gives -90; a=0, b=0 gives NaN, which becomes 0 and yields 90.
double hudBearingDegrees(double a, double b) {
    double t = std::atan(b / a) * 180.0 / 3.1415926;
    // Both components zero have no bearing: straight ahead.
    if (std::isnan(t)) t = 0;
    return a >= 0 ? 90.0 - t : -t - 90.0;
}

void hudPrintFixed(char *out, int size, float value, int decimals, const char *suffix) {
    // A float times ten is exact in a double, so rounding it to a whole
    // number is the rounding of its exact decimal that printf makes (to the
    // nearest, halves to even).
    const double scaled = double(value) * (decimals == 1 ? 10.0 : 1.0);
    const size_t tail = std::strlen(suffix);
    // The C library handles any other decimal count, negative values including -0 (signbit), NaN
    // (which fails scaled >= 0), values of 1e15 or more, and buffers too small for up to 24
    // characters plus the suffix and its terminator. Only non-negative values that fit that buffer
    // reach the digit loop.
    if ((decimals != 0 && decimals != 1) || !(scaled >= 0) || std::signbit(scaled) || scaled >= 1e15 ||
        size_t(size) < 24 + tail) {
        std::snprintf(out, size_t(size), "%.*f%s", decimals, double(value), suffix);
        return;
    }
    // nearbyint rounds in the current rounding mode, which is to nearest with halves to even by
    // default, so 2.5 at no decimals prints 2.
    uint64_t n = uint64_t(std::nearbyint(scaled));
    char digits[24];
    int k = 0;
    // A do-while loop so that zero still yields the single digit 0. Digits are collected least
    // significant first.
    do {
        digits[k++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    // With one decimal, a value below 1 needs a leading zero: 0.5 scales to 5, becomes 05, and
    // prints as 0.5.
    if (decimals == 1 && k == 1) digits[k++] = '0';
    int o = 0;
    for (int i = k - 1; i >= 0; --i) {
        // The point goes before the last digit, e.g. 12.34 at one decimal scales to 123.4, rounds
        // to 123, and prints as 12.3.
        if (decimals == 1 && i == 0) out[o++] = '.';
        out[o++] = digits[i];
    }
    // The suffix is copied together with its terminating zero.
    std::memcpy(out + o, suffix, tail + 1);
}

void hudFormatNumber(char *out, int size, float value) {
    // NaN shows as 0.
    if (std::isnan(value)) value = 0;
    // The two bounds keep the whole-number form to at most five characters, 99999 and -9999;
    // beyond them, 123456 prints as 1.2E+05 and is shortened to 1.2E5.
    if (value >= 100000.0f || value <= -10000.0f) {
        char raw[32];
        std::snprintf(raw, sizeof raw, "%.2G", value);
        // The exponent without its sign and leading zeros, whatever number
        // of digits the C library prints.
        const char *e = std::strchr(raw, 'E');
        // Infinity prints as INF with no exponent and is copied as it is.
        if (!e) {
            std::snprintf(out, size, "%s", raw);
            return;
        }
        const char *digits = e + 1;
        if (*digits == '+' || *digits == '-') ++digits;
        while (*digits == '0' && digits[1]) ++digits;
        std::snprintf(out, size, "%.*sE%s", (int)(e - raw), raw, digits);
        return;
    }
    // Between -1 and 1 the box shows 0, instead of -0 from the C library or a rounded 1 (for 0.7).
    if (std::fabs(value) < 1.0f) value = 0;
    hudPrintFixed(out, size, value, 0);
}

void hudDrawNumberBox(float value, int x0, int y0, int x1, int y1, int topLimit) {
    // A box reaching above topLimit is moved down by the difference, keeping its height, e.g. y0 5
    // with limit 20 moves both edges down 15.
    if (y0 < topLimit) {
        const int d = topLimit - y0;
        y0 += d;
        y1 += d;
    }
    char text[32];
    hudFormatNumber(text, sizeof text, value);
    Surface *s = Screen();
    // The interior is cleared to colour 0 only when at least one pixel lies between the frame's
    // edges.
    if (x1 - x0 >= 2 && y1 - y0 >= 2) FillRect(s, 0, x0 + 1, y0 + 1, x1 - 1, y1 - 1);
    // The frame turns colour 47 while the throttle gauge is dragged. The text keeps HudColour.
    guiDrawFrame(s, gHud.HudThrottleDrag ? 47 : gHud.HudColour, x0, y0, x1, y1);
    if (gHud.HudFont) {
        // The text is clipped to the full 640 by 480 screen, not to the view, and starts 4 pixels
        // inside the left edge on the row above the bottom edge.
        const ClipRect clip = {0, 0, 640, 480};
        int x = x0 + 4, y = y1 - 1;
        dunDrawText(s, &x, &y, text, gHud.HudFont, gHud.HudColour, &clip);
    }
}

void hudDrawHeadingTape(float heading) {
    // A non-finite heading draws the tape as for heading 0.
    const double h = std::isfinite(heading) ? heading : 0.0;
    const int top = gPresentState.HudViewRect.top;
    const int cx = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2;
    const int c = gHud.HudColour;
    // A five-pixel bar with a short tick under it marks the centre of the top edge.
    hudDrawViewLine(cx - 2, top, cx + 2, top, c);
    hudDrawViewLine(cx, top + 1, cx, top + 3, c);
    // n is 4, so nine marks 10 degrees apart are drawn from k0. For heading 25, k0 is -3 and marks
    // -70..10 fall at tape angles -45..35.
    const int n = (int)std::floor(38.5 / 10 + 1);
    const int k0 = (int)std::floor(-h / 10);
    for (int a = (k0 - n) * 10; a <= (k0 + n) * 10; a += 10) {
        const int x = cx + TapeOffset(a + h);
        const int label = NormaliseLabel(a);
        hudDrawViewLine(x, top + 2, x, top + 8, c);
        // The zero mark gets a second tick below its number.
        if (label == 0) hudDrawViewLine(x, top + 22, x, top + 28, c);
        // Every 30 degrees carries its number, 0 included. Other marks get a small chevron whose
        // direction tells the label's sign.
        if (label % 30 == 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", label);
            DrawHudText(x - HudTextWidth(text) / 2, top + 20, text);
        } else if (label < 0) {
            hudDrawViewLine(x - 1, top + 12, x + 1, top + 14, c);
            hudDrawViewLine(x + 1, top + 14, x - 1, top + 16, c);
        } else {
            hudDrawViewLine(x + 1, top + 12, x - 1, top + 14, c);
            hudDrawViewLine(x - 1, top + 14, x + 1, top + 16, c);
        }
    }
}

void hudDrawPitchTape(float pitch) {
    // The same scheme as the heading tape, turned to run down the view's right edge, with y
    // growing with the angle.
    const double p = std::isfinite(pitch) ? pitch : 0.0;
    const int right = gPresentState.HudViewRect.right;
    const int cy = (gPresentState.HudViewRect.top + gPresentState.HudViewRect.bottom) / 2;
    const int c = gHud.HudColour;
    hudDrawViewLine(right, cy - 2, right, cy + 2, c);
    hudDrawViewLine(right - 3, cy, right - 1, cy, c);
    // n is 3, so seven marks cover about 30 degrees either side of the centre.
    const int n = (int)std::floor(22.5 / 10 + 1);
    const int k0 = (int)std::floor(-p / 10);
    for (int a = (k0 - n) * 10; a <= (k0 + n) * 10; a += 10) {
        const int y = cy + TapeOffset(a + p);
        const int label = NormaliseLabel(a);
        hudDrawViewLine(right - 7, y, right - 1, y, c);
        if (label % 30 == 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", label);
            // Numbers are right-aligned 9 pixels in from the edge, and the zero mark gets a short
            // dash left of its number.
            const int x = right - 9 - HudTextWidth(text);
            DrawHudText(x, y + 4, text);
            if (label == 0) hudDrawViewLine(x - 5, y, x - 2, y, c);
        } else if (label < 0) {
            hudDrawViewLine(right - 12, y - 1, right - 10, y + 1, c);
            hudDrawViewLine(right - 10, y + 1, right - 8, y - 1, c);
        } else {
            hudDrawViewLine(right - 12, y + 1, right - 10, y - 1, c);
            hudDrawViewLine(right - 10, y - 1, right - 8, y + 1, c);
        }
    }
}

void hudDrawOpenCloseBar(int percentage) {
    // The interference of a HUD coming up or going down belongs to the
    // navigation station's view alone: a mission opening on the command
    // station shows its view clear.
    if (gWorldSharedState.StationId != Station::Nav) return;
    // Eleven fixed rows below the view's top, closer together further down.
    static const int kRows[] = {38, 87, 121, 148, 172, 190, 207, 222, 234, 246, 256};
    const int left = gPresentState.HudViewRect.left, right = gPresentState.HudViewRect.right;
    for (int row : kRows) {
        const int y = gPresentState.HudViewRect.top + row;
        bool on = true;
        int start = left;
        // Along each row a lit run ends, and is drawn, when a random draw out of 100 exceeds
        // percentage; a dark stretch turns lit when a draw falls below it. Higher percentages
        // therefore give longer lit runs.
        for (int x = left; x < right; ++x) {
            if (on) {
                if (percentage < dunRand15() % 100) {
                    on = false;
                    hudDrawViewLine(start, y, x, y, gHud.HudColour);
                }
            } else if (dunRand15() % 100 < percentage) {
                on = true;
                start = x;
            }
        }
    }
}

namespace {

bool Live(const SceneItem *o) { return o && (o->flags & SceneFlag::InUse); }

// The label the player camera's routine gave its view this frame, with the
// object it shows. A camera that was freed, or is no longer the player's,
// says nothing; the label is spent either way, for the routines to set anew.
void TakeViewLabel() {
    // The label is taken only from the live object that is still the player camera and only when
    // it is non-empty. Otherwise the caption keeps what it held, which hudDrawCaption clears at
    // the end of every frame.
    const SceneItem *camera = gPresentState.viewLabelCamera;
    if (camera && camera == gWorldObjectsState.dunPlayerCamera && Live(camera) && gPresentState.viewLabel &&
        gPresentState.viewLabel[0]) {
        gHud.HudCaption = gPresentState.viewLabel;
        gHud.HudCaptionObject = gPresentState.viewLabelObject;
    }
    gPresentState.viewLabel = kPresentNoText;
    gPresentState.viewLabelCamera = nullptr;
    gPresentState.viewLabelObject = nullptr;
}

// Needs a live object with a sim and ship info; an empty class name counts as none.
const char *ShipName(const SceneItem *o) {
    const ShipInfo *info = Live(o) && o->sim ? o->sim->shipInfo : nullptr;
    return info && info->className && info->className[0] ? info->className : nullptr;
}

}  // namespace

// For a view from 0 to 320, a caption 100 wide starts at 110, and one 400 wide starts at 0.
int hudCaptionX(int width) {
    // A caption wider than the view starts at its left edge and is cut at
    // the right one, rather than losing both ends.
    return std::max(int(gPresentState.HudViewRect.left),
                    (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2 - width / 2);
}

void hudDrawCaption() {
    // Cleared first, so it reports only whether this frame's call drew the caption line.
    gHud.hudCaptionShown = 0;
    // The label is spent before the mission-end test, so it never lingers into a later frame.
    TakeViewLabel();
    if (gScriptMissionState.missionEndState) {
        gHud.HudCaption = nullptr;
        gHud.HudCaptionObject = nullptr;
        return;
    }
    // The zoomed view names itself.
    if (gGuiCockpitState.zoomValue != 0.0f) gHud.HudCaption = ScriptTextSlot(37);
    // Drawn only in the full-screen view, with a non-empty caption, no feed showing and the HUD
    // option on.
    if (gPresentState.guiFullScreen && gHud.HudCaption && gHud.HudCaption[0] && !gGuiSharedState.feedShowing &&
        !gCoreState.options.optNoHud) {
        char text[160];
        if (gPresentState.cinematicView) {
            // The director names the event's object.
            static const char *const kDirector[3] = {"DIRECTOR - %s - %s", "DIRECTEUR - %s - %s", "REGIE - %s - %s"};
            // A language index beyond the three greetings falls back to the first one. A subject
            // without a class name shows as ---.
            const char *shipName = ShipName(gPresentState.cinematicSubject);
            std::snprintf(text, sizeof text,
                          kDirector[gCoreState.options.language < 3 ? gCoreState.options.language : 0], gHud.HudCaption,
                          shipName ? shipName : "---");
        } else if (const char *shipName = ShipName(gHud.HudCaptionObject)) {
            std::snprintf(text, sizeof text, "%s - %s", gHud.HudCaption, shipName);
        } else {
            std::snprintf(text, sizeof text, "%s", gHud.HudCaption);
        }
        const int cx = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2;
        // The result is cut to 160 bytes, placed 16 pixels below the view's top and centred by
        // hudCaptionX.
        DrawHudText(hudCaptionX(HudTextWidth(text)), gPresentState.HudViewRect.top + 16, text);
        gHud.hudCaptionShown = 1;
        // The director's event at the first debug level: its kind and the
        // hold left.
        if (gPresentState.cinematicView && gHud.HudDebugLevel == 1) {
            static const char *const kEvents[kCameraEventRows] = {
                "D_DOCKING",   "D_UNDOCKING",   "D_DETACH",      "D_FIRE_BEAM", "D_FIRE_MISSILE",
                "D_EXPLODING", "D_ORDERCHANGE", "D_STATECHANGE", "D_ENTER_LDS", "D_LEAVE_LDS",
                "D_ENTER_LP",  "D_EMERGE_LP",   "D_SCRIPTED"};
            // An event row outside the table shows as D_LAST.
            const char *kind = gPresentState.eventRow >= 0 && gPresentState.eventRow < kCameraEventRows
                                   ? kEvents[gPresentState.eventRow]
                                   : "D_LAST";
            // The hold is shown truncated to a whole number and starts at the view's centre rather
            // than centred on it.
            std::snprintf(text, sizeof text, "%s - %i", kind, int(gPresentState.cinematicHold));
            DrawHudText(cx, gPresentState.HudViewRect.top + 28, text);
        }
    }
    // Camera routines set the caption anew every frame.
    gHud.HudCaption = nullptr;
    gHud.HudCaptionObject = nullptr;
}
