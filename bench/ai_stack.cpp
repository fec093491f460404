// One frame of AI for a full ShipInfo pool (90 ships): each ship's state
// stack runs a state that pushes a sub-state steering it to a point with the
// stopping steering, which yields; against the floor, measured in the same
// run: the same ships steered to the same points by the same call, without
// the stack. The "ratio" counter is the AI frame's time over the floor's:
// what the stack adds to the steering.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "RES/vecmath.h"
#include "ai/states/states.h"
#include "ai/steering/steering.h"
#include "core/frame.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"

#include "core/core_state.h"
#include "timing.h"
#include "world/flight/flight.h"
#include "world/objects/objects_state.h"
#include "world/world_state.h"

namespace {

constexpr int kShips = kMaxShipInfos;
constexpr uint32_t kPatrol = 90, kSteer = 91;

// The order's state: pushes the steering state, which never finishes.
StateCommand *Patrol(StateCommand *c, SceneItem *, int16_t, float, int32_t *, uint32_t p1, uint32_t p2, uint32_t p3) {
    return dunai_Push(c, kSteer, p1, p2, p3, 2);
}
StateCommand *Steer(StateCommand *c, SceneItem *ship, int16_t, float, int32_t *, uint32_t p1, uint32_t p2,
                    uint32_t p3) {
    const Vec3 point = {float(int32_t(p1)), float(int32_t(p2)), float(int32_t(p3))};
    return dunai_Yield(c, 1, dunai_SteerToStopAt(ship, point, nullptr, 9000.0f));
}

// Ship i's point, as its order's state gives it to the steering state.
Vec3 PointOf(int i) {
    return {float(int32_t(uint32_t(i * 5000))), float(int32_t(200000u)), float(int32_t(uint32_t(-i * 3000)))};
}

std::vector<SceneItem *> BuildShips() {
    dunMsgInit();
    dunResetWorld();
    gCoreState.frame.dunFrameStep = 2;
    gCoreState.frame.dunFrameSeconds = 0.02f;
    dunai_InitStateRegistry();
    dunai_RegisterState(kPatrol, "Patrol", Patrol, 0);
    dunai_RegisterState(kSteer, "Steer", Steer, StateNeeds::Target);
    std::vector<SceneItem *> ships;
    for (int i = 0; i < kShips; ++i) {
        SceneItem *it = dunCreateSceneItem();
        dunLinkSceneItem(it, 0);
        dunAttachSim(it, nullptr);
        // Every record of the pool (its search always keeps one back).
        ShipInfo *info = it->sim->shipInfo = &gWorldPoolsState.dunShipInfoPool[i];
        *info = ShipInfo{};
        info->flags = ShipFlag::InUse;
        dunInitFlightParams(&info->current, 6000.0f, 400.0f, 0, 0, 110.0f, 110.0f, 110.0f, 650.0f);
        it->sim->flight = &info->current;
        it->sim->position = {i * 1000.0, -i * 500.0, i * 250.0};
        it->sim->velocity = {float(i % 7) * 100.0f, 300.0f, -float(i % 5) * 200.0f};
        MatRotateY(float(i * 4), it->sim->matrix);
        ships.push_back(it);
    }
    // Each ship keeps the next as its target, which the steering state needs.
    for (int i = 0; i < kShips; ++i) {
        ships[i]->sim->target = ships[(i + 1) % kShips];
        dunai_ResetStateStack(ships[i]->sim->shipInfo, kPatrol, uint32_t(i * 5000), 200000u, uint32_t(-i * 3000));
    }
    return ships;
}

void BM_AiFrame90Ships(benchmark::State &state) {
    const std::vector<SceneItem *> ships = BuildShips();
    std::vector<Vec3> points(kShips);
    for (int i = 0; i < kShips; ++i) points[i] = PointOf(i);
    double aiTime = 0, refTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (SceneItem *ship : ships) {
            ship->sim->flags &= ~SimFlag::TurnedThisFrame;
            benchmark::DoNotOptimize(dunai_RunStateStack(ship, ship->sim->shipInfo));
        }
        auto t1 = Clock::now();
        for (int i = 0; i < kShips; ++i) {
            SceneItem *ship = ships[i];
            ship->sim->flags &= ~SimFlag::TurnedThisFrame;
            benchmark::DoNotOptimize(dunai_SteerToStopAt(ship, points[i], nullptr, 9000.0f));
        }
        auto t2 = Clock::now();
        aiTime += Seconds(t0, t1);
        refTime += Seconds(t1, t2);
    }
    state.counters["ratio"] = Ratio(aiTime, refTime);
    state.counters["ai_ns"] = benchmark::Counter(aiTime * 1e9 / double(state.iterations()));
    state.counters["steer_ns"] = benchmark::Counter(refTime * 1e9 / double(state.iterations()));
    state.SetLabel("floor: the same ships steered to the same points by the same call, without the stack");
}
BENCHMARK(BM_AiFrame90Ships);

}  // namespace
