// The fixed cockpit marks over the space view: the frame corners, the
// weapon sight of an auto-fire weapon and its mirror, the centre cross or
// the target sight with its pointer, the lead marker, the zoom and fighter
// symbols, the radar sphere of the full-screen view and the engineering
// level bars.
#include <algorithm>
#include <cmath>

#include "RES/draw/gfx2d.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "RES/util.h"
#include "RES/vecmath.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "core/numbers.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/wep_station.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/drawing/view.h"
#include "hud/elements/elements.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "hud/overlay/overlay.h"
#include "platform/display.h"
#include "present/cameras.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/wireframe.h"
#include "render/vantor.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/damage/engineering.h"
#include "world/flight/flight.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

bool InUse(const SceneItem *o) { return o && (o->flags & SceneFlag::InUse) && o->sim; }

Sim *Controlled() {
    return gWorldObjectsState.dunControlledObject ? gWorldObjectsState.dunControlledObject->sim : nullptr;
}

// The weapon target of the controlled ship, when it is still in the world.
SceneItem *WeaponTarget() {
    const Sim *s = Controlled();
    return s && InUse(s->goal) ? s->goal : nullptr;
}

void ViewCentre(int *x, int *y) {
    *x = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2;
    *y = (gPresentState.HudViewRect.top + gPresentState.HudViewRect.bottom) / 2;
}

// A world point on the screen (absolute); false behind the viewer.
bool OnScreen(const Vec3d &world, int *x, int *y) {
    Vec3 camera;
    float px, py;
    if (!hudToCamera(world, &camera) || !hudProjectCamera(camera, &px, &py)) return false;
    int cx, cy;
    hudViewCentre(&cx, &cy);
    *x = ClampToInt(double(cx) + px);
    *y = ClampToInt(double(cy) + py);
    return true;
}

// The sphere's centre from the view's bottom-right corner: 79 and 71
// pixels in a view 480 pixels high, as much more as the view is higher.
int SphereFromCorner(int pixels, int viewHeight) { return pixels * std::max(viewHeight, 1) / 480; }

bool InView(int x, int y) {
    return x >= gPresentState.HudViewRect.left && x <= gPresentState.HudViewRect.right &&
           y >= gPresentState.HudViewRect.top && y <= gPresentState.HudViewRect.bottom;
}

// Four corner brackets of 4-pixel strokes 3 to 7 pixels out, and the
// centre pixel.
void Brackets(int x, int y, int colour) {
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            hudDrawViewLine(x + 3 * sx, y + 7 * sy, x + 7 * sx, y + 7 * sy, colour);
            hudDrawViewLine(x + 7 * sx, y + 3 * sy, x + 7 * sx, y + 7 * sy, colour);
        }
    hudDrawViewLine(x, y, x, y, colour);
}

void Cross(int x, int y, int colour) {
    hudDrawViewLine(x - 7, y, x - 3, y, colour);
    hudDrawViewLine(x + 3, y, x + 7, y, colour);
    hudDrawViewLine(x, y - 7, x, y - 3, colour);
    hudDrawViewLine(x, y + 3, x, y + 7, colour);
    hudDrawViewLine(x, y, x, y, colour);
}

// A diamond of four strokes, one in each quarter, from 3 to 7 pixels out:
// open at its tips and round the point it marks.
void Diamond(int x, int y, int colour) {
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) hudDrawViewLine(x + 3 * sx, y + 7 * sy, x + 7 * sx, y + 3 * sy, colour);
}

void DrawSymbol(HudSymbol &symbol, int colour) {
    if (!symbol.looked) {
        symbol.looked = true;
        // Only a registered wire plan will do.
        ResourceHandle *h = ScriptSymbolResource(FindScriptSymbol(symbol.name));
        symbol.handle = h && h->type == ResLwo2Wri ? h : nullptr;
    }
    void *plan = symbol.handle ? resmanLoad(symbol.handle) : nullptr;
    if (!plan || !gPresentState.HudPixelmap) return;
    WireframeNode &node = symbol.node;
    node = WireframeNode{};
    node.flags = WireframeFlag::Shown | WireframeFlag::Drawn | WireframeFlag::Parts;
    node.shape = plan;
    node.colour = uint16_t(colour);
    // The engineering station's display options choose what is drawn.
    node.mask = gPresentState.wireframeView.filter;
    WireframeDraw(&node, 0, 0, 2.0f, -1, colour);
}

}  // namespace

