// The aiming reticle of the weapons station: the sight frame projected into
// the view, and the open octagon or the locked diamond at a scale that starts
// large whenever the weapon's target changes and eases down to its size.
#include <cmath>

#include "RES/draw/gfx2d.h"
#include "RES/draw/surface.h"
#include "RES/draw/text.h"
#include "ai/ai_state.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/present_state.h"
#include "present/views.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/shared_state.h"

const int16_t kReticleOpenPoints[] = {-20, 10, -10, 20, 10, 20, 20, 10, 20, -10, 10, -20, -10, -20, -20, -10,
                                      -30, 0,  -20, 0,  20, 0,  30, 0,  0,  20,  0,  30,  0,   -20, 0,   -30};
const int16_t kReticleOpenEdges[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0, 8, 9, 10, 11, 12, 13, 14, 15, -1};
const int16_t kReticleLockedPoints[] = {-10, 0, 0, 10, 10, 0, 0, -10, -20, 0, 0, 20, 20, 0, 0, -20};
const int16_t kReticleLockedEdges[] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 0, 5, 1, 6, 2, 7, 3, -1};

namespace {

constexpr int kFrameColour = 96, kOpenColour = 97, kLockedColour = 64;
constexpr uint32_t kWeaponLocks = 0x200;
constexpr int kCaptionColour = 64;
constexpr int kCaptionRow = 12;
// How far out a corner that projects off to infinity is placed.
constexpr float kFar = 30000.0f;

// Screen coordinates stay inside 16 bits whatever the float was (a NaN is 0).
int16_t ToI16(float v) {
    if (!(v == v)) return 0;
    if (v > 32767.0f) return 32767;
    if (v < -32768.0f) return -32768;
    return int16_t(v);
}

Surface *Target() {
    return gAiState.dunReticleSurface ? gAiState.dunReticleSurface : gPlatformState.TheDisplayMode.screen;
}

void Line(int x0, int y0, int x1, int y1, int colour) {
    Surface *s = Target();
    if (!s) return;
    const ClipRect clip{gPresentState.HudViewRect.left, gPresentState.HudViewRect.top, gPresentState.HudViewRect.right,
                        gPresentState.HudViewRect.bottom};
    DrawLineClipped(s, x0, y0, x1, y1, colour, &clip);
}

// The weapons station's caption, centred near the top of the view (a row
// lower in the full-screen view, under the camera's caption); one wider than
// the view starts at its left edge and is cut at the right one.
void DrawCaption(HudSight *sight) {
    Surface *s = Target();
    if (!s || !sight->caption || !sight->caption[0] || !sight->captionFont) return;
    int width = 0, height = 0;
    dunMeasureText(sight->caption, sight->captionFont, &width, &height);
    int x = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2 - width / 2;
    if (x < gPresentState.HudViewRect.left) x = gPresentState.HudViewRect.left;
    int y = gPresentState.HudViewRect.top + (gPresentState.guiFullScreen ? 28 : 16);
    // Under the subtitles while they show, a text row at a time, as the
    // overlay's own lines go.
    if (sight->captionBelow > 0)
        while (y - height < sight->captionBelow) y += kCaptionRow;
    sight->captionY = int16_t(y);
    const ClipRect clip{gPresentState.HudViewRect.left, gPresentState.HudViewRect.top, gPresentState.HudViewRect.right,
                        gPresentState.HudViewRect.bottom};
    dunDrawText(s, &x, &y, sight->caption, sight->captionFont, kCaptionColour, &clip);
}

// A frame corner on the screen: centre + focal length x (x, y) / z, where a
// corner behind the eye came with its direction alone. A corner in the eye's
// plane has no such point; it goes the way the projection runs off as it
// nears the plane from in front, far out along its direction (the eye itself:
// the centre). Far points are brought in along their line, so that 16-bit
// screen coordinates keep the direction of the edges that reach them.
void ProjectCorner(float cx, float cy, float x, float y, float z, float *sx, float *sy) {
    float dx, dy;
    if (z != 0.0f) {
        dx = gPresentState.HudProjectScale * x / z;
        dy = gPresentState.HudProjectScale * y / z;
    } else {
        const float length = std::sqrt(x * x + y * y);
        dx = length > 0.0f ? x / length * kFar : 0.0f;
        dy = length > 0.0f ? y / length * kFar : 0.0f;
    }
    const float most = std::fmax(std::fabs(dx), std::fabs(dy));
    if (!(most <= kFar)) {
        const float k = std::isfinite(most) ? kFar / most : 0.0f;
        dx = std::isfinite(dx) ? dx * k : std::copysign(kFar, dx);
        dy = std::isfinite(dy) ? dy * k : std::copysign(kFar, dy);
    }
    *sx = cx + dx;
    *sy = cy + dy;
}

SceneItem *ShipOf(const Sim *s) {
    if (gWorldObjectsState.dunControlledObject && gWorldObjectsState.dunControlledObject->sim == s)
        return gWorldObjectsState.dunControlledObject;
    if (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim == s)
        return gWorldObjectsState.dunPlayerShip;
    return nullptr;
}

}  // namespace

