/*
 * Decodes each object's queued messages and acts on them. dunHandleMessages drains the receiver
 * queue through handle and stops when a case returns Stop or the object is no longer in use.
 * Damage travels as a DamageRecord packed at fixed byte offsets. A hit either goes to the AI for
 * ships with a ship record or is subtracted from the hull; the hit that takes the hull below 0
 * logs the kill and posts a Destroyed message. That message scores the kill, runs the hooks, marks
 * the ship dead and runs its destroyed routine. Removal and jumps call dunForgetObject, which
 * clears the controlled object's references to the departing object.
 */
#include "world/damage/msghandler.h"
#include "world/mission_state.h"

#include <cstring>

#include "core/core_state.h"
#include "core/frame.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "world/damage/contact.h"
#include "world/damage/damage.h"
#include "world/damage/removal.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/eventhooks.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/sound_place.h"
#include "world/universe/stations.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

// The offsets here must match dunReadDamageRecord. The signed damage and secondTerm travel as
// their 32-bit patterns and are cast back on reading.
void dunPackDamageRecord(const DamageRecord *r, uint8_t bytes[kDamageRecordSize]) {
    dunPayloadPutU32(bytes, 0, r->word0);
    dunPayloadPutF32(bytes, 4, r->point.x);
    dunPayloadPutF32(bytes, 8, r->point.y);
    dunPayloadPutF32(bytes, 12, r->point.z);
    dunPayloadPutF32(bytes, 16, r->velocity.x);
    dunPayloadPutF32(bytes, 20, r->velocity.y);
    dunPayloadPutF32(bytes, 24, r->velocity.z);
    dunPayloadPutU32(bytes, 28, uint32_t(r->damage));
    dunPayloadPutU32(bytes, 32, uint32_t(r->secondTerm));
    dunPayloadPutU32(bytes, 36, r->spare);
    dunPayloadPutF32(bytes, 40, r->mass);
    dunPayloadPutU32(bytes, 44, r->attacker);
}

bool dunReadDamageRecord(const MsgRecord *m, DamageRecord *r) {
    uint32_t damage, second;
    // The reads are joined with &= rather than &&, so every field is attempted even after an
    // earlier one fails; the result is true only when all twelve were present.
    bool whole = dunMsgPayloadU32(m, 0, &r->word0);
    whole &= dunMsgPayloadF32(m, 4, &r->point.x);
    whole &= dunMsgPayloadF32(m, 8, &r->point.y);
    whole &= dunMsgPayloadF32(m, 12, &r->point.z);
    whole &= dunMsgPayloadF32(m, 16, &r->velocity.x);
    whole &= dunMsgPayloadF32(m, 20, &r->velocity.y);
    whole &= dunMsgPayloadF32(m, 24, &r->velocity.z);
    whole &= dunMsgPayloadU32(m, 28, &damage);
    whole &= dunMsgPayloadU32(m, 32, &second);
    whole &= dunMsgPayloadU32(m, 36, &r->spare);
    whole &= dunMsgPayloadF32(m, 40, &r->mass);
    whole &= dunMsgPayloadU32(m, 44, &r->attacker);
    r->damage = int32_t(damage);
    r->secondTerm = int32_t(second);
    return whole;
}

bool dunPostDamageRecord(uint32_t sender, uint32_t receiver, uint32_t delay, uint16_t type,
                         const DamageRecord *record) {
    uint8_t bytes[kDamageRecordSize];
    dunPackDamageRecord(record, bytes);
    // Returns whatever dunMsgPost reports.
    return dunMsgPost(sender, receiver, delay, type, kDamageRecordSize, bytes);
}

// Port 0 is used on both sides. If either object lacks one, neither port is opened and no docking
// happens.
bool dunDockAtFirstPorts(SceneItem *a, SceneItem *b) {
    DockingPort *p = dunGetDockingPort(a, 0);
    DockingPort *q = dunGetDockingPort(b, 0);
    if (!p || !q) return false;
    p->flags |= PortFlag::Open;
    q->flags |= PortFlag::Open;
    dunDockShips(a, b, p, q, 0);
    return true;
}

