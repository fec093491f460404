// The navigation map on screen: projection and clipping, the draw routine
// of "SolarMap", opening and closing with the visibility bytes, the keys,
// and the binding of the map's windows.
#include <cmath>
#include <cstdio>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/numbers.h"
#include "core/options.h"
#include "gui/cockpit/autopilot.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/effects/particles.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

void NavMapEnsureBuilt();

namespace {

// Camera-space depth at which NavMapClipNear cuts segments. A segment with both ends nearer than
// this, or behind the camera, is dropped; a segment with one end in front is shortened to meet
// this plane.
constexpr double kNear = 1e7;
// The map icons loaded with the universe, by their place in dunMapIcons.
constexpr int kIconDestination = 0, kIconLagrange = 1, kIconCurrent = 2, kIconSelected = 3, kIconSmallBody = 4,
              kIconRoute = 5;

// Per-draw state, built fresh by NavMapDraw on each call. It holds the target surface, the
// window's inclusive clip rectangle, the window centre that projected points are offset by, and
// the projection scale.
struct View {
    Surface *surface;
    const uint8_t *inverse;  // 8 bits: RGB to palette index
    int16_t left, top, right, bottom;
    // Window centre in screen pixels, added to every projected point so the camera axis lands
    // mid-window.
    float cx, cy;
    double scale;
};

// One line into the surface at 16 bits (RGB565) or, at 8, through the
// inverse colour table.
void PutLine(const View &v, int x0, int y0, int x1, int y1, uint32_t rgb) {
    Surface *s = v.surface;
    // With no surface or no pixel memory nothing is drawn and the line counter is left alone.
    if (!s || !s->pixels) return;
    const unsigned red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
    // Counts every line that reaches a real surface, including 8-bit lines that are then skipped
    // for lack of an inverse table; NavMapDraw resets it each draw.
    ++gHud.navMapLinesDrawn;
    // Any depth other than 2 bytes per pixel goes through DrawLineRgb. Without an inverse table
    // such a line is not drawn at all.
    if (SurfaceBytesPerPixel(s) != 2) {
        if (v.inverse)
            DrawLineRgb(s, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1),
                        Rgb{uint8_t(red), uint8_t(green), uint8_t(blue)}, v.inverse);
        return;
    }
    // Packs to RGB565 with red taken from the low byte of rgb. Example: 0x00C0FF gives red 0xFF,
    // green 0xC0, blue 0x00, so 0xF800 + 0x0600 + 0 = 0xFE00.
    const uint16_t c = uint16_t(((red & 248) << 8) + ((green & 252) << 3) + (blue >> 3));
    // Integer Bresenham: dy is kept negative so that one error term e drives both axes.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int e = dx + dy;
    // Caps the walk at 8192 plotted points, so a line longer than that stops short instead of
    // running on.
    for (int guard = 0; guard < 8192; ++guard) {
        // Each pixel is checked against the whole surface, not the view rectangle; callers rely on
        // ClippedLine for the view bounds.
        if (x0 >= 0 && y0 >= 0 && x0 < s->width && y0 < s->height)
            reinterpret_cast<uint16_t *>(s->pixels + size_t(y0) * s->pitch)[x0] = c;
        // The end point is plotted before the loop exits, so both endpoints are always drawn.
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * e;
        if (e2 >= dy) e += dy, x0 += sx;
        if (e2 <= dx) e += dx, y0 += sy;
    }
}

// Draws a size×size square whose top-left is (x, y). Each pixel is tested against the inclusive
// view rectangle, so a dot on the edge is partly drawn.
void Pixel(const View &v, int x, int y, int colour, int size) {
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            if (x + i >= v.left && x + i <= v.right && y + j >= v.top && y + j <= v.bottom)
                PutPixel(v.surface, colour, x + i, y + j);
}

// Screen-space clipping happens before the float-to-int conversion, so endpoints far off-window
// never reach PutLine. A segment wholly outside draws nothing.
void ClippedLine(const View &v, float x0, float y0, float x1, float y1, uint32_t rgb) {
    if (!NavMapClipLine(&x0, &y0, &x1, &y1, v.left, v.top, v.right, v.bottom)) return;
    PutLine(v, ClampToInt(x0), ClampToInt(y0), ClampToInt(x1), ClampToInt(y1), rgb);
}

// Scales each colour byte by b, clamped to 0..1; NaN fails the b > 0 test and becomes 0 (black).
// Example: 0xFFFFFF at 0.5 gives 127 per channel, 0x7F7F7F.
uint32_t Shaded(uint32_t rgb, float b) {
    if (!(b > 0.0f)) b = 0.0f;
    if (b > 1.0f) b = 1.0f;
    const uint32_t r = uint32_t(float(rgb & 0xFF) * b), g = uint32_t(float((rgb >> 8) & 0xFF) * b),
                   bl = uint32_t(float((rgb >> 16) & 0xFF) * b);
    return r | g << 8 | bl << 16;
}

