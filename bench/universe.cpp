// The universe's two costly calls against plain work of the same size,
// measured in the same run from the sample data tree (RUVO_DATA, else
// "data" below the working folder):
// - MoveToSystem into the largest sample system (its bodies, stations, belt
//   and 25 asteroids) against making as many plain objects with
//   dunCreateSceneItem (each linked into the list, as the system's are);
// - dunCreateUniverse (both files read, parsed and completed) against
//   reading the same two files' bytes and splitting the bodies file into
//   lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/frame.h"
#include "os/files/paths.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/services.h"
#include "world/universe/universe.h"

#include "core/core_state.h"
#include "timing.h"
#include "world/objects/objects_state.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"

namespace {

bool EnterSampleRoot() {
    static bool entered = false;
    if (entered) return true;
    const char *root = std::getenv("RUVO_DATA");
    if (chdir(root ? root : "data") != 0) return false;
    osFlushPathCache();
    entered = true;
    return true;
}

// The presentation as far as the world needs it to make asteroids: models
// that load (as markers) and scale.
int gModel;
const WorldPresentHooks kPresent = [] {
    WorldPresentHooks h{};
    h.loadModel = [](const char *) -> void * { return &gModel; };
    h.scaleModelToRadius = [](void *, float) {};
    return h;
}();

// A fresh world with the player's ship, the universe read, no system built.
void FreshWorld() {
    dunMsgInit();
    dunResetWorld();
    gCoreState.frame.dunFrameCounter = 1;
    dunResetUniverseState();
    gWorldUniverseState.dunStarMap.currentStar = nullptr;
    gWorldUniverseState.dunStarMap.mode = 'G';
    SceneItem *player = dunCreateSceneItem();
    dunLinkSceneItem(player, 0);
    dunAttachSim(player, nullptr);
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = player;
}

int ListCount() {
    int n = 0;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next; o != head; o = o->next) ++n;
    return n;
}

void BM_MoveToSystem(benchmark::State &state) {
    if (!EnterSampleRoot()) {
        state.SkipWithError("no sample data");
        return;
    }
    WorldSetPresentHooks(&kPresent);
    dunForgetUniverse();
    dunCreateUniverse();
    double move = 1e30, plain = 1e30;
    int made = 0;
    for (auto _ : state) {
        FreshWorld();
        const int before = ListCount();
        const double t = SecondsPer([] { MoveToSystem("Kelvar", "L4"); }, 1);
        if (t < move) move = t;
        made = ListCount() - before;
        FreshWorld();
        const double p = SecondsPer(
            [made] {
                for (int i = 0; i < made; ++i) dunLinkSceneItem(dunCreateSceneItem(), 0);
            },
            1);
        if (p < plain) plain = p;
    }
    state.counters["objects"] = made;
    state.counters["move_us"] = move * 1e6;
    state.counters["plain_us"] = plain * 1e6;
    state.counters["move_over_plain"] = move / plain;
    state.SetLabel("floor: as many plain objects made and linked in the same pool");
    dunResetWorld();
    WorldSetPresentHooks(nullptr);
}
BENCHMARK(BM_MoveToSystem)->Iterations(200);

void BM_CreateUniverse(benchmark::State &state) {
    if (!EnterSampleRoot()) {
        state.SkipWithError("no sample data");
        return;
    }
    double create = 1e30, read = 1e30;
    size_t lines = 0;
    for (auto _ : state) {
        dunForgetUniverse();
        const double t = SecondsPer([] { dunCreateUniverse(); }, 1);
        if (t < create) create = t;
        const double r = SecondsPer(
            [&lines] {
                uint8_t *bodies = nullptr, *stars = nullptr;
                size_t bodiesSize = 0, starsSize = 0;
                ReadGameFile("vek\\resource\\geog\\excelrichsys.csv", &bodies, &bodiesSize, kBodiesFileLimit);
                ReadGameFile("vek\\resource\\geog\\stars.bin", &stars, &starsSize, kStarsFileBytes);
                std::vector<std::string_view> split;
                const std::string_view text(reinterpret_cast<const char *>(bodies), bodiesSize);
                for (size_t at = 0; at < text.size();) {
                    size_t end = text.find('\n', at);
                    if (end == std::string_view::npos) end = text.size();
                    split.push_back(text.substr(at, end - at));
                    at = end + 1;
                }
                lines = split.size();
                benchmark::DoNotOptimize(split.data());
                std::free(bodies);
                std::free(stars);
            },
            1);
        if (r < read) read = r;
    }
    state.counters["lines"] = double(lines);
    state.counters["create_us"] = create * 1e6;
    state.counters["read_us"] = read * 1e6;
    state.counters["create_over_read"] = create / read;
    state.SetLabel("floor: the same two files read and the bodies split into lines");
    dunForgetUniverse();
}
BENCHMARK(BM_CreateUniverse)->Iterations(200);

}  // namespace
