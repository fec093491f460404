/*
 * Handles contacts between scene items and what a destroyed object does afterwards. Each handler
 * gets both items, their parts and a flag shared by the two handlers of one contact; most use
 * firstToAct so that only one of the pair acts. Ship against ship separates the two, pushes them
 * apart by their mass shares, and then has each side send a ram hit to the other through the AI
 * hooks, as far as the message buffer has room. Other handlers push or shake near projectiles, set
 * gravity-well state, log stars, carry items in bays, graft parts onto hosts, stun ships and post
 * destruction records. Destruction either breaks pieces off a visible object or turns an unseen
 * one into a wreck that is removed later.
 */
#include "world/damage/contact.h"
#include "world/cockpit_state.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "RES/util.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/options.h"
#include "platform/joystick.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/damage/msghandler.h"
#include "world/damage/wreck.h"
#include "world/flight/collision.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/sound_place.h"
#include "world/universe/universe.h"

namespace {

// An item counts as live only when it is non-null and still flagged InUse. dunCollideShips checks
// this between its two ram hits, so the second hit is sent only while both items are still in use.
bool live(const SceneItem *item) { return item && (item->flags & SceneFlag::InUse); }

// Takes the shared flag of a contact: false when the other handler of the
// contact has already acted.
bool firstToAct(int16_t *handled) {
    // Any value other than 1, such as a fresh 0, lets this caller claim the contact.
    if (*handled == 1) return false;
    *handled = 1;
    return true;
}

void postSelf(SceneItem *item, uint16_t type, uint32_t delay = 0) {
    // The item sends the message to itself, with no payload, after the given delay.
    dunMsgPost(item->receiverId, item->receiverId, delay, type, 0, nullptr);
}

Vec3 scaled(const Vec3 &v, float k) { return {v.x * k, v.y * k, v.z * k}; }
void add(Vec3 &to, const Vec3 &v) { to = {to.x + v.x, to.y + v.y, to.z + v.z}; }
void sub(Vec3 &from, const Vec3 &v) { from = {from.x - v.x, from.y - v.y, from.z - v.z}; }

float share(float f) { return f > 0.5f ? std::sqrt(f) : f * f; }

// Both sides of a bounce state (timed state and shield) make a side special,
// as does an opponent that rams through shields.
bool special(const Sim *own, const Sim *other) {
    return ((own->flags & SimFlag::TimedState) && (own->flags & SimFlag::Shielded)) ||
           (other->flags & SimFlag::RamsShields);
}

// The shield of a special, shielded side takes the blow: the damage factor
// is divided down and the side counts as special no more.
void shieldTakes(SceneItem *item, bool *isSpecial, float *factor, float f) {
    // Nothing changes unless the side is special and also has a shield.
    if (!*isSpecial || !(item->sim->flags & SimFlag::Shielded)) return;
    float divisor = 50.0f;
    if (item == gWorldObjectsState.dunPlayerShip) {
        // For the player the divisor scales with the square of the product of the two shield
        // levels. Levels of 0.5 and 0.5 give e = 0.25 and a divisor of 50 × 0.0625 = 3.125.
        const float e = dunShieldLevel(0) * dunShieldLevel(1);
        divisor = 50.0f * e * e;
    }
    // Weak or empty shields can push the divisor below 1. It is raised to 1, so the shield step
    // never multiplies the damage up or divides by zero.
    if (divisor < 1.0f) divisor = 1.0f;
    *factor /= divisor;
    *isSpecial = false;
    item->sim->flags |= SimFlag::ShieldStruck;
    // The shield display is struck with the undivided factor, not the one just reduced.
    if (item == gWorldObjectsState.dunPlayerShip) dunShieldStrike(f / 1.6f);
}

// What contact hits may take of the message buffer: a quarter of it stays
// for the messages nothing can go without (destruction, removal, docking).
constexpr uint32_t kContactHitReserve = kMsgBufferSize / 4;

// Whether the striker's hit on the struck side goes out. A lasting contact
// strikes every frame it touches; a crowd in contact (ships made on one
// point) strikes only as far as the buffer has room beyond the reserve.
bool hitGoesOut() {
    // The hit goes out only if a damage record fits and the reserve still stays free.
    if (dunMsgHasRoom(kDamageRecordSize, kContactHitReserve)) return true;
    // The warning prints once; nothing in this code clears the flag again.
    if (!gWorldDamageState.contactHitsDropped) {
        gWorldDamageState.contactHitsDropped = true;
        dunDebugPrintf("Contact damage left out: too many ships in contact for the message buffer (%u bytes held)",
                       dunMsgBytesUsed());
    }
    return false;
}

// The striker's damage message to the struck side.
void ramDamage(SceneItem *striker, SceneItem *struck, float factor, bool strikerSpecial) {
    if (!hitGoesOut()) return;
    // When either side has no ShipInfo, the amount is factor × striker mass / 70, capped at 1000,
    // and sent with 40. For example, factor 2 and mass 7000 give 200.
    ShipInfo *s = striker->sim->shipInfo, *t = struck->sim->shipInfo;
    const WorldAiHooks &ai = dunAi();
    if (!s || !t) {
        double amount = double(factor) * striker->sim->mass / 70.0;
        if (amount > 1000.0) amount = 1000.0;
        dunCall(ai.sendRelativePosition, striker, struck, 40, ClampToInt(amount));
        return;
    }
    const bool sameSide =
        (striker->avatar->flags & AvatarFlag::SideMask) == (struck->avatar->flags & AvatarFlag::SideMask);
    // The striker's ram mass is capped at four times the target's. Masses of 1000 and 100 give
    // 400.
    const int64_t ram = s->ramMass < int64_t(4) * t->ramMass ? s->ramMass : int64_t(4) * t->ramMass;
    // Damage is (ramBonus + capped ram mass) × factor. A bonus of 100, a ram of 400 and a factor
    // of 0.5 give 250.
    const int32_t damage = ClampToInt(double(s->ramBonus + ram) * factor);
    const int32_t second = ClampToInt(double(s->hullStrength) * 0.7);
    // Foes, or a special striker, get the first hook; same-side ships that are not special get the
    // second.
    if (!sameSide || strikerSpecial) dunCall(ai.sendRelativePosition, striker, struck, second, damage);
    else dunCall(ai.sendRelativePosition2, striker, struck, second, damage);
}

}  // namespace

