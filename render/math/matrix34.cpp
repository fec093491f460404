// 3x4 matrices: building, multiplying in place, applying and inverting.
#include <emmintrin.h>
#include <immintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>

#include "os/machine/cpuinfo.h"
#include "render/math/math3d.h"

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// mul's rows with the three columns in one register of doubles: the same
// products and sums in the same order (no fused multiply-adds).
__attribute__((target("avx2"))) void rowsWide(__m128 row[4], const vt_matrix34 *a, const vt_matrix34 *b) {
    // Each row k of b becomes four doubles (b[k][0], b[k][1], b[k][2], 0): the pair load fills
    // lanes 0 and 1, and the single load, moved up, fills lane 2 with lane 3 zero. Only the row's
    // three floats are read.
    __m256d col[4];
    for (int k = 0; k < 4; k++)
        col[k] = _mm256_cvtps_pd(_mm_movelh_ps(
            _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&b->m[k][0])), _mm_load_ss(&b->m[k][2])));
    for (int i = 0; i < 4; i++) {
        // Element j of row i is (a[i][0] b[0][j] + a[i][1] b[1][j]) + a[i][2] b[2][j], formed for
        // all three columns at once; rows uses the same grouping, so both paths round alike.
        __m256d s = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(double(a->m[i][0])), col[0]),
                                                _mm256_mul_pd(_mm256_set1_pd(double(a->m[i][1])), col[1])),
                                  _mm256_mul_pd(_mm256_set1_pd(double(a->m[i][2])), col[2]));
        // In the widened 4x4 only row 3 of a has a fourth element of 1, so only that row adds b's
        // translation; rows 0 to 2 have 0 there and skip it.
        if (i == 3)
            s = _mm256_add_pd(s, col[3]);
        // The sums are rounded to floats here, once each.
        row[i] = _mm256_cvtpd_ps(s);
    }
}

#else
void rowsWide(__m128[4], const vt_matrix34 *, const vt_matrix34 *) {}
#endif

// An element's products added left to right (and the translation after,
// on the last row); the first two columns in one register, the third in
// another.
void rows(__m128 row[4], const vt_matrix34 *a, const vt_matrix34 *b) {
    // lo[k] holds b[k][0] and b[k][1] as doubles, and hi[k] holds b[k][2] with a zero upper lane,
    // so each row's sum takes two registers where rowsWide uses one.
    __m128d lo[4], hi[4];
    for (int k = 0; k < 4; k++) {
        lo[k] = _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&b->m[k][0])));
        hi[k] = _mm_set_sd(double(b->m[k][2]));
    }
    for (int i = 0; i < 4; i++) {
        const __m128d e0 = _mm_set1_pd(double(a->m[i][0])), e1 = _mm_set1_pd(double(a->m[i][1])),
                      e2 = _mm_set1_pd(double(a->m[i][2]));
        __m128d sl = _mm_add_pd(_mm_add_pd(_mm_mul_pd(e0, lo[0]), _mm_mul_pd(e1, lo[1])), _mm_mul_pd(e2, lo[2]));
        __m128d sh = _mm_add_pd(_mm_add_pd(_mm_mul_pd(e0, hi[0]), _mm_mul_pd(e1, hi[1])), _mm_mul_pd(e2, hi[2]));
        if (i == 3) {
            sl = _mm_add_pd(sl, lo[3]);
            sh = _mm_add_pd(sh, hi[3]);
        }
        // Lane 3 of row[i] comes from the upper lane of sh, and mul never stores it.
        row[i] = _mm_movelh_ps(_mm_cvtpd_ps(sl), _mm_cvtpd_ps(sh));
    }
}

