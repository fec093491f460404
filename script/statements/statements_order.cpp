// The order, target, waypoint and star-system statements: the order slots of
// a ship's brain, weapon and navigation targets, waypoints and Lagrange
// points, the move to another star system, and the rules of the player's
// ship (repairs, undocking, the autopilot lock, remote control, damage and
// destruction).
#include <cstring>

#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "core/log.h"
#include "platform/sound.h"
#include "script/compile/symbols.h"
#include "script/interp/conditions.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/statements/objects.h"
#include "script/statements/statements.h"
#include "world/damage/contact.h"
#include "world/damage/damage.h"
#include "world/damage/engineering.h"
#include "world/damage/msghandler.h"
#include "world/flight/flight.h"
#include "world/flight/step.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

constexpr int kOrderSlots = 8;
constexpr int kLastSubsystem = 8;
constexpr int32_t kIgnoreCountdown = 500;

// Each decoder consumes the next operand of the statement, so the order of these calls in each
// statement must match the order in which the script writes its operands.
SceneItem *Object(ScriptRun &run) { return DecodeObjectOperand(run, true); }
// A number operand is cut to an integer by ScriptTrunc: 2.7 becomes 2.
int32_t Integer(ScriptRun &run) { return ScriptTrunc(DecodeNumberOperand(run)); }
// An optional ON / OFF: 0, 1, or -1 when absent.
int32_t Switch(ScriptRun &run) { return OptionalKeywordInRange(run, Sc::On, Sc::Off); }
// Unlike Switch, the keyword must be present; callers treat 0 (ON) as on and any other value as
// off.
int32_t RequiredSwitch(ScriptRun &run) { return KeywordInRange(run, Sc::On, Sc::Off); }
// Null when the object, its sim or its ship info is missing, so callers need only one check before
// using a ship's brain.
ShipInfo *ShipOf(SceneItem *o) { return o && o->sim ? o->sim->shipInfo : nullptr; }

// Slot numbers, subsystem numbers and star systems come from the script:
// one that names no slot, system or star is said with its line and the
// statement passed over, never indexes anything.
constexpr ScriptRange kOrderSlot{"slot", 0, kOrderSlots - 1, "a ship's eight order slots"};
// A system below 0 is the hull.
constexpr ScriptRange kSubsystem =
    ScriptAtMost("system", kLastSubsystem, "a ship's nine systems and its hull", "0 to 8, or below 0 for the hull");
// A percentage is any: below 0 it does no damage, above 100 more than all.
constexpr ScriptRange kSysKillPercent = ScriptAnyFloat("percentage");
// PLAYER_DAMAGE's percentage has its own range with the same any-value rule.
constexpr ScriptRange kDamagePercent = ScriptAnyFloat("percentage");
// Star systems are numbered in a byte.
constexpr ScriptRange kStarSystem{"star system", 0, 255, "a star's number is a byte"};
// A slot outside 0 to 7 refuses the run, and every caller tests run.refused before it indexes
// orders with the slot.
int32_t Slot(ScriptRun &run) { return CheckedInteger(run, kOrderSlot); }
// A prerequisite names a slot (0: none) in its low byte: one that names no
// slot is never done.
constexpr ScriptRange kPrerequisite = ScriptAnyInteger("prerequisite");

// An object symbol (its object, as a handle), an integer variable (its
// value) or a number (truncated).
uint32_t ParameterOperand(ScriptRun &run) {
    // The token is only peeked, so the decoder chosen below consumes it; a variable has no decoder
    // here, so ScriptNext consumes it by hand.
    const ScriptToken &t = ScriptPeek(run);
    if (t.code == Sc::Data) return uint32_t(Integer(run));
    if (t.code == Sc::Symbol) {
        ScriptSymbol *s = ScriptSymbolAt(t.arg);
        // The object is stored as a handle, not as a pointer.
        if (s && (s->kind & SymKind::SceneItem)) return dunHandleOf(Object(run));
        if (s && (s->kind & SymKind::Var)) {
            ScriptNext(run);
            return uint32_t(ScriptSymbolInt(s));
        }
    }
    // Any token that is not DATA, an object symbol or an integer variable ends here.
    ScriptFail(run, ScriptStatus::BadSymbol, "SYMBOL or DATA reference needed in this context");
}

