// Drawing a prepared model: per group, the faces that face the eye pick
// the vertices worth transforming and lighting; faces inside the view
// volume go straight to the rasteriser, the others are clipped first. In
// a z-sort scene the same primitives go into the order table's buckets.
#include <emmintrin.h>
#include <immintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "render/drivers/light_diffuse.h"
#include "render/drivers/raster.h"
#include "render/drivers/srstate.h"

namespace {

// What stays the same for every group of one draw.
struct draw_ctx {
    sr_renderer *r;
    const sr_state *s;
    sr_target target;
    bool buckets;
    vt_matrix4 m2s;
    vt_matrix34 m2v;
    vt_float normal[3][3]; // model normals to view normals (row vectors)
    bool normalise;
    vt_vector4 planes[SR_PLANES];
    vt_uint_32 mask;
    sr_lighting lighting;
    bool lighting_ready;
    vt_vector3 eye; // model space: the eye point, or the direction to the viewer for a parallel camera
    bool parallel;
    vt_float hw, hh;
    bool bounds;
    __m128 bmin, bmax; // the screen bounds so far: x and y in the low lanes
    // m2v, m2s, normal, hw and hh each in all four lanes, for processFour.
    __m128 lm2v[4][3], lm2s[4][4], lnormal[3][3], lhw, lhh;
};

// Per-vertex working store of a group.
enum : vt_uint_8 { V_USED = 1, V_DONE = 2 };
// A face's corners as the face holds them (and its first edge, which
// fills the row of four).
struct face_corners {
    vt_uint_16 v[4];
};
static_assert(sizeof(face_corners) == 8 && offsetof(vt_prepared_face, vertices) == 0,
              "a face's corners and first edge are its first eight bytes");
struct vertex_work {
    sr_cvert *clip;
    sr_svert *screen;
    vt_uint_32 *outcode;
    vt_uint_8 *flags;
    vt_uint_32 *faces;     // face numbers to draw; bit 31: lit from behind
    face_corners *corners; // their corners, by their place in faces
    vt_uint_8 *edges;      // edges drawn (one byte each)
    sr_flat *flats;        // faces' colours lit ahead, by their place in faces
    bool clips;            // clip made for every vertex done (else drawFace makes the few it needs)
};

// How a group is coloured.
struct group_shading {
    const sr_material_parts *m;
    bool textured;
    bool shaded; // an indexed map lit through its shade table on an RGB565 target: levels as on INDEX_8
    bool lit, geometry;
    bool per_vertex;  // colour at each vertex (smooth)
    bool per_face;    // colour of each face (flat, lit or pre-lit)
    sr_flat constant; // otherwise
    vt_float surface[3];
    bool position; // the view-space position matters (buckets, lights that are not all direct, shine)
    bool diffuse;  // an RGB colour lit by diffuse light that shines one way: base times the light
    vt_float base[3];
    // The map matrix and the map's size in all four lanes (textured), for processFour.
    __m128 lmap[3][2], lsize[2];
};

vt_float byteOf(vt_uint_32 c, int shift) { return vt_float((c >> shift) & 0xFF); }

bool ensureScratch(sr_renderer *r, vt_size size) {
    if (r->scratch_size >= size)
        return true;
    if (r->scratch)
        VtResFree(r->scratch);
    r->scratch = VtResAllocate(r, size, VT_RES_OBJECT_DATA);
    r->scratch_size = r->scratch ? size : 0;
    return r->scratch != nullptr;
}

template <class T> T *carve(vt_uint_8 *&p, vt_size n) {
    T *t = reinterpret_cast<T *>(p);
    p += (n * sizeof(T) + 15) & ~vt_size(15);
    return t;
}

vt_size workSize(vt_size nv, vt_size nf, vt_size ne) {
    auto round = [](vt_size b) { return (b + 15) & ~vt_size(15); };
    return round(nv * sizeof(sr_cvert)) + round(nv * sizeof(sr_svert)) + round(nv * 4) + round(nv) + round(nf * 4) +
           round(ne) + round(nf * sizeof(sr_flat)) + round(nf * sizeof(face_corners)) + 16;
}

// ---- Drawing state of a group ------------------------------------------------------

vt_uint_8 wrapOf(vt_token t) { return t == VTT_CLAMP ? SR_CLAMP : t == VTT_MIRROR ? SR_MIRROR : SR_WRAP; }

vt_uint_8 blendOf(vt_token t) {
    switch (t) {
    case VTT_BLEND_SUMMED:
        return SR_BLEND_SUMMED;
    case VTT_BLEND_DIMMED:
        return SR_BLEND_DIMMED;
    case VTT_BLEND_PREMULTIPLIED:
        return SR_BLEND_PREMULTIPLIED;
    default:
        return SR_BLEND_STANDARD;
    }
}

void setTexture(sr_paint *p, const draw_ctx &c, const sr_primitive &prim) {
    sr_buffer *b = SrBufferOf(prim.colour_map);
    const vt_pixelmap *pm = b ? b->pm : nullptr;
    if (pm == nullptr || pm->pixels == nullptr || pm->width == 0 || pm->height == 0)
        return;
    vt_uint_8 kind = SR_TEX_NONE;
    int bytes = 2;
    switch (pm->type) {
    case VT_PMT_INDEX_8:
        kind = SR_TEX_INDEX;
        bytes = 1;
        break;
    case VT_PMT_RGB_565:
        kind = SR_TEX_565;
        break;
    case VT_PMT_ARGB_4444:
        kind = SR_TEX_4444;
        break;
    default:
        return;
    }
    p->tex = kind;
    p->texels = static_cast<const vt_uint_8 *>(pm->pixels) + ptrdiff_t(pm->base_y) * pm->row_bytes +
                ptrdiff_t(pm->base_x) * bytes;
    p->tex_row = pm->row_bytes;
    p->tex_w = pm->width;
    p->tex_h = pm->height;
    p->lut = b->has_lut ? b->lut : c.r->fallback_lut;
}

void setShadeTable(sr_paint *p, const sr_primitive &prim) {
    sr_buffer *b = SrBufferOf(prim.index_shade);
    const vt_pixelmap *pm = b ? b->pm : nullptr;
    if (pm == nullptr || pm->pixels == nullptr || pm->type != VT_PMT_INDEX_8 || pm->width < 256 || pm->height < 64)
        return;
    p->shade_table = static_cast<const vt_uint_8 *>(pm->pixels) + ptrdiff_t(pm->base_y) * pm->row_bytes + pm->base_x;
    p->shade_row = pm->row_bytes;
}

void makePaint(sr_paint *p, const draw_ctx &c, const sr_material_parts &m, bool textures) {
    const sr_primitive &prim = *m.prim;
    memset(p, 0, sizeof *p);
    p->target = c.target.type;
    p->wrap_u = wrapOf(prim.width_limit);
    p->wrap_v = wrapOf(prim.height_limit);
    p->depth_test = prim.depth_test;
    p->depth_write = prim.depth_write ? 1 : 0;
    p->perspective = prim.perspective || prim.perspective_type == VTT_SUBDIVIDE;
    if (textures)
        setTexture(p, c, prim);
    vt_float o = prim.opacity > 1 ? prim.opacity / 255 : prim.opacity;
    o = o >= 0 ? (o <= 1 ? o : 1) : (o < 0 ? 0 : 1);
    p->opacity = int(o * 256);
    if (p->target == VT_PMT_RGB_565 && (prim.blend || prim.blend_mode != VTT_BLEND_STANDARD || p->tex == SR_TEX_4444))
        p->blend = blendOf(prim.blend_mode);
    p->index_base = prim.index_base;
    p->index_range = prim.index_range;
    // The texels of an indexed map without a palette of its own are places
    // on the shared palette's ramps, lit through the shade table on either
    // target; a map with its palette is a picture, lit in RGB.
    if (p->target == VT_PMT_INDEX_8 || (p->tex == SR_TEX_INDEX && p->lut == c.r->fallback_lut))
        setShadeTable(p, prim);
}

// ---- Colour -----------------------------------------------------------------------------

void lightingReady(draw_ctx &c) {
    if (!c.lighting_ready)
        SrLightingPrepare(&c.lighting, *c.s);
    c.lighting_ready = true;
}

vt_float brightest(const vt_float *v) {
    vt_float m = v[0] > v[1] ? v[0] : v[1];
    return m > v[2] ? m : v[2];
}

// A lit point's colour from its intensity on an INDEX_8 target (and
// through a shaded map): the shade level, or the place on the ramp.
vt_float levelOf(const group_shading &g, vt_float i) {
    const sr_primitive &prim = *g.m->prim;
    return g.textured ? i * 32 : prim.index_base + (i < 1 ? i : 1) * prim.index_range;
}

// The colour at a point: RGB 0..255 (a texel's scale when textured), or
// on INDEX_8 targets (and for shaded maps) the index (untextured) or the
// shade level.
void colourAt(sr_flat *out, draw_ctx &c, const group_shading &g, const vt_vector3 &p, const vt_vector3 &n,
              vt_uint_32 geometry_colour) {
    const sr_surface &surf = *g.m->surf;
    if (c.target.type == VT_PMT_RGB_565 && !g.shaded) {
        vt_float base[3];
        if (g.geometry) {
            base[0] = byteOf(geometry_colour, 16) / 255;
            base[1] = byteOf(geometry_colour, 8) / 255;
            base[2] = byteOf(geometry_colour, 0) / 255;
        } else {
            for (int k = 0; k < 3; k++)
                base[k] = g.textured ? 1.0f : g.surface[k];
        }
        vt_float rgb[3] = {base[0], base[1], base[2]};
        if (g.lit)
            SrLightRGB(rgb, c.lighting, surf, base, p, n);
        for (int k = 0; k < 3; k++)
            out->c[k] = rgb[k] * 255;
        return;
    }
    const sr_primitive &prim = *g.m->prim;
    vt_float v;
    if (g.lit) {
        v = levelOf(g, SrLightIntensity(c.lighting, surf, p, n));
    } else if (g.geometry) {
        v = byteOf(geometry_colour, 24) / (g.textured ? 4 : 1);
    } else {
        v = g.textured ? 32 : prim.index_base + brightest(g.surface) * prim.index_range;
    }
    out->c[0] = out->c[1] = out->c[2] = v;
}

void shadingOf(group_shading *g, draw_ctx &c, const sr_material_parts &m, const sr_paint &paint, bool faces) {
    g->m = &m;
    g->textured = paint.tex != SR_TEX_NONE;
    g->lit = m.surf->lighting != 0;
    g->geometry = m.surf->colour_source == VTT_GEOMETRY;
    for (int k = 0; k < 3; k++)
        g->surface[k] = byteOf(m.surf->colour, 16 - 8 * k) / 255;
    const bool varies = g->lit || g->geometry;
    const bool raw = g->textured && !m.prim->modulate;
    g->shaded = c.target.type == VT_PMT_RGB_565 && paint.tex == SR_TEX_INDEX && paint.shade_table && !raw;
    g->per_vertex = !raw && varies && (m.prim->smooth || !faces);
    g->per_face = !raw && varies && !g->per_vertex;
    if (g->lit)
        lightingReady(c);
    g->position = c.buckets || (g->lit && (!c.lighting.directional || m.surf->ks > 0));
    g->diffuse =
        g->lit && !g->geometry && c.target.type == VT_PMT_RGB_565 && !g->shaded && SrDiffuseOnly(c.lighting, *m.surf);
    for (int k = 0; k < 3; k++)
        g->base[k] = g->textured ? 1.0f : g->surface[k];
    if (g->textured) {
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 2; j++)
                g->lmap[i][j] = _mm_set1_ps(m.surf->map_matrix.m[i][j]);
        g->lsize[0] = _mm_set1_ps(vt_float(paint.tex_w));
        g->lsize[1] = _mm_set1_ps(vt_float(paint.tex_h));
    }
    const vt_vector3 zero = {{0, 0, 0}};
    colourAt(&g->constant, c, *g, zero, zero, 0);
}

vt_uint_8 shadeMode(const group_shading &g) {
    if (g.per_vertex)
        return SR_SHADE_SMOOTH;
    if (g.textured && !g.per_face && !g.m->prim->modulate)
        return SR_SHADE_NONE;
    return SR_SHADE_FLAT;
}

// ---- Vertices -----------------------------------------------------------------------------

