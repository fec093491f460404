// Cameras: the view-to-screen matrix, projecting model points to the
// screen, and turning screen depths back into camera depths.
#include <emmintrin.h>
#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "os/machine/cpuinfo.h"
#include "render/front/front.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scenestate.h"

namespace {

// Old forms of the two camera types.
enum : vt_uint_8 { kParallelOld = 3, kPerspectiveOld = 4, kPerspectiveNone = 2 };

vt_token parallel(vt_matrix4 *m, const vt_camera *c, bool old) {
    bool bad = false;
    if (c->width == 0) {
        VtFailure("Parallel camera has zero width");
        bad = true;
    }
    if (c->height == 0) {
        VtFailure("Parallel camera has zero height");
        bad = true;
    }
    if (!(c->hither_z < c->yon_z)) {
        VtFailure("Parallel camera has invalid yon and hither");
        bad = true;
    }
    // A matrix made of these would divide by zero and carry infinities to
    // the renderer: the caller's matrix stays as it was.
    if (bad)
        return VTT_PARALLEL;
    double h = c->hither_z, y = c->yon_z;
    vt_matrix34 m34;
    if (old) {
        VtMatrix34Scale(&m34, vt_scalar(1 / c->width), vt_scalar(1 / c->height), vt_scalar(1 / (y - h)));
        VtMatrix34PreTranslate(&m34, 0, 0, vt_scalar(h));
    } else {
        VtMatrix34Scale(&m34, vt_scalar(2 / (double(c->aspect) * c->width)), vt_scalar(2 / c->height),
                        vt_scalar(2 / (y - h)));
        VtMatrix34PreTranslate(&m34, 0, 0, vt_scalar((h + y) / 2));
        m34.m[3][0] += vtScene.origin_x;
        m34.m[3][1] += vtScene.origin_y;
    }
    VtMatrix4Copy34(m, &m34);
    return VTT_PARALLEL;
}

const vt_camera *cameraOf(vt_actor *a) {
    return a && a->type == VT_ACTOR_CAMERA ? static_cast<const vt_camera *>(a->type_data) : nullptr;
}

// The model-to-screen matrix, made again after model-to-view changed.
const vt_matrix4 &modelToScreen() {
    if (!vtScene.model_to_screen_valid) {
        if (VtModelToScreenQuery(&vtScene.model_to_screen) != VT_E_OK)
            VtMatrix4Identity(&vtScene.model_to_screen);
        vtScene.model_to_screen_valid = 1;
    }
    return vtScene.model_to_screen;
}

vt_uint_32 outcodes(const vt_vector4 &s) {
    vt_uint_32 o = VT_OUTCODE_START;
    auto out = [&o](vt_uint_32 bit) { o ^= bit | bit << 16; };
    if (s.v[0] <= -s.v[3])
        out(VT_OUTCODE_LEFT);
    if (s.v[0] > s.v[3])
        out(VT_OUTCODE_RIGHT);
    if (s.v[1] >= s.v[3])
        out(VT_OUTCODE_TOP);
    if (s.v[1] < -s.v[3])
        out(VT_OUTCODE_BOTTOM);
    if (s.v[2] >= s.v[3])
        out(VT_OUTCODE_HITHER);
    if (s.v[2] < -s.v[3])
        out(VT_OUTCODE_YON);
    return o;
}

void toScreen(vt_vector3 *screen, const vt_vector4 &s) {
    screen->v[0] = s.v[0] / s.v[3] * vtScene.xscale + vtScene.xoffset;
    screen->v[1] = s.v[1] / s.v[3] * vtScene.yscale + vtScene.yoffset;
    screen->v[2] = s.v[2] / s.v[3] * -32767.0f;
}

} // namespace

