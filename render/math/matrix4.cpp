// 4x4 matrices: products with 3x4 matrices, perspective, inverse through
// the adjoint, and applying to points and vectors.
#include <emmintrin.h>
#include <immintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>

#include "os/machine/cpuinfo.h"
#include "render/math/math3d.h"

namespace {

// Each element summed in double from nothing, its four products added in
// order; two elements a register (every camera and model matrix of a
// frame goes through here). a(i, k) gives the left matrix's elements.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// mulBy with a whole row of doubles in one register: the same products and
// sums in the same order (no fused multiply-adds), so the same matrix.
template <class A> __attribute__((target("avx2"))) void mulByWide(vt_matrix4 *out, A a, const vt_matrix4 *b) {
    // Row k of b becomes four doubles. Each row's sum starts at zero and adds the k = 0 to 3
    // products in turn, matching mulBy's two-register path element for element.
    __m256d col[4];
    for (int k = 0; k < 4; k++)
        col[k] = _mm256_cvtps_pd(_mm_loadu_ps(b->m[k]));
    __m128 r[4];
    for (int i = 0; i < 4; i++) {
        __m256d sum = _mm256_setzero_pd();
        for (int k = 0; k < 4; k++)
            sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(double(a(i, k))), col[k]));
        r[i] = _mm256_cvtpd_ps(sum);
    }
    // Stores wait until every row is formed, so out may be either input; VtMatrix4Pre34 passes mat
    // as both out and b.
    for (int i = 0; i < 4; i++)
        _mm_storeu_ps(out->m[i], r[i]);
}

#else
template <class A> void mulByWide(vt_matrix4 *, A, const vt_matrix4 *) {}
#endif

// The path is chosen on each call. The SSE2 path splits each row into lo (columns 0 and 1) and hi
// (columns 2 and 3) and builds the whole result in r before copying it to out.
template <class A> void mulBy(vt_matrix4 *out, A a, const vt_matrix4 *b) {
    if (osCpuHasAvx2()) {
        mulByWide(out, a, b);
        return;
    }
    __m128d col[4][2];
    for (int k = 0; k < 4; k++) {
        col[k][0] = _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&b->m[k][0])));
        col[k][1] = _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&b->m[k][2])));
    }
    vt_matrix4 r;
    for (int i = 0; i < 4; i++) {
        __m128d lo = _mm_setzero_pd(), hi = _mm_setzero_pd();
        for (int k = 0; k < 4; k++) {
            const __m128d e = _mm_set1_pd(double(a(i, k)));
            lo = _mm_add_pd(lo, _mm_mul_pd(e, col[k][0]));
            hi = _mm_add_pd(hi, _mm_mul_pd(e, col[k][1]));
        }
        _mm_storeu_ps(r.m[i], _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)));
    }
    *out = r;
}

void mul(vt_matrix4 *out, const vt_matrix4 *a, const vt_matrix4 *b) {
    // The left operand is read element by element through a lambda, which lets VtMatrix4Mul34
    // share mulBy with a 3x4 that is widened as it is read.
    mulBy(
        out, [a](int i, int k) { return a->m[i][k]; }, b);
}

// This is the 3x3 determinant with columns (a1, a2, a3), (b1, b2, b3) and (c1, c2, c3), expanded
// along the first row (a1, b1, c1); transposing does not change it.
double det3(double a1, double a2, double a3, double b1, double b2, double b3, double c1, double c2, double c3) {
    return a1 * (b2 * c3 - b3 * c2) - b1 * (a2 * c3 - a3 * c2) + c1 * (a2 * b3 - a3 * b2);
}

// out[j] sums in[k] m[k][j] in double, rounded once per component: a row vector times m.
void apply(vt_vector4 *out, const double in[4], const vt_matrix4 *m) {
    vt_vector4 r;
    for (int j = 0; j < 4; j++)
        r.v[j] = vt_scalar(in[0] * m->m[0][j] + in[1] * m->m[1][j] + in[2] * m->m[2][j] + in[3] * m->m[3][j]);
    *out = r;
}

