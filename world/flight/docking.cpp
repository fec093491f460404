/*
 * Keeps each ship's singly linked list of docking ports and moves ships through docking, being
 * docked and undocking. The AI reserves a matched pair of ports with dunPairDockingPorts, and
 * contact docking checks distance and alignment in dunTryDockOnContact; both lead to dunDockShips.
 * dunDockShips marks both ports docked, saves each ship's control and simulator routines in its
 * own port, makes one side the mover, and may hand routines across or merge the two ships. While
 * docked, dunUpdateDocking is the mover's simulator and pins it to the host's port every step.
 * dunUnmatePorts puts the saved routines back, and dunUndock also pushes the ships apart and posts
 * release messages.
 */
#include "world/flight/docking.h"

#include <cmath>

#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/damage/engineering.h"
#include "world/damage/msghandler.h"
#include "world/damage/removal.h"
#include "world/flight/collision.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/eventhooks.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/services.h"
#include "world/simplace.h"
#include "world/universe/lds.h"
#include "world/universe/sound_place.h"
#include "world/universe/universe_state.h"

namespace {

// A null item or sim gives null, so the helpers built on it are null-safe.
ShipInfo *shipOf(const SceneItem *item) { return item && item->sim ? item->sim->shipInfo : nullptr; }

DockingPort *firstPort(const SceneItem *item) {
    const ShipInfo *s = shipOf(item);
    return s ? s->ports : nullptr;
}

// The ship a port belongs to: the partner of its mate while docked.
SceneItem *ownerOf(const DockingPort *port) { return port && port->mated ? port->mated->partner : nullptr; }

// A ship without a ShipInfo counts as undamaged.
bool dockingDamaged(const SceneItem *item) {
    const ShipInfo *s = shipOf(item);
    return s && (s->damage.mask & DamageBit::Docking);
}

const char *nameOf(const SceneItem *item) {
    const ShipInfo *s = shipOf(item);
    return s ? s->name : nullptr;
}

// A port's place in world axes, relative to its ship's float position.
Vec3 portOffset(const SceneItem *ship, const DockingPort *port) {
    // Only rotated, not translated, so callers add the ship's position themselves.
    Vec3 out;
    MatRotateVector(ship->sim->matrix, port->position, out);
    return out;
}

// p1 is the same figure dunControlProbe uses as maximum thrust; 0 without flight parameters.
float maximumThrust(const SceneItem *item) { return item->sim && item->sim->flight ? item->sim->flight->p1 : 0.0f; }

// The axis a rotating port turns about, in the mover's frame.
Vec3 portAxis(const DockingPort *p) {
    // These are the trailing turns dunAlignForDocking applies for port p, without the host's part;
    // row 2 of the result is the axis.
    Mat4 r;
    MatIdentity(r);
    MatRotateY(180.0f, r);
    MatRotateX(-p->angleX, r);
    MatRotateY(-p->angleY, r);
    return dunMatRow(r, 2);
}

void playWithPan(SceneItem *item, int sound) {
    int32_t volume = -10000, pan = 0;
    SoundPositionFromCamera(item, &volume, &pan);
    // Only the pan worked out from the camera reaches the playback call.
    SoundPlayVaried(sound, 0, 0, pan, 0, 2000);
}

void clearAutopilotAndTarget(SceneItem *item) {
    // Acts only on the controlled object: drops its autopilot and calls setShipTarget with no
    // arguments.
    if (item != gWorldObjectsState.dunControlledObject || !item->sim) return;
    item->sim->flags &= ~SimFlag::Autopilot;
    dunCall(dunAi().setShipTarget);
}

// Two ships become one: the ship whose port holds the replacement model
// goes, the other stays and takes the model (and the player's place).
void merge(SceneItem *stays, DockingPort *staysPort, SceneItem *goes, vt_model *model) {
    // The going ship leaves the contact list before any control is moved off it.
    dunCall(dunAi().removeContact, goes);
    if (goes == gWorldObjectsState.dunControlledObject) gWorldObjectsState.dunControlledObject = stays;
    if (stays == gWorldFlightState.dunPlayerHullObject || goes == gWorldObjectsState.dunPlayerShip) {
        const SceneItem *formerHull = gWorldFlightState.dunPlayerHullObject;
        gWorldObjectsState.dunPlayerShip = stays;
        gWorldObjectsState.dunControlledObject = stays;
        // The component network is copied only when the staying ship was not already the player's
        // hull.
        if (stays != formerHull) {
            dunCopyComponentNetwork(stays, goes);
            gWorldFlightState.dunPlayerHullObject = stays;
        }
        // The staying port's saved routines become player control and dunFlyShip, so unmating it
        // later gives the player normal flight back.
        staysPort->savedControl = dunControlPlayer;
        staysPort->savedSimulator = dunFlyShip;
        dunCall(dunHud().moveHudRecord, goes, stays);
        dunCall(dunPresent().followCameras, stays, stays);
        dunCall(dunGui().popFullScreen);
    }
    dunCall(dunPresent().setObjectModel, stays, static_cast<void *>(model));
    dunCall(dunScript().removeVitalObject, goes);
    // The going ship is removed by a message to itself with zero delay.
    dunMsgPost(goes->receiverId, goes->receiverId, 0, MsgRemove, 0, nullptr);
}

}  // namespace

