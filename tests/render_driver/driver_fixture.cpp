/*
 * Test fixture for the z-buffer software renderer: it allocates a colour target, a matching
 * DEPTH_16 target and, for INDEX_8, a 256-entry palette. It also builds actors, models, materials
 * and checker textures under a shared world actor, then reads pixels back. The fixture needs a
 * call order. SetUp makes the world, and start must run before render and before any pixel read.
 * perspectiveCamera takes its aspect from the colour target only once start has run. TearDown ends
 * the renderer if it is still active.
 */
#include "driver_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace srtest {

namespace {

// Ramp end colours in palette order; paletteEntry scales ramp n's entry by (k + 1) / 32.
const vt_colour kRamps[7] = {0xFFFFFF, 0xFF4040, 0x40FF40, 0x4060FF, 0xFFFF40, 0xFF40FF, 0xFFA040};

// Start of row y, counted from base_y; callers add base_x times the bytes per pixel themselves.
vt_uint_8 *row(const vt_pixelmap *pm, int y) {
    return static_cast<vt_uint_8 *>(pm->pixels) + ptrdiff_t(pm->base_y + y) * pm->row_bytes;
}

}  // namespace

vt_colour paletteEntry(int i) {
    // Entries outside the ramps are greys, with each channel equal to i.
    if (i < 16 || i >= 240) return vt_colour(i) * 0x010101u;
    // Example: i = 63 gives ramp 1 and k = 15, so 0xFF4040 becomes 0x7F2020 (255 * 16 / 32 = 127).
    const int ramp = (i - 16) / 32, k = (i - 16) % 32;
    const vt_colour c = kRamps[ramp];
    auto ch = [&](int shift) { return vt_colour(((c >> shift) & 0xFF) * (k + 1) / 32) << shift; };
    return ch(16) | ch(8) | ch(0);
}

void place(vt_actor *a, float x, float y, float z, float rx, float ry) {
    a->t.type = VT_TRANSFORM_MATRIX34;
    // The x rotation is set first, then the y rotation and the translation are applied after it.
    VtMatrix34RotateX(&a->t.t.mat, VT_ANGLE_DEG(rx));
    VtMatrix34PostRotateY(&a->t.t.mat, VT_ANGLE_DEG(ry));
    VtMatrix34PostTranslate(&a->t.t.mat, x, y, z);
}

void DriverTest::SetUp() {
    vttest::VtSceneTest::SetUp();
    world = VtActorAllocate(VT_ACTOR_NONE, nullptr);
}

void DriverTest::TearDown() {
    // Ends the renderer only if one is active, so a test that failed before start can still tear
    // down.
    if (VtRendererQuery()) VtRendererEnd();
    VtActorFree(world);
    vttest::VtSceneTest::TearDown();
}

void DriverTest::start(int w, int h, vt_uint_8 type) {
    colour = VtPixelmapAllocate(type, w, h, nullptr, 0);
    ASSERT_NE(colour, nullptr);
    // The depth target copies the colour target's size, so the two stay pixel for pixel aligned.
    depth = VtPixelmapMatch(colour, VT_PMMATCH_DEPTH_16);
    ASSERT_NE(depth, nullptr);
    // The camera looks at the origin, the centre as in the game's views.
    colour->origin_x = depth->origin_x = vt_int_16(w / 2);
    colour->origin_y = depth->origin_y = vt_int_16(h / 2);
    // An ASSERT failure above returns from start early, and the renderer is then never begun.
    if (type == VT_PMT_INDEX_8) {
        // One palette entry per row, each stored as the four bytes of a vt_colour.
        palette = VtPixelmapAllocate(VT_PMT_RGBX_888, 1, 256, nullptr, 0);
        for (int i = 0; i < 256; i++) {
            vt_colour c = paletteEntry(i);
            memcpy(row(palette, i), &c, 4);
        }
        colour->map = palette;
    }
    ASSERT_EQ(VtZbBegin(type, VT_PMT_DEPTH_16), VT_E_OK);
    clear();
}