void dunCollideShips(SceneItem *A, TDP *, SceneItem *B, TDP *, int16_t *handled, float *) {
    if (!firstToAct(handled)) return;
    if (!A->sim || !B->sim) return;
    Sim *a = A->sim, *b = B->sim;
    // w starts as the relative velocity and VecNormalise turns it into a unit vector. S is its
    // length, floored at 1000 so that even a near-still contact pushes and deals damage.
    Vec3 w = {a->velocity.x - b->velocity.x, a->velocity.y - b->velocity.y, a->velocity.z - b->velocity.z};
    float S = VecNormalise(w);
    if (S < 1000.0f) S = 1000.0f;
    Vec3 d = {float(b->position.x - a->position.x), float(b->position.y - a->position.y),
              float(b->position.z - a->position.z)};
    // The separation step is the sum of the two radii, but no more than 1.2 frames of relative
    // travel. With S = 1000, a frame of 0.05 s and radii of 100 + 100, q = 60 rather than 200.
    float q = a->radius + b->radius;
    const float travel = S * gCoreState.frame.dunFrameSeconds * 1.2f;
    if (travel < q) q = travel;
    Vec3 inA, inB;
    // The offset is transformed by each ship's matrix and handed to that ship's impact hook, with
    // the sign reversed for B.
    MatTransformPoint(inA, d, a->matrix);
    const Vec3 back = {-d.x, -d.y, -d.z};
    MatTransformPoint(inB, back, b->matrix);
    dunCall(dunAi().impactFromCollision, A, B, &inA);
    dunCall(dunAi().impactFromCollision, B, A, &inB);
    // d now points from B to A. Adding it to A's velocity and subtracting it from B's drives the
    // ships apart.
    d = back;
    // Ships on one point have no line between them: they part along the
    // first one's up axis, as any two that touch part along theirs, rather
    // than stay inside each other for good.
    if (VecNormalise(d) == 0.0f) d = {a->matrix.m[4], a->matrix.m[5], a->matrix.m[6]};
    // Pushed apart along the relative velocity, not along the centre line.
    a->position = {a->position.x - w.x * q, a->position.y - w.y * q, a->position.z - w.z * q};
    b->position = {b->position.x + w.x * q, b->position.y + w.y * q, b->position.z + w.z * q};
    float jA = 0.0f, jB = 0.0f;
    const float M = a->mass + b->mass;
    if (M != 0.0f) {
        // Each side's push uses the other side's mass fraction. With masses 100 and 300, A gets
        // 0.866 × S and B gets 0.0625 × S.
        jA = S * share(b->mass / M);
        jB = S * share(a->mass / M);
    }
    bool specialA = special(a, b), specialB = special(b, a);
    // A contact with a timed state returns here unless a side is special. The controlled object
    // first gets a sound, a jolt and a doubled bounce.
    if ((a->flags | b->flags) & SimFlag::TimedState) {
        if (A != gWorldObjectsState.dunControlledObject && B != gWorldObjectsState.dunControlledObject) {
            if (!specialA && !specialB) return;
        } else {
            int32_t volume = -10000, pan = 0;
            SoundPositionFromCamera(A, &volume, &pan);
            SoundPlayVaried(8, volume, 0, pan, 0, 2000);
            gWorldDamageState.dunImpactJolt = 127;
            add(a->velocity, scaled(d, jA * 2.0f));
            sub(b->velocity, scaled(d, jB * 2.0f));
            if (!specialA && !specialB) return;
        }
    }
    // Two Lds ships only bounce; they never damage each other.
    if ((a->flags & SimFlag::Lds) && (b->flags & SimFlag::Lds)) return;
    if (!gWorldDamageState.dunCollisionDamage) return;
    float F;
    if (!specialA && !specialB) {
        add(a->velocity, scaled(d, jA));
        sub(b->velocity, scaled(d, jB));
        // The damage factor is S / 30000 for ordinary hits and S / 60000 when a side is special. S
        // = 30000 gives 1. The cap of 10 is reached at S = 300000 for ordinary hits.
        F = S / 30000.0f;
    } else {
        F = S / 60000.0f;
    }
    if (F > 10.0f) F = 10.0f;
    float FB = F, FA = F;
    // Each side's shield step works on its own copy of F. A side that is still special afterwards
    // takes no ram hit.
    shieldTakes(B, &specialB, &FB, F);
    shieldTakes(A, &specialA, &FA, F);
    if (!specialB) ramDamage(A, B, FB, specialA);
    if (!live(A) || !live(B)) return;
    if (!specialA) ramDamage(B, A, FA, specialB);
}

