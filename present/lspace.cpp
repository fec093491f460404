// The local-space viewer: its orbiting camera, the ring globe and the plan
// grid behind the objects, and every object drawn as the edges of the faces
// of its own model that turn towards the camera.
#include "present/lspace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "RES/draw/text.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/numbers.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/hooks.h"
#include "present/present_state.h"
#include "present/views.h"
#include "render/vantor.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"

namespace {

// The largest magnitude ProjectViewPoint lets a screen coordinate reach; ProjectFlat holds plan
// points to the same value, keeping what reaches ClampToInt and the line drawer bounded.
constexpr float kClamp = 30000.0f;
constexpr int kRings = kLSpaceRings, kRingPoints = kLSpaceRingPoints;
constexpr double kGlobeRadius = 1e15;
constexpr double kPi = 3.14159265358979;
constexpr int kDefaultColour = 97;
// The orbit distance used instead of the eased one while viewer flag 2 is set.
constexpr float kFixedDistance = 100000.0f;
// Player-ship colours by hull, indexed by hull times 0.238 and held to 0..23: hull 0 gives 55, and
// hull 100 gives 23.8, held to 23, so colour 174.
const uint8_t kHullColours[24] = {55,  56,  57,  58,  59,  60,  62,  63,  240, 241, 241, 242,
                                  242, 243, 243, 244, 160, 162, 164, 166, 168, 170, 172, 174};

void BuildGlobe() {
    if (gPresentState.globeBuilt) return;
    gPresentState.globeBuilt = true;
    for (int k = 0; k < 12; ++k) {
        // Great circles through the poles, turned by 15 degrees each.
        const double turn = k * 15 * kPi / 180;
        LSpaceRing &g = gPresentState.globe[k];
        g.colour = 133;
        for (int i = 0; i < kRingPoints; ++i) {
            const double a = i * 2 * kPi / kRingPoints;
            // A point on the circle in the vertical plane turned by turn about the y axis; turns
            // of 0..165 degrees cover the sphere because each circle is complete.
            const double r = kGlobeRadius * std::cos(a);
            g.points[i] = {r * std::cos(turn), kGlobeRadius * std::sin(a), r * std::sin(turn)};
        }
        // Circles of latitude, k x 15 degrees from the pole.
        const double lat = k * 15 * kPi / 180;
        LSpaceRing &l = gPresentState.globe[12 + k];
        // Slot 12 has latitude 0, a circle of radius zero whose points all sit on the pole at (0,
        // R, 0); slot 18, 90 degrees from the pole, is the equator and is coloured 64.
        l.colour = k == 0 ? 47 : k == 6 ? 64 : 133;
        for (int i = 0; i < kRingPoints; ++i) {
            const double a = i * 2 * kPi / kRingPoints;
            const double r = kGlobeRadius * std::sin(lat);
            l.points[i] = {r * std::cos(a), kGlobeRadius * std::cos(lat), r * std::sin(a)};
        }
    }
}

void Line(int x0, int y0, int x1, int y1, int colour) {
    ++gPresentState.lSpaceLines;
    dunCall(P3DHud().drawLineIn, gPresentState.HudPixelmap, x0, y0, x1, y1, colour);
}

Vec3d At(const SceneItem *o) { return o && o->sim ? o->sim->position : Vec3d{0, 0, 0}; }
float Radius(const SceneItem *o) { return o && o->sim && o->sim->radius > 0 ? o->sim->radius : 1000.0f; }

void DrawRings(const LSpaceCamera &camera) {
    for (const LSpaceRing &ring : gPresentState.globe) {
        float p[kRingPoints][3];
        for (int i = 0; i < kRingPoints; ++i) ProjectViewPoint(p[i], kLSpaceProjection, ring.points[i], camera);
        for (int i = 0; i < kRingPoints; ++i) {
            const float *a = p[i], *b = p[(i + 1) % kRingPoints];
            // A segment is drawn only when both ends lie in front of the camera; a segment
            // crossing the camera plane is dropped, not clipped.
            if (a[2] > 0 && b[2] > 0)
                Line(ClampToInt(a[0]), ClampToInt(a[1]), ClampToInt(b[0]), ClampToInt(b[1]), ring.colour);
        }
    }
}

// The two world axes a plan-grid mode shows, across and down the window.
void PlanAxes(int mode, int *across, int *down) {
    // Mode 0 puts x across and z down, mode 1 x and y, mode 2 z and y; any other mode falls back
    // to mode 0.
    static const int kAxes[3][2] = {{0, 2}, {0, 1}, {2, 1}};
    const int m = mode >= 0 && mode < 3 ? mode : 0;
    *across = kAxes[m][0];
    *down = kAxes[m][1];
}
double Axis(const Vec3d &v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

void DrawPlanGrid(const LSpaceViewer &v, const HudRect &r) {
    const float zoom = v.zoom > 0 ? v.zoom : 1.0f;
    // The grid spacing in pixels, raised by tens until it is at least 10: zoom 1000 gives 1.79,
    // then 17.9.
    double s = 100000.0 / (zoom * 56.0);
    while (s < 10) s *= 10;
    int across, down;
    PlanAxes(v.drawMode, &across, &down);
    const int halfW = (r.right - r.left) / 2, halfH = (r.bottom - r.top) / 2;
    // The camera's coordinates on the two axes in pixels, at s pixels per 1000 world units.
    const double cx = Axis(v.camera.position, across) / 1000 * s, cy = Axis(v.camera.position, down) / 1000 * s;
    // The first line at or left of the window's left edge, in pixels from its centre: halfW 160, s
    // 20 and cx 35 give fmod -15, floor(175/20) = 8 and firstX -175, then a line every 20 up to
    // 145.
    const double firstX = std::fmod(-cx, s) - std::floor((halfW - std::fmod(-cx, s)) / s) * s;
    for (double x = firstX; x <= halfW; x += s) Line(ClampToInt(x), -halfH, ClampToInt(x), halfH, 54);
    const double firstY = std::fmod(-cy, s) - std::floor((halfH - std::fmod(-cy, s)) / s) * s;
    for (double y = firstY; y <= halfH; y += s) Line(-halfW, ClampToInt(y), halfW, ClampToInt(y), 54);
    // The world position under the mouse, for the map tools.
    const double mx = gPlatformState.mouse.x - (r.left + r.right) / 2.0,
                 my = gPlatformState.mouse.y - (r.top + r.bottom) / 2.0;
    // Reverses the grid mapping from pixels off the window centre; the third axis keeps whatever
    // value it last had.
    gPresentState.lSpaceCursor[across] = float(mx * 1000 / s + Axis(v.camera.position, across));
    gPresentState.lSpaceCursor[down] = float(my * 1000 / s + Axis(v.camera.position, down));
    if (gPresentState.HudVectorFont) {
        static const char *const kNames[3] = {"X %.0f", "Y %.0f", "Z %.0f"};
        const ClipRect clip{r.left, r.top, r.right, r.bottom};
        for (int k = 0; k < 3; ++k) {
            char text[48];
            std::snprintf(text, sizeof text, kNames[k], gPresentState.lSpaceCursor[k]);
            int tx = r.left + 4, ty = r.top + 12 + 10 * k;
            vfontDrawTextScaled(&gPlatformState.ScreenSurface, 8, &tx, &ty, text, gPresentState.HudVectorFont, &clip,
                                97);
        }
    }
}

// A plan-grid point: flat in the mode's plane at the grid's scale, its second
// axis down the window as the grid and the cursor have it.
void ProjectFlat(float out[3], const Vec3d &p, const LSpaceViewer &v) {
    int across, down;
    PlanAxes(v.drawMode, &across, &down);
    const float zoom = v.zoom > 0 ? v.zoom : 1.0f;
    // Pixels per world unit: the grid's spacing before its powers of ten, over 1000.
    const double s = 100000.0 / (zoom * 56.0) / 1000;
    out[0] = float(std::clamp((Axis(p, across) - Axis(v.camera.position, across)) * s, -30000.0, 30000.0));
    out[1] = float(std::clamp((Axis(p, down) - Axis(v.camera.position, down)) * s, -30000.0, 30000.0));
    // A depth of 1 always passes DrawModelProjected's in-front test, so no plan face is dropped as
    // behind.
    out[2] = 1;
}

Vec3d ModelPoint(const vt_model *m, int i, const Vec3d &position, const Mat4 &matrix) {
    const vt_vector3 &q = m->vertices[i].p;
    const float x = q.v[0], y = q.v[1], z = q.v[2];
    const float *a = matrix.m;
    return {position.x + x * a[0] + y * a[4] + z * a[8], position.y + x * a[1] + y * a[5] + z * a[9],
            position.z + x * a[2] + y * a[6] + z * a[10]};
}

// Draws the edges of the model's faces that turn towards the camera and returns how many edges it
// drew; an edge shared by two such faces is drawn by each unless their flags hide it.
int DrawModelProjected(const vt_model *m, const Vec3d &position, const Mat4 &matrix, int colour,
                       const LSpaceCamera &camera, int mode, int mountFaces, bool flat) {
    // A model missing vertices or faces draws nothing and reports 0.
    if (!m || !m->vertices || !m->faces) return 0;
    // The projected vertices, as many as the model has.
    std::vector<float> points(size_t(m->nvertices) * 3);
    for (int i = 0; i < m->nvertices; ++i) {
        float *p = &points[size_t(i) * 3];
        const Vec3d w = ModelPoint(m, i, position, matrix);
        // Camera y runs down the screen, as the scene and the HUD draw it: a
        // face's corners then turn one way exactly when it faces the camera.
        if (flat) ProjectFlat(p, w, gPresentState.lSpaceViewer);
        else ProjectViewPoint(p, kLSpaceProjection, w, camera);
    }
    int drawn = 0;
    for (int f = 0; f < m->nfaces; ++f) {
        const vt_face &face = m->faces[f];
        const float *c[3];
        bool behind = false;
        for (int k = 0; k < 3; ++k) {
            const int v = face.vertices[k];
            // A corner index past the vertex count ends the whole model, returning the edges drawn
            // so far.
            if (v >= m->nvertices) return drawn;
            c[k] = &points[size_t(v) * 3];
            // The negated test also counts a NaN depth as behind.
            behind |= !(c[k][2] > 0);
        }
        if (behind) continue;
        // The screen-space turn of the corners: with y running down, corners (0,0), (10,0) and
        // (10,10) give 100, and that face is culled.
        const float cross = (c[1][0] - c[0][0]) * (c[2][1] - c[1][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[1][0]);
        if (cross > 0) continue;
        // Mode 1 draws the first mountFaces faces in 128 and the rest in 64: with mountFaces 5,
        // faces 0..4 get 128.
        const int edgeColour = mode == 1 ? (f < mountFaces ? 128 : 64) : colour;
        for (int e = 0; e < 3; ++e) {
            // Flag bit e hides the edge from corner e to corner e+1; bit 2 hides the edge from
            // corner 2 back to corner 0.
            if (face.flags & (1 << e)) continue;
            const float *a = c[e], *b = c[(e + 1) % 3];
            Line(ClampToInt(a[0]), ClampToInt(a[1]), ClampToInt(b[0]), ClampToInt(b[1]), edgeColour);
            ++drawn;
        }
    }
    return drawn;
}

const vt_model *ObjectModel(const SceneItem *o) {
    const TDP *root = o && o->avatar ? o->avatar->root : nullptr;
    return root ? static_cast<const vt_model *>(root->model) : nullptr;
}

void UpdatePlanMouse(LSpaceViewer &v, const HudRect &r) {
    // With the fixed direction the mouse turns the view about the target.
    if (!(v.flags & 2)) return;
    if (gPlatformState.mouse.x < r.left || gPlatformState.mouse.x > r.right || gPlatformState.mouse.y < r.top ||
        gPlatformState.mouse.y > r.bottom)
        return;
    // The turn per pixel off the rect's centre: with frame step 2, left plus right 640 and the
    // mouse 100 to the right, yaw grows by 109, about 0.11 degrees.
    const float k = 0.35f * float(gCoreState.frame.dunFrameStep) / float(std::max(1, r.left + r.right));
    v.wantYaw += int32_t((gPlatformState.mouse.x - (r.left + r.right) / 2) * k * 1000);
    // The wanted pitch is held to plus or minus 85000 thousandths of a degree.
    v.wantPitch =
        std::clamp(v.wantPitch + int32_t((gPlatformState.mouse.y - (r.top + r.bottom) / 2) * k * 1000), -85000, 85000);
}

}  // namespace

// The camera matrix rows are its axes: the offset is dotted with rows 0, 1 and 2, then x and y are
// divided by depth; at scale 200, a point 10 across and 100 ahead gives 20.
void ProjectViewPoint(float out[3], float scale, const Vec3d &point, const LSpaceCamera &camera) {
    const double dx = point.x - camera.position.x, dy = point.y - camera.position.y, dz = point.z - camera.position.z;
    const float *a = camera.matrix.m;
    const double x = dx * a[0] + dy * a[1] + dz * a[2];
    const double y = dx * a[4] + dy * a[5] + dz * a[6];
    const double z = dx * a[8] + dy * a[9] + dz * a[10];
    auto clamp = [](double v) {
        // Values at or past the bound, infinities from zero depth and NaN are held to plus or
        // minus kClamp; NaN fails v < 0 and goes to +kClamp.
        return std::fabs(v) >= kClamp || std::isnan(v) ? (v < 0 ? -kClamp : kClamp) : float(v);
    };
    out[0] = clamp(scale * x / z);
    out[1] = clamp(scale * y / z);
    out[2] = float(z);
}

// A repeated target leaves the blend running; a new one restarts it at kLSpaceBlendSteps, which
// LSpaceViewerControl counts down.
void LSpaceSetTarget(SceneItem *item) {
    LSpaceViewer &v = gPresentState.lSpaceViewer;
    if (item == v.target) return;
    v.previousTarget = v.target;
    v.blend = kLSpaceBlendSteps;
    v.target = item;
}

// Sets the orbit from where the camera already is, so the view does not jump: distance, yaw and
// pitch in thousandths, matching the direction LSpaceViewerControl places the camera along. Null
// and the current item are ignored.
void LSpaceSetViewedObject(SceneItem *item) {
    LSpaceViewer &v = gPresentState.lSpaceViewer;
    if (item == v.viewed || !item) return;
    const Vec3d at = At(item);
    const double dx = v.camera.position.x - at.x, dy = v.camera.position.y - at.y, dz = v.camera.position.z - at.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The distance is capped at 2e6 so its thousandths, 2e9, still fit an int32; a camera 1000
    // along z gives 1000000, with yaw 0 and pitch 0.
    v.wantDistance = v.distance = int32_t(std::min(d, 2e9 / 1000) * 1000);
    v.wantYaw = v.yaw = int32_t(std::atan2(dx, dz) * 180 / kPi * 1000);
    v.wantPitch = v.pitch = d > 0 ? int32_t(std::asin(dy / d) * 180 / kPi * 1000) : 0;
    v.viewed = item;
}

void LSpaceViewerReset() {
    gPresentState.lSpaceViewer = LSpaceViewer{};
    MatIdentity(gPresentState.lSpaceViewer.camera.matrix);
    gPresentState.lSpaceViewer.wantPitch = gPresentState.lSpaceViewer.pitch = 20000;
    gPresentState.lSpaceViewer.wantYaw = gPresentState.lSpaceViewer.yaw = 30000;
}

void LSpaceViewerControl() {
    LSpaceViewer &v = gPresentState.lSpaceViewer;
    if (!v.target && gWorldObjectsState.dunControlledObject) {
        v.target = gWorldObjectsState.dunControlledObject;
        v.zoom = Radius(v.target);
    }
    v.elapsed += gCoreState.frame.dunFrameStep;
    const Vec3d to = At(v.target);
    if (gPresentState.lSpacePlanGrid) {
        v.camera.position.x += (to.x - v.camera.position.x) / 4;
        v.camera.position.y += (to.y - v.camera.position.y) / 4;
        v.camera.position.z += (to.z - v.camera.position.z) / 4;
        MatIdentity(v.camera.matrix);
    } else {
        // A zero wanted distance starts at six radii: radius 1000 gives 6000, stored as 6000000
        // thousandths.
        if (!v.wantDistance) v.wantDistance = v.distance = int32_t(Radius(v.target) * 6 * 1000);
        // Each call closes a tenth of the gap, and truncation stops it short: a gap of 9 gives
        // 0.9, truncated to 0.
        v.yaw += int32_t(0.1 * (v.wantYaw - v.yaw));
        v.pitch += int32_t(0.1 * (v.wantPitch - v.pitch));
        v.distance += int32_t(0.1 * (v.wantDistance - v.distance));
        const double yaw = v.yaw / 1000.0 * kPi / 180, pitch = v.pitch / 1000.0 * kPi / 180;
        const double d = (v.flags & 2) ? kFixedDistance : v.distance / 1000.0;
        const Vec3d dir = {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
        // The look-at point moves from the previous target to the new one.
        const double w = double(v.blend) / kLSpaceBlendSteps;
        // A weight of 1 at a fresh blend looks at the previous target and falls to 0 as blend runs
        // out; with no previous target both ends are the current one.
        const Vec3d from = v.previousTarget ? At(v.previousTarget) : to;
        v.lookAt = {from.x * w + to.x * (1 - w), from.y * w + to.y * (1 - w), from.z * w + to.z * (1 - w)};
        v.camera.position = {v.lookAt.x + dir.x * d, v.lookAt.y + dir.y * d, v.lookAt.z + dir.z * d};
        Vec3 forward = {float(v.lookAt.x - v.camera.position.x), float(v.lookAt.y - v.camera.position.y),
                        float(v.lookAt.z - v.camera.position.z)};
        // A zero-length forward leaves the last matrix in place.
        if (VecNormalise(forward) > 0) MatLookAlong(forward, nullptr, v.camera.matrix);
    }
    v.blend = std::max(0, v.blend - gCoreState.frame.dunFrameStep);
}

// Later tests override earlier ones: 0x600 over 0x100 over 0x80, and the player ship's hull colour
// over all of them.
int LSpaceObjectColour(const SceneItem *o) {
    int colour = kDefaultColour;
    const uint32_t flags = o && o->avatar ? o->avatar->flags : 0;
    if (flags & 0x80) colour = 133;
    if (flags & 0x100) colour = 64;
    if (flags & 0x600) colour = 160;
    if (o && o == gWorldObjectsState.dunPlayerShip && o->sim) {
        const int k = std::clamp(ClampToInt(float(o->sim->hull) * 0.01f * 23.8f), 0, 23);
        colour = kHullColours[k];
    }
    return colour;
}

int LSpaceDrawModel(const vt_model *model, const Vec3d &position, const Mat4 &matrix, int colour,
                    const LSpaceCamera &camera, int mode, int mountFaces) {
    return DrawModelProjected(model, position, matrix, colour, camera, mode, mountFaces, false);
}

// The camera is updated before the rings or grid and the objects are drawn, so all of them use
// this frame's view; the HUD target is restored before the buffers are selected.
void LSpaceViewerDraw(P3DPane *pane) {
    if (!pane) return;
    BuildGlobe();
    P3DAllocViewBuffers(pane);
    auto *colour = static_cast<vt_pixelmap *>(pane->image);
    if (colour) {
        colour->pixels = gPlatformState.ScreenSurface.pixels;
        VtPixelmapFill(colour, 0);
    }
    const HudTarget hud = HudAimAtPane(pane, colour);
    LSpaceViewerControl();
    LSpaceViewer &v = gPresentState.lSpaceViewer;
    if (!gPresentState.lSpacePlanGrid) DrawRings(v.camera);
    else DrawPlanGrid(v, gPresentState.HudViewRect);
    SceneItem *head = dunSceneListHead();
    gPresentState.lSpaceDrawnCount = 0;
    // The scene list is circular with head as its sentinel, so the walk stops on returning to it.
    for (SceneItem *o = head ? head->next : nullptr; o && o != head; o = o->next) {
        if (!o->sim || !o->avatar) continue;
        const vt_model *m = ObjectModel(o);
        if (!m) continue;
        const int lines = DrawModelProjected(m, o->sim->position, o->sim->matrix, LSpaceObjectColour(o), v.camera, 0, 0,
                                             gPresentState.lSpacePlanGrid != 0);
        // Objects past kLSpaceDrawnMax are drawn but not recorded.
        if (gPresentState.lSpaceDrawnCount < kLSpaceDrawnMax)
            gPresentState.lSpaceDrawn[gPresentState.lSpaceDrawnCount++] = {o, lines};
    }
    UpdatePlanMouse(v, gPresentState.HudViewRect);
    HudRestoreTarget(hud);
    P3DSelectViewBuffers(pane);
}

int WeaponMountFaces(const Weapon *w, int faces) {
    if (!w || faces <= 0) return 0;
    const bool ammunition = !(w->flags & WeaponFlag::Beam);
    // An ammunition weapon with rounds[0] and rounds[2] both 0 shows no faces.
    if (ammunition && w->rounds[0] == 0 && w->rounds[2] == 0) return 0;
    // A weapon that never reloads stands ready.
    if (!(w->reloadTime > 0)) return faces;
    // The share of the reload done: reloadTime 4 and timer 1 give 0.75, so a 100-face mount shows
    // 75.
    const float done = std::clamp((w->reloadTime - w->reloadTimer) / w->reloadTime, 0.0f, 1.0f);
    return ClampToInt(float(faces) * done);
}

void WeaponMountText(const Weapon *w, char *out, int size) {
    // A non-positive size writes nothing; otherwise the text is emptied first and stays empty for
    // beams and null.
    if (size <= 0) return;
    out[0] = 0;
    if (!w || (w->flags & WeaponFlag::Beam)) return;
    // rounds[0] plus rounds[2] times rounds[1]: 3 + 2 x 10 gives 23; zero or less writes OUT.
    const int rounds = int(w->rounds[0]) + int(w->rounds[2]) * int(w->rounds[1]);
    if (rounds <= 0) std::snprintf(out, size_t(size), "OUT");
    else std::snprintf(out, size_t(size), "%i", rounds);
}
