// The ship, weapon and docking statements: ship classes and their set-up,
// engines, lights, docking ports, weapons and their loads, docking and
// undocking, checkpoints and a few mission-wide switches; with the object
// creation and placement the ship statements share with the object
// statements, and PLAYER.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "RES/store/resman.h"
#include "RES/util.h"
#include "RES/vecmath.h"
#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/scores/scores.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "present/effects.h"
#include "present/effects/particles.h"
#include "present/p3d.h"
#include "present/scene.h"
#include "present/sky/flares.h"
#include "present/views.h"
#include "script/career/career.h"
#include "script/career/checkpoints.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/statements/ships.h"
#include "script/statements/statements.h"
#include "world/damage/contact.h"
#include "world/damage/engineering.h"
#include "world/damage/msghandler.h"
#include "world/flight/collision.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/step.h"
#include "world/objects/eventhooks.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/lds.h"
#include "world/universe/stations.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

// Each row pairs a class name with the set-up that ShipSetUp runs for it. The table is indexed by
// the value ShipClass reads between CORVETTE and RING, so the rows must stay in the order of those
// keywords.
const ShipClassRow kShipClassTable[kShipClassCount] = {
    {"Corvette", dunDefaultShipClassSetup},
    {"Freighter", dunDefaultShipClassSetup},
    {"Command", dunDefaultShipClassSetup},
    {"Headless", dunHeadlessShipClassSetup},
    {"Transporter", dunDefaultShipClassSetup},
    {"Cruiser", dunDefaultShipClassSetup},
    {"Patrol Combatant", dunDefaultShipClassSetup},
    {"C-Fighter", dunDefaultShipClassSetup},
    {"S-Fighter", dunDefaultShipClassSetup},
    {"Tug", dunDefaultShipClassSetup},
    {"Missile", dunDefaultShipClassSetup},
    {"Mine", dunMineShipClassSetup},
    {"Drone", dunDefaultShipClassSetup},
    {"Station", dunStationShipClassSetup},
    {"Destroyer", dunDefaultShipClassSetup},
    {"Carrier", dunDefaultShipClassSetup},
    {"Comm Relay", dunDefaultShipClassSetup},
    {"GunBase", dunDefaultShipClassSetup},
    // RING is a ship-class keyword (its kill points are scored) without a
    // class of its own: it gets the default set-up.
    {"Ring", dunDefaultShipClassSetup},
};

// Each field goes back to its value for a new mission: no FTL source, no disruption countdown, no
// docking or weapon-load request, and no last weapon for the weapon statements that act on it.
void ResetShipStatements() {
    gScriptMissionState.orbitType = 0;
    gScriptMissionState.disruptCountdown = 0;
    gAiState.dunLastWeapon = nullptr;
    gScriptMissionState.ftlSource = nullptr;
    gScriptMissionState.ftlSourceOn = 0;
    // Every byte is set to 0xFF, the value StDirectorAllow stores for a switch value of 0, so each
    // director event starts allowed.
    std::memset(gScriptMissionState.directorAllow, 0xFF, sizeof gScriptMissionState.directorAllow);
    gScriptMissionState.alienDevice = gScriptMissionState.alienDeviceNotice = 0;
    gScriptMissionState.dockingInProgress = 0;
    gScriptMissionState.weaponLoadRequest = 0;
}

// ---- Class set-up -----------------------------------------------------------------

int16_t dunSideFromBits(uint32_t flags) {
    // Only a single bit of the six yields a side, 1 to 6. No side bit, or more than one, gives 0:
    // for example 0x80 | 0x100 masks to 0x180 and falls to the default.
    switch (flags & 0x1F80) {
    case 0x80: return 1;
    case 0x100: return 2;
    case 0x200: return 3;
    case 0x400: return 4;
    case 0x800: return 5;
    case 0x1000: return 6;
    default: return 0;
    }
}

// The shared set-up for ship classes. It does nothing unless the object has a sim, a ShipInfo and
// an avatar. The other class set-ups call it first and then change what it set.
void dunDefaultShipClassSetup(SceneItem *o, const char *name) {
    if (!o || !o->sim || !o->sim->shipInfo || !o->avatar) return;
    dunai_DefaultOrders(o);
    ShipInfo *s = o->sim->shipInfo;
    // The two repair values are also the armour and the maximum hull of the
    // ship's damage block: without them a ship could never be destroyed.
    s->repairValues[0] = s->damage.armour = 50;
    // The two ranges and the flag bits below are fixed for every class that uses this set-up.
    s->repairValues[1] = s->damage.maximum = 250;
    s->ranges[0] = 15000000.0f;
    s->ranges[1] = 1500000.0f;
    // ShipSetUp overwrites this name with the mission's own name right after the set-up returns.
    s->className = name;
    o->avatar->flags |= 6;
    o->flags |= 0x202;
    o->avatar->contactHandler = dunCollideShips;
    // The side is read back from the avatar's side bits, so ShipSetUp sets those bits before it
    // calls the set-up.
    s->side = dunSideFromBits(o->avatar->flags);
}

void dunHeadlessShipClassSetup(SceneItem *o, const char *name) {
    dunDefaultShipClassSetup(o, name);
    // The default set-up returns quietly when these are null, so they are checked again before
    // this set-up's own fields are written.
    if (!o || !o->avatar) return;
    o->avatar->flags |= 0x4000000;
    o->control = dunControlFree;
    o->sizeA = 40.0f;
    o->sizeB = 120.0f;
}

void dunMineShipClassSetup(SceneItem *o, const char *name) {
    dunDefaultShipClassSetup(o, name);
    if (!o || !o->avatar || !o->sim) return;
    o->sim->controlValue = 5000;
    // This replaces the dunCollideShips handler that the default set-up just installed. Calling
    // the default after this line would undo it.
    o->avatar->contactHandler = dunProjectileImpact;
    o->avatar->collisionPriority = 40;
}

void dunStationShipClassSetup(SceneItem *o, const char *name) {
    dunDefaultShipClassSetup(o, name);
    if (!o || !o->avatar) return;
    // The default set-up's `|= 6` set bits 2 and 4. Here bit 4 is cleared and bit 8 set, so bit 2
    // stays.
    o->avatar->flags = (o->avatar->flags & ~4u) | 8u;
    dunMoveNextToCurrent(o);
}