void dunContactBounce(SceneItem *self, TDP *selfNode, SceneItem *other, TDP *otherNode, int16_t *handled,
                      float *point) {
    // When self's contact mask has 0x1000 and the other item is not the player, self removes the
    // other item and clears its mask, so this happens only once. Otherwise the contact is a normal
    // collision.
    if (other != gWorldObjectsState.dunPlayerShip && (self->avatar->contactPartMask & 0x1000)) {
        *handled = 1;
        dunMsgPost(self->receiverId, other->receiverId, 0, MsgRemove, 0, nullptr);
        gWorldDamageState.dunImpactJolt = 160;
        self->avatar->contactPartMask = 0;
        return;
    }
    dunCollideShips(self, selfNode, other, otherNode, handled, point);
}

void dunContactPlasmaBall(SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *handled, float *) {
    if (!firstToAct(handled)) return;
    dunCall(dunAi().sendRelativePosition, self, other, 100, 100000000);
}

void dunContactProjectile(SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *handled, float *) {
    if (!firstToAct(handled)) return;
    // Acts only when the other item lies near the shell at self's radius. A cheap approximate
    // distance first rejects anything beyond 6 of the other's radii; the exact distance then
    // rejects anything beyond 4.
    if (!self->sim || !other->sim) return;
    const Vec3d &sp = self->avatar->position, &op = other->avatar->position;
    const Vec3d apart = {op.x - sp.x, op.y - sp.y, op.z - sp.z};
    const float ownRadius = self->sim->radius, otherRadius = other->sim->radius;
    double D = VecLengthApproxDouble(apart);
    if (std::fabs(D - ownRadius) > 6.0 * otherRadius) return;
    D = VecLengthDouble(apart);
    if (std::fabs(D - ownRadius) > 4.0 * otherRadius) return;
    // The push falls linearly to zero at a distance of 300000 and scales with self's mass. A
    // distance of 150000 and a mass of 10000 give f = 10.
    float f = float((300000.0 - D) / 15000.0 * self->sim->mass / 10000.0);
    Vec3 unit = {float(apart.x), float(apart.y), float(apart.z)};
    VecNormalise(unit);
    // Only an item with no partner is pushed. The push is capped at 1000, made per-frame, and
    // divided by the other item's mass, floored at 100. For example, f = 10 and a 0.02 s frame
    // give 0.2; with mass 1000 that adds 60 along the line away from self.
    if (f > 0.0f && !other->avatar->partner) {
        if (f > 1000.0f) f = 1000.0f;
        f *= gCoreState.frame.dunFrameSeconds;
        const float mass = other->sim->mass > 100.0f ? other->sim->mass : 100.0f;
        add(other->sim->velocity, scaled(unit, f * 150.0f * 2000.0f / mass));
    }
    // The shake strength uses the same distance ratio without the mass, so it is 10 at a distance
    // of 150000.
    const int32_t n = ClampToInt((300000.0 - D) / 15000.0);
    // Only the player feels it, and only while no shake is running, so shakes do not stack.
    if (n > 0 && other == gWorldObjectsState.dunPlayerShip && gWorldSharedState.shakeCount <= 0) {
        if (f > 0.0f) {
            Vec3 felt;
            MatTransformPoint(felt, unit, other->sim->matrix);
            ffHitJoltAlt(ClampToInt(f * 200.0), felt.x, felt.y, felt.z);
        }
        int32_t volume = -10000, pan = 0;
        SoundPositionFromCamera(other, &volume, &pan);
        SoundPlay(45, 0, 0, pan, 0);
        uint8_t payload[4];
        dunPayloadPutU32(payload, 0, uint32_t(n));
        dunMsgPost(other->receiverId, other->receiverId, 0, MsgViewShake, 4, payload);
    }
}