// Near-plane clipping runs first because points behind the camera project with flipped signs.
// Screen clipping then runs on the corrected endpoints.
void Line3D(const View &v, const Vec3d &c0, const Vec3d &c1, float x0, float y0, float x1, float y1, uint32_t rgb,
            float brightness) {
    if (!NavMapClipNear(c0, c1, &x0, &y0, &x1, &y1, v.scale, v.cx, v.cy)) return;
    ClippedLine(v, x0, y0, x1, y1, Shaded(rgb, brightness));
}

// Returns camera-space coordinates in c, for NavMapClipNear, along with screen x and y already
// offset to the window centre.
void Project(const View &v, const Vec3d &p, Vec3d *c, float *x, float *y, float *depth) {
    NavMapProjectPoint(gHud.navMap.camera, p, v.scale, c, x, y, depth);
    *x += v.cx;
    *y += v.cy;
}

void DrawRing(const View &v, const NavMapRing &ring, float percentage) {
    // A ring that NavMapEnsureBuilt has not filled in is skipped.
    if (!ring.built) return;
    // The percentage becomes a brightness capped at 1. A negative value is left to Shaded, which
    // clamps it to 0.
    float b = percentage / 100.0f;
    if (b > 1.0f) b = 1.0f;
    Vec3d c[kNavMapRingPoints];
    float x[kNavMapRingPoints], y[kNavMapRingPoints], d[kNavMapRingPoints];
    // Finds the nearest and farthest projected depths of this ring so NavMapRingShade can dim its
    // far side.
    float nearD = 1e30f, farD = -1e30f;
    for (int k = 0; k < kNavMapRingPoints; ++k) {
        const Vec3 &p = ring.points[k];
        Project(v, {p.x, p.y, p.z}, &c[k], &x[k], &y[k], &d[k]);
        if (d[k] < nearD) nearD = d[k];
        if (d[k] > farD) farD = d[k];
    }
    for (int k = 0; k < kNavMapRingPoints; ++k) {
        // Wraps the last point back to the first so the ring closes.
        const int n = (k + 1) % kNavMapRingPoints;
        Line3D(v, c[k], c[n], x[k], y[k], x[n], y[n], ring.colour, NavMapRingShade(d[k], nearD, farD, b));
    }
}

void DrawLanes(const View &v, int level) {
    // The level becomes a colour byte, so it is clamped to 0..255. NavMapDraw can pass 256 during
    // its fade.
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    // The lanes form a circular list whose head node gHud.navMap.lanes is the sentinel. The walk
    // stops on returning to it, or on a null link.
    for (NavMapLane *l = gHud.navMap.lanes.next; l && l != &gHud.navMap.lanes; l = l->next) {
        Vec3d ca, cb;
        float xa, ya, da, xb, yb, db;
        Project(v, {l->a->x, l->a->y, l->a->z}, &ca, &xa, &ya, &da);
        Project(v, {l->b->x, l->b->y, l->b->z}, &cb, &xb, &yb, &db);
        const uint32_t u = uint32_t(level);
        // A highlighted lane uses the level in all three bytes (a grey). Any other lane uses only
        // the third byte, which PutLine reads as blue; level 255 gives 0xFF0000.
        const uint32_t rgb = l->highlight ? (u | u << 8 | u << 16) : u << 16;
        Line3D(v, ca, cb, xa, ya, xb, yb, rgb, 1.0f);
    }
}

void Text(const View &v, int x, int y, const char *text, int colour = -1) {
    // Without a font, or for a null string, nothing is drawn. A colour of -1 means the HUD's
    // current colour.
    if (!gHud.HudFont || !text) return;
    const ClipRect clip = {v.left, v.top, v.right, v.bottom};
    dunDrawText(v.surface, &x, &y, text, gHud.HudFont, colour < 0 ? gHud.HudColour : colour, &clip);
}

// Caches each named star's screen x, y and depth in mapScratch. DrawStars and DrawMarks read these
// values instead of projecting again, so this must run first in each draw.
void ProjectStars(const View &v) {
    for (int i = 0; i < gWorldUniverseState.dunNamedStarCount; ++i) {
        StarRecord &s = gWorldUniverseState.dunStars[i];
        Vec3d c;
        float x, y, d;
        Project(v, {s.x, s.y, s.z}, &c, &x, &y, &d);
        s.mapScratch[0] = x;
        s.mapScratch[1] = y;
        s.mapScratch[2] = d;
    }
}

