// The player's wing and its commands.
#include "ai/brain/wing.h"

#include <cstdio>
#include <cstring>

#include "ai/ai_state.h"
#include "ai/scores/scores.h"
#include "ai/states/states.h"
#include "world/flight/docking.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/services.h"
#include "world/shared_state.h"

// Code 7's confirmation and the "no target" refusal share text 15.
const WingCommandDef dunWingCommands[kWingCommands] = {
    {17, 0, 0, 0, 0}, {9, 0, 0, 0, 0},  {10, 0, 1, 1, 0}, {11, 1, 0, 1, 0}, {12, 1, 0, 1, 0},
    {13, 0, 0, 0, 0}, {14, 0, 0, 0, 0}, {15, 0, 0, 0, 0}, {18, 1, 0, 1, 0},
};

namespace {

// Every command uses the one order slot under this name, so a new command replaces the previous
// one.
constexpr const char *kOrderName = "FollowPlayer";
// Start states indexed by WingCode. Escort's entry is replaced at run time, and Hold returns
// before any state is set.
constexpr uint32_t kStartStates[kWingCommands] = {0, 44, 46, 28, 0, 63, 34, 63, 14};
constexpr uint32_t kStateEscort = 51, kStateCombatFollower = 43;
// Engage sets the stance bits to kFlee, which dunChooseAttackTactic answers with kStateEscFlee.
constexpr uint32_t kAggressive = 0x1400, kStance = 0x1C00, kFlee = 0x1000;
constexpr uint32_t kDockMaskIgnored = 0x40000000 | 0x800 | 0x4;
constexpr uint32_t kOrderParameter = 5;

ShipInfo *ShipOf(const SceneItem *o) { return o && o->sim ? o->sim->shipInfo : nullptr; }

// Missing text becomes an empty string, so the printf calls never get a null pointer.
const char *Text(int n) {
    const char *t = dunCall(dunGui().cockpitText, n);
    return t ? t : "";
}

// A negative message leaves dunWingText as it was. The function always returns false, so callers
// can write return Refuse(...).
bool Refuse(int message) {
    if (message >= 0) std::snprintf(gAiState.dunWingText, sizeof gAiState.dunWingText, "%s", Text(message));
    return false;
}

// True while the current order started in one of the docking states 14..16; Dock's start state is
// 14. An out-of-range currentOrder reads as not docking.
bool Docking(const ShipInfo *info) {
    const int k = info->currentOrder;
    if (k < 0 || k >= kOrderSlots) return false;
    const uint32_t s = info->orders[k].startState;
    return s == 14 || s == 15 || s == 16;
}

bool SameSystem(const SceneItem *a, const SceneItem *b) { return a && b && a->systemNumber == b->systemNumber; }

// The command and the mission clock are recorded only when the order call returned a slot above 0.
void Command(SceneItem *commander, WingSlot &slot, int code) {
    const int16_t k = dunai_GiveWingOrder(commander, slot.object, code);
    if (k > 0) {
        slot.lastCommand = uint16_t(code);
        slot.commandTime = uint32_t(gWorldSharedState.missionClock);
    }
}

}  // namespace

// Only the first two "%s" are replaced, and null arguments print as nothing. Passing "%s" as an
// argument keeps a placeholder for a later pass. For example, "%s attacks %s" with "%s" and
// "Alpha" gives "%s attacks Alpha". The output is truncated to size.
void dunai_ComposeWingText(char *out, size_t size, const char *text, const char *first, const char *second) {
    if (!out || size == 0) return;
    std::string s;
    int used = 0;
    for (const char *p = text ? text : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && used < 2) {
            s += (used++ == 0 ? first : second) ?: "";
            ++p;
        } else {
            s += *p;
        }
    }
    std::snprintf(out, size, "%s", s.c_str());
}

void dunai_ResetWing() {
    std::memset(gAiState.dunWing, 0, sizeof gAiState.dunWing);
    // -1 means the next command goes to the whole wing.
    gAiState.dunWingSelected = -1;
    gAiState.dunWingDisplayTimer = 0;
    gAiState.dunWingText[0] = 0;
}

// Empties slots whose object is no longer in use or has no Sim. It runs before each search, so
// later code may read ->sim.
void dunai_PruneWing() {
    for (WingSlot &w : gAiState.dunWing)
        if (w.object && (!(w.object->flags & SceneFlag::InUse) || !w.object->sim)) w.object = nullptr;
}

bool dunai_AddWingman(SceneItem *ship) {
    if (gAiState.dunSuspendSwitch || !ship) return false;
    dunai_PruneWing();
    int free = -1;
    // The whole table is checked for a duplicate. Scanning downward leaves free at the lowest
    // empty slot.
    for (int i = kWingSlots - 1; i >= 0; --i) {
        if (gAiState.dunWing[i].object == ship) return false;
        if (!gAiState.dunWing[i].object) free = i;
    }
    if (free < 0) return false;
    gAiState.dunWing[free] = WingSlot{ship, 0, 0, 0};
    return true;
}