// The flag is set outright with no first-to-act check, so the gravity state is refreshed from
// every contact call.
void dunContactGravityBody(SceneItem *body, TDP *, SceneItem *other, TDP *, int16_t *handled, float *) {
    *handled = 1;
    if (!body->sim || !other->sim) return;
    if (!(other->avatar->flags & AvatarFlag::FreeBody) && !other->sim->shipInfo) return;
    if ((other->sim->flags & SimFlag::Lds) && other->sim->thrust.z > 1e10f) return;
    Vec3 d = {float(body->avatar->position.x - other->avatar->position.x),
              float(body->avatar->position.y - other->avatar->position.y),
              float(body->avatar->position.z - other->avatar->position.z)};
    // Only items within the body's radius are affected. The surface sits at half the radius.
    const float D = float(VecLength(d));
    const float radius = body->sim->radius;
    if (D > radius) return;
    // depth is measured from that half-radius surface. For radius 1000, the atmosphere flag is set
    // below a centre distance of 507.5 and a crash happens below 500.
    const float depth = D - radius / 2.0f;
    if (depth < radius / 2.0f * 0.015f) other->flags |= SceneFlag::InAtmosphere;
    // A crash is logged and counted once: not again while its destruction
    // is on its way or done.
    if (depth < 0.0f && !(other->sim->flags & SimFlag::Dead) && dunMsgCountType(other, MsgDestroyed) == 0) {
        // VideoPlaying is set only when the video actually started.
        if (other == gWorldObjectsState.dunPlayerShip && PlayVideo("vek\\resource\\video\\reentry1.smk"))
            gPlatformState.VideoPlaying = 1;
        DamageRecord r = {};
        r.attacker = dunHandleOf(body);
        // The destruction is posted to the crashed item with a delay of 1, naming the body as the
        // attacker.
        dunPostDamageRecord(other->receiverId, other->receiverId, 1, MsgDestroyed, &r);
        if (other->sim->shipInfo)
            dunCall(dunHud().missionLogAdd, other, body, 6, other->sim->shipInfo->name, body->avatar->waypointName);
        ++gWorldDamageState.dunGravityImpacts;
    }
    GravityWell &g = other->sim->gravity;
    g.depth = depth;
    g.body = body;
    other->flags |= SceneFlag::InGravityWell;
    // The direction is a unit vector towards the body. At a distance of 0 the division is skipped
    // and the old direction is kept.
    if (D > 0.0f) g.direction = scaled(d, 1.0f / D);
}