// Products are summed in double and stored once all are made, so any
// output may alias an input. Every actor's matrix in the scene goes
// through here.
void mul(vt_matrix34 *out, const vt_matrix34 *a, const vt_matrix34 *b) {
    __m128 row[4]; // x y z and an unused lane
    // The path is chosen on every call, and both helpers form the same double products and sums in
    // the same order, so a matrix comes out the same with or without AVX2.
    if (osCpuHasAvx2())
        rowsWide(row, a, b);
    else
        rows(row, a, b);
    static_assert(sizeof(vt_matrix34) == 12 * sizeof(vt_scalar), "a 3x4 matrix is twelve floats in a row");
    // The twelve floats put together in registers and stored as three
    // fours: stored a row at a time and copied, the copy's whole loads
    // would wait on the pieces.
    const __m128 t0 = _mm_shuffle_ps(row[0], row[1], _MM_SHUFFLE(0, 0, 2, 2));
    const __m128 t2 = _mm_shuffle_ps(row[2], row[3], _MM_SHUFFLE(0, 0, 2, 2));
    _mm_storeu_ps(&out->m[0][0], _mm_shuffle_ps(row[0], t0, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storeu_ps(&out->m[1][1], _mm_shuffle_ps(row[1], row[2], _MM_SHUFFLE(1, 0, 2, 1)));
    _mm_storeu_ps(&out->m[2][2], _mm_shuffle_ps(t2, row[3], _MM_SHUFFLE(2, 1, 2, 0)));
}

// Rounds the nine linear-part values to floats once and zeroes the translation; every builder but
// VtMatrix34Translate leaves it at zero.
void setRows(vt_matrix34 *m, double r00, double r01, double r02, double r10, double r11, double r12, double r20,
             double r21, double r22) {
    const double v[9] = {r00, r01, r02, r10, r11, r12, r20, r21, r22};
    for (int i = 0; i < 9; i++)
        m->m[i / 3][i % 3] = vt_scalar(v[i]);
    m->m[3][0] = m->m[3][1] = m->m[3][2] = 0;
}

// Leaves mat = t mat, so the new transform acts on points before mat: with mat a rotation R,
// PreTranslate(1, 0, 0) sends p to (p + (1, 0, 0)) R.
template <class Build, class... Args> void pre(vt_matrix34 *mat, Build build, Args... args) {
    vt_matrix34 t;
    build(&t, args...);
    mul(mat, &t, mat);
}

// Leaves mat = mat t, so the new transform acts after mat: PostTranslate(1, 0, 0) on R sends p to
// p R + (1, 0, 0).
template <class Build, class... Args> void post(vt_matrix34 *mat, Build build, Args... args) {
    vt_matrix34 t;
    build(&t, args...);
    mul(mat, mat, &t);
}

} // namespace

void VtMatrix34Copy(vt_matrix34 *out, const vt_matrix34 *in) { memmove(out, in, sizeof *out); }

void VtMatrix34Mul(vt_matrix34 *out, const vt_matrix34 *a, const vt_matrix34 *b) { mul(out, a, b); }

void VtMatrix34Identity(vt_matrix34 *m) { setRows(m, 1, 0, 0, 0, 1, 0, 0, 0, 1); }

// With row vectors, a quarter turn (c 0, s 1) sends (0, 1, 0) to (0, 0, 1), so y turns towards z.
void VtMatrix34RotateX(vt_matrix34 *m, vt_angle a) {
    double c = VtAngleCos(a), s = VtAngleSin(a);
    setRows(m, 1, 0, 0, 0, c, s, 0, -s, c);
}

// A quarter turn sends (0, 0, 1) to (1, 0, 0) and (1, 0, 0) to (0, 0, -1), so z turns towards x.
void VtMatrix34RotateY(vt_matrix34 *m, vt_angle a) {
    double c = VtAngleCos(a), s = VtAngleSin(a);
    setRows(m, c, 0, -s, 0, 1, 0, s, 0, c);
}

// A quarter turn sends (1, 0, 0) to (0, 1, 0), so x turns towards y.
void VtMatrix34RotateZ(vt_matrix34 *m, vt_angle a) {
    double c = VtAngleCos(a), s = VtAngleSin(a);
    setRows(m, c, s, 0, -s, c, 0, 0, 0, 1);
}

// These are the axis-angle rows with t = 1 - c. With axis (1, 0, 0) they reduce to the
// VtMatrix34RotateX rows, so both turn the same way. The axis is used as given, and a non-unit
// axis yields a matrix that is not a rotation.
void VtMatrix34Rotate(vt_matrix34 *m, vt_angle a, const vt_vector3 *axis) {
    double c = VtAngleCos(a), s = VtAngleSin(a), t = 1.0 - c;
    double x = axis->v[0], y = axis->v[1], z = axis->v[2];
    setRows(m, x * x * t + c, x * y * t + z * s, x * z * t - y * s, x * y * t - z * s, y * y * t + c, y * z * t + x * s,
            x * z * t + y * s, y * z * t - x * s, z * z * t + c);
}

// Identity supplies the linear part, then row 3 takes the offset, so points move by (dx, dy, dz)
// and vectors do not.
void VtMatrix34Translate(vt_matrix34 *m, vt_scalar dx, vt_scalar dy, vt_scalar dz) {
    VtMatrix34Identity(m);
    m->m[3][0] = dx;
    m->m[3][1] = dy;
    m->m[3][2] = dz;
}

void VtMatrix34Scale(vt_matrix34 *m, vt_scalar sx, vt_scalar sy, vt_scalar sz) {
    setRows(m, sx, 0, 0, 0, sy, 0, 0, 0, sz);
}

// A point (x, y, z) goes to (x, y + sy x, z + sz x).
void VtMatrix34ShearX(vt_matrix34 *m, vt_scalar sy, vt_scalar sz) { setRows(m, 1, sy, sz, 0, 1, 0, 0, 0, 1); }

// A point (x, y, z) goes to (x + sx y, y, z + sz y).
void VtMatrix34ShearY(vt_matrix34 *m, vt_scalar sx, vt_scalar sz) { setRows(m, 1, 0, 0, sx, 1, sz, 0, 0, 1); }

// Column 3 of each row is dropped, so any projective part of the 4x4 is lost.
void VtMatrix34Copy4(vt_matrix34 *out, const vt_matrix4 *in) {
    vt_matrix34 r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++)
            r.m[i][j] = in->m[i][j];
    *out = r;
}