void hudForgetCockpitSymbols() {
    for (HudSymbol *s : {&gHud.zoomSymbol, &gHud.fighterSymbol}) {
        s->looked = false;
        s->handle = nullptr;
    }
}

bool hudSightSwitchOn() { return gGuiCockpitState.wepForwardTrack != 0; }

bool hudWeaponSight(HudSightMark *mark) {
    SceneItem *ship = gWorldObjectsState.dunControlledObject;
    const Sim *s = Controlled();
    const Weapon *w = s ? dunCurrentWeapon(ship) : nullptr;
    if (!w || !(w->flags & WeaponFlag::AutoFire) || !hudSightSwitchOn()) return false;
    SceneItem *target = WeaponTarget();
    mark->colour = target && target->avatar ? hudSideColour(target->avatar->flags) : 97;
    float distance = 100000.0f;
    if (target) {
        const Vec3d &p = s->position, &q = target->sim->position;
        distance = std::max(22000.0f, VecLengthApprox({float(q.x - p.x), float(q.y - p.y), float(q.z - p.z)}));
    }
    Vec3 direction;
    dunMountPosition(&direction, w->mountCode);
    const Vec3 local = {direction.x * distance + w->mount.x, direction.y * distance + w->mount.y,
                        direction.z * distance + w->mount.z};
    Vec3 turned;
    MatTransformPointTransposed(turned, local, s->matrix);
    const Vec3d world = {s->position.x + turned.x, s->position.y + turned.y, s->position.z + turned.z};
    int x, y;
    if (!OnScreen(world, &x, &y)) ViewCentre(&x, &y);
    mark->x = std::clamp(x, gPresentState.HudViewRect.left + 7,
                         std::max(gPresentState.HudViewRect.left + 7, gPresentState.HudViewRect.right - 7));
    mark->y = std::clamp(y, gPresentState.HudViewRect.top + 7,
                         std::max(gPresentState.HudViewRect.top + 7, gPresentState.HudViewRect.bottom - 7));
    return true;
}

int hudMirroredSightX(int x, int centreX, int beamWeapons, int32_t beamToggle) {
    if (std::abs(x - centreX) <= 7 || beamWeapons <= 2 || beamToggle == 0) return -1;
    return 2 * centreX - 1 - x;
}

bool hudLeadMarker(int *x, int *y) {
    const Sim *s = Controlled();
    SceneItem *target = WeaponTarget();
    if (!s || !target || !hudSightSwitchOn()) return false;
    int16_t box[4];
    if (!hudScreenBox(target, box)) return false;
    int cx, cy;
    hudViewCentre(&cx, &cy);
    if (!InView(cx + (box[0] + box[2]) / 2, cy + (box[1] + box[3]) / 2)) return false;
    const Vec3d &p = s->position, &q = target->sim->position;
    const double distance =
        std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
    const double time = distance / 600000.0;
    const Vec3 &v = target->sim->velocity;
    const Vec3d ahead = {q.x + v.x * time, q.y + v.y * time, q.z + v.z * time};
    int lx, ly;
    if (!OnScreen(ahead, &lx, &ly)) return false;
    const bool inBox = lx >= cx + box[0] && lx <= cx + box[2] && ly >= cy + box[1] && ly <= cy + box[3];
    if (inBox || !InView(lx, ly)) return false;
    *x = lx;
    *y = ly;
    return true;
}

int hudZoomSymbolColour(int markColour, float zoom) {
    return ClampToInt(double((markColour + 16) & 0xE0) + (double(zoom) - 1.0) * 16.0 / 4.0 - 16.0);
}