namespace {

// The code of the statement's own token, not of an operand. It tells apart statements that share a
// handler, such as LIGHTS and LIGHTH, or DOCKREADY and its opposite.
uint32_t Code(const ScriptRun &run) { return gScriptCompilerState.scriptTokens[run.statement].code; }

// Operand keyword sets.
constexpr uint32_t kSideFirst = Sc::Neutral, kSideLast = Sc::Alliance;
// Each pair bounds a KeywordInRange or OptionalKeywordInRange call. The tables below are indexed
// by the value read in the matching range.
constexpr uint32_t kBehaviourFirst = Sc::Combat, kBehaviourLast = Sc::Resupply;
constexpr uint32_t kWeaponFirst = Sc::Beamcann, kWeaponLast = Sc::Sniper;
constexpr uint32_t kArcFirst = Sc::ArcFwd, kArcLast = Sc::ArcNorm;
constexpr uint32_t kDirectorFirst = Sc::DirDocking, kDirectorLast = Sc::DirLast;
constexpr uint32_t kDockTypeFirst = Sc::DocktypeUniversal, kDockTypeLast = Sc::DocktypeCommand;
constexpr uint32_t kDockFirst = Sc::DockOverride, kDockLast = Sc::DockNormal;
constexpr uint32_t kThrusterFirst = Sc::ThLatUp, kThrusterLast = Sc::ThAlways;
constexpr uint32_t kEmitFirst = Sc::EmitDrone, kEmitLast = Sc::EmitMothership;

// One flag word per behaviour keyword, six in all. ShipSetUp ORs one into the sim's flags only
// when a behaviour was given, that is when the value is 0 or more.
const uint32_t kBehaviourFlags[] = {0x400, 0x800, 0xC00, 0x1000, 0x1400, 0x20000000};
// StWeapon ORs three of these codes into one arc. Some codes overlap, for example 0x3 is 0x1 |
// 0x2, and 0x1 | 0x10 | 0x100 gives 0x111.
const uint16_t kArcCodes[] = {0x1,  0x2,  0x3,  0x4,  0x5,   0x6,   0x7,   0x8,   0x9,
                              0x10, 0x20, 0x30, 0x40, 0x100, 0x200, 0x300, 0x400, 0x800};
// Indexed by the dock behaviour keyword. The last entry, 0, adds no flag.
const uint32_t kDockFlags[] = {8, 256, 32, 64, 0};
// Indexed by the dock type keyword, which spans two values.
const uint32_t kDockTypes[] = {16, 1};

SceneItem *Object(ScriptRun &run) { return DecodeObjectOperand(run, true); }
// The number is truncated by ScriptTrunc, so fractions are dropped.
int32_t Integer(ScriptRun &run) { return ScriptTrunc(DecodeNumberOperand(run)); }
// An optional ON / OFF: 0, 1, or -1 when absent.
int32_t Switch(ScriptRun &run) { return OptionalKeywordInRange(run, Sc::On, Sc::Off); }
int32_t ShipClass(ScriptRun &run) { return KeywordInRange(run, Sc::Corvette, Sc::Ring); }
int32_t Side(ScriptRun &run) { return KeywordInRange(run, kSideFirst, kSideLast); }
// For example, side 1 gives 0x80, which dunSideFromBits maps back to 1. Side 0 gives 0x40, which
// lies outside its mask and so reads back as side 0.
uint32_t SideBit(int32_t side) { return 1u << (side + 6); }

// When optional is set and the next token is not a symbol, no operand is consumed and null is
// returned. Otherwise the symbol must name an existing model, and the model is loaded through the
// resource manager.
void *LoadedModel(ScriptRun &run, bool optional = false) {
    if (optional && ScriptPeek(run).code != Sc::Symbol) return nullptr;
    ResourceHandle *h = ScriptSymbolResource(DecodeSymbolOperand(run, SymKind::Model | SymKind::MustExist));
    return h ? resmanLoad(h) : nullptr;
}

// Null for a null object, a missing sim or a missing ShipInfo. Callers can test this one result
// instead of each link.
ShipInfo *ShipOf(SceneItem *o) { return o && o->sim ? o->sim->shipInfo : nullptr; }

// The numbers of the ship statements that go into fields of their own: a
// light's blink ticks and phase, a port's number and a ship's rank and
// skill, the rounds and racks of a weapon and a round's lifetime (16 bits
// each), a sub-target slot's chance (a byte), and the sub-target table's
// four places.
constexpr ScriptRange kBlinkTicks{"ticks", -32768, 32767, "a light's 16-bit ticks"};
constexpr ScriptRange kBlinkPhase{"phase", 0, 65535, "a light's 16-bit phase"};
constexpr ScriptRange kPortNumber{"number", -32768, 32767, "a port's 16-bit number"};
constexpr ScriptRange kRank{"rank", -32768, 32767, "a ship's 16-bit rank"};
constexpr ScriptRange kSkill{"skill", -32768, 32767, "a ship's 16-bit skill"};
constexpr ScriptRange kRounds{"rounds", 0, 65535, "a weapon's 16-bit rounds"};
constexpr ScriptRange kRacks{"racks", 0, 65535, "a weapon's 16-bit racks"};
// StLda checks its count against this, so the chances it reads always fit the table.
constexpr ScriptRange kSubTargets =
    ScriptAtMost("slot count", kDefenceSlots, "a ship's four sub-target slots", "4 at most");
constexpr ScriptRange kChance{"chance", 0, 255, "a sub-target slot's chance is a byte"};
constexpr ScriptRange kLifetime{"lifetime", 0, 65535, "a round's 16-bit lifetime"};
// A ship's two clocks keep the low 16 bits of any whole number; an engine
// light's colour (r x 65536 + g x 256 + b) is any 32-bit colour; a beam
// weapon's charge any whole number of rounds.
constexpr ScriptRange kShipClock = ScriptAnyInteger("clock");
constexpr ScriptRange kLightColour = ScriptAnyInteger("colour");
constexpr ScriptRange kCharge = ScriptAnyInteger("charge");

// The n-th docking port of a ship (0-based), or null when it has fewer.
DockingPort *PortAt(SceneItem *o, int32_t n) {
    // The walk stops early at a null link. For example, n = 2 on a ship with one port reaches null
    // after the first step and returns null.
    ShipInfo *s = ShipOf(o);
    if (!s || n < 0) return nullptr;
    DockingPort *p = s->ports;
    for (int32_t i = 0; p && i < n; ++i) p = p->next;
    return p;
}

// The model scale positions of lights and ports are divided by; a scale
// that was never set counts as 1 (it would divide by 0).
float ModelScale(const SceneItem *o) { return o && o->avatar && o->avatar->scale > 0 ? float(o->avatar->scale) : 1.0f; }

// Each placement ends here, after the position and any rotation are final, so the model copy sees
// the finished sim.
void FinishPlacement(SceneItem *o) {
    dunFindGravityWell(o);
    dunCopySimToModel(o);
}

// The placement mode adjusts the coordinates before they are set. The object is then pushed clear
// of other ships.
void Place(SceneItem *o, double x, double y, double z) {
    ApplyPlacementMode(&x, &y, &z);
    SetScriptObjectPosition(o, x, y, z);
    PushClearOfShips(o);
}

// The short name: the text after the last blank, or the whole text when it
// has none (or only a leading one).
const char *ShortName(const char *name) {
    // For example, "Alpha Wing Leader" gives "Leader", and " Leader" gives the whole text. The
    // result points into the same text, and a trailing blank gives an empty name.
    const char *blank = std::strrchr(name, ' ');
    return blank && blank != name ? blank + 1 : name;
}

void SetNames(SceneItem *o, const char *name) {
    ShipInfo *s = ShipOf(o);
    if (!s) return;
    // className keeps the full text and name points inside it. Both stay valid only as long as the
    // text does.
    s->className = name;
    s->name = ShortName(name);
}

// Turns a scene item into a ship of the given class and side. With replaceSide set, the avatar's
// flags are replaced by the side bit alone; otherwise the side bit is ORed in and earlier flags
// stay.
void ShipSetUp(SceneItem *o, int32_t shipClass, int32_t side, int32_t behaviour, const char *name, bool replaceSide) {
    if (!o || !o->sim || !o->avatar) return;
    if (replaceSide) o->avatar->flags = SideBit(side);
    else o->avatar->flags |= SideBit(side);
    o->flags |= 16;
    Sim *sim = o->sim;
    if (!sim->shipInfo) {
        sim->shipInfo = dunAllocShipInfo();
        // The sim's flight parameters live inside the new ShipInfo, so StEngine later writes
        // through this pointer into the ship's current parameters.
        sim->flight = &sim->shipInfo->current;
    }
    ShipInfo *s = sim->shipInfo;
    s->typeCode = uint16_t(shipClass);
    s->rank = 3;
    s->group = int16_t(gScriptInterpState.autoGroup);
    // When several group holders share the group, the last one found in the scene list becomes the
    // leader.
    if (s->group != 0) {
        SceneItem *head = dunSceneListHead();
        // The scene list is circular with a head node: the walk ends when it comes back to the
        // head, or at a null link.
        for (SceneItem *it = head->next; it && it != head; it = it->next) {
            ShipInfo *t = ShipOf(it);
            if (t && (t->flags & ShipFlag::GroupHolder) && t->group == s->group) s->leader = it;
        }
    }
    ShipInfo *player = ShipOf(gWorldObjectsState.dunPlayerShip);
    // Any new ship other than the player's joins the player's wing when the player's group matches
    // the automatic group, even when both are 0.
    if (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip != o && player &&
        player->group == gScriptInterpState.autoGroup)
        dunai_AddWingman(o);
    const ShipClassRow &row = kShipClassTable[shipClass];
    // The class set-up runs after the side bits and the ShipInfo are in place. SetNames then
    // replaces the class name it set.
    row.setup(o, row.name);
    SetNames(o, name);
    gScriptMissionState.randomShipNumber = uint8_t(dunRand15() % 100);
    if (behaviour >= 0) sim->flags |= kBehaviourFlags[behaviour];
}

// The symbol and the object point at each other. The object must not be null, since it is written
// to.
void GiveSymbol(ScriptSymbol *symbol, SceneItem *o) {
    ScriptSetSymbolObject(symbol, o);
    o->linkRecord = symbol;
}

// ---- Statements ----------------------------------------------------------------------

void StLocation(ScriptRun &run) {
    const char *star = DecodeTextOperand(run);
    int32_t count = Integer(run);
    // The planets are the strings that follow: a count past them would read
    // a name from what is no string. A count of 0 or below marks none.
    int32_t strings = 0;
    // Data tokens are counted from the current operand up to the first other token or the end of
    // the token list. No token is consumed.
    for (uint32_t pc = run.pc;
         pc < gScriptCompilerState.scriptTokenTop && gScriptCompilerState.scriptTokens[pc].code == Sc::Data; ++pc)
        ++strings;
    char most[32];
    std::snprintf(most, sizeof most, "%d at most", int(strings));
    if (!ScriptNumberFits(run, count, ScriptAtMost("planet count", strings, "the planet names that follow", most)))
        return;
    MissionifyStar(star);
    while (count > 0) {
        MissionifyPlanet(star, DecodeTextOperand(run));
        --count;
    }
    // Runs whatever the count, even when no planet was added.
    dunCall(ScriptHud().clearNavMapHighlights);
}

void StOrbType(ScriptRun &run) { gScriptMissionState.orbitType = Integer(run); }

// Disrupts an object's systems for a time. A duration of 0 or below posts no release message and
// gives a particle effect with its own fixed lifetime of 100.
void StDisrupt(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t duration = Integer(run);
    if (!o || !o->sim || !(o->flags & SceneFlag::InUse)) return;
    o->sim->flags |= 0x2000100;
    // The controlled object's time scale returns to normal speed.
    if (o == gWorldObjectsState.dunControlledObject) gCoreState.frame.dunTimeScale = 1.0f;
    TDP *part;
    if (duration <= 0) {
        part = CreateParticleSystem(o, nullptr, 2, 0x1000010, 100, 220, 0, 10000.0f, 180, 5.0f);
    } else {
        dunMsgPost(o->receiverId, o->receiverId, uint32_t(duration), MsgRelease, 0, nullptr);
        // Only the low 16 bits of the duration reach the particle system: for example, 70000 gives
        // 4464.
        part = CreateParticleSystem(o, nullptr, 2, 0x1000012, uint16_t(duration & 0xFFFF), 220, 0, 10000.0f, 180, 5.0f);
    }
    if (ParticleSystem *p = ParticleSystemOf(part)) BuildColourRamp(nullptr, p->ramp, 190, 200, 255, 190, 200, 255);
    // Only the player's ship gets the 250-tick countdown and the cockpit interference, and it
    // stops moving relative to its own body.
    if (o == gWorldObjectsState.dunPlayerShip) {
        gScriptMissionState.disruptCountdown = 250;
        // The cockpit's panels and views shake for as long.
        dunCall(dunGui().setInterference, 250);
        o->sim->bodyVelocity = {0.0f, 0.0f, 0.0f};
    }
}

// The symbol must name an existing object. The vital table and the object's Vital flag are kept in
// step.
void StAddVital(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::SceneItem | SymKind::MustExist);
    SceneItem *o = ScriptSymbolObject(s);
    if (!o) return;
    AddVitalObject(s, nullptr, 0.0f);
    o->flags |= SceneFlag::Vital;
}

