// One frame of AI for 60 ships in mixed states: a dozen each escorting a
// leader, following a wing leader, standing guard with their guns, attacking
// from behind their goal, and flying in to dock; against the same ships with
// the "Null" state on their stacks, in the same run. The "ratio" counter is
// the mixed frame's time over the idle frame's.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <vector>

#include "ai/states/states.h"
#include "ai/weapons/weapons.h"
#include "core/frame.h"
#include "world/flight/docking.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/simplace.h"

#include "core/core_state.h"
#include "timing.h"
#include "world/flight/flight.h"
#include "world/world_state.h"

namespace {

// Ship i's kind is i % 5, so each of the five states holds 12 ships.
constexpr int kShips = 60, kKinds = 5;
// kNull is what the idle stacks are reset to; the others start the five kinds in the switch.
constexpr uint32_t kNull = 0, kDocking = 14, kGuard = 23, kTailBiting = 31, kFollower = 43, kEscort = 51;

// A copy of one ship's state frames and top, so that the two stacks can be swapped in and out of
// the same ShipInfo.
struct Stack {
    std::array<StateFrame, kStateFrames> frames;
    int16_t top;
};

Stack Save(const ShipInfo *info) {
    Stack s;
    // All kStateFrames frames are copied, not only those below the top.
    for (int k = 0; k < kStateFrames; ++k) s.frames[k] = info->states[k];
    s.top = info->stateTop;
    return s;
}

void Load(ShipInfo *info, const Stack &s) {
    for (int k = 0; k < kStateFrames; ++k) info->states[k] = s.frames[k];
    info->stateTop = s.top;
}

SceneItem *Ship(int i) {
    SceneItem *it = dunCreateSceneItem();
    dunLinkSceneItem(it, 0);
    dunAttachSim(it, nullptr);
    ShipInfo *info = it->sim->shipInfo = dunAllocShipInfo();
    // Sides alternate 3 and 1 (ship 0 is side 3), groups cycle 1 to 4, and the avatar bit is 0x40
    // << side: 0x200 on side 3, 0x80 on side 1.
    info->side = int16_t(i % 2 ? 1 : 3);
    info->group = int16_t(1 + i % 4);
    dunInitFlightParams(&info->current, 6000.0f, 400.0f, 0, 0, 110.0f, 110.0f, 110.0f, 650.0f);
    info->nominal = info->current;
    it->sim->flight = &info->current;
    it->sim->radius = 1000.0f;
    // Ship 7 sits at (140000, 30000, 0).
    it->sim->position = {i * 20000.0, (i % 5) * 15000.0, (i % 7) * 30000.0};
    // The float copy is synced only after the double position is set.
    dunSyncFloatPosition(it->sim);
    it->sim->velocity = {float(i % 7) * 100.0f, 300.0f, -float(i % 5) * 200.0f};
    MatRotateY(float(i * 4), it->sim->matrix);
    it->avatar->flags = AvatarFlag::Ship | (0x40u << info->side);
    it->avatar->position = it->sim->position;
    return it;
}

struct Fleet {
    std::vector<SceneItem *> ships;
    // mixed[i] and idle[i] hold ship i's two stacks.
    std::vector<Stack> mixed, idle;
};

Fleet Build() {
    dunMsgInit();
    dunResetWorld();
    gCoreState.frame.dunFrameStep = 2;
    gCoreState.frame.dunFrameSeconds = 0.02f;
    dunai_InitStateRegistry();
    Fleet f;
    for (int i = 0; i < kShips; ++i) f.ships.push_back(Ship(i));
    for (int i = 0; i < kShips; ++i) {
        // Each ship's goal and target are the next ship, wrapping at the end.
        SceneItem *ship = f.ships[i], *other = f.ships[(i + 1) % kShips];
        ShipInfo *info = ship->sim->shipInfo;
        ship->sim->goal = ship->sim->target = other;
        switch (i % kKinds) {
        case 0: dunai_ResetStateStack(info, kEscort, 70000, dunHandleOf(other), 1); break;
        case 1:
            info->leader = other;
            dunai_ResetStateStack(info, kFollower, 0, 0, 0);
            break;
        case 2:
            // The guard ship gets a PBC weapon before its stack is reset.
            dunCreatePBC(ship, 0, 0, 0, "PBC", 9);
            dunai_ResetStateStack(info, kGuard, 4, 0, 0);
            break;
        case 3:
            ship->sim->flags |= 0x1400;
            dunai_ResetStateStack(info, kTailBiting, 0, dunHandleOf(other), 0);
            break;
        default:
            // Both the ship and the one it docks with get an open port.
            dunAddDockingPort(other, PortFlag::Open, 1, 0, 0, 0, 0, 0, 10, 100);
            dunAddDockingPort(ship, PortFlag::Open, 1, 0, 0, 0, 0, 0, 10, 50);
            dunai_ResetStateStack(info, kDocking, dunHandleOf(other), 0, 0);
            break;
        }
        // The mixed stack is saved, then replaced by a Null stack and saved again; the ships leave
        // Build holding the idle stacks.
        f.mixed.push_back(Save(info));
        dunai_ResetStateStack(info, kNull, 0, 0, 0);
        f.idle.push_back(Save(info));
    }
    return f;
}

double Frame(Fleet &f, std::vector<Stack> &stacks) {
    // Loading and saving sit outside the timed part; the save lets the next frame of this kind
    // carry on from this one.
    for (int i = 0; i < kShips; ++i) Load(f.ships[i]->sim->shipInfo, stacks[i]);
    const auto t0 = Clock::now();
    for (SceneItem *ship : f.ships) {
        // The flag is cleared for each ship before its stack runs.
        ship->sim->flags &= ~SimFlag::TurnedThisFrame;
        benchmark::DoNotOptimize(dunai_RunStateStack(ship, ship->sim->shipInfo));
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kShips; ++i) stacks[i] = Save(f.ships[i]->sim->shipInfo);
    return Seconds(t0, t1);
}

void BM_AiFrame60MixedStates(benchmark::State &state) {
    Fleet f = Build();
    double mixedTime = 0, idleTime = 0;
    for (auto _ : state) {
        // Mixed and idle frames alternate; only the stacks are swapped, so positions and other sim
        // state carry over between the two.
        mixedTime += Frame(f, f.mixed);
        idleTime += Frame(f, f.idle);
    }
    state.counters["ratio"] = Ratio(mixedTime, idleTime);
    state.counters["mixed_ns"] = benchmark::Counter(mixedTime * 1e9 / double(state.iterations()));
    state.counters["null_ns"] = benchmark::Counter(idleTime * 1e9 / double(state.iterations()));
    state.SetLabel("floor: the same ships' stacks with the Null state");
}
BENCHMARK(BM_AiFrame60MixedStates);

}  // namespace
