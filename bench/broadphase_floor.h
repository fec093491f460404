// The floor of the collision and step benchmarks: the best simple broad
// phase over the same objects, held in plain arrays. A sort-and-sweep along
// x: the objects sorted by the low end of their reach (five times their
// radius, as far as the collision pass looks for the nearest), each paired
// only with those whose reach overlaps its own along x, then along y and z,
// and those pairs given the sphere test. It grows with the objects, not
// with their pairs, so a pass that tests every pair shows against it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "RES/vecmath.h"

struct SweepFloor {
    std::vector<int> order;
    std::vector<double> low;

    // The pairs that touch as spheres.
    int Hits(const Vec3d *p, const float *r, int n) {
        order.resize(size_t(n));
        low.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            order[size_t(i)] = i;
            low[size_t(i)] = p[i].x - 5.0 * r[i];
        }
        std::sort(order.begin(), order.end(), [&](int a, int b) { return low[size_t(a)] < low[size_t(b)]; });
        int hits = 0;
        for (int k = 0; k < n; ++k) {
            const int a = order[size_t(k)];
            const double high = p[a].x + 5.0 * r[a];
            for (int m = k + 1; m < n; ++m) {
                const int b = order[size_t(m)];
                if (low[size_t(b)] >= high) break;
                const double sum = double(r[a]) + r[b], reach = 5.0 * sum;
                const double dx = p[b].x - p[a].x, dy = p[b].y - p[a].y, dz = p[b].z - p[a].z;
                if (!(std::fabs(dy) < reach && std::fabs(dz) < reach)) continue;
                hits += dx * dx + dy * dy + dz * dz < sum * sum;
            }
        }
        return hits;
    }
};

// How much longer `run` takes at 400 objects than at 200: each world built
// anew by `build` in every round, the two timed in turns, each keeping its
// best round; `best` gets the two times in seconds.
template <class Build, class Run>
double Growth(Build build, Run run, int reps, double best[2]) {
    best[0] = best[1] = 1e30;
    for (int round = 0; round < 10; ++round)
        for (int k = 0; k < 2; ++k) {
            build(k ? 400 : 200);
            run();
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < reps; ++i) run();
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
            best[k] = std::min(best[k], t);
        }
    return best[1] / best[0];
}