void StRemoveVital(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::SceneItem | SymKind::MustExist);
    SceneItem *o = ScriptSymbolObject(s);
    if (!o) return;
    RemoveVitalObject(s);
    o->flags &= ~SceneFlag::Vital;
}

// Sets up an existing object as a ship. Because replaceSide is true, the avatar's flags are
// replaced by the side bit alone.
void StShip(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::SceneItem);
    const char *name = DecodeTextOperand(run);
    const int32_t shipClass = ShipClass(run);
    const int32_t side = Side(run);
    const int32_t behaviour = OptionalKeywordInRange(run, kBehaviourFirst, kBehaviourLast);
    ShipSetUp(ScriptSymbolObject(s), shipClass, side, behaviour, name, true);
}

// The log entry and arrival burst need a live ship. The camera event is triggered even when the
// object is null or not a ship.
void StAnnounce(ScriptRun &run) {
    SceneItem *o = Object(run);
    if (o && (o->flags & SceneFlag::InUse) && ShipOf(o)) {
        dunCall(dunHud().missionLogAdd, o, nullptr, 3, ShipOf(o)->className, nullptr);
        SpawnArrivalBurst(o);
    }
    EventCameraTrigger(o, nullptr, 11);
}

// The strings that follow a statement's other operands, up to the next
// statement.
int CountStrings(const ScriptRun &run) {
    // Only counts the tokens: the strings are still there to be read.
    int n = 0;
    for (uint32_t pc = run.pc;
         pc < gScriptCompilerState.scriptTokenTop && gScriptCompilerState.scriptTokens[pc].code == Sc::Data; ++pc)
        ++n;
    return n;
}