// Returns null, before allocating, when the ship has no ShipInfo. Flags are OR-ed onto the new
// port, and the position is scaled by 100: (1, 0, -2.5) becomes (100, 0, -250).
DockingPort *dunAddDockingPort(SceneItem *ship, uint32_t flags, uint32_t mask, float angleY, float angleX, float roll,
                               float x, float y, float z, int16_t size) {
    ShipInfo *s = shipOf(ship);
    if (!s) return nullptr;
    DockingPort *p = dunAllocDockingPort();
    p->flags |= flags;
    p->mask = mask;
    p->angleY = angleY;
    p->angleX = angleX;
    p->roll = roll;
    p->position = {x * 100.0f, y * 100.0f, z * 100.0f};
    p->size = size;
    // Appending at the tail keeps list order equal to creation order, which the index lookups rely
    // on.
    DockingPort **tail = &s->ports;
    while (*tail) tail = &(*tail)->next;
    *tail = p;
    // Without a model root no hull point is added here; dunPlaceDockingPorts adds them later.
    if (ship->avatar && ship->avatar->root)
        dunAddHullPoint(ship->avatar->root, p->position.x, p->position.y, p->position.z);
    return p;
}

void dunPlaceDockingPorts(SceneItem *ship) {
    if (!ship->avatar || !ship->avatar->root) return;
    for (DockingPort *p = firstPort(ship); p; p = p->next)
        dunAddHullPoint(ship->avatar->root, p->position.x, p->position.y, p->position.z);
}

DockingPort *dunGetDockingPort(SceneItem *ship, int n) {
    DockingPort *p = firstPort(ship);
    // Stops on the last port: with three ports, n of 5 gives the third, and a negative n gives the
    // first.
    for (int i = 0; p && p->next && i < n; ++i) p = p->next;
    return p;
}

void dunOpenDockingPort(SceneItem *ship, int n) {
    if (DockingPort *p = dunGetDockingPort(ship, n)) p->flags |= PortFlag::Open;
}

SceneItem *dunGetDockedPartner(SceneItem *ship, SceneItem *other) {
    for (DockingPort *p = firstPort(ship); p; p = p->next) {
        if (!(p->flags & PortFlag::Docked)) continue;
        if (!other) return p->partner;
        if (p->partner == other) return other;
    }
    return nullptr;
}

int dunDockedLinkCount(SceneItem *item) {
    int n = 0;
    // Counts docked ports, so a ship docked to two partners gives 2.
    for (DockingPort *p = firstPort(item); p; p = p->next) n += (p->flags & PortFlag::Docked) != 0;
    return n;
}

uint8_t dunPortsCompatible(SceneItem *a, int n, SceneItem *b, int m) {
    const DockingPort *p = dunGetDockingPort(a, n);
    const DockingPort *q = dunGetDockingPort(b, m);
    if (!p || !q) return 0;
    const bool open = (p->flags & PortFlag::Open) && (q->flags & PortFlag::Open);
    // Only p is checked for being docked already; q is not.
    return open && (p->mask & q->mask) && !(p->flags & PortFlag::Docked) ? 0xFF : 0;
}

// Compiler builtin popcount: 0b1011 gives 3.
uint16_t dunCountBits(uint32_t value) { return uint16_t(__builtin_popcount(value)); }

