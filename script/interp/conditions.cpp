// The condition grammar and its tests, the event-watch statements and the
// dispatch of event routines before each turn of the main mission script.
#include "script/interp/conditions.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "platform/sound.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/script_state.h"
#include "script/statements/statements.h"
#include "script/story/briefing.h"
#include "script/story/dialogue.h"
#include "world/damage/damage_state.h"
#include "world/flight/collision.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/eventhooks.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// The damage-mask bits of ship subsystems 0..8.
const uint16_t kSubsystemBits[9] = {0x1, 0x2, 0x4, 0x18, 0x20, 0x40, 0x80, 0x100, 0x400};

// Each accessor here treats a null object, or one without a sim, as absent and answers false, null
// or zero, so a test can hand a decoded operand straight in without checking it first.
bool InUse(const SceneItem *o) { return o && (o->flags & SceneFlag::InUse); }
const Sim *SimOf(const SceneItem *o) { return o ? o->sim : nullptr; }
const ShipInfo *ShipOf(const SceneItem *o) { return o && o->sim ? o->sim->shipInfo : nullptr; }
bool InLds(const SceneItem *o) { return o && o->sim && (o->sim->flags & SimFlag::Lds); }
float Radius(const SceneItem *o) { return o && o->sim ? o->sim->radius : 0.0f; }
float Speed(const SceneItem *o) { return o && o->sim ? o->sim->speed : 0.0f; }

double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// The side comes from the ship info when there is one, else from the avatar's side bits. It is -1
// when there is neither, so two objects without a side count as the same side.
int32_t Side(const SceneItem *o) {
    if (const ShipInfo *s = ShipOf(o)) return s->side;
    return o && o->avatar ? (int32_t)(o->avatar->flags & AvatarFlag::SideBits) : -1;
}

int ShipKind(ScriptRun &run) { return KeywordInRange(run, Sc::Corvette, Sc::KindEnd); }
int SideKeyword(ScriptRun &run) { return KeywordInRange(run, Sc::Neutral, Sc::SideEnd); }

// Objects of the list that pass a test.
template <class F>
int CountObjects(F &&pass) {
    // Walks the whole scene list with a flag filter of 0 and counts every object the test passes.
    // Callers compare this count with a float operand.
    int n = 0;
    for (SceneItem *o = dunFirstObjectWithFlags(0); o; o = dunNextObjectWithFlags(o, 0)) n += pass(o) ? 1 : 0;
    return n;
}

bool HasSense(const SceneItem *o, uint32_t mask) { return o && o->avatar && (o->avatar->flags & mask) == mask; }

// An optional object operand: the symbol's object, or the empty-operand
// answer when none is written.
bool OptionalObject(ScriptRun &run, SceneItem **object) {
    // False only when no operand is written. A written symbol with no object still returns true
    // with *object null, so callers check the object as well as the result.
    ScriptSymbol *s = OptionalSymbolRecord(run);
    if (!s) return false;
    s->kind |= SymKind::SceneItem;
    *object = ScriptSymbolObject(s);
    return true;
}

// All three operands are read before any check, so the run steps past them even when an object is
// missing.
bool NearTo(ScriptRun &run) {
    SceneItem *a = DecodeObjectOperand(run, false), *b = DecodeObjectOperand(run, false);
    float d = DecodeNumberOperand(run);
    if (!a || !b || a->systemNumber != b->systemNumber) return false;
    double limit = d;
    // A distance of 0 asks for the default range of 500000 plus both radii. For example, radii of
    // 2000 and 3000 give 505000. An object in LDS whose ten-times speed reaches that range raises
    // it: at speed 60000, 600000 >= 505000, so the limit becomes 10,600,000.
    if (d == 0) {
        limit = 500000.0 + Radius(a) + Radius(b);
        for (const SceneItem *o : {a, b})
            if (InLds(o) && 10.0 * Speed(o) >= limit) limit = 10.0 * Speed(o) + 10000000.0;
    }
    return ObjectDistance(a, b, nullptr) < limit;
}