// The player's selection follows a target the script gave the player's ship.
void PlayerTargetChanged(SceneItem *ship, SceneItem *target, int32_t sw) {
    // Only the player's ship has its selection updated.
    if (ship != gWorldObjectsState.dunPlayerShip) return;
    // ON moves the selection to the new target, while OFF or no switch leaves it as it was; with
    // the autopilot on, the navigation program is reselected in every case.
    if (sw == 0) dunSelectTarget(target);
    if (ship->sim && (ship->sim->flags & SimFlag::Autopilot)) dunCall(ScriptGui().reselectNavProgram);
}

// ---- Orders --------------------------------------------------------------------------------

void StOrder(ScriptRun &run) {
    // Every operand is decoded before any check, so the run moves past the whole statement even
    // when it is refused or the ship has no brain.
    const int32_t slot = Slot(run);
    const int32_t prerequisite = CheckedInteger(run, kPrerequisite);
    SceneItem *ship = Object(run);
    const char *name = DecodeTextOperand(run);
    const int32_t delay = Integer(run);
    const int32_t timing = Integer(run);
    const int32_t weight = Integer(run);
    const uint32_t first = ParameterOperand(run);
    const int32_t second = Integer(run);
    if (run.refused) return;
    // The last-ship symbol is set before the brain check, so it names this ship even when that
    // ship has no ship info.
    ScriptSetSymbolObject(gScriptCompilerState.symLastShip, ship);
    ShipInfo *info = ShipOf(ship);
    if (!info) return;
    if (info->leader && info->leader == gWorldObjectsState.dunPlayerShip && !std::strcmp(name, "Follower"))
        name = "FollowPlayer";
    // The order table row supplies the evaluation routine, the start state and the three starting
    // parameters.
    const OrderDef *row = FindOrderName(name);
    if (!row) ScriptFail(run, 9, "ORDER unrecognised order name");
    dunai_NameOrder(info, slot, name);
    // Only the prerequisite's low byte is kept, as a signed byte: 0x103 becomes slot 3.
    dunai_SetOrder(info, slot, int8_t(prerequisite & 0xFF), delay, uint32_t(timing), weight, row->evaluation, first,
                   uint32_t(second));
    dunai_SetOrderState(info, slot, row->startState, row->parameters[0], row->parameters[1], row->parameters[2]);
    // Only slot 1 is started at once; orders in other slots wait to be started.
    if (slot == 1) dunai_StartOrder(ship, 1);
}

// Replaces the three parameters of a slot and keeps its start state; a slot that is running is
// restarted so the new parameters take effect.
void StOrderParams(ScriptRun &run) {
    const int32_t slot = Slot(run);
    SceneItem *ship = Object(run);
    uint32_t p[3];
    for (uint32_t &v : p) v = ParameterOperand(run);
    ShipInfo *info = ShipOf(ship);
    if (!info || run.refused) return;
    dunai_SetOrderState(info, slot, info->orders[slot].startState, p[0], p[1], p[2]);
    if (info->currentOrder == slot) dunai_StartOrder(ship, slot);
}

// Puts the named order into slot 1 of the player's brain, starts it, sets the navigation target
// and turns the autopilot on.
void StPlayerOrder(ScriptRun &run) {
    const char *name = DecodeTextOperand(run);
    SceneItem *target = Object(run);
    const int32_t sw = Switch(run);
    SceneItem *player = gWorldObjectsState.dunPlayerShip;
    SceneItem *controlled = gWorldObjectsState.dunControlledObject;
    // With no player sim, nothing happens after the operands are read, and an unknown order name
    // is not reported.
    if (!player || !player->sim) return;
    const OrderDef *row = FindOrderName(name);
    if (!row) ScriptFail(run, 9, "PLAYER_ORDER unrecognised order name");
    Sim *ps = player->sim;
    // ON sets Lds on the player's sim, stops the controlled object, gives it the player's
    // truncated flight p300 (0 without flight data) and raises both limits to 100000. OFF sets the
    // controlled object's control value to uint32_t(-100) only when Lds is set, and zeroes its
    // first limit. With no switch, neither branch runs.
    if (sw == 0) {
        ps->flags |= SimFlag::Lds;
        SoundPlay(31, 0, 0, 0, 0);
        if (controlled && controlled->sim) {
            dunStopObject(controlled);
            controlled->sim->controlValue = ps->flight ? uint32_t(ScriptTrunc(ps->flight->p300)) : 0;
        }
        ps->limits[0] = ps->limits[1] = 100000.0f;
    } else if (sw == 1) {
        SoundPlay(33, 0, 0, 0, 0);
        if (controlled && controlled->sim) {
            if (ps->flags & SimFlag::Lds) controlled->sim->controlValue = uint32_t(-100);
            controlled->sim->limits[0] = 0.0f;
        }
    }
    if (ShipInfo *info = ps->shipInfo) {
        dunai_NameOrder(info, 1, name);
        // Slot 1 gets no prerequisite, no delay and no timing, a weight of 80, the default
        // evaluation and 80 as its first parameter.
        dunai_SetOrder(info, 1, 0, 0, 0, 80, dunai_EvalDefault, 80, 0);
        dunai_SetOrderState(info, 1, row->startState, row->parameters[0], row->parameters[1], row->parameters[2]);
        dunai_StartOrder(player, 1);
    }
    // The target and the autopilot flag are set even when the player's sim has no ship info.
    ps->target = target;
    ps->flags |= SimFlag::Autopilot;
}

