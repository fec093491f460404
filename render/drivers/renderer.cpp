// The renderer object: part values, the model-to-view matrix, the state
// stack, stored states and buffers, and the bounds test.
#include <emmintrin.h>
#include <immintrin.h>

#include <cstring>

#include "render/drivers/srstate.h"
#include "render/drivers/triset.h"

namespace {

vt_pixelmap *standardPalette;

// ---- Stored states ---------------------------------------------------------

void storedFree(vt_object *o) { VtResFree(o); }
vt_token storedType(vt_object *) { return VTT_RENDERER_STATE_STORED; }
vt_boolean storedIsType(vt_object *, vt_token t) { return t == VTT_RENDERER_STATE_STORED; }

// ---- Stored buffers --------------------------------------------------------

void bufferFree(vt_object *o) { VtResFree(o); }
vt_token bufferType(vt_object *) { return VTT_BUFFER_STORED; }
vt_boolean bufferIsType(vt_object *, vt_token t) { return t == VTT_BUFFER_STORED; }

vt_error bufferUpdate(vt_buffer_stored *self, vt_pixelmap *pm, vt_token_value *) {
    sr_buffer *b = SrBufferOf(self);
    if (b == nullptr || pm == nullptr)
        return VT_E_FAIL;
    b->pm = pm;
    SrBufferRefresh(b);
    return VT_E_OK;
}

// ---- The renderer ------------------------------------------------------------

sr_renderer *self(vt_renderer *r) { return reinterpret_cast<sr_renderer *>(r); }

void rendererFree(vt_object *o) { VtResFree(o); }
vt_token rendererType(vt_object *) { return VTT_RENDERER; }
vt_boolean rendererIsType(vt_object *, vt_token t) { return t == VTT_RENDERER; }

void refreshFallbackLut(sr_renderer *r) {
    const vt_pixelmap *colour = r->state.output.colour;
    if (colour && SrPaletteLut(r->fallback_lut, colour->map))
        return;
    if (SrPaletteLut(r->fallback_lut, standardPalette))
        return;
    for (int i = 0; i < 256; i++)
        r->fallback_lut[i] = SrPack565(vt_uint_32(i) * 0x010101u);
}

vt_error stateStoredNew(vt_renderer *rr, vt_renderer_state_stored **pss, vt_uint_32 mask, vt_token_value *) {
    sr_renderer *r = self(rr);
    auto *s = static_cast<sr_stored_state *>(
        VtResAllocate(SrDeviceResource(r->device), sizeof(sr_stored_state), VT_RES_OBJECT_DATA));
    if (s == nullptr)
        return VT_E_NO_MEMORY;
    memset(s, 0, sizeof *s);
    s->dispatch = &srStoredStateDispatch;
    s->identifier = "Stored-State";
    s->device = r->device;
    SrStateDefault(&s->state, ~0u);
    SrStateCopy(&s->state, &r->state, mask);
    s->mask = mask;
    *pss = reinterpret_cast<vt_renderer_state_stored *>(s);
    return VT_E_OK;
}

vt_error bufferStoredNew(vt_renderer *rr, vt_buffer_stored **psb, vt_token use, vt_pixelmap *pm, vt_token_value *) {
    sr_renderer *r = self(rr);
    if (pm == nullptr)
        return VT_E_FAIL;
    auto *b =
        static_cast<sr_buffer *>(VtResAllocate(SrDeviceResource(r->device), sizeof(sr_buffer), VT_RES_OBJECT_DATA));
    if (b == nullptr)
        return VT_E_NO_MEMORY;
    memset(b, 0, sizeof *b);
    b->dispatch = &srBufferDispatch;
    b->identifier = "Stored-Buffer";
    b->device = r->device;
    b->pm = pm;
    b->use = use;
    SrBufferRefresh(b);
    *psb = reinterpret_cast<vt_buffer_stored *>(b);
    return VT_E_OK;
}

void *part(sr_renderer *r, vt_token p, vt_int_32 index, vt_tv_template **tpl) {
    return SrPartRecord(&r->state, r->templates, p, index, tpl);
}

vt_error partSet(vt_renderer *rr, vt_token p, vt_int_32 index, vt_token t, vt_value value) {
    sr_renderer *r = self(rr);
    // The scene walk sets the model-to-view hint for every actor it moves:
    // stored straight, as the matrix part's template stores it, without
    // the look-ups.
    if (p == VTT_MATRIX && index == 0 && t == VTT_MODEL_TO_VIEW_HINT_T) {
        r->state.matrix.model_to_view_hint = value.u32;
        return VT_E_OK;
    }
    vt_tv_template *tpl;
    void *rec = part(r, p, index, &tpl);
    if (rec == nullptr)
        return VT_E_FAIL;
    vt_error e = VtTokenValueSet(rec, nullptr, t, value, tpl);
    if (e == VT_E_OK && p == VTT_OUTPUT && t == VTT_COLOUR_BUFFER_O)
        refreshFallbackLut(r);
    return e;
}

vt_error partSetMany(vt_renderer *rr, vt_token p, vt_int_32 index, vt_token_value *tv, vt_int_32 *pcount) {
    sr_renderer *r = self(rr);
    vt_tv_template *tpl;
    void *rec = part(r, p, index, &tpl);
    if (pcount)
        *pcount = 0;
    if (rec == nullptr)
        return VT_E_FAIL;
    if (tv == nullptr)
        return VT_E_OK;
    vt_int_32 n = 0;
    VtTokenValueSetMany(rec, &n, nullptr, tv, tpl);
    if (pcount)
        *pcount = n;
    if (p == VTT_OUTPUT)
        refreshFallbackLut(r);
    return VT_E_OK;
}

// The parts asked for by every model drawn and every particle system
// projected (the matrices, and the screen bounds of what was drawn): the
// field and its size, else null.
const void *askedOften(const sr_renderer *r, vt_token p, vt_int_32 index, vt_token t, vt_size *bytes) {
    static_assert(sizeof(vt_matrix34) == 12 * 4 && sizeof(vt_matrix4) == 16 * 4 && sizeof(vt_vector2) == 2 * 4,
                  "the fields are the words their token tables copy");
    const sr_state &s = r->state;
    if (index != 0)
        return nullptr;
    if (p == VTT_MATRIX && t == VTT_MODEL_TO_VIEW_M34_F)
        return *bytes = sizeof s.matrix.model_to_view, &s.matrix.model_to_view;
    if (p == VTT_MATRIX && t == VTT_VIEW_TO_SCREEN_M4_F)
        return *bytes = sizeof s.matrix.view_to_screen, &s.matrix.view_to_screen;
    if (p == VTT_BOUNDS && t == VTT_MIN_V2_F)
        return *bytes = sizeof s.bounds.min, &s.bounds.min;
    if (p == VTT_BOUNDS && t == VTT_MAX_V2_F)
        return *bytes = sizeof s.bounds.max, &s.bounds.max;
    return nullptr;
}

vt_error partQuery(vt_renderer *rr, vt_token p, vt_int_32 index, vt_value *pvalue, void *buffer, vt_size size,
                   vt_token t) {
    sr_renderer *r = self(rr);
    // Those asked for often are answered as the token tables answer them
    // (copied into the caller's buffer, or an overflow where it is short),
    // without looking the part and the token up.
    vt_size bytes;
    if (const void *field = askedOften(r, p, index, t, &bytes)) {
        if (buffer == nullptr || size < bytes)
            return VT_E_OVERFLOW;
        memcpy(buffer, field, bytes);
        pvalue->p = buffer;
        return VT_E_OK;
    }
    vt_tv_template *tpl;
    void *rec = part(r, p, index, &tpl);
    if (rec == nullptr)
        return VT_E_FAIL;
    return VtTokenValueQuery(pvalue, buffer, size, t, rec, tpl);
}

vt_error partQueryMany(vt_renderer *rr, vt_token p, vt_int_32 index, void *buffer, vt_token_value *tv, vt_size size,
                       vt_int_32 *pcount) {
    sr_renderer *r = self(rr);
    vt_tv_template *tpl;
    void *rec = part(r, p, index, &tpl);
    vt_int_32 n = 0;
    if (rec && tv)
        VtTokenValueQueryMany(tv, buffer, size, &n, rec, tpl);
    if (pcount)
        *pcount = n;
    return rec ? VT_E_OK : VT_E_FAIL;
}

vt_error modelMul(vt_renderer *rr, const vt_matrix34 *m) {
    if (m == nullptr)
        return VT_E_FAIL;
    VtMatrix34Pre(&self(rr)->state.matrix.model_to_view, m);
    return VT_E_OK;
}

vt_error modelInvert(vt_renderer *rr) {
    sr_matrix &mx = self(rr)->state.matrix;
    if (mx.model_to_view_hint == VTT_LENGTH_PRESERVING) {
        VtMatrix34LPInverse(&mx.model_to_view, &mx.model_to_view);
        return VT_E_OK;
    }
    vt_matrix34 inv;
    if (VtMatrix34Inverse(&inv, &mx.model_to_view) == 0)
        return VT_E_FAIL;
    mx.model_to_view = inv;
    return VT_E_OK;
}

vt_error statePush(vt_renderer *rr, vt_uint_32 mask) {
    sr_renderer *r = self(rr);
    if (r->depth >= SR_STACK)
        return VT_E_FAIL;
    SrStateCopy(&r->stack[r->depth], &r->state, mask);
    r->stack_mask[r->depth] = mask;
    r->depth++;
    return VT_E_OK;
}

vt_error statePop(vt_renderer *rr, vt_uint_32 mask) {
    sr_renderer *r = self(rr);
    if (r->depth == 0)
        return VT_E_FAIL;
    r->depth--;
    SrStateCopy(&r->state, &r->stack[r->depth], mask & r->stack_mask[r->depth]);
    if (mask & r->stack_mask[r->depth] & VT_STATE_OUTPUT)
        refreshFallbackLut(r);
    return VT_E_OK;
}

vt_error stateSave(vt_renderer *rr, vt_renderer_state_stored *ss, vt_uint_32 mask) {
    sr_stored_state *s = SrStoredOf(ss);
    if (s == nullptr)
        return VT_E_FAIL;
    SrStateCopy(&s->state, &self(rr)->state, mask);
    s->mask = mask;
    return VT_E_OK;
}

vt_error stateRestore(vt_renderer *rr, vt_renderer_state_stored *ss, vt_uint_32 mask) {
    sr_stored_state *s = SrStoredOf(ss);
    if (s == nullptr)
        return VT_E_FAIL;
    sr_renderer *r = self(rr);
    SrStateCopy(&r->state, &s->state, mask & s->mask);
    if (mask & s->mask & VT_STATE_OUTPUT)
        refreshFallbackLut(r);
    return VT_E_OK;
}

vt_error stateDefault(vt_renderer *rr, vt_uint_32 mask) {
    sr_renderer *r = self(rr);
    SrStateDefault(&r->state, mask);
    if (mask & VT_STATE_OUTPUT)
        refreshFallbackLut(r);
    return VT_E_OK;
}

// A box's eight corners on the screen as VtMatrix4ApplyP finds them (corner
// i takes the greatest x where bit 0 is set, y bit 1, z bit 2): each
// coordinate's products and sums in double in the same order, two columns
// a register; the products of the box's two values on each axis are made
// once for the eight corners.
void boxCorners(__m128 out[8], const vt_matrix4 &m, const vt_bounds3 *b) {
    // Rows of m times each axis's least and greatest value: xy and zw halves.
    __m128d axis[3][2][2];
    for (int a = 0; a < 3; a++)
        for (int e = 0; e < 2; e++) {
            const __m128d v = _mm_set1_pd(double(e ? b->max.v[a] : b->min.v[a]));
            axis[a][e][0] = _mm_mul_pd(
                v, _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&m.m[a][0]))));
            axis[a][e][1] = _mm_mul_pd(
                v, _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&m.m[a][2]))));
        }
    const __m128d last[2] = {_mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&m.m[3][0]))),
                             _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&m.m[3][2])))};
    for (int i = 0; i < 8; i++) {
        const int ex = i & 1, ey = (i >> 1) & 1, ez = (i >> 2) & 1;
        const __m128d lo = _mm_add_pd(_mm_add_pd(_mm_add_pd(axis[0][ex][0], axis[1][ey][0]), axis[2][ez][0]), last[0]);
        const __m128d hi = _mm_add_pd(_mm_add_pd(_mm_add_pd(axis[0][ex][1], axis[1][ey][1]), axis[2][ez][1]), last[1]);
        out[i] = _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The view volume's outcodes of a box's eight corners, ANDed (all) and
// ORed (any), with the corners found as boxCorners finds them: a
// coordinate of four corners a register of doubles (the same products
// and sums, no fused multiply-adds), then each plane tested for all eight
// corners at once, as the corner-by-corner test below tests it.
__attribute__((target("avx2"))) void boxOutcodesWide(vt_uint_32 *all, vt_uint_32 *any, const vt_matrix4 &m,
                                                     const vt_bounds3 *b) {
    // Corner i takes the greatest x where bit 0 is set, y bit 1, z bit 2.
    const __m256d xs = _mm256_setr_pd(b->min.v[0], b->max.v[0], b->min.v[0], b->max.v[0]);
    const __m256d ys = _mm256_setr_pd(b->min.v[1], b->min.v[1], b->max.v[1], b->max.v[1]);
    const double zlo = b->min.v[2], zhi = b->max.v[2];
    __m256 c[4];
    for (int j = 0; j < 4; j++) {
        const double mz = m.m[2][j];
        const __m256d xy =
            _mm256_add_pd(_mm256_mul_pd(xs, _mm256_set1_pd(m.m[0][j])), _mm256_mul_pd(ys, _mm256_set1_pd(m.m[1][j])));
        const __m256d last = _mm256_set1_pd(m.m[3][j]);
        const __m128 near = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_add_pd(xy, _mm256_set1_pd(zlo * mz)), last));
        const __m128 far = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_add_pd(xy, _mm256_set1_pd(zhi * mz)), last));
        c[j] = _mm256_set_m128(far, near);
    }
    const __m256 sign = _mm256_set1_ps(-0.0f), zero = _mm256_setzero_ps(), w = c[3];
    // w + x, w - x, w + y, w - y, w - z, w + z (the negations by the sign
    // bit): outside where not at least nothing.
    const __m256 sums[6] = {_mm256_add_ps(w, c[0]),
                            _mm256_add_ps(w, _mm256_xor_ps(c[0], sign)),
                            _mm256_add_ps(w, c[1]),
                            _mm256_add_ps(w, _mm256_xor_ps(c[1], sign)),
                            _mm256_add_ps(w, _mm256_xor_ps(c[2], sign)),
                            _mm256_add_ps(w, c[2])};
    vt_uint_32 a = 0, o = 0;
    for (int k = 0; k < 6; k++) {
        const int out = _mm256_movemask_ps(_mm256_cmp_ps(sums[k], zero, _CMP_NGE_UQ));
        a |= vt_uint_32(out == 0xFF) << k;
        o |= vt_uint_32(out != 0) << k;
    }
    *all = a;
    *any = o;
}