void DrawStars(const View &v) {
    for (int i = 0; i < gWorldUniverseState.dunNamedStarCount; ++i) {
        const StarRecord &s = gWorldUniverseState.dunStars[i];
        // Skips stars on or behind the camera plane, NaN depth included.
        if (!(s.mapScratch[2] > 0.0f)) continue;
        // Colour index is the star's colour plus 26, held within 26..47. Example: colour 5.2 gives
        // 31.
        int colour = ClampToInt(s.colour + 26.0f);
        if (colour < 26) colour = 26;
        if (colour > 47) colour = 47;
        const int x = ClampToInt(s.mapScratch[0]), y = ClampToInt(s.mapScratch[1]);
        // Stars flagged Near get a 2×2 dot, all others a single pixel.
        Pixel(v, x, y, colour, (s.flags & StarFlag::Near) ? 2 : 1);
        // Names appear only in mode 'G', and only for stars sharing a bit with the current star
        // filter.
        if (gWorldUniverseState.dunStarMap.mode == 'G' && (s.flags & gWorldUniverseState.dunStarMap.starFilter))
            Text(v, x + 5, y, s.namePointer);
    }
}

// One of the map's icons centred on a point; false when it is not loaded.
bool Icon(const View &v, int icon, int x, int y) {
    // The icon is looked up in dunMapIcons and loaded through resmanLoad on every call.
    auto *handle = static_cast<ResourceHandle *>(gWorldUniverseState.dunMapIcons[icon]);
    const auto *raster = handle ? static_cast<const Raster *>(resmanLoad(handle)) : nullptr;
    // Returning false lets callers draw their line-drawn fallback mark instead.
    if (!raster || !raster->pixels || !v.surface) return false;
    const ClipRect clip = {v.left, v.top, v.right, v.bottom};
    // Offsets by half the raster size so the icon's centre sits on the point.
    BlitGlyphClipped(v.surface, AsSurface(raster), &clip, x - raster->width / 2, y - raster->height / 2, 0);
    return true;
}

void DrawMarks(const View &v) {
    // Route, selected and current-star marks exist only on the galaxy-mode map.
    if (gWorldUniverseState.dunStarMap.mode != 'G') return;
    // Marks are drawn in order route, selected, current, so a later mark overdraws an earlier one
    // on the same star. Each entry's size is the half-width of its fallback square.
    const struct {
        StarRecord *star;
        int colour, size, icon;
    } marks[] = {{gHud.navMap.routeStar, 223, 7, kIconRoute},
                 {gWorldUniverseState.dunStarMap.selectedStar, 97, 5, kIconSelected},
                 {gWorldUniverseState.dunStarMap.currentStar, 160, 3, kIconCurrent}};
    for (const auto &m : marks) {
        // Uses the mapScratch values ProjectStars wrote this draw; a missing star, or one at or
        // behind the camera, gets no mark.
        if (!m.star || !(m.star->mapScratch[2] > 0.0f)) continue;
        if (Icon(v, m.icon, ClampToInt(m.star->mapScratch[0]), ClampToInt(m.star->mapScratch[1]))) continue;
        const float x = m.star->mapScratch[0], y = m.star->mapScratch[1], r = float(m.size);
        // The colour field only chooses the fallback RGB. For example 223 gives 0x00C0FF.
        const uint32_t rgb = m.colour == 223 ? 0x00C0FF : m.colour == 97 ? 0x40FF40 : 0xFFFFFF;
        // Four edges of a square of side 2r centred on the star.
        ClippedLine(v, x - r, y - r, x + r, y - r, rgb);
        ClippedLine(v, x + r, y - r, x + r, y + r, rgb);
        ClippedLine(v, x + r, y + r, x - r, y + r, rgb);
        ClippedLine(v, x - r, y + r, x - r, y - r, rgb);
    }
}