namespace {

// The avatar's score record serves as the reservation key; 0 without an avatar.
uint32_t scoreKey(const SceneItem *item) { return item && item->avatar ? item->avatar->scoreRecord : 0; }

// Reservations for a score record that has gone, or for the partner now
// being paired again, are released.
void releaseStale(SceneItem *ship, SceneItem *partner) {
    // A reserved port is freed when its record can no longer be found or when it belongs to the
    // partner, so re-pairing the same two ships can reuse their ports.
    for (DockingPort *p = firstPort(ship); p; p = p->next) {
        if (!(p->flags & PortFlag::Reserved)) continue;
        if (!dunCall(dunAi().findScoreRecord, p->reservation) || p->reservation == scoreKey(partner))
            p->flags &= ~PortFlag::Reserved;
    }
}

// The port at index i, or null when the index passes the list's end.
DockingPort *portAt(SceneItem *ship, int i) {
    // Unlike dunGetDockingPort, this does not stop on the last port; it gives null past the end.
    DockingPort *p = firstPort(ship);
    for (int k = 0; p && k < i; ++k) p = p->next;
    return p;
}

bool usable(const DockingPort *p) {
    return p && (p->flags & PortFlag::Open) && !(p->flags & (PortFlag::Docked | PortFlag::Reserved));
}

void reserve(DockingPort *p, SceneItem *partner) {
    p->flags |= PortFlag::Reserved;
    p->reservation = scoreKey(partner);
}

}  // namespace

void dunPairDockingPorts(SceneItem *a, SceneItem *b, int *i, int *j) {
    // Both sides are released first, so the pair's own earlier reservations do not make the given
    // ports look taken.
    releaseStale(a, b);
    releaseStale(b, a);
    // Only when both given ports are usable are they reserved as given; otherwise both indices are
    // reset and the search runs.
    if (*i >= 0 && *j >= 0) {
        DockingPort *p = portAt(a, *i), *q = portAt(b, *j);
        if (!usable(p)) *i = -1;
        if (!usable(q)) *j = -1;
        if (*i >= 0 && *j >= 0) {
            reserve(p, b);
            reserve(q, a);
            return;
        }
    }
    *i = *j = -1;
    DockingPort *bestP = nullptr, *bestQ = nullptr;
    // The first pair with the smallest combined bit count wins, ties keeping the earlier pair:
    // masks 0x1 and 0x3 (3 bits) beat 0x3 and 0x3 (4 bits).
    int limit = 64, ia = 0;
    for (DockingPort *p = firstPort(a); p; p = p->next, ++ia) {
        if (!usable(p)) continue;
        int jb = 0;
        for (DockingPort *q = firstPort(b); q; q = q->next, ++jb) {
            if (!usable(q) || !(p->mask & q->mask)) continue;
            const int bits = dunCountBits(p->mask) + dunCountBits(q->mask);
            if (bits < limit) {
                limit = bits;
                bestP = p;
                bestQ = q;
                *i = ia;
                *j = jb;
            }
        }
    }
    if (bestP) {
        reserve(bestP, b);
        reserve(bestQ, a);
    }
}

void dunReleaseDockingPorts(SceneItem *a, SceneItem *b) {
    // Clears every reservation on both ships, including ones held for other partners.
    for (DockingPort *p = firstPort(a); p; p = p->next) p->flags &= ~PortFlag::Reserved;
    for (DockingPort *p = firstPort(b); p; p = p->next) p->flags &= ~PortFlag::Reserved;
}

float dunDockAlignment(const Mat4 *m, const Mat4 *w) {
    // x and y are taken absolute, so a half roll still scores 1, while a 90-degree roll gives (0 +
    // 0 + 1 + 3) / 6 = 2/3.
    const double x = std::fabs(VecDot(dunMatRow(*m, 0), dunMatRow(*w, 0)));
    const double y = std::fabs(VecDot(dunMatRow(*m, 1), dunMatRow(*w, 1)));
    const double z = VecDot(dunMatRow(*m, 2), dunMatRow(*w, 2));
    return float((x + y + z + 3.0) / 6.0);
}

void dunAlignForDocking(Mat4 *out, const Mat4 *host, const DockingPort *p, const DockingPort *q) {
    *out = *host;
    // Starts from the host, turns into q's direction, faces about, then backs out of p's angles so
    // p faces q; the order of the turns matters.
    MatRotateY(q->angleY, *out);
    MatRotateX(q->angleX, *out);
    MatRotateY(180.0f, *out);
    MatRotateX(-p->angleX, *out);
    MatRotateY(-p->angleY, *out);
}