// With the triangles' wide kernels: switched off together, the renderer
// runs as on a processor without AVX2.
bool hasWide() { return sr::vectorRuns(); }
#else
void boxOutcodesWide(vt_uint_32 *, vt_uint_32 *, const vt_matrix4 &, const vt_bounds3 *) {}
bool hasWide() { return false; }
#endif

// Whether a model's box is wholly outside one plane (REJECT), wholly
// inside all (ACCEPT), or neither, by its corners on the screen.
vt_error boundsTest(vt_renderer *rr, vt_token *presult, const vt_bounds3 *b) {
    sr_renderer *r = self(rr);
    const sr_state &s = r->state;
    if (presult == nullptr || b == nullptr)
        return VT_E_FAIL;
    const vt_matrix4 &m = SrModelToScreen(r);
    // The user's planes only where there are any: the view volume's six
    // are tested below as SrOutcode tests them.
    vt_uint_32 mask = 0x3F;
    for (int i = 0; i < SR_CLIPS; i++)
        if (s.clip[i].type == VTT_PLANE)
            mask |= 1u << (6 + i);
    vt_vector4 planes[SR_PLANES];
    if (mask != 0x3F)
        SrPlanes(planes, s);
    vt_uint_32 all = mask, any = 0;
    if (mask == 0x3F && hasWide()) {
        boxOutcodesWide(&all, &any, m, b);
        *presult = all ? VTT_REJECT : any ? VTT_PARTIAL : VTT_ACCEPT;
        return VT_E_OK;
    }
    __m128 corners[8];
    boxCorners(corners, m, b);
    for (const __m128 c : corners) {
        // w + x, w - x, w + y, w - y, w - z, w + z: outside where not at
        // least nothing (a NaN is outside); the negations by the sign bit.
        const __m128 w = _mm_shuffle_ps(c, c, 0xFF), zero = _mm_setzero_ps();
        const __m128 xy = _mm_xor_ps(_mm_shuffle_ps(c, c, 0x50), _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f));
        const __m128 zz = _mm_xor_ps(_mm_shuffle_ps(c, c, 0xAA), _mm_setr_ps(-0.0f, 0.0f, 0.0f, 0.0f));
        vt_uint_32 o = vt_uint_32(_mm_movemask_ps(_mm_cmpnge_ps(_mm_add_ps(w, xy), zero))) |
                       vt_uint_32(_mm_movemask_ps(_mm_cmpnge_ps(_mm_add_ps(w, zz), zero)) & 3) << 4;
        if (mask != 0x3F) {
            alignas(16) vt_float p[4];
            _mm_store_ps(p, c);
            o = SrOutcode(p, planes, mask);
        }
        all &= o;
        any |= o;
    }
    *presult = all ? VTT_REJECT : any ? VTT_PARTIAL : VTT_ACCEPT;
    return VT_E_OK;
}