void DrawBodies(const View &v) {
    for (int i = 0; i < gWorldUniverseState.dunStarMap.entryCount; ++i) {
        NavMapBodyEntry &e = gWorldUniverseState.dunStarMap.entries[i];
        Vec3d c;
        // Writes the projection back into the entry, so screenX, screenY and depth hold this
        // draw's values for the parent-distance test below.
        Project(v, e.position, &c, &e.screenX, &e.screenY, &e.depth);
        // Entries with no body, or at or behind the camera plane, are projected but not drawn.
        if (!(e.depth > 0.0f) || !e.body) continue;
        const BodyRecord *b = e.body;
        const int x = ClampToInt(e.screenX), y = ClampToInt(e.screenY);
        // Every visible body gets a 2×2 dot in colour 160, under any icon.
        Pixel(v, x, y, 160, 2);
        // A body with moons far enough to be a dot gets an icon round it.
        if ((b->flags & BodyFlag::HasChildren) && 460.0f * b->radius < e.depth) Icon(v, kIconSmallBody, x, y);
        // Lagrange bodies get an icon, the destination icon when the body is the target LP body. A
        // diamond is drawn only when that icon is missing.
        if ((b->flags & BodyFlag::Lagrange) &&
            !Icon(v, b == gWorldSharedState.dunTargetLpBody ? kIconDestination : kIconLagrange, x, y)) {
            // The destination's mark is larger than a plain point's.
            const float r = b == gWorldSharedState.dunTargetLpBody ? 6.0f : 3.0f;
            const uint32_t rgb = b == gWorldSharedState.dunTargetLpBody ? 0x40FFFF : 0x40A0FF;
            // The four sides of a diamond with radius r around the body's pixel.
            ClippedLine(v, float(x) - r, float(y), float(x), float(y) - r, rgb);
            ClippedLine(v, float(x), float(y) - r, float(x) + r, float(y), rgb);
            ClippedLine(v, float(x) + r, float(y), float(x), float(y) + r, rgb);
            ClippedLine(v, float(x), float(y) + r, float(x) - r, float(y), rgb);
        }
        const BodyRecord *parent = b->parent;
        // A body with no parent, or that is its own parent, is always labelled.
        bool named = !parent || parent == b;
        // A child body is labelled only if its flags meet the body filter and its parent has a map
        // position. Even then, the label is dropped when the parent is close on screen.
        if (!named && (b->flags & gHud.navMap.bodyFilter) && parent->mapPosition) {
            const NavMapBodyEntry *pe = nullptr;
            // Linear search for the parent's entry; if several match, the last one wins.
            for (int j = 0; j < gWorldUniverseState.dunStarMap.entryCount; ++j)
                if (gWorldUniverseState.dunStarMap.entries[j].body == parent)
                    pe = &gWorldUniverseState.dunStarMap.entries[j];
            // With no parent entry the child is named. Otherwise it is named only if it is more
            // than 50 px sideways or 12 px vertically from the parent. Example: parent at
            // (100,100) and child at (130,105) gives no label; child at (160,105) is labelled.
            named = !pe || std::fabs(pe->screenX - e.screenX) > 50.0f || std::fabs(pe->screenY - e.screenY) > 12.0f;
        }
        if (named) Text(v, x, y, b->name);
    }
}

// Any language index of 3 or more falls back to the first text.
const char *ByLanguage(const char *const texts[3]) {
    return texts[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
}

void DrawTexts(const View &v) {
    static const char *const current[3] = {"CURRENT STAR SYSTEM: %s", "SYST\xC8ME STELLAIRE EN COURS: %s",
                                           "AKTUELLES STERNENSYSTEM: %s"};
    static const char *const selected[3] = {"SELECTED STAR: %s",
                                            "\xC9TOILE S\xC9LECTIONN\xC9"
                                            "E: %s",
                                            "AUSGEW\xC4HLTER STERN: %s"};
    static const char *const focus[3] = {"FOCUS: %s", "S\xC9LECTION: %s", "FOKUS: %s"};
    static const char *const noFocus[3] = {"NO FOCUS", "PAS DE S\xC9LECTION", "KEIN FOKUS"};
    static const char *const dest[3] = {"LP DEST: %s (%s)", "DEST PL: %s (%s)", "LP-ZIEL: %s (%s)"};
    static const char *const noDest[3] = {"NO DEST LP", "PAS DE DEST PL", "KEIN LP-ZIEL"};
    // Each line is built in 160 bytes; snprintf cuts longer names rather than overrunning.
    char line[160];
    const int x = v.left + 24;
    // A missing star prints an empty name.
    auto name = [](const StarRecord *s) { return s ? s->namePointer : ""; };
    std::snprintf(line, sizeof line, ByLanguage(current), name(gWorldUniverseState.dunStarMap.currentStar));
    Text(v, x, v.top + 18, line);
    std::snprintf(line, sizeof line, ByLanguage(selected), name(gWorldUniverseState.dunStarMap.selectedStar));
    Text(v, x, v.top + 28, line);
    const int f = gHud.navMap.focusEntry;
    // The focus is named only when its index is within the current entry list and the entry has a
    // body.
    if (f >= 0 && f < gWorldUniverseState.dunStarMap.entryCount && gWorldUniverseState.dunStarMap.entries[f].body)
        std::snprintf(line, sizeof line, ByLanguage(focus), gWorldUniverseState.dunStarMap.entries[f].body->name);
    else std::snprintf(line, sizeof line, "%s", ByLanguage(noFocus));
    Text(v, x, v.top + 38, line);
    // The destination line prefers the stored LP star name and otherwise looks the star up by its
    // code.
    if (gWorldSharedState.dunTargetLpBody)
        std::snprintf(
            line, sizeof line, ByLanguage(dest), gWorldSharedState.dunTargetLpBody->name,
            gHud.navMap.lpStarName ? gHud.navMap.lpStarName : dunStarNameByCode(gWorldSharedState.dunTargetLpStar));
    else std::snprintf(line, sizeof line, "%s", ByLanguage(noDest));
    Text(v, x, v.top + 48, line);
}

}  // namespace

// ---- Projection and clipping ----------------------------------------------------------------------