uint8_t dunTryDockOnContact(SceneItem *a, SceneItem *b) {
    // Reset on every call, so the display shows 0 unless some pair is close.
    gWorldFlightState.dunDockAlignmentShown = 0.0f;
    if (!a->sim || !b->sim) return 0;
    // Positions come from the matrix translation rows, in float.
    const Vec3 pa0 = {a->sim->matrix.m[12], a->sim->matrix.m[13], a->sim->matrix.m[14]};
    const Vec3 qb0 = {b->sim->matrix.m[12], b->sim->matrix.m[13], b->sim->matrix.m[14]};
    for (DockingPort *p = firstPort(a); p; p = p->next) {
        const Vec3 po = portOffset(a, p);
        const Vec3 pa = {pa0.x + po.x, pa0.y + po.y, pa0.z + po.z};
        for (DockingPort *q = firstPort(b); q; q = q->next) {
            if (!(p->mask & q->mask) || (p->flags & PortFlag::Docked) || (q->flags & PortFlag::Docked)) continue;
            const Vec3 qo = portOffset(b, q);
            const Vec3 gap = {qb0.x + qo.x - pa.x, qb0.y + qo.y - pa.y, qb0.z + qo.z - pa.z};
            // Pairs farther apart than 3200 are skipped; the negated test also skips NaN.
            if (!(VecLength(gap) < 3200.0)) continue;
            Mat4 wanted;
            dunAlignForDocking(&wanted, &b->sim->matrix, p, q);
            const float alignment = dunDockAlignment(&a->sim->matrix, &wanted);
            // Shows the alignment of the last close pair checked.
            gWorldFlightState.dunDockAlignmentShown = alignment;
            // The first close pair aligned above 0.9 that actually docks ends the search.
            if (alignment > 0.9f && dunDockShips(a, b, p, q, 0)) {
                playWithPan(a, 30);
                return 0xFF;
            }
        }
    }
    return 0;
}

void dunSetDocked(DockingPort *port, SceneItem *ship, SceneItem *partner, DockingPort *mate) {
    // The ship's current routines are saved before any mover change replaces them.
    port->savedControl = ship->control;
    port->savedSimulator = ship->simulator;
    port->partner = partner;
    port->mated = mate;
    port->flags |= PortFlag::Docked;
}

void dunClearPort(DockingPort *port) {
    // The InUse flag is left alone; dunUndockAll clears that.
    port->flags &= ~(PortFlag::Docked | PortFlag::Mover | PortFlag::Reserved);
    port->savedControl = nullptr;
    port->savedSimulator = nullptr;
    port->partner = nullptr;
    port->mated = nullptr;
}

// The ship must have an avatar; it is dereferenced without a check.
void dunMakeMover(SceneItem *ship, DockingPort *port) {
    port->flags |= PortFlag::Mover;
    ship->avatar->dockPort = port;
    ship->simulator = dunUpdateDocking;
}

void dunOrderGoingHome(SceneItem *ship, SceneItem *host) {
    // Each missile weapon on the host gets 4 in all three round slots.
    if (host && host->sim)
        for (Weapon *w = host->sim->weapons; w; w = w->next)
            if (w->flags & WeaponFlag::Missile) w->rounds[0] = w->rounds[1] = w->rounds[2] = 4;
    // The flag is cleared so the order is given once per docking.
    ship->sim->flags &= ~SimFlag::ReturnHome;
    dunCall(dunAi().setOrder, ship, 1, "Going home", 80, 18, ship->sim->target);
    dunCall(dunAi().startOrder, ship, 1);
}

