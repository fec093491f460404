// The ship brain and the firing arcs.
//
// BM_BrainTick90Ships: 1,000 frames of 2 centiseconds for a full ShipInfo
// pool (90 ships), each ship's brain ticking over eight filled slots (the
// evaluations that walk the scene list among them) and then its state stack
// running; against the same frames with the state runner alone, in the same
// run. "ratio" is brain and runner over the runner alone.
//
// BM_ArcTest240Weapons50Targets: the firing-arc test of a full Weapon pool
// (240 hard points of every direction and class) against 50 targets;
// against as many bare dot products of the same vectors. "ratio" is the
// arc tests' time over the dot products'.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "RES/vecmath.h"
#include "ai/brain/brain.h"
#include "ai/states/states.h"
#include "ai/weapons/weapons.h"
#include "core/frame.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"

#include "core/core_state.h"
#include "timing.h"
#include "world/flight/flight.h"
#include "world/objects/objects_state.h"
#include "world/world_state.h"

namespace {

// Ship i takes pool record i directly, so the count must not exceed the pool.
constexpr int kShips = kMaxShipInfos;
constexpr int kFrames = 1000;
// The id under which Hold is registered; every order slot and every stack starts in it.
constexpr uint32_t kHold = 90;

// Every slot's start state: it holds the ship where it is.
StateCommand *Hold(StateCommand *c, SceneItem *, int16_t, float, int32_t *, uint32_t, uint32_t, uint32_t) {
    return dunai_Yield(c, 1);
}

std::vector<SceneItem *> BuildShips() {
    dunMsgInit();
    dunResetWorld();
    // Two-step, 0.02-second frames, set before the registry and the ships are built.
    gCoreState.frame.dunFrameStep = 2;
    gCoreState.frame.dunFrameSeconds = 0.02f;
    dunai_InitStateRegistry();
    dunai_RegisterState(kHold, "Hold", Hold, 0);
    std::vector<SceneItem *> ships;
    for (int i = 0; i < kShips; ++i) {
        SceneItem *it = dunCreateSceneItem();
        dunLinkSceneItem(it, 0);
        dunAttachSim(it, nullptr);
        ShipInfo *info = it->sim->shipInfo = &gWorldPoolsState.dunShipInfoPool[i];
        *info = ShipInfo{};
        info->flags = ShipFlag::InUse;
        // Sides cycle 1, 2, 3 with a matching avatar bit: ship 4 has side 2 and bit 0x80 << 1 =
        // 0x100.
        info->side = int16_t(1 + i % 3);
        it->avatar->flags |= AvatarFlag::Ship | (0x80u << (i % 3));
        dunInitFlightParams(&info->current, 6000.0f, 400.0f, 0, 0, 110.0f, 110.0f, 110.0f, 650.0f);
        it->sim->flight = &info->current;
        it->sim->position = {i * 1000.0, -i * 500.0, i * 250.0};
        ships.push_back(it);
    }
    for (int i = 0; i < kShips; ++i) {
        SceneItem *ship = ships[i];
        ShipInfo *info = ship->sim->shipInfo;
        // Goals form a ring, ship 89's being ship 0; the other ship is seven on, so ship 85's is
        // ship 2.
        ship->sim->goal = ships[(i + 1) % kShips];
        const uint32_t other = dunHandleOf(ships[(i + 7) % kShips]);
        dunai_ResetOrders(info);
        // What each slot passes to dunai_SetOrder: its weight, evaluation and two parameters.
        struct Slot {
            const char *name;
            int32_t weight;
            OrderEvaluation evaluation;
            uint32_t p1, p2;
        };
        // StayNear and DefendObject take the other ship's handle as their first parameter.
        const Slot slots[kOrderSlots] = {
            {"SelfPreservation", 100, dunai_EvalSelfPreservation, 79, 0},
            {"FixedAttack", 70, dunai_EvalDefault, 80, 0},
            {"SeekAndDestroy2", 50, dunai_EvalSeekAndDestroy, 0, 400000},
            {"WaitForTrouble", 40, dunai_EvalWaitForTrouble, 0x280, 3},
            {"SentryDuty", 30, dunai_EvalSentryDuty, 500, 0},
            {"StayNear", 40, dunai_EvalStayNear, other, 600000},
            {"DefendObject", 40, dunai_EvalDefendObject, other, 50},
            {"PullOut", 30, dunai_EvalPullOut, 0, 150000},
        };
        for (int s = 0; s < kOrderSlots; ++s) {
            dunai_NameOrder(info, s, slots[s].name);
            dunai_SetOrder(info, s, 0, 0, 0, slots[s].weight, slots[s].evaluation, slots[s].p1, slots[s].p2);
            dunai_SetOrderState(info, s, kHold, 0, 0, 0);
        }
        // Slot 1, FixedAttack, is marked as the current order.
        info->currentOrder = 1;
        // The stack starts in kHold with zero parameters, so the runner has a state from the first
        // frame.
        dunai_ResetStateStack(info, kHold, 0, 0, 0);
    }
    return ships;
}

void BM_BrainTick90Ships(benchmark::State &state) {
    const std::vector<SceneItem *> ships = BuildShips();
    double brainTime = 0, runnerTime = 0;
    // Each iteration runs 1,000 frames of brain and runner, then 1,000 of the runner alone on the
    // same ships, which carry on from where the first pass left them.
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int f = 0; f < kFrames; ++f)
            for (SceneItem *ship : ships) {
                ShipInfo *info = ship->sim->shipInfo;
                dunai_BrainTick(ship, info);
                benchmark::DoNotOptimize(dunai_RunStateStack(ship, info));
            }
        auto t1 = Clock::now();
        for (int f = 0; f < kFrames; ++f)
            for (SceneItem *ship : ships) benchmark::DoNotOptimize(dunai_RunStateStack(ship, ship->sim->shipInfo));
        auto t2 = Clock::now();
        // Times add up over iterations; the counters divide by the iteration count to give
        // microseconds per 1,000 frames.
        brainTime += Seconds(t0, t1);
        runnerTime += Seconds(t1, t2);
    }
    state.counters["ratio"] = Ratio(brainTime, runnerTime);
    state.counters["brain_us"] = benchmark::Counter(brainTime * 1e6 / double(state.iterations()));
    state.counters["runner_us"] = benchmark::Counter(runnerTime * 1e6 / double(state.iterations()));
    state.SetLabel("floor: the same ships' state runner alone, the same frames");
}
BENCHMARK(BM_BrainTick90Ships)->Unit(benchmark::kMillisecond);