void NavMapProjectPoint(const NavMapCamera &camera, const Vec3d &p, double scale, Vec3d *c, float *sx, float *sy,
                        float *depth) {
    // Moves the point relative to the eye; dot products with the camera's right, up and forward
    // vectors then give camera-space x, y and depth.
    const Vec3d d = {p.x - camera.eye.x, p.y - camera.eye.y, p.z - camera.eye.z};
    const Vec3d r = {d.x * camera.right.x + d.y * camera.right.y + d.z * camera.right.z,
                     d.x * camera.up.x + d.y * camera.up.y + d.z * camera.up.z,
                     d.x * camera.forward.x + d.y * camera.forward.y + d.z * camera.forward.z};
    *c = r;
    // A zero depth is replaced by a tiny one to avoid dividing by zero. Points behind the camera
    // still project, mirrored, so callers test depth. Example: scale 500 and camera point (10, 5,
    // 100) give sx 50 and sy -25.
    const double z = r.z != 0.0 ? r.z : 1e-30;
    *sx = float(scale * r.x / z);
    // Screen y grows downwards.
    *sy = float(-scale * r.y / z);
    *depth = float(r.z);
}

// Bits: 1 left, 2 right, 4 above, 8 below. The bounds are inclusive, so a point on an edge scores
// 0.
int NavMapOutcode(float x, float y, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    int code = 0;
    if (x < left) code = 1;
    else if (x > right) code = 2;
    if (y < top) code |= 4;
    else if (y > bottom) code |= 8;
    return code;
}

bool NavMapClipLine(float *x0, float *y0, float *x1, float *y1, int16_t left, int16_t top, int16_t right,
                    int16_t bottom) {
    // Cohen–Sutherland clipping: an outside endpoint is moved onto a boundary it crosses, then the
    // endpoint is re-tested.
    int c0 = NavMapOutcode(*x0, *y0, left, top, right, bottom), c1 = NavMapOutcode(*x1, *y1, left, top, right, bottom);
    // After 16 rounds without settling, the segment is rejected.
    for (int guard = 0; guard < 16; ++guard) {
        // Both ends inside: accept. Both outside on a shared side: reject.
        if (!(c0 | c1)) return true;
        if (c0 & c1) return false;
        // Endpoint 0 is moved first whenever it is outside.
        const int code = c0 ? c0 : c1;
        float x = 0.0f, y = 0.0f;
        const float ax = *x0, ay = *y0, bx = *x1, by = *y1;
        // Each boundary that applies replaces the point: the last one wins.
        if (code & 1) y = (left - ax) * (by - ay) / (bx - ax) + ay, x = left;
        if (code & 2) y = (right - ax) * (by - ay) / (bx - ax) + ay, x = right;
        if (code & 4) x = (top - ay) * (bx - ax) / (by - ay) + ax, y = top;
        if (code & 8) x = (bottom - ay) * (bx - ax) / (by - ay) + ax, y = bottom;
        // Two equal non-zero codes were already rejected above, so matching c0 here means endpoint
        // 0 was the one clipped.
        if (code == c0) {
            *x0 = x, *y0 = y;
            c0 = NavMapOutcode(x, y, left, top, right, bottom);
        } else {
            *x1 = x, *y1 = y;
            c1 = NavMapOutcode(x, y, left, top, right, bottom);
        }
    }
    return false;
}

bool NavMapClipNear(Vec3d c0, Vec3d c1, float *x0, float *y0, float *x1, float *y1, double scale, float cx, float cy) {
    // A point counts as in front only at depth kNear or more.
    const bool in0 = c0.z >= kNear, in1 = c1.z >= kNear;
    if (!in0 && !in1) return false;
    if (in0 && in1) return true;
    const Vec3d &front = in0 ? c0 : c1, &back = in0 ? c1 : c0;
    // The denominator is positive because front.z ≥ kNear > back.z. Example: front depth 3e7 and
    // back -1e7 give t = 2e7/4e7 = 0.5, the midpoint.
    const double t = (front.z - kNear) / (front.z - back.z);
    const Vec3d p = {front.x + (back.x - front.x) * t, front.y + (back.y - front.y) * t, kNear};
    // Projects the cut point with the same scale and centre as Project. Only the screen
    // coordinates of the endpoint that was behind are replaced.
    const float x = float(scale * p.x / kNear + cx), y = float(-scale * p.y / kNear + cy);
    if (in0) *x1 = x, *y1 = y;
    else *x0 = x, *y0 = y;
    return true;
}

float NavMapRingShade(float depth, float nearDepth, float farDepth, float b) {
    // Doubling the spread makes the nearest point full brightness and the farthest half. Example:
    // near 10, far 20 gives range 20, so a point at depth 20 gets 0.5·b.
    const float range = 2.0f * (farDepth - nearDepth);
    // A ring seen face-on has every point at one depth: full brightness.
    if (!(range > 0.0f)) return b;
    return (1.0f - (depth - nearDepth) / range) * b;
}

// ---- Drawing -----------------------------------------------------------------------------------

