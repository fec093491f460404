// The hot math against plain loops doing the same work on the same memory,
// the floor, in the same run; and the length estimate, as a regression
// guard, against the exact length it replaces. Each benchmark reports
// "ratio": its time over the reference's (1.0 = as fast as the plain
// loop).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "RES/vecmath.h"

#include "timing.h"

namespace {

// Each iteration runs op and then ref back to back, so ref always runs on memory op has just
// touched. The per-iteration times are summed. "ratio" is the total op time over the total ref
// time, not a mean of per-iteration ratios, and it is 0 when ref measured no time at all.
template <class Op, class Ref>
void Compare(benchmark::State &state, const char *label, Op op, Ref ref) {
    double opTime = 0, refTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        op();
        auto t1 = Clock::now();
        ref();
        auto t2 = Clock::now();
        opTime += Seconds(t0, t1);
        refTime += Seconds(t1, t2);
    }
    state.counters["ratio"] = Ratio(opTime, refTime);
    // Per-iteration averages in nanoseconds: the summed seconds times 1e9 over the iteration
    // count.
    state.counters["op_ns"] = benchmark::Counter(opTime * 1e9 / state.iterations());
    state.counters["ref_ns"] = benchmark::Counter(refTime * 1e9 / state.iterations());
    state.SetLabel(label);
}

// The identity is turned about X by seed*13, then about Y by seed*7, then moved by (seed, -seed,
// 2*seed), so seeds 1, 2 and 3 give three different matrices.
Mat4 SampleMatrix(float seed) {
    Mat4 a;
    MatIdentity(a);
    MatRotateX(seed * 13, a);
    MatRotateY(seed * 7, a);
    MatTranslate(seed, -seed, seed * 2, a);
    return a;
}

std::vector<Vec3> SamplePoints(int n) {
    std::vector<Vec3> p(n);
    // The points are spread but repeat in y and z. For example, i=40 gives (-80, 9, -10.5): y
    // steps by 3 through 0..108 and z by -1.5 through 0..-15.
    for (int i = 0; i < n; ++i) p[i] = Vec3{i * 0.5f - 100, (i % 37) * 3.0f, -(i % 11) * 1.5f};
    return p;
}

void BM_MatrixMultiply(benchmark::State &state) {
    constexpr int kCount = 1000;
    Mat4 a = SampleMatrix(1), b = SampleMatrix(2), r1 = a;
    Compare(
        state, "floor: the same products in a plain loop",
        [&] {
            for (int i = 0; i < kCount; ++i) {
                // MatPreMultiply writes into r1, so r1 goes back to a before each product;
                // otherwise each product would build on the one before it.
                r1 = a;
                MatPreMultiply(r1, b);
                benchmark::DoNotOptimize(r1);
            }
        },
        [&] {
            for (int i = 0; i < kCount; ++i) {
                for (int row = 0; row < 4; ++row)
                    for (int col = 0; col < 4; ++col) {
                        float s = 0;
                        // With m taken as 4*row+col, this is the plain product of a and b, written
                        // into the same r1 the op uses.
                        for (int k = 0; k < 4; ++k) s += a.m[4 * row + k] * b.m[4 * k + col];
                        r1.m[4 * row + col] = s;
                    }
                benchmark::DoNotOptimize(r1);
            }
        });
}
BENCHMARK(BM_MatrixMultiply);

void BM_TransformPoints(benchmark::State &state) {
    constexpr int kCount = 10000;
    const Mat4 a = SampleMatrix(3);
    const std::vector<Vec3> in = SamplePoints(kCount);
    std::vector<Vec3> out(kCount);
    Compare(
        state, "floor: the same points turned in a plain loop into the same output",
        [&] {
            for (int i = 0; i < kCount; ++i) MatRotateVector(a, in[i], out[i]);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            for (int i = 0; i < kCount; ++i) {
                const Vec3 &p = in[i];
                // Only m[0..2], m[4..6] and m[8..10] are read, so the floor applies the matrix's
                // 3x3 part and none of its translation.
                out[i] = Vec3{a.m[0] * p.x + a.m[4] * p.y + a.m[8] * p.z, a.m[1] * p.x + a.m[5] * p.y + a.m[9] * p.z,
                              a.m[2] * p.x + a.m[6] * p.y + a.m[10] * p.z};
            }
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_TransformPoints);

// The estimate exists to avoid a square root per object: its reference is
// the exact length.
void BM_LengthApprox(benchmark::State &state) {
    constexpr int kCount = 10000;
    const std::vector<Vec3> in = SamplePoints(kCount);
    Compare(
        state, "a regression guard against the exact length, not a ratio to a floor",
        [&] {
            float sum = 0;
            // Each length is summed and the sum is kept alive, so the compiler cannot drop the
            // loop.
            for (const Vec3 &v : in) sum += VecLengthApprox(v);
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            float sum = 0;
            for (const Vec3 &v : in) sum += std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK(BM_LengthApprox);

}  // namespace
