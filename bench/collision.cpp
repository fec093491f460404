// The COLLISIONS phase over a world of 100, 200 and 400 objects (the
// per-step reset, the part transforms and the broad phase with its
// narrow-phase calls), against the best simple broad phase over the same
// positions and radii held in plain arrays (bench/broadphase_floor.h: a
// sort-and-sweep), measured in turns in the same run. A pass that tests
// every pair grows with the square of the objects and shows against it;
// "growth" says how much longer the phase takes at 400 objects than at 200.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "RES/res_state.h"
#include "broadphase_floor.h"

#include "RES/util.h"
#include "core/frame.h"
#include "world/flight/collision.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"

#include "core/core_state.h"
#include "timing.h"
#include "world/world_state.h"

namespace {

constexpr int kMost = 400;
int gObjects = kMost;
Vec3d positions[kMost];
float radii[kMost];
SweepFloor gFloor;
constexpr const char *kFloor = "floor: sort-and-sweep over plain arrays";

// Ships spread through a cube 200 km across, a tenth of them recording their
// nearest neighbour; about one pair in a hundred is close enough to reach
// the narrow phase.
void BuildWorld(int objects) {
    gObjects = objects;
    dunMsgInit();
    dunResetWorld();
    gCoreState.frame.dunFrameCounter = 1;
    gCoreState.frame.dunFrameStep = 5;
    gCoreState.frame.dunFrameSeconds = 0.05f;
    gRes.dunRand15State = 7;
    for (int i = 0; i < gObjects; ++i) {
        SceneItem *it = dunCreateSceneItem();
        dunLinkSceneItem(it, i % 10 == 0 ? SceneFlag::RecordsNearest : 0);
        dunAttachSim(it, nullptr);
        TDP *root = dunAttachTDP(it);
        const Vec3d p = {double(dunRand15() % 20000) * 10.0, double(dunRand15() % 20000) * 10.0,
                         double(dunRand15() % 20000) * 10.0};
        it->sim->position = p;
        it->sim->matrix.m[12] = float(p.x), it->sim->matrix.m[13] = float(p.y), it->sim->matrix.m[14] = float(p.z);
        it->sim->radius = 500.0f + float(dunRand15() % 1000);
        // Touching parts meet as spheres and have no handler: the cost is the test.
        root->radius = it->sim->radius;
        root->flags |= TDPFlag::SpheresOnly;
        positions[i] = p;
        radii[i] = it->sim->radius;
    }
}

int Baseline() { return gFloor.Hits(positions, radii, gObjects); }

// What the step does in its COLLISIONS phase.
void Phase() {
    dunResetFrameFlags();
    SceneItem *head = dunSceneListHead();
    for (SceneItem *it = head->next; it != head; it = it->next) dunUpdateNodeTransforms(it);
    dunCollisionPass();
}

// The two timed in turns, each keeping its best round, so that a busy
// machine slows both alike and a passing burst counts for neither.
template <class F, class G>
void BestOfRounds(F f, G g, double *fBest, double *gBest) {
    *fBest = *gBest = 1e30;
    for (int round = 0; round < 15; ++round) {
        const double ft = SecondsPer(f, 20), gt = SecondsPer(g, 20);
        if (ft < *fBest) *fBest = ft;
        if (gt < *gBest) *gBest = gt;
    }
}

void BM_CollisionPhase(benchmark::State &state) {
    BuildWorld(int(state.range(0)));
    for (auto _ : state) {
        Phase();
        benchmark::ClobberMemory();
    }
    int sink = 0;
    double base, phase;
    // The barrier keeps the compiler from doing the unchanged loop only once.
    BestOfRounds(
        [&] {
            benchmark::ClobberMemory();
            sink += Baseline();
        },
        Phase, &base, &phase);
    benchmark::DoNotOptimize(sink);
    state.SetLabel(kFloor);
    state.counters["objects"] = gObjects;
    state.counters["phase_us"] = phase * 1e6;
    state.counters["floor_us"] = base * 1e6;
    state.counters["phase_over_floor"] = phase / base;
}
BENCHMARK(BM_CollisionPhase)->Arg(100)->Arg(200)->Arg(400);

// The phase at 400 objects over the phase at 200, each world built anew in
// every round and the two timed in turns: about 2 for a pass that grows
// with the objects, about 4 for one that tests every pair.
void BM_CollisionGrowth(benchmark::State &state) {
    double best[2] = {}, growth = 0;
    for (auto _ : state) growth = Growth(BuildWorld, Phase, 20, best);
    state.counters["phase_200_us"] = best[0] * 1e6;
    state.counters["phase_400_us"] = best[1] * 1e6;
    state.counters["growth"] = growth;
    state.SetLabel("a regression guard (the phase's growth from 200 to 400 objects), not a ratio to a floor");
}
BENCHMARK(BM_CollisionGrowth)->Iterations(1);

}  // namespace