void NavMapDraw(GuiWindow *window) {
    if (!window) return;
    // Builds the rings and lanes if they are not built yet, before anything reads them.
    NavMapEnsureBuilt();
    // The line counter covers only this draw.
    gHud.navMapLinesDrawn = 0;
    View v;
    v.surface = gHud.target ? gHud.target : guiScreen();
    // At 8 bits the lines go through an inverse of the palette: the HUD's
    // when it has one, else the one made from the current palette.
    v.inverse = gHud.HudInverseTable;
    // A 2-byte surface is written directly by PutLine and needs no inverse table.
    if (!v.inverse && v.surface && SurfaceBytesPerPixel(v.surface) != 2) v.inverse = ParticleInverseTable();
    // The window rectangle is taken as inclusive corners: left, top, right, bottom.
    v.left = window->rect[0];
    v.top = window->rect[1];
    v.right = window->rect[2];
    v.bottom = window->rect[3];
    // An empty window or missing surface draws nothing; the counter has already been reset.
    if (!v.surface || v.right <= v.left || v.bottom <= v.top) return;
    v.cx = float(v.left + v.right) / 2.0f;
    v.cy = float(v.top + v.bottom) / 2.0f;
    v.scale = NavMapScale(v.left, v.right);
    // Clears the map area to colour 0 before anything is drawn over it.
    FillRect(v.surface, 0, v.left, v.top, v.right, v.bottom);
    // Advances the camera once per draw by the frame step, before any projection uses it.
    NavMapCameraStep(gCoreState.frame.dunFrameStep);
    // Must precede DrawStars and DrawMarks, which read the cached star positions.
    ProjectStars(v);
    const char mode = gWorldUniverseState.dunStarMap.mode;
    // The camera's remaining transition time drives the globe and lane fades below.
    const int t = gHud.navMap.camera.timeLeft;
    float globe = 0.0f;
    int lanes = -1;
    // 'G' shows everything fully. In 'I' the globe brightens as time runs out; at t = 400, globe
    // is 50 and lanes are 56. In 'T' both fade with t. Other modes show neither.
    if (mode == 'G') globe = 100.0f, lanes = 255;
    else if (mode == 'I') globe = 100.0f - float(t) / 8.0f, lanes = 256 - t / 2;
    else if (mode == 'T') globe = float(t) / 8.0f, lanes = t / 2 > 255 ? 255 : t / 2;
    if (globe > 0.0f)
        for (int r = 0; r < kNavMapGlobeRings; ++r) DrawRing(v, gHud.navMap.rings[r], globe);
    // Lanes are skipped once the level reaches 0 or below; 256 is clamped to 255 inside DrawLanes.
    if (lanes > 0) DrawLanes(v, lanes);
    DrawStars(v);
    // Rings past the globe set, up to ringCount but no more than kNavMapRings, are drawn at full
    // brightness over the stars.
    for (int r = kNavMapGlobeRings; r < gHud.navMap.ringCount && r < kNavMapRings; ++r)
        DrawRing(v, gHud.navMap.rings[r], 100.0f);
    if (mode == 'S') DrawBodies(v);
    // Marks and texts come last so they sit on top of the map.
    DrawMarks(v);
    DrawTexts(v);
    // Redraws the child windows so the buttons over the map are not hidden by the fill.
    guiRedrawWithChildren(window);
}

// Later draws use this surface instead of the GUI screen; a null surface goes back to the screen.
void NavMapDrawInto(Surface *surface) { gHud.target = surface; }

bool NavMapMouseHeld(float *mx, float *my) {
    GuiWindow *w = gHud.navMap.mapWindow;
    // Only while the map window is held. Otherwise false is returned and mx, my are left
    // untouched.
    if (!w || !(w->flags & GuiFlag::Held)) return false;
    // Mouse position as an offset from the window centre in window fractions, -0.5 to 0.5.
    // Example: window x 0..199 and mouse at 150 give 150/200 − 0.5 = 0.25.
    const float width = float(w->rect[2] - w->rect[0] + 1), height = float(w->rect[3] - w->rect[1] + 1);
    *mx = (float(gPlatformState.mouse.x) - w->rect[0]) / width - 0.5f;
    *my = (float(gPlatformState.mouse.y) - w->rect[1]) / height - 0.5f;
    return true;
}

void NavMapMouseDown(GuiWindow *w) {
    if (!w) return;
    const float width = float(w->rect[2] - w->rect[0] + 1), height = float(w->rect[3] - w->rect[1] + 1);
    // Same units as NavMapMouseHeld, so drags can be measured from this press point.
    gHud.navMap.pressX = (float(gPlatformState.mouse.x) - w->rect[0]) / width - 0.5f;
    gHud.navMap.pressY = (float(gPlatformState.mouse.y) - w->rect[1]) / height - 0.5f;
    // Saves the camera yaw and height at the press, as the base for changes made while dragging.
    gHud.navMap.pressYaw = gHud.navMap.camera.yaw;
    gHud.navMap.pressHeight = gHud.navMap.camera.height;
}