void VtMatrix34Pre(vt_matrix34 *mat, const vt_matrix34 *a) { mul(mat, a, mat); }
void VtMatrix34Post(vt_matrix34 *mat, const vt_matrix34 *a) { mul(mat, mat, a); }
void VtMatrix34PreRotateX(vt_matrix34 *mat, vt_angle a) { pre(mat, VtMatrix34RotateX, a); }
void VtMatrix34PostRotateX(vt_matrix34 *mat, vt_angle a) { post(mat, VtMatrix34RotateX, a); }
void VtMatrix34PreRotateY(vt_matrix34 *mat, vt_angle a) { pre(mat, VtMatrix34RotateY, a); }
void VtMatrix34PostRotateY(vt_matrix34 *mat, vt_angle a) { post(mat, VtMatrix34RotateY, a); }
void VtMatrix34PreRotateZ(vt_matrix34 *mat, vt_angle a) { pre(mat, VtMatrix34RotateZ, a); }
void VtMatrix34PostRotateZ(vt_matrix34 *mat, vt_angle a) { post(mat, VtMatrix34RotateZ, a); }
void VtMatrix34PreRotate(vt_matrix34 *mat, vt_angle a, const vt_vector3 *axis) { pre(mat, VtMatrix34Rotate, a, axis); }
void VtMatrix34PostRotate(vt_matrix34 *mat, vt_angle a, const vt_vector3 *axis) {
    post(mat, VtMatrix34Rotate, a, axis);
}
void VtMatrix34PreTranslate(vt_matrix34 *mat, vt_scalar dx, vt_scalar dy, vt_scalar dz) {
    pre(mat, VtMatrix34Translate, dx, dy, dz);
}
void VtMatrix34PostTranslate(vt_matrix34 *mat, vt_scalar dx, vt_scalar dy, vt_scalar dz) {
    post(mat, VtMatrix34Translate, dx, dy, dz);
}
void VtMatrix34PreScale(vt_matrix34 *mat, vt_scalar sx, vt_scalar sy, vt_scalar sz) {
    pre(mat, VtMatrix34Scale, sx, sy, sz);
}
void VtMatrix34PostScale(vt_matrix34 *mat, vt_scalar sx, vt_scalar sy, vt_scalar sz) {
    post(mat, VtMatrix34Scale, sx, sy, sz);
}
void VtMatrix34PreShearX(vt_matrix34 *mat, vt_scalar sy, vt_scalar sz) { pre(mat, VtMatrix34ShearX, sy, sz); }
void VtMatrix34PostShearX(vt_matrix34 *mat, vt_scalar sy, vt_scalar sz) { post(mat, VtMatrix34ShearX, sy, sz); }
void VtMatrix34PreShearY(vt_matrix34 *mat, vt_scalar sx, vt_scalar sz) { pre(mat, VtMatrix34ShearY, sx, sz); }
void VtMatrix34PostShearY(vt_matrix34 *mat, vt_scalar sx, vt_scalar sz) { post(mat, VtMatrix34ShearY, sx, sz); }