vt_token VtCameraToScreenMatrix4(vt_matrix4 *m, vt_actor *camera) {
    const vt_camera *c = cameraOf(camera);
    if (c == nullptr)
        return 0;
    switch (c->type) {
    case VT_CAMERA_PARALLEL:
        return parallel(m, c, false);
    case VT_CAMERA_PERSPECTIVE:
        VtMatrix4Perspective(m, c->field_of_view, c->aspect, -c->hither_z, -c->yon_z, vtScene.origin_x,
                             vtScene.origin_y);
        return VTT_PERSPECTIVE;
    case kPerspectiveNone:
        return VTT_PERSPECTIVE;
    case kParallelOld:
        return parallel(m, c, true);
    case kPerspectiveOld:
        VtMatrix4PerspectiveOld(m, c->field_of_view, c->aspect, -c->hither_z, -c->yon_z);
        return VTT_PERSPECTIVE;
    default:
        return 0;
    }
}

vt_token VtActorToScreenMatrix4(vt_matrix4 *m, vt_actor *actor, vt_actor *camera) {
    vt_token t = VtCameraToScreenMatrix4(m, camera);
    vt_matrix34 a;
    VtActorToActorMatrix34(&a, actor, camera);
    VtMatrix4Pre34(m, &a);
    return t;
}

vt_error VtModelToViewQuery(vt_matrix34 *m) {
    return ScenePartQueryInto(VTT_MATRIX, VTT_MODEL_TO_VIEW_M34_F, m, sizeof *m);
}

vt_error VtModelToScreenQuery(vt_matrix4 *m) {
    vt_matrix4 v2s;
    vt_error e = ScenePartQueryInto(VTT_MATRIX, VTT_VIEW_TO_SCREEN_M4_F, &v2s, sizeof v2s);
    if (e != VT_E_OK)
        return e;
    vt_matrix34 m2v;
    if ((e = VtModelToViewQuery(&m2v)) != VT_E_OK)
        return e;
    VtMatrix4Mul34(m, &m2v, &v2s);
    return VT_E_OK;
}

vt_uint_32 VtModelPointToScreen(vt_vector3 *screen, const vt_vector3 *point) {
    vt_vector4 s;
    VtMatrix4ApplyP(&s, point, &modelToScreen());
    vt_uint_32 o = outcodes(s);
    if (!(o & VT_OUTCODE_OUTSIDE))
        toScreen(screen, s);
    return o;
}