void NavMapPress(GuiWindow *w) {
    // The press point is recorded before any pick, so a pick also starts a drag base.
    NavMapMouseDown(w);
    const float x = float(gPlatformState.mouse.x), y = float(gPlatformState.mouse.y);
    if (gWorldUniverseState.dunStarMap.mode == 'G') {
        // Picking works in raw screen coordinates. A hit becomes both the focus and the selected
        // star, and the camera flies to it.
        if (StarRecord *s = NavMapPickStar(x, y)) {
            gHud.navMap.focusStar = gWorldUniverseState.dunStarMap.selectedStar = s;
            NavMapFlyToStar(s);
        }
    } else if (gWorldUniverseState.dunStarMap.mode == 'S') {
        // A negative result means no body was hit, and the focus stays as it was.
        const int e = NavMapPickBody(x, y);
        if (e >= 0) {
            gHud.navMap.focusEntry = int16_t(e);
            NavMapFlyToBody(&gWorldUniverseState.dunStarMap.entries[e]);
        }
    }
}

// ---- Opening and closing ------------------------------------------------------------------------

void NavMapOpenClose(int) {
    // While the lock is set the map neither opens nor closes.
    if (gHud.navMapLock) return;
    // The universe and map data are created on demand, so opening works even before they exist.
    if (!gWorldUniverseState.dunUniverseCreated) dunCreateUniverse();
    NavMapEnsureBuilt();
    // The current star is taken as the first named star in the player's system. It stays null if
    // none matches.
    if (!gWorldUniverseState.dunStarMap.currentStar) {
        for (int i = 0; i < gWorldUniverseState.dunNamedStarCount && !gWorldUniverseState.dunStarMap.currentStar; ++i)
            if (gWorldUniverseState.dunStars[i].system == gWorldSharedState.dunCurrentSystem)
                gWorldUniverseState.dunStarMap.currentStar = &gWorldUniverseState.dunStars[i];
    }
    const bool wasOpen = gHud.starMapOpen;
    // The real-view byte is on exactly when this call closes the map.
    gHud.mapRealView = wasOpen ? 1 : 0;
    // The overlay map is closed in both directions.
    gHud.mapOverlayOpen = 0;
    if (wasOpen) {
        gHud.starMapOpen = gHud.galaxyMapOpen = gHud.solarMapOpen = 0;
    } else {
        guiCloseComArm();
        // Mission flags are reset when a briefing or script pause is active as the map opens.
        if (gScriptInterpState.briefingOpen || gScriptMissionState.scriptPause) ResetMissionFlags();
        gGuiWidgetsState.docViewerOpen = 0;
        gGuiWidgetsState.localSpaceOpen = 0;
        gGuiWidgetsState.objectivesOpen = 0;
        gHud.starMapOpen = 1;
        // Modes 'T' and 'S' open the solar layout; any other mode opens the galaxy layout.
        const bool solar = gWorldUniverseState.dunStarMap.mode == 'T' || gWorldUniverseState.dunStarMap.mode == 'S';
        gHud.solarMapOpen = solar;
        gHud.galaxyMapOpen = !solar;
    }
    guiMarkRedraw();
}

void NavMapCloseIfOpen() {
    if (gHud.starMapOpen) NavMapOpenClose(0);
}

void NavMapToggle() {
    if (gHud.navMapLock) return;
    // The star map is closed first, so the overlay and the full map are never open together.
    if (gHud.starMapOpen) NavMapOpenClose(0);
    gHud.mapOverlayOpen = !gHud.mapOverlayOpen;
    // The companion byte is refreshed only on opening, from bit 0x10 of the ship's class flags; it
    // is 0 without a ship, sim or ship info.
    if (gHud.mapOverlayOpen) {
        const ShipInfo *info = gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim
                                   ? gWorldObjectsState.dunPlayerShip->sim->shipInfo
                                   : nullptr;
        gHud.mapOverlayCompanion = info && (info->classFlags & 0x10) ? 1 : 0;
    }
    gHud.mapRealView = !gHud.mapOverlayOpen;
    guiMarkRedraw();
}

bool NavMapCloseOverlay(int) {
    // Returns whether the overlay was open before, and always leaves it closed with the real view
    // on.
    const bool was = gHud.mapOverlayOpen;
    gHud.mapOverlayOpen = 0;
    gHud.mapRealView = 1;
    return was;
}

bool NavMapKeyHandler(uint16_t key) {
    // Keys are handled only while the star map is open. The key's high byte goes to
    // dunSelectBodyByKey, and any nonzero result counts as handled.
    if (!gHud.starMapOpen) return false;
    return dunSelectBodyByKey(key >> 8) != 0;
}

// ---- The windows -------------------------------------------------------------------------------