void StAssertOrder(ScriptRun &run) {
    const int32_t slot = Slot(run);
    SceneItem *ship = Object(run);
    if (ShipOf(ship) && !run.refused) dunai_StartOrder(ship, slot);
}

void StCancelOrder(ScriptRun &run) {
    const int32_t slot = Slot(run);
    ShipInfo *info = ShipOf(Object(run));
    if (!info || run.refused) return;
    // Only these five fields are cleared; the slot's saved goal, saved target and state parameters
    // stay.
    OrderSlot &o = info->orders[slot];
    o.flags = 0;
    o.reserved = 0;
    o.evaluation = nullptr;
    o.priority = 0;
    o.startState = 0;
}

// ---- Targets -------------------------------------------------------------------------------

void StTarget(ScriptRun &run) {
    // Sets the weapon goal. It also writes the goal's handle into the running order's slot, so
    // that order keeps it.
    SceneItem *ship = Object(run);
    SceneItem *target = Object(run);
    const int32_t sw = Switch(run);
    if (!ship || !ship->sim) return;
    ship->sim->goal = target;
    // A current order outside 0 to 7 means no slot is written, and the goal is still set.
    if (ShipInfo *info = ship->sim->shipInfo; info && info->currentOrder >= 0 && info->currentOrder < kOrderSlots)
        info->orders[info->currentOrder].savedGoal = dunHandleOf(target);
    PlayerTargetChanged(ship, target, sw);
}

void StNavTarget(ScriptRun &run) {
    SceneItem *ship = Object(run);
    SceneItem *target = Object(run);
    const int32_t sw = Switch(run);
    if (!ship || !ship->sim) return;
    // The navigation target goes to sim->target and into the running order's saved target, with
    // the same slot check as TARGET.
    ship->sim->target = target;
    if (ShipInfo *info = ship->sim->shipInfo; info && info->currentOrder >= 0 && info->currentOrder < kOrderSlots)
        info->orders[info->currentOrder].savedTarget = dunHandleOf(target);
    PlayerTargetChanged(ship, target, sw);
}

// Only one object is ignored at a time: each call replaces the previous one, null included, and
// restarts the countdown at 500.
void Ignore(SceneItem *o) {
    gWorldSharedState.dunIgnoredObject = o;
    gWorldSharedState.dunIgnoreCountdown = kIgnoreCountdown;
}

void StIgnoreNav(ScriptRun &run) {
    SceneItem *o = Object(run);
    // IGNORE_NAV removes the object as a navigation target everywhere; IGNORE_WEP below removes it
    // as a weapon goal.
    if (o) dunForgetTargetEverywhere(o);
    Ignore(o);
}

void StIgnoreWep(ScriptRun &run) {
    SceneItem *o = Object(run);
    if (o) dunForgetGoalEverywhere(o);
    Ignore(o);
}

// ---- Waypoints and Lagrange points -----------------------------------------------------------