namespace {
// The mission-log line naming a star: the language's text with the name in
// place of its "%s" (the text is data, so it is never used as a format).
void logStarName(int32_t code) {
    const char *format = dunCall(dunGui().starLogFormat);
    const char *name = dunStarNameByCode(code);
    // Without a format nothing is logged.
    if (!format) return;
    char line[256];
    const char *at = std::strstr(format, "%s");
    // Only the first "%s" is replaced, a missing name becomes empty, and snprintf cuts the line at
    // 255 characters.
    if (at) std::snprintf(line, sizeof line, "%.*s%s%s", int(at - format), format, name ? name : "", at + 2);
    else std::snprintf(line, sizeof line, "%s", format);
    dunCall(dunHud().missionLogAddText, line);
}
}  // namespace

void dunContactLogBody(SceneItem *body, TDP *, SceneItem *other, TDP *, int16_t *handled, float *) {
    if (other == gWorldObjectsState.dunPlayerShip) {
        gWorldFlightState.dunLastTouchedBody = body;
        const int32_t code = body->avatar->starCode;
        // A star is logged only when it differs from the current one and has a non-zero code. The
        // capsule target then follows the last star touched.
        if (gWorldFlightState.dunCapsuleJumpSwitch && code != 0 && code != gWorldFlightState.dunCurrentStarCode) {
            gWorldFlightState.dunCapsuleStarCode = code;
            gWorldFlightState.dunCapsuleBody = dunFindBody(code, nullptr);
            logStarName(code);
        }
    }
    *handled = 1;
    // TouchingBody needs both star codes set and flight params with a non-zero tail[2]. Ships with
    // capsule bit 64 and bodies of system 26 or 21 are left out.
    if (!gWorldFlightState.dunCurrentStarCode || !gWorldFlightState.dunCapsuleStarCode || !other->sim) return;
    const FlightParams *flight = other->sim->flight;
    const ShipInfo *ship = other->sim->shipInfo;
    if (!flight || flight->tail[2] == 0.0f || (ship && (ship->capsule & 64))) return;
    if (body->systemNumber == 26 || body->systemNumber == 21) return;
    other->flags |= SceneFlag::TouchingBody;
}