void toView(vt_vector3 *out, const vt_vector3 &p, const vt_matrix34 &m) {
    for (int j = 0; j < 3; j++)
        out->v[j] = p.v[0] * m.m[0][j] + p.v[1] * m.m[1][j] + p.v[2] * m.m[2][j] + m.m[3][j];
}

void normalToView(vt_vector3 *out, const vt_vector3 &n, const draw_ctx &c, bool reverse) {
    for (int j = 0; j < 3; j++)
        out->v[j] = n.v[0] * c.normal[0][j] + n.v[1] * c.normal[1][j] + n.v[2] * c.normal[2][j];
    if (c.normalise) {
        vt_float l = std::sqrt(out->v[0] * out->v[0] + out->v[1] * out->v[1] + out->v[2] * out->v[2]);
        if (l > 1e-20f)
            for (vt_float &v : out->v)
                v /= l;
    }
    if (reverse)
        for (vt_float &v : out->v)
            v = -v;
}

bool finite(const sr_svert &v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.q);
}

// A vertex that passed every plane but has no place on the screen.
constexpr vt_uint_32 SR_OUT_UNPROJECTED = 0x80000000u;

void project(sr_svert *s, const sr_cvert &v, const draw_ctx &c) {
    const vt_float q = 1 / v.w;
    s->x = v.x * q * c.hw + c.hw;
    s->y = -v.y * q * c.hh + c.hh;
    s->z = v.z * q * -32767.0f;
    s->q = q;
    s->u = v.u;
    s->v = v.v;
    s->c[0] = v.c[0];
    s->c[1] = v.c[1];
    s->c[2] = v.c[2];
    s->vz = v.vz;
}

// A vertex's place on the way to the screen, its view-space place and its
// texture coordinates; its colour not yet.
void placeVertex(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, const sr_paint &paint,
                 vertex_work &w, int i, vt_vector3 *viewOut) {
    const vt_prepared_vertex &pv = g.vertices[i];
    const vt_matrix4 &m = c.m2s;
    sr_cvert &cv = w.clip[i];
    const vt_float x = pv.p.v[0], y = pv.p.v[1], z = pv.p.v[2];
    cv.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    cv.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    cv.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
    cv.w = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
    vt_vector3 view = {{0, 0, 0}};
    if (gs.position)
        toView(&view, pv.p, c.m2v);
    cv.vz = -view.v[2];
    if (gs.textured) {
        const vt_matrix23 &mm = gs.m->surf->map_matrix;
        const vt_float u = pv.map.v[0], v = pv.map.v[1];
        cv.u = (u * mm.m[0][0] + v * mm.m[1][0] + mm.m[2][0]) * vt_float(paint.tex_w);
        cv.v = (u * mm.m[0][1] + v * mm.m[1][1] + mm.m[2][1]) * vt_float(paint.tex_h);
    } else {
        cv.u = cv.v = 0;
    }
    *viewOut = view;
}

// The placed vertex's outcode, and its screen place when inside.
void finishVertex(const draw_ctx &c, vertex_work &w, int i) {
    sr_cvert &cv = w.clip[i];
    vt_uint_32 o = SrOutcode(&cv.x, c.planes, c.mask);
    if (o == 0) {
        project(&w.screen[i], cv, c);
        // Inside every plane yet not on the screen (w = 0): its faces go
        // the clipping way, which drops what cannot be drawn.
        if (!finite(w.screen[i]))
            o = SR_OUT_UNPROJECTED;
    }
    w.outcode[i] = o;
    w.flags[i] |= V_DONE;
}

void processVertex(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, const sr_paint &paint,
                   vertex_work &w, int i) {
    const vt_prepared_vertex &pv = g.vertices[i];
    sr_cvert &cv = w.clip[i];
    vt_vector3 view;
    placeVertex(c, g, gs, paint, w, i, &view);
    if (gs.per_vertex) {
        vt_vector3 n;
        if (gs.lit)
            normalToView(&n, pv.n, c, false);
        if (gs.diffuse) {
            // What colourAt gives, without its calls.
            vt_float rgb[3];
            SrLightDiffuseRGB(rgb, c.lighting, *gs.m->surf, gs.base, n);
            for (int k = 0; k < 3; k++)
                cv.c[k] = rgb[k] * 255;
        } else {
            sr_flat col;
            colourAt(&col, c, gs, view, n, g.vertex_colours ? g.vertex_colours[i] : 0);
            cv.c[0] = col.c[0];
            cv.c[1] = col.c[1];
            cv.c[2] = col.c[2];
        }
    } else {
        cv.c[0] = cv.c[1] = cv.c[2] = 0;
    }
    finishVertex(c, w, i);
}

// Whether a group's vertices may be lit four at once: smooth, lit by the
// lighting in full (not diffuse light that shines one way on an RGB
// target) and coloured by the surface, not the geometry.
bool litFourAtOnce(const group_shading &gs) { return gs.per_vertex && gs.lit && !gs.diffuse && !gs.geometry; }

// The colours colourAt gives four lit points (where litFourAtOnce holds but
// for the smoothness), a row of four (lane k the point k) for each of the
// three channels; right in the lanes set in `wanted`.
void litFour(const draw_ctx &c, const group_shading &gs, const __m128 p[3], const __m128 nv[3], __m128 out[3],
             int wanted = 15) {
    const sr_surface &surf = *gs.m->surf;
    if (c.target.type == VT_PMT_RGB_565 && !gs.shaded) {
        __m128 rgb[3];
        SrLightRGB4(rgb, c.lighting, surf, gs.base, p, nv, wanted);
        for (int j = 0; j < 3; j++)
            out[j] = _mm_mul_ps(rgb[j], _mm_set1_ps(255));
    } else {
        // levelOf, a lane a point: (i < 1 ? i : 1) keeps 1 for a NaN as
        // the compare does.
        const __m128 i = SrLightIntensity4(c.lighting, surf, p, nv, wanted);
        __m128 v;
        if (gs.textured) {
            v = _mm_mul_ps(i, _mm_set1_ps(32));
        } else {
            const sr_primitive &prim = *gs.m->prim;
            const __m128 one = _mm_set1_ps(1), below = _mm_cmplt_ps(i, one);
            const __m128 most = _mm_or_ps(_mm_and_ps(below, i), _mm_andnot_ps(below, one));
            v = _mm_add_ps(_mm_set1_ps(vt_float(prim.index_base)),
                           _mm_mul_ps(most, _mm_set1_ps(vt_float(prim.index_range))));
        }
        out[0] = out[1] = out[2] = v;
    }
}

// litFour for points and normals held a point a column (p[.][k]), the
// colours out[k] point k's.
void litFour(const draw_ctx &c, const group_shading &gs, const vt_float p[3][4], const vt_float nv[3][4],
             vt_float out[4][3]) {
    __m128 P[3], N[3], col[3];
    for (int j = 0; j < 3; j++) {
        P[j] = _mm_loadu_ps(p[j]);
        N[j] = _mm_loadu_ps(nv[j]);
    }
    litFour(c, gs, P, N, col);
    alignas(16) vt_float rows[3][4];
    for (int j = 0; j < 3; j++)
        _mm_store_ps(rows[j], col[j]);
    for (int k = 0; k < 4; k++)
        for (int j = 0; j < 3; j++)
            out[k][j] = rows[j][k];
}

// What processVertex does for up to four vertices (n of idx), their
// lighting four at once.
void processLitFour(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, const sr_paint &paint,
                    vertex_work &w, const int idx[4], int n) {
    vt_float p[3][4], nv[3][4];
    for (int k = 0; k < 4; k++) {
        vt_vector3 view, normal;
        if (k < n) {
            placeVertex(c, g, gs, paint, w, idx[k], &view);
            normalToView(&normal, g.vertices[idx[k]].n, c, false);
        } else {
            // The lanes left light the last vertex again.
            for (int j = 0; j < 3; j++)
                view.v[j] = p[j][k - 1], normal.v[j] = nv[j][k - 1];
        }
        for (int j = 0; j < 3; j++)
            p[j][k] = view.v[j], nv[j][k] = normal.v[j];
    }
    vt_float col[4][3];
    litFour(c, gs, p, nv, col);
    for (int k = 0; k < n; k++) {
        for (int j = 0; j < 3; j++)
            w.clip[idx[k]].c[j] = col[k][j];
        finishVertex(c, w, idx[k]);
    }
}

// Whether processFour may take a group's vertices: nothing of a vertex is
// needed but its place (on the screen, and in view space where it
// matters), its texture coordinates and (smooth) its colour in diffuse
// light that shines one way or lit as litFour lights it, and only the view
// volume clips.
bool fourAtOnce(const draw_ctx &c, const group_shading &gs) {
    return (!gs.per_vertex || gs.diffuse || litFourAtOnce(gs) || !gs.lit) && c.mask == 0x3F;
}

// How processFour colours a group's vertices: not at all (flat or raw),
// with the geometry's own colours unlit, lit by litFour, or in diffuse
// light that shines one way.
enum { kNone, kUnlit, kLit, kDiffuse };

static_assert(sizeof(vt_prepared_vertex) == 8 * sizeof(vt_float), "a prepared vertex is two rows of four floats");

// What processVertex does, for four vertices at once, a vertex a lane: the
// same operations in the same order, so each lane comes out as that
// vertex would alone.
// What processFour writes: each vertex's clip and screen records and its
// outcode; the screen records and outcodes only (faces inside the view go
// straight to the rasteriser, and the few that are clipped have their
// corners' clip records made again, the same to the bit); or the clip
// records only, of lane k into w.clip[k]. Built into processAllFour's
// loop, which then keeps the group's constants and the four indices at
// hand instead of passing them through memory for every four.
enum { kBoth, kScreen, kClipOnly };

// normalToView for four normals, a normal a lane (x, y and z apart), made
// unit length where the view asks it: the vertices' and the faces' alike.
SR_ALWAYS_INLINE inline void normalsToView4(const draw_ctx &c, __m128 x, __m128 y, __m128 z, __m128 out[3]) {
    for (int j = 0; j < 3; j++)
        out[j] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, c.lnormal[0][j]), _mm_mul_ps(y, c.lnormal[1][j])),
                            _mm_mul_ps(z, c.lnormal[2][j]));
    if (c.normalise) {
        const __m128 l = _mm_sqrt_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(out[0], out[0]), _mm_mul_ps(out[1], out[1])), _mm_mul_ps(out[2], out[2])));
        const __m128 big = _mm_cmpgt_ps(l, _mm_set1_ps(1e-20f));
        for (int j = 0; j < 3; j++)
            out[j] = _mm_or_ps(_mm_and_ps(big, _mm_div_ps(out[j], l)), _mm_andnot_ps(big, out[j]));
    }
}