// The waypoint's marker, or the mark that it has none.
void GiveMarker(SceneItem *o, const char *label, bool marker, double x, double y, double z) {
    // The object must have an avatar with a root. With a marker, a new HUD becomes the root's
    // model and the root is flagged MarkerRoot, which dunWaypointVisited relies on.
    TDP *root = o->avatar->root;
    if (!marker) {
        o->avatar->flags |= AvatarFlag::NoMarker;
        root->flags |= TDPFlag::Joint;
        return;
    }
    o->avatar->flags |= AvatarFlag::NavigationBody;
    HUD *hud = dunAllocHUD();
    dunCall(ScriptHud().addMarker, hud, label, o, x, y, z);
    root->model = hud;
    root->flags |= TDPFlag::MarkerRoot;
}

// This matches objects whose control routine is the one WAYPT and CreateScriptWaypoint install.
bool IsWaypoint(const SceneItem *o) {
    return o && (o->flags & SceneFlag::InUse) && o->avatar && o->control == dunSimAttachToTarget;
}

void StWaypt(ScriptRun &run) {
    ScriptSymbol *symbol = DecodeSymbolOperand(run, SymKind::SceneItem);
    const char *label = DecodeTextOperand(run);
    // Script coordinates are scaled by 100: 1.5 becomes 150.0.
    double x = DecodeNumberOperand(run) * 100.0, y = DecodeNumberOperand(run) * 100.0,
           z = DecodeNumberOperand(run) * 100.0;
    // The marker is given unless the switch is OFF (absent counts as ON). Chaining happens only on
    // an explicit ON.
    const int32_t marker = Switch(run);
    const int32_t chain = Switch(run);
    Vec3 offset;
    // The optional offset is scaled by 100 like the position.
    offset.x = OptionalNumberOperand(run) * 100.0f;
    offset.y = OptionalNumberOperand(run) * 100.0f;
    offset.z = OptionalNumberOperand(run) * 100.0f;
    if (gWorldSharedState.currentMission == 13 && !std::strcmp(label, "Inter")) z = 5000000.0;
    SceneItem *o = CreateScriptObject(nullptr, dunSimAttachToTarget, dunSimStickToGoal);
    ScriptSetSymbolObject(symbol, o);
    o->linkRecord = symbol;
    o->flags |= SceneFlag::Appended;
    TDP *root = o->avatar->root;
    // The waypoint has no actor and takes no collisions.
    root->flags &= ~(TDPFlag::HasActor | TDPFlag::Collidable);
    root->offset = offset;
    // The placement mode adjusts x, y and z before both the position and the marker use them.
    ApplyPlacementMode(&x, &y, &z);
    SetScriptObjectPosition(o, x, y, z);
    o->sim->flags |= SimFlag::Lds;
    o->sim->goal = nullptr;
    o->avatar->waypointName = label;
    o->avatar->waypointBack = nullptr;
    SceneItem *previous = ScriptSymbolObject(gScriptCompilerState.symLastWaypt);
    // Chaining links both ways: the new waypoint points back to the last one, and the last one
    // points forward to it. The check against o keeps a waypoint from linking to itself.
    if (chain == 0 && IsWaypoint(previous) && previous != o) {
        o->avatar->waypointBack = previous;
        o->avatar->waypointForward = nullptr;
        previous->avatar->waypointForward = o;
    }
    // The last-waypoint symbol is updated whether or not this waypoint was chained, so the next
    // chained WAYPT links to it.
    ScriptSetSymbolObject(gScriptCompilerState.symLastWaypt, o);
    GiveMarker(o, label, marker != 1, x, y, z);
    dunCopySimToModel(o);
}

void StAttachWaypt(ScriptRun &run) {
    SceneItem *a = Object(run);
    ScriptSymbol *b = DecodeSymbolOperand(run, SymKind::SceneItem | SymKind::MustExist);
    if (!a || !a->sim) return;
    // The goal is the object the symbol holds now; the symbol is also kept in goalSymbol.
    a->sim->goal = ScriptSymbolObject(b);
    a->sim->goalSymbol = b;
}

void StCountWaypts(ScriptRun &run) {
    // Both counters get the same value.
    gWorldSharedState.waypointCount = gWorldSharedState.dunWaypointTotal = Integer(run);
}