uint8_t dunDockShips(SceneItem *a, SceneItem *b, DockingPort *p, DockingPort *q, int16_t bias) {
    if (!p || !q || !shipOf(a) || !shipOf(b)) return 0;
    // Damage stops docking only for ships other than the player's.
    if ((a != gWorldObjectsState.dunPlayerShip && dockingDamaged(a)) ||
        (b != gWorldObjectsState.dunPlayerShip && dockingDamaged(b)))
        return 0;
    if (!(p->mask & q->mask) || !(p->flags & PortFlag::Open) || !(q->flags & PortFlag::Open)) return 0;

    // A remote link between exactly these two ships is ended before docking.
    if (gWorldFlightState.dunRemoteLinked &&
        ((a == gWorldObjectsState.dunPlayerShip && b == gWorldFlightState.dunRemoteLinked) ||
         (b == gWorldObjectsState.dunPlayerShip && a == gWorldFlightState.dunRemoteLinked)))
        dunLeaveRemoteControl();
    clearAutopilotAndTarget(a);
    clearAutopilotAndTarget(b);
    // Docking at a home base gives the player ship the flag; dunUndock takes it away again.
    if (a == gWorldObjectsState.dunPlayerShip && (shipOf(b)->flags & ShipFlag::HomeBase))
        shipOf(a)->flags |= ShipFlag::HomeBase;
    if (b == gWorldObjectsState.dunPlayerShip && (shipOf(a)->flags & ShipFlag::HomeBase))
        shipOf(b)->flags |= ShipFlag::HomeBase;

    dunSetDocked(p, a, b, q);
    dunSetDocked(q, b, a, p);
    // b moves when q's size is below p's size plus bias: p 10, q 8, bias 0 moves b, while bias -3
    // gives 8 < 7, false, and moves a.
    if (q->size < p->size + bias) dunMakeMover(b, q);
    else dunMakeMover(a, p);
    a->avatar->partner = b;
    b->avatar->partner = a;

    // The smaller side of a control-transfer port takes over the other's
    // routines.
    if ((q->flags & PortFlag::ControlTransfer) && p->size + bias < q->size) {
        // a takes b's saved routines and flies the pair, b becomes docking-controlled, and the
        // mover flag passes from p to q.
        a->control = q->savedControl;
        a->simulator = q->savedSimulator;
        a->sim->flightMode = b->sim->flightMode;
        if (b == gWorldObjectsState.dunPlayerShip) gWorldObjectsState.dunControlledObject = a;
        b->control = dunUpdateDocking;
        b->avatar->dockPort = q;
        q->flags |= PortFlag::Mover;
        p->flags &= ~PortFlag::Mover;
    } else if ((p->flags & PortFlag::ControlTransfer) && q->size < p->size + bias) {
        b->control = p->savedControl;
        b->simulator = p->savedSimulator;
        b->sim->flightMode = a->sim->flightMode;
        if (a == gWorldObjectsState.dunPlayerShip) gWorldObjectsState.dunControlledObject = b;
    }

    // A replacement model on q keeps a and removes b; otherwise one on p keeps b.
    if (q->replacement) merge(a, p, b, q->replacement);
    else if (p->replacement) merge(b, q, a, p->replacement);

    // The mover is placed at once, so its avatar matrix matches the new pose this step.
    SceneItem *mover = (p->flags & PortFlag::Mover) ? a : (q->flags & PortFlag::Mover) ? b : nullptr;
    if (mover) {
        dunUpdateDocking(mover);
        mover->avatar->matrix = mover->sim->matrix;
    }
    if (a->sim->flags & SimFlag::ReturnHome) dunOrderGoingHome(a, b);
    if (b->sim->flags & SimFlag::ReturnHome) dunOrderGoingHome(b, a);

    dunCall(dunHud().missionLogAdd, a, b, 4, nameOf(a), nameOf(b));
    // Taken-in ports delete their ship after the log entry is written.
    const bool takeA = p->flags & (PortFlag::TakenIn | PortFlag::TakenInHidden);
    const bool takeB = q->flags & (PortFlag::TakenIn | PortFlag::TakenInHidden);
    if (takeA) dunDeleteSceneItem(a);
    if (takeB) dunDeleteSceneItem(b);
    return 0xFF;
}