// processFour's colours of its four vertices (at idx): their view-space
// places, normals and outcodes given, as processFour finds them.
template <bool kTextured, int kColour, int kOut>
SR_ALWAYS_INLINE inline void colourFour(const draw_ctx &c, const vt_prepared_group &g, const group_shading &gs,
                                        const int idx[4], const __m128 view[3], __m128 nx, __m128 ny, __m128 nz,
                                        __m128i codes4, __m128 col[3]) {
    auto S = [](vt_float v) { return _mm_set1_ps(v); };
    // The colours. Where only the screen records are kept, those of
    // vertices outside are never read (their faces are clipped from clip
    // records made again): four outside go uncoloured, and lit lanes
    // outside raise no highlight.
    const int wanted =
        kOut == kScreen ? _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(codes4, _mm_setzero_si128()))) : 15;
    if (wanted) {
        if constexpr (kColour == kUnlit) {
            // The geometry's own colours, unlit, as colourAt gives them.
            alignas(16) vt_uint_32 gc[4] = {0, 0, 0, 0};
            if (g.vertex_colours)
                for (int k = 0; k < 4; k++)
                    gc[k] = g.vertex_colours[idx[k]];
            // (Gathered, as the signs in faceColoursFour.)
            const __m128i all = _mm_setr_epi32(int(gc[0]), int(gc[1]), int(gc[2]), int(gc[3])),
                          byte = _mm_set1_epi32(0xFF);
            if (c.target.type == VT_PMT_RGB_565 && !gs.shaded) {
                for (int k = 0; k < 3; k++) {
                    const __m128 ch = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(all, 16 - 8 * k), byte));
                    col[k] = _mm_mul_ps(_mm_div_ps(ch, S(255)), S(255));
                }
            } else {
                const __m128 level = _mm_div_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(all, 24), byte)),
                                                S(kTextured ? 4.0f : 1.0f));
                col[0] = col[1] = col[2] = level;
            }
        } else if constexpr (kColour != kNone) {
            __m128 n[3];
            normalsToView4(c, nx, ny, nz, n);
            if constexpr (kColour == kLit) {
                litFour(c, gs, view, n, col, wanted);
            } else {
                // SrLightDiffuseRGB's loop.
                const sr_lighting &l = c.lighting;
                const sr_surface &surf = *gs.m->surf;
                __m128 diffuse[3];
                for (int k = 0; k < 3; k++)
                    diffuse[k] = S(surf.ka * l.ambient.v[k]);
                for (int i = 0; i < l.n; i++) {
                    const sr_lit_light &li = l.light[i];
                    const __m128 nl = _mm_add_ps(
                        _mm_add_ps(_mm_mul_ps(n[0], S(li.direction.v[0])), _mm_mul_ps(n[1], S(li.direction.v[1]))),
                        _mm_mul_ps(n[2], S(li.direction.v[2])));
                    const __m128 lit = _mm_cmpgt_ps(nl, _mm_setzero_ps()), knl = _mm_mul_ps(S(surf.kd), nl);
                    for (int k = 0; k < 3; k++)
                        diffuse[k] =
                            _mm_or_ps(_mm_and_ps(lit, _mm_add_ps(diffuse[k], _mm_mul_ps(knl, S(li.colour.v[k])))),
                                      _mm_andnot_ps(lit, diffuse[k]));
                }
                for (int k = 0; k < 3; k++) {
                    // std::max(d, least) and std::clamp(.., 0, 1), NaN kept as they keep it.
                    const __m128 most = _mm_max_ps(S(kSrLeastLight), _mm_mul_ps(diffuse[k], S(l.combine)));
                    const __m128 rgb = _mm_min_ps(S(1), _mm_max_ps(_mm_setzero_ps(), _mm_mul_ps(S(gs.base[k]), most)));
                    col[k] = _mm_mul_ps(rgb, S(255));
                }
            }
        }
    }
}

// processFour's stores of its four vertices' records (at idx) from the
// lanes.
template <int kOut>
SR_ALWAYS_INLINE inline void storeFour(vertex_work &w, const int idx[4], const __m128 clip[4], __m128 u, __m128 v,
                                       const __m128 colour[3], __m128 sx, __m128 sy, __m128 sz, __m128 q, __m128 vz,
                                       __m128i codes4) {
    // Figures that may be nothing in every lane are hidden from the
    // compiler: in the AVX2 paths it would make the rows holding them with
    // a register move that the instruction-counting tools cannot read.
    __asm__("" : "+x"(u), "+x"(v), "+x"(vz));
    __m128 col[3] = {colour[0], colour[1], colour[2]};
    __asm__("" : "+x"(col[0]), "+x"(col[1]), "+x"(col[2]));
    const __m128 cw = clip[3];
    // Each vertex's records from the lanes: rows of four turned into
    // columns and stored whole (the screen record of a vertex outside is
    // never read, so every lane's is written).
    static_assert(offsetof(sr_cvert, u) == 4 * sizeof(vt_float) && offsetof(sr_cvert, c) == 6 * sizeof(vt_float) &&
                      offsetof(sr_cvert, vz) == 9 * sizeof(vt_float) && offsetof(sr_svert, c) == 3 * sizeof(vt_float) &&
                      offsetof(sr_svert, u) == 6 * sizeof(vt_float) && offsetof(sr_svert, q) == 8 * sizeof(vt_float),
                  "the records' fields lie as the stores below put them");
    __m128 c0[4] = {clip[0], clip[1], clip[2], cw}, c1[4] = {u, v, col[0], col[1]};
    __m128 s0[4] = {sx, sy, sz, col[0]}, s1[4] = {col[1], col[2], u, v};
    _MM_TRANSPOSE4_PS(c0[0], c0[1], c0[2], c0[3]);
    _MM_TRANSPOSE4_PS(c1[0], c1[1], c1[2], c1[3]);
    _MM_TRANSPOSE4_PS(s0[0], s0[1], s0[2], s0[3]);
    _MM_TRANSPOSE4_PS(s1[0], s1[1], s1[2], s1[3]);
    const __m128 c2[2] = {_mm_unpacklo_ps(col[2], vz), _mm_unpackhi_ps(col[2], vz)};
    const __m128 s2[2] = {_mm_unpacklo_ps(q, vz), _mm_unpackhi_ps(q, vz)};
    alignas(16) vt_uint_32 codes[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(codes), codes4);
    // (Held in locals: the stores could otherwise be to any of them.) The
    // vertices are not marked done: processAllFour takes each once.
    sr_cvert *const clips = w.clip;
    sr_svert *const screens = w.screen;
    vt_uint_32 *const outcodes = w.outcode;
    const int at[4] = {idx[0], idx[1], idx[2], idx[3]};
    // Lane k's ten floats: two columns of four and its half of a pair.
    auto put10 = [](vt_float *to, __m128 a, __m128 b, __m128 pair, int k) {
        _mm_storeu_ps(to, a);
        _mm_storeu_ps(to + 4, b);
        if (k % 2 == 0)
            _mm_storel_pi(reinterpret_cast<__m64 *>(to + 8), pair);
        else
            _mm_storeh_pi(reinterpret_cast<__m64 *>(to + 8), pair);
    };
    for (int k = 0; k < 4; k++) {
        const int i = at[k];
        if constexpr (kOut != kScreen)
            put10(&clips[kOut == kClipOnly ? k : i].x, c0[k], c1[k], c2[k / 2], k);
        if constexpr (kOut != kClipOnly) {
            put10(&screens[i].x, s0[k], s1[k], s2[k / 2], k);
            outcodes[i] = codes[k];
        }
    }
}

template <bool kPosition, bool kTextured, int kColour, int kOut>
SR_ALWAYS_INLINE inline void processFour(const draw_ctx &c, const vt_prepared_group &g, const group_shading &gs,
                                         vertex_work &w, const int idx[4]) {
    auto S = [](vt_float v) { return _mm_set1_ps(v); };
    __m128 lo[4], hi[4];
    for (int k = 0; k < 4; k++) {
        const vt_float *f = g.vertices[idx[k]].p.v;
        lo[k] = _mm_loadu_ps(f);
        hi[k] = _mm_loadu_ps(f + 4);
    }
    // x, y, z, map u; map v, normal.
    _MM_TRANSPOSE4_PS(lo[0], lo[1], lo[2], lo[3]);
    _MM_TRANSPOSE4_PS(hi[0], hi[1], hi[2], hi[3]);
    const __m128 x = lo[0], y = lo[1], z = lo[2];
    // toView's place, for the lighting and the depth order.
    __m128 view[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    if constexpr (kPosition)
        for (int j = 0; j < 3; j++)
            view[j] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, c.lm2v[0][j]), _mm_mul_ps(y, c.lm2v[1][j])),
                                            _mm_mul_ps(z, c.lm2v[2][j])),
                                 c.lm2v[3][j]);
    const __m128 vz = _mm_xor_ps(view[2], S(-0.0f));
    __m128 clip[4];
    for (int j = 0; j < 4; j++)
        clip[j] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, c.lm2s[0][j]), _mm_mul_ps(y, c.lm2s[1][j])),
                                        _mm_mul_ps(z, c.lm2s[2][j])),
                             c.lm2s[3][j]);
    __m128 u = _mm_setzero_ps(), v = u;
    if constexpr (kTextured) {
        const __m128 mu = lo[3], mv = hi[0];
        u = _mm_mul_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(mu, gs.lmap[0][0]), _mm_mul_ps(mv, gs.lmap[1][0])), gs.lmap[2][0]),
            gs.lsize[0]);
        v = _mm_mul_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(mu, gs.lmap[0][1]), _mm_mul_ps(mv, gs.lmap[1][1])), gs.lmap[2][1]),
            gs.lsize[1]);
    }
    // The view volume's planes, as SrOutcode tests them.
    const __m128 zero = _mm_setzero_ps(), cw = clip[3];
    auto outside = [&](__m128 d, int bit) {
        return _mm_and_si128(_mm_castps_si128(_mm_cmpnge_ps(d, zero)), _mm_set1_epi32(bit));
    };
    const __m128i o = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(outside(_mm_add_ps(cw, clip[0]), 0x01), outside(_mm_sub_ps(cw, clip[0]), 0x02)),
                     _mm_or_si128(outside(_mm_add_ps(cw, clip[1]), 0x04), outside(_mm_sub_ps(cw, clip[1]), 0x08))),
        _mm_or_si128(outside(_mm_sub_ps(cw, clip[2]), 0x10), outside(_mm_add_ps(cw, clip[2]), 0x20)));
    // project(), and finite().
    const __m128 q = _mm_div_ps(S(1), cw);
    const __m128 sx = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(clip[0], q), c.lhw), c.lhw);
    const __m128 sy = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_xor_ps(clip[1], S(-0.0f)), q), c.lhh), c.lhh);
    const __m128 sz = _mm_mul_ps(_mm_mul_ps(clip[2], q), S(-32767.0f));
    auto finite4 = [&](__m128 e) { return _mm_cmple_ps(_mm_andnot_ps(S(-0.0f), e), S(3.40282347e38f)); };
    const __m128 finite = _mm_and_ps(_mm_and_ps(finite4(sx), finite4(sy)), _mm_and_ps(finite4(sz), finite4(q)));
    // Inside every plane yet not on the screen: SR_OUT_UNPROJECTED.
    const __m128i unprojected = _mm_andnot_si128(_mm_castps_si128(finite), _mm_cmpeq_epi32(o, _mm_setzero_si128()));
    const __m128i codes4 = _mm_or_si128(o, _mm_and_si128(unprojected, _mm_set1_epi32(int(SR_OUT_UNPROJECTED))));
    __m128 col[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    colourFour<kTextured, kColour, kOut>(c, g, gs, idx, view, hi[1], hi[2], hi[3], codes4, col);
    storeFour<kOut>(w, idx, clip, u, v, col, sx, sy, sz, q, vz, codes4);
}

// For each way four of a row may be taken (bit k the k-th): the places of
// those taken among the four, in order, then the others; and how many are
// taken. (Faces that face the eye, vertices that are used.)
alignas(16) constexpr vt_uint_32 kTakenFirst[16][4] = {
    {0, 1, 2, 3}, {0, 1, 2, 3}, {1, 0, 2, 3}, {0, 1, 2, 3}, {2, 0, 1, 3}, {0, 2, 1, 3}, {1, 2, 0, 3}, {0, 1, 2, 3},
    {3, 0, 1, 2}, {0, 3, 1, 2}, {1, 3, 0, 2}, {0, 1, 3, 2}, {2, 3, 0, 1}, {0, 2, 3, 1}, {1, 2, 3, 0}, {0, 1, 2, 3}};
constexpr int kTakenCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// The used vertices among the sixteen flags from `base` listed after the n
// numbers already in idx, four flags at a time from the table (the store is
// cleared to a whole number of sixteens, so the bytes past the last vertex
// mark nothing); returns the new count. Every four's row is stored, used or
// not, with no branch on how many are (idx holds sixteen and a row past n).
SR_ALWAYS_INLINE inline int listUsedSixteen(const vt_uint_8 *flags, int base, int *idx, int n) {
    const unsigned m = unsigned(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(flags + base)), _mm_set1_epi8(V_USED))));
    for (int q = 0; q < 4; q++) {
        const unsigned four = (m >> (4 * q)) & 15;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(idx + n),
                         _mm_add_epi32(_mm_set1_epi32(base + 4 * q),
                                       _mm_load_si128(reinterpret_cast<const __m128i *>(kTakenFirst[four]))));
        n += kTakenCount[four];
    }
    return n;
}

// The numbers from k on (not yet taken, fewer than kRow) moved to the
// front of idx, to wait for the next sixteen; returns how many. A whole
// row is moved, with no branch on how many (idx holds a row past k).
template <int kRow> SR_ALWAYS_INLINE inline int keepLeft(int *idx, int k, int n) {
    static_assert(kRow == 4 || kRow == 8, "a row of four or eight numbers");
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(idx + k));
    if constexpr (kRow == 8) {
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(idx + k + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(idx + 4), hi);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(idx), lo);
    return n - k;
}

