// Markers on objects and waypoints, and the navigation marker that follows
// the navigation point nearest in front of the camera.
#include <algorithm>
#include <cmath>

#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "hud/drawing/draw.h"
#include "hud/drawing/view.h"
#include "hud/elements/elements.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// Depth in camera space beyond which no marker is drawn.
constexpr float kDeepest = 9e12f;
constexpr uint32_t kNavigationPoint = 1u << 24;

// Where a marker stands: on its object, or at its own points' centre.
Vec3d MarkerPosition(const HUD *hud) {
    if (const SceneItem *o = hud->target; o && o->sim) return o->sim->position;
    // Without a target, corners 0 and 7 are the box's opposite corners (all bits clear and all
    // set), so their mean is its centre. The sum is taken in double.
    const Vec3 &a = hud->points[0].world, &b = hud->points[7].world;
    return {(double(a.x) + b.x) / 2, (double(a.y) + b.y) / 2, (double(a.z) + b.z) / 2};
}

// An object counts as selected only when it is the current contact's object.
bool Selected(const SceneItem *o) { return o && gAiState.dunCurrentContact && gAiState.dunCurrentContact->object == o; }

void SelectionBox(int16_t box[4], int colour) {
    hudAnimateSelection(box);
    // hudAnimateSelection may move the box first. The brackets are then a quarter of its width and
    // height, at least 1 pixel.
    hudCornerBox(box, std::max(1, (box[2] - box[0]) / 4), std::max(1, (box[3] - box[1]) / 4), colour);
}

// The marker element an object carries on its root part, if any.
const HUD *MarkerOf(const SceneItem *o) {
    const TDP *root = o && o->avatar ? o->avatar->root : nullptr;
    // The root's model is read as a HUD record only when the ViewNode flag marks it as one.
    return root && (root->flags & TDPFlag::ViewNode) ? static_cast<const HUD *>(root->model) : nullptr;
}

}  // namespace

void hudDrawMarker(HUD *hud) {
    const SceneItem *o = hud->target;
    Vec3 camera;
    if (!hudToCamera(MarkerPosition(hud), &camera)) return;
    // Only points in front of the viewer and no deeper than kDeepest are marked.
    if (!(camera.z > 0) || camera.z > kDeepest) return;
    // Gravity bodies get no marker.
    if (o && o->avatar && (o->avatar->flags16 & AvatarState::GravityBody)) return;
    float x, y;
    if (!hudProjectCamera(camera, &x, &y)) return;
    // The link to the object it hangs on.
    if (const SceneItem *other = o && o->avatar ? o->avatar->partner : nullptr;
        other && other->sim && !(hud->flags & HudFlag::MarkerVariant)) {
        const HUD *theirs = MarkerOf(other);
        Vec3 c2;
        float x2, y2;
        // The link is drawn only when neither this marker nor the partner's marker has
        // MarkerVariant.
        if ((!theirs || !(theirs->flags & HudFlag::MarkerVariant)) && hudToCamera(other->sim->position, &c2) &&
            hudProjectCamera(c2, &x2, &y2))
            hudLine(hudPixel(x), hudPixel(y), hudPixel(x2), hudPixel(y2), 97);
    }
    const float distance = VecLengthApprox(camera);
    const bool navigationBody = o && o->avatar && (o->avatar->flags & AvatarFlag::NavigationBody);
    int16_t box[4];
    const int px = hudPixel(x), py = hudPixel(y);
    // Within 1e6 the full cube is drawn, and hudDrawDefault's bounds in HudBox become the box.
    // Farther out, only navigation bodies are marked beyond 1e11, with a fixed 9 x 9 pixel box
    // around the point.
    if (distance < 1e6f) {
        hudDrawDefault(hud);
        std::copy(gHud.HudBox, gHud.HudBox + 4, box);
    } else {
        if (distance > 1e11f && !navigationBody) return;
        box[0] = int16_t(px - 4);
        box[1] = int16_t(py - 4);
        box[2] = int16_t(px + 4);
        box[3] = int16_t(py + 4);
        // Targeting mode 7 draws the box's outline, with a diagonal for the variant. Other modes
        // draw a 3-pixel cross.
        if (gAiState.dunTargetingMode == 7) {
            hudLine(box[0], box[1], box[2], box[1], 97);
            hudLine(box[2], box[1], box[2], box[3], 97);
            hudLine(box[2], box[3], box[0], box[3], 97);
            hudLine(box[0], box[3], box[0], box[1], 97);
            if (hud->flags & HudFlag::MarkerVariant) hudLine(box[0], box[1], box[2], box[3], 97);
        } else {
            hudLine(px - 1, py, px + 1, py, 97);
            hudLine(px, py - 1, px, py + 1, 97);
        }
    }
    if (Selected(o)) {
        const int colour = hudContactColour(gAiState.dunCurrentContact->side);
        SelectionBox(box, colour);
        // In mode 7 the label sits 6 pixels right of the box, with its baseline 4 below the box's
        // vertical middle.
        if (gAiState.dunTargetingMode == 7 && hud->label)
            hudText(box[2] + 6, (box[1] + box[3]) / 2 + 4, hud->label, 97);
    }
}