void dunForgetObject(SceneItem *item) {
    dunCall(dunAi().removeContact, item);
    if (item && item == gWorldFlightState.dunRemoteLinked) dunLeaveRemoteControl();
    SceneItem *controlled = gWorldObjectsState.dunControlledObject;
    if (!item || !controlled || !controlled->sim) return;
    Sim *c = controlled->sim;
    // The target is cleared, and a ship under LDS is also handed nav program 4.
    if (c->target == item) {
        c->target = nullptr;
        if (c->flags & SimFlag::Lds) dunCall(dunGui().navStartProgram, 4, 0);
    }
    // The next program that needs a target takes the chosen contact, not
    // whatever is made next in this object's record.
    if (c->autopilotTarget == item) c->autopilotTarget = nullptr;
    // Losing the goal makes the AI pick a new target at once.
    if (c->goal == item) {
        c->goal = nullptr;
        dunCall(dunAi().pickTargetFiltered);
    }
}

namespace {

bool isRound(const SceneItem *item) { return item->avatar && (item->avatar->flags & AvatarFlag::LaunchedRound); }

const char *shipName(const SceneItem *item) {
    return item && item->sim && item->sim->shipInfo ? item->sim->shipInfo->name : nullptr;
}

}  // namespace

// A maximum of 0 or less never counts as destroyed, whatever the damage.
bool dunDestroyedByHit(const SceneItem *item) {
    const ShipInfo *info = item && item->sim ? item->sim->shipInfo : nullptr;
    return info && info->damage.maximum > 0 && info->damage.damage >= info->damage.maximum;
}

// A null record means the object is being removed rather than hit.
void dunRecordDestruction(SceneItem *item, const DamageRecord *record) {
    dunForgetObject(item);
    dunCall(dunAi().passGroupFlag, item);
    // A ship a hit destroyed had its kill logged by that hit: its removal
    // later (the wreck it breaks into) names the killer no second time.
    if (!record && dunDestroyedByHit(item)) return;
    SceneItem *attacker = record ? dunItemFromHandle(record->attacker) : nullptr;
    // A round's kill is its launcher's, while the launcher is there.
    if (attacker && isRound(attacker)) attacker = attacker->avatar->objectA;
    // An attacker that is no longer in use gets no credit.
    if (attacker && !(attacker->flags & SceneFlag::InUse)) attacker = nullptr;
    // Without a living attacker, the player ship still gets credit when it was the victim's last
    // attacker.
    if (!attacker && item->avatar && item->avatar->attacker &&
        item->avatar->attacker == gWorldObjectsState.dunPlayerShip)
        attacker = gWorldObjectsState.dunPlayerShip;
    const char *killer = shipName(attacker);
    const char *victim = shipName(item);
    // Both ships need names, and a kill between two ships of the same name is not logged.
    if (killer && victim && std::strcmp(killer, victim) != 0)
        dunCall(dunHud().missionLogAdd, attacker, item, 2, killer, victim);
}

