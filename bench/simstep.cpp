// Cost of one simulation step per object, over a world of 200 and 400
// objects with trivial routines spread through a cube 200 km across (the
// collision bench's world), against the floor any object walk pays: a plain
// loop that calls the same routines through the same slots from an array,
// and the best simple broad phase over the objects' positions and radii
// held in plain arrays (bench/broadphase_floor.h), the collision phase's
// floor. "growth" says how much longer the step takes at 400 objects than
// at 200 (the target: within 2.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "RES/res_state.h"
#include "RES/util.h"
#include "broadphase_floor.h"
#include "core/frame.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"

#include "core/core_state.h"
#include "timing.h"
#include "world/world_state.h"

namespace {

constexpr int kMost = 400;
int gObjects = kMost;
SceneItem *objects[kMost];
Vec3d positions[kMost];
float radii[kMost];
SweepFloor gFloor;

void Control(SceneItem *it) { it->sim->demandSpeed += 1.0f; }
void Simulate(SceneItem *it) {
    Sim *s = it->sim;
    s->position.x += s->velocity.x * gCoreState.frame.dunFrameSeconds;
    s->position.y += s->velocity.y * gCoreState.frame.dunFrameSeconds;
    s->position.z += s->velocity.z * gCoreState.frame.dunFrameSeconds;
}
void Handler(SceneItem *it) {
    MsgRecord m;
    while (dunMsgReceive(it->receiverId, &m)) {
    }
}

// `objects` in all, the last record of the pool left free for its rule.
void BuildWorld(int count) {
    gObjects = count - 1;
    dunMsgInit();
    dunResetWorld();
    gCoreState.frame.dunFrameCounter = 1;
    gCoreState.frame.dunFrameStep = 5;
    gCoreState.frame.dunFrameSeconds = 0.05f;
    gRes.dunRand15State = 7;
    for (int i = 0; i < gObjects; ++i) {
        SceneItem *it = dunCreateSceneItem();
        dunLinkSceneItem(it, 0);
        dunAttachSim(it, Simulate);
        dunSetControlRoutine(it, Control);
        dunSetDrawRoutines(it, dunCopySimToModel, nullptr);
        TDP *root = dunAttachTDP(it);
        dunSetMessageHandler(it, Handler);
        it->sim->velocity = {1.0f, 2.0f, 3.0f};
        const Vec3d p = {double(dunRand15() % 20000) * 10.0, double(dunRand15() % 20000) * 10.0,
                         double(dunRand15() % 20000) * 10.0};
        it->sim->position = p;
        it->sim->radius = 500.0f + float(dunRand15() % 1000);
        root->radius = it->sim->radius;
        root->flags |= TDPFlag::SpheresOnly;
        objects[i] = it;
    }
}

// The same calls without the list, filters, phases and message buffer, and
// the broad phase over plain arrays.
void Baseline() {
    for (int i = 0; i < gObjects; ++i) {
        SceneItem *it = objects[i];
        it->messageHandler(it);
        it->control(it);
        it->sim->previous = it->sim->matrix;
        it->simulator(it);
        it->avatar->modelUpdate(it);
        it->avatar->modelUpdate(it);
        positions[i] = it->sim->position;
        radii[i] = it->sim->radius;
    }
    benchmark::DoNotOptimize(gFloor.Hits(positions, radii, gObjects));
}

void BM_SimulationStep(benchmark::State &state) {
    BuildWorld(int(state.range(0)));
    for (auto _ : state) {
        dunSimulationStep();
        benchmark::ClobberMemory();
    }
    state.counters["per_object"] = benchmark::Counter(double(state.iterations()) * gObjects,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // In turns, each keeping its best round.
    double base = 1e30, step = 1e30;
    for (int round = 0; round < 10; ++round) {
        base = std::min(base, SecondsPer(Baseline, 100));
        step = std::min(step, SecondsPer(dunSimulationStep, 100));
    }
    state.SetLabel("floor: the same calls from an array and a sort-and-sweep over plain arrays");
    state.counters["ns_per_object_step"] = step * 1e9 / gObjects;
    state.counters["ns_per_object_floor"] = base * 1e9 / gObjects;
    state.counters["step_over_floor"] = step / base;
}
BENCHMARK(BM_SimulationStep)->Arg(200)->Arg(400);

// The step at 400 objects over the step at 200, each world built anew in
// every round and the two timed in turns.
void BM_StepGrowth(benchmark::State &state) {
    double best[2] = {}, growth = 0;
    for (auto _ : state) growth = Growth(BuildWorld, dunSimulationStep, 50, best);
    state.counters["step_200_us"] = best[0] * 1e6;
    state.counters["step_400_us"] = best[1] * 1e6;
    state.counters["growth"] = growth;
    state.SetLabel("a regression guard (the step's growth from 200 to 400 objects), not a ratio to a floor");
}
BENCHMARK(BM_StepGrowth)->Iterations(1);

}  // namespace