void dunContactScripted(SceneItem *bay, TDP *bayNode, SceneItem *other, TDP *otherNode, int16_t *handled, float *) {
    *handled = 1;
    if (!bay->sim || !other->sim) return;
    const Vec3 d = {float(bay->sim->position.x - other->sim->position.x),
                    float(bay->sim->position.y - other->sim->position.y),
                    float(bay->sim->position.z - other->sim->position.z)};
    Vec3 separation = {bayNode->worldPosition.x - otherNode->worldPosition.x,
                       bayNode->worldPosition.y - otherNode->worldPosition.y,
                       bayNode->worldPosition.z - otherNode->worldPosition.z};
    // The flag is cleared again when the centres are within a sixth of the bay part's radius and
    // the boxes overlap, or when the other part is a ray node. A ray node also leaves without
    // being carried.
    if (VecLength(d) < bayNode->radius / 6.0f &&
        dunCollideBoxes(bayNode, &bay->sim->matrix, otherNode, &other->sim->matrix, &separation))
        *handled = 0;
    if (otherNode->flags & TDPFlag::RayNode) {
        *handled = 0;
        return;
    }
    other->sim->host = bay;
    other->sim->flags |= SimFlag::Carried;
    // With the 0x1000 mask bit, every live partner in the bay's docking ports is sent an empty
    // destruction record. The mask is then cleared, so this happens once.
    if ((bay->avatar->contactPartMask & 0x1000) && bay->sim->shipInfo) {
        for (const DockingPort *p = bay->sim->shipInfo->ports; p; p = p->next) {
            if (!live(p->partner)) continue;
            DamageRecord r = {};
            dunPostDamageRecord(bay->receiverId, p->partner->receiverId, 0, MsgDestroyed, &r);
        }
    }
    bay->avatar->contactPartMask = 0;
}

void dunContactImpact(SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *handled, float *) {
    if (!firstToAct(handled)) return;
    TDP *part = self->avatar->root;
    TDP *host = other->avatar->root;
    if (!part || !host || !self->sim || !other->sim) return;
    // What hung below and beside the part stays with no object to hold it:
    // it goes back to the pool rather than stay taken to the mission's end.
    TDP *children = part->child, *siblings = part->sibling;
    part->child = part->sibling = nullptr;
    dunReleaseTree(self, children);
    dunReleaseTree(self, siblings);
    // Walks to the end of the host root's sibling chain, so the part becomes the host's last
    // child.
    TDP **tail = &host->child;
    while (*tail) tail = &(*tail)->sibling;
    *tail = part;
    part->owner = other;
    // The part's position and forward and up axes are put into the host's frame. The local matrix
    // is built from those axes, and its translation and offset are both set to that position.
    const Vec3 apart = {float(self->sim->position.x - other->sim->position.x),
                        float(self->sim->position.y - other->sim->position.y),
                        float(self->sim->position.z - other->sim->position.z)};
    Vec3 at;
    MatTransformPoint(at, apart, other->sim->matrix);
    const Vec3 forward = {self->sim->matrix.m[8], self->sim->matrix.m[9], self->sim->matrix.m[10]};
    const Vec3 up = {self->sim->matrix.m[4], self->sim->matrix.m[5], self->sim->matrix.m[6]};
    Vec3 f, u;
    MatTransformPoint(f, forward, other->sim->matrix);
    MatTransformPoint(u, up, other->sim->matrix);
    MatIdentity(part->local);
    MatLookAlong(f, &u, part->local);
    part->offset = at;
    part->local.m[12] = at.x;
    part->local.m[13] = at.y;
    part->local.m[14] = at.z;
    // Self lets go of the part, which the host now owns, before self removes itself.
    self->avatar->root = nullptr;
    postSelf(self, MsgRemove);
    other->avatar->flags16 |= AvatarState::DoubledSpeed;
}

