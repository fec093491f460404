// Model preparation of a 5000-face model (a wavy 51 x 51 grid of two
// triangles a cell, one smoothing group, two materials) and of a wreck
// piece as the break-up builds one (a closed lumpy hull of 1152 faces and
// its inside: every vertex again, every face again turned round, in a
// material of its own), in faces per second and as a ratio to copying the
// same vertex and face arrays in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/fw/fw.h"
#include "render/scene/scene.h"
#include "tests/common/quiet_diag.h"

#include "timing.h"

namespace {

constexpr int kSide = 50;  // cells a side: 2 x 50 x 50 = 5000 faces

// The grid has (kSide+1)^2 = 2601 vertices one unit apart, with a sin*cos wave in z. Its map
// coordinates run from 0 to 1 on both axes. All indices stay within vt_uint_16; the largest is
// 2600.
vt_model *gridModel(vt_material *a, vt_material *b) {
    const int n = kSide + 1;
    vt_model *m = VtModelAllocate("grid", n * n, 2 * kSide * kSide);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            vt_vertex &v = m->vertices[y * n + x];
            VtVector3Set(&v.p, float(x), float(y), std::sin(x * 0.3f) * std::cos(y * 0.2f));
            VtVector2Set(&v.map, x / float(kSide), y / float(kSide));
        }
    int f = 0;
    for (int y = 0; y < kSide; y++)
        for (int x = 0; x < kSide; x++) {
            vt_uint_16 i = vt_uint_16(y * n + x);
            // The four corners of a cell go round it. t=0 takes corners 0,1,2 and t=1 takes
            // corners 0,2,3, so each cell is split along its corner 0–2 diagonal.
            vt_uint_16 quad[4] = {i, vt_uint_16(i + 1), vt_uint_16(i + n + 1), vt_uint_16(i + n)};
            for (int t = 0; t < 2; t++, f++) {
                vt_face &face = m->faces[f];
                face.vertices[0] = quad[0];
                face.vertices[1] = quad[t + 1];
                face.vertices[2] = quad[t + 2];
                face.smoothing = 1;
                // Faces in the left 25 columns use material a and the rest use b, which gives the
                // model two materials.
                face.material = (x < kSide / 2) ? a : b;
                face.flags = t ? VT_FACEF_HIDE_EDGE_0 : VT_FACEF_HIDE_EDGE_2;
            }
        }
    m->flags = VT_MODF_UPDATEABLE;
    return m;
}

constexpr int kRings = 24, kSegments = 24;  // the hull: 2 x 24 x 24 = 1152 faces