// The tolerance is used twice: once as a percentage of speed difference, and once as an angle
// between the velocities.
bool VelMatch(const SceneItem *a, const SceneItem *b, float tolerance) {
    if (!a || !b || !a->sim || !b->sim || InLds(a) || InLds(b)) return false;
    double sa = a->sim->speed, sb = b->sim->speed;
    // The speed difference is taken as a percent of the mean speed. Speeds 90 and 110 give
    // 20*200/200 = 20, so a tolerance of 20 passes and 19 fails. A moving and a still object give
    // 200, so they fail unless the tolerance is at least 200; the zero-length check below then
    // fails them anyway.
    if (sa + sb > 0 && std::fabs(sa - sb) * 200.0 / (sa + sb) > tolerance) return false;
    if (sa == 0 && sb == 0) return true;
    const Vec3 &va = a->sim->velocity, &vb = b->sim->velocity;
    double la = Length(va.x, va.y, va.z), lb = Length(vb.x, vb.y, vb.z);
    if (la == 0 || lb == 0) return false;
    double cosine = (va.x * vb.x + va.y * vb.y + va.z * vb.z) / (la * lb);
    // The angle allowed is tolerance*pi/100 radians. A tolerance of 10 allows about 0.314 rad,
    // roughly 18 degrees, which needs a cosine of at least about 0.951. A tolerance of 100 allows
    // any direction.
    return cosine >= std::cos(tolerance * 3.1415 / 100.0);
}

bool LookingAt(const SceneItem *a, const SceneItem *b, int sw) {
    if (!a || !b || !a->sim || !b->sim || InLds(a) || InLds(b)) return false;
    Vec3 d;  // a - b
    double distance = ObjectDistance(a, b, &d);
    // Negating a - b gives the direction from a towards b.
    double dx = -d.x, dy = -d.y, dz = -d.z;
    // Unless the keyword result is 1, b must be within 30 times its radius, held between 120000
    // and 2500000. A radius of 2000 gives 60000, which is raised to 120000.
    if (sw != 1) {
        double range = Radius(b) * 30.0;
        if (range < 120000.0) range = 120000.0;
        if (range > 2500000.0) range = 2500000.0;
        if (distance > range) return false;
    }
    const float *m = a->sim->matrix.m;  // the forward axis is the third row
    double forward = Length(m[8], m[9], m[10]);
    if (distance == 0 || forward == 0) return false;
    double cosine = (m[8] * dx + m[9] * dy + m[10] * dz) / (distance * forward);
    // The cosine must exceed 0.9, so b must lie within about 25.8 degrees of a's forward axis. The
    // relative speed must also stay under 15000.
    if (cosine <= 0.9) return false;
    const Vec3 &va = a->sim->velocity, &vb = b->sim->velocity;
    return Length(va.x - vb.x, va.y - vb.y, va.z - vb.z) < 15000.0;
}

bool Attacked(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    SceneItem *by = nullptr;
    bool withBy = OptionalObject(run, &by);
    // A missing object counts as attacked. With a "by" operand the attacker must be that very
    // object. Without one, the attacker must be on a different side.
    if (!o) return true;
    SceneItem *attacker = o->avatar ? o->avatar->attacker : nullptr;
    if (!attacker) return false;
    if (withBy) return attacker == by;
    return Side(attacker) != Side(o);
}

bool Docked(ScriptRun &run) {
    SceneItem *a = DecodeObjectOperand(run, false);
    SceneItem *b = nullptr;
    bool withB = OptionalObject(run, &b);
    if (!a) return false;
    SceneItem *partner = dunGetDockedPartner(a);
    // There must be a partner. When a second operand is written, the partner must be that object;
    // a written operand naming no object never matches.
    return partner && (!withB || partner == b);
}

// The conditions' tests, by word: each reads its operands and answers.
// FARFROM
bool FarFrom(ScriptRun &run) {
    SceneItem *a = DecodeObjectOperand(run, false), *b = DecodeObjectOperand(run, false);
    float d = DecodeNumberOperand(run);
    // A missing object counts as far, which is the opposite of NearTo.
    return !a || !b || ObjectDistance(a, b, nullptr) >= d;
}

// ALT_LOWER
bool AltLower(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    float h = DecodeNumberOperand(run);
    // The height operand is scaled by 100000. A height of 2 needs a depth below 200000.
    return InUse(o) && o->sim && o->sim->gravity.depth < h * 100000.0;
}