// Component i is in dotted with row i of m, which is m times a column vector.
void tapply(vt_vector4 *out, const double in[4], const vt_matrix4 *m) {
    vt_vector4 r;
    for (int i = 0; i < 4; i++)
        r.v[i] = vt_scalar(in[0] * m->m[i][0] + in[1] * m->m[i][1] + in[2] * m->m[i][2] + in[3] * m->m[i][3]);
    *out = r;
}

// c is the cotangent of half the field of view: a quarter turn gives half = pi/4 and c = 1, so an
// aspect of 2 makes the x scale 0.5. Column 3 copies -z into w, and row 2's -ox and -oy scale with
// z, so after the divide by w = -z the screen point moves by +ox and +oy.
void perspective(vt_matrix4 *m, vt_angle fov, double aspect, double hither, double yon, double ox, double oy) {
    double half = VtAngleToRadian(fov) / 2.0;
    double c = std::cos(half) / std::sin(half);
    memset(m, 0, sizeof *m);
    m->m[0][0] = vt_scalar(c / aspect);
    m->m[1][1] = vt_scalar(c);
    m->m[2][0] = vt_scalar(-ox);
    m->m[2][1] = vt_scalar(-oy);
    m->m[2][2] = vt_scalar((yon + hither) / (yon - hither));
    m->m[2][3] = -1;
    m->m[3][2] = vt_scalar(-2.0 * yon * hither / (yon - hither));
}

} // namespace

void VtMatrix4Copy(vt_matrix4 *out, const vt_matrix4 *in) { memmove(out, in, sizeof *out); }

void VtMatrix4Mul(vt_matrix4 *out, const vt_matrix4 *a, const vt_matrix4 *b) { mul(out, a, b); }

// Widens with the column (0, 0, 0, 1): only row 3 gets a fourth element of 1.
void VtMatrix4Copy34(vt_matrix4 *out, const vt_matrix34 *in) {
    vt_matrix4 r;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 3; j++)
            r.m[i][j] = in->m[i][j];
        r.m[i][3] = i == 3 ? 1 : 0;
    }
    *out = r;
}

void VtMatrix4Mul34(vt_matrix4 *out, const vt_matrix34 *a, const vt_matrix4 *b) {
    // a widened by the column (0 0 0 1) as it is read: a copy made first
    // would be stored in pieces and read back whole, which waits on every
    // piece.
    mulBy(
        out, [a](int i, int k) { return k < 3    ? a->m[i][k]
                                        : i == 3 ? 1.0f
                                                 : 0.0f; }, b);
}

// Leaves mat = a mat in place; mulBy loads all of mat into registers before any store.
void VtMatrix4Pre34(vt_matrix4 *mat, const vt_matrix34 *a) { VtMatrix4Mul34(mat, a, mat); }

void VtMatrix4Identity(vt_matrix4 *m) {
    memset(m, 0, sizeof *m);
    for (int i = 0; i < 4; i++)
        m->m[i][i] = 1;
}

void VtMatrix4Scale(vt_matrix4 *m, vt_scalar sx, vt_scalar sy, vt_scalar sz) {
    VtMatrix4Identity(m);
    m->m[0][0] = sx;
    m->m[1][1] = sy;
    m->m[2][2] = sz;
}

void VtMatrix4Perspective(vt_matrix4 *m, vt_angle field_of_view, vt_scalar aspect, vt_scalar hither, vt_scalar yon,
                          vt_scalar origin_x, vt_scalar origin_y) {
    perspective(m, field_of_view, aspect, hither, yon, origin_x, origin_y);
}

void VtMatrix4PerspectiveOld(vt_matrix4 *m, vt_angle field_of_view, vt_scalar aspect, vt_scalar hither, vt_scalar yon) {
    perspective(m, field_of_view, aspect, hither, yon, 0, 0);
}

// Cofactor expansion along row 0: each det3 is the minor that drops row 0 and its coefficient's
// column. All of it is in double, rounded to float once at the end.
vt_scalar VtMatrix4Determinant(const vt_matrix4 *mat) {
    const vt_scalar(*m)[4] = mat->m;
    double a1 = m[0][0], b1 = m[0][1], c1 = m[0][2], d1 = m[0][3];
    double a2 = m[1][0], b2 = m[1][1], c2 = m[1][2], d2 = m[1][3];
    double a3 = m[2][0], b3 = m[2][1], c3 = m[2][2], d3 = m[2][3];
    double a4 = m[3][0], b4 = m[3][1], c4 = m[3][2], d4 = m[3][3];
    return vt_scalar(a1 * det3(b2, b3, b4, c2, c3, c4, d2, d3, d4) - b1 * det3(a2, a3, a4, c2, c3, c4, d2, d3, d4) +
                     c1 * det3(a2, a3, a4, b2, b3, b4, d2, d3, d4) - d1 * det3(a2, a3, a4, b2, b3, b4, c2, c3, c4));
}