void dunUpdateDocking(SceneItem *o) {
    Sim *s = o->sim;
    // Without a live host, a sim and a mate, the ship drops back to dunFlyShip and runs it in this
    // same step.
    if (!s || !o->avatar) return;
    DockingPort *p = o->avatar->dockPort;
    SceneItem *h = p && (p->flags & PortFlag::Docked) ? p->partner : nullptr;
    if (!h || !(h->flags & SceneFlag::InUse) || !h->sim || !p->mated) {
        o->avatar->dockPort = nullptr;
        o->simulator = dunFlyShip;
        dunFlyShip(o);
        return;
    }
    const DockingPort *mate = p->mated;
    if (o == gWorldObjectsState.dunControlledObject) gWorldFlightState.dunCurrentHost = h;
    const Sim *c = gWorldObjectsState.dunControlledObject ? gWorldObjectsState.dunControlledObject->sim : nullptr;
    // When the controlled object is carried by this host, this ship is carried too and stands
    // still; otherwise it copies the host's motion.
    if (!(c && (c->flags & SimFlag::Carried) && c->host == h)) {
        s->velocity = h->sim->velocity;
        s->speed = h->sim->speed;
    } else {
        s->velocity = {0.0f, 0.0f, 0.0f};
        s->speed = 0.0f;
        s->flags |= SimFlag::Carried;
        s->host = h;
    }
    Mat4 m;
    dunAlignForDocking(&m, &h->sim->matrix, p, mate);
    const bool rotating = p->flags & PortFlag::Rotating;
    const Vec3 axis = rotating ? portAxis(p) : Vec3{0.0f, 0.0f, 1.0f};
    if (rotating) {
        Mat4 turn;
        MatIdentity(turn);
        MatRotationAxis(turn, axis.x, axis.y, axis.z, p->roll);
        MatPostMultiply(m, turn);
    }
    // The translation is zeroed because the place is kept in position and pushed to the float copy
    // by dunSyncFloatPosition.
    m.m[12] = m.m[13] = m.m[14] = 0.0f;
    s->matrix = m;
    const Vec3 hostSide = portOffset(h, mate);
    const Vec3 ownSide = portOffset(o, p);
    // Host position plus the host port's offset minus this port's offset puts the two ports on one
    // point.
    s->position.x = h->sim->position.x + hostSide.x - ownSide.x;
    s->position.y = h->sim->position.y + hostSide.y - ownSide.y;
    s->position.z = h->sim->position.z + hostSide.z - ownSide.z;
    dunSyncFloatPosition(s);
    if ((h->sim->flags & SimFlag::Lds) && o == gWorldObjectsState.dunControlledObject)
        gWorldUniverseState.dunLdsView = 0xFF;
    if (rotating) {
        const Vec3 turning = {o->turnDemand[0] + s->turnRates.x, o->turnDemand[1] + s->turnRates.y,
                              o->turnDemand[2] + s->turnRates.z};
        // The roll falls by the turn rate along the axis times the frame time, wrapped into [0,
        // 360): roll 10 at rate 30 for one second gives -20, then 340.
        float roll = p->roll - float(VecDot(turning, axis)) * gCoreState.frame.dunFrameSeconds;
        roll = std::fmod(roll, 360.0f);
        if (roll < 0.0f) roll += 360.0f;
        p->roll = roll;
    }
}

void dunUnmatePorts(DockingPort *port) {
    // Without a mate the port is only cleared.
    DockingPort *mate = port ? port->mated : nullptr;
    if (!mate) {
        if (port) dunClearPort(port);
        return;
    }
    SceneItem *own = ownerOf(port), *other = port->partner;
    // The Mover flag on this port or on its mate decides which ship gets which saved routines.
    DockingPort *moverPort = (port->flags & PortFlag::Mover) ? port : mate;
    DockingPort *hostPort = moverPort == port ? mate : port;
    SceneItem *mover = moverPort == port ? own : other;
    SceneItem *host = moverPort == port ? other : own;
    if (mover) {
        mover->control = moverPort->savedControl;
        mover->simulator = moverPort->savedSimulator;
        if (mover->avatar) mover->avatar->dockPort = nullptr;
    }
    if (host) {
        host->control = hostPort->savedControl;
        host->simulator = hostPort->savedSimulator;
        if (host->avatar) host->avatar->dockPort = nullptr;
    }
    // The mover leaves with the host's velocity.
    if (mover && host && mover->sim && host->sim) mover->sim->velocity = host->sim->velocity;
    // Control on one of the pair, not on the player ship, goes back to the player ship when it is
    // one of the pair.
    if (gWorldObjectsState.dunControlledObject != gWorldObjectsState.dunPlayerShip &&
        (gWorldObjectsState.dunControlledObject == own || gWorldObjectsState.dunControlledObject == other) &&
        (gWorldObjectsState.dunPlayerShip == own || gWorldObjectsState.dunPlayerShip == other))
        gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip;
    dunClearPort(port);
    dunClearPort(mate);
}

void dunUndockAll(SceneItem *item) {
    for (DockingPort *p = firstPort(item); p; p = p->next) {
        if (p->flags & PortFlag::Docked) dunUnmatePorts(p);
        // Every port is freed, docked or not.
        p->flags &= ~PortFlag::InUse;
    }
}

