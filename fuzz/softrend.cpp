// Fuzzes the software renderer with arbitrary geometry: raw float vertex
// positions and texture coordinates (NaN, infinities, huge and tiny values),
// faces of any three vertices (zero-area, needles), any camera, light,
// material mode, map type, render style and either front end. Drawing goes
// into sub-pixelmaps of exactly allocated parents: a write outside the
// parents shows to the address sanitiser, one outside the sub-pixelmaps but
// inside the parents as a changed border.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "render/front/front.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scene.h"
#include "tests/common/quiet_diag.h"

namespace {

// The parent is 40 by 30 and the sub-pixelmap 29 by 21 at (5, 4), so the sub covers columns 5 to
// 33 and rows 4 to 24, leaving a border of 5 columns left, 6 right, 4 rows above and 5 below.
constexpr int kW = 40, kH = 30, kX = 5, kY = 4, kSubW = 29, kSubH = 21;
// Every parent byte is set to this before a render; any border byte that differs afterwards was
// written by the renderer outside the sub-pixelmap.
constexpr vt_uint_8 kBorder = 0xA5;

struct target {
    vt_pixelmap *parent, *sub;
    vt_pixelmap *depth_parent, *depth;
    vt_uint_8 *pixels, *depth_pixels;
};

// A parent whose pixels are exactly its rows, and a sub-pixelmap inside it.
vt_pixelmap *exact(vt_uint_8 type, vt_uint_8 **mem) {
    // Allocated without pixels, then given a block of exactly row_bytes times kH, so a write past
    // the last row leaves the block where the address sanitiser sees it.
    vt_pixelmap *pm = VtPixelmapAllocate(type, kW, kH, nullptr, VT_PMAF_NO_PIXELS);
    *mem = static_cast<vt_uint_8 *>(malloc(size_t(pm->row_bytes) * kH));
    pm->pixels = *mem;
    return pm;
}

target makeTarget(vt_uint_8 type) {
    target t;
    t.parent = exact(type, &t.pixels);
    t.depth_parent = exact(VT_PMT_DEPTH_16, &t.depth_pixels);
    // Both sub-pixelmaps sit at the same place in their parents, so colour and depth pixels line
    // up one to one.
    t.sub = VtPixelmapAllocateSub(t.parent, kX, kY, kSubW, kSubH);
    t.depth = VtPixelmapAllocateSub(t.depth_parent, kX, kY, kSubW, kSubH);
    for (vt_pixelmap *pm : {t.sub, t.depth}) {
        // The origin is the centre: 29 / 2 = 14 and 21 / 2 = 10, so x runs from -14 to 14 and y
        // from -10 to 10, the range checkBounds enforces.
        pm->origin_x = kSubW / 2;
        pm->origin_y = kSubH / 2;
    }
    return t;
}

void prime(const target &t) {
    // The whole parent goes to the border byte first; then the sub is cleared to colour 0 and
    // depth all ones.
    memset(t.pixels, kBorder, size_t(t.parent->row_bytes) * kH);
    memset(t.depth_pixels, kBorder, size_t(t.depth_parent->row_bytes) * kH);
    VtPixelmapFill(t.sub, 0);
    VtPixelmapFill(t.depth, 0xFFFFFFFF);
}

// Every byte of the parents outside the sub-pixelmaps still the border's.
void checkBorder(const target &t) {
    for (const auto &[pm, mem] : {std::pair{t.parent, t.pixels}, std::pair{t.depth_parent, t.depth_pixels}}) {
        // The check works in bytes: for RGB 565 (2 bytes a pixel) the sub's columns are bytes 10
        // to 67 of each row, and any bytes past kW pixels up to row_bytes must stay border too.
        const int bytes = VtPixelmapTypeBytes(pm->type);
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < pm->row_bytes; x++) {
                const bool inside = y >= kY && y < kY + kSubH && x >= kX * bytes && x < (kX + kSubW) * bytes;
                if (!inside && mem[y * pm->row_bytes + x] != kBorder) abort();
            }
    }
}

void checkBounds(vt_actor *, vt_model *, vt_material *, vt_order_table *, vt_uint_8, const vt_matrix4 *,
                 const vt_int_32 b[4]) {
    // b[0] and b[2] are held to the sub's x range, b[1] and b[3] to its y range: b[2] = 15 or b[1]
    // = -11 aborts.
    if (b[0] < -kSubW / 2 || b[2] >= kSubW - kSubW / 2 || b[1] < -kSubH / 2 || b[3] >= kSubH - kSubH / 2) abort();
}