void DriverTest::clear(vt_uint_32 c) {
    VtPixelmapFill(colour, c);
    // The depth target starts with all bits set.
    VtPixelmapFill(depth, 0xFFFFFFFF);
}

void DriverTest::render() { ASSERT_EQ(VtZbSceneRender(world, camera, colour, depth), VT_E_OK); }

vt_actor *DriverTest::perspectiveCamera(float fov, float hither, float yon) {
    camera = VtActorAllocate(VT_ACTOR_CAMERA, nullptr);
    auto *c = static_cast<vt_camera *>(camera->type_data);
    c->field_of_view = VT_ANGLE_DEG(fov);
    c->hither_z = hither;
    c->yon_z = yon;
    // For a 160 x 120 target the aspect is 1.333; if start has not run, it falls back to 1.
    c->aspect = colour ? float(colour->width) / colour->height : 1.0f;
    VtActorAdd(world, camera);
    return camera;
}

vt_actor *DriverTest::light(vt_uint_8 type, vt_colour c) {
    vt_actor *a = VtActorAllocate(VT_ACTOR_LIGHT, nullptr);
    auto *l = static_cast<vt_light *>(a->type_data);
    l->type = type;
    l->colour = c;
    VtActorAdd(world, a);
    // The light is added to the world before it is enabled.
    VtLightEnable(a);
    return a;
}

vt_actor *DriverTest::modelActor(vt_model *m, vt_material *mat, vt_actor *parent) {
    vt_actor *a = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
    a->model = m;
    a->material = mat;
    VtActorAdd(parent ? parent : world, a);
    return a;
}

vt_model *DriverTest::sphere(const char *name, int rings, int segments, float radius, vt_material *mat) {
    // Each ring holds segments + 1 vertices, so the seam is duplicated and u can reach 1. For
    // example, 8 rings and 16 segments give 153 vertices and 256 faces.
    const int nv = (rings + 1) * (segments + 1);
    vt_model *m = VtModelAllocate(name, nv, rings * segments * 2);
    for (int r = 0; r <= rings; r++)
        for (int s = 0; s <= segments; s++) {
            // th runs from 0 at the +y pole to pi at the -y pole, and ph runs once around the y
            // axis.
            const double th = M_PI * r / rings, ph = 2 * M_PI * s / segments;
            vt_vertex &v = m->vertices[r * (segments + 1) + s];
            VtVector3Set(&v.p, float(radius * std::sin(th) * std::cos(ph)), float(radius * std::cos(th)),
                         float(-radius * std::sin(th) * std::sin(ph)));
            VtVector2Set(&v.map, float(s) / segments, float(r) / rings);
            // Vertex index and colours vary by ring and segment, so index-shaded and RGB-shaded
            // output change across the surface.
            v.index = vt_uint_8(r * 255 / rings);
            v.red = vt_uint_8(255 * s / segments);
            v.grn = vt_uint_8(255 - 255 * r / rings);
            v.blu = 128;
        }
    int f = 0;
    for (int r = 0; r < rings; r++)
        for (int s = 0; s < segments; s++) {
            // a is vertex (r, s) and b is the same segment one ring down. Indices are 16-bit, so
            // nv must stay within 65536.
            const vt_uint_16 a = vt_uint_16(r * (segments + 1) + s), b = vt_uint_16(a + segments + 1);
            const vt_uint_16 quads[2][3] = {{a, b, vt_uint_16(a + 1)}, {vt_uint_16(a + 1), b, vt_uint_16(b + 1)}};
            for (const auto &q : quads) {
                vt_face &face = m->faces[f++];
                memcpy(face.vertices, q, sizeof q);
                face.material = mat;
                face.smoothing = 1;
            }
        }
    return VtModelAdd(m);
}