void VtMatrix4Adjoint(vt_matrix4 *out, const vt_matrix4 *in) {
    // out[j][i] is the signed minor of in[i][j].
    vt_matrix4 r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            // minor collects the nine elements outside row i and column j in row order, so
            // minor[0] to minor[2] are its first row.
            double minor[9];
            int n = 0;
            for (int a = 0; a < 4; a++)
                for (int b = 0; b < 4; b++)
                    if (a != i && b != j)
                        minor[n++] = in->m[a][b];
            double d = minor[0] * (minor[4] * minor[8] - minor[5] * minor[7]) -
                       minor[1] * (minor[3] * minor[8] - minor[5] * minor[6]) +
                       minor[2] * (minor[3] * minor[7] - minor[4] * minor[6]);
            // The sign (-1)^(i + j) turns the minor into a cofactor, and storing it at r[j][i]
            // transposes; the temporary lets out be in.
            r.m[j][i] = vt_scalar(((i + j) & 1) ? -d : d);
        }
    *out = r;
}

vt_scalar VtMatrix4Inverse(vt_matrix4 *out, const vt_matrix4 *in) {
    vt_scalar det = VtMatrix4Determinant(in);
    // The negated test also rejects a NaN determinant. The limit is absolute and applies to the
    // float-rounded value: a uniform scale of 0.01 has det 1e-6 and inverts, while one of 0.005
    // has 1.25e-7 and returns 0.
    if (!(std::fabs(det) >= 2.3841858e-7f))
        return 0;
    vt_matrix4 adj;
    VtMatrix4Adjoint(&adj, in);
    // Writes straight into out; adj is already a separate copy, so out may be in.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            out->m[i][j] = vt_scalar(adj.m[i][j] / double(det));
    return det;
}

void VtMatrix4Apply(vt_vector4 *out, const vt_vector4 *in, const vt_matrix4 *m) {
    const double v[4] = {in->v[0], in->v[1], in->v[2], in->v[3]};
    apply(out, v, m);
}

void VtMatrix4ApplyP(vt_vector4 *out, const vt_vector3 *in, const vt_matrix4 *m) {
    // w = 1 picks up row 3, the translation; the w = 0 forms leave it out.
    const double v[4] = {in->v[0], in->v[1], in->v[2], 1};
    apply(out, v, m);
}

void VtMatrix4ApplyV(vt_vector4 *out, const vt_vector3 *in, const vt_matrix4 *m) {
    const double v[4] = {in->v[0], in->v[1], in->v[2], 0};
    apply(out, v, m);
}

void VtMatrix4TApply(vt_vector4 *out, const vt_vector4 *in, const vt_matrix4 *m) {
    const double v[4] = {in->v[0], in->v[1], in->v[2], in->v[3]};
    tapply(out, v, m);
}

void VtMatrix4TApplyP(vt_vector4 *out, const vt_vector3 *in, const vt_matrix4 *m) {
    const double v[4] = {in->v[0], in->v[1], in->v[2], 1};
    tapply(out, v, m);
}

void VtMatrix4TApplyV(vt_vector4 *out, const vt_vector3 *in, const vt_matrix4 *m) {
    const double v[4] = {in->v[0], in->v[1], in->v[2], 0};
    tapply(out, v, m);
}

void VtMatrix4PreTransform(vt_matrix4 *mat, const vt_transform *xform) {
    if (xform->type == VT_TRANSFORM_IDENTITY)
        return;
    vt_matrix34 t;
    // The transform becomes a 3x4, which VtMatrix4Pre34 widens as it reads.
    VtTransformToMatrix34(&t, xform);
    VtMatrix4Pre34(mat, &t);
}
