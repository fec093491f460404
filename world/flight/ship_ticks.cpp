// Routines of ships under damage and of mines: hits at random points with a
// growing tumble, and the mine that strikes the nearest ship.
#include <cmath>

#include "RES/util.h"
#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/numbers.h"
#include "world/damage/msghandler.h"
#include "world/flight/docking.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/services.h"
#include "world/simplace.h"

namespace {

// Both items must have a Sim; each caller here checks before calling.
double distanceBetween(const SceneItem *a, const SceneItem *b) {
    return VecLengthDouble({a->sim->position.x - b->sim->position.x, a->sim->position.y - b->sim->position.y,
                            a->sim->position.z - b->sim->position.z});
}

}  // namespace

void dunDamagedShipTick(SceneItem *ship) {
    Sim *s = ship->sim;
    // The controlled object and the player's ship are never hit by this routine.
    if (!s || ship == gWorldObjectsState.dunControlledObject || ship == gWorldObjectsState.dunPlayerShip) return;
    // The hull is any 32-bit percentage a script set: the figures are
    // worked out wide and saturated.
    const int32_t chance = ClampToInt(double(s->hull) * double(s->hull) * 1.5 + 100.0);
    // chance = hull² × 1.5 + 100, so a weaker hull is hit more often: hull 20 gives 700 and a hit
    // when (rand mod 700) ≤ frame step; hull 0 gives 100.
    if (chance > 0 && dunRand15() % chance <= gCoreState.frame.dunFrameStep) {
        const int32_t maximum = s->shipInfo ? s->shipInfo->damage.maximum : 0;
        // damage = (rand mod 100) × maximum / 1000 + 20 in 64 bits: maximum 5000 and a draw of 50
        // give 270; no ship info gives 20.
        const int32_t damage = int32_t(int64_t(dunRand15() % 100) * maximum / 1000 + 20);
        Vec3 local = {0.0f, 0.0f, 0.0f};
        dunCall(dunAi().randomPointOnSubNode, ship, &local);
        Vec3 world;
        MatRotateVector(s->matrix, local, world);
        dunCall(dunPresent().addFlashAtObject, ship, &world, 80, 0xFFFF00u);
        DamageRecord r = {};
        r.point = world;
        r.velocity = local;
        r.damage = damage;
        r.secondTerm = 45;
        r.mass = 900.0f;
        // The ship is its own attacker, and the record is posted from and to its own receiver.
        r.attacker = dunHandleOf(ship);
        dunPostDamageRecord(ship->receiverId, ship->receiverId, 4, MsgHit, &r);
    }
    // The spin cap is 30 below radius 10000 and 300000/radius above, so the two meet at 10000 and
    // a ship of radius 20000 stops at 15.
    const float limit = s->radius < 10000.0f ? 30.0f : 300000.0f / s->radius;
    // Below hull 30 the change is positive and grows as the hull falls; above 30 it turns
    // negative.
    const float change = float(30.0 - double(s->hull)) * gCoreState.frame.dunFrameSeconds * 1.2f;
    const uint32_t id = ship->receiverId;
    // Bits of the receiver id pick each axis's sign, so ships tumble in different directions; an
    // axis grows only while under the cap, so the last step may pass it.
    if (std::fabs(s->tumble.y) < limit) s->tumble.y += (id & 0x1) ? -change : change;
    if (std::fabs(s->tumble.x) < limit) s->tumble.x += (id & 0x10) ? -change : change;
    if (std::fabs(s->tumble.z) < limit) s->tumble.z += (id & 0x100) ? -change : change;
}

void dunControlTargetPicker(SceneItem *mine) {
    // Only a mine held by the docking simulator runs the picker below; any other runs the AI.
    if (mine->simulator != dunUpdateDocking) {
        dunCall(dunAi().think, mine);
        return;
    }
    DockingPort *port = dunGetDockingPort(mine, 0);
    SceneItem *host = port ? port->partner : nullptr;
    if (!host || !host->avatar || !mine->avatar || !mine->sim) return;
    // The mine takes its host's side bits and ship-info side each frame, so it keeps the side of
    // whatever it is docked to.
    mine->avatar->flags = (mine->avatar->flags & ~AvatarFlag::SideMask) | (host->avatar->flags & AvatarFlag::SideMask);
    if (mine->sim->shipInfo && host->sim && host->sim->shipInfo) mine->sim->shipInfo->side = host->sim->shipInfo->side;
    SceneItem *n = mine->avatar->nearest;
    if (n == host) {
        mine->avatar->sidePartner = host;
        return;
    }
    // The nearest object must be a ship within 150000; the mine then sends five relative positions
    // at it and one at its host, posts its own removal, and brightens the flash when the player is
    // within 800000.
    if (!dunIsShip(n) || !(distanceBetween(mine, n) <= 150000.0)) return;
    for (int i = 0; i < 5; ++i) dunCall(dunAi().sendRelativePosition, mine, n, 0, 650);
    dunMsgPost(mine->receiverId, mine->receiverId, 0, MsgRemove, 0, nullptr);
    dunCall(dunAi().sendRelativePosition, mine, host, 0, 650);
    if (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim &&
        distanceBetween(mine, gWorldObjectsState.dunPlayerShip) <= 800000.0)
        dunCall(dunPresent().setFlashBrightness, 170);
}