vt_model *DriverTest::box(const char *name, float h, vt_material *mat) {
    vt_model *m = VtModelAllocate(name, 24, 12);
    // Four corners a side so each side keeps its own normals and colours.
    static const int kAxes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
    for (int side = 0; side < 6; side++) {
        const float sign = side % 2 ? -1.0f : 1.0f;
        const int *ax = kAxes[side];
        for (int k = 0; k < 4; k++) {
            float p[3];
            // k = 0..3 runs around the square: (-1,-1), (1,-1), (1,1), (-1,1).
            const float u = (k == 1 || k == 2) ? 1.0f : -1.0f, v = k >= 2 ? 1.0f : -1.0f;
            p[ax[2]] = sign * h;
            // u is multiplied by sign, which mirrors the negative side so its corner loop runs in
            // the opposite direction to its partner.
            p[ax[0]] = u * h * sign;
            p[ax[1]] = v * h;
            vt_vertex &vx = m->vertices[side * 4 + k];
            VtVector3Set(&vx.p, p[0], p[1], p[2]);
            VtVector2Set(&vx.map, (u + 1) / 2, (1 - v) / 2);
        }
        const vt_uint_16 b = vt_uint_16(side * 4);
        const vt_uint_16 tris[2][3] = {{b, vt_uint_16(b + 1), vt_uint_16(b + 2)},
                                       {b, vt_uint_16(b + 2), vt_uint_16(b + 3)}};
        for (int t = 0; t < 2; t++) {
            vt_face &face = m->faces[side * 2 + t];
            memcpy(face.vertices, tris[t], sizeof tris[t]);
            face.material = mat;
            // Each side gets its own smoothing bit, so no normal is shared across an edge of the
            // cube.
            face.smoothing = vt_uint_16(1 << side);
            face.flags = t == 0 ? VT_FACEF_HIDE_EDGE_2 : VT_FACEF_HIDE_EDGE_0;
            // Side n takes the first entry of ramp n, for example 16 for side 0 and 176 for side
            // 5.
            face.index = vt_uint_8(16 + 32 * side);
            // Bits 0, 1 and 2 of side choose full red, green and blue, so side 3 is (255, 255,
            // 60).
            face.red = vt_uint_8(side & 1 ? 255 : 60);
            face.grn = vt_uint_8(side & 2 ? 255 : 60);
            face.blu = vt_uint_8(side & 4 ? 255 : 60);
        }
    }
    return VtModelAdd(m);
}

vt_model *DriverTest::quad(const char *name, vt_material *mat) {
    vt_model *m = VtModelAllocate(name, 4, 2);
    const float xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; k++) {
        VtVector3Set(&m->vertices[k].p, xy[k][0], xy[k][1], 0);
        VtVector2Set(&m->vertices[k].map, (xy[k][0] + 1) / 2, (1 - xy[k][1]) / 2);
        // Indices 16, 26, 36 and 46 all fall in the first ramp.
        m->vertices[k].index = vt_uint_8(16 + 10 * k);
        // The corners are red, green, blue and white, so colour interpolation shows as a gradient.
        m->vertices[k].red = vt_uint_8(k == 0 || k == 3 ? 255 : 0);
        m->vertices[k].grn = vt_uint_8(k == 1 || k == 3 ? 255 : 0);
        m->vertices[k].blu = vt_uint_8(k == 2 || k == 3 ? 255 : 0);
    }
    const vt_uint_16 tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2; t++) {
        memcpy(m->faces[t].vertices, tris[t], sizeof tris[t]);
        m->faces[t].material = mat;
        m->faces[t].smoothing = 1;
    }
    return VtModelAdd(m);
}

vt_material *DriverTest::material(const char *name, vt_colour c, vt_uint_32 flags, vt_pixelmap *map) {
    vt_material *m = VtMaterialAllocate(name);
    m->colour = c;
    m->flags = flags;
    m->colour_map = map;
    // Every material gets the same ambient, diffuse, specular and power values.
    m->ka = 0.15f;
    m->kd = 0.75f;
    m->ks = 0.5f;
    m->power = 30;
    return VtMaterialAdd(m);
}