// The weapons live in a local vector sized like the pool, not in the pool itself.
constexpr int kWeapons = kMaxWeapons;
constexpr int kTargets = 50;

void BM_ArcTest240Weapons50Targets(benchmark::State &state) {
    dunResetWorld();
    SceneItem *ship = dunCreateSceneItem();
    dunLinkSceneItem(ship, 0);
    dunAttachSim(ship, nullptr);
    std::vector<Weapon> weapons(kWeapons);
    std::vector<Vec3> axes(kWeapons);
    const uint16_t classes[] = {0x000, 0x100, 0x200, 0x300, 0x400, 0x20, 0x30, 0x40};
    for (int i = 0; i < kWeapons; ++i) {
        Weapon &w = weapons[i];
        // Odd indices are beams, even ones launchers.
        w.flags = WeaponFlag::InUse | (i % 2 ? WeaponFlag::Beam : WeaponFlag::Launcher);
        w.range = 200000.0f;
        // Mount code: i % 10, a class from the table, and the low-byte bits of another class;
        // weapon 50 gets 0 | 0x200 | 0x30 = 0x230.
        w.mountCode = uint16_t((i % 10) | classes[i % 8] | (classes[(i / 8) % 8] & 0xF0));
        // The mount's axis, used only by the floor loop.
        dunMountPosition(&axes[i], w.mountCode);
    }
    std::vector<Vec3> targets(kTargets);
    // Targets are spread by large multipliers taken modulo a range and then offset: target 1 sits
    // at (-92081, 14729, -291).
    for (int t = 0; t < kTargets; ++t)
        targets[t] = {float(t * 7919 % 200000) - 100000.0f, float(t * 104729 % 60000) - 30000.0f,
                      float(t * 1299709 % 300000) - 100000.0f};
    double arcTime = 0, dotTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        int hits = 0;
        for (const Weapon &w : weapons)
            for (const Vec3 &p : targets) hits += dunMountArcTest(ship, p.x, p.y, p.z, w.mountCode, &w) != 0;
        benchmark::DoNotOptimize(hits);
        auto t1 = Clock::now();
        float sum = 0;
        for (const Vec3 &a : axes)
            for (const Vec3 &p : targets) {
                // The same number of pairs, each a bare dot product kept by DoNotOptimize so that
                // none is folded away.
                float d = a.x * p.x + a.y * p.y + a.z * p.z;
                benchmark::DoNotOptimize(d);
                sum += d;
            }
        benchmark::DoNotOptimize(sum);
        auto t2 = Clock::now();
        arcTime += Seconds(t0, t1);
        dotTime += Seconds(t1, t2);
    }
    state.counters["ratio"] = Ratio(arcTime, dotTime);
    state.counters["arc_us"] = benchmark::Counter(arcTime * 1e6 / double(state.iterations()));
    state.counters["dot_us"] = benchmark::Counter(dotTime * 1e6 / double(state.iterations()));
    state.SetLabel("floor: a dot product of each mount's axis and each of the same targets");
}
BENCHMARK(BM_ArcTest240Weapons50Targets);

}  // namespace