namespace {

// Four points' outcodes, made as outcodes() makes them from their clip
// coordinates s[0..3]: each test that holds flips its bit in the low half
// and in the high.
inline __m128i outcodesFour(const __m128 s[4], __m128 sign) {
    const __m128 w = s[3], nw = _mm_xor_ps(s[3], sign);
    auto bit = [](__m128 holds, int b) { return _mm_and_si128(_mm_castps_si128(holds), _mm_set1_epi32(b)); };
    __m128i out =
        _mm_or_si128(bit(_mm_cmple_ps(s[0], nw), VT_OUTCODE_LEFT), bit(_mm_cmpgt_ps(s[0], w), VT_OUTCODE_RIGHT));
    out = _mm_or_si128(out, bit(_mm_cmpge_ps(s[1], w), VT_OUTCODE_TOP));
    out = _mm_or_si128(out, bit(_mm_cmplt_ps(s[1], nw), VT_OUTCODE_BOTTOM));
    out = _mm_or_si128(out, bit(_mm_cmpge_ps(s[2], w), VT_OUTCODE_HITHER));
    out = _mm_or_si128(out, bit(_mm_cmplt_ps(s[2], nw), VT_OUTCODE_YON));
    return _mm_xor_si128(_mm_set1_epi32(VT_OUTCODE_START), _mm_or_si128(out, _mm_slli_epi32(out, 16)));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// VtModelPointsToScreen's four-point steps with the four points' doubles
// in one register: the same products and sums in the same order (no fused
// multiply-adds), so each point comes out as it does there. The points are
// read as three rows of four floats and turned into columns by shuffles,
// and a point's screen place written back with its neighbours' as they
// were where it is off the screen. Returns how many points it took.
__attribute__((target("avx2"))) vt_uint_32 pointsToScreenWide(vt_vector3 *screens, vt_uint_32 *codes,
                                                              const vt_vector3 *points, vt_uint_32 npoints) {
    const vt_matrix4 &ms = modelToScreen();
    __m256d m[4][4];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            m[i][j] = _mm256_set1_pd(ms.m[i][j]);
    const __m128 xs = _mm_set1_ps(vtScene.xscale), xo = _mm_set1_ps(vtScene.xoffset);
    const __m128 ys = _mm_set1_ps(vtScene.yscale), yo = _mm_set1_ps(vtScene.yoffset);
    const __m128 zs = _mm_set1_ps(-32767.0f), sign = _mm_set1_ps(-0.0f);
    static_assert(sizeof(vt_vector3) == 3 * sizeof(float), "four points are twelve floats in a row");
    vt_uint_32 i = 0;
    for (; i + 4 <= npoints; i += 4) {
        const float *f = points[i].v;
        // x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3.
        const __m128 r0 = _mm_loadu_ps(f), r1 = _mm_loadu_ps(f + 4), r2 = _mm_loadu_ps(f + 8);
        const __m128 hi = _mm_shuffle_ps(r1, r2, _MM_SHUFFLE(2, 1, 3, 2));   // x2 y2 x3 y3
        const __m128 mid = _mm_shuffle_ps(r0, r1, _MM_SHUFFLE(1, 0, 3, 2));  // z0 x1 y1 z1
        const __m128 ys01 = _mm_shuffle_ps(r0, r1, _MM_SHUFFLE(0, 0, 1, 1)); // y0 y0 y1 y1
        const __m256d x = _mm256_cvtps_pd(_mm_shuffle_ps(r0, hi, _MM_SHUFFLE(2, 0, 3, 0)));
        const __m256d y = _mm256_cvtps_pd(_mm_shuffle_ps(ys01, hi, _MM_SHUFFLE(3, 1, 2, 0)));
        const __m256d z = _mm256_cvtps_pd(_mm_shuffle_ps(mid, r2, _MM_SHUFFLE(3, 0, 3, 0)));
        __m128 s[4];
        for (int j = 0; j < 4; j++)
            // x m0j + y m1j + z m2j + 1 m3j, added left to right.
            s[j] = _mm256_cvtpd_ps(
                _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, m[0][j]), _mm256_mul_pd(y, m[1][j])),
                                            _mm256_mul_pd(z, m[2][j])),
                              m[3][j]));
        const __m128 w = s[3];
        const __m128i out = outcodesFour(s, sign);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(codes + i), out);
        const __m128 on = _mm_castsi128_ps(
            _mm_cmpeq_epi32(_mm_and_si128(out, _mm_set1_epi32(VT_OUTCODE_OUTSIDE)), _mm_setzero_si128()));
        const int onMask = _mm_movemask_ps(on);
        // Four points off the screen (a system behind the viewer) skip the
        // divisions.
        if (onMask == 0)
            continue;
        const __m128 qx = _mm_add_ps(_mm_mul_ps(_mm_div_ps(s[0], w), xs), xo);
        const __m128 qy = _mm_add_ps(_mm_mul_ps(_mm_div_ps(s[1], w), ys), yo);
        const __m128 qz = _mm_mul_ps(_mm_div_ps(s[2], w), zs);
        // Back to rows: x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3.
        const __m128 xyLo = _mm_unpacklo_ps(qx, qy), xyHi = _mm_unpackhi_ps(qx, qy);
        __m128 row[3] = {
            _mm_shuffle_ps(xyLo, _mm_shuffle_ps(qz, xyLo, _MM_SHUFFLE(2, 2, 0, 0)), _MM_SHUFFLE(2, 0, 1, 0)),
            _mm_shuffle_ps(_mm_shuffle_ps(xyLo, qz, _MM_SHUFFLE(1, 1, 3, 3)), xyHi, _MM_SHUFFLE(1, 0, 2, 0)),
            _mm_shuffle_ps(_mm_shuffle_ps(qz, xyHi, _MM_SHUFFLE(2, 2, 2, 2)),
                           _mm_shuffle_ps(xyHi, qz, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0))};
        float *to = screens[i].v;
        if (onMask != 15) {
            // Each float's point: 0 0 0 1 | 1 1 2 2 | 2 3 3 3.
            const __m128 keep[3] = {_mm_shuffle_ps(on, on, _MM_SHUFFLE(1, 0, 0, 0)),
                                    _mm_shuffle_ps(on, on, _MM_SHUFFLE(2, 2, 1, 1)),
                                    _mm_shuffle_ps(on, on, _MM_SHUFFLE(3, 3, 3, 2))};
            for (int k = 0; k < 3; k++)
                row[k] = _mm_blendv_ps(_mm_loadu_ps(to + 4 * k), row[k], keep[k]);
        }
        for (int k = 0; k < 3; k++)
            _mm_storeu_ps(to + 4 * k, row[k]);
    }
    return i;
}