struct world_state {
    target rgb, index;
    vt_pixelmap *maps[4], *shade;
    vt_actor *world, *camera, *light, *plane;
    // Working memory handed to the z-sort renderer by VtZsBegin.
    vt_uint_8 heap[4096];
};

world_state *begin() {
    // Built once per process; if VtBeginAll fails it stays null and every run returns at once.
    static world_state *w = [] {
        QuietDiagnostics();
        if (VtBeginAll() != VT_E_OK) return static_cast<world_state *>(nullptr);
        auto *s = new world_state{};
        s->rgb = makeTarget(VT_PMT_RGB_565);
        s->index = makeTarget(VT_PMT_INDEX_8);
        const vt_uint_8 types[4] = {VT_PMT_INDEX_8, VT_PMT_RGB_565, VT_PMT_ARGB_4444, VT_PMT_INDEX_8};
        // Map fill bytes are 0x3C + 40 i: 60, 100, 140 and 180, one per map.
        const int sizes[4][2] = {{12, 7}, {8, 8}, {4, 4}, {1, 1}};
        for (int i = 0; i < 4; i++) {
            s->maps[i] = VtPixelmapAllocate(types[i], sizes[i][0], sizes[i][1], nullptr, 0);
            memset(s->maps[i]->pixels, 0x3C + 40 * i, size_t(s->maps[i]->row_bytes) * sizes[i][1]);
            s->maps[i]->identifier = "map";
            VtMapAdd(s->maps[i]);
        }
        s->shade = VtPixelmapAllocate(VT_PMT_INDEX_8, 256, 64, nullptr, 0);
        memset(s->shade->pixels, 7, size_t(s->shade->row_bytes) * 64);
        s->shade->identifier = "shade";
        VtTableAdd(s->shade);
        VtZbBegin(VT_PMT_RGB_565, VT_PMT_DEPTH_16);
        VtZsBegin(VT_PMT_RGB_565, s->heap, sizeof s->heap);
        // The z-buffer renderer calls checkBounds with each model's screen bounds.
        VtZbSetRenderBoundsCallback(checkBounds);
        s->world = VtActorAllocate(VT_ACTOR_NONE, nullptr);
        s->camera = VtActorAllocate(VT_ACTOR_CAMERA, nullptr);
        VtActorAdd(s->world, s->camera);
        s->light = VtActorAllocate(VT_ACTOR_LIGHT, nullptr);
        VtActorAdd(s->world, s->light);
        VtLightEnable(s->light);
        s->plane = VtActorAllocate(VT_ACTOR_CLIP_PLANE, nullptr);
        VtActorAdd(s->world, s->plane);
        return s;
    }();
    return w;
}

struct reader {
    const uint8_t *p;
    size_t n;
    vt_uint_8 byte() {
        // Past the end every byte is 0, so a short input gives zeros and f() gives 0.0f.
        if (n == 0) return 0;
        n--;
        return *p++;
    }
    float f() {
        vt_uint_32 u = 0;
        // Four bytes, little end first whatever the host, become the float's bits as they stand,
        // so NaN and infinities arrive unchanged.
        for (int i = 0; i < 4; i++) u |= vt_uint_32(byte()) << (8 * i);
        float v;
        memcpy(&v, &u, 4);
        return v;
    }
};