void hudLagrangeFollow(HUD *hud) {
    SceneItem *best = nullptr;
    float nearest = INFINITY;
    SceneItem *head = dunSceneListHead();
    // The scene list is circular with head as its sentinel. The navigation point of the current
    // system with the smallest non-negative depth wins.
    for (SceneItem *o = head->next; o != head; o = o->next) {
        if (!o->avatar || !(o->avatar->flags & kNavigationPoint) || !o->sim) continue;
        if (o->systemNumber != gWorldSharedState.dunCurrentSystem) continue;
        Vec3 camera;
        // Without a viewer no point can be measured, so the walk stops.
        if (!hudToCamera(o->sim->position, &camera)) break;
        if (camera.z >= 0 && camera.z < nearest) {
            nearest = camera.z;
            best = o;
        }
    }
    hud->target = best;
    // Without a waypoint name, the previous label stays.
    if (best && best->avatar->waypointName) hud->label = best->avatar->waypointName;
    // Shape 2 includes shape 1's points and edges, which come first in the record, so only the
    // counts change: mode 7 shows all of it with depth cueing, other modes only the first 16
    // points and 15 edges.
    if (gAiState.dunTargetingMode == 7) {
        hud->pointCount = kHudLagrangeShape2Points;
        hud->edgeCount = kHudLagrangeShape2Edges;
        hud->flags |= HudFlag::DepthCue;
    } else {
        hud->pointCount = kHudLagrangeShape1Points;
        hud->edgeCount = kHudLagrangeShape1Edges;
        hud->flags &= ~HudFlag::DepthCue;
    }
    hudPlaceOnTarget(hud);
}

void hudDrawLagrange(HUD *hud) {
    const SceneItem *o = hud->target;
    if (!o || !o->sim || o->systemNumber != gWorldSharedState.dunCurrentSystem) return;
    Vec3 camera;
    if (!hudToCamera(o->sim->position, &camera) || camera.z > kDeepest) return;
    if (VecLengthApprox(camera) >= 2e6f) return;
    // The label is placed only when hudDrawDefault reports something drawn.
    if (hudDrawDefault(hud) > 0 && hud->label) hudText(gHud.HudBox[2] + 6, gHud.HudBox[1] + 12, hud->label, 97);
    // HudBox is used for the selection only when its left does not pass its right.
    if (Selected(o) && gHud.HudBox[0] <= gHud.HudBox[2]) {
        int16_t box[4] = {gHud.HudBox[0], gHud.HudBox[1], gHud.HudBox[2], gHud.HudBox[3]};
        SelectionBox(box, hudContactColour(gAiState.dunCurrentContact->side));
    }
}