// Only slot 0 is checked.
bool dunai_WingCommandIs(int command) {
    return gAiState.dunWing[0].object && gAiState.dunWing[0].lastCommand == command;
}

bool dunai_CanGiveWingCommand(SceneItem *commander, SceneItem *wingman, int code, bool readOut) {
    (void)commander;
    if (code < 0 || code >= kWingCommands) return Refuse(-1);
    const WingCommandDef &row = dunWingCommands[code];
    SceneItem *controlled = gWorldObjectsState.dunControlledObject;
    SceneItem *G = controlled && controlled->sim ? controlled->sim->goal : nullptr;
    SceneItem *T = controlled && controlled->sim ? controlled->sim->target : nullptr;
    // O is the object the command names and defaults to the player's goal; named defaults to the
    // player's target. In read-out, O comes from the wingman: its subject for Defend, the player's
    // target for target rows, and otherwise its own goal.
    SceneItem *O = G, *named = T;
    if (readOut && wingman && wingman->sim) {
        if (code == WingCode::Defend) O = wingman->avatar ? wingman->avatar->subject : nullptr;
        else if (row.usesTarget) O = T;
        else O = wingman->sim->goal;
        named = O ? O : T;
    }
    const ShipInfo *mine = ShipOf(wingman);
    if (!mine) return Refuse(-1);
    // Attack, Defend, Escort and Dock are refused when they would point the wingman at itself.
    const bool aimed = code == 2 || code == 3 || code == 4 || code == 8;
    if (aimed && O == wingman) return Refuse(WingText::OwnSide);
    if (!SameSystem(wingman, controlled)) return Refuse(-1);
    const ShipInfo *theirs = ShipOf(O);
    if (code == WingCode::AttackMyTarget && theirs && theirs->side == mine->side) return Refuse(WingText::OwnSide);
    if (code == WingCode::Dock && theirs && O->avatar) {
        const uint32_t mask = dunai_SideTargetMask(commander) & ~kDockMaskIgnored;
        const uint32_t f = O->avatar->flags;
        const int type = theirs->typeCode;
        if ((f & mask) && !(f & AvatarFlag::Dead) && type != 4 && type != 1 && type != 11)
            return Refuse(WingText::OwnSide);
    }
    if (code == WingCode::Defend && O && O->avatar && wingman->avatar &&
        !(O->avatar->flags & wingman->avatar->flags & AvatarFlag::SideBits))
        return Refuse(WingText::NoCommonSide);
    const char *text = Text(row.message);
    // Rows 0, 1 and 5..7 copy their text unchanged; rows 2, 3, 4 and 8 name an object.
    if (!row.namesObject) {
        std::snprintf(gAiState.dunWingText, sizeof gAiState.dunWingText, "%s", text);
        return true;
    }
    SceneItem *object = nullptr;
    if (row.usesTarget) {
        if (!named) return Refuse(WingText::NoTarget);
        object = named;
    }
    if (row.usesGoal) {
        if (!O) return Refuse(WingText::NoGoal);
        object = O;
    }
    const ShipInfo *info = ShipOf(object);
    if (!info) return Refuse(WingText::NoTarget);
    const bool hidden = object->avatar && (object->avatar->flags16 & AvatarState::NoContact);
    const char *name = info->name ? info->name : info->className;
    // The first "%s" is kept for the wingman's name, and the object fills the second. An object
    // marked NoContact shows a blank, and a missing name falls back to className.
    dunai_ComposeWingText(gAiState.dunWingText, sizeof gAiState.dunWingText, text, "%s",
                          hidden ? " " : (name ? name : " "));
    return true;
}