namespace {

enum class Next { Go, Stop };

// Objects named in a payload. A handle that no longer resolves names an
// object freed since the post: the message is dropped, never followed.
bool payloadObject(const MsgRecord *m, uint32_t offset, SceneItem **out) {
    uint32_t h = 0;
    dunMsgPayloadU32(m, offset, &h);
    *out = dunItemFromHandle(h);
    // A payload of kNoHandle is accepted and yields null, which lets callers such as MsgSetGoal
    // clear a pointer.
    return h == kNoHandle || *out != nullptr;
}

void playAt(SceneItem *item, int sound, int32_t spread) {
    int32_t volume = -10000, pan = 0;
    SoundPositionFromCamera(item, &volume, &pan);
    SoundPlayVaried(sound, volume, 0, pan, 0, spread);
}

void destroyedRoutine(SceneItem *item, const DamageRecord *record) {
    // A secondHandler, such as the dunDestroySelf that launchers set, takes the place of
    // dunApplyDamage.
    if (item->avatar->secondHandler) item->avatar->secondHandler(item, record);
    else dunApplyDamage(item, record);
}

void scoreDestruction(SceneItem *item, SceneItem *attacker) {
    const uint32_t score = item->avatar->scoreRecord;
    SceneItem *lastAttacker = item->avatar->attacker;
    bool scored;
    // With no outside attacker, the victim's last attacker decides and must be the controlled
    // object. With no last attacker either, the kill scores only when scoreSummary exceeds 2.
    // Otherwise the attacker itself must be the controlled object.
    if (!attacker || attacker == item)
        scored = lastAttacker ? lastAttacker == gWorldObjectsState.dunControlledObject
                              : dunCall(dunAi().scoreSummary, item) > 2;
    else scored = attacker == gWorldObjectsState.dunControlledObject;
    if (scored) dunCall(dunAi().scoreKill, score);
}

// A ship a hit destroyed is scored when its destroyed message comes, a
// quarter of a second later. Removed before it comes (a script's break-off
// watch sees the ship's hull gone and sends it away), it keeps the kill
// that message carries.
void scorePendingDestruction(SceneItem *item) {
    // Applies only to a living ship whose damage reached its maximum; all other objects have no
    // kill waiting to be scored.
    if (!item->sim || (item->sim->flags & SimFlag::Dead) || !dunDestroyedByHit(item)) return;
    MsgRecord m;
    // Taking the Destroyed message off the queue means it is scored here and not again later.
    if (!dunMsgTakeType(item, MsgDestroyed, &m)) return;
    DamageRecord r = {};
    dunReadDamageRecord(&m, &r);
    scoreDestruction(item, dunItemFromHandle(r.attacker));
}

void handleDestroyed(SceneItem *item, const MsgRecord *m) {
    DamageRecord r = {};
    dunReadDamageRecord(m, &r);
    // A ship is destroyed once.
    if (item->sim && (item->sim->flags & SimFlag::Dead)) return;
    SceneItem *attacker = dunItemFromHandle(r.attacker);
    // Scoring happens before the hooks run, so a hook that removes the ship cannot prevent the
    // kill from counting.
    scoreDestruction(item, attacker);
    const HookArgument argument = {r.point, attacker, &r};
    dunRunEventHooks(item, HookEvent::Destroyed, &argument);
    // A hook may have deleted or parked the object, so nothing more may touch it.
    if (!(item->flags & SceneFlag::InUse)) return;
    // Dead is set before the routine runs, so a second Destroyed message for this ship is ignored.
    if (item->sim) item->sim->flags |= SimFlag::Dead;
    destroyedRoutine(item, &r);
    dunCheckSceneList();
}

void handleHit(SceneItem *item, const MsgRecord *m) {
    DamageRecord r = {};
    dunReadDamageRecord(m, &r);
    const uint32_t sender = m->header.sender;
    SceneItem *attacker = dunItemFromHandle(r.attacker);
    Sim *sim = item->sim;
    // A plasma-ball hit on an unprotected object destroys the player ship at once and removes any
    // other object. The normal hit handling below still runs afterwards.
    if (attacker && attacker->simulator == dunSimPlasmaBall && !(sim && (sim->flags & SimFlag::Protected))) {
        if (item == gWorldObjectsState.dunPlayerShip) {
            dunPostDamageRecord(sender, item->receiverId, 0, MsgDestroyed, &r);
        } else {
            playAt(item, 10, 8000);
            dunMsgPost(item->receiverId, item->receiverId, 0, MsgRemove, 0, nullptr);
        }
    }
    playAt(item, 20, 2000);
    if (sim && sim->shipInfo) {
        dunCall(dunAi().shipHit, item, &r);
    } else if (sim) {
        // Every hit costs at least 1: a record with damage 0 takes a hull of 5 down to 4.
        const int32_t damage = r.damage < 1 ? 1 : r.damage;
        const int32_t before = sim->hull;
        // The subtraction is done in 64 bits and clamped, so a hull near INT32_MIN cannot wrap
        // around to a large positive value.
        const int64_t after = int64_t(before) - damage;
        sim->hull = after < INT32_MIN ? INT32_MIN : int32_t(after);
        dunCall(dunPresent().addMinorExplosion, item, 14, 0, &r.point);
        // Only the hit that takes the hull below 0 destroys: later hits
        // before the destruction is handled add nothing to the kill log.
        if (before >= 0 && sim->hull < 0) {
            dunRecordDestruction(item, &r);
            dunPostDamageRecord(sender, item->receiverId, 0, MsgDestroyed, &r);
        }
    }
    dunCheckSceneList();
}

void handleTimedDetonation(SceneItem *item) {
    SceneItem *goal = item->sim ? item->sim->goal : nullptr;
    // The detonation is held off while the goal is in use and closer than 450000 as ObjectDistance
    // reports it.
    if (goal && (goal->flags & SceneFlag::InUse) && ObjectDistance(item, goal, nullptr) < 450000.0) return;
    playAt(item, 10, 8000);
    DamageRecord r = {};
    // The record names the object itself as the attacker.
    r.attacker = dunHandleOf(item);
    destroyedRoutine(item, &r);
}

void enablePort(SceneItem *item, const MsgRecord *m) {
    uint16_t n = 0;
    // A message without a port number (the end of a stun) opens no port.
    if (!dunMsgPayloadU16(m, 0, &n)) return;
    if (DockingPort *p = dunGetDockingPort(item, n)) p->flags |= PortFlag::Open;
}

void handleDocked(SceneItem *item, SceneItem *partner) {
    if (!partner || !dunDockAtFirstPorts(item, partner)) return;
    HookArgument argument = {};
    argument.other = partner;
    dunRunEventHooks(item, HookEvent::Docked, &argument);
    // A Docked hook may have removed the object.
    if (!(item->flags & SceneFlag::InUse)) return;
    playAt(item, 30, 2000);
    dunCall(dunPresent().eventCamera, item, partner, 0);
}

void handleSidePartner(SceneItem *item, SceneItem *other) {
    const ShipInfo *own = item->sim ? item->sim->shipInfo : nullptr;
    const ShipInfo *theirs = other && other->sim ? other->sim->shipInfo : nullptr;
    const int16_t otherSide = theirs ? theirs->side : 0;
    // Example: own side 1 and the other's side 2 is refused, unless the current mission is 14. A
    // side of 0, or a missing ship record, accepts any partner; an other without a ship record
    // counts as side 0.
    if (own && own->side != 0 && own->side != otherSide && gWorldSharedState.currentMission != 14) return;
    item->avatar->sidePartner = other;
}

bool docked(const SceneItem *item) {
    if (!item->sim || !item->sim->shipInfo) return false;
    // The object counts as docked when any port in its linked list is docked.
    for (const DockingPort *p = item->sim->shipInfo->ports; p; p = p->next)
        if (p->flags & PortFlag::Docked) return true;
    return false;
}

void handleJumpDepart(SceneItem *item, int32_t number) {
    // A positive number is relayed to partners. A negative number skips the relay and drops its
    // sign, so -7 arrives in system 7 alone. A 0 is neither relayed nor changed.
    if (number > 0) {
        uint8_t relay[4];
        dunPayloadPutU32(relay, 0, uint32_t(number));
        dunRelayJumpToPartners(item, relay);
    } else {
        number = -number;
    }
    uint8_t payload[4];
    dunPayloadPutU32(payload, 0, uint32_t(number));
    // Arrival comes as a self-posted message after 85.
    dunMsgPost(item->receiverId, item->receiverId, 85, MsgJumpArrive, 4, payload);
    if (item->sim) item->sim->flags |= SimFlag::Jumping;
    dunCall(dunPresent().spawnDepartureBurst, item);
    dunCall(dunPresent().eventCamera, item, nullptr, 10);
}

void handleJumpArrive(SceneItem *item, int32_t number) {
    if (item == gWorldObjectsState.dunPlayerShip) {
        dunCall(dunGui().closeComArm);
        dunCall(dunScript().clearDialogue);
        SoundPauseAll();
        const int32_t mission = gWorldSharedState.currentMission;
        // hyper2 is used when the ship is docked or the mission is 29 or 14; otherwise hyper is
        // used.
        const char *film = docked(item) || mission == 29 || mission == 14 ? "vek\\resource\\video\\hyper2.smk"
                                                                          : "vek\\resource\\video\\hyper.smk";
        if (PlayVideo(film)) gPlatformState.VideoPlaying = 1;
        gCoreState.frame.systemTransferPending = 1;
        // A number of 0 keeps whatever star system is already pending.
        if (number != 0) {
            gWorldUniverseState.dunPendingStarSystem = number;
            gCoreState.frame.transferBody = dunFindBody(number, nullptr);
        }
    } else if (int32_t(item->systemNumber) != number) {
        if (item->sim) item->sim->flags &= ~SimFlag::Jumping;
        dunCall(dunPresent().placeExplosion, item);
        item->systemNumber = uint16_t(number);
        dunParkSceneItem(item, 0.0, 0.0, 0.0);
        if (item->sim) item->sim->flags |= SimFlag::PlaceNearNav;
        dunForgetObject(item);
        dunCall(dunPresent().eventCamera, item, nullptr, 11);
    } else {
        dunCall(dunPresent().eventCamera, item, nullptr, 11);
    }
    dunCheckSceneList();
}

void handleLdsDropOut(SceneItem *item) {
    Sim *sim = item->sim;
    if (!sim) return;
    // LDS is dropped only when it is engaged and not already blocked, so repeated drop-outs do not
    // zero the demanded speed again.
    if ((sim->flags & SimFlag::Lds) && !(sim->flags & SimFlag::LdsBlocked)) {
        dunDropLds(item);
        sim->demandSpeed = 0.0f;
    }
    sim->flags |= SimFlag::LdsBlocked;
    if (item == gWorldObjectsState.dunControlledObject) gCoreState.frame.dunTimeScale = 1.0f;
    // A beam round gets no InterdictionOff, so its LdsBlocked stays set.
    if (item->avatar->flags & AvatarFlag::BeamRound) return;
    if (dunMsgDelayType(item, 300, MsgInterdictionOff) == 0)
        dunMsgPost(item->receiverId, item->receiverId, 250, MsgInterdictionOff, 0, nullptr);
}

void handleTimedStateOn(SceneItem *item) {
    if (item->sim) item->sim->flags |= SimFlag::TimedState;
    if (dunMsgDelayType(item, 200, MsgTimedStateOff) == 0) {
        dunMsgPost(item->receiverId, item->receiverId, 200, MsgTimedStateOff, 0, nullptr);
        // The countdown is set only when a new TimedStateOff is posted.
        gWorldFlightState.dunTimedStateCountdown = 2.0f;
    }
}

void setSimFlags(SceneItem *item, uint32_t set, uint32_t clear) {
    if (item->sim) item->sim->flags = (item->sim->flags | set) & ~clear;
}

// Visits the whole subtree through child and sibling. Actor nodes become collidable, except
// particle nodes.
void markPartsCollidable(TDP *node) {
    if (!node) return;
    if ((node->flags & TDPFlag::HasActor) && !(node->flags & TDPFlag::Particle)) node->flags |= TDPFlag::Collidable;
    markPartsCollidable(node->child);
    markPartsCollidable(node->sibling);
}

Next handle(SceneItem *item, const MsgRecord *m) {
    Sim *sim = item->sim;
    SceneItem *object = nullptr;
    uint32_t word = 0;
    switch (m->header.type) {
    case MsgRemove:
        // Scoring comes first, while the queued Destroyed message and the simulator can still be
        // read.
        scorePendingDestruction(item);
        dunDeleteRemovedSceneItem(item);
        dunRecordDestruction(item, nullptr);
        dunCheckSceneList();
        return Next::Stop;
    case MsgDetachPart:
        if (TDP *node = dunMsgPayloadNode(m, 0)) dunDetachNode(node);
        return Next::Stop;
    case MsgPartsCollidable: markPartsCollidable(item->avatar->root); break;
    case MsgSetContactHandler:
        // The routine travels as its id; an id that names no routine is dropped.
        dunMsgPayloadU32(m, 0, &word);
        // A routine id that resolves is installed; kNoHandle installs whatever
        // dunRoutineFromHandle returns for it; any other id leaves the handler unchanged.
        if (word == kNoHandle || dunRoutineFromHandle(word))
            item->avatar->contactHandler = reinterpret_cast<ContactHandler>(dunRoutineFromHandle(word));
        break;
    case MsgSetGoal:
        // A goal-protected simulator keeps its goal, and the protected object can never become
        // anyone's goal; a kNoHandle payload clears the goal.
        if (payloadObject(m, 0, &object) && sim && !(sim->flags & SimFlag::GoalProtected) &&
            !(object && object == gWorldObjectsState.dunProtectedObject))
            sim->goal = object;
        break;
    case MsgDestroyed: handleDestroyed(item, m); break;
    case MsgHit: handleHit(item, m); break;
    case MsgPartnerReleased:
        // The partner is cleared only when it is the object that was released.
        if (payloadObject(m, 0, &object) && object && item->avatar->partner == object) item->avatar->partner = nullptr;
        break;
    case MsgUndock: dunUndock(item); break;
    case MsgTimedDetonation: handleTimedDetonation(item); break;
    case MsgPortEnable: enablePort(item, m); break;
    case MsgDocked:
        if (payloadObject(m, 0, &object)) handleDocked(item, object);
        break;
    case MsgSidePartner:
        if (payloadObject(m, 0, &object)) handleSidePartner(item, object);
        break;
    case MsgJumpDepart:
        dunMsgPayloadU32(m, 0, &word);
        handleJumpDepart(item, int32_t(word));
        break;
    case MsgJumpArrive:
        dunMsgPayloadU32(m, 0, &word);
        handleJumpArrive(item, int32_t(word));
        break;
    case MsgFixedAttack: dunCall(dunAi().assignFixedAttack, item); break;
    case MsgLdsDropOut: handleLdsDropOut(item); break;
    case MsgInterdictionOff: setSimFlags(item, 0, SimFlag::LdsBlocked); break;
    case MsgImpact: {
        Vec3 point = {}, velocity = {};
        dunMsgPayloadF32(m, 0, &point.x);
        dunMsgPayloadF32(m, 4, &point.y);
        dunMsgPayloadF32(m, 8, &point.z);
        dunMsgPayloadF32(m, 12, &velocity.x);
        dunMsgPayloadF32(m, 16, &velocity.y);
        dunMsgPayloadF32(m, 20, &velocity.z);
        dunMsgPayloadU32(m, 24, &word);
        dunCall(dunAi().impactGeometry, item, &point, &velocity, word);
        break;
    }
    case MsgViewShake: {
        dunMsgPayloadU32(m, 0, &word);
        const int32_t strength = int32_t(word);
        // Example: a strength of 100 shakes for 125, and 500 is capped at 450; the 64-bit sum
        // cannot overflow at INT32_MAX.
        const int64_t time = int64_t(strength) + 25;
        dunCall(dunPresent().viewShake, int32_t(time < 450 ? time : 450), strength);
        break;
    }
    case MsgRepairTick:
        // The player ship and objects without a ship record get no fault tick.
        if (item != gWorldObjectsState.dunPlayerShip && sim && sim->shipInfo) dunSubsystemFaultTick(item);
        return Next::Stop;
    case MsgTimedStateOn: handleTimedStateOn(item); break;
    case MsgTimedStateOff: setSimFlags(item, 0, SimFlag::TimedState); break;
    case MsgScoreRecordGone: {
        dunMsgPayloadU32(m, 0, &word);
        ShipInfo *ship = sim ? sim->shipInfo : nullptr;
        const uint32_t *record = dunCall(dunAi().findScoreRecord, word);
        // The score word is cleared only when the vanished record holds the same word as this
        // ship.
        if (ship && record && *record == ship->scoreWord) ship->scoreWord = 0;
        break;
    }
    case MsgRetarget: {
        SceneItem *old = nullptr;
        // Only a munition round whose goal is the old object retargets, and both handles must
        // resolve with old not null. Goal and target then both move to the new object.
        if (payloadObject(m, 0, &object) && payloadObject(m, 4, &old) && sim &&
            (item->avatar->flags & AvatarFlag::MunitionRound) && old && sim->goal == old) {
            sim->goal = object;
            sim->target = object;
        }
        break;
    }
    case MsgRelease:
        setSimFlags(item, 0, SimFlag::AiPaused | SimFlag::LdsBlocked);
        // The same payload may carry a port number to open; without one, no port opens.
        enablePort(item, m);
        break;
    case MsgClearRamFlag: setSimFlags(item, 0, SimFlag::RamsShields); break;
    case MsgMissileWarning:
        // The special weapon is fired only at an object whose goal is this item.
        if (payloadObject(m, 0, &object) && object && object->sim && object->sim->goal == item)
            dunCall(dunAi().fireSpecialWeapon, item, object);
        break;
    case MsgFeedText: dunCall(dunGui().postPendingFeedText, 1); return Next::Stop;
    default: break;
    }
    return Next::Go;
}

}  // namespace

void dunHandleMessages(SceneItem *item) {
    if (!item || !item->avatar) return;
    MsgRecord m;
    // Messages are handled one at a time until the queue is empty or a case returns Stop.
    while (dunMsgReceive(item->receiverId, &m)) {
        if (handle(item, &m) == Next::Stop) return;
        // A routine it ran may have deleted or parked it; its receiver id
        // may already belong to a new object.
        if (!(item->flags & SceneFlag::InUse)) return;
    }
}