void placeActor(vt_actor *a, reader &in) {
    a->t.type = VT_TRANSFORM_MATRIX34;
    // A byte shifted up 8 bits makes the angle: 0x40 gives 0x4000. X rotation, then Y, then the
    // translation, in that order.
    VtMatrix34RotateX(&a->t.t.mat, vt_angle(in.byte() << 8));
    VtMatrix34PostRotateY(&a->t.t.mat, vt_angle(in.byte() << 8));
    const float x = in.f(), y = in.f(), z = in.f();
    VtMatrix34PostTranslate(&a->t.t.mat, x, y, z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    world_state *s = begin();
    if (s == nullptr) return 0;
    reader in{data, size};
    // Mode bit 0 picks the indexed target, bit 1 z-sort, bit 2 a parallel camera, bit 3 the clip
    // plane.
    const vt_uint_8 mode = in.byte(), flags = in.byte(), look = in.byte(), opacity = in.byte();
    const target &t = (mode & 1) ? s->index : s->rgb;
    const bool zsort = (mode & 2) != 0;

    auto *cam = static_cast<vt_camera *>(s->camera->type_data);
    cam->type = (mode & 4) ? VT_CAMERA_PARALLEL : VT_CAMERA_PERSPECTIVE;
    cam->field_of_view = vt_angle(in.byte() << 7);
    cam->hither_z = in.f();
    cam->yon_z = in.f();
    cam->width = in.f();
    cam->height = in.f();
    // Aspect is not taken from the input: it stays the sub-pixelmap's 29 / 21.
    cam->aspect = float(kSubW) / kSubH;
    placeActor(s->camera, in);

    auto *l = static_cast<vt_light *>(s->light->type_data);
    l->type = in.byte() & 7;
    l->attenuation_c = in.f();
    l->attenuation_l = in.f();
    l->cone_outer = vt_angle(in.byte() << 8);
    l->cone_inner = vt_angle(in.byte() << 8);
    placeActor(s->light, in);
    if (mode & 8) {
        VtVector4Set(&static_cast<vt_plane *>(s->plane->type_data)->eqn, in.f(), in.f(), in.f(), in.f());
        VtClipPlaneEnable(s->plane);
    } else {
        VtClipPlaneDisable(s->plane);
    }

    vt_material *mat = VtMaterialAllocate("fuzz");
    static const vt_uint_32 kFlags[8] = {VT_MATF_LIT,        VT_MATF_SMOOTH,        VT_MATF_PRELIT,
                                         VT_MATF_TWO_SIDED,  VT_MATF_NO_CULL,       VT_MATF_PERSPECTIVE,
                                         VT_MATF_FORCE_BACK, VT_MATF_NO_DEPTH_WRITE};
    mat->flags = 0;
    for (int i = 0; i < 8; i++)
        if (flags & (1 << i)) mat->flags |= kFlags[i];
    // Look bits 0 and 1 pick no map or maps[0..2]; bit 7 shifts the pick up one, so look = 0x83
    // takes maps[3], the 1 by 1.
    mat->colour_map = (look & 3) ? s->maps[(look & 3) - 1 + ((look >> 7) & 1)] : nullptr;
    mat->index_shade = (look & 4) ? s->shade : nullptr;
    // Look bits 3 to 5 fill mode's low three bits and bit 6 adds summed blending; opacity bits 0
    // and 1 move to mode bits 5 and 6, bits 2 and 3 to bits 7 and 8.
    mat->mode = vt_uint_16((look >> 3) & 7) | vt_uint_16(((look >> 6) & 1) ? VT_MATM_BLEND_SUMMED : 0) |
                vt_uint_16((opacity & 3) << 5) | vt_uint_16((opacity & 12) << 5);
    mat->opacity = opacity;
    mat->index_base = in.byte();
    mat->index_range = in.byte();
    mat->ka = in.f();
    mat->kd = in.f();
    mat->ks = in.f();
    mat->power = in.f();
    mat->map_transform.m[0][0] = in.f();
    VtMaterialAdd(mat);

    // nv is 1 to 32, so the modulo below never divides by zero; nf is 0 to 32.
    const int nv = 1 + in.byte() % 32, nf = in.byte() % 33;
    vt_model *m = VtModelAllocate("fuzz", nv, nf);
    for (int i = 0; i < nv; i++) {
        vt_vertex &v = m->vertices[i];
        VtVector3Set(&v.p, in.f(), in.f(), in.f());
        VtVector2Set(&v.map, in.f(), in.f());
        v.index = in.byte();
        v.red = v.grn = v.blu = in.byte();
    }
    for (int f = 0; f < nf; f++) {
        vt_face &face = m->faces[f];
        // Indices stay below nv but may repeat, giving zero-area faces.
        for (vt_uint_16 &k : face.vertices) k = vt_uint_16(in.byte() % nv);
        face.material = (in.byte() & 1) ? mat : nullptr;
        face.smoothing = in.byte();
        face.flags = in.byte() & 7;
    }
    VtModelAdd(m);
    vt_actor *a = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
    a->model = m;
    a->material = mat;
    a->render_style = in.byte() % VT_RSTYLE_MAX;
    placeActor(a, in);
    VtActorAdd(s->world, a);

    prime(t);
    // The z-sort path draws without the depth pixelmap.
    if (zsort) VtZsSceneRender(s->world, s->camera, t.sub);
    else VtZbSceneRender(s->world, s->camera, t.sub, t.depth);
    checkBorder(t);

    // Actor, model and material go each run, so the next run's world again holds only camera,
    // light and plane.
    VtActorFree(a);
    VtModelFree(VtModelRemove(m));
    VtMaterialFree(VtMaterialRemove(mat));
    return 0;
}
