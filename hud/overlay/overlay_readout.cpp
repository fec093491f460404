// The overlay's debug read-outs: at level 1 the running script line, the
// message buffer's use and the frame figures; at levels 2 and 3 the state
// of the selected ship (else the controlled one), with the mouse and frame
// figures in a second column.
#include <cmath>
#include <cstdio>

#include "RES/vecmath.h"
#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/contacts.h"
#include "ai/states/states.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/numbers.h"
#include "core/options.h"
#include "hud/drawing/draw.h"
#include "hud/hud_state.h"
#include "hud/overlay/overlay.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/views.h"
#include "script/compile/compiler.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

void MinMaxText(char *out, size_t size) {
    std::snprintf(out, size, "MINMAX: %.1f %.1f", double(gPresentState.p3d.detailHigh),
                  double(gPresentState.p3d.detailLow));
}

void RateText(char *out, size_t size) { std::snprintf(out, size, "%.1f", double(gPresentState.p3d.rateMean)); }

// The script line and the message buffer show only with optNoSlab set and no cinematic view. The
// frame figures always show, the min/max line right-aligned 2 pixels from the view's edge.
void LevelOne() {
    const int x0 = gPresentState.HudViewRect.left + 48, top = gPresentState.HudViewRect.top,
              right = gPresentState.HudViewRect.right;
    char text[256];
    if (gCoreState.options.optNoSlab && !gPresentState.cinematicView) {
        // Starts the shared buffer empty, so the line is blank when ReadScriptSourceLine writes
        // nothing into it.
        text[0] = 0;
        ReadScriptSourceLine(text, sizeof text);
        hudOverlayText(x0, top + 16, text);
        std::snprintf(text, sizeof text, "Message Buffer: %i", int(dunMsgBytesUsed()));
        hudOverlayText(x0, top + 28, text);
    }
    hudFrameStepText(text, sizeof text, gCoreState.frame.dunFrameStep);
    hudOverlayText(right - 20, top + 16, text);
    RateText(text, sizeof text);
    hudOverlayText(right - 24, top + 28, text);
    MinMaxText(text, sizeof text);
    hudOverlayText(right - 2 - hudOverlayTextWidth(text), top + 40, text);
}

// The yaw, pitch and roll of an orientation in degrees.
void Angles(const Mat4 &m, double *yaw, double *pitch, double *roll) {
    // Reads the matrix's third row as the forward direction; 57.29578 turns radians into degrees.
    // Pitch clamps -fy into [-1, 1] so asin cannot return NaN. For example, forward (1, 0, 0)
    // gives yaw 90 and pitch 0.
    const double fx = m.m[8], fy = m.m[9], fz = m.m[10];
    *yaw = std::atan2(fx, fz) * 57.29578;
    *pitch = std::asin(std::fmax(-1.0, std::fmin(1.0, -fy))) * 57.29578;
    *roll = std::atan2(double(m.m[1]), double(m.m[5])) * 57.29578;
}

int Whole(double v) { return ClampToInt(v); }