// The counter operand is incremented after its value is read. The name is the counter modulo the
// number of strings.
void StNameInc(ScriptRun &run) {
    const float counter = PostIncrementOperand(run);
    SceneItem *o = Object(run);
    const int n = CountStrings(run);
    if (n == 0) return;
    // For example, counter 5 with three names picks the third one. A negative counter gives a
    // negative remainder that matches no string, so the names stay as they were.
    const int pick = int(std::fmod(double(counter), double(n)));
    const char *name = nullptr;
    // Every string is read, not only the chosen one, so the next statement starts after all of
    // them.
    for (int i = 0; i < n; ++i) {
        const char *text = DecodeTextOperand(run);
        if (i == pick) name = text;
    }
    if (o && name) SetNames(o, name);
}

void StPlaceInc(ScriptRun &run) {
    const float counter = PostIncrementOperand(run);
    SceneItem *o = Object(run);
    // Triples 0 to the counter are read, the last one kept: past the numbers
    // that follow each read gives 0 (the place is the origin), so the reads
    // stop there.
    double x = 0, y = 0, z = 0;
    // For example, counter 1 reads triples 0 and 1 and keeps triple 1. Each coordinate is scaled
    // by 100.
    for (int32_t i = 0; i <= ScriptTrunc(counter); ++i) {
        const uint32_t before = run.pc;
        x = OptionalNumberOperand(run) * 100.0;
        y = OptionalNumberOperand(run) * 100.0;
        z = OptionalNumberOperand(run) * 100.0;
        if (run.pc == before) break;
    }
    // The triples past the counter are read and dropped, so the next statement starts at its own
    // token.
    for (;;) {
        const uint32_t before = run.pc;
        OptionalNumberOperand(run);
        if (run.pc == before) break;
    }
    if (!o || !o->sim) return;
    Place(o, x, y, z);
    FinishPlacement(o);
}

// Creates a ship object from a model and places it. The coordinates are scaled by 100. The angles
// are read as Y, X, Z but applied Z first, then X, then Y.
void StCreateShip(ScriptRun &run) {
    ScriptSymbol *symbol = DecodeSymbolOperand(run, SymKind::SceneItem);
    void *model = LoadedModel(run);
    const char *name = DecodeTextOperand(run);
    const int32_t shipClass = ShipClass(run);
    const int32_t side = Side(run);
    const double x = DecodeNumberOperand(run) * 100.0;
    const double y = DecodeNumberOperand(run) * 100.0;
    const double z = DecodeNumberOperand(run) * 100.0;
    const float ay = OptionalNumberOperand(run);
    const float ax = OptionalNumberOperand(run);
    const float az = OptionalNumberOperand(run);
    const int32_t behaviour = OptionalKeywordInRange(run, kBehaviourFirst, kBehaviourLast);

    // Both the think routine and the flight routine are the ship ones.
    SceneItem *o = CreateScriptObject(model, dunai_ThinkShip, dunFlyShip);
    GiveSymbol(symbol, o);
    o->systemNumber = gWorldSharedState.dunCurrentSystem;
    ScriptSetSymbolObject(gScriptCompilerState.symLastShip, o);
    ScriptSetSymbolThing(gScriptCompilerState.symLast3dp, o->avatar->root);
    // replaceSide is false here, so flags that CreateScriptObject gave the avatar stay next to the
    // side bit.
    ShipSetUp(o, shipClass, side, behaviour, name, false);
    Place(o, x, y, z);
    MatRotateZ(az, o->sim->matrix);
    MatRotateX(ax, o->sim->matrix);
    MatRotateY(ay, o->sim->matrix);
    // Placement finishes after the rotations so that the model copy gets the turned matrix.
    FinishPlacement(o);
    dunRegisterScoreObject(o);
}

