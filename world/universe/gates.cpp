// The script table's chaos and stargate simulators.
#include "RES/util.h"
#include "RES/vecmath.h"
#include "world/damage/hook_actions.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/eventhooks.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

constexpr uint32_t kKeyColours[3] = {9, 10, 12};
constexpr uint32_t kClosed = 13;

// Gives the unit vector from one object's position to another's and stores the distance in
// *length; the double positions are narrowed to float before normalising, so both objects need a
// sim.
Vec3 towards(const SceneItem *from, const SceneItem *to, double *length) {
    Vec3 d = {float(to->sim->position.x - from->sim->position.x), float(to->sim->position.y - from->sim->position.y),
              float(to->sim->position.z - from->sim->position.z)};
    *length = VecNormalise(d);
    return d;
}

// The three key objects docked at the gate's first three ports.
bool gateKeys(SceneItem *gate, SceneItem *keys[3]) {
    // A gate without sim or ship info yields no ports, so the first key already fails.
    DockingPort *p = gate->sim && gate->sim->shipInfo ? gate->sim->shipInfo->ports : nullptr;
    for (int i = 0; i < 3; ++i, p = p ? p->next : nullptr) {
        keys[i] = p ? p->partner : nullptr;
        // Stops at the first port whose partner is missing, out of use or without avatar; keys may
        // then be partly filled, so callers use them only on true.
        if (!keys[i] || !(keys[i]->flags & SceneFlag::InUse) || !keys[i]->avatar) return false;
    }
    return true;
}

void randomColour(SceneItem *key) {
    const int a = dunRand15();
    const int b = dunRand15();
    // Two draws pick one of the three key colours before the colour index is cycled; draws 10 and
    // 14 give (10 + 2) % 3 = 0, the first entry.
    key->avatar->colourIndex = kKeyColours[(a + b / 7) % 3];
    dunCycleColourIndex(key, true);
}

struct Destination {
    uint32_t colour;
    uint16_t system;
    const char *navPoint;
};
constexpr Destination kDestinations[3] = {{9, 21, "WeakL4"}, {10, 1, "L4"}, {12, 26, "L4"}};

}  // namespace

// After the normal flight step, the ship is damaged to half its maximum with hull 50 when the
// player is closer than half the goal's distance and lies within about 18 degrees of the goal's
// direction (dot above 0.95).
void dunSimChaos(SceneItem *item) {
    dunFlyShip(item);
    SceneItem *goal = item->sim ? item->sim->goal : nullptr;
    if (!goal || !goal->sim || !gWorldObjectsState.dunPlayerShip || !gWorldObjectsState.dunPlayerShip->sim ||
        !item->sim->shipInfo)
        return;
    double toGoal, toPlayer;
    const Vec3 g = towards(item, goal, &toGoal);
    const Vec3 p = towards(item, gWorldObjectsState.dunPlayerShip, &toPlayer);
    if (toPlayer < toGoal / 2.0 && VecDot(g, p) > 0.95) {
        ShipDamage &d = item->sim->shipInfo->damage;
        d.damage = d.maximum / 2;
        item->sim->hull = 50;
    }
}

void dunShuffleGateKeys(SceneItem *gate) {
    SceneItem *keys[3];
    if (!gateKeys(gate, keys)) return;
    for (SceneItem *key : keys) randomColour(key);
}

void dunSimStargate(SceneItem *gate) {
    SceneItem *keys[3];
    if (!gate->avatar || !gateKeys(gate, keys)) return;
    uint32_t colour = keys[0]->avatar->colourIndex;
    // Uncoloured keys get random colours and are compared with 12, so the gate opens only if all
    // three draws land there.
    if (colour == 0) {
        for (SceneItem *key : keys) randomColour(key);
        colour = 12;
    }
    const bool open = keys[0]->avatar->colourIndex == colour && keys[1]->avatar->colourIndex == colour &&
                      keys[2]->avatar->colourIndex == colour;
    if (!open) {
        gate->avatar->colourIndex = kClosed;
        dunCall(dunPresent().setStarGateEdge, gate, int(kClosed));
        return;
    }
    gate->avatar->colourIndex = colour;
    dunCall(dunPresent().setStarGateEdge, gate, int(colour));
    SceneItem *player = gWorldObjectsState.dunPlayerShip;
    if (!player || !player->sim || !gate->sim) return;
    double distance;
    towards(gate, player, &distance);
    // The negated test also stops on a NaN distance.
    if (!(distance < 5000.0)) return;
    for (const Destination &to : kDestinations) {
        // Only a destination matching the open colour and not the current system moves the ship;
        // the first match ends the search.
        if (to.colour != colour || to.system == gWorldSharedState.dunCurrentSystem) continue;
        // The ship moves first, so the old system's objects go once it has
        // left them; a move that failed leaves everything as it was.
        const Vec3d none = {0.0, 0.0, 0.0};
        if (!MoveToSystem(dunStarNameByCode(to.system), to.navPoint)) return;
        dunCall(dunPresent().spawnDepartureBurst, player);
        dunShuffleGateKeys(gate);
        dunCall(dunPresent().eventCamera, player, gate, 11);
        dunClearSystemObjects(to.system, &none, &none);
        gWorldFlightState.dunStopWalk = 1;
        return;
    }
}