void StLagrange(ScriptRun &run) {
    ScriptSymbol *symbol = DecodeSymbolOperand(run, SymKind::SceneItem);
    const char *label = DecodeTextOperand(run);
    double x = DecodeNumberOperand(run) * 100.0, y = DecodeNumberOperand(run) * 100.0,
           z = DecodeNumberOperand(run) * 100.0;
    // A Lagrange point gets no control routines. It is flagged as a navigation body, its sim and
    // root both get a radius of 300000, and it logs contacts through dunContactLogBody.
    SceneItem *o = CreateScriptObject(nullptr, nullptr, nullptr);
    ScriptSetSymbolObject(symbol, o);
    o->linkRecord = symbol;
    TDP *root = o->avatar->root;
    root->flags &= ~TDPFlag::HasActor;
    ApplyPlacementMode(&x, &y, &z);
    SetScriptObjectPosition(o, x, y, z);
    o->sim->flags |= SimFlag::Lds;
    o->avatar->flags |= AvatarFlag::NavigationBody | AvatarFlag::LagrangeTurned;
    o->avatar->waypointName = label;
    o->sim->radius = 300000.0f;
    root->radius = 300000.0f;
    root->flags |= TDPFlag::MarkerRoot | 0x2010u;
    o->avatar->contactHandler = dunContactLogBody;
    o->avatar->collisionPriority = 88;
    dunCopySimToModel(o);
}

// ---- Star systems --------------------------------------------------------------------------

void StSystem(ScriptRun &run) {
    const char *star = DecodeTextOperand(run);
    const char *body = DecodeTextOperand(run);
    // A mission started without the start-up scripts' GENESIS still finds
    // its stars.
    if (!gWorldUniverseState.dunUniverseCreated) dunCreateUniverse();
    // The ship moves first and the old system's objects go after it: the
    // player's ship and what it carries belong to the new system by then.
    if (!MoveToSystem(star, body)) return;
    // The clear gets zero vectors for both positions, and script events are dispatched only after
    // the clear.
    const Vec3d none = {0.0, 0.0, 0.0};
    dunClearSystemObjects(gWorldSharedState.dunCurrentSystem, &none, &none);
    DispatchScriptEvents(run);
}

// Takes no operands and sets the star map's record flag to 0xFF.
void StRecSystem(ScriptRun &) { gWorldUniverseState.dunStarMap.recordSystem = 0xFF; }

void StSetTargLp(ScriptRun &run) {
    // The star is checked to 0 to 255 before it is stored; the body is whatever dunFindBody finds
    // for that star and name.
    const int32_t star = CheckedInteger(run, kStarSystem);
    const char *body = DecodeTextOperand(run);
    if (run.refused) return;
    gWorldSharedState.dunTargetLpStar = star;
    gWorldSharedState.dunTargetLpBody = dunFindBody(star, body);
}

// ---- The player's ship ---------------------------------------------------------------------

void StPlayerDamage(ScriptRun &run) {
    const char *name = DecodeTextOperand(run);
    // The percentage becomes a fraction: 30 gives 0.3.
    const float percent = float(CheckedNumber(run, kDamagePercent));
    const int32_t sw = Switch(run);
    if (run.refused) return;
    EngComponent *c =
        gWorldObjectsState.dunPlayerShip ? dunFindComponentByName(gWorldObjectsState.dunPlayerShip, name) : nullptr;
    if (!c) return;
    // The fraction is compared with 50, so every call marks the component
    // damaged; that is the rule the missions were written against.
    const float v = percent / 100.0f;
    ShipInfo *info = ShipOf(gWorldObjectsState.dunPlayerShip);
    // The subsystem bits are cut to 16 bits when they are added to the mask.
    if (v < 50.0f && info) info->damage.mask |= uint16_t(c->subsystemBits);
    // The level is only ever lowered: a level of 0.2 stays 0.2 when given 0.3.
    if (c->level > v) c->level = v;
    // ON switches the component on and OFF switches it off; with no switch, its state is left
    // alone.
    if (sw == 0) c->switchedOn = 1;
    if (sw == 1) c->switchedOn = 0;
}

// ON sets every bit of the repairs switch and OFF clears it.
void StRepairs(ScriptRun &run) { gWorldSharedState.dunRepairsSwitch = RequiredSwitch(run) == 0 ? 0xFFFFFFFFu : 0; }

void SimFlagSwitch(ScriptRun &run, uint32_t flag) {
    SceneItem *o = Object(run);
    const bool on = RequiredSwitch(run) == 0;
    if (!o || !o->sim) return;
    // ON sets the flag and OFF clears it.
    if (on) o->sim->flags |= flag;
    else o->sim->flags &= ~flag;
}