// Changes only the type code and the score record's type. The class set-up is not run again.
void StSetShipType(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t shipClass = ShipClass(run);
    ShipInfo *s = ShipOf(o);
    if (!s) return;
    s->typeCode = uint16_t(shipClass);
    if (o->avatar && o->avatar->scoreRecord) dunScoreRecordSetType(o->avatar->scoreRecord, shipClass);
}

void StSetMaxExtras(ScriptRun &run) { gWorldSharedState.dunStockShipLimit = Integer(run); }

void StSpawn(ScriptRun &run) {
    SceneItem *o = Object(run);
    SceneItem *parent = Object(run);
    // Without a parent, the object is sent a remove message instead of being placed.
    if (!parent) {
        if (o) dunMsgPost(o->receiverId, o->receiverId, 0, MsgRemove, 0, nullptr);
        return;
    }
    const float x = DecodeNumberOperand(run) * 100.0f;
    const float y = DecodeNumberOperand(run) * 100.0f;
    const float z = DecodeNumberOperand(run) * 100.0f;
    const float vx = OptionalNumberOperand(run) * 100.0f;
    const float vy = OptionalNumberOperand(run) * 100.0f;
    const float vz = OptionalNumberOperand(run) * 100.0f;
    const int32_t sw = Switch(run);
    if (!o || !o->sim || !parent->sim) return;
    const Vec3 offset = {x, y, z};
    Vec3 turned;
    // The offset is given in the parent's frame. It is turned by the transposed parent matrix and
    // added to the parent's position.
    MatTransformPointTransposed(turned, offset, parent->sim->matrix);
    SetScriptObjectPosition(o, parent->sim->position.x + turned.x, parent->sim->position.y + turned.y,
                            parent->sim->position.z + turned.z);
    if (o->avatar) o->avatar->objectA = parent;
    FinishPlacement(o);
    const Vec3 velocity = {vx, vy, vz};
    MatTransformPointTransposed(o->sim->velocity, velocity, parent->sim->matrix);
    const bool scripted = parent->avatar && parent->avatar->contactHandler == dunContactScripted;
    // Unless the parent uses the scripted contact handler or the switch value is 1, the object
    // gets a partner-released message after 500, carrying the parent's handle.
    if (!scripted && sw != 1) {
        if (o->avatar) o->avatar->objectA = parent;
        uint8_t payload[4];
        dunPayloadPutU32(payload, 0, dunHandleOf(parent));
        dunMsgPost(o->receiverId, o->receiverId, 500, MsgPartnerReleased, 4, payload);
    }
}

// Reads eight numbers. The third and fourth are truncated to whole values.
void StEngine(ScriptRun &run) {
    SceneItem *o = Object(run);
    float v[8];
    for (float &f : v) f = DecodeNumberOperand(run);
    if (!o || !o->sim) return;
    auto fill = [&](FlightParams *b) {
        dunInitFlightParams(b, v[0], v[1], uint32_t(ScriptTrunc(v[2])), uint32_t(ScriptTrunc(v[3])), v[4], v[5], v[6],
                            v[7]);
    };
    // For a ship, the numbers go into the current flight parameters and are also copied as the
    // nominal ones.
    if (ShipInfo *s = ShipOf(o)) {
        if (!o->sim->flight) o->sim->flight = &s->current;
        fill(o->sim->flight);
        s->nominal = *o->sim->flight;
        return;
    }
    dunErrorBox("Engine is allocated for non-shipinfo object", "SCRIPT warning");
    // An object without a ShipInfo gets a block of its own, zeroed before it is filled.
    FlightParams *block = dunNewFlightParams(0, 0, 0, 0, 0, 0);
    if (!block) return;
    *block = FlightParams{};
    fill(block);
    o->sim->flight = block;
}

void StShinfo(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t a = Integer(run), b = Integer(run);
    const float c = OptionalNumberOperand(run);
    ShipInfo *s = ShipOf(o);
    if (!s) return;
    // As in the default set-up, the repair values and the damage block are set together. Skill
    // goes back to 50 each time.
    s->repairValues[0] = s->damage.armour = a;
    s->repairValues[1] = s->damage.maximum = b;
    s->skill = 50;
    // A third number of 0, or none, leaves the first limit as it was.
    if (c != 0.0f) o->sim->limits[0] = c;
    dunRegisterScoreObject(o);
}

void StLight(ScriptRun &run) {
    SceneItem *o = Object(run);
    const float x = DecodeNumberOperand(run), y = DecodeNumberOperand(run), z = DecodeNumberOperand(run);
    const float size = DecodeNumberOperand(run);
    uint32_t colour = uint32_t(Integer(run));
    const int32_t on = CheckedInteger(run, kBlinkTicks), off = CheckedInteger(run, kBlinkTicks);
    const int32_t phase = CheckedInteger(run, kBlinkPhase);
    if (run.refused) return;
    // Each thruster keyword ORs in one bit from bit 9 upward: the third thruster keyword, value 2,
    // sets bit 11 (0x800).
    for (int32_t t; (t = OptionalKeywordInRange(run, kThrusterFirst, kThrusterLast)) >= 0;) colour |= 1u << (t + 9);
    const uint32_t code = Code(run);
    const bool card = gCoreState.options.CardMode != 0;
    // All operands are read before this test, so a skipped LIGHTS or LIGHTH still leaves the next
    // statement at its own token.
    if ((code == Sc::LightS && card) || (code == Sc::LightH && !card) || !o) return;
    const float scale = ModelScale(o);
    const Vec3 p = {x / scale, y / scale, z / scale};
    AddNavLight(o, &p, size, int32_t(colour), on, off, phase);
}

// Adds an engine light. Unlike LIGHT, the position is scaled by 100 before it is divided by the
// model scale.
void StEngineLight(ScriptRun &run) {
    SceneItem *o = Object(run);
    const float x = DecodeNumberOperand(run), y = DecodeNumberOperand(run), z = DecodeNumberOperand(run);
    const float r = DecodeNumberOperand(run), g = DecodeNumberOperand(run), b = DecodeNumberOperand(run);
    float radius = OptionalNumberOperand(run);
    // The colour is one 32-bit word made of the three.
    const float rgb = r * 65536.0f + g * 256.0f + b;
    if (!ScriptNumberFits(run, rgb, kLightColour) || !o) return;
    // A missing radius reads as 0 and becomes 500.
    if (radius == 0.0f) radius = 500.0f;
    const float scale = ModelScale(o);
    const Vec3 p = {x * 100.0f / scale, y * 100.0f / scale, z * 100.0f / scale};
    const uint32_t colour = uint32_t(ScriptTrunc(rgb));
    P3DAddEngineLight(o, &p, colour, radius);
}