// An identity type returns before any conversion or product. Any other type becomes a matrix
// through VtTransformToMatrix34 and goes in front, so it acts on points before mat.
void VtMatrix34PreTransform(vt_matrix34 *mat, const vt_transform *xform) {
    if (xform->type == VT_TRANSFORM_IDENTITY)
        return;
    vt_matrix34 t;
    VtTransformToMatrix34(&t, xform);
    mul(mat, &t, mat);
}

// The same as VtMatrix34PreTransform but leaving mat t, so the transform acts after mat.
void VtMatrix34PostTransform(vt_matrix34 *mat, const vt_transform *xform) {
    if (xform->type == VT_TRANSFORM_IDENTITY)
        return;
    vt_matrix34 t;
    VtTransformToMatrix34(&t, xform);
    mul(mat, mat, &t);
}

// Sums in double into a temporary, so out may be in; the last term adds the translation row.
void VtMatrix34ApplyP(vt_vector3 *out, const vt_vector3 *in, const vt_matrix34 *m) {
    double x = in->v[0], y = in->v[1], z = in->v[2];
    vt_vector3 r;
    for (int j = 0; j < 3; j++)
        r.v[j] = vt_scalar(x * m->m[0][j] + y * m->m[1][j] + z * m->m[2][j] + m->m[3][j]);
    *out = r;
}

void VtMatrix34ApplyV(vt_vector3 *out, const vt_vector3 *in, const vt_matrix34 *m) {
    double x = in->v[0], y = in->v[1], z = in->v[2];
    vt_vector3 r;
    for (int j = 0; j < 3; j++)
        r.v[j] = vt_scalar(x * m->m[0][j] + y * m->m[1][j] + z * m->m[2][j]);
    *out = r;
}

// Component i is in dotted with row i, so for a pure rotation this undoes VtMatrix34ApplyV.
void VtMatrix34TApplyV(vt_vector3 *out, const vt_vector3 *in, const vt_matrix34 *m) {
    double x = in->v[0], y = in->v[1], z = in->v[2];
    vt_vector3 r;
    for (int i = 0; i < 3; i++)
        r.v[i] = vt_scalar(x * m->m[i][0] + y * m->m[i][1] + z * m->m[i][2]);
    *out = r;
}

vt_scalar VtMatrix34Inverse(vt_matrix34 *out, const vt_matrix34 *in) {
    const vt_scalar(*a)[3] = in->m;
    // The six products of the determinant, positive and negative kept
    // apart so that the test for singularity is relative to their size.
    double pos = 0, neg = 0, t;
    t = double(a[0][0]) * a[1][1] * a[2][2];
    (t >= 0 ? pos : neg) += t;
    t = double(a[0][1]) * a[1][2] * a[2][0];
    (t >= 0 ? pos : neg) += t;
    t = double(a[0][2]) * a[1][0] * a[2][1];
    (t >= 0 ? pos : neg) += t;
    t = -double(a[0][2]) * a[1][1] * a[2][0];
    (t >= 0 ? pos : neg) += t;
    t = -double(a[0][1]) * a[1][0] * a[2][2];
    (t >= 0 ? pos : neg) += t;
    t = -double(a[0][0]) * a[1][2] * a[2][1];
    (t >= 0 ? pos : neg) += t;
    double det = pos + neg;
    // pos - neg is the total size of the six terms and is never below |det|, so it is nonzero once
    // the first test passes. The second test rejects cancellation: terms of ±1e16 that leave det =
    // 1 give a ratio of 1 over 2e16, about 5e-17, and the matrix counts as singular. The identity
    // gives pos 1, neg 0 and a ratio of 1.
    if (std::fabs(det) < 1.1920929e-7 || std::fabs(det / (pos - neg)) < 1e-15)
        return 0;

    double inv[3][3];
    // inv[i][j] is the cofactor of a[j][i] divided by det, that is, the transposed cofactor matrix
    // scaled, all in double.
    inv[0][0] = (double(a[1][1]) * a[2][2] - double(a[1][2]) * a[2][1]) / det;
    inv[1][0] = -(double(a[1][0]) * a[2][2] - double(a[1][2]) * a[2][0]) / det;
    inv[2][0] = (double(a[1][0]) * a[2][1] - double(a[1][1]) * a[2][0]) / det;
    inv[0][1] = -(double(a[0][1]) * a[2][2] - double(a[0][2]) * a[2][1]) / det;
    inv[1][1] = (double(a[0][0]) * a[2][2] - double(a[0][2]) * a[2][0]) / det;
    inv[2][1] = -(double(a[0][0]) * a[2][1] - double(a[0][1]) * a[2][0]) / det;
    inv[0][2] = (double(a[0][1]) * a[1][2] - double(a[0][2]) * a[1][1]) / det;
    inv[1][2] = -(double(a[0][0]) * a[1][2] - double(a[0][2]) * a[1][0]) / det;
    inv[2][2] = (double(a[0][0]) * a[1][1] - double(a[0][1]) * a[1][0]) / det;

    vt_matrix34 r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            r.m[i][j] = vt_scalar(inv[i][j]);
    // A point maps as p L + t, so the inverse is q inv - t inv: the new translation is the old one
    // carried through inv and negated.
    for (int j = 0; j < 3; j++)
        r.m[3][j] = vt_scalar(-(a[3][0] * inv[0][j] + a[3][1] * inv[1][j] + a[3][2] * inv[2][j]));
    *out = r;
    return vt_scalar(det);
}