void hudDrawCockpitMarks() {
    const int L = gPresentState.HudViewRect.left + 4, T = gPresentState.HudViewRect.top + 4,
              R = gPresentState.HudViewRect.right - 4, B = gPresentState.HudViewRect.bottom - 4;
    int cx, cy;
    ViewCentre(&cx, &cy);
    // 1. The frame corners.
    int c = gHud.HudColour;
    hudDrawViewLine(L, T, L + 16, T, c);
    hudDrawViewLine(L, T, L, T + 16, c);
    hudDrawViewLine(R, T, R - 16, T, c);
    hudDrawViewLine(R, T, R, T + 16, c);
    hudDrawViewLine(L, B, L + 16, B, c);
    hudDrawViewLine(L, B, L, B - 16, c);
    hudDrawViewLine(R, B, R - 16, B, c);
    hudDrawViewLine(R, B, R, B - 16, c);
    // 2. The weapon sight where the current auto-fire weapon's mount points,
    // and its mirror for the ship's other side.
    int markColour = gHud.HudColour;
    HudSightMark sight;
    if (hudWeaponSight(&sight)) {
        c = markColour = sight.colour;
        Brackets(sight.x, sight.y, c);
        const int mirror = hudMirroredSightX(sight.x, cx, gAiState.dunPlayerPbcCount, gScriptMissionState.beamToggle);
        if (mirror >= 0) Brackets(mirror, sight.y, c);
    }
    // 3. The centre: a cross, or the target sight in the selected
    // contact's colour with a pointer toward its mark.
    if (!gAiState.dunCurrentContact) {
        Cross(cx, cy, c);
    } else {
        c = gAiState.dunTargetingMode == 7 ? 97 : hudContactColour(gAiState.dunCurrentContact->side);
        if (gGuiSharedState.sightIcon && hudSurface())
            DrawSpriteB(hudSurface(), AsSurface(gGuiSharedState.sightIcon), c, cx, cy, gGuiSharedState.sightSprite);
        const float dx = gHud.hudSelectedMarkX, dy = gHud.hudSelectedMarkY;
        const float length = VecLengthApprox({dx, dy, 0});
        if (length > 15 && std::isfinite(length)) {
            const float ux = dx / length, uy = dy / length;
            hudDrawViewLine(cx + ClampToInt(ux * 15), cy + ClampToInt(uy * 15), cx + ClampToInt(ux * 20),
                            cy + ClampToInt(uy * 20), c);
        }
    }
    // 4. Where to aim for a bolt to meet the weapon target.
    int lx, ly;
    if (hudLeadMarker(&lx, &ly)) Diamond(lx, ly, c);
    // 5. The zoomed view's symbol.
    if (gPresentState.p3d.zoomFactor > 1.1f)
        DrawSymbol(gHud.zoomSymbol, hudZoomSymbolColour(markColour, gPresentState.p3d.zoomFactor));
    // 6. The fighter's symbol in the pilot's own view.
    const ShipInfo *info = Controlled() ? Controlled()->shipInfo : nullptr;
    if (info && (info->typeCode == 7 || info->typeCode == 8) && gWorldObjectsState.dunPlayerCamera &&
        gWorldObjectsState.dunPlayerCamera->control == CameraPlayer)
        DrawSymbol(gHud.fighterSymbol, markColour);
    // 7. The first radar sphere of the cockpit at the bottom right of the
    // full-screen view. Its size follows the view's height, and so does its
    // place: at the larger modes it stands as far from the corner, in its
    // own size, as at 640x480, clear of the clock there.
    if (gPresentState.guiFullScreen && gHud.hudOrbSpheres[0]) {
        vt_pixelmap *pm = gPresentState.p3d.colourTarget;
        const int height = B - T + 8 + 1;
        const int dx = R + 4 - SphereFromCorner(79, height) - (R + 4 + 1) / 2,
                  dy = B + 4 - SphereFromCorner(71, height) - (B + 4 + 1) / 2;
        if (pm) {
            pm->origin_x = int16_t(pm->origin_x + dx);
            pm->origin_y = int16_t(pm->origin_y + dy);
        }
        hudDrawInView(gHud.hudOrbSpheres[0]);
        if (pm) {
            pm->origin_x = int16_t(pm->origin_x - dx);
            pm->origin_y = int16_t(pm->origin_y - dy);
        }
    }
    // 8. The level bars of the player ship's components.
    hudGauge(guiDrawLevelBars, 0, 0, gPresentState.HudViewRect.right - 124, gPresentState.HudViewRect.top + 4,
             kHudLevelBarsWidth, kHudLevelBarsHeight);
}