void StLights(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t sw = KeywordInRange(run, Sc::On, Sc::Off);
    if (!o) return;
    // A value of 1 sets the object bit and the sim bit together; any other value clears both.
    if (sw == 1) {
        o->flags |= 0x80;
        if (o->sim) o->sim->flags |= 0x20;
    } else {
        o->flags &= ~0x80u;
        if (o->sim) o->sim->flags &= ~0x20u;
    }
}

// Adds a docking port. Only the last three of the six numbers are divided by the model scale. A
// switch value of 0 creates the port open.
void StDockPt(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t behaviour = KeywordInRange(run, kDockFirst, kDockLast);
    const int32_t type = KeywordInRange(run, kDockTypeFirst, kDockTypeLast);
    const int32_t sw = KeywordInRange(run, Sc::On, Sc::Off);
    float v[6];
    for (float &f : v) f = DecodeNumberOperand(run);
    const int32_t n = CheckedInteger(run, kPortNumber);
    if (run.refused || !ShipOf(o)) return;
    uint32_t flags = kDockFlags[behaviour];
    if (sw == 0) flags |= PortFlag::Open;
    const float scale = ModelScale(o);
    dunAddDockingPort(o, flags, kDockTypes[type], v[0], v[1], v[2], v[3] / scale, v[4] / scale, v[5] / scale,
                      int16_t(n));
}

void StRank(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t rank = CheckedInteger(run, kRank);
    // The rank is written only when the number fitted its 16-bit range.
    if (ShipInfo *s = ShipOf(o); s && !run.refused) s->rank = int16_t(rank);
}

void StFtlSource(ScriptRun &run) {
    SceneItem *o = Object(run);
    gScriptMissionState.ftlSource = o;
    // A switch value of 1 stores 0; any other value, even a missing switch (-1), stores 0xFF.
    gScriptMissionState.ftlSourceOn = Switch(run) == 1 ? 0 : 0xFF;
}

void StSkill(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t skill = CheckedInteger(run, kSkill);
    ShipInfo *s = ShipOf(o);
    if (!s || run.refused) return;
    s->skill = int16_t(skill);
    // Ship performance is scaled again after each skill change.
    dunScaleShipPerformance(o);
}

// Separation is allowed only for a switch value of 0: a missing switch gives false.
void StAllowCmdSep(ScriptRun &run) { dunCall(ScriptGui().allowCommandSeparation, Switch(run) == 0); }

void StShipScore(ScriptRun &run) {
    const int32_t shipClass = ShipClass(run);
    dunSetKillPoints(shipClass, Integer(run));
}

void StAllegScore(ScriptRun &run) {
    const int32_t side = Side(run);
    dunSetSideScoreWeight(side, DecodeNumberOperand(run));
}

void StDockModel(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t n = Integer(run);
    // A missing model stores null as the port's replacement.
    void *model = LoadedModel(run, true);
    // The port-th port, the last for a number past them.
    if (DockingPort *p = ShipOf(o) ? dunGetDockingPort(o, n) : nullptr) p->replacement = static_cast<vt_model *>(model);
}

void StWeapon(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t type = KeywordInRange(run, kWeaponFirst, kWeaponLast);
    uint16_t arc = 0;
    // Exactly three arc keywords are read, and their codes are ORed together.
    for (int i = 0; i < 3; ++i) arc = uint16_t(arc | kArcCodes[KeywordInRange(run, kArcFirst, kArcLast)]);
    const float x = DecodeNumberOperand(run), y = DecodeNumberOperand(run), z = DecodeNumberOperand(run);
    // The position is passed as given, without the scaling by 100 that ship placement uses.
    if (!o || !o->sim || !(o->flags & SceneFlag::InUse)) return;
    const WeaponTypeDef &row = kWeaponTypes[type];
    // Languages 0 to 2 pick their own weapon name; any other language uses name 0.
    if (!row.create(o, x, y, z, row.names[gCoreState.options.language < 3 ? gCoreState.options.language : 0], arc))
        return;
    // The create routine appends the new weapon, so the last one in the list is the one just made.
    Weapon *last = o->sim->weapons;
    while (last && last->next) last = last->next;
    if (!last) return;
    last->typeNumber = int16_t(type);
    if (gCoreState.options.optArcade) {
        // In arcade mode, damage and penetration are multiplied by the mission factor and
        // truncated: 40 with factor 1.5 becomes 60.
        last->damage = ScriptTrunc(float(last->damage) * gScriptMissionState.arcadeWeaponFactor);
        last->penetration = ScriptTrunc(float(last->penetration) * gScriptMissionState.arcadeWeaponFactor);
    }
    auto mirror = ScriptGui().mirrorArcCode;
    if (mirror && o == gWorldObjectsState.dunPlayerShip) last->mountCode = mirror(last->mountCode);
    ++o->sim->weaponCount;
    // The count goes up by one, and the selection goes back to the first weapon.
    o->sim->currentWeapon = o->sim->weapons;
}

// Weapon n (1-based) of a ship, as the list is followed n - 1 times: the
// first one for a number below 2, the last one for a number past the list,
// which is said (a class with fewer weapons than the mission thought); null
// for a ship without weapons.
Weapon *NumberedWeapon(ScriptRun &run, SceneItem *o, int32_t n) {
    if (!o || !o->sim || !o->sim->weapons) return nullptr;
    int32_t count = 0;
    for (const Weapon *w = o->sim->weapons; w; w = w->next) ++count;
    // The note is only reported: the statement still goes on with the weapon dunNthWeapon returns.
    if (n > count) {
        char text[160];
        const char *word = ScriptKeywordText(Code(run));
        std::snprintf(text, sizeof text, "%s weapon %d is past the ship's %d: its last weapon is taken",
                      word ? word : "?", int(n), int(count));
        ReportScriptOperand(run.statement, text);
    }
    return dunNthWeapon(o, n);
}

void StWeaponDmg(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t n = Integer(run), a = Integer(run), b = Integer(run);
    if (Weapon *w = NumberedWeapon(run, o, n)) dunWeaponSetBallistics(w, 0, a, b, 0.0f, 3);
}