int16_t dunai_GiveWingOrder(SceneItem *commander, SceneItem *wingman, int code) {
    if (!wingman || wingman == gWorldObjectsState.dunControlledObject || code < 0 || code >= kWingCommands) return -1;
    ShipInfo *info = ShipOf(wingman);
    if (!info) return -1;
    // Every command but StandDown first breaks off any dock. The check below also rewrites
    // dunWingText.
    if (code != WingCode::StandDown && dunGetDockedPartner(wingman)) dunUndock(wingman);
    if (!dunai_CanGiveWingCommand(commander, wingman, code, false)) return -1;
    Sim *s = wingman->sim;
    // A docking order gives back its ports before the slot is overwritten.
    if (Docking(info)) dunReleaseDockingPorts(wingman, s->target);
    // A full brain refuses the command rather than losing its
    // self-preservation slot.
    const int16_t slot = dunai_FindOrAddOrderSlot(info, kOrderName);
    if (slot < 0) return -1;
    dunai_SetOrder(info, slot, 0, 0, 0, 100, dunai_EvalDefault, kOrderParameter, 0);
    info->orders[slot].priority = 100;
    SceneItem *controlled = gWorldObjectsState.dunControlledObject;
    SceneItem *G = controlled && controlled->sim ? controlled->sim->goal : nullptr;
    SceneItem *T = controlled && controlled->sim ? controlled->sim->target : nullptr;
    uint32_t state = kStartStates[code];
    switch (code) {
    // Hold sets the order with priority 100 but never sets a state or starts it.
    case WingCode::Hold: return slot;
    case WingCode::FollowMe:
        if (ShipInfo *lead = ShipOf(commander)) {
            info->group = lead->group;
            lead->flags |= ShipFlag::GroupHolder;
            // OR keeps the commander's other stance bits.
            commander->sim->flags |= kAggressive;
        }
        info->leader = commander;
        break;
    case WingCode::AttackMyTarget:
        s->goal = s->target = G;
        s->flags |= kAggressive;
        break;
    case WingCode::Defend: wingman->avatar->subject = G; break;
    // With a ship as the player's target, the wingman joins that ship's group with the player's
    // goal as leader and follows it in combat. Otherwise it escorts the goal.
    case WingCode::Escort:
        if (ShipInfo *t = ShipOf(T)) {
            state = kStateCombatFollower;
            info->group = t->group;
            info->leader = G;
            t->flags |= ShipFlag::GroupHolder;
            T->sim->flags |= kAggressive;
        } else {
            state = kStateEscort;
            s->target = G;
        }
        break;
    case WingCode::Engage:
        // The goal becomes the target only when the player has a target. The stance is replaced
        // outright, not ORed.
        if (T) s->target = G;
        s->flags = (s->flags & ~kStance) | kFlee;
        break;
    // StandDown rewrites the order at priority 0.
    case WingCode::StandDown: dunai_SetOrder(info, slot, 0, 0, 0, 0, dunai_EvalDefault, 0, 0); break;
    case WingCode::Dock:
        if (T) s->target = G;
        break;
    default: break;
    }
    // The state must be set before the order starts.
    dunai_SetOrderState(info, slot, state, 0, 0, 0);
    dunai_StartOrder(wingman, slot);
    return slot;
}

void dunai_CommandWing(SceneItem *commander, int code) {
    if (gAiState.dunSuspendSwitch) return;
    dunai_PruneWing();
    const int selected = gAiState.dunWingSelected;
    // With nothing selected, every wingman in the controlled object's system is commanded. Dock is
    // never sent twice to a wingman already told to dock.
    if (selected == -1) {
        for (WingSlot &w : gAiState.dunWing) {
            if (!w.object || !SameSystem(w.object, gWorldObjectsState.dunControlledObject)) continue;
            if (code == WingCode::Dock && w.lastCommand == WingCode::Dock) continue;
            Command(commander, w, code);
        }
    } else if (selected >= 0 && selected < kWingSlots && gAiState.dunWing[selected].object) {
        WingSlot &w = gAiState.dunWing[selected];
        if (SameSystem(w.object, gWorldObjectsState.dunControlledObject) &&
            !(code == WingCode::Dock && w.lastCommand == WingCode::Dock))
            Command(commander, w, code);
    }
    // The selection resets so the next command again goes to the whole wing.
    gAiState.dunWingSelected = -1;
    gAiState.dunWingDisplayTimer = kWingDisplayTicks;
}

const char *dunai_ListWing() {
    const char *heading = dunCall(dunGui().cockpitText, WingText::Heading);
    if (!heading) return nullptr;
    // The text lives in gAiState.wingList, so the pointer returned is valid only until the next
    // call rebuilds it. Slots print 1-based.
    gAiState.wingList = heading;
    gAiState.wingList += "\n";
    for (int i = 0; i < kWingSlots; ++i) {
        const SceneItem *o = gAiState.dunWing[i].object;
        if (!o) continue;
        const ShipInfo *info = ShipOf(o);
        char line[96];
        std::snprintf(line, sizeof line, "%i - %s\n", i + 1, info && info->name ? info->name : "");
        gAiState.wingList += line;
    }
    return gAiState.wingList.c_str();
}

void dunai_ListWingCommands(SceneItem *commander, std::string &out) {
    for (const WingSlot &w : gAiState.dunWing) {
        if (!w.object || w.object == gWorldObjectsState.dunControlledObject ||
            !SameSystem(w.object, gWorldObjectsState.dunControlledObject))
            continue;
        // The read-out overwrites dunWingText with a description of the wingman's last command.
        dunai_CanGiveWingCommand(commander, w.object, w.lastCommand, true);
        // A confirmation that names an object kept its first "%s" for the
        // wingman: each line says who took the command.
        const ShipInfo *info = ShipOf(w.object);
        const std::string who = info && info->name ? std::string(info->name) + " - " : std::string();
        char line[kWingTextBytes];
        // The wingman's "name - " fills the kept first "%s", and a further "%s" stays as written.
        // Text without any "%s" gets no name.
        dunai_ComposeWingText(line, sizeof line, gAiState.dunWingText, who.c_str(), "%s");
        out += line;
        out += "\n";
    }
}
