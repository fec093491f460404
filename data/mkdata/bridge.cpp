// The bridge, ray-cast: a cylinder of wall under a flat ceiling, a window
// of stars over the navigation console, a console and a chair at each
// station, the chart table in the middle with its globe of light. Shapes
// are boxes turned to their station and the table's cylinder; light comes
// from the ring in the ceiling, and the lamps, screens and strips glow by
// themselves.
#include "bridge.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RES/pictures/picture.h"
#include "mkdata.h"
#include "os/files/paths.h"

namespace mkdata {
namespace {

constexpr float kPi = 3.14159265f;
// The room is a cylinder of radius 5 about the y axis, with the floor at y = 0 and the ceiling at
// y = 3.
constexpr float kRoom = 5.0f, kCeiling = 3.0f;
// These are distances from the room's axis along a station's azimuth: the standing eye, the chair
// and the console's centre.
constexpr float kEyeRadius = 2.6f, kSeatRadius = 3.55f, kConsoleRadius = 4.5f;

struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Unit(V3 a) { return a * (1.0f / std::sqrt(Dot(a, a))); }

// Azimuths, clockwise from the bow (+z): command aft, navigation ahead,
// weapons to port, engineering to starboard.
const float kAzimuth[4] = {180, 0, 270, 90};
// The station each side of a station looks at: across the room, left,
// right (the stations of the view's buttons).
const int kLooksAt[4][3] = {{1, 2, 3}, {0, 3, 2}, {3, 1, 0}, {2, 0, 1}};
// Command amber, navigation green, weapons red, engineering blue.
const float kTint[4][3] = {{255, 170, 50}, {80, 230, 120}, {240, 70, 60}, {70, 150, 255}};
const char *const kLabel[4] = {"COM", "NAV", "WEP", "ENG"};

// Gives a point at radius r and height y. Azimuth 0 is +z and 90 is +x, so AtAzimuth(90, r, y) is
// (r, y, 0).
V3 AtAzimuth(float degrees, float r, float y) {
    const float a = degrees * kPi / 180;
    return {r * std::sin(a), y, r * std::cos(a)};
}
// Uses the same convention as AtAzimuth and ignores height: from the origin towards (1, ·, 0) the
// heading is 90.
float HeadingTo(V3 from, V3 to) { return std::atan2(to.x - from.x, to.z - from.z) * 180 / kPi; }
// Brings an angle into -180..180 (270 becomes -90), so differences take the short way round.
float Wrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}
// Integer mixing with unsigned wraparound. It gives steady pseudo-random bits for star cells, lamp
// blinking and console lamps, with the same values on every run.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// A 5 x 7 letter of the labels, a row of five bits a line.
bool Glyph(char ch, int col, int row) {
    // Bit 4 of a row is the leftmost column.
    static const struct {
        char ch;
        uint8_t rows[7];
    } kGlyphs[] = {
        {'C', {14, 17, 16, 16, 16, 17, 14}}, {'O', {14, 17, 17, 17, 17, 17, 14}}, {'M', {17, 27, 21, 21, 17, 17, 17}},
        {'N', {17, 25, 21, 19, 17, 17, 17}}, {'A', {14, 17, 17, 31, 17, 17, 17}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
        {'W', {17, 17, 17, 21, 21, 27, 17}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
        {'G', {14, 17, 16, 23, 17, 17, 15}},
    };
    // A letter that is not in the table draws nothing.
    for (const auto &g : kGlyphs)
        if (g.ch == ch) return (g.rows[row] >> (4 - col)) & 1;
    return false;
}
// True where a label's letters are, at (u, v) in 0..1 over its box.
bool Label(const char *text, float u, float v) {
    // Three letters of five columns each, with one gap column between them, make 17 columns.
    const int n = 3, cols = n * 6 - 1;
    const int c = int(u * float(cols)), r = int(v * 7);
    // The explicit u < 0 and v < 0 checks are needed because int() truncates towards zero: u =
    // -0.03 would otherwise become column 0. Gap columns (5 and 11) are blank.
    if (u < 0 || v < 0 || c >= cols || r >= 7 || c % 6 == 5) return false;
    return Glyph(text[c / 6], c % 6, r);
}

struct Scene {
    int station, frame, frames, variant;
    // Everything animated takes its angle from phase, so the picture at frame 0 matches the one at
    // frame == frames, and the animation loops.
    float phase;  // frame / frames
};

// A box turned to an azimuth: half sizes across (x), up (y) and out from
// the middle of the room (z).
struct Box {
    V3 centre;
    // In degrees. The box's local z axis points along this azimuth, outwards from the room's
    // middle, so local -z faces the room.
    float azimuth;
    V3 half;
};

struct Hit {
    // Starts far away so that the first test always takes the hit. Each Hit routine overwrites the
    // record only with something nearer.
    float t = 1e30f;
    V3 normal{0, 1, 0};
    int kind = 0;  // what was hit (below)
    int id = 0;    // its station
    // For boxes this is in the box's frame; for the table and the room it is the world point.
    V3 local{};    // the box's own coordinates of the point
};
enum Kind { kNothing, kWall, kFloor, kCeilingKind, kConsole, kSeat, kBack, kPedestal, kTableSide, kTableTop };

// A slab test in the box's own frame. The ray is turned onto the box's axes; for each axis, the
// entry and exit distances through the two faces are found; the latest entry t0 and earliest exit
// t1 bound the hit. For example, with half 1 on x, origin at local x = -3 and direction +x, the
// entry is at t = 2 through the -x face and the exit is at t = 4.
void HitBox(const Box &b, int kind, int id, V3 o, V3 d, Hit &hit) {
    const float a = b.azimuth * kPi / 180;
    const V3 ex{std::cos(a), 0, -std::sin(a)}, ey{0, 1, 0}, ez{std::sin(a), 0, std::cos(a)};
    const V3 r = o - b.centre;
    const float lo[3] = {Dot(r, ex), Dot(r, ey), Dot(r, ez)}, ld[3] = {Dot(d, ex), Dot(d, ey), Dot(d, ez)};
    const float half[3] = {b.half.x, b.half.y, b.half.z};
    float t0 = -1e30f, t1 = 1e30f;
    int axis = 0;
    float sign = 1;
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to a slab misses unless its origin lies between the slab's faces.
        if (std::fabs(ld[k]) < 1e-9f) {
            if (std::fabs(lo[k]) > half[k]) return;
            continue;
        }
        float ta = (-half[k] - lo[k]) / ld[k], tb = (half[k] - lo[k]) / ld[k];
        // The sign is that of the face entered: with ld > 0 the ray enters through -half and the
        // normal is -axis; after the swap it enters through +half.
        float s = -1;
        if (ta > tb) {
            std::swap(ta, tb);
            s = 1;
        }
        if (ta > t0) {
            t0 = ta;
            axis = k;
            sign = s;
        }
        t1 = std::min(t1, tb);
    }
    // Misses when the slabs do not overlap, when the entry is behind the eye or at it (which
    // includes an eye inside the box), or when something nearer was already found.
    if (t0 > t1 || t0 <= 1e-4f || t0 >= hit.t) return;
    const V3 axes[3] = {ex, ey, ez};
    hit.t = t0;
    hit.normal = axes[axis] * sign;
    hit.kind = kind;
    hit.id = id;
    hit.local = {lo[0] + ld[0] * t0, lo[1] + ld[1] * t0, lo[2] + ld[2] * t0};
}

// The chart table is a cylinder of radius 0.5 from the floor to 0.3. Its top can only be seen by
// rays going down.
void HitTable(V3 o, V3 d, Hit &hit) {
    constexpr float r = 0.5f, top = 0.3f;
    if (d.y < 0) {
        const float t = (top - o.y) / d.y;
        const V3 p = o + d * t;
        if (t > 0 && t < hit.t && p.x * p.x + p.z * p.z <= r * r) {
            hit.t = t;
            hit.normal = {0, 1, 0};
            hit.kind = kTableTop;
            hit.local = p;
        }
    }
    const float a = d.x * d.x + d.z * d.z, b = 2 * (o.x * d.x + o.z * d.z), c = o.x * o.x + o.z * o.z - r * r;
    const float disc = b * b - 4 * a * c;
    // A vertical ray cannot meet the side.
    if (a < 1e-9f || disc < 0) return;
    // Takes the nearer root, where the ray enters the side, and keeps it only between floor and
    // top.
    const float t = (-b - std::sqrt(disc)) / (2 * a);
    const V3 p = o + d * t;
    if (t > 0 && t < hit.t && p.y >= 0 && p.y <= top) {
        hit.t = t;
        hit.normal = Unit({p.x, 0, p.z});
        hit.kind = kTableSide;
        hit.local = p;
    }
}

// The room's wall, floor or ceiling where the ray leaves it.
void HitRoom(V3 o, V3 d, Hit &hit) {
    // The eye is inside the cylinder (c < 0), so the larger root is where the ray leaves. max(0,
    // ·) keeps rounding from producing a NaN.
    const float a = d.x * d.x + d.z * d.z, b = 2 * (o.x * d.x + o.z * d.z), c = o.x * o.x + o.z * o.z - kRoom * kRoom;
    float t = 1e30f;
    if (a > 1e-9f) t = (-b + std::sqrt(std::max(0.0f, b * b - 4 * a * c))) / (2 * a);
    int kind = kWall;
    // The floor or ceiling plane replaces the wall when it is nearer. For example, an eye at
    // height 1.7 looking straight down has a = 0, and the floor takes t = 1.7.
    if (d.y < 0 && (0 - o.y) / d.y < t) t = (0 - o.y) / d.y, kind = kFloor;
    if (d.y > 0 && (kCeiling - o.y) / d.y < t) t = (kCeiling - o.y) / d.y, kind = kCeilingKind;
    // Trace calls this first with the hit still empty, so the room always supplies the background
    // that nearer shapes then replace.
    if (t >= hit.t) return;
    const V3 p = o + d * t;
    hit.t = t;
    hit.kind = kind;
    hit.local = p;
    // The wall's normal points inwards, towards the axis.
    hit.normal = kind == kFloor ? V3{0, 1, 0} : kind == kCeilingKind ? V3{0, -1, 0} : Unit({-p.x, 0, -p.z});
}

// Space through the window: a faint nebula, stars and a banded world.
V3 Space(V3 d, const Scene &s) {
    // Converts the ray to azimuth and elevation in degrees. The clamp keeps asin in its domain.
    const float az = std::atan2(d.x, d.z) * 180 / kPi, el = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 180 / kPi;
    const float cloud = std::max(0.0f, std::sin(az * 0.09f + 1.3f) + std::cos(el * 0.12f - 0.4f) - 0.6f);
    V3 c{6 + 40 * cloud, 4 + 12 * cloud, 14 + 50 * cloud};
    // The world low to starboard, lit from port.
    const V3 centre = Unit(AtAzimuth(20, 1, -0.2f));
    // Compares angles: the world fills an 11-degree cone about its centre.
    const float cosAngle = Dot(d, centre), radius = 11 * kPi / 180;
    const float angle = std::acos(std::clamp(cosAngle, -1.0f, 1.0f));
    if (angle < radius) {
        // q runs from 0 at the centre to 1 at the edge; nz is the sphere's facing, so the limb
        // darkens.
        const float q = angle / radius, nz = std::sqrt(1 - q * q);
        const V3 right = Unit({centre.z, 0, -centre.x});
        // u is the sideways offset across the disc, scaled by sin(radius) to about -1..1. Light
        // falls off towards +u.
        const float u = Dot(d - centre * cosAngle, right) / std::sin(radius);
        const float lit = std::clamp(-u * 0.8f + nz * 0.6f, 0.0f, 1.0f);
        // The bands follow elevation.
        const float band = 0.75f + 0.25f * std::sin((el + 12) * 1.7f);
        return V3{60, 110, 190} * (lit * band) + V3{4, 6, 12};
    }
    // A halo up to 4% beyond the edge, fading from full at the edge to nothing at 1.04 radii.
    if (angle < radius * 1.04f) return c + V3{40, 80, 160} * (1 - (angle / radius - 1) / 0.04f);
    const float cell = 0.55f;
    // The sky is cut into 0.55-degree cells, and each cell's hash decides its star.
    const int i = int(std::floor(az / cell)), j = int(std::floor(el / cell));
    const uint32_t h = Hash(uint32_t(i + 1000), uint32_t(j + 1000));
    // About 70 cells in 1024 hold a star.
    if ((h & 1023) < 70) {
        // The star sits within the middle 60% of its cell on each axis.
        const float sx = (float(i) + 0.2f + 0.6f * float((h >> 10) & 255) / 255) * cell;
        const float sy = (float(j) + 0.2f + 0.6f * float((h >> 18) & 255) / 255) * cell;
        const float dist = std::hypot(az - sx, el - sy);
        // Brightness runs from 120 to 246.
        float b = 120 + float((h >> 26) & 63) * 2;
        // One star in eight (bits 5 to 7 clear) twinkles. The cosine completes one period per
        // loop, and bits 0 to 3 offset its start.
        if (((h >> 5) & 7) == 0) b *= 0.6f + 0.4f * std::cos(2 * kPi * (s.phase + float(h & 15) / 16));
        // A bright core within 0.11 degrees, then a faint halo out to 0.2.
        if (dist < 0.11f) return c + V3{b, b, b + 20};
        if (dist < 0.2f) return c + V3{b, b, b + 20} * 0.3f;
    }
    return c;
}

// A station's wall display: bars and a trace in its colour, moving once a
// loop.
V3 Display(int station, float u, float v, const Scene &s, bool named) {
    // u runs across and v runs down, both 0..1 over the display.
    const float *tint = kTint[station];
    const V3 ink{tint[0], tint[1], tint[2]};
    V3 c{6, 10, 16};
    // The station's name over the wall display, readable across the room.
    if (named && v < 0.24f) return Label(kLabel[station], (u - 0.36f) / 0.28f, (v - 0.04f) / 0.17f) ? ink : c;
    // A faint tinted grid, 10 cells across and 8 down.
    if (std::fmod(u * 10, 1.0f) < 0.04f || std::fmod(v * 8, 1.0f) < 0.05f) c = c + ink * 0.08f;
    // w makes one turn per loop; variants are offset by 2.1 radians so their motion differs.
    const float w = 2 * kPi * s.phase + float(s.variant) * 2.1f;
    if (v > 0.5f) {
        // The lower half has nine bars, each filling the middle 60% of its ninth and rising from v
        // = 0.95 by 0.2 ± 0.18. For example, u = 0.5 is bar 4 with within = 0.5, so the pixel is
        // inside the bar.
        const int bar = int(u * 9);
        const float within = u * 9 - float(bar);
        // The frequency is 1 or 2 turns per loop, alternating by bar, so every bar returns to its
        // start when the loop ends.
        const float height = 0.2f + 0.18f * std::sin(w * float(1 + (bar + s.variant) % 2) + float(bar) * 1.3f);
        if (within > 0.2f && within < 0.8f && v > 0.95f - height && v < 0.95f) c = ink * 0.8f;
    } else {
        // The upper half shows a trace about v = 0.37 with two waves across. It has a core within
        // 0.018 and a glow out to 0.04.
        const float trace = 0.37f + 0.09f * std::sin(2 * kPi * u * 2 + w) * std::cos(kPi * u + float(s.variant));
        if (std::fabs(v - trace) < 0.018f) c = ink;
        else if (std::fabs(v - trace) < 0.04f) c = c + ink * 0.25f;
    }
    return c;
}

// A single point lamp under the ceiling's centre, with falloff 1 / (1 + 0.12 d²) and ambient 0.38.
// There are no shadows. Directly under it on the floor, d² = 8.12 and diffuse = 2.2 / 1.97 = 1.11,
// so the albedo is scaled by 1.49. BridgeView clips channels at 255.
V3 Shade(V3 albedo, V3 p, V3 n) {
    const V3 lamp{0, 2.85f, 0};
    V3 l = lamp - p;
    const float d2 = Dot(l, l);
    l = l * (1.0f / std::sqrt(d2));
    const float diffuse = std::max(0.0f, Dot(n, l)) * 2.2f / (1 + 0.12f * d2);
    return albedo * (0.38f + diffuse);
}

V3 Wall(V3 p, V3 d, const Scene &s, V3 n) {
    // phi is the wall point's azimuth (0 at the bow) and y is its height.
    const float phi = std::atan2(p.x, p.z) * 180 / kPi, y = p.y;
    // The light strip under the ceiling glows by itself and is not shaded.
    if (y > 2.78f && y < 2.86f) return {210, 225, 255};
    // The great window over the navigation console.
    if (std::fabs(phi) < 42 && y > 1.25f && y < 2.65f) {
        // Struts every 14 degrees, plus a frame along the window's top and bottom edges.
        const float strut = std::fabs(std::remainder(phi, 14.0f));
        if (strut < 0.5f || y < 1.3f || y > 2.6f) return Shade({45, 50, 60}, p, n);
        // Uses the ray's direction rather than the point, so space lies at infinity and does not
        // shift as the eye moves.
        return Space(d, s);
    }
    // Wall displays over every station except navigation, whose wall holds the window. Each is 28
    // degrees wide, from 1.3 to 2.3 high, with a dark rim.
    for (int st : {0, 2, 3}) {
        const float rel = Wrap(phi - kAzimuth[st]);
        if (std::fabs(rel) < 14 && y > 1.3f && y < 2.3f) {
            if (std::fabs(rel) > 13.3f || y < 1.34f || y > 2.26f) return Shade({30, 32, 38}, p, n);
            // rel -14..14 maps to u 0..1; v runs from 0 at the top (2.3) to 1 at 1.3.
            return Display(st, (rel + 14) / 28, (2.3f - y) / 1.0f, s, true);
        }
    }
    V3 albedo = y < 1.1f ? V3{58, 64, 76} : V3{80, 88, 104};
    // Ribs every 15 degrees: a dark core, then a brighter edge.
    const float rib = std::fabs(std::remainder(phi, 15.0f));
    if (rib < 0.35f) albedo = {50, 55, 66};
    else if (rib < 0.55f) albedo = albedo * 1.2f;
    if (std::fabs(y - 1.1f) < 0.02f || std::fabs(y - 2.7f) < 0.015f) albedo = albedo * 0.6f;
    // Small lamps along the lower wall between the stations.
    const float lampPhi = std::remainder(phi - 7.5f, 15.0f);
    if (std::fabs(y - 0.9f) < 0.035f && std::fabs(lampPhi) < 0.4f) {
        // Adding 360 keeps the floor's argument positive, so each 15-degree sector gets one index,
        // from 12 to 35.
        const int k = int(std::floor((phi + 360) / 15));
        // The frame term steps four times per loop. The lamp is lit in two of the three residues;
        // otherwise the shaded wall shows through.
        if ((Hash(uint32_t(k), uint32_t(s.variant)) + uint32_t(s.frame * 4 / std::max(1, s.frames))) % 3)
            return {120, 200, 255};
    }
    return Shade(albedo, p, n);
}

V3 Floor(V3 p, V3 n) {
    const float r = std::hypot(p.x, p.z);
    // A glowing floor ring at radius 1.45 to 1.52.
    if (r > 1.45f && r < 1.52f) return {50, 140, 180};
    V3 albedo{48, 52, 60};
    // Dark seams every 0.75 along x and z.
    if (std::fabs(std::remainder(p.x, 0.75f)) < 0.012f || std::fabs(std::remainder(p.z, 0.75f)) < 0.012f)
        albedo = {30, 32, 38};
    return Shade(albedo, p, n);
}

V3 Ceiling(V3 p, V3 n) {
    const float r = std::hypot(p.x, p.z);
    // The lamp ring and the central disc glow. The lamp in Shade hangs at 2.85, just below them.
    if ((r > 2.0f && r < 2.12f) || r < 0.35f) return {200, 210, 230};
    V3 albedo{42, 46, 54};
    // Radial seams every 30 degrees.
    if (std::fabs(std::remainder(std::atan2(p.x, p.z) * 180 / kPi, 30.0f)) < 0.6f) albedo = {30, 33, 40};
    return Shade(albedo, p, n) * 0.8f;
}

// A console: its top's screen, and on the side towards the room its
// station's name and a row of lamps.
V3 Console(const Hit &h, V3 p, const Scene &s) {
    const int st = h.id;
    const V3 ink{kTint[st][0], kTint[st][1], kTint[st][2]};
    const V3 l = h.local;
    // The top face carries a 1.7 × 0.5 screen, centred in the 2.0 × 0.7 top.
    if (h.normal.y > 0.5f) {
        if (std::fabs(l.x) < 0.85f && std::fabs(l.z) < 0.25f) {
            const float u = (l.x + 0.85f) / 1.7f, v = (l.z + 0.25f) / 0.5f;
            return Display(st, u, v, s, false) * 0.9f;
        }
        return Shade({40, 44, 52}, p, h.normal);
    }
    // Local z below -0.34 (half depth 0.35) is the face towards the room. The front and back faces
    // are the only sides whose |normal.y| is small and whose l.z reaches -0.34.
    if (std::fabs(h.normal.y) < 0.5f && l.z < -0.34f) {  // the side towards the room
        // u runs across the face and v down from its top edge; 0.475 is the half height.
        const float u = (l.x + 1.0f) / 2.0f, v = (0.475f - l.y) / 0.95f;
        if (Label(kLabel[st], (u - 0.32f) / 0.36f, (v - 0.12f) / 0.36f)) return ink;
        // A row of eight lamps (slots 1 to 8 of 10) at v 0.72, each filling the middle 44% of its
        // slot.
        if (std::fabs(v - 0.72f) < 0.05f) {
            const float slot = u * 10;
            const int k = int(slot);
            if (std::fabs(slot - float(k) - 0.5f) < 0.22f && k > 0 && k < 9) {
                // Frame mod 8 picks one of the hash's bits 4 to 11, so the pattern repeats every
                // eight frames.
                const bool on = (Hash(uint32_t(k), uint32_t(st), uint32_t(s.variant)) >> (s.frame % 8 + 4)) & 1;
                return on ? ink : ink * 0.2f;
            }
        }
        return Shade({46, 50, 60}, p, h.normal);
    }
    return Shade({52, 57, 68}, p, h.normal);
}

// The globe of light over the chart table: lines of latitude and longitude
// turning once a loop through one step of its grid.
V3 Globe(V3 o, V3 d, float limit, const Scene &s) {
    const V3 c{0, 1.45f, 0};
    const float r = 0.42f;
    const V3 oc = o - c;
    const float b = Dot(oc, d), cc = Dot(oc, oc) - r * r, disc = b * b - cc;
    if (disc < 0) return {0, 0, 0};
    // Each variant tilts the grid differently.
    const float tilt = 0.35f + 0.25f * float(s.variant);
    V3 glow{0, 0, 0};
    for (int side = 0; side < 2; ++side) {
        const float t = -b + (side ? 1 : -1) * std::sqrt(disc);
        if (t <= 0 || t >= limit) continue;
        const V3 q = (o + d * t - c) * (1 / r);
        // Tilted about x, turned about the tilted axis.
        const float y = q.y * std::cos(tilt) - q.z * std::sin(tilt), z = q.y * std::sin(tilt) + q.z * std::cos(tilt);
        // The grid step is 30 degrees and the turn is 30 × phase, so one loop advances exactly one
        // step and the last frame joins the first.
        const float lon = std::atan2(q.x, z) * 180 / kPi + 30 * s.phase,
                    lat = std::asin(std::clamp(y, -1.0f, 1.0f)) * 180 / kPi;
        const float weight = side ? 0.35f : 0.75f;
        glow = glow + V3{4, 12, 16} * weight;
        if (std::fabs(std::remainder(lon, 30.0f)) < 1.6f || std::fabs(std::remainder(lat, 22.5f)) < 1.4f)
            glow = glow + V3{30, 110, 140} * weight;
    }
    return glow;
}

V3 Trace(V3 o, V3 d, const Scene &s) {
    Hit hit;
    HitRoom(o, d, hit);
    // Shapes are tested after the room and replace it only where they are nearer.
    for (int st = 0; st < 4; ++st) {
        const float a = kAzimuth[st];
        // The console rests on the floor, with half height 0.475. Its outer face at radius 4.85
        // stays inside the wall at 5.
        HitBox({AtAzimuth(a, kConsoleRadius, 0.475f), a, {1.0f, 0.475f, 0.35f}}, kConsole, st, o, d, hit);
        if (st == s.station) continue;  // the captain's own chair is behind him
        // The chair stands beside the console's middle, clear of its name.
        const V3 aside = V3{std::cos(a * kPi / 180), 0, -std::sin(a * kPi / 180)} * 0.65f;
        // Seat, back and pedestal are placed along the station's azimuth. The back is 0.27 nearer
        // the room's middle, since local z points outwards.
        HitBox({AtAzimuth(a, kSeatRadius, 0.47f) + aside, a, {0.28f, 0.05f, 0.28f}}, kSeat, st, o, d, hit);
        HitBox({AtAzimuth(a, kSeatRadius - 0.27f, 0.86f) + aside, a, {0.28f, 0.34f, 0.05f}}, kBack, st, o, d, hit);
        HitBox({AtAzimuth(a, kSeatRadius, 0.21f) + aside, a, {0.06f, 0.21f, 0.06f}}, kPedestal, st, o, d, hit);
    }
    HitTable(o, d, hit);
    const V3 p = o + d * hit.t;
    V3 c;
    switch (hit.kind) {
    case kWall: c = Wall(p, d, s, hit.normal); break;
    case kFloor: c = Floor(p, hit.normal); break;
    case kCeilingKind: c = Ceiling(p, hit.normal); break;
    case kConsole: c = Console(hit, p, s); break;
    case kSeat:
    case kBack: c = Shade({96, 38, 36}, p, hit.normal); break;
    case kPedestal: c = Shade({70, 74, 82}, p, hit.normal); break;
    case kTableSide: c = Shade({50, 55, 66}, p, hit.normal); break;
    case kTableTop: {
        const float r = std::hypot(p.x, p.z);
        // The top's rim beyond 0.44 glows. Inside it, blue is added that fades outwards: +60, +90
        // at the centre down to about +7, +11 at r = 0.44.
        c = r > 0.44f ? V3{80, 200, 230} : Shade({20, 40, 50}, p, hit.normal) + V3{0, 60, 90} * (1 - 2 * r);
        break;
    }
    // Nothing was hit, which gives black.
    default: c = {0, 0, 0};
    }
    // The globe is added last, so it shows over whatever lies beyond it.
    return c + Globe(o, d, hit.t, s);
}

// A chevron at the screen's edge where the view turns.
void Marks(Canvas &c, bool left, bool right) {
    // s scales the 640-wide design to the picture's width. u is the distance from the marked edge
    // and v the distance from the vertical middle.
    const float s = float(c.w) / 640.0f;
    for (int side = 0; side < 2; ++side) {
        if (!(side ? right : left)) continue;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const float u = side ? float(c.w - 1 - x) / s : float(x) / s;
                const float v = std::fabs(float(y) - float(c.h) / 2) / s;
                if (v > 24) continue;
                // Two chevrons with tips 10 and 22 from the edge, arms of slope 0.5, and a half
                // width of 2.2. At the middle row the first covers u 7.8 to 12.2; 20 rows away it
                // lies at u = 20.
                for (float tip : {10.0f, 22.0f})
                    if (std::fabs(u - (tip + v * 0.5f)) < 2.2f) {
                        float *px = c.At(x, y);
                        // Blends 60% towards a light grey.
                        for (int k = 0; k < 3; ++k) px[k] = px[k] * 0.4f + 200 * 0.6f;
                    }
            }
    }
}

}  // namespace