// processFour for each vertex marked used, four at once.
template <bool kPosition, bool kTextured, int kColour, int kOut>
void processAllFour(const draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, vertex_work &w) {
    // Fours are taken from each sixteen's list and the few left wait for the
    // next sixteen.
    alignas(16) int idx[3 + 16 + 4];
    int n = 0;
    for (int base = 0; base < g.nvertices; base += 16) {
        n = listUsedSixteen(w.flags, base, idx, n);
        int k = 0;
        for (; k + 4 <= n; k += 4)
            processFour<kPosition, kTextured, kColour, kOut>(c, g, gs, w, idx + k);
        n = keepLeft<4>(idx, k, n);
    }
    if (n > 0) {
        // The last again in the lanes left.
        for (int k = n; k < 4; k++)
            idx[k] = idx[n - 1];
        processFour<kPosition, kTextured, kColour, kOut>(c, g, gs, w, idx);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SR_WIDE_GEOMETRY 1
// processFour for eight vertices (at idx), the places, texture coordinates,
// outcodes and screen places eight lanes at once: the same operations in
// the same order a lane (no fused multiply-adds), so each lane comes out as
// it does there. The colours and stores go four at a time, as there. The
// group's constants come in all eight lanes: m2v, m2s, hw, hh, and the
// map's matrix and size.
struct wide_ctx {
    __m256 m2v[4][3], m2s[4][4], hw, hh, map[3][2], size[2], normal[3][3];
};

// processEight's pieces: an outcode bit where a plane's sum is not at
// least nothing, whether a figure is finite, and one half of the lanes.
#define SR_GEOMETRY_WIDE __attribute__((target("avx2"))) SR_ALWAYS_INLINE inline
SR_GEOMETRY_WIDE __m256i outside8(__m256 zero, __m256 d, int bit) {
    return _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(d, zero, _CMP_NGE_UQ)), _mm256_set1_epi32(bit));
}
SR_GEOMETRY_WIDE __m256 finite8(__m256 e) {
    return _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), e), _mm256_set1_ps(3.40282347e38f), _CMP_LE_OQ);
}
SR_GEOMETRY_WIDE __m128 half8(int h, __m256 a) { return h ? _mm256_extractf128_ps(a, 1) : _mm256_castps256_ps128(a); }

// litFour for eight points, a point a lane.
__attribute__((target("avx2"))) SR_ALWAYS_INLINE inline void litEight(const draw_ctx &c, const group_shading &gs,
                                                                      const __m256 view[3], const __m256 n[3],
                                                                      __m256 out[3], int wanted) {
    const sr_surface &surf = *gs.m->surf;
    if (c.target.type == VT_PMT_RGB_565 && !gs.shaded) {
        SrLightRGB8(out, c.lighting, surf, gs.base, view, n, wanted);
        for (int j = 0; j < 3; j++)
            out[j] = _mm256_mul_ps(out[j], _mm256_set1_ps(255));
    } else {
        __m256 i;
        SrLightIntensity8(&i, c.lighting, surf, view, n, wanted);
        __m256 v;
        if (gs.textured) {
            v = _mm256_mul_ps(i, _mm256_set1_ps(32));
        } else {
            const sr_primitive &prim = *gs.m->prim;
            const __m256 one = _mm256_set1_ps(1), below = _mm256_cmp_ps(i, one, _CMP_LT_OQ);
            const __m256 most = _mm256_or_ps(_mm256_and_ps(below, i), _mm256_andnot_ps(below, one));
            v = _mm256_add_ps(_mm256_set1_ps(vt_float(prim.index_base)),
                              _mm256_mul_ps(most, _mm256_set1_ps(vt_float(prim.index_range))));
        }
        out[0] = out[1] = out[2] = v;
    }
}

template <bool kPosition, bool kTextured, int kColour, int kOut>
__attribute__((target("avx2"))) SR_ALWAYS_INLINE inline void
processEight(const draw_ctx &c, const wide_ctx &k8, const vt_prepared_group &g, const group_shading &gs, vertex_work &w,
             const int idx[8]) {
    // Vertex k's eight floats in row k, turned into columns: x, y, z, map
    // u, map v, the normal.
    __m256 r[8];
    for (int k = 0; k < 8; k++)
        r[k] = _mm256_loadu_ps(g.vertices[idx[k]].p.v);
    __m256 t[8], u8[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = _mm256_unpacklo_ps(r[k], r[k + 1]);
        t[k + 1] = _mm256_unpackhi_ps(r[k], r[k + 1]);
    }
    for (int k = 0; k < 8; k += 4) {
        u8[k] = _mm256_shuffle_ps(t[k], t[k + 2], 0x44);
        u8[k + 1] = _mm256_shuffle_ps(t[k], t[k + 2], 0xEE);
        u8[k + 2] = _mm256_shuffle_ps(t[k + 1], t[k + 3], 0x44);
        u8[k + 3] = _mm256_shuffle_ps(t[k + 1], t[k + 3], 0xEE);
    }
    __m256 col8[8];
    for (int k = 0; k < 4; k++) {
        col8[k] = _mm256_permute2f128_ps(u8[k], u8[k + 4], 0x20);
        col8[k + 4] = _mm256_permute2f128_ps(u8[k], u8[k + 4], 0x31);
    }
    const __m256 x = col8[0], y = col8[1], z = col8[2];
    __m256 view[3] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
    if constexpr (kPosition)
        for (int j = 0; j < 3; j++)
            view[j] = _mm256_add_ps(
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, k8.m2v[0][j]), _mm256_mul_ps(y, k8.m2v[1][j])),
                              _mm256_mul_ps(z, k8.m2v[2][j])),
                k8.m2v[3][j]);
    const __m256 vz = _mm256_xor_ps(view[2], _mm256_set1_ps(-0.0f));
    __m256 clip[4];
    for (int j = 0; j < 4; j++)
        clip[j] =
            _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, k8.m2s[0][j]), _mm256_mul_ps(y, k8.m2s[1][j])),
                                        _mm256_mul_ps(z, k8.m2s[2][j])),
                          k8.m2s[3][j]);
    __m256 u = _mm256_setzero_ps(), v = u;
    if constexpr (kTextured) {
        const __m256 mu = col8[3], mv = col8[4];
        u = _mm256_mul_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(mu, k8.map[0][0]), _mm256_mul_ps(mv, k8.map[1][0])),
                                        k8.map[2][0]),
                          k8.size[0]);
        v = _mm256_mul_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(mu, k8.map[0][1]), _mm256_mul_ps(mv, k8.map[1][1])),
                                        k8.map[2][1]),
                          k8.size[1]);
    }
    const __m256 zero = _mm256_setzero_ps(), cw = clip[3];
    const __m256i o =
        _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(outside8(zero, _mm256_add_ps(cw, clip[0]), 0x01),
                                                        outside8(zero, _mm256_sub_ps(cw, clip[0]), 0x02)),
                                        _mm256_or_si256(outside8(zero, _mm256_add_ps(cw, clip[1]), 0x04),
                                                        outside8(zero, _mm256_sub_ps(cw, clip[1]), 0x08))),
                        _mm256_or_si256(outside8(zero, _mm256_sub_ps(cw, clip[2]), 0x10),
                                        outside8(zero, _mm256_add_ps(cw, clip[2]), 0x20)));
    const __m256 q = _mm256_div_ps(_mm256_set1_ps(1), cw);
    const __m256 sx = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(clip[0], q), k8.hw), k8.hw);
    const __m256 sy =
        _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_xor_ps(clip[1], _mm256_set1_ps(-0.0f)), q), k8.hh), k8.hh);
    const __m256 sz = _mm256_mul_ps(_mm256_mul_ps(clip[2], q), _mm256_set1_ps(-32767.0f));
    const __m256 finite =
        _mm256_and_ps(_mm256_and_ps(finite8(sx), finite8(sy)), _mm256_and_ps(finite8(sz), finite8(q)));
    const __m256i unprojected =
        _mm256_andnot_si256(_mm256_castps_si256(finite), _mm256_cmpeq_epi32(o, _mm256_setzero_si256()));
    const __m256i codes8 =
        _mm256_or_si256(o, _mm256_and_si256(unprojected, _mm256_set1_epi32(int(SR_OUT_UNPROJECTED))));
    // Lit colours eight at once, as litFour makes them four at once (only
    // the lanes wanted come out right, as there).
    __m256 lit[3] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
    if constexpr (kColour == kLit) {
        const int wanted =
            kOut == kScreen
                ? _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(codes8, _mm256_setzero_si256())))
                : 255;
        if (wanted) {
            __m256 n[3];
            for (int j = 0; j < 3; j++)
                n[j] = _mm256_add_ps(
                    _mm256_add_ps(_mm256_mul_ps(col8[5], k8.normal[0][j]), _mm256_mul_ps(col8[6], k8.normal[1][j])),
                    _mm256_mul_ps(col8[7], k8.normal[2][j]));
            if (c.normalise) {
                const __m256 l = _mm256_sqrt_ps(_mm256_add_ps(
                    _mm256_add_ps(_mm256_mul_ps(n[0], n[0]), _mm256_mul_ps(n[1], n[1])), _mm256_mul_ps(n[2], n[2])));
                const __m256 big = _mm256_cmp_ps(l, _mm256_set1_ps(1e-20f), _CMP_GT_OQ);
                for (int j = 0; j < 3; j++)
                    n[j] = _mm256_or_ps(_mm256_and_ps(big, _mm256_div_ps(n[j], l)), _mm256_andnot_ps(big, n[j]));
            }
            litEight(c, gs, view, n, lit, wanted);
        }
    }
    for (int h = 0; h < 2; h++) {
        const __m128i codes4 = h ? _mm256_extracti128_si256(codes8, 1) : _mm256_castsi256_si128(codes8);
        const __m128 view4[3] = {half8(h, view[0]), half8(h, view[1]), half8(h, view[2])};
        const __m128 clip4[4] = {half8(h, clip[0]), half8(h, clip[1]), half8(h, clip[2]), half8(h, clip[3])};
        __m128 col[3] = {half8(h, lit[0]), half8(h, lit[1]), half8(h, lit[2])};
        if constexpr (kColour != kLit)
            colourFour<kTextured, kColour, kOut>(c, g, gs, idx + 4 * h, view4, half8(h, col8[5]), half8(h, col8[6]),
                                                 half8(h, col8[7]), codes4, col);
        storeFour<kOut>(w, idx + 4 * h, clip4, half8(h, u), half8(h, v), col, half8(h, sx), half8(h, sy), half8(h, sz),
                        half8(h, q), half8(h, vz), codes4);
    }
}

// processAllFour taking eight vertices at once where it can.
template <bool kPosition, bool kTextured, int kColour, int kOut>
__attribute__((target("avx2"))) void processAllWide(const draw_ctx &c, const vt_prepared_group &g,
                                                    const group_shading &gs, vertex_work &w) {
    wide_ctx k8;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 3; j++)
            k8.m2v[i][j] = _mm256_set1_ps(c.m2v.m[i][j]);
        for (int j = 0; j < 4; j++)
            k8.m2s[i][j] = _mm256_set1_ps(c.m2s.m[i][j]);
    }
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            k8.normal[i][j] = _mm256_set1_ps(c.normal[i][j]);
    k8.hw = _mm256_set1_ps(c.hw);
    k8.hh = _mm256_set1_ps(c.hh);
    if constexpr (kTextured) {
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 2; j++)
                k8.map[i][j] = _mm256_broadcast_ps(&gs.lmap[i][j]);
        k8.size[0] = _mm256_broadcast_ps(&gs.lsize[0]);
        k8.size[1] = _mm256_broadcast_ps(&gs.lsize[1]);
    }
    alignas(16) int idx[7 + 16 + 4];
    int n = 0;
    for (int base = 0; base < g.nvertices; base += 16) {
        n = listUsedSixteen(w.flags, base, idx, n);
        int k = 0;
        for (; k + 8 <= n; k += 8)
            processEight<kPosition, kTextured, kColour, kOut>(c, k8, g, gs, w, idx + k);
        n = keepLeft<8>(idx, k, n);
    }
    // The few left (fewer than eight) in one go, the last again in the
    // lanes left: eight lanes where more than four are left.
    if (n > 0) {
        const int lanes = n > 4 ? 8 : 4;
        for (int j = n; j < lanes; j++)
            idx[j] = idx[n - 1];
        if (lanes == 8)
            processEight<kPosition, kTextured, kColour, kOut>(c, k8, g, gs, w, idx);
        else
            processFour<kPosition, kTextured, kColour, kOut>(c, g, gs, w, idx);
    }
}