void dunContactEffect(SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *handled, float *point) {
    // The flag is only read at first. A contact this handler passes over is left for the other
    // side's handler.
    if (*handled == 1) return;
    if (!(other->avatar->flags & AvatarFlag::BeamRound) || (other->avatar->flags & AvatarFlag::MunitionRound)) return;
    *handled = 1;
    // A null contact point gives a zero vector. The flash is placed along the contact direction at
    // self's radius.
    Vec3 direction = point ? Vec3{point[0], point[1], point[2]} : Vec3{};
    VecNormalise(direction);
    direction = scaled(direction, self->sim ? self->sim->radius : 0.0f);
    dunMsgPost(self->receiverId, other->receiverId, 0, MsgRemove, 0, nullptr);
    dunCall(dunPresent().flashNavLight, self, 0, 60, &direction);
}

void dunContactExplode(SceneItem *self, TDP *, SceneItem *other, TDP *, int16_t *handled, float *) {
    if (!firstToAct(handled)) return;
    if (other->sim && other->sim->shipInfo) {
        const float r = other->sim->radius;
        // The stun lasts 11700 / radius × 2000, capped at 3000; a radius of 0 or less gives 3000.
        // Radius 10000 gives 2340. A stun needs t above 200, so radii of 117000 and up are never
        // stunned.
        float t = r > 0.0f ? 11700.0f / r * 2000.0f : 3000.0f;
        if (t > 3000.0f) t = 3000.0f;
        if (t > 200.0f) {
            other->sim->flags |= SimFlag::AiPaused;
            // The AI stays paused until the MsgRelease arrives t later; the particle system lasts
            // as long.
            dunMsgPost(self->receiverId, other->receiverId, uint32_t(t), MsgRelease, 0, nullptr);
            const WorldPresentHooks &present = dunPresent();
            // The stun shimmers over the hull for as long as it lasts.
            TDP *part = dunCall(present.createParticleSystem, other, nullptr, 2, 0x1000012u, uint16_t(t), 220, 150,
                                10000.0f, 180, 5.0f);
            if (auto *ps = part ? static_cast<ParticleSystem *>(part->particleOrMaterial) : nullptr)
                dunCall(present.buildColourRamp, nullptr, ps->ramp, 190, 200, 255, 190, 200, 255);
        }
        // The player gets interference even when t is too short for a stun.
        if (other == gWorldObjectsState.dunPlayerShip) dunCall(dunGui().setInterference, 250);
    }
    postSelf(self, MsgRemove);
}

void dunContactDestroy(SceneItem *self, TDP *selfNode, SceneItem *other, TDP *otherNode, int16_t *, float *) {
    DamageRecord r = {};
    // The record carries the offset from self's part to the other part and the other's velocity
    // and mass. dunApplyDamage uses these to aim and speed the piece it breaks off.
    r.word0 = dunHandleOf(selfNode);
    r.point = {otherNode->worldPosition.x - selfNode->worldPosition.x,
               otherNode->worldPosition.y - selfNode->worldPosition.y,
               otherNode->worldPosition.z - selfNode->worldPosition.z};
    if (other->sim) {
        r.velocity = other->sim->velocity;
        r.mass = other->sim->mass;
    }
    r.attacker = dunHandleOf(other);
    dunPostDamageRecord(self->receiverId, self->receiverId, 0, MsgDestroyed, &r);
    // Clearing the handler means the record is posted only once per contact.
    self->avatar->contactHandler = nullptr;
}

void dunDestroyOnContact(SceneItem *self, TDP *, SceneItem *, TDP *, int16_t *, float *) { postSelf(self, MsgRemove); }

void dunDestroySelf(SceneItem *item, const DamageRecord *) { postSelf(item, MsgRemove); }

void dunBreakOffDebris(SceneItem *item, float x, float y, float z, uint8_t planar, uint8_t explode) {
    TDP *root = item->avatar->root;
    // Nothing breaks off a root that is missing or not collidable.
    if (!root || !(root->flags & TDPFlag::Collidable)) return;
    // Each spin gets a random rate from -25 to 24.
    item->yawSpin = float(dunRand15() % 50 - 25);
    item->pitchSpin = float(dunRand15() % 50 - 25);
    dunBreakNearestIntoSceneItems(item, root, 5, x, y, z, 3.0f, planar, explode);
    item->avatar->contactHandler = nullptr;
}

