// Group statements (the automatic group of new ships, fresh group numbers,
// leaders and their followers), asteroids, the debris and screen-static
// settings, and the switches that forbid the LDS drive.
#include <cmath>

#include "RES/store/resman.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "present/views.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/settings.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/statements/objects.h"
#include "script/statements/statements.h"
#include "world/damage/contact.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/lds.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// The combat stance a group leader takes.
constexpr uint32_t kLeaderStance = 0x1400;
// The Sim flag of a ship that may not use its LDS drive.
constexpr uint32_t kNoLdsFlag = 0x200000;

// Reads a number operand and truncates it with ScriptTrunc, with no range check; STATIC is its
// only user here.
int32_t Integer(ScriptRun &run) { return ScriptTrunc(DecodeNumberOperand(run)); }

// A ship keeps its group in 16 bits (the automatic group goes into the
// ships made next); a group looked for may be any. The debris counts are
// 16-bit too, and their colour a byte.
constexpr ScriptRange kGroup{"group", -32768, 32767, "a ship's 16-bit group"};
// Any integer may be sought, because GETLEADER only compares it with each ship's stored 16-bit
// group, so a value outside 16 bits simply matches no ship.
constexpr ScriptRange kGroupSought = ScriptAnyInteger("group");
constexpr ScriptRange kDebris{"debris count", -32768, 32767, "the 16-bit debris counts"};
constexpr ScriptRange kColourByte{"colour", 0, 255, "the debris colour is a byte"};
// Yields the keyword's index within ON..OFF, so ON is 0 and OFF is 1; every caller in this file
// tests only for 1.
int32_t Switch(ScriptRun &run) { return OptionalKeywordInRange(run, Sc::On, Sc::Off); }

// Null unless the item exists and has a sim that carries ship info, so callers need only the one
// check.
ShipInfo *ShipOf(SceneItem *o) { return o && o->sim ? o->sim->shipInfo : nullptr; }

template <class F>
void ForEachShip(F &&f) {
    // Walks the list from dunFirstObjectWithFlags(0) and calls f only for items that have ship
    // info, passing the item and its ShipInfo.
    for (SceneItem *o = dunFirstObjectWithFlags(0); o; o = dunNextObjectWithFlags(o, 0))
        if (ShipInfo *s = ShipOf(o)) f(o, s);
}

// With an object symbol the ship joins group g, and becomes a wingman when the player's group is
// already g; without one, g becomes the automatic group for ships made later.
void StGroup(ScriptRun &run) {
    const int32_t g = CheckedInteger(run, kGroup);
    // A group outside 16 bits refuses the statement before anything changes.
    if (run.refused) return;
    if (ScriptSymbol *symbol = OptionalSymbolRecord(run)) {
        // The symbol is marked as a scene item whether or not it names a ship.
        symbol->kind |= SymKind::SceneItem;
        SceneItem *o = ScriptSymbolObject(symbol);
        ShipInfo *ship = ShipOf(o);
        if (!ship) return;
        ship->group = int16_t(g);
        const ShipInfo *player = ShipOf(gWorldObjectsState.dunPlayerShip);
        if (player && o != gWorldObjectsState.dunPlayerShip && player->group == g) dunai_AddWingman(o);
        return;
    }
    gScriptInterpState.autoGroup = g;
    // The counter is kept above every group named here so NEWGROUP never hands out one already
    // used: GROUP 5 with the counter at 3 sets it to 6, and the next NEWGROUP gives 6.
    if (g >= gScriptInterpState.groupCounter) gScriptInterpState.groupCounter = g + 1;
}

// Takes the counter's value as the automatic group and advances it, so each call yields a fresh
// number.
void StNewGroup(ScriptRun &) { gScriptInterpState.autoGroup = gScriptInterpState.groupCounter++; }

void StGroupLeader(ScriptRun &run) {
    SceneItem *leader = DecodeObjectOperand(run, true);
    ShipInfo *ship = ShipOf(leader);
    // Group 0 counts as no group, so a ship in it cannot lead.
    if (!ship || ship->group == 0) return;
    // GETLEADER looks for the GroupHolder flag.
    ship->flags |= ShipFlag::GroupHolder;
    leader->sim->flags |= kLeaderStance;
    // Only ships already in the group are pointed at this leader; ships that join the group later
    // are not.
    ForEachShip([&](SceneItem *o, ShipInfo *s) {
        if (o != leader && s->group == ship->group) s->leader = leader;
    });
}