bool wideGeometry() { return SrLightWide(); }
#else
bool wideGeometry() { return false; }
#endif

using all_four_fn = void(const draw_ctx &, const vt_prepared_group &, const group_shading &, vertex_work &);
using four_fn = void(const draw_ctx &, const vt_prepared_group &, const group_shading &, vertex_work &, const int[4]);

// A processAllFour made for each way a group's vertices are placed and
// coloured, so that each holds only the work its groups need; and the
// processFour that makes clip records alone for each.
template <int kOut, int... kColour> struct allFourTable {
    static constexpr all_four_fn *fns[2][2][sizeof...(kColour)] = {
        {{processAllFour<false, false, kColour, kOut>...}, {processAllFour<false, true, kColour, kOut>...}},
        {{processAllFour<true, false, kColour, kOut>...}, {processAllFour<true, true, kColour, kOut>...}}};
};
#ifdef SR_WIDE_GEOMETRY
template <int kOut, int... kColour> struct allWideTable {
    static constexpr all_four_fn *fns[2][2][sizeof...(kColour)] = {
        {{processAllWide<false, false, kColour, kOut>...}, {processAllWide<false, true, kColour, kOut>...}},
        {{processAllWide<true, false, kColour, kOut>...}, {processAllWide<true, true, kColour, kOut>...}}};
};
#endif
template <int... kColour> struct clipFourTable {
    static constexpr four_fn *fns[2][2][sizeof...(kColour)] = {
        {{processFour<false, false, kColour, kClipOnly>...}, {processFour<false, true, kColour, kClipOnly>...}},
        {{processFour<true, false, kColour, kClipOnly>...}, {processFour<true, true, kColour, kClipOnly>...}}};
};

int colourMode(const group_shading &gs) {
    return !gs.per_vertex ? kNone : !gs.lit ? kUnlit : gs.diffuse ? kDiffuse : kLit;
}

// The clip records of a face's corners where processUsed did not make them,
// as it would have.
void clipRecords(const draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, int ia, int ib, int ic,
                 sr_cvert out[3]) {
    const int idx[4] = {ia, ib, ic, ic};
    sr_cvert four[4];
    vertex_work w{};
    w.clip = four;
    clipFourTable<kNone, kUnlit, kLit, kDiffuse>::fns[gs.position][gs.textured][colourMode(gs)](c, g, gs, w, idx);
    for (int k = 0; k < 3; k++)
        out[k] = four[k];
}

// The used vertices transformed and lit; with `clips` false their clip
// records may be left for clipRecords to make where they are needed.
void processUsed(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, const sr_paint &paint,
                 vertex_work &w, bool clips) {
    w.clips = true;
    if (litFourAtOnce(gs) && !fourAtOnce(c, gs)) {
        int idx[4], n = 0;
        for (int i = 0; i < g.nvertices; i++)
            if ((w.flags[i] & (V_USED | V_DONE)) == V_USED) {
                idx[n++] = i;
                if (n == 4) {
                    processLitFour(c, g, gs, paint, w, idx, 4);
                    n = 0;
                }
            }
        if (n > 0)
            processLitFour(c, g, gs, paint, w, idx, n);
        return;
    }
    if (!fourAtOnce(c, gs)) {
        for (int i = 0; i < g.nvertices; i++)
            if ((w.flags[i] & (V_USED | V_DONE)) == V_USED)
                processVertex(c, g, gs, paint, w, i);
        return;
    }
    const int colour = colourMode(gs);
#ifdef SR_WIDE_GEOMETRY
    if (wideGeometry()) {
        if (clips) {
            allWideTable<kBoth, kNone, kUnlit, kLit, kDiffuse>::fns[gs.position][gs.textured][colour](c, g, gs, w);
        } else {
            allWideTable<kScreen, kNone, kUnlit, kLit, kDiffuse>::fns[gs.position][gs.textured][colour](c, g, gs, w);
            w.clips = false;
        }
        return;
    }
#endif
    if (clips) {
        allFourTable<kBoth, kNone, kUnlit, kLit, kDiffuse>::fns[gs.position][gs.textured][colour](c, g, gs, w);
    } else {
        allFourTable<kScreen, kNone, kUnlit, kLit, kDiffuse>::fns[gs.position][gs.textured][colour](c, g, gs, w);
        w.clips = false;
    }
}

// ---- Output ----------------------------------------------------------------------------------

void grow(draw_ctx &c, const sr_svert &v) {
    if (!c.bounds)
        return;
    // v < bmin ? v : bmin and v > bmax ? v : bmax, as minps and maxps take them.
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&v.x));
    c.bmin = _mm_min_ps(xy, c.bmin);
    c.bmax = _mm_max_ps(xy, c.bmax);
}

// Where drawing goes: the target now, or the heap with a copy of the
// paint made at the group's first primitive.
struct sink {
    draw_ctx *c;
    const sr_paint *paint;
    const sr_paint *heap_paint;
    bool heap_tried;

    const sr_paint *forHeap() {
        if (!heap_tried) {
            heap_paint = SrHeapPaint(c->s->hidden.heap, *paint);
            heap_tried = true;
        }
        return heap_paint;
    }

    // A face all of whose corners were projected (and found finite).
    void triangle(const sr_svert *a, const sr_svert *b, const sr_svert *cc, const sr_flat &flat) {
        if (c->buckets) {
            const sr_svert v[3] = {*a, *b, *cc};
            polygon(v, 3, flat);
            return;
        }
        // What polygon does with the three, its test of their figures
        // passed already.
        grow(*c, *a);
        grow(*c, *b);
        grow(*c, *cc);
        SrTriangle(c->target, *paint, a, b, cc, flat);
    }

    void polygon(const sr_svert *v, int n, const sr_flat &flat) {
        for (int k = 0; k < n; k++)
            if (!finite(v[k]))
                return;
        for (int k = 0; k < n; k++)
            grow(*c, v[k]);
        if (c->buckets) {
            SrBucketInsert(c->s->hidden, forHeap(), SR_PRIM_POLYGON, v, n, flat);
            return;
        }
        for (int k = 1; k + 1 < n; k++)
            SrTriangle(c->target, *paint, &v[0], &v[k], &v[k + 1], flat);
    }

    void line(const sr_svert &a, const sr_svert &b, const sr_flat &flat) {
        if (!finite(a) || !finite(b))
            return;
        grow(*c, a);
        grow(*c, b);
        if (c->buckets) {
            const sr_svert v[2] = {a, b};
            SrBucketInsert(c->s->hidden, forHeap(), SR_PRIM_LINE, v, 2, flat);
            return;
        }
        SrLine(c->target, *paint, &a, &b, flat);
    }

    void point(const sr_svert &a, const sr_flat &flat) {
        if (!finite(a))
            return;
        grow(*c, a);
        if (c->buckets) {
            SrBucketInsert(c->s->hidden, forHeap(), SR_PRIM_POINT, &a, 1, flat);
            return;
        }
        SrPoint(c->target, *paint, &a, flat);
    }
};

// ---- Faces, edges, points ----------------------------------------------------------------

bool validFace(const vt_prepared_face &f, int nv) {
    return f.vertices[0] < nv && f.vertices[1] < nv && f.vertices[2] < nv;
}

// The colour of a face lit (or pre-lit) as a whole.
void faceColour(sr_flat *out, draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, int f, bool reverse) {
    const vt_prepared_face &face = g.faces[f];
    vt_vector3 centre = {{0, 0, 0}};
    for (int k = 0; k < 3; k++)
        for (int j = 0; j < 3; j++)
            centre.v[j] += g.vertices[face.vertices[k]].p.v[j] / 3;
    vt_vector3 view, n;
    toView(&view, centre, c.m2v);
    const vt_vector3 fn = {{face.eqn.v[0], face.eqn.v[1], face.eqn.v[2]}};
    normalToView(&n, fn, c, reverse);
    colourAt(out, c, gs, view, n, g.face_colours ? g.face_colours[f] : 0);
}

// What faceColour gives the faces at places at[0..n) of w.faces (up to
// four), lit four at once, into w.flats at the same places: a face a lane,
// each lane through faceColour's operations in its order (the lanes left
// take the last face again).
void faceColoursFour(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, vertex_work &w, const int at[4],
                     int n) {
    const vt_prepared_face *f[4];
    alignas(16) vt_uint_32 flip[4];
    for (int k = 0; k < 4; k++) {
        const vt_uint_32 e = w.faces[at[k < n ? k : n - 1]];
        f[k] = &g.faces[e & 0x7FFFFFFF];
        flip[k] = e & 0x80000000u; // lit from behind: the normal's sign turned
    }
    // The centre: each corner's place over three added to nothing in turn.
    __m128 centre[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    const __m128 three = _mm_set1_ps(3);
    for (int v = 0; v < 3; v++) {
        __m128 p[4];
        for (int k = 0; k < 4; k++)
            p[k] = _mm_loadu_ps(g.vertices[f[k]->vertices[v]].p.v);
        _MM_TRANSPOSE4_PS(p[0], p[1], p[2], p[3]);
        for (int j = 0; j < 3; j++)
            centre[j] = _mm_add_ps(centre[j], _mm_div_ps(p[j], three));
    }
    // toView.
    __m128 view[3];
    for (int j = 0; j < 3; j++)
        view[j] =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(centre[0], c.lm2v[0][j]), _mm_mul_ps(centre[1], c.lm2v[1][j])),
                                  _mm_mul_ps(centre[2], c.lm2v[2][j])),
                       c.lm2v[3][j]);
    // normalToView of the face's plane normal.
    __m128 e[4];
    for (int k = 0; k < 4; k++)
        e[k] = _mm_loadu_ps(f[k]->eqn.v);
    _MM_TRANSPOSE4_PS(e[0], e[1], e[2], e[3]);
    __m128 nv[3];
    normalsToView4(c, e[0], e[1], e[2], nv);
    // (Gathered, not loaded whole: a load of four just stored one by one
    // waits on each store.)
    const __m128 sign = _mm_castsi128_ps(_mm_setr_epi32(int(flip[0]), int(flip[1]), int(flip[2]), int(flip[3])));
    for (__m128 &x : nv)
        x = _mm_xor_ps(x, sign);
    __m128 col[3];
    litFour(c, gs, view, nv, col);
    alignas(16) vt_float rows[3][4];
    for (int j = 0; j < 3; j++)
        _mm_store_ps(rows[j], col[j]);
    for (int k = 0; k < n; k++)
        for (int j = 0; j < 3; j++)
            w.flats[at[k]].c[j] = rows[j][k];
}