// VELMATCH
bool VelocitiesMatch(ScriptRun &run) {
    SceneItem *a = DecodeObjectOperand(run, false), *b = DecodeObjectOperand(run, false);
    return VelMatch(a, b, DecodeNumberOperand(run));
}

// DESTROYED
bool Destroyed(ScriptRun &run) { return !InUse(DecodeObjectOperand(run, false)); }

// INSYSTEM
bool InSystem(ScriptRun &run) {
    int32_t n = ScriptTrunc(DecodeNumberOperand(run));
    SceneItem *o = nullptr;
    // With an object operand, that object's system is compared. Otherwise the current system is
    // compared.
    if (OptionalObject(run, &o)) return o && o->systemNumber == n;
    return gWorldSharedState.dunCurrentSystem == n;
}

// AI_SUSPENDED
bool AiSuspended(ScriptRun &run) {
    const Sim *s = SimOf(DecodeObjectOperand(run, false));
    return s && (s->flags & SimFlag::AiPaused);
}

// IMPACTS_GT
bool ImpactsOver(ScriptRun &run) { return gWorldDamageState.dunGravityImpacts > DecodeNumberOperand(run); }

// AUTOPILOT
bool AutopilotIs(ScriptRun &run) {
    float n = DecodeNumberOperand(run);
    const Sim *s = SimOf(gWorldObjectsState.dunControlledObject);
    bool on = s && (s->flags & SimFlag::Autopilot);
    // A negative operand asks only that autopilot is off.
    if (n < 0) return !on;
    return on && ScriptHostWord(&ScriptHostFlags::autopilotCommand) - 55 == ScriptTrunc(n);
}

// WING_ORDER
bool WingOrderIs(ScriptRun &run) { return dunai_WingCommandIs(ScriptTrunc(DecodeNumberOperand(run))); }

// CONT_FILTER
bool ContactFilterIs(ScriptRun &run) { return gAiState.dunContactFilter == ScriptTrunc(DecodeNumberOperand(run)); }

// PROMPTS_ON
bool PromptsOn(ScriptRun &) { return gCoreState.options.optPrompts != 0; }

// IS_TARGET
bool IsTarget(ScriptRun &run) {
    SceneItem *a = DecodeObjectOperand(run, false), *b = DecodeObjectOperand(run, false);
    return a && b && a->sim && a->sim->goal == b;
}

// WAYPTCOUNT_EQ
bool WaypointCountIs(ScriptRun &run) {
    return gWorldSharedState.waypointCount == ScriptTrunc(DecodeNumberOperand(run));
}

// WAYPT_VISITED
bool WaypointVisited(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    return o && dunWaypointVisited(o);
}

// UNDOCKED
bool Undocked(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    return !o || !dunGetDockedPartner(o);
}

// PLAYER_LINKED
bool PlayerLinked(ScriptRun &) {
    return gWorldObjectsState.dunPlayerShip && dunDockedLinkCount(gWorldObjectsState.dunPlayerShip) >= 2;
}

// DAMAGE_LT
bool DamageBelow(ScriptRun &run) {
    const Sim *s = SimOf(DecodeObjectOperand(run, false));
    float p = DecodeNumberOperand(run);
    // The operand p sets the threshold at 100 - p. With p = 30 this is true for hull above 70;
    // DAMAGE_GT with p = 30 is true for hull below 70, or when there is no object or sim.
    return s && s->hull > 100 - p;
}

// DAMAGE_GT
bool DamageAbove(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    float p = DecodeNumberOperand(run);
    return !o || !o->sim || o->sim->hull < 100 - p;
}

// SYS_OUT
bool SystemOut(ScriptRun &run) {
    const ShipInfo *ship = ShipOf(DecodeObjectOperand(run, false));
    int32_t s = ScriptTrunc(DecodeNumberOperand(run));
    // The subsystem index must be 0..8. Subsystem 3 covers two mask bits, and either one counts as
    // out.
    return ship && s >= 0 && s < 9 && (ship->damage.mask & kSubsystemBits[s]);
}

// EMIT_GT
bool EmissionAbove(ScriptRun &run) {
    const Sim *s = SimOf(DecodeObjectOperand(run, false));
    float n = DecodeNumberOperand(run);
    // The natural log of the emission is compared, with an emission of 0 or below taken as 1,
    // which gives log 0. An operand of 2 needs an emission above about 7.39.
    return s && std::log(s->emission > 0 ? s->emission : 1.0f) > n;
}