// The eye stands at the station, looking towards the console of kLooksAt[st][from], and eases
// round to that of [to] as t goes 0..1. While rise < 1 it also moves from the chair, facing the
// console at yaw az and pitch -22, to standing at pitch -7. For example, rise 0.5 eases to 0.5,
// giving pitch -14.5.
Canvas BridgeView(const BridgeShot &shot, int w, int h) {
    Canvas c(w, h);
    const int st = shot.station;
    const float az = kAzimuth[st];
    const V3 standing = AtAzimuth(az, kEyeRadius, 1.7f), seated = AtAzimuth(az, kSeatRadius + 0.05f, 1.2f);
    const auto heading = [&](int side) {
        return HeadingTo(standing, AtAzimuth(kAzimuth[kLooksAt[st][side]], kConsoleRadius, 1.1f));
    };
    // Smoothstep, 3t² - 2t³, maps 0, 0.5 and 1 to themselves and starts and ends with zero slope.
    const float ease = shot.t * shot.t * (3 - 2 * shot.t), rise = shot.rise * shot.rise * (3 - 2 * shot.rise);
    // Wrap turns the short way: from 170 to -170 is 20 degrees, not 340.
    float yaw = heading(shot.from) + Wrap(heading(shot.to) - heading(shot.from)) * ease;
    float pitch = -7;
    V3 eye = standing;
    if (shot.rise < 1) {
        // From the console (the seat faces the wall) round to the room.
        yaw = az + Wrap(yaw - az) * rise;
        pitch = -22 + 15 * rise;
        eye = seated + (standing - seated) * rise;
    }
    const float ya = yaw * kPi / 180, pa = pitch * kPi / 180;
    // Forward, right and up are orthonormal; right stays level.
    const V3 forward{std::sin(ya) * std::cos(pa), std::sin(pa), std::cos(ya) * std::cos(pa)};
    const V3 right{std::cos(ya), 0, -std::sin(ya)};
    const V3 up{-std::sin(ya) * std::sin(pa), std::cos(pa), -std::cos(ya) * std::sin(pa)};
    // The vertical field is 58 degrees; the horizontal follows the aspect. At 640 × 440, tanV =
    // 0.554 and tanH = 0.806.
    const float tanV = std::tan(29 * kPi / 180), tanH = tanV * float(w) / float(h);
    // A frame count below 1 counts as 1, which keeps the phase's division finite.
    const Scene scene{st, shot.frame, std::max(1, shot.frames), shot.variant,
                      float(shot.frame) / float(std::max(1, shot.frames))};
    // n × n rays per pixel through the centres of its sub-cells. With n = 2 the offsets are 0.25
    // and 0.75.
    const int n = std::max(1, shot.samples);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            V3 sum{0, 0, 0};
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const float u = (2 * (float(x) + (float(sx) + 0.5f) / float(n)) / float(w) - 1) * tanH;
                    // Rows run downwards, so v is flipped.
                    const float v = (1 - 2 * (float(y) + (float(sy) + 0.5f) / float(n)) / float(h)) * tanV;
                    sum = sum + Trace(eye, Unit(forward + right * u + up * v), scene);
                }
            sum = sum * (1.0f / float(n * n));
            float *px = c.At(x, y);
            // Only the upper end is clipped; bright lamps and glows saturate there.
            px[0] = std::min(255.0f, sum.x);
            px[1] = std::min(255.0f, sum.y);
            px[2] = std::min(255.0f, sum.z);
        }
    // The left chevron is drawn on every view but the left one (side 1), and the right chevron on
    // every view but the right one (side 2).
    if (shot.marks) Marks(c, shot.from != 1, shot.from != 2);
    return c;
}

}  // namespace mkdata