#ifdef SR_WIDE_GEOMETRY
// faceColoursFour for eight faces (at[0..8) of w.faces), a face a lane.
__attribute__((target("avx2"))) void faceColoursEight(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs,
                                                      vertex_work &w, const int at[8]) {
    const vt_prepared_face *f[8];
    alignas(32) vt_uint_32 flip[8];
    for (int k = 0; k < 8; k++) {
        const vt_uint_32 e = w.faces[at[k]];
        f[k] = &g.faces[e & 0x7FFFFFFF];
        flip[k] = e & 0x80000000u;
    }
    // Four floats of each face's (faces k and k + 4 in one register, a
    // half each) turned into columns.
    auto columns = [&](const float *const from[8], __m256 out[4]) __attribute__((target("avx2"))) SR_ALWAYS_INLINE {
        __m256 r[4];
        for (int k = 0; k < 4; k++)
            r[k] = _mm256_set_m128(_mm_loadu_ps(from[k + 4]), _mm_loadu_ps(from[k]));
        const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpacklo_ps(r[2], r[3]),
                     t2 = _mm256_unpackhi_ps(r[0], r[1]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
        out[0] = _mm256_shuffle_ps(t0, t1, 0x44);
        out[1] = _mm256_shuffle_ps(t0, t1, 0xEE);
        out[2] = _mm256_shuffle_ps(t2, t3, 0x44);
        out[3] = _mm256_shuffle_ps(t2, t3, 0xEE);
    };
    __m256 centre[3] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
    const __m256 three = _mm256_set1_ps(3);
    for (int v = 0; v < 3; v++) {
        const float *from[8];
        for (int k = 0; k < 8; k++)
            from[k] = g.vertices[f[k]->vertices[v]].p.v;
        __m256 p[4];
        columns(from, p);
        for (int j = 0; j < 3; j++)
            centre[j] = _mm256_add_ps(centre[j], _mm256_div_ps(p[j], three));
    }
    __m256 view[3];
    for (int j = 0; j < 3; j++)
        view[j] = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(centre[0], _mm256_set1_ps(c.m2v.m[0][j])),
                                                            _mm256_mul_ps(centre[1], _mm256_set1_ps(c.m2v.m[1][j]))),
                                              _mm256_mul_ps(centre[2], _mm256_set1_ps(c.m2v.m[2][j]))),
                                _mm256_set1_ps(c.m2v.m[3][j]));
    const float *eqn[8];
    for (int k = 0; k < 8; k++)
        eqn[k] = f[k]->eqn.v;
    __m256 e[4];
    columns(eqn, e);
    __m256 nv[3];
    for (int j = 0; j < 3; j++)
        nv[j] = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(e[0], _mm256_set1_ps(c.normal[0][j])),
                                            _mm256_mul_ps(e[1], _mm256_set1_ps(c.normal[1][j]))),
                              _mm256_mul_ps(e[2], _mm256_set1_ps(c.normal[2][j])));
    if (c.normalise) {
        const __m256 l = _mm256_sqrt_ps(_mm256_add_ps(
            _mm256_add_ps(_mm256_mul_ps(nv[0], nv[0]), _mm256_mul_ps(nv[1], nv[1])), _mm256_mul_ps(nv[2], nv[2])));
        const __m256 big = _mm256_cmp_ps(l, _mm256_set1_ps(1e-20f), _CMP_GT_OQ);
        for (int j = 0; j < 3; j++)
            nv[j] = _mm256_or_ps(_mm256_and_ps(big, _mm256_div_ps(nv[j], l)), _mm256_andnot_ps(big, nv[j]));
    }
    const __m256 sign = _mm256_load_ps(reinterpret_cast<const float *>(flip));
    for (__m256 &x : nv)
        x = _mm256_xor_ps(x, sign);
    __m256 col[3];
    litEight(c, gs, view, nv, col, 255);
    alignas(32) vt_float rows[3][8];
    for (int j = 0; j < 3; j++)
        _mm256_store_ps(rows[j], col[j]);
    for (int k = 0; k < 8; k++)
        for (int j = 0; j < 3; j++)
            w.flats[at[k]].c[j] = rows[j][k];
}
#endif

// A face's corner with its colour lit from behind (two-sided smooth faces).
void relight(sr_cvert *cv, draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, int vi) {
    vt_vector3 view, n;
    toView(&view, g.vertices[vi].p, c.m2v);
    normalToView(&n, g.vertices[vi].n, c, true);
    sr_flat col;
    colourAt(&col, c, gs, view, n, g.vertex_colours ? g.vertex_colours[vi] : 0);
    for (int k = 0; k < 3; k++)
        cv->c[k] = col.c[k];
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// For each way four of a row may be taken, the pairs of lanes of four
// eight-byte rows that put the taken rows first, as kTakenFirst orders
// them.
struct taken_pairs {
    alignas(32) vt_uint_32 lanes[16][8];
};
constexpr taken_pairs takenPairs() {
    taken_pairs t{};
    for (int m = 0; m < 16; m++)
        for (int k = 0; k < 4; k++) {
            t.lanes[m][2 * k] = 2 * kTakenFirst[m][k];
            t.lanes[m][2 * k + 1] = 2 * kTakenFirst[m][k] + 1;
        }
    return t;
}
constexpr taken_pairs kTakenPairs = takenPairs();

// Which of four rows of corners (a face's in eight bytes) are in the
// group: none of the three above `most`'s, whose fourth lane lets the
// edge's place through.
SR_GEOMETRY_WIDE unsigned cornersIn(__m256i rows, __m256i most) {
    const __m256i ok = _mm256_cmpeq_epi16(_mm256_max_epu16(rows, most), most);
    return unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(ok, _mm256_set1_epi32(-1)))));
}

// cullOneSided's facing loop eight faces at once, from face f on: the same
// products and sums in the same order (no fused multiply-adds), each half's
// kept faces packed as its four are. A face whose corners are not all in
// the group (nv vertices) is left out here too, and the kept faces'
// corners are listed beside their numbers. Leaves f at the first face it
// did not take.
template <bool kParallel>
__attribute__((target("avx2"))) int facingEight(const vt_prepared_face *faces, int nfaces, int nv, vt_uint_32 *visible,
                                                face_corners *corners, int &from, vt_float ex, vt_float ey,
                                                vt_float ez) {
    // (f held in a local: the stores could otherwise be to it.)
    int n = 0, f = from;
    const __m256 lx = _mm256_set1_ps(ex), ly = _mm256_set1_ps(ey), lz = _mm256_set1_ps(ez), zero = _mm256_setzero_ps();
    // A row of corners is in the group where none of the three is above the
    // last vertex (the edge's place never counts).
    const int last = nv - 1 < 0xFFFF ? nv - 1 : 0xFFFF;
    const __m256i most = _mm256_set1_epi64x(
        static_cast<long long>(0xFFFF000000000000ull | static_cast<unsigned long long>(last) * 0x100010001ull));
    for (; f + 8 <= nfaces; f += 8) {
        // Faces k and k + 4 in one register, a half each.
        __m256 r[4];
        for (int k = 0; k < 4; k++)
            r[k] = _mm256_set_m128(_mm_loadu_ps(faces[f + 4 + k].eqn.v), _mm_loadu_ps(faces[f + k].eqn.v));
        const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpacklo_ps(r[2], r[3]),
                     t2 = _mm256_unpackhi_ps(r[0], r[1]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
        const __m256 e0 = _mm256_shuffle_ps(t0, t1, 0x44), e1 = _mm256_shuffle_ps(t0, t1, 0xEE),
                     e2 = _mm256_shuffle_ps(t2, t3, 0x44), e3 = _mm256_shuffle_ps(t2, t3, 0xEE);
        __m256 facing =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(e0, lx), _mm256_mul_ps(e1, ly)), _mm256_mul_ps(e2, lz));
        if (!kParallel)
            facing = _mm256_sub_ps(facing, e3);
        // Faces f to f + 3's corners in one register, f + 4 to f + 7's in
        // the other, a face's in each eight bytes.
        __m128i q[8];
        for (int k = 0; k < 8; k++)
            q[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(faces[f + k].vertices));
        const __m256i lo = _mm256_set_m128i(_mm_unpacklo_epi64(q[2], q[3]), _mm_unpacklo_epi64(q[0], q[1])),
                      hi = _mm256_set_m128i(_mm_unpacklo_epi64(q[6], q[7]), _mm_unpacklo_epi64(q[4], q[5]));
        const unsigned keep = unsigned(_mm256_movemask_ps(_mm256_cmp_ps(facing, zero, _CMP_GT_OQ))) &
                              (cornersIn(lo, most) | cornersIn(hi, most) << 4);
        const unsigned k0 = keep & 15, k1 = keep >> 4;
        _mm_storeu_si128(
            reinterpret_cast<__m128i *>(visible + n),
            _mm_add_epi32(_mm_set1_epi32(f), _mm_load_si128(reinterpret_cast<const __m128i *>(kTakenFirst[k0]))));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(corners + n),
                            _mm256_permutevar8x32_epi32(
                                lo, _mm256_load_si256(reinterpret_cast<const __m256i *>(kTakenPairs.lanes[k0]))));
        n += kTakenCount[k0];
        _mm_storeu_si128(
            reinterpret_cast<__m128i *>(visible + n),
            _mm_add_epi32(_mm_set1_epi32(f + 4), _mm_load_si128(reinterpret_cast<const __m128i *>(kTakenFirst[k1]))));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(corners + n),
                            _mm256_permutevar8x32_epi32(
                                hi, _mm256_load_si256(reinterpret_cast<const __m256i *>(kTakenPairs.lanes[k1]))));
        n += kTakenCount[k1];
    }
    from = f;
    return n;
}

bool hasWide() { return SrLightWide(); }
#else
template <bool kParallel>
int facingEight(const vt_prepared_face *, int, int, vt_uint_32 *, face_corners *, int &, vt_float, vt_float, vt_float) {
    return 0;
}
bool hasWide() { return false; }
#endif

// What drawFaces' facing loop does for one-sided faces (culled, never lit
// from behind), with the facing test written once for a parallel camera
// and once for a perspective one: the face numbers to draw and their
// corners, and their vertices marked used.
template <bool kParallel>
int cullOneSided(const vt_prepared_face *faces, int nfaces, int nvertices, vt_uint_32 *visible, face_corners *corners,
                 vt_uint_8 *flags, vt_float ex, vt_float ey, vt_float ez) {
    // First the faces that face the eye, listed without a branch on the
    // facing (which goes either way by the face): a culled face's entry is
    // written over by the next. Eight at once find their corners checked
    // and listed too; four faces' facing at once, their planes turned into
    // rows of four: the same products and sums in the same order as one
    // face's below.
    int n = 0, f = 0;
    if (nfaces >= 8 && hasWide())
        n = facingEight<kParallel>(faces, nfaces, nvertices, visible, corners, f, ex, ey, ez);
    const int checked = n;
    const __m128 lx = _mm_set1_ps(ex), ly = _mm_set1_ps(ey), lz = _mm_set1_ps(ez), zero = _mm_setzero_ps();
    for (; f + 4 <= nfaces; f += 4) {
        __m128 e0 = _mm_loadu_ps(faces[f].eqn.v), e1 = _mm_loadu_ps(faces[f + 1].eqn.v),
               e2 = _mm_loadu_ps(faces[f + 2].eqn.v), e3 = _mm_loadu_ps(faces[f + 3].eqn.v);
        _MM_TRANSPOSE4_PS(e0, e1, e2, e3);
        __m128 facing = _mm_add_ps(_mm_add_ps(_mm_mul_ps(e0, lx), _mm_mul_ps(e1, ly)), _mm_mul_ps(e2, lz));
        if (!kParallel)
            facing = _mm_sub_ps(facing, e3);
        const unsigned keep = unsigned(_mm_movemask_ps(_mm_cmpgt_ps(facing, zero)));
        // The kept ones' numbers packed to the front and stored whole (the
        // lanes past them are written over next, or are past the count).
        _mm_storeu_si128(
            reinterpret_cast<__m128i *>(visible + n),
            _mm_add_epi32(_mm_set1_epi32(f), _mm_load_si128(reinterpret_cast<const __m128i *>(kTakenFirst[keep]))));
        n += kTakenCount[keep];
    }
    for (; f < nfaces; f++) {
        const vt_prepared_face &face = faces[f];
        const vt_float facing =
            face.eqn.v[0] * ex + face.eqn.v[1] * ey + face.eqn.v[2] * ez - (kParallel ? 0 : face.eqn.v[3]);
        visible[n] = vt_uint_32(f);
        n += facing > 0;
    }
    // Then the kept faces' corners marked used. The flags hold nothing else
    // yet, so each is stored, not or'd (no load waiting on the store before
    // it where faces share a corner).
    for (int i = 0; i < checked; i++) {
        const face_corners cs = corners[i];
        flags[cs.v[0]] = V_USED;
        flags[cs.v[1]] = V_USED;
        flags[cs.v[2]] = V_USED;
    }
    // Those listed four or one at a time have their corners listed here,
    // faces whose corners are not all in the group left out.
    const unsigned nv = unsigned(nvertices);
    int nvis = checked;
    for (int i = checked; i < n; i++) {
        const vt_uint_32 fi = visible[i];
        const vt_prepared_face &face = faces[fi];
        const unsigned a = face.vertices[0], b = face.vertices[1], cc = face.vertices[2];
        // Each below nv where each difference wraps to a top bit.
        if (!((a - nv) & (b - nv) & (cc - nv) & 0x80000000u))
            continue;
        visible[nvis] = fi;
        memcpy(&corners[nvis], &face, sizeof(face_corners));
        nvis++;
        flags[a] = V_USED;
        flags[b] = V_USED;
        flags[cc] = V_USED;
    }
    return nvis;
}

// A face of drawFaces' batches: to the rasteriser from its corners' screen
// records, or (none) to drawFace; and what the batches are listed from.
// (a null: drawn by drawFace.)
using face_todo = sr_tri_todo;
struct face_lists {
    const face_corners *corners;
    const vt_uint_32 *outcode;
    const sr_svert *screen;
    __m128 half, limit; // a half in every lane; the width and height, each and a half, twice
};