void dunDamageWithDebris(SceneItem *item, const DamageRecord *record) {
    // Items with objectA shed debris at the record's point (zero without a record) and are not
    // destroyed. All others get the standard destruction.
    if (item->avatar->objectA) {
        const Vec3 p = record ? record->point : Vec3{};
        dunBreakOffDebris(item, p.x, p.y, p.z, 0xFF, 0);
    } else {
        dunApplyDamage(item, record);
    }
}

namespace {
// How large the object's root part shows in the view; 0 for a part the view
// has not placed (no depth).
float projectedSize(const TDP *root) {
    const float depth = std::fabs(root->viewPosition.z);
    if (depth == 0.0f) return 0.0f;
    // Projected size is radius × 900 / depth, times the camera zoom when that is non-zero. A
    // radius of 50 at a depth of 1000 gives 45.
    float size = root->radius * 900.0f / depth;
    const float zoom = dunCall(dunPresent().cameraZoom);
    if (zoom != 0.0f) size *= zoom;
    return size;
}
}  // namespace

void dunApplyDamage(SceneItem *item, const DamageRecord *record) {
    if (!item || !item->avatar || !item->sim) return;
    const DamageRecord none = {};
    if (!record) record = &none;
    TDP *root = item->avatar->root;
    const float size = root ? projectedSize(root) : 0.0f;
    bool shown;
    // The player is always broken in view and launched rounds never are. Anything else is broken
    // in view only when it appears larger than 25.
    if (item == gWorldObjectsState.dunPlayerShip) shown = true;
    else if (item->avatar->flags & AvatarFlag::LaunchedRound) shown = false;
    else shown = size > 25.0f;
    const WorldPresentHooks &present = dunPresent();
    if (shown) {
        // A shown item without a collidable root is neither broken nor removed.
        if (!root || !(root->flags & TDPFlag::Collidable)) return;
        Vec3 point = record->point;
        VecNormalise(point);
        // The piece is broken off at three quarters of the radius, in the direction of the hit.
        point = scaled(point, 0.75f * root->radius);
        int pieces = 9;
        if (gCoreState.options.CardMode) {
            // In card mode the piece count follows the size, from 2 to 8. A size of 300 gives 6.
            pieces = ClampToInt(size / 50.0);
            pieces = pieces < 2 ? 2 : pieces > 8 ? 8 : pieces;
        }
        SceneItem *piece = dunBreakNearest(item, root, pieces, point.x, point.y, point.z, 3.0f);
        if (!piece || !piece->sim) return;
        // A record mass of 0 counts as 1. The piece takes record mass / (piece mass + record mass)
        // of the hit's velocity: 100 against 300 gives a quarter.
        const float payloadMass = record->mass == 0.0f ? 1.0f : record->mass;
        const float s = payloadMass / (piece->sim->mass + payloadMass);
        piece->sim->velocity = item->sim->velocity;
        add(piece->sim->velocity, scaled(record->velocity, s));
        piece->control = present.wreckBreakUpControl;
        dunCall(present.eventCamera, piece, nullptr, 5);
        piece->sim->radius = item->sim->radius;
        if (!(item->avatar->flags & AvatarFlag::BeamRound))
            dunCall(present.spawnDestructionExplosion, piece, record, item);
        item->avatar->contactHandler = nullptr;
        return;
    }
    // An unseen item is replaced by a wreck, which shows sparks and is removed 600 later.
    SceneItem *wreck = dunBreakIntoWreck(item);
    postSelf(item, MsgRemove);
    if (!wreck) return;
    dunCall(present.spawnSparks, wreck, 15, 15, 0, 255, 255, 0);
    postSelf(wreck, MsgRemove, 600);
}