vt_pixelmap *DriverTest::checker(const char *name, vt_uint_8 type, int w, int h, vt_uint_32 a, vt_uint_32 b) {
    vt_pixelmap *pm = VtPixelmapAllocate(type, w, h, nullptr, 0);
    pm->identifier = VtResStrDup(pm, name);
    const int bytes = VtPixelmapTypeBytes(type);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Example: texel (9, 3) is in square (1, 0), which is odd, so it takes b.
            const vt_uint_32 v = ((x / 8) + (y / 8)) % 2 ? b : a;
            // Copies the first `bytes` bytes of v in memory order, so the byte layout of the texel
            // follows the host's byte order.
            memcpy(row(pm, y) + (pm->base_x + x) * bytes, &v, bytes);
        }
    return VtMapAdd(pm);
}

vt_uint_32 DriverTest::pixel(int x, int y) const {
    // VtPixelmapPixelGet takes coordinates relative to the origin. On a 160 x 120 target, pixel(0,
    // 0) reads (-80, -60).
    return VtPixelmapPixelGet(colour, x - colour->origin_x, y - colour->origin_y);
}

vt_uint_32 DriverTest::depthAt(int x, int y) const {
    return VtPixelmapPixelGet(depth, x - depth->origin_x, y - depth->origin_y);
}

int DriverTest::covered(vt_uint_32 background, int rect[4]) const {
    // The rectangle starts inverted, so if no pixel is covered it returns n = 0 with min above
    // max.
    int n = 0, r[4] = {colour->width, colour->height, -1, -1};
    for (int y = 0; y < colour->height; y++)
        for (int x = 0; x < colour->width; x++)
            if (pixel(x, y) != background) {
                n++;
                r[0] = std::min(r[0], x);
                r[1] = std::min(r[1], y);
                r[2] = std::max(r[2], x);
                r[3] = std::max(r[3], y);
            }
    if (rect) memcpy(rect, r, sizeof r);
    return n;
}

std::string DriverTest::hash() const {
    // FNV-1a 64-bit offset basis and prime. Only width * bytes bytes per row are hashed, so row
    // padding beyond them does not change the value.
    uint64_t h = 1469598103934665603ull;
    const int bytes = VtPixelmapTypeBytes(colour->type);
    for (int y = 0; y < colour->height; y++) {
        const vt_uint_8 *p = row(colour, y) + colour->base_x * bytes;
        for (int i = 0; i < colour->width * bytes; i++) h = (h ^ p[i]) * 1099511628211ull;
    }
    // 16 hex digits plus the terminating null.
    char text[17];
    snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

void DriverTest::dump(const char *name) const {
    const char *dir = getenv("SOFTREND_DUMP");
    // Dumping is skipped silently when the variable is unset or the file cannot be opened.
    if (dir == nullptr) return;
    std::string path = std::string(dir) + "/" + name + ".ppm";
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    fprintf(f, "P6\n%d %d\n255\n", colour->width, colour->height);
    for (int y = 0; y < colour->height; y++)
        for (int x = 0; x < colour->width; x++) {
            vt_uint_32 v = pixel(x, y);
            vt_uint_8 rgb[3];
            if (colour->type == VT_PMT_INDEX_8) {
                // Uses paletteEntry, which gives the same values start wrote into the palette
                // pixelmap.
                vt_colour c = paletteEntry(int(v));
                rgb[0] = vt_uint_8(c >> 16), rgb[1] = vt_uint_8(c >> 8), rgb[2] = vt_uint_8(c);
            } else {
                // Every non-INDEX_8 target is decoded as RGB 565 and widened to 8 bits; for
                // example, 0xF800 gives red 248.
                rgb[0] = vt_uint_8((v >> 11) << 3), rgb[1] = vt_uint_8(((v >> 5) & 63) << 2),
                rgb[2] = vt_uint_8((v & 31) << 3);
            }
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
}

}  // namespace srtest