#else
vt_uint_32 pointsToScreenWide(vt_vector3 *, vt_uint_32 *, const vt_vector3 *, vt_uint_32) { return 0; }
#endif

} // namespace

void VtModelPointsToScreen(vt_vector3 *screens, vt_uint_32 *codes, const vt_vector3 *points, vt_uint_32 npoints) {
    if (npoints >= 4 && osCpuHasAvx2()) {
        const vt_uint_32 done = pointsToScreenWide(screens, codes, points, npoints);
        for (vt_uint_32 i = done; i < npoints; i++)
            codes[i] = VtModelPointToScreen(&screens[i], &points[i]);
        return;
    }
    // The matrix and the viewport are fetched once, not per point, and four
    // points go at a time; each point still takes VtModelPointToScreen's own
    // steps in its order (the matrix in doubles, rounded to floats, then
    // the division and the viewport in floats), so the results are the
    // same to the bit.
    const vt_matrix4 &ms = modelToScreen();
    __m128d m[4][4];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            m[i][j] = _mm_set1_pd(ms.m[i][j]);
    const __m128 xs = _mm_set1_ps(vtScene.xscale), xo = _mm_set1_ps(vtScene.xoffset);
    const __m128 ys = _mm_set1_ps(vtScene.yscale), yo = _mm_set1_ps(vtScene.yoffset);
    const __m128 zs = _mm_set1_ps(-32767.0f), sign = _mm_set1_ps(-0.0f);
    vt_uint_32 i = 0;
    for (; i + 4 <= npoints; i += 4) {
        const vt_vector3 *p = points + i;
        const __m128d x01 = _mm_set_pd(p[1].v[0], p[0].v[0]), x23 = _mm_set_pd(p[3].v[0], p[2].v[0]);
        const __m128d y01 = _mm_set_pd(p[1].v[1], p[0].v[1]), y23 = _mm_set_pd(p[3].v[1], p[2].v[1]);
        const __m128d z01 = _mm_set_pd(p[1].v[2], p[0].v[2]), z23 = _mm_set_pd(p[3].v[2], p[2].v[2]);
        __m128 s[4];
        for (int j = 0; j < 4; j++) {
            // x m0j + y m1j + z m2j + 1 m3j, added left to right.
            const __m128d a = _mm_add_pd(
                _mm_add_pd(_mm_add_pd(_mm_mul_pd(x01, m[0][j]), _mm_mul_pd(y01, m[1][j])), _mm_mul_pd(z01, m[2][j])),
                m[3][j]);
            const __m128d b = _mm_add_pd(
                _mm_add_pd(_mm_add_pd(_mm_mul_pd(x23, m[0][j]), _mm_mul_pd(y23, m[1][j])), _mm_mul_pd(z23, m[2][j])),
                m[3][j]);
            s[j] = _mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b));
        }
        const __m128 w = s[3];
        const __m128i out = outcodesFour(s, sign);
        alignas(16) vt_uint_32 o[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(o), out);
        std::memcpy(codes + i, o, sizeof o);
        // Four points off the screen (a system behind the viewer) skip the
        // divisions.
        const __m128i off = _mm_and_si128(out, _mm_set1_epi32(VT_OUTCODE_OUTSIDE));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(off, _mm_setzero_si128())) != 0) {
            alignas(16) float q[3][4];
            _mm_store_ps(q[0], _mm_add_ps(_mm_mul_ps(_mm_div_ps(s[0], w), xs), xo));
            _mm_store_ps(q[1], _mm_add_ps(_mm_mul_ps(_mm_div_ps(s[1], w), ys), yo));
            _mm_store_ps(q[2], _mm_mul_ps(_mm_div_ps(s[2], w), zs));
            for (int k = 0; k < 4; k++)
                if (!(o[k] & VT_OUTCODE_OUTSIDE)) {
                    screens[i + k].v[0] = q[0][k];
                    screens[i + k].v[1] = q[1][k];
                    screens[i + k].v[2] = q[2][k];
                }
        }
    }
    for (; i < npoints; i++)
        codes[i] = VtModelPointToScreen(&screens[i], &points[i]);
}