void StWeaponBeam(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t n = Integer(run);
    float v[3];
    for (float &f : v) f = DecodeNumberOperand(run);
    const int32_t lifetime = CheckedInteger(run, kLifetime);
    if (run.refused) return;
    if (Weapon *w = NumberedWeapon(run, o, n)) dunWeaponSetPerformance(w, v[0], v[1], v[2], lifetime);
}

// A load's numbers go into the weapon's 16-bit rounds and racks; a beam
// weapon's charge (a float) takes any whole number, and only whether its
// racks are 0 counts.
bool LoadFits(ScriptRun &run, const Weapon *w, double loose, const ScriptRange &looseRange, double racks) {
    // A beam weapon keeps its load as a float charge, so any whole number passes. Other weapons
    // must fit their 16-bit rounds and racks.
    const bool beam = w->flags & WeaponFlag::AutoFire;
    return beam ? ScriptNumberFits(run, loose, kCharge) && ScriptNumberFits(run, racks, kCharge)
                : ScriptNumberFits(run, loose, looseRange) && ScriptNumberFits(run, racks, kRacks);
}

// Loose rounds, per rack and racks; a beam weapon keeps a charge instead.
void Load(Weapon *w, int32_t loose, int32_t racks, bool openRack) {
    if (racks == 0) {
        w->flags |= WeaponFlag::Empty;
        w->rounds[0] = w->rounds[2] = 0;
        w->charge = 0.0f;
        return;
    }
    w->flags &= ~WeaponFlag::Empty;
    if (w->flags & WeaponFlag::AutoFire) {
        w->flags |= WeaponFlag::Charge;
        // With an open rack the charge is the loose number; otherwise it is the racks.
        w->charge = float(openRack ? loose : racks);
        return;
    }
    w->rounds[0] = uint16_t(loose);
    w->rounds[2] = uint16_t(racks);
    // An open rack with no loose rounds takes one full rack out: racks 3 with 20 a rack gives 2
    // racks and 20 loose rounds.
    if (openRack && loose == 0) {
        w->rounds[2] = uint16_t(racks - 1);
        w->rounds[0] = w->rounds[1];
    }
}

// Reloads a weapon with full racks. A loose count of 0 is checked, so only the racks are tested
// against their ranges.
void StWeaponLoad(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t n = Integer(run);
    const double racksGiven = DecodeNumberOperand(run);
    Weapon *w = NumberedWeapon(run, o, n);
    if (!w || !LoadFits(run, w, 0, kRounds, racksGiven)) return;
    const int32_t racks = ScriptTrunc(racksGiven);
    if (racks == 0 || (w->flags & WeaponFlag::AutoFire)) Load(w, 0, racks, false);
    else Load(w, w->rounds[1], racks, false);
}

void StSelectWeapon(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t n = Integer(run);
    if (Weapon *w = NumberedWeapon(run, o, n)) o->sim->currentWeapon = w;
}

void StWepSysLink(ScriptRun &run) {
    const char *name = DecodeTextOperand(run);
    // The component is searched for on the player's ship, whatever ship the last weapon belongs
    // to.
    if (gAiState.dunLastWeapon)
        gAiState.dunLastWeapon->component = dunFindComponentByName(gWorldObjectsState.dunPlayerShip, name);
}

// The switch is read so that it is consumed, and its value is not used.
void StRapidFire(ScriptRun &run) { Switch(run); }

// Opens the COM screen for weapon loading and yields the script run. A load request is set unless
// the switch value is 1.
void StDoWepLoad(ScriptRun &run) {
    const int32_t sw = Switch(run);
    dunCall(ScriptGui().setScreen, "COM");
    dunUpdateAmmoGauges();
    gScriptInterpState.weaponLoading = 1;
    if (sw != 1) gScriptMissionState.weaponLoadRequest = 0xFF;
    gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
}

void StWepFromSave(ScriptRun &) { dunLoadWeaponValues(); }

void StObjectives(ScriptRun &) {
    dunCall(ScriptGui().setScreen, "COM");
    dunResetObjectivesDisplay();
    dunCall(ScriptGui().openObjectives);
    gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
}

// Acts on the last weapon made, with an open rack, so a loose count of 0 opens one of the racks.
void StWepLoadout(ScriptRun &run) {
    const double loose = DecodeNumberOperand(run), racks = DecodeNumberOperand(run);
    Weapon *w = gAiState.dunLastWeapon;
    if (w && LoadFits(run, w, loose, kRounds, racks)) Load(w, ScriptTrunc(loose), ScriptTrunc(racks), true);
}

void StWepDisplay(ScriptRun &run) {
    const char *name = DecodeTextOperand(run);
    // The next token is consumed whatever it is, and its argument is passed on as a number.
    const ScriptToken &t = ScriptNext(run);
    ScriptSymbol *symbol = OptionalSymbolRecord(run);
    if (gAiState.dunLastWeapon) dunBindAmmoGauge(name, gAiState.dunLastWeapon, int32_t(t.arg), symbol);
}

void StWepLoadPoint(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t sw = Switch(run);
    ShipInfo *s = ShipOf(o);
    if (!s) return;
    // A switch value of 1 clears the home-base flag; any other value sets it.
    if (sw == 1) s->flags &= ~ShipFlag::HomeBase;
    else s->flags |= ShipFlag::HomeBase;
}

void StWepClear(ScriptRun &run) {
    if (SceneItem *o = Object(run)) dunClearWeapons(o);
}

void StDock(ScriptRun &run) {
    SceneItem *a = Object(run), *b = Object(run);
    const int32_t pa = Integer(run), pb = Integer(run);
    // Ships dock when both ports exist.
    DockingPort *p = ShipOf(b) ? PortAt(a, pa) : nullptr;
    DockingPort *q = p ? PortAt(b, pb) : nullptr;
    // The flag is raised only for the duration of the dunDockShips call and is cleared again even
    // when no docking took place.
    gScriptMissionState.dockingInProgress = 0xFF;
    if (p && q) {
        // Both ports are opened before the ships are docked.
        p->flags |= PortFlag::Open;
        q->flags |= PortFlag::Open;
        dunDockShips(a, b, p, q, 0);
    }
    gScriptMissionState.dockingInProgress = 0;
}

void StUndock(ScriptRun &run) {
    SceneItem *o = Object(run);
    if (!o || !o->sim) return;
    // The clamp flag is cleared before dunUndock is called.
    o->sim->flags &= ~SimFlag::Clamped;
    dunUndock(o);
}