// LOOKING_AT
bool LooksAt(ScriptRun &run) {
    SceneItem *a = DecodeObjectOperand(run, false), *b = DecodeObjectOperand(run, false);
    return LookingAt(a, b, OptionalKeywordInRange(run, Sc::On, Sc::Off));
}

// DIALOGUE_OVER
bool DialogueOver(ScriptRun &run) {
    // The optional symbol is read first so the run always steps past it, even when the global over
    // flag answers alone.
    ScriptSymbol *s = OptionalSymbolRecord(run);
    if (gScriptDialogueState.dialogueOver) return true;
    return s ? !dunIsDialogueQueuedFor(s) : !dunIsDialoguePlaying(0);
}

// SHIPCOUNT_LT
bool ShipCountBelow(ScriptRun &run) {
    int kind = ShipKind(run), side = SideKeyword(run);
    float n = DecodeNumberOperand(run);
    // The count must be strictly below n. With n = 3 this is true for 0, 1 or 2 matching ships.
    return CountObjects([&](const SceneItem *o) {
               const ShipInfo *s = ShipOf(o);
               return s && s->typeCode == kind && s->side == side;
           }) < n;
}

// SENSECOUNT_LT
bool SenseCountBelow(ScriptRun &run) {
    float n = DecodeNumberOperand(run);
    // Passes true so that keyword value 0 also adds its bit. The scene list is checked before
    // counting.
    uint32_t mask = ReadSenseFlags(run, true);
    dunCheckSceneList();
    return CountObjects([&](const SceneItem *o) { return HasSense(o, mask); }) < n;
}

// GROUPCOUNT_LT
bool GroupCountBelow(ScriptRun &run) {
    int32_t g = ScriptTrunc(DecodeNumberOperand(run));
    float n = DecodeNumberOperand(run);
    return CountObjects([&](const SceneItem *o) {
               const ShipInfo *s = ShipOf(o);
               return s && s->group == g;
           }) < n;
}

// NOSHIPS
bool NoShips(ScriptRun &run) {
    int side = SideKeyword(run);
    // Unlike the other count tests this uses <=, so a count equal to n still passes.
    return dunCountShipsOfSide(side) <= DecodeNumberOperand(run);
}

// NONETOBRINGIN
bool NoneToBringIn(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    int32_t n = ScriptTrunc(DecodeNumberOperand(run));
    uint32_t mask = ReadSenseFlags(run, false);
    // Evaluating this may place an object. It is true when nothing was placed; otherwise the
    // placed object is bound to the last-ship symbol and the test is false.
    SceneItem *found = dunPlaceObjectNearNavPoint(mask, n, o);
    if (!found) return true;
    ScriptSetSymbolObject(gScriptCompilerState.symLastShip, found);
    return false;
}

// VALID_SCN
bool ValidObject(ScriptRun &run) { return InUse(DecodeObjectOperand(run, false)); }

// SCN_SENSE
bool ObjectSenses(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    uint32_t mask = ReadSenseFlags(run, false);
    return o && HasSense(o, mask);
}

// TOWED_BY
bool TowedBy(ScriptRun &run) {
    SceneItem *a = DecodeObjectOperand(run, false), *b = DecodeObjectOperand(run, false);
    return a && b && a->simulator == dunSimFollowLinked && a->avatar && a->avatar->partner == b;
}

// CONTACT
bool IsContact(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    return o && dunIsContact(o);
}

// TIMER_OUT
bool TimerOut(ScriptRun &) { return gWorldSharedState.dunMissionCountdown <= 0; }

// TIMER_LT
bool TimerBelow(ScriptRun &run) { return gWorldSharedState.dunMissionCountdown < DecodeNumberOperand(run); }

// SHIP_CLOCK
bool ShipClockRan(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    // Fires once the first clock falls below 1 and reloads it from the second, so the test comes
    // true again each time the clock runs down.
    if (!o || !o->sim || o->sim->shipClock[0] >= 1) return false;
    o->sim->shipClock[0] = o->sim->shipClock[1];
    return true;
}