void VtPointToScreenXY(vt_vector2 *screen, const vt_vector3 *point) {
    vt_vector4 s;
    VtMatrix4ApplyP(&s, point, &modelToScreen());
    vt_vector3 out;
    toScreen(&out, s);
    VtVector2Set(screen, out.v[0], out.v[1]);
}

void VtPointToScreenXYMany(vt_vector2 *screens, const vt_vector3 *points, vt_uint_32 npoints) {
    for (vt_uint_32 i = 0; i < npoints; i++)
        VtPointToScreenXY(&screens[i], &points[i]);
}

void VtPointToScreenXYZOMany(vt_vector3 *screens, vt_uint_32 *outcodes, const vt_vector3 *points, vt_uint_32 npoints) {
    for (vt_uint_32 i = 0; i < npoints; i++)
        outcodes[i] = VtModelPointToScreen(&screens[i], &points[i]);
}

vt_scalar VtZbScreenZToDepth(vt_scalar sz, vt_actor *camera) {
    const vt_camera *c = cameraOf(camera);
    if (c == nullptr)
        return 0;
    double h = c->hither_z, y = c->yon_z;
    if (sz <= -32768.0f)
        return vt_scalar(-h);
    if (sz >= 32768.0f)
        return vt_scalar(-y);
    double t = (double(sz) / 2) / 16384;
    switch (c->type) {
    case VT_CAMERA_PARALLEL:
        return vt_scalar((h - y) / 2 * t - (y + h) / 2);
    case VT_CAMERA_PERSPECTIVE:
        return vt_scalar(2 * y * h / ((y - h) * t - (y + h)));
    default:
        return 0;
    }
}

vt_scalar VtZsScreenZToDepth(vt_scalar sz, const vt_order_table *ot) {
    if (sz <= -32768.0f)
        return ot->min_z;
    if (sz >= 32768.0f)
        return ot->max_z;
    double t = (double(sz) / 2) / 16384;
    return vt_scalar((double(ot->min_z) + ot->max_z + (double(ot->max_z) - ot->min_z) * t) / 2);
}

void VtScreenXYZToCamera(vt_vector3 *point, vt_actor *camera, const vt_pixelmap *pm, vt_int_32 x, vt_int_32 y,
                         vt_scalar sz) {
    const vt_camera *c = cameraOf(camera);
    if (c == nullptr || pm == nullptr || pm->width == 0 || pm->height == 0) {
        VtVector3Set(point, 0, 0, 0);
        return;
    }
    double W = pm->width, H = pm->height;
    double u = (W - 2 * (pm->origin_x + x)) / W;
    double v = (2 * (pm->origin_y + y) - H) / H;
    double d = VtZbScreenZToDepth(sz, camera);
    if (c->type == VT_CAMERA_PARALLEL) {
        VtVector3Set(point, vt_scalar(c->aspect * c->width * -u / 2), vt_scalar(-v * c->height / 2), vt_scalar(d));
    } else {
        double half = VtAngleToRadian(c->field_of_view) / 2;
        double cot = std::cos(half) / std::sin(half);
        VtVector3Set(point, vt_scalar(c->aspect * u * d / cot), vt_scalar(v * d / cot), vt_scalar(d));
    }
}