vt_model *wreckModel(vt_material *hull, vt_material *inside) {
    const int n = (kRings + 1) * kSegments, nf = 2 * kRings * kSegments;
    // n = 25 rings x 24 = 600 vertices and nf = 1152 faces for the hull. Both counts are allocated
    // twice over, 1200 and 2304, to hold the inside.
    vt_model *m = VtModelAllocate("wreck", 2 * n, 2 * nf);
    for (int r = 0; r <= kRings; r++)
        for (int s = 0; s < kSegments; s++) {
            // Rings of a lumpy tube, its ends pinched to points.
            const float t = float(r) / kRings, a = 6.2831853f * float(s) / kSegments;
            // sin(pi*t) is 0 at t=0 and t=1, so the first and last rings shrink to points. The
            // lump term changes the radius by at most 20%.
            const float radius = std::sin(3.1415927f * t) * (1 + 0.2f * std::sin(5 * a) * std::cos(7 * t));
            vt_vertex &v = m->vertices[r * kSegments + s];
            // The hull spans ±900 in x, ±400 in y and -1500..1500 in z.
            VtVector3Set(&v.p, radius * std::cos(a) * 900, radius * std::sin(a) * 400, t * 3000 - 1500);
            VtVector2Set(&v.map, float(s) / kSegments, t);
        }
    int f = 0;
    for (int r = 0; r < kRings; r++)
        for (int s = 0; s < kSegments; s++) {
            // (s + 1) % kSegments takes the last segment's neighbour back to segment 0, so the
            // tube closes round.
            const vt_uint_16 i = vt_uint_16(r * kSegments + s), j = vt_uint_16(r * kSegments + (s + 1) % kSegments);
            const vt_uint_16 quad[4] = {i, j, vt_uint_16(j + kSegments), vt_uint_16(i + kSegments)};
            for (int t = 0; t < 2; t++, f++) {
                vt_face &face = m->faces[f];
                face.vertices[0] = quad[0];
                face.vertices[1] = quad[t + 1];
                face.vertices[2] = quad[t + 2];
                // Rings 0–7 are in smoothing group 1, rings 8–15 in group 2 and rings 16–23 in
                // group 3.
                face.smoothing = vt_uint_16(1 + r / 8);
                face.material = hull;
                face.flags = t ? VT_FACEF_HIDE_EDGE_0 : VT_FACEF_HIDE_EDGE_2;
            }
        }
    for (int i = 0; i < n; i++) {
        m->vertices[n + i] = m->vertices[i];
        m->vertices[n + i].index = vt_uint_8(i % 191);
    }
    for (int j = 0; j < nf; j++) {
        vt_face &face = m->faces[nf + j];
        face = m->faces[j];
        // Listing the vertices as 2,1,0 turns the face round. Adding n points the face at the
        // inside copy of each vertex.
        face.vertices[0] = vt_uint_16(m->faces[j].vertices[2] + n);
        face.vertices[1] = vt_uint_16(m->faces[j].vertices[1] + n);
        face.vertices[2] = vt_uint_16(m->faces[j].vertices[0] + n);
        face.material = inside;
        face.flags = vt_uint_8(face.flags * 2);
    }
    m->flags = VT_MODF_UPDATEABLE | VT_MODF_KEEP_SOURCE | VT_MODF_KEEP_SOURCE_ALT;
    return m;
}

// The library is started, both materials are made and one model is built once. Each iteration then
// times VtModelUpdate with VT_MODU_ALL on that same model, followed by a memcpy of its vertex and
// face arrays, the floor. The model, whose faces point at both materials, is freed before them,
// and VtEndAll comes last.
void Prepare(benchmark::State &state, vt_model *(*make)(vt_material *, vt_material *)) {
    QuietDiagnostics();
    VtBeginAll();
    vt_material *a = VtMaterialAllocate("a"), *b = VtMaterialAllocate("b");
    vt_model *m = make(a, b);
    std::vector<vt_vertex> vcopy(m->nvertices);
    std::vector<vt_face> fcopy(m->nfaces);
    double prep = 0, copy = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        VtModelUpdate(m, VT_MODU_ALL);
        benchmark::DoNotOptimize(m->prepared);
        auto t1 = Clock::now();
        memcpy(vcopy.data(), m->vertices, sizeof(vt_vertex) * m->nvertices);
        memcpy(fcopy.data(), m->faces, sizeof(vt_face) * m->nfaces);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        prep += Seconds(t0, t1);
        copy += Seconds(t1, t2);
    }
    double iters = double(state.iterations());
    // For example, the 5000-face grid run 1000 times in 0.5 s of preparing gives 10 million faces
    // a second. The result is 0 when no time was measured.
    state.counters["faces_per_s"] = prep > 0 ? m->nfaces * iters / prep : 0;
    state.counters["prepare_us"] = prep * 1e6 / iters;
    state.counters["copy_us"] = copy * 1e6 / iters;
    state.counters["ratio_vs_copy"] = Ratio(prep, copy);
    state.SetLabel("floor: a copy of the model's own vertex and face arrays");
    VtModelFree(m);
    VtMaterialFree(a);
    VtMaterialFree(b);
    VtEndAll();
}
void BM_PrepareModel5000(benchmark::State &state) { Prepare(state, gridModel); }
BENCHMARK(BM_PrepareModel5000)->Unit(benchmark::kMicrosecond);

void BM_PrepareWreck(benchmark::State &state) { Prepare(state, wreckModel); }
BENCHMARK(BM_PrepareWreck)->Unit(benchmark::kMicrosecond);

}  // namespace