vt_error frameEnd(vt_renderer *, vt_int_32) { return VT_E_OK; }

} // namespace

const vt_object_dispatch srStoredStateDispatch = SrObjectDispatch(storedFree, storedType, storedIsType);

const vt_buffer_stored_dispatch srBufferDispatch = [] {
    vt_buffer_stored_dispatch d{};
    d.object = SrObjectDispatch(bufferFree, bufferType, bufferIsType);
    d.update = bufferUpdate;
    return d;
}();

const vt_renderer_dispatch srRendererDispatch = [] {
    vt_renderer_dispatch d{};
    d.object = SrObjectDispatch(rendererFree, rendererType, rendererIsType);
    d.stateStoredNew = stateStoredNew;
    d.bufferStoredNew = bufferStoredNew;
    d.partSet = partSet;
    d.partSetMany = partSetMany;
    d.partQuery = partQuery;
    d.partQueryMany = partQueryMany;
    d.modelMul = modelMul;
    d.modelInvert = modelInvert;
    d.statePush = statePush;
    d.statePop = statePop;
    d.stateSave = stateSave;
    d.stateRestore = stateRestore;
    d.stateDefault = stateDefault;
    d.boundsTest = boundsTest;
    d.frameEnd = frameEnd;
    return d;
}();

vt_error SrRendererNew(sr_device *dev, vt_renderer **pr, vt_token_value *tv) {
    auto *r = static_cast<sr_renderer *>(VtResAllocate(SrDeviceResource(dev), sizeof(sr_renderer), VT_RES_OBJECT_DATA));
    if (r == nullptr)
        return VT_E_NO_MEMORY;
    memset(static_cast<void *>(r), 0, sizeof *r);
    r->dispatch = &srRendererDispatch;
    r->identifier = "Software-Renderer";
    r->device = dev;
    r->templates = SrDeviceParts(dev);
    SrStateDefault(&r->state, ~0u);
    for (; tv && tv->t != VTT_END; tv++) {
        if (tv->t == VTT_DESTINATION_O)
            r->state.output.colour = static_cast<vt_pixelmap *>(tv->v.p);
        else if (tv->t == VTT_PRIMITIVE_LIBRARY_O)
            r->primitive_library = tv->v.o;
    }
    // A destination that is a driver's own pixelmap is no memory to draw in:
    // the buffers come with each scene.
    if (r->state.output.colour && r->state.output.colour->dispatch != nullptr &&
        r->state.output.colour->dispatch != &vtDevicePixelmapMemDispatch)
        r->state.output.colour = nullptr;
    refreshFallbackLut(r);
    *pr = reinterpret_cast<vt_renderer *>(r);
    return VT_E_OK;
}