// The faces from start to end that are not wholly outside one plane, in
// order, into batch (those cut by the view volume without their corners), the
// bounds grown by those inside; returns how many.
// kCeil: the first pixel centres found by the processor's rounding up
// (AVX), which gives the same whole numbers here.
template <bool kCeil>
SR_ALWAYS_INLINE inline int listFacesIn(const face_lists &lists, int start, int end, face_todo *batch,
                                        __m128 &boundsMin, __m128 &boundsMax) {
    // (All held in locals: the stores to the batch could otherwise be to
    // any of them.)
    const face_lists k = lists;
    __m128 bmin = boundsMin, bmax = boundsMax;
    int n = 0;
    for (int i = start; i < end; i++) {
        const face_corners &cs = k.corners[i];
        const int ia = cs.v[0], ib = cs.v[1], ic = cs.v[2];
        const vt_uint_32 oa = k.outcode[ia], ob = k.outcode[ib], oc = k.outcode[ic];
        if (oa | ob | oc) {
            // Cut by the view volume, or (not listed) wholly outside one
            // plane.
            batch[n] = {nullptr, nullptr, nullptr, i};
            n += (oa & ob & oc) == 0;
            continue;
        }
        const sr_svert *a = &k.screen[ia], *b = &k.screen[ib], *cc = &k.screen[ic];
        const __m128 xy[3] = {_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&a->x)),
                              _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&b->x)),
                              _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&cc->x))};
        const __m128 least = _mm_min_ps(_mm_min_ps(xy[0], xy[1]), xy[2]),
                     most = _mm_max_ps(_mm_max_ps(xy[0], xy[1]), xy[2]);
        // The bounds grow by the face's box, kept whether or not they
        // are asked for (no branch a face): its corners are finite
        // and none of them -0, so the least and greatest come out the
        // same taken in any order.
        bmin = _mm_min_ps(least, bmin);
        bmax = _mm_max_ps(most, bmax);
        // A face whose box on the screen holds no pixel centre is one
        // the rasteriser finds empty first thing: the first centre at
        // or after each side's least and greatest place (within the
        // view), as it finds them, and nothing between.
        const __m128 box = _mm_movelh_ps(least, most);
        const __m128 f = _mm_sub_ps(_mm_min_ps(_mm_max_ps(box, k.half), k.limit), k.half);
        // (Without a branch: small faces go either way.) The top two
        // lanes compare the greatest with themselves, so the mask is
        // below four, and three where the box holds a centre.
        batch[n] = {a, b, cc, i};
        if constexpr (kCeil) {
            // f is whole or a fraction from nought to the view's size: its
            // rounding up is the whole number found below, exactly. (Written
            // out: this routine is also built for processors without it.)
            __m128 first;
            __asm__("vroundps $10, %1, %0" : "=x"(first) : "x"(f));
            n += (_mm_movemask_ps(_mm_cmpgt_ps(_mm_movehl_ps(first, first), first)) + 1) >> 2;
        } else {
            const __m128i at = _mm_cvttps_epi32(f);
            const __m128i first = _mm_sub_epi32(at, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(at), f)));
            n += (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(_mm_unpackhi_epi64(first, first), first))) + 1) >> 2;
        }
    }
    boundsMin = bmin, boundsMax = bmax;
    return n;
}

int listFaces(const face_lists &k, int start, int end, face_todo *batch, __m128 &bmin, __m128 &bmax) {
    return listFacesIn<false>(k, start, end, batch, bmin, bmax);
}
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// listFaces where the processor has AVX2: the same operations, in their
// three-operand forms (no copies of the registers the two-operand forms
// write over).
__attribute__((target("avx2"))) int listFacesWide(const face_lists &k, int start, int end, face_todo *batch,
                                                  __m128 &bmin, __m128 &bmax) {
    return listFacesIn<true>(k, start, end, batch, bmin, bmax);
}
#else
int listFacesWide(const face_lists &k, int start, int end, face_todo *batch, __m128 &bmin, __m128 &bmax) {
    return listFacesIn<false>(k, start, end, batch, bmin, bmax);
}
#endif

void drawFace(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, vertex_work &w, sink &out, int i,
              bool litAhead);

// The colours of the faces at places at[0..n) of w.faces lit ahead, eight
// or four at once (each lane alone, so however they are grouped).
void lightAhead(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, vertex_work &w, const int *at,
                int n) {
    int k = 0;
#ifdef SR_WIDE_GEOMETRY
    if (wideGeometry())
        for (; k + 8 <= n; k += 8)
            faceColoursEight(c, g, gs, w, at + k);
#endif
    for (; k + 4 <= n; k += 4)
        faceColoursFour(c, g, gs, w, at + k, 4);
    if (k < n)
        faceColoursFour(c, g, gs, w, at + k, n - k);
}

// Whether a group's faces are culled by their facing (one-sided, and not
// forced to face one way).
bool cullsFaces(const sr_material_parts &m) {
    return m.cull->type == VTT_ONE_SIDED && !(m.surf->force_front || m.surf->force_back);
}

// The faces to draw listed into w (their numbers, bit 31 where lit from
// behind, and their corners) and their vertices marked used; returns how
// many.
int facingFaces(const draw_ctx &c, const vt_prepared_group &g, const sr_material_parts &m, vertex_work &w) {
    const sr_cull &cull = *m.cull;
    const sr_surface &surf = *m.surf;
    const bool forced = surf.force_front || surf.force_back;
    const bool culling = cullsFaces(m);
    const bool twoSided = cull.type == VTT_TWO_SIDED && !forced;
    int nvis = 0;
    // What the loop reads held in locals: its stores of bytes could be to
    // anything, and the compiler would read each again after them.
    const vt_prepared_face *const faces = g.faces;
    vt_uint_32 *const visible = w.faces;
    face_corners *const corners = w.corners;
    vt_uint_8 *const flags = w.flags;
    const int nfaces = g.nfaces, nvertices = g.nvertices;
    const vt_float ex = c.eye.v[0], ey = c.eye.v[1], ez = c.eye.v[2];
    const bool parallel = c.parallel, back = surf.force_back;
    if (culling)
        nvis = parallel ? cullOneSided<true>(faces, nfaces, nvertices, visible, corners, flags, ex, ey, ez)
                        : cullOneSided<false>(faces, nfaces, nvertices, visible, corners, flags, ex, ey, ez);
    for (int f = 0; !culling && f < nfaces; f++) {
        const vt_prepared_face &face = faces[f];
        if (!validFace(face, nvertices))
            continue;
        const vt_float facing =
            face.eqn.v[0] * ex + face.eqn.v[1] * ey + face.eqn.v[2] * ez - (parallel ? 0 : face.eqn.v[3]);
        const bool front = facing > 0;
        // Without a branch on the facing, which goes either way by the face:
        // a culled face's entry is written over by the next.
        const bool keep = !culling || front;
        const bool reverse = back || (twoSided && !front);
        visible[nvis] = vt_uint_32(f) | (reverse ? 0x80000000u : 0);
        memcpy(&corners[nvis], &face, sizeof(face_corners));
        nvis += keep;
        const vt_uint_8 used = vt_uint_8(-vt_uint_8(keep) & V_USED);
        for (int k = 0; k < 3; k++)
            flags[face.vertices[k]] |= used;
    }
    return nvis;
}

// The nvis faces facingFaces listed drawn.
void drawFaces(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, const sr_paint &paint, vertex_work &w,
               sink &out, int nvis) {
    const bool culling = cullsFaces(*gs.m);
    const face_corners *const corners = w.corners;
    // Lit flat faces that are not wholly outside have their colours lit
    // ahead, four or eight at once; under a user's clip plane, as their
    // vertices, one at a time (the way the many-at-once routines are
    // checked against).
    const bool litAhead = gs.per_face && gs.lit && !gs.diffuse && !gs.geometry && c.mask == 0x3F;
    // Faces inside the view volume, their colour the group's or lit ahead
    // and never lit again from behind, go to the rasteriser from a loop
    // that holds what it reads in locals (the rasteriser's calls could
    // otherwise change any of it); the others are drawn as below.
    const bool direct = !c.buckets && (litAhead || !gs.per_face) && (culling || !(gs.per_vertex && gs.lit));
    processUsed(c, g, gs, paint, w, !direct);
    if (litAhead && !direct) {
        // Every face not wholly outside, as drawFace may draw each.
        int at[64];
        for (int start = 0; start < nvis; start += 64) {
            const int end = nvis - start < 64 ? nvis : start + 64;
            int n = 0;
            for (int i = start; i < end; i++) {
                const face_corners &cs = corners[i];
                at[n] = i;
                n += (w.outcode[cs.v[0]] & w.outcode[cs.v[1]] & w.outcode[cs.v[2]]) == 0;
            }
            lightAhead(c, g, gs, w, at, n);
        }
    }
    if (direct) {
        const vt_uint_32 *const outcode = w.outcode;
        const sr_svert *const screen = w.screen;
        const sr_flat *const flats = w.flats;
        const sr_flat constant = gs.constant;
        const bool bounds = c.bounds;
        __m128 bmin = c.bmin, bmax = c.bmax;
        const vt_float wl = vt_float(c.target.width) + 0.5f, hl = vt_float(c.target.height) + 0.5f;
        const __m128 limit = _mm_setr_ps(wl, hl, wl, hl);
        // The group's faces share the target and paint, so their way to the
        // pixels is found once.
        // (The single route only where there is no batch route.)
        sr_tri_batch_fn *const drawMany = SrTriangleBatchRoute(c.target, paint);
        sr_tri_fn *const draw = drawMany ? nullptr : SrTriangleRoute(c.target, paint);
        // The faces are looked at a batch at a time, with no call between
        // them, and the batch's faces are drawn after in the same order:
        // the rasteriser's calls would otherwise stand between one face's
        // loads and the next. The bounds take the same places either way
        // (the least and greatest of finite places, none of them -0).
        constexpr int kBatch = 64;
        face_todo batch[kBatch];
        const face_lists lists{corners, outcode, screen, _mm_set1_ps(0.5f), limit};
        for (int start = 0; start < nvis; start += kBatch) {
            const int end = nvis - start < kBatch ? nvis : start + kBatch;
            const int n = hasWide() ? listFacesWide(lists, start, end, batch, bmin, bmax)
                                    : listFaces(lists, start, end, batch, bmin, bmax);
            if (litAhead) {
                // Only the faces listed are drawn, and lit: a face whose box
                // holds no pixel centre is not.
                int at[kBatch];
                for (int k = 0; k < n; k++)
                    at[k] = batch[k].i;
                lightAhead(c, g, gs, w, at, n);
            }
            if (drawMany) {
                // Runs of faces inside the view set up together.
                for (int k = 0; k < n;) {
                    int e = k;
                    while (e < n && batch[e].a)
                        e++;
                    if (e > k)
                        drawMany(c.target, paint, batch + k, e - k, litAhead ? flats : nullptr, constant);
                    if (e < n)
                        drawFace(c, g, gs, w, out, batch[e].i, litAhead);
                    k = e + 1;
                }
                continue;
            }
            for (int k = 0; k < n; k++) {
                const face_todo &t = batch[k];
                if (t.a)
                    draw(c.target, paint, t.a, t.b, t.c, litAhead ? flats[t.i] : constant);
                else
                    drawFace(c, g, gs, w, out, t.i, litAhead);
            }
        }
        if (bounds)
            c.bmin = _mm_min_ps(bmin, c.bmin), c.bmax = _mm_max_ps(bmax, c.bmax);
        return;
    }
    for (int i = 0; i < nvis; i++)
        drawFace(c, g, gs, w, out, i, litAhead);
}