void StUnleader(ScriptRun &run) {
    if (SceneItem *o = DecodeObjectOperand(run, true)) dunPassGroupFlag(o);
}

void StGetLeader(ScriptRun &run) {
    const int32_t g = CheckedInteger(run, kGroupSought);
    ScriptSymbol *symbol = DecodeSymbolOperand(run, SymKind::SceneItem);
    if (run.refused) return;
    SceneItem *found = nullptr;
    // Every ship is visited, so if several hold the flag the last in list order wins; with none
    // the symbol keeps its old object.
    ForEachShip([&](SceneItem *o, ShipInfo *s) {
        if (s->group == g && (s->flags & ShipFlag::GroupHolder)) found = o;
    });
    if (found) ScriptSetSymbolObject(symbol, found);
}

void StDink(ScriptRun &run) {
    const float n = DecodeNumberOperand(run), factor = DecodeNumberOperand(run);
    const int32_t colour = OptionalCheckedInteger(run, kColourByte);
    // Both the count and the count times factor must fit 16 bits: n 20 with factor 1.5 stores 20
    // and 30, while n 30000 with factor 2 gives 60000 and refuses.
    if (run.refused || !ScriptNumberFits(run, n, kDebris) || !ScriptNumberFits(run, double(n) * factor, kDebris))
        return;
    gWorldSharedState.dunDebrisCount = int16_t(ScriptTrunc(n));
    gWorldSharedState.dunDebrisCountLarge = int16_t(ScriptTrunc(double(n) * factor));
    // A colour of 0 keeps the current debris colour.
    if (colour != 0) gWorldSharedState.dunDebrisColour = uint8_t(colour);
}

void StStatic(ScriptRun &run) {
    gScriptMissionState.screenStatic = Integer(run);
    // NAV is chosen for any station but weapons and engineering.
    const char *screen = gWorldSharedState.StationId == Station::Wep   ? "WEP"
                         : gWorldSharedState.StationId == Station::Eng ? "ENG"
                                                                       : "NAV";
    dunCall(ScriptGui().reenterScreen, screen);
}

// OFF stores 0; ON or no keyword stores 0xFF.
void StFixedAsteroids(ScriptRun &run) { gWorldSharedState.dunFixedAsteroids = Switch(run) == 1 ? 0 : 0xFF; }

void StAsteroid(ScriptRun &run) {
    ScriptSymbol *symbol = DecodeSymbolOperand(run, SymKind::SceneItem);
    ScriptSymbol *model = DecodeSymbolOperand(run, SymKind::Model | SymKind::MustExist);
    const int32_t kind = Integer(run);
    double x = DecodeNumberOperand(run), y = DecodeNumberOperand(run), z = DecodeNumberOperand(run);
    const float a = OptionalNumberOperand(run), b = OptionalNumberOperand(run);
    // If the model does not load, the symbol is set to null and nothing is placed.
    void *shape = resmanLoad(ScriptSymbolResource(model));
    SceneItem *rock = shape ? dunCreateFreeObject(kind, shape) : nullptr;
    ScriptSetSymbolObject(symbol, rock);
    if (!rock || !rock->sim || !rock->avatar) return;
    ApplyPlacementMode(&x, &y, &z);
    SetScriptObjectPosition(rock, x, y, z);
    rock->yawSpin = a;
    rock->pitchSpin = b;
    rock->avatar->secondHandler = dunDamageWithDebris;
}

void StNoLds(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, true);
    const int32_t own = Switch(run), all = Switch(run);
    if (o && o->sim) {
        Sim *s = o->sim;
        // OFF lifts this ship's ban on the drive; ON or no keyword sets it.
        if (own == 1) {
            s->flags &= ~kNoLdsFlag;
        } else {
            s->flags |= kNoLdsFlag;
            if (o == gWorldObjectsState.dunControlledObject) gCoreState.frame.dunTimeScale = 1.0f;
            // In the drive the forward thrust holds the LDS speed.
            if (s->flags & SimFlag::Lds) s->thrust.z = 0.0f;
        }
    }
    // The second switch sets the universe-wide LDS ban in the same way, even when no object was
    // decoded.
    gWorldUniverseState.dunLdsOff = all == 1 ? 0 : 0xFF;
}

}  // namespace

// The rows come from SCRIPT_STATEMENT_ROWS(Group), ended by a row with a zero code and a null
// routine.
const ScriptStatementRow kGroupStatements[] = {SCRIPT_STATEMENT_ROWS(Group){0, nullptr}};