void dunDrawShape(int cx, int cy, float scale, const int16_t *points, const int16_t *edges, int colour) {
    const float k = scale / 100.0f;
    for (int e = 0; edges[e] >= 0 && edges[e + 1] >= 0; e += 2) {
        const int16_t *a = points + 2 * edges[e], *b = points + 2 * edges[e + 1];
        Line(ToI16(cx + a[0] * k), ToI16(cy + a[1] * k), ToI16(cx + b[0] * k), ToI16(cy + b[1] * k), colour);
    }
}

void dunDrawTargetReticle(HudSight *sight) {
    if (!sight) return;
    sight->captionY = 0;
    if (!sight->weapon || !sight->ship) return;
    Weapon *w = sight->weapon;
    Sim *s = sight->ship;
    const int cx = (gPresentState.HudViewRect.left + gPresentState.HudViewRect.right) / 2,
              cy = (gPresentState.HudViewRect.top + gPresentState.HudViewRect.bottom) / 2;
    if (s->goal && !(s->goal->flags & SceneFlag::InUse)) s->goal = nullptr;
    SceneItem *goal = s->goal;
    if (w->target != goal) {
        w->target = goal;
        gAiState.dunReticleScale = 1000.0f;
    }
    // The aim direction from the mount, in the ship's frame.
    Vec3 mount;
    MatRotateVector(s->matrix, w->mount, mount);
    const Vec3d mountWorld{s->position.x + mount.x, s->position.y + mount.y, s->position.z + mount.z};
    Vec3 aim;
    if (goal && goal->sim) {
        aim = {float(goal->sim->position.x - mountWorld.x), float(goal->sim->position.y - mountWorld.y),
               float(goal->sim->position.z - mountWorld.z)};
    } else {
        MatRotateVector(sight->view, Vec3{0, 0, 1}, aim);
    }
    Vec3 local;
    MatTransformPoint(local, aim, s->matrix);
    SceneItem *ship = ShipOf(s);
    gAiState.dunReticleInArc = ship ? dunMountArcTest(ship, local.x, local.y, local.z, w->mountCode, w) : 0;
    if (gWorldSharedState.StationId != Station::Wep) return;
    DrawCaption(sight);
    if (gAiState.dunReticleOff) return;
    sight->aimPoint = {float(mountWorld.x) + aim.x, float(mountWorld.y) + aim.y, float(mountWorld.z) + aim.z};
    // The sight frame: points behind the eye, and always the centre, keep
    // only their direction in the screen plane.
    const Vec3 eye{sight->view.m[12], sight->view.m[13], sight->view.m[14]};
    float sx[5], sy[5], sz[5];
    for (int i = 0; i < 5; ++i) {
        Vec3 p{sight->points[i].x - eye.x, sight->points[i].y - eye.y, sight->points[i].z - eye.z};
        MatTransformPoint(p, p, sight->view);
        sz[i] = p.z;
        if (p.z < 0 || i == 4) {
            const float len = std::sqrt(p.x * p.x + p.y * p.y);
            p.x = len > 0 ? p.x / len : 0;
            p.y = len > 0 ? p.y / len : 0;
        }
        if (i == 4) {
            sx[i] = cx + 50 * p.x;
            sy[i] = cy + 50 * p.y;
        } else {
            ProjectCorner(float(cx), float(cy), p.x, p.y, p.z, &sx[i], &sy[i]);
        }
    }
    for (int k = 0; k < 4; ++k) {
        const int j = (k + 1) % 4;
        if (sz[k] > 0 || sz[j] > 0) Line(ToI16(sx[k]), ToI16(sy[k]), ToI16(sx[j]), ToI16(sy[j]), kFrameColour);
    }
    const bool locked = gAiState.dunReticleInArc && ((w->flags & kWeaponLocks) || w->target);
    if (locked)
        dunDrawShape(cx, cy, gAiState.dunReticleScale, kReticleLockedPoints, kReticleLockedEdges, kLockedColour);
    else dunDrawShape(cx, cy, gAiState.dunReticleScale, kReticleOpenPoints, kReticleOpenEdges, kOpenColour);
    // Slow frames must not carry the scale past its size (a mirrored shape).
    float ease = float(gCoreState.frame.dunFrameStep) / 100.0f * 8.0f;
    if (ease > 1.0f) ease = 1.0f;
    if (ease < 0.0f) ease = 0.0f;
    gAiState.dunReticleScale += (100.0f - gAiState.dunReticleScale) * ease;
}