void ShipReadout() {
    // Shows the current AI contact's object when there is one, else the controlled object. Without
    // ship info nothing is drawn.
    SceneItem *ship = gAiState.dunCurrentContact && gAiState.dunCurrentContact->object
                          ? gAiState.dunCurrentContact->object
                          : gWorldObjectsState.dunControlledObject;
    const Sim *s = ship ? ship->sim : nullptr;
    const ShipInfo *info = s ? s->shipInfo : nullptr;
    if (!info) return;
    const int colour = hudSideColour(ship->avatar ? ship->avatar->flags : 0);
    const int x = gPresentState.HudViewRect.left + 48;
    int y = gPresentState.HudViewRect.top + 16;
    char line[192];
    // Draws in the ship's side colour and moves down 10 pixels for the next line.
    auto put = [&](const char *text) {
        hudOverlayText(x, y, text, colour);
        y += 10;
    };
    const TDP *root = ship->avatar ? ship->avatar->root : nullptr;
    const int32_t scale = ship->avatar ? ship->avatar->scale : 0;
    // The size is 900 times the root's radius over the scale's magnitude, and 0 without a root or
    // with a zero scale. For example, radius 2 with scale -600 gives 3.0.
    const double size = root && scale != 0 ? 900.0 * root->radius / std::fabs(double(scale)) : 0.0;
    std::snprintf(line, sizeof line, "SHIP: %s A: %.1f", info->name ? info->name : "", size);
    put(line);
    // An order index outside 0..kOrderSlots - 1 shows "No Order".
    const OrderSlot *order =
        info->currentOrder >= 0 && info->currentOrder < kOrderSlots ? &info->orders[info->currentOrder] : nullptr;
    std::snprintf(line, sizeof line, "ORDER: %s", order && order->name ? order->name : "No Order");
    put(line);
    // An out-of-range stateTop falls back to frame 0. A state id at or past kStateIds, or one
    // without a name, shows blank.
    const StateFrame &top = info->states[info->stateTop >= 0 && info->stateTop < kStateFrames ? info->stateTop : 0];
    const char *state =
        top.state < uint32_t(kStateIds) && gAiState.AiStateNames[top.state] ? gAiState.AiStateNames[top.state] : "";
    std::snprintf(line, sizeof line, "STATE: %s", state);
    put(line);
    std::snprintf(line, sizeof line, "SUBSTATE: %i", int(top.step));
    put(line);
    const struct {
        const char *label;
        const SceneItem *object;
    } named[] = {{"NAVTARGET", s->target},
                 {"WEPTARGET", s->goal},
                 {"AVOID", ship->avatar ? ship->avatar->nearest : nullptr},
                 {"AVOID IGNORE", ship->avatar ? ship->avatar->ignored : nullptr}};
    for (const auto &n : named) {
        std::snprintf(line, sizeof line, "%s: %s", n.label, hudReadoutName(n.object));
        put(line);
    }
    const int64_t maximum = info->damage.maximum;
    // The product is taken in 64 bits so damage times 100 cannot overflow. A zero maximum shows
    // 100; 30 of 120 shows 75.
    const int hull = maximum > 0 ? int(100 - int64_t(info->damage.damage) * 100 / maximum) : 100;
    std::snprintf(line, sizeof line, "DAMAGE: %i", hull);
    put(line);
    put(s->flags & SimFlag::Lds ? "LDS" : "THR");
    // The velocity's length is divided by 100 before it is shown as m/s.
    std::snprintf(line, sizeof line, "SPEED %i m/s", Whole(VecLength(s->velocity) / 100.0));
    put(line);
    double yaw, pitch, roll;
    Angles(s->matrix, &yaw, &pitch, &roll);
    std::snprintf(line, sizeof line, "YPR %i %i %i", Whole(yaw), Whole(pitch), Whole(roll));
    put(line);
    std::snprintf(line, sizeof line, "LOCAL %i %i %i", Whole(s->bodyVelocity.x), Whole(s->bodyVelocity.y),
                  Whole(s->bodyVelocity.z));
    put(line);
    std::snprintf(line, sizeof line, "FORCE %i %i %i", Whole(s->thrust.x), Whole(s->thrust.y), Whole(s->thrust.z));
    put(line);
    if (ship->flags & SceneFlag::InGravityWell) {
        // Shown only inside a gravity well, with the depth divided by 100000 to give kilometres.
        std::snprintf(line, sizeof line, "ALT: %.1f KM", double(s->gravity.depth) / 100000.0);
        put(line);
    }
    // The second column: the mouse and the frame figures.
    const int x2 = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) * 3 / 4 + 4;
    int y2 = gPresentState.HudViewRect.top + 28;
    std::snprintf(line, sizeof line, "X %i Y %i Z %i B %i", int(gPlatformState.mouse.x), int(gPlatformState.mouse.y),
                  int(gPlatformState.mouse.wheel), int(gPlatformState.mouse.keyFlags));
    hudOverlayText(x2, y2, line, colour);
    y2 += 10;
    MinMaxText(line, sizeof line);
    hudOverlayText(x2, y2, line, colour);
    y2 += 10;
    RateText(line, sizeof line);
    hudOverlayText(x2, y2, line, colour);
}

}  // namespace

// Level 1 shows the frame read-out, levels 2 and 3 the ship read-out, and any other level nothing.
void hudDrawDebugReadouts() {
    if (gHud.HudDebugLevel == 1) LevelOne();
    if (gHud.HudDebugLevel == 2 || gHud.HudDebugLevel == 3) ShipReadout();
}