// Visible face i of w.faces drawn: straight to the rasteriser when inside
// the view volume, else clipped.
void drawFace(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, vertex_work &w, sink &out, int i,
              bool litAhead) {
    const int f = int(w.faces[i] & 0x7FFFFFFF);
    const bool reverse = (w.faces[i] & 0x80000000u) != 0;
    const vt_prepared_face &face = g.faces[f];
    const int ia = face.vertices[0], ib = face.vertices[1], ic = face.vertices[2];
    const vt_uint_32 oa = w.outcode[ia], ob = w.outcode[ib], oc = w.outcode[ic];
    if (oa & ob & oc)
        return;
    sr_flat flat = gs.constant;
    if (litAhead)
        flat = w.flats[i];
    else if (gs.per_face)
        faceColour(&flat, c, g, gs, f, reverse);
    const bool relit = reverse && gs.per_vertex && gs.lit;
    if ((oa | ob | oc) == 0 && !relit) {
        out.triangle(&w.screen[ia], &w.screen[ib], &w.screen[ic], flat);
        return;
    }
    sr_cvert in[3];
    if (w.clips) {
        in[0] = w.clip[ia], in[1] = w.clip[ib], in[2] = w.clip[ic];
    } else {
        clipRecords(c, g, gs, ia, ib, ic, in);
    }
    if (relit)
        for (int k = 0; k < 3; k++)
            relight(&in[k], c, g, gs, face.vertices[k]);
    sr_cvert clipped[SR_MAX_POLY];
    const vt_uint_32 planes = (oa | ob | oc) & c.mask;
    const int n = planes ? SrClipPolygon(clipped, in, 3, c.planes, planes) : 3;
    const sr_cvert *src = planes ? clipped : in;
    sr_svert v[SR_MAX_POLY];
    for (int k = 0; k < n; k++)
        project(&v[k], src[k], c);
    if (n >= 3)
        out.polygon(v, n, flat);
}

void drawEdges(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, const sr_paint &paint, vertex_work &w,
               sink &out) {
    for (int f = 0; f < g.nfaces; f++) {
        const vt_prepared_face &face = g.faces[f];
        if (!validFace(face, g.nvertices))
            continue;
        for (int k = 0; k < 3; k++)
            w.flags[face.vertices[k]] |= V_USED;
    }
    processUsed(c, g, gs, paint, w, true);
    memset(w.edges, 0, g.nedges);
    for (int f = 0; f < g.nfaces; f++) {
        const vt_prepared_face &face = g.faces[f];
        if (!validFace(face, g.nvertices))
            continue;
        for (int k = 0; k < 3; k++) {
            const vt_uint_16 e = face.edges[k];
            if (e == 0 || e >= g.nedges || w.edges[e])
                continue;
            w.edges[e] = 1;
            const int ia = face.vertices[k], ib = face.vertices[(k + 1) % 3];
            const vt_uint_32 oa = w.outcode[ia], ob = w.outcode[ib];
            if (oa & ob)
                continue;
            if ((oa | ob) == 0) {
                out.line(w.screen[ia], w.screen[ib], gs.constant);
                continue;
            }
            sr_cvert a = w.clip[ia], b = w.clip[ib];
            if (!SrClipLine(&a, &b, c.planes, (oa | ob) & c.mask))
                continue;
            sr_svert sa, sb;
            project(&sa, a, c);
            project(&sb, b, c);
            out.line(sa, sb, gs.constant);
        }
    }
}

void drawPoints(draw_ctx &c, const vt_prepared_group &g, const group_shading &gs, const sr_paint &paint, vertex_work &w,
                sink &out) {
    for (int i = 0; i < g.nvertices; i++) {
        processVertex(c, g, gs, paint, w, i);
        if (w.outcode[i] == 0)
            out.point(w.screen[i], gs.constant);
    }
}

// ---- A draw ------------------------------------------------------------------------------------

// Rows of unit length at right angles to each other.
bool rigid(const vt_matrix34 &m) {
    for (int i = 0; i < 3; i++)
        for (int j = i; j < 3; j++) {
            const vt_float d = m.m[i][0] * m.m[j][0] + m.m[i][1] * m.m[j][1] + m.m[i][2] * m.m[j][2];
            if (!(std::fabs(d - (i == j ? 1.0f : 0.0f)) < 1e-5f))
                return false;
        }
    return true;
}

bool prepare(draw_ctx &c) {
    const sr_state &s = *c.s;
    c.m2v = s.matrix.model_to_view;
    c.m2s = SrModelToScreen(c.r);
    c.mask = SrPlanes(c.planes, s);
    vt_matrix34 inv;
    if (VtMatrix34Inverse(&inv, &c.m2v) == 0)
        return false; // a flattened model shows nothing
    c.parallel = s.matrix.view_to_screen_hint == VTT_PARALLEL;
    if (c.parallel)
        VtVector3Set(&c.eye, inv.m[2][0], inv.m[2][1], inv.m[2][2]);
    else
        VtVector3Set(&c.eye, inv.m[3][0], inv.m[3][1], inv.m[3][2]);
    // Normals go through the inverse transpose; a length-preserving matrix
    // is its own, whether or not its hint says so.
    const bool lp = s.matrix.model_to_view_hint == VTT_LENGTH_PRESERVING || rigid(c.m2v);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            c.normal[i][j] = lp ? c.m2v.m[i][j] : inv.m[j][i];
    c.normalise = !lp;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 3; j++)
            c.lm2v[i][j] = _mm_set1_ps(c.m2v.m[i][j]);
        for (int j = 0; j < 4; j++)
            c.lm2s[i][j] = _mm_set1_ps(c.m2s.m[i][j]);
    }
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            c.lnormal[i][j] = _mm_set1_ps(c.normal[i][j]);
    c.lighting_ready = false;
    c.hw = vt_float(c.target.width / 2);
    c.hh = vt_float(c.target.height / 2);
    c.lhw = _mm_set1_ps(c.hw);
    c.lhh = _mm_set1_ps(c.hh);
    c.bounds = s.enable.bounds != 0;
    c.bmin = _mm_set1_ps(3.4e38f);
    c.bmax = _mm_set1_ps(-3.4e38f);
    return true;
}

bool bucketMode(const sr_state &s) {
    return s.hidden.type == VTT_BUCKET_SORT && s.hidden.divert == VTT_ALL && s.hidden.order_table && s.hidden.heap &&
           s.hidden.heap->base;
}

sr_material_parts partsOf(const sr_state &current, vt_renderer_state_stored *stored, vt_renderer_state_stored *dflt) {
    const sr_stored_state *ss = SrStoredOf(stored);
    if (ss == nullptr)
        ss = SrStoredOf(dflt);
    const sr_state &st = ss ? ss->state : current;
    return sr_material_parts{&st.prim, &st.surf, &st.cull};
}

} // namespace

bool SrTargetOf(sr_target *t, const sr_output &out, bool use_depth) {
    const vt_pixelmap *pm = out.colour;
    if (pm == nullptr || pm->pixels == nullptr || pm->width == 0 || pm->height == 0 ||
        (pm->dispatch != nullptr && pm->dispatch != &vtDevicePixelmapMemDispatch))
        return false;
    int bytes;
    if (pm->type == VT_PMT_RGB_565)
        bytes = 2;
    else if (pm->type == VT_PMT_INDEX_8)
        bytes = 1;
    else
        return false;
    t->type = pm->type;
    t->colour =
        static_cast<vt_uint_8 *>(pm->pixels) + ptrdiff_t(pm->base_y) * pm->row_bytes + ptrdiff_t(pm->base_x) * bytes;
    t->colour_row = pm->row_bytes;
    t->width = pm->width;
    t->height = pm->height;
    t->depth = nullptr;
    t->depth_row = 0;
    const vt_pixelmap *d = use_depth ? out.depth : nullptr;
    if (d && d->pixels && d->type == VT_PMT_DEPTH_16 && d->width >= pm->width && d->height >= pm->height &&
        (d->dispatch == nullptr || d->dispatch == &vtDevicePixelmapMemDispatch)) {
        t->depth = static_cast<vt_uint_8 *>(d->pixels) + ptrdiff_t(d->base_y) * d->row_bytes + ptrdiff_t(d->base_x) * 2;
        t->depth_row = d->row_bytes;
    }
    return true;
}

vt_uint_32 SrPlanes(vt_vector4 planes[SR_PLANES], const sr_state &s) {
    static const vt_vector4 kFrustum[6] = {
        {{1, 0, 0, 1}}, {{-1, 0, 0, 1}}, {{0, 1, 0, 1}}, {{0, -1, 0, 1}}, {{0, 0, -1, 1}}, {{0, 0, 1, 1}},
    };
    vt_uint_32 mask = 0x3F;
    for (int i = 0; i < 6; i++)
        planes[i] = kFrustum[i];
    for (int i = 0; i < SR_CLIPS; i++) {
        planes[6 + i] = s.clip[i].plane;
        if (s.clip[i].type == VTT_PLANE)
            mask |= 1u << (6 + i);
    }
    return mask;
}

const vt_matrix4 &SrModelToScreen(sr_renderer *r) {
    const sr_matrix &mx = r->state.matrix;
    if (!r->m2s_valid || memcmp(&r->m2s_model_to_view, &mx.model_to_view, sizeof mx.model_to_view) != 0 ||
        memcmp(&r->m2s_view_to_screen, &mx.view_to_screen, sizeof mx.view_to_screen) != 0) {
        VtMatrix4Mul34(&r->m2s, &mx.model_to_view, &mx.view_to_screen);
        r->m2s_model_to_view = mx.model_to_view;
        r->m2s_view_to_screen = mx.view_to_screen;
        r->m2s_valid = true;
    }
    return r->m2s;
}

vt_error SrModelRender(vt_renderer *rr, vt_prepared_model *model, vt_renderer_state_stored *default_state,
                       vt_token type) {
    sr_renderer *r = SrRendererOf(rr);
    if (r == nullptr || model == nullptr)
        return VT_E_FAIL;
    draw_ctx c;
    c.r = r;
    c.s = &r->state;
    c.buckets = bucketMode(r->state);
    if (!SrTargetOf(&c.target, r->state.output, !c.buckets))
        return VT_E_OK; // nowhere to draw
    if (!prepare(c))
        return VT_E_OK;
    const bool lines = type == VTT_LINE, points = type == VTT_POINT;
    for (int gi = 0; gi < model->ngroups; gi++) {
        const vt_prepared_group &g = model->groups[gi];
        if (g.nvertices == 0 || g.vertices == nullptr || (g.nfaces && g.faces == nullptr))
            continue;
        if (!ensureScratch(r, workSize(g.nvertices, g.nfaces, g.nedges)))
            return VT_E_NO_MEMORY;
        auto *p = static_cast<vt_uint_8 *>(r->scratch);
        vertex_work w;
        w.clip = carve<sr_cvert>(p, g.nvertices);
        w.screen = carve<sr_svert>(p, g.nvertices);
        w.outcode = carve<vt_uint_32>(p, g.nvertices);
        w.flags = carve<vt_uint_8>(p, g.nvertices);
        w.faces = carve<vt_uint_32>(p, g.nfaces);
        w.edges = carve<vt_uint_8>(p, g.nedges);
        w.flats = carve<sr_flat>(p, g.nfaces);
        w.corners = carve<face_corners>(p, g.nfaces);
        memset(w.flags, 0, (vt_size(g.nvertices) + 15) & ~vt_size(15)); // a whole number of sixteens: processUsed

        const sr_material_parts m = partsOf(r->state, g.stored, default_state);
        // A group none of whose faces is drawn (all facing away) is done
        // with before its drawing state is made.
        int nvis = 0;
        if (!lines && !points && (nvis = facingFaces(c, g, m, w)) == 0)
            continue;
        sr_paint paint;
        makePaint(&paint, c, m, !lines && !points);
        group_shading gs;
        shadingOf(&gs, c, m, paint, !lines && !points);
        paint.shade = shadeMode(gs);
        sink out{&c, &paint, nullptr, false};
        if (lines)
            drawEdges(c, g, gs, paint, w, out);
        else if (points)
            drawPoints(c, g, gs, paint, w, out);
        else
            drawFaces(c, g, gs, paint, w, out, nvis);
    }
    alignas(16) vt_float bmin[4], bmax[4];
    _mm_store_ps(bmin, c.bmin);
    _mm_store_ps(bmax, c.bmax);
    if (c.bounds && bmin[0] <= bmax[0]) {
        sr_bounds &b = r->state.bounds;
        b.min.v[0] = bmin[0] < b.min.v[0] ? bmin[0] : b.min.v[0];
        b.min.v[1] = bmin[1] < b.min.v[1] ? bmin[1] : b.min.v[1];
        b.max.v[0] = bmax[0] > b.max.v[0] ? bmax[0] : b.max.v[0];
        b.max.v[1] = bmax[1] > b.max.v[1] ? bmax[1] : b.max.v[1];
    }
    return VT_E_OK;
}