// SHIP_TYPE
bool ShipTypeIs(ScriptRun &run) {
    const ShipInfo *s = ShipOf(DecodeObjectOperand(run, false));
    int kind = ShipKind(run);
    return s && s->typeCode == kind;
}

// IN_GROUP
bool InGroup(ScriptRun &run) {
    const ShipInfo *s = ShipOf(DecodeObjectOperand(run, false));
    int32_t g = ScriptTrunc(DecodeNumberOperand(run));
    return s && s->group == g;
}

// HASFIRED
bool HasFired(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    // Reading the test clears the flag, so it answers true once for each time the flag is set.
    if (!o || !o->sim || !(o->sim->flags & SimFlag::ShieldStruck)) return false;
    o->sim->flags &= ~SimFlag::ShieldStruck;
    return true;
}

// IN_LDS
bool ObjectInLds(ScriptRun &run) { return InLds(DecodeObjectOperand(run, false)); }

// PROBED
bool Probed(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    return o && o->avatar && o->avatar->probed;
}

// OBJV
bool ObjectiveIs(ScriptRun &run) {
    int state = KeywordInRange(run, Sc::New, Sc::ObjvEnd);
    const ScriptToken &t = ScriptPeek(run);
    // The number counts as given only when the next token is a symbol, data or key name. Otherwise
    // -1 is passed, but the optional operand is still read.
    bool given = t.code == Sc::Symbol || t.code == Sc::Data || (t.code & 0xFFFF0000u) == Sc::KeyNameTag;
    int32_t n = ScriptTrunc(OptionalNumberOperand(run));
    return dunObjectiveIs(state, given ? n : -1);
}

// REMLINK
bool RemoteLinked(ScriptRun &run) {
    SceneItem *o = nullptr;
    if (OptionalObject(run, &o)) return o && gWorldFlightState.dunRemoteLinked == o;
    return gWorldFlightState.dunRemoteLinked != nullptr;
}

// WEAPON_EMPTY
bool WeaponEmpty(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, false);
    int32_t n = ScriptTrunc(DecodeNumberOperand(run));
    if (!o) return false;
    const Weapon *w = dunNthWeapon(o, n);
    // A missing weapon counts as empty, but a missing object does not.
    return !w || (w->flags & WeaponFlag::Empty);
}

// HARDWARE
bool Hardware(ScriptRun &) { return gCoreState.options.CardMode != 0; }

// XHIDEF
bool HiDef(ScriptRun &) { return gCoreState.options.optHiDef != 0; }

// ARCADE_ON
bool ArcadeOn(ScriptRun &) { return gCoreState.options.optArcade != 0; }

// ALWAYS
bool Always(ScriptRun &) { return true; }

// NEVER
bool Never(ScriptRun &) { return false; }

// One test, its operands read.
bool Test(ScriptRun &run, uint32_t code) {
    switch (code) {
        SCRIPT_CONDITION_CASES()
    default: break;
    }
    // Codes the switch does not handle answer false.
    return false;
}

// Enters an event routine with a fresh automatic group, as star-system
// arrivals and loads do.
bool EnterWithFreshGroup(ScriptRun &run, const char *name) {
    // When the name is not a label with a target, this returns false and changes no state.
    ScriptSymbol *s = FindScriptSymbol(name);
    uint32_t target = s && (s->flags & SymFlag::Label) ? ScriptLabelTarget(s) : 0;
    if (!target) return false;
    ScriptEnterRoutine(run, target, ScriptStatus::Stack);
    // The current group is saved and flagged for restore, a new group number is taken from the
    // counter, and events are blocked while the routine runs.
    gScriptInterpState.savedAutoGroup = gScriptInterpState.autoGroup;
    gScriptInterpState.restoreAutoGroup = 1;
    gScriptInterpState.autoGroup = gScriptInterpState.groupCounter++;
    gScriptInterpState.scriptRoutineName = s->name;
    gScriptInterpState.eventsAllowed = 0;
    return true;
}