void SrBufferRefresh(sr_buffer *b) { b->has_lut = b->pm && SrPaletteLut(b->lut, b->pm->map); }

bool SrPaletteLut(vt_uint_16 lut[256], const vt_pixelmap *pal) {
    if (pal == nullptr || pal->pixels == nullptr || (pal->type != VT_PMT_RGBX_888 && pal->type != VT_PMT_RGBA_8888))
        return false;
    const bool column = pal->width < 256;
    if ((column && pal->height < 256) || pal->width == 0)
        return false;
    const auto *base = static_cast<const vt_uint_8 *>(pal->pixels);
    // Eight entries at a time (the scenes' targets are set several times a
    // frame, each making this again): SrPack565's fields, each entry's
    // sixteen bits kept through the signed pack by its sign carried down
    // from bit 15.
    const vt_uint_8 *at = base + ptrdiff_t(pal->base_y) * pal->row_bytes + ptrdiff_t(pal->base_x) * 4;
    const ptrdiff_t step = column ? pal->row_bytes : 4;
    const __m128i red = _mm_set1_epi32(0xF800), green = _mm_set1_epi32(0x07E0), blue = _mm_set1_epi32(0x001F);
    auto four = [&](const vt_uint_8 *p) {
        vt_uint_32 c[4];
        for (int k = 0; k < 4; k++)
            memcpy(&c[k], p + k * step, 4);
        const __m128i v = _mm_setr_epi32(int(c[0]), int(c[1]), int(c[2]), int(c[3]));
        const __m128i packed = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 8), red), _mm_and_si128(_mm_srli_epi32(v, 5), green)),
            _mm_and_si128(_mm_srli_epi32(v, 3), blue));
        return _mm_srai_epi32(_mm_slli_epi32(packed, 16), 16);
    };
    for (int i = 0; i < 256; i += 8, at += 8 * step)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(lut + i), _mm_packs_epi32(four(at), four(at + 4 * step)));
    return true;
}

void SoftrendPaletteSet(vt_pixelmap *palette) { standardPalette = palette; }