void StDockReady(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t n = Integer(run);
    const int32_t behaviour = KeywordInRange(run, kDockFirst, kDockLast);
    DockingPort *p = PortAt(o, n);
    if (!p) return;
    // DOCKREADY opens the port and the other statement closes it. The behaviour flags are only
    // ORed in and never cleared.
    if (Code(run) == Sc::DockReady) p->flags |= PortFlag::Open;
    else p->flags &= ~PortFlag::Open;
    p->flags |= kDockFlags[behaviour];
}

void StMonoLink(ScriptRun &run) {
    SceneItem *a = Object(run), *b = Object(run), *carrier = Object(run);
    if (a && b && carrier) dunLinkPartnerObjects(a, b, carrier);
}

void StSetShipClock(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t a = CheckedInteger(run, kShipClock), b = CheckedInteger(run, kShipClock);
    if (run.refused || !o || !o->sim) return;
    // Only the low 16 bits are kept: 70000 becomes 4464.
    o->sim->shipClock[0] = uint16_t(a);
    o->sim->shipClock[1] = uint16_t(b);
}

void StLda(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t count = Integer(run);
    // The slot table has four places: more is a script error, not a write
    // past its end. A count of 0 or below sets none.
    if (!ScriptNumberFits(run, count, kSubTargets)) return;
    int32_t chances[kDefenceSlots] = {};
    // All chances are read and checked before any slot is written, so a refused chance leaves
    // every slot as it was. Chance i goes to slot i.
    for (int32_t i = 0; i < count; ++i) chances[i] = CheckedInteger(run, kChance);
    if (run.refused || !ShipOf(o)) return;
    for (int32_t i = 0; i < count; ++i) dunSetSubTargetSlot(o, chances[i], i);
}

void StSaveGame(ScriptRun &run) {
    const char *name = DecodeTextOperand(run);
    dunSaveGame(name, Integer(run));
}

void StLoadGame(ScriptRun &) { dunLoadGame(); }

void StDoLoadGame(ScriptRun &) {
    // Only when the save list has more than one entry does the COM screen open, with the script
    // yielding and a restore pending.
    if (dunCall(ScriptGui().refreshSaveList) > 1) {
        dunCall(ScriptGui().setScreen, "COM");
        gWorldSharedState.StationId = Station::Com;
        gScriptInterpState.restorePending = 1;
        gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
    } else {
        gScriptInterpState.restorePending = 0;
    }
}

void StMothership(ScriptRun &run) {
    SceneItem *o = Object(run);
    uint32_t mask = 0;
    // Each emission keyword sets the bit at its own value. The keywords are read even when the
    // object is null.
    for (int32_t k; (k = OptionalKeywordInRange(run, kEmitFirst, kEmitLast)) >= 0;) mask |= 1u << k;
    if (o) dunTrackObject(o, mask);
}

void StDebug(ScriptRun &run) {
    // With script debugging off, one token is skipped: the text or symbol operand.
    if (!gCoreState.options.optDebugScript) {
        ScriptNext(run);
        return;
    }
    const ScriptToken &t = ScriptPeek(run);
    if (t.code == Sc::Data) {
        dunCall(dunGui().postFeedText, DecodeTextOperand(run), 1);
        return;
    }
    ScriptSymbol *s = OptionalSymbolRecord(run);
    // An operand that is no symbol record is skipped as one token.
    if (!s) {
        ScriptNext(run);
        return;
    }
    char text[160];
    if (s->kind & SymKind::SceneItem) {
        SceneItem *o = ScriptSymbolObject(s);
        const char *name = ShipOf(o) && ShipOf(o)->name ? ShipOf(o)->name : "";
        std::snprintf(text, sizeof text, "%s = %s", s->name, name);
    } else if (s->kind & SymKind::Var) {
        std::snprintf(text, sizeof text, "%s = %i", s->name, ScriptSymbolInt(s));
    } else {
        std::snprintf(text, sizeof text, "%s", "Debug recieved unexpected symbol");
    }
    dunCall(dunGui().postFeedText, text, 1);
}

void Sense(ScriptRun &run, bool set) {
    SceneItem *o = Object(run);
    uint32_t bits = 0;
    // Each sense keyword sets the bit at its own value. All keywords are read before the object is
    // checked, so the next statement starts at its own token.
    for (int32_t k; (k = OptionalKeywordInRange(run, Sc::SnDebris, Sc::SnLast)) >= 0;) bits |= 1u << k;
    if (!o || !o->avatar) return;
    if (set) o->avatar->flags |= bits;
    else o->avatar->flags &= ~bits;
}
void StAddSense(ScriptRun &run) { Sense(run, true); }
void StClrSense(ScriptRun &run) { Sense(run, false); }

void StNewAlleg(ScriptRun &run) {
    SceneItem *o = Object(run);
    const int32_t side = Side(run);
    if (!o || !o->avatar) return;
    // Only the side bits are replaced, unlike SHIP, which replaces every flag. The ship's side and
    // its score record follow the new bits.
    o->avatar->flags = (o->avatar->flags & ~AvatarFlag::SideBits) | SideBit(side);
    if (ShipInfo *s = ShipOf(o)) {
        s->side = dunSideFromBits(o->avatar->flags);
        if (o->avatar->scoreRecord) dunScoreRecordSetSide(o->avatar->scoreRecord, s->side);
    }
}

void StAlienDev(ScriptRun &run) {
    const int32_t sw = Switch(run);
    gScriptMissionState.alienDevice = 0xFF;
    // The device is always switched on. A switch value of 0 also raises its notice, and no value
    // clears either flag.
    if (sw == 0) gScriptMissionState.alienDeviceNotice = 0xFF;
}

void StDirectorAllow(ScriptRun &run) {
    const int32_t event = KeywordInRange(run, kDirectorFirst, kDirectorLast);
    const int32_t sw = KeywordInRange(run, Sc::On, Sc::Off);
    // A switch value of 0 allows the event (0xFF) and any other value forbids it (0).
    gScriptMissionState.directorAllow[event] = sw == 0 ? 0xFF : 0;
}

}  // namespace

// The rows end with a null entry, {0, nullptr}.
const ScriptStatementRow kShipStatements[] = {SCRIPT_STATEMENT_ROWS(Ship){0, nullptr}};
