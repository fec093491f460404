// The status of the player's approach to the Lagrange-point destination
// chosen on the star map.
#include <cmath>

#include "world/flight/flight.h"
#include "world/mission_state.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

void dunUpdateLpStatus(const SceneItem *o) {
    // Cleared first so that every early return leaves no bits set.
    gWorldUniverseState.dunLpStatus = 0;
    const BodyRecord *lp = gWorldSharedState.dunTargetLpBody;
    const SceneItem *point = lp ? lp->object : nullptr;
    const Sim *s = o ? o->sim : nullptr;
    // The destination must be an in-use object other than o, with a sim, in o's system.
    if (!s || !point || !(point->flags & SceneFlag::InUse) || !point->sim || point == o ||
        point->systemNumber != o->systemNumber)
        return;
    const double dx = point->sim->position.x - s->position.x, dy = point->sim->position.y - s->position.y,
                 dz = point->sim->position.z - s->position.z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const bool drive = s->flags & SimFlag::Lds;
    // In the drive the forward thrust stands for speed; otherwise the velocity's length is used.
    const double speed = drive
                             ? double(s->thrust.z)
                             : std::sqrt(double(s->velocity.x) * s->velocity.x + double(s->velocity.y) * s->velocity.y +
                                         double(s->velocity.z) * s->velocity.z);
    uint8_t bits = 0;
    if (drive) bits |= LpStatus::Drive;
    // Fast when speed x 10 exceeds the distance: speed 300000 at 2000000 gives 3000000 and sets
    // it.
    if (speed * 10.0 > distance) bits |= LpStatus::Fast;
    if (speed <= 100000.0) bits |= LpStatus::Slow;
    // The nose is the matrix's third row.
    const double along = (dx * s->matrix.m[8] + dy * s->matrix.m[9] + dz * s->matrix.m[10]);
    // Aligned when the nose is within 10 degrees of the point, 57.29578 being degrees per radian;
    // a zero distance never counts.
    if (distance > 0 && along / distance > std::cos(10.0 / 57.29578)) bits |= LpStatus::Aligned;
    if (distance < 2000000.0) bits |= LpStatus::InRange;
    gWorldUniverseState.dunLpStatus = bits;
}