void StCallWhen(ScriptRun &run) {
    static const uint32_t kFlags[4] = {WatchFlag::Armed, WatchFlag::Armed | WatchFlag::Once,
                                       WatchFlag::Armed | WatchFlag::Negated,
                                       WatchFlag::Armed | WatchFlag::Once | WatchFlag::Negated};
    // A full table is reported through ScriptFail.
    if (gScriptInterpState.callWhenCount >= kCallWhenCount)
        ScriptFail(run, ScriptStatus::BadToken, "Unacceptable number of CALL_WHENs");
    ScriptSymbol *label = DecodeSymbolOperand(run, SymKind::MustExist);
    CallWhenEntry &e = gScriptInterpState.callWhen[gScriptInterpState.callWhenCount];
    e.routine = ScriptLabelTarget(label);
    e.routineName = label->name;
    // The statement's code minus CallWhen must be 0..3. It picks Armed, with Once and/or Negated
    // added, from the four consecutive CALL_WHEN statement codes.
    e.flags = kFlags[gScriptCompilerState.scriptTokens[run.statement].code - Sc::CallWhen];
    e.condition = run.pc;
    // Phases start at 100 and drop by 25 for each later watch: 100, 75, 50 and so on. Dispatch
    // fires at above 150, so watches come due in different frames.
    e.phase = gScriptInterpState.callWhenCount == 0
                  ? 100
                  : gScriptInterpState.callWhen[gScriptInterpState.callWhenCount - 1].phase - 25;
    ++gScriptInterpState.callWhenCount;
    // The condition's position was saved in e.condition, and this call only moves the pc past it;
    // its result is dropped.
    EvaluateScriptCondition(run);  // steps over it
}

void StDoWhen(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, true);
    int event = KeywordInRange(run, Sc::AtFirst, Sc::AtEnd);
    int action = KeywordInRange(run, Sc::AfFirst, Sc::AfEnd);
    const int16_t row = int16_t(action);
    // Operands are read in full even when the object is missing; the hook is added only for an
    // existing object.
    if (o) dunAddEventHook(o, uint32_t(event), ActionFlag::CallRoutine, {.index = &row});
}

void StPlayWhen(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, true);
    int event = KeywordInRange(run, Sc::AtFirst, Sc::AtEnd);
    ScriptSymbol *sound = DecodeSymbolOperand(run, SymKind::Resource | SymKind::MustExist);
    // A sound symbol that is not bound gives a null pointer to the hook.
    const void *reference = ScriptSymbolBound(sound) ? ScriptSymbolPointer(sound) : nullptr;
    if (o)
        dunAddEventHook(o, uint32_t(event), ActionFlag::PointerGiven,
                        {.video = static_cast<const ResourceHandle *>(reference)});
}

}  // namespace

uint32_t ReadSenseFlags(ScriptRun &run, bool withDebris) {
    uint32_t mask = 0;
    // Reads sense keywords until none is left. Value 0 is kept only with withDebris, and values of
    // 32 or more are dropped. For example, values 0 and 3 without debris give mask 0x8.
    for (int bit; (bit = OptionalKeywordInRange(run, Sc::SnDebris, Sc::SnEnd)) >= 0;)
        if ((bit > 0 || withDebris) && bit < 32) mask |= 1u << bit;
    return mask;
}

bool EvaluateScriptCondition(ScriptRun &run) {
    const ScriptToken &t = ScriptPeek(run);
    bool result;
    // NOT negates everything after it, because the recursion evaluates the whole rest of the
    // chain. So NOT A AND B means !(A && B).
    if (t.code == Sc::Not) {
        ScriptNext(run);
        return !EvaluateScriptCondition(run);
    }
    if (t.code < Sc::FirstTest || t.code > Sc::LastTest)
        ScriptFail(run, ScriptStatus::BadCondition, "Unrecognized CONDITIONAL");
    ScriptNext(run);
    result = Test(run, t.code);
    uint32_t join = ScriptPeek(run).code;
    // Joins group to the right with no precedence: A AND B OR C is A && (B || C). Both sides are
    // evaluated so the pc passes every operand, and tests with side effects, such as SHIP_CLOCK,
    // still run.
    if (join == Sc::And || join == Sc::Or) {
        ScriptNext(run);
        bool rest = EvaluateScriptCondition(run);  // both sides always run
        result = join == Sc::And ? result && rest : result || rest;
    }
    return result;
}

