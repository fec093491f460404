// Diffuse light that shines one way, the most common lighting: the short
// loop the lighting takes for it, inline so that the vertex path can run
// it without a call for every vertex.
#pragma once

#include <immintrin.h>
#include <xmmintrin.h>

#include <algorithm>

#include "render/drivers/srstate.h"

// The least light a lit surface keeps: the first step of a 32-entry
// ramp, where an INDEX_8 target draws a face no light reaches. Below it a
// face turned from every light would vanish into black space.
constexpr vt_float kSrLeastLight = 1.0f / 32;

// Whether a surface's lighting is diffuse light that shines one way only.
inline bool SrDiffuseOnly(const sr_lighting &l, const sr_surface &surf) { return l.directional && !(surf.ks > 0); }

// The lit colour (RGB 0..1) of a point with unit view normal n where
// SrDiffuseOnly holds, as SrLightRGB gives it.
inline void SrLightDiffuseRGB(vt_float rgb[3], const sr_lighting &l, const sr_surface &surf, const vt_float base[3],
                              const vt_vector3 &n) {
    vt_float diffuse[3] = {surf.ka * l.ambient.v[0], surf.ka * l.ambient.v[1], surf.ka * l.ambient.v[2]};
    for (int i = 0; i < l.n; i++) {
        const sr_lit_light &li = l.light[i];
        const vt_float nl = n.v[0] * li.direction.v[0] + n.v[1] * li.direction.v[1] + n.v[2] * li.direction.v[2];
        if (nl > 0)
            for (int c = 0; c < 3; c++)
                diffuse[c] += surf.kd * nl * li.colour.v[c];
    }
    for (int c = 0; c < 3; c++)
        rgb[c] = std::clamp(base[c] * std::max(diffuse[c] * l.combine, kSrLeastLight), 0.0f, 1.0f);
}

// SrLightRGB and SrLightIntensity for four points at once (lane k the
// point p[.][k] with unit view normal n[.][k]), each lane as the one-point
// call gives it.
void SrLightRGB4(vt_float rgb[3][4], const sr_lighting &l, const sr_surface &surf, const vt_float base[3],
                 const vt_float p[3][4], const vt_float n[3][4]);
void SrLightIntensity4(vt_float out[4], const sr_lighting &l, const sr_surface &surf, const vt_float p[3][4],
                       const vt_float n[3][4]);
// The same with the points, normals and results in rows of four (lane k
// the point k), as the vertex path holds them. Only the lanes set in
// `wanted` (bit k lane k) need come out right: the others may leave out
// their highlights, whose power function costs the most.
void SrLightRGB4(__m128 rgb[3], const sr_lighting &l, const sr_surface &surf, const vt_float base[3], const __m128 p[3],
                 const __m128 n[3], int wanted = 15);
__m128 SrLightIntensity4(const sr_lighting &l, const sr_surface &surf, const __m128 p[3], const __m128 n[3],
                         int wanted = 15);
// The same for eight points at once, where SrLightWide() says the processor
// can and the wide kernels are on (rgb[c] and *out written through, never
// passed by value).
bool SrLightWide();
void SrLightRGB8(__m256 rgb[3], const sr_lighting &l, const sr_surface &surf, const vt_float base[3], const __m256 p[3],
                 const __m256 n[3], int wanted = 255);
void SrLightIntensity8(__m256 *out, const sr_lighting &l, const sr_surface &surf, const __m256 p[3], const __m256 n[3],
                       int wanted = 255);
// x^n in eight lanes for an integer n the lighting raises without the
// library's power function (none where SrLightWide() does not hold); the
// lanes whose result is to the bit the library's come back set (bit k lane
// k), the others are its to answer.
int SrExactPowers8(__m256 *out, const __m256 *x, int n);
// And with them in rows of eight floats (lane k the point k).
void SrLightRGB8(vt_float rgb[3][8], const sr_lighting &l, const sr_surface &surf, const vt_float base[3],
                 const vt_float p[3][8], const vt_float n[3][8], int wanted = 255);
void SrLightIntensity8(vt_float out[8], const sr_lighting &l, const sr_surface &surf, const vt_float p[3][8],
                       const vt_float n[3][8], int wanted = 255);
