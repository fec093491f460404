// Named routines that the world and the GUI run with a private pc: the
// stock dialogue, the checkpoint start and the stock ships' launch.
#include <cstdio>

#include "RES/util.h"
#include "script/career/checkpoints.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/shared_state.h"

// Nothing runs when the script defines no routine for the number: number 3 needs a symbol
// "STOCKDIALOGUE_3". DIALOGUESHIP is filled before the routine runs, so the routine can refer to
// the speaking ship.
void dunRunStockDialogue(int) {
    char name[32];
    std::snprintf(name, sizeof name, "STOCKDIALOGUE_%i", gScriptMissionState.dunStockDialogueNumber);
    if (!FindScriptSymbol(name)) return;
    if (ScriptSymbol *ship = FindScriptSymbol("DIALOGUESHIP"))
        ScriptSetSymbolObject(ship, gScriptMissionState.dunStockDialogueShip);
    RunScriptRoutine(name);
}

// The checkpoint is recorded before "START_%i" runs and before the restore. The pending-restore
// hold is cleared only after both, so ScriptHeld stays true until then.
void dunRunMissionStart(int checkpoint) {
    char name[32];
    std::snprintf(name, sizeof name, "START_%i", checkpoint);
    gScriptCheckpointState.chosenCheckpoint = checkpoint;
    RunScriptRoutine(name);
    dunRestoreCheckpoint();
    gScriptInterpState.restorePending = 0;
}

// ---- Stock ships ----------------------------------------------------------------------

namespace {

// The routines of the six kinds a mothership may emit (EMIT_DRONE ..
// EMIT_MOTHERSHIP: bit 1 << kind of the tracked node's mask).
const char *const kStockRoutine[kStockShipKinds] = {"DRONE_%i", "FIGHTER_%i",   "ARMED_%i",
                                                    "CARGO_%i", "FREIGHTER_%i", "MOTHERSHIP_%i"};

// Names are tried from 0 upward and counting stops at the first missing one. With DRONE_0, DRONE_1
// and DRONE_3 defined, the drone count is 2 and DRONE_3 is never picked. The result is kept until
// ResetStockLaunches.
void CountStockRoutines() {
    for (int kind = 0; kind < kStockShipKinds; ++kind) {
        int n = 0;
        for (char name[32];; ++n) {
            std::snprintf(name, sizeof name, kStockRoutine[kind], n);
            if (!FindScriptSymbol(name)) break;
        }
        gScriptMissionState.stockRoutineCount[kind] = n;
    }
    gScriptMissionState.stockRoutinesCounted = true;
}

}  // namespace

// With the counted flag cleared, the next launch counts the routines again from the symbols as
// they then stand.
void ResetStockLaunches() {
    gScriptMissionState.stockRoutinesCounted = false;
    gScriptMissionState.stockLaunchTotal = 0;
}

void dunLaunchStockShips(int, TrackNode *node) {
    if (!node || !node->object) return;
    if (!gScriptMissionState.stockRoutinesCounted) CountStockRoutines();
    int allowed[kStockShipKinds], n = 0;
    // A kind is offered only when its bit is set in the node's mask and at least one routine of
    // that kind exists. For mask 0b000110 with no ARMED_0, only kind 1 is left.
    for (int kind = 0; kind < kStockShipKinds; ++kind)
        if ((node->mask & (1u << kind)) && gScriptMissionState.stockRoutineCount[kind] > 0) allowed[n++] = kind;
    if (n == 0) return;
    const int kind = allowed[dunRand15() % n];
    SceneItem *mother = node->object;
    if (ScriptSymbol *s = FindScriptSymbol("MOTHERCRAFT")) ScriptSetSymbolObject(s, mother);
    ScriptSymbol *stock = FindScriptSymbol("STOCKSHIP");
    if (!stock) return;
    // A routine that makes no ship must not send the last one out again.
    ScriptSetSymbolObject(stock, nullptr);
    // The caller's auto group and placement mode are saved here and put back at the end, so a
    // routine's changes do not outlast the launch. Each launch takes a fresh group from the
    // counter.
    const int32_t group = gScriptInterpState.autoGroup;
    const uint8_t placement = gScriptInterpState.placementMode;
    gScriptInterpState.autoGroup = gScriptInterpState.groupCounter++;
    char name[32];
    std::snprintf(name, sizeof name, kStockRoutine[kind],
                  int(dunRand15() % gScriptMissionState.stockRoutineCount[kind]));
    RunScriptRoutine(name);
    // A ship is counted and given an order only when the routine left one in STOCKSHIP.
    if (SceneItem *ship = ScriptSymbolObject(stock)) {
        ship->flags |= SceneFlag::Counted;
        ++gWorldSharedState.dunMissionCounter;
        ++gScriptMissionState.stockLaunchTotal;
        int order;
        // The total is raised before this test. Kinds 2 and 3 therefore get ORDER_1 up to the
        // 350th launch and ORDER_4 from the 351st. Kind 1 always gets ORDER_3 with the mothership
        // as its target. The others get ORDER_2 or ORDER_3 at random.
        if (kind == 1) {
            order = 3;
            if (ship->sim) ship->sim->target = mother;
        } else if (kind == 2 || kind == 3) {
            order = gScriptMissionState.stockLaunchTotal > 350 ? 4 : 1;
        } else {
            order = dunRand15() % 2 ? 3 : 2;
        }
        std::snprintf(name, sizeof name, "ORDER_%i", order);
        RunScriptRoutine(name);
    }
    gScriptInterpState.autoGroup = group;
    gScriptInterpState.placementMode = placement;
}