// Steps run in order. A briefing does not return, so an arrival may stack on top of it. Arrival
// and load each return, which leaves the watches for a later call.
void DispatchScriptEvents(ScriptRun &run) {
    // 1. A requested briefing that has been declared.
    if (gScriptInterpState.briefingRequest && gScriptInterpState.briefingNumber >= 0 &&
        gScriptInterpState.briefingNumber < kBriefingCount &&
        gScriptCompilerState.briefingDeclare[gScriptInterpState.briefingNumber]) {
        // The request is cleared first so the briefing routine is entered only once.
        gScriptInterpState.briefingRequest = 0;
        gScriptInterpState.briefingOpen = 1;
        gCoreState.frame.dunFrozen = 1;
        ResetBriefingSection();
        dunPostSimulationStep();
        SoundPauseAll();
        ScriptEnterRoutine(run, gScriptCompilerState.briefingDeclare[gScriptInterpState.briefingNumber],
                           ScriptStatus::Stack);
    }
    // 2. Arrival in a star system not yet visited in this mission. A routine
    // entered here returns to the pc as it now stands, so a briefing entered
    // above still runs after it.
    if (gWorldSharedState.systemArrivalPending && gWorldObjectsState.dunPlayerShip) {
        int system = gWorldSharedState.dunCurrentSystem;
        // Only systems 1..kVisitedSystems are recorded. A system is marked visited even when it
        // has no STARSYSTEM_n routine.
        if (system >= 1 && system <= kVisitedSystems && !gScriptInterpState.visitedSystems[system]) {
            gScriptInterpState.visitedSystems[system] = 1;
            char name[32];
            std::snprintf(name, sizeof name, "STARSYSTEM_%i", system);
            EnterWithFreshGroup(run, name);
        }
        // Cleared whether or not a routine was entered.
        gWorldSharedState.systemArrivalPending = 0;
        return;
    }
    // 3. A checkpoint restore's load routine.
    if (gScriptInterpState.loadPending && gWorldObjectsState.dunPlayerShip) {
        char name[32];
        std::snprintf(name, sizeof name, "Load%i", gScriptInterpState.loadNumber);
        EnterWithFreshGroup(run, name);
        gScriptInterpState.loadPending = 0;
        return;
    }
    // 4. The watches, a few units apart so that they fall in different frames.
    if (!gScriptInterpState.eventsAllowed) return;
    for (int i = 0; i < gScriptInterpState.callWhenCount; ++i) {
        CallWhenEntry &e = gScriptInterpState.callWhen[i];
        // The phase grows by the frame step even for disarmed watches. With a step of 20, a watch
        // at 100 passes 150 after three calls, at 160, and restarts at 10.
        e.phase += gCoreState.frame.dunFrameStep;
        if (!(e.flags & WatchFlag::Armed) || e.phase <= 150) continue;
        e.phase -= 150;
        // A separate run starts at the saved condition so the main run's pc does not move.
        ScriptRun test{e.condition, e.condition, 0};
        // The Negated flag flips the result. An entry without a routine is tested but never
        // entered.
        bool fires = EvaluateScriptCondition(test) != ((e.flags & WatchFlag::Negated) != 0);
        if (!fires || !e.routine) continue;
        ScriptEnterRoutine(run, e.routine, ScriptStatus::Stack);
        gScriptInterpState.scriptRoutineName = e.routineName;
        gScriptInterpState.eventsAllowed = 0;
        gScriptInterpState.eventDepth = gScriptInterpState.scriptStackDepth;
        if (e.flags & WatchFlag::Once) e.flags &= ~WatchFlag::Armed;
        gScriptInterpState.scriptWaitTimer = 0;
        // At most one watch fires per call. Once watches are disarmed, and the wait timer is
        // reset.
        break;
    }
}

// Clears the watches, the visited systems and any pending arrival, load or briefing request. The
// eventsAllowed and briefingOpen flags are left as they are.
void ResetScriptEvents() {
    gScriptInterpState.callWhenCount = 0;
    for (uint8_t &v : gScriptInterpState.visitedSystems) v = 0;
    gWorldSharedState.systemArrivalPending = 0;
    gScriptInterpState.loadPending = 0;
    gScriptInterpState.loadNumber = 0;
    gScriptInterpState.briefingRequest = 0;
    gScriptInterpState.briefingNumber = 0;
}

// The {0, nullptr} row ends the table.
const ScriptStatementRow kWatchStatements[] = {SCRIPT_STATEMENT_ROWS(Watch){0, nullptr}};