void dunUndock(SceneItem *o) {
    DockingPort *p = firstPort(o);
    while (p && !(p->flags & PortFlag::Docked)) p = p->next;
    if (!p || (o->sim->flags & SimFlag::Clamped)) return;
    SceneItem *other = p->partner;
    if (!other || !other->sim || dockingDamaged(o) || dockingDamaged(other)) return;

    // A remote link to either ship is left first and taken again after unmating.
    SceneItem *turret = o == gWorldFlightState.dunRemoteLinked       ? o
                        : other == gWorldFlightState.dunRemoteLinked ? other
                                                                     : nullptr;
    if (turret) dunLeaveRemoteControl();
    // The port on the other side tells the push direction.
    const DockingPort *otherPort = p->mated;
    // Read before unmating, because dunUnmatePorts clears p->mated.
    const float otherAngleX = otherPort ? otherPort->angleX : 0.0f, otherAngleY = otherPort ? otherPort->angleY : 0.0f;
    dunUnmatePorts(p);
    if (turret) dunCall(dunGui().takeRemoteControl, gWorldObjectsState.dunPlayerShip, turret);
    if (o == gWorldObjectsState.dunPlayerShip && (shipOf(other)->flags & ShipFlag::HomeBase))
        shipOf(o)->flags &= ~ShipFlag::HomeBase;
    if (other == gWorldObjectsState.dunPlayerShip && (shipOf(o)->flags & ShipFlag::HomeBase))
        shipOf(other)->flags &= ~ShipFlag::HomeBase;

    o->avatar->boostTimer = 0;
    // The ship with more thrust is pushed; on a tie it is o.
    SceneItem *k = maximumThrust(other) > maximumThrust(o) ? other : o;
    SceneItem *l = k == o ? other : o;
    const float angleX = l == other ? otherAngleX : p->angleX;
    const float angleY = l == other ? otherAngleY : p->angleY;
    Mat4 turn;
    MatIdentity(turn);
    MatRotateY(angleY, turn);
    MatRotateX(angleX, turn);
    Vec3 d;
    MatRotateVector(l->sim->matrix, dunMatRow(turn, 2), d);
    // Radius over 10 plus the pushed ship's thrust, held to 1000..12000: radius 50000 and thrust
    // 3000 give 8000; in dunInfMode it is multiplied by 10^0.67, about 4.68.
    float speed = l->sim->radius / 10.0f + maximumThrust(k);
    if (speed < 1000.0f) speed = 1000.0f;
    if (speed > 12000.0f) speed = 12000.0f;
    if (gWorldFlightState.dunInfMode) speed *= float(std::pow(10.0, 0.67));
    // The pushed ship is kept out of LDS, and an interdiction-off message follows 500 later.
    k->sim->flags |= SimFlag::LdsBlocked;
    dunMsgPost(k->receiverId, k->receiverId, 500, MsgInterdictionOff, 0, nullptr);
    // The port on L's side faces K: K is pushed along it, away from L.
    k->sim->velocity.x += d.x * speed;
    k->sim->velocity.y += d.y * speed;
    k->sim->velocity.z += d.z * speed;
    k->sim->thrust = {0.0f, 0.0f, 0.0f};

    const bool controlled =
        o == gWorldObjectsState.dunControlledObject || other == gWorldObjectsState.dunControlledObject;
    // Release messages come after 100 when either ship is controlled, else after 500.
    const uint32_t delay = controlled ? 100 : 500;
    uint8_t payload[4];
    dunPayloadPutU32(payload, 0, dunHandleOf(other));
    dunMsgPost(o->receiverId, o->receiverId, delay, MsgPartnerReleased, 4, payload);
    dunPayloadPutU32(payload, 0, dunHandleOf(o));
    dunMsgPost(other->receiverId, other->receiverId, delay, MsgPartnerReleased, 4, payload);

    dunCall(dunHud().missionLogAdd, o, nullptr, 5, nameOf(o), nullptr);
    HookArgument argument = {};
    argument.other = other;
    dunRunEventHooks(o, HookEvent::Undocked, &argument);
    // Event hooks may delete o, so nothing further touches it then.
    if (!(o->flags & SceneFlag::InUse)) return;
    if (!turret) dunCall(dunPresent().eventCamera, o, other, 9);
    if (controlled) playWithPan(o, 42);
    o->avatar->sidePartner = nullptr;
    if (other->flags & SceneFlag::InUse) other->avatar->sidePartner = nullptr;
}