namespace {

// The look-around pictures: each station's standing view and its two
// turned views, 640 x 440 (the screen between its two console strips).
bool WriteBridgeViews(const mkdata::Context &ctx) {
    mkdata::OutPath(ctx, "vek/resource/art/gui/x");
    char old[4096];
    // The picture names are relative, so the output folder becomes the working directory for the
    // writes and the old one is restored after. A failed getcwd or chdir ends the routine before
    // anything is written.
    if (!getcwd(old, sizeof old) || chdir(ctx.out.c_str()) != 0) return false;
    osFlushPathCache();
    uint8_t pal[PaletteBytes];
    mkdata::GamePalette(pal);
    std::vector<uint8_t> p768(768);
    // The game palette has four bytes per entry; the PCX saver takes the first three of each as
    // RGB.
    for (int i = 0; i < 256; ++i) std::memcpy(&p768[size_t(i) * 3], pal + i * 4, 3);
    static const char *const kStations[4] = {"cmd", "nav", "wep", "eng"};
    static const char *const kSides[3] = {"std", "lft", "rgt"};
    bool ok = true;
    // Makes twelve pictures, 4 stations × 3 sides. Station 1, side 1 becomes sv_navlft.pcx.
    // Writing stops at the first failure, but the directory is still restored.
    for (int st = 0; st < 4 && ok; ++st)
        for (int side = 0; side < 3 && ok; ++side) {
            mkdata::BridgeShot shot;
            shot.station = st;
            // from equals to, so the heading does not depend on t.
            shot.from = shot.to = side;
            shot.marks = true;
            // 2 × 2 samples per pixel.
            shot.samples = 2;
            const std::vector<uint8_t> px = mkdata::ToGamePalette(mkdata::BridgeView(shot, 640, 440), pal);
            const std::string name =
                std::string("vek\\resource\\art\\gui\\sv_") + kStations[st] + kSides[side] + ".pcx";
            PcxImage *image = MakePcxImage(nullptr, 0, px.data(), 640, 440, p768.data());
            ok = pcxSave(name.c_str(), image);
            pcxFree(image);
            if (!ok) std::fprintf(stderr, "mkdata: cannot write %s\n", name.c_str());
        }
    if (chdir(old) != 0) return false;
    osFlushPathCache();
    return ok;
}

mkdata::Generator gBridgeViews("22-bridge-views", WriteBridgeViews);

}  // namespace