// This is an inverse only when rows 0 to 2 are orthonormal; for a uniform scale of 2 the transpose
// is still 2, not 0.5. The translation uses the transposed rows already rounded to float.
void VtMatrix34LPInverse(vt_matrix34 *out, const vt_matrix34 *in) {
    vt_matrix34 r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            r.m[i][j] = in->m[j][i];
    for (int j = 0; j < 3; j++)
        r.m[3][j] = vt_scalar(
            -(double(in->m[3][0]) * r.m[0][j] + double(in->m[3][1]) * r.m[1][j] + double(in->m[3][2]) * r.m[2][j]));
    *out = r;
}

// Row 0 of in is never read. x is rebuilt as y cross z and y as z cross x, so y keeps only its
// part at right angles to z. From identity rows, y (0, 1, 0) and z (0, 0, 1) give x (1, 0, 0). A
// zero length at any step falls back to that axis's unit vector.
void VtMatrix34LPNormalise(vt_matrix34 *out, const vt_matrix34 *in) {
    vt_vector3 x, y = {{in->m[1][0], in->m[1][1], in->m[1][2]}}, z = {{in->m[2][0], in->m[2][1], in->m[2][2]}};
    if (!VtVector3Normalise(&z, &z))
        VtVector3Set(&z, 0, 0, 1);
    VtVector3Cross(&x, &y, &z);
    if (!VtVector3Normalise(&x, &x))
        VtVector3Set(&x, 1, 0, 0);
    VtVector3Cross(&y, &z, &x);
    if (!VtVector3Normalise(&y, &y))
        VtVector3Set(&y, 0, 1, 0);
    vt_matrix34 r;
    for (int j = 0; j < 3; j++) {
        r.m[0][j] = x.v[j];
        r.m[1][j] = y.v[j];
        r.m[2][j] = z.v[j];
        r.m[3][j] = in->m[3][j];
    }
    *out = r;
}

void VtMatrix34RollingBall(vt_matrix34 *m, vt_int_32 dx, vt_int_32 dy, vt_int_32 radius) {
    // A zero drag or zero radius returns identity before any division.
    if ((dx == 0 && dy == 0) || radius == 0) {
        VtMatrix34Identity(m);
        return;
    }
    // Dragging right turns the ball about +y, dragging up (screen y grows
    // downwards) about +x.
    double len = std::sqrt(double(dx) * dx + double(dy) * dy);
    // For dx 30, dy 40 and radius 100, len is 50, the axis is (0.8, 0.6, 0) and the angle is 0.5
    // radian. A negative radius acts as its size.
    vt_vector3 axis = {{vt_scalar(dy / len), vt_scalar(dx / len), 0}};
    VtMatrix34Rotate(m, VtAngleFromRadian(len / std::fabs(double(radius))), &axis);
}