namespace {

void Show(GuiWindow *w, const uint8_t *byte) {
    // Missing windows are skipped, so names absent from the screen layout are tolerated.
    if (!w) return;
    w->visible = byte;
    w->flags |= GuiFlag::Visibility;
}

GuiWindow *Bind(const char *name, GuiDrawProc activate, const uint8_t *byte) {
    // With an activate proc the window is bound to it; without one it is only looked up. Either
    // way it is shown per the byte, and it may be null.
    GuiWindow *w = activate ? guiBindActivate(name, activate) : guiFindWindow(name);
    Show(w, byte);
    return w;
}

// Filters 0–2 are bits of the star filter and 3–5 are bits of the body filter. kFilterBits is
// indexed the same way as the filters table in NavMapScreenBuild.
uint32_t *FilterOf(int i) { return i < 3 ? &gWorldUniverseState.dunStarMap.starFilter : &gHud.navMap.bodyFilter; }
constexpr uint32_t kFilterBits[6] = {0x10, 0x80, 0x08, 0x01, 0x04, 0x02};

void ToggleFilter(GuiWindow *w, int i) {
    *FilterOf(i) ^= kFilterBits[i];
    if (i >= 3) NavMapColourOrbits();
    if (w) {
        // The button's state mirrors the bit, 255 on and 0 off, and the window is reloaded to show
        // it.
        w->state = (*FilterOf(i) & kFilterBits[i]) ? 255 : 0;
        guiReload(w);
    }
}

// Only raises the jump request flag; acting on it is left to whatever reads guiSystemJumpRequest.
void Capsule(GuiWindow *) { gGuiCockpitState.guiSystemJumpRequest = 1; }

}  // namespace

void NavMapScreenBuild() {
    // Builds the map data before any window is bound to it.
    NavMapEnsureBuilt();
    Show(guiFindWindow("CMDRealV"), &gHud.mapRealView);
    Bind("SelWin", nullptr, &gHud.starMapOpen);
    // The map window gets the press handler, the draw routine and the mouse-down event. It is
    // saved so NavMapMouseHeld can read its rectangle and held flag.
    if (GuiWindow *map = Bind("SolarMap", NavMapPress, &gHud.starMapOpen)) {
        map->draw = NavMapDraw;
        map->onEvent = NavMapMouseDown;
        gHud.navMap.mapWindow = map;
    }
    // The system-entry button shows only on the galaxy layout, and the galaxy button only on the
    // solar layout.
    Bind("BtNavSolar", NavMapEnterSystem, &gHud.galaxyMapOpen);
    Bind("BtNavGalaxy", NavMapLeaveSystem, &gHud.solarMapOpen);
    Bind("BtNavZoomin", NavMapZoomIn, &gHud.starMapOpen);
    Bind("BtNavZoomout", NavMapZoomOut, &gHud.starMapOpen);
    // The destination-select button is deleted when the Lagrange option is off.
    if (GuiWindow *w = Bind("BtNavSelect", NavMapSelectDestination, &gHud.starMapOpen))
        if (!gCoreState.options.optLagrange) guiMarkForDelete(w);
    guiBindActivate("BtCapsule", Capsule);
    static const struct {
        const char *name;
        GuiDrawProc toggle;
    } filters[6] = {
        {"BtNavStarSystem", [](GuiWindow *w) { ToggleFilter(w, 0); }},
        {"BtNavStarCapsule", [](GuiWindow *w) { ToggleFilter(w, 1); }},
        {"BtNavStarOuter", [](GuiWindow *w) { ToggleFilter(w, 2); }},
        {"BtNavPlanetStar", [](GuiWindow *w) { ToggleFilter(w, 3); }},
        {"BtNavPlanetMoon", [](GuiWindow *w) { ToggleFilter(w, 4); }},
        {"BtNavPlanetPlanet", [](GuiWindow *w) { ToggleFilter(w, 5); }},
    };
    // The star filter buttons show on the galaxy layout and the body filter buttons on the solar
    // layout. Each is stored, even when null, and starts out in its filter's state.
    for (int i = 0; i < 6; ++i) {
        GuiWindow *w = Bind(filters[i].name, filters[i].toggle, i < 3 ? &gHud.galaxyMapOpen : &gHud.solarMapOpen);
        gHud.navMap.filterButtons[i] = w;
        if (!w) continue;
        w->draw = guiDrawDialogueButton;
        w->state = (*FilterOf(i) & kFilterBits[i]) ? 255 : 0;
    }
    // These boxes follow the galaxy layout's byte, the next three the solar layout's.
    for (const char *name : {"NavBox2", "NavBox3", "NavBox4"}) Show(guiFindWindow(name), &gHud.galaxyMapOpen);
    for (const char *name : {"NavBox10", "NavBox11", "NavBox12"}) Show(guiFindWindow(name), &gHud.solarMapOpen);
    if (gGuiSharedState.guiScreen && gGuiSharedState.guiScreen->paneCount > 0) --gGuiSharedState.guiScreen->paneCount;
}

void NavMapRegisterScreen() { guiRegisterScreen("Debug", NavMapScreenBuild, guiCockpitKeyHandler); }