void StNoUndock(ScriptRun &run) { SimFlagSwitch(run, SimFlag::Clamped); }
void StRemoteOk(ScriptRun &run) { SimFlagSwitch(run, SimFlag::RemoteControllable); }
// ON stores 0xFF and OFF stores 0.
void StLockAutopilot(ScriptRun &run) { gWorldUniverseState.dunAutopilotLock = RequiredSwitch(run) == 0 ? 0xFF : 0; }

void StShipSysKill(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t system = CheckedInteger(run, kSubsystem);
    const float percent = float(OptionalCheckedNumber(run, kSysKillPercent));
    if (run.refused) return;
    // A percentage below 0 gives 0, exactly 0 gives 1, and any other value is divided by 100: 25
    // gives 0.25 and 150 gives 1.5.
    const float f = percent < 0.0f ? 0.0f : percent == 0.0f ? 1.0f : percent / 100.0f;
    if (!o || !o->sim) return;
    if (system < 0) {
        if (ShipInfo *info = o->sim->shipInfo) {
            // For the hull, the repair pool becomes repairValues[1] times f, and the hull becomes
            // 100 - 100f, both truncated: f = 0.25 leaves a hull of 75.
            info->repairPool = ScriptTrunc(float(info->repairValues[1]) * f);
            o->sim->hull = ScriptTrunc(100.0f - 100.0f * f);
        }
        return;
    }
    dunSetSubsystemState(o, system, f);
}

void StDestroy(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t sw = Switch(run);
    // With OFF, no delay operand is read; otherwise an optional delay is read, and a negative one
    // is posted as 0.
    const int32_t delay = sw == 1 ? 0 : ScriptTrunc(OptionalNumberOperand(run));
    if (!o || !(o->flags & SceneFlag::InUse)) return;
    // OFF posts a remove message with no damage record. ON or no switch posts a destroyed message
    // with an empty damage record after the delay.
    if (sw == 1) {
        dunMsgPost(o->receiverId, o->receiverId, 0, MsgRemove, 0, nullptr);
    } else {
        const DamageRecord record = {};
        dunPostDamageRecord(o->receiverId, o->receiverId, uint32_t(delay < 0 ? 0 : delay), MsgDestroyed, &record);
    }
    // In both cases the object is recorded as destroyed by itself.
    if (o->avatar) o->avatar->destroyedBy = o;
}

}  // namespace

// ---- Support routines ------------------------------------------------------------------------

SceneItem *CreateScriptWaypoint(double x, double y, double z, ScriptSymbol *symbol, int withMarker, int noCreate,
                                const char *label) {
    // The symbol's object is reused if it has one. Otherwise a new object is made unless noCreate
    // is set, and noCreate with nothing to reuse returns null. Unlike WAYPT, this applies no
    // placement mode, no Lds flag, no offset and no chaining, and it adds SolarBody.
    SceneItem *o = symbol ? ScriptSymbolObject(symbol) : nullptr;
    if (!o) {
        if (noCreate) return nullptr;
        o = CreateScriptObject(nullptr, dunSimAttachToTarget, dunSimStickToGoal);
        if (symbol) ScriptSetSymbolObject(symbol, o);
    }
    o->linkRecord = symbol;
    o->flags |= SceneFlag::Appended | SceneFlag::SolarBody;
    TDP *root = o->avatar->root;
    root->flags &= ~(TDPFlag::HasActor | TDPFlag::Collidable);
    SetScriptObjectPosition(o, x, y, z);
    o->sim->goal = nullptr;
    o->avatar->waypointName = label;
    o->avatar->partner = nullptr;
    GiveMarker(o, label, withMarker != 0, x, y, z);
    dunCopySimToModel(o);
    return o;
}

// True only when the root carries every MarkerRoot bit and has a model, and that model, read as
// the HUD GiveMarker attaches, has its MarkerVariant flag set.
bool dunWaypointVisited(const SceneItem *waypoint) {
    const TDP *root = waypoint && waypoint->avatar ? waypoint->avatar->root : nullptr;
    if (!root || (root->flags & TDPFlag::MarkerRoot) != TDPFlag::MarkerRoot || !root->model) return false;
    return (static_cast<const HUD *>(root->model)->flags & HudFlag::MarkerVariant) != 0;
}

// The statement rows end with the {0, nullptr} row.
const ScriptStatementRow kOrderStatements[] = {SCRIPT_STATEMENT_ROWS(Order){0, nullptr}};
