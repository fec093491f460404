/*
 * Simulates the engineering network of the player's ship: a fixed set of components, one per Row,
 * each with a per-frame rule that reads other rows' values and writes its own value, level and
 * temperature. dunBuildShipSystems builds them once from kDefinitions into the template Sim and
 * snapshots the pointer table. At a mission's start, dunResetEngineering restores that snapshot,
 * records the ship's nominal flight figures and hands the template list to the engineering ship.
 * Each frame, dunUpdateEngineering runs the rules in list order, then sorts, repairs, recolours,
 * scales flight figures, averages the grids into dunEngDummy and powers weapons. All of this state
 * lives in gWorldDamageState and is shared by the template item and the ship on the engineering
 * screen.
 */
#include "world/damage/engineering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "core/value_recorder.h"
#include "platform/sound.h"
#include "world/damage/damage_state.h"
#include "world/damage/msghandler.h"
#include "world/mission_state.h"
#include "world/objects/objlist.h"
#include "world/objects/recorders.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"

namespace {

// Heat divisors for the PBC weapons and the LDAs. Heat scales each one by its power share in
// percent.
constexpr float kWeaponHeatDivisor = 25.0f;
constexpr float kLdaHeatDivisor = 17.5f;
// The floor Propped holds weak outputs at while the emergency accumulator has charge.
// RuleEmergency uses the same figure to decide when to drain.
constexpr float kEmergencyMinimum = 0.499f;
// The number of power grids averaged into dunEngDummy.value at the end of each frame.
constexpr float kGridCount = 6.0f;
// The temperature at which Heat starts its overheat message and RuleWeapon starts cutting output.
constexpr float kOverheat = 12500.0f;

// The network's components by table row.
// clang-format off
enum Row {
    // The order must match kDefinitions and components[]. It is also the build order, so the rules
    // run in this order. A rule that reads a later row gets last frame's value: the Reactor (row
    // 27) reads the Ring (row 28) as it was one frame ago.
    HullArmour, AftPbc, FwdPbc, PortMag, StbdMag, UpperLda, LowerLda, YawThrs, PitchThrs, RollThrs, LatThrs,
    DockPorts, PlasmaGrid, MainThrs, LdsDrive, HeatArray, CoolantSys, CoolantTank, CapsuleDrv, Grid0, Grid1,
    Grid2, Grid3, Grid4, Grid5, Accumulators, EmergAcc, Reactor, Ring, Target, Injector, FuelTanks, AmInjector,
    AmSupply, HullStruct, RowCount
};
// clang-format on
static_assert(RowCount == kEngComponentCount);
// Inputs name a row plus one; 0 is none.
constexpr int kDummy = -1;
// Adding 1 lets a zero-filled inputs slot mean none, and kDummy (-1) means dunEngDummy. For
// example, In(Reactor) is 28, which the build resolves to components[27].
constexpr int In(Row r) { return int(r) + 1; }

// Row shorthands. V gives whatever value the row last wrote, which is this frame's only if that
// row's rule has already run.
EngComponent &C(Row r) { return gWorldDamageState.components[r]; }
float V(Row r) { return gWorldDamageState.components[r].value; }
// Every rate below is a per-second figure multiplied by this frame time.
float Dt() { return gCoreState.frame.dunFrameSeconds; }

// A language index outside 0..2 falls back to 0, and so does a null name in the chosen language.
const char *NameOf(const EngComponent *c) {
    const unsigned language = gCoreState.options.language < 3 ? gCoreState.options.language : 0;
    return c->names[language] ? c->names[language] : c->names[0];
}

// The format receives the name and then an int. Formats without a %d simply ignore the int. Text
// longer than 95 characters is cut off.
void Message(const char *format, const EngComponent *c, int kelvin) {
    char text[96];
    std::snprintf(text, sizeof text, format, NameOf(c), kelvin);
    dunCall(dunGui().displayMessage, text, 200);
}

// Heat from use: the heat input since the last frame over the share's
// divisor, then the cooling towards 273 K. A share of 0 puts nothing
// through, so it heats nothing (the divisor would be 0).
void Heat(EngComponent *c, float divisor, float share) {
    // Heat is skipped when there was no input this frame, the frame time is zero, or the share is
    // zero, which avoids dividing by zero.
    const float dt = Dt();
    // The divisor is scaled by the share. A weapon at share 100 gets d = 25; at share 50, d =
    // 12.5, so the same input heats twice as fast. With heatInput 1, dt 0.02 and d 25, the
    // temperature is multiplied by 1/0.02/25 + 1 = 3.
    const float d = divisor * share / 100.0f;
    if (c->heatInput > 0 && dt > 0.0f && d > 0.0f)
        c->temperature = (float(c->heatInput) / dt / d + 1.0f) * c->temperature;
    // Cooling closes 0.9·dt of the gap to 273 K in each frame. At dt 0.02, that is 1.8% of the
    // gap.
    c->temperature += (273.0f - c->temperature) * 0.9f * dt;
    // The message repeats every frame the component stays at or above kOverheat, not just on the
    // frame it crosses.
    if (c->temperature >= kOverheat) {
        static const char *const kOverheatText[3] = {"ENG: %s OVERHEAT", "ENG: %s EN SURCHAUFFE",
                                                     "ENG: %s \xDC"
                                                     "BERHITZT"};
        Message(kOverheatText[gCoreState.options.language < 3 ? gCoreState.options.language : 0], c, 0);
    }
}

// The emergency accumulator props up a weak output while it holds charge.
float Propped(float value) { return value < kEmergencyMinimum && V(EmergAcc) > 0.0f ? kEmergencyMinimum : value; }

// ---- Rules ------------------------------------------------------------------

void RuleReactor(EngComponent *c) {
    // Target's value is kept at 1 by RuleConstant, so f is normally the reactor's health. The
    // level follows the Ring's last-frame value at 5% per second while the mean grid power is at
    // least 0.15; otherwise it decays. The temperature copies the coolant system, which has
    // already run this frame.
    const float f = V(Target) > 0.0f ? c->health : 0.0f;
    if (gWorldDamageState.dunEngDummy.value >= 0.15f) c->level += (V(Ring) - c->value) * 0.05f * Dt();
    else c->level -= c->value * 0.05f * Dt();
    c->value = c->level * f;
    c->temperature = C(CoolantSys).temperature;
}

void RuleRing(EngComponent *c) {
    // The level chases Injector + 1.8 × AmInjector at 20% per second. Both injectors come later in
    // the list, so their values here are last frame's.
    if (c->switchedOn && gWorldDamageState.dunEngDummy.value >= 0.15f)
        c->level += (V(Injector) + V(AmInjector) * 1.8f - c->level) * 0.2f * Dt();
    else c->level -= c->level * 0.1f * Dt();
    c->value = c->level * c->health;
}

void RuleFollowReactor(EngComponent *c) {
    // The plasma grid (row 12) runs before the reactor, so it follows the reactor's value from
    // last frame.
    c->level = V(Reactor);
    c->value = c->level * c->health;
}

void RuleGrid(EngComponent *c) {
    // A switched-off grid drops straight to 0. A switched-on one approaches the reactor at 20% per
    // second, and its value is capped by the accumulators' last-frame value, which is their
    // health.
    if (c->switchedOn) {
        c->level += (V(Reactor) - c->level) * 0.2f * Dt();
        c->value = std::min(c->level * c->health, V(Accumulators));
    } else {
        c->level = 0.0f;
        c->value = 0.0f;
    }
}

void RuleAccumulator(EngComponent *c) {
    // The level is fixed at 1, so the 0.2 initial value is overwritten on the first frame and the
    // value simply tracks health.
    c->level = 1.0f;
    c->value = c->level * c->health;
}

void RuleEmergency(EngComponent *c) {
    gWorldDamageState.dunEmergencyInUse = 0;
    bool drain = false;
    // Drain applies if any PBC that is not overheated, or any thruster, is at or below 0.499.
    // Propped sets a weak thruster to exactly 0.499, so a propped thruster keeps the drain going.
    // A yaw thruster below 0.1 health reads 0 and also drains.
    for (Row pbc : {AftPbc, FwdPbc})
        if (C(pbc).temperature <= kOverheat && V(pbc) <= kEmergencyMinimum) drain = true;
    for (Row thruster : {YawThrs, PitchThrs, RollThrs, LatThrs, MainThrs})
        if (V(thruster) <= kEmergencyMinimum) drain = true;
    if (drain) {
        // Draining takes 1/30 of full charge per second, so a full accumulator lasts 30 seconds.
        c->level = std::max(0.0f, c->level - Dt() / 30.0f);
        gWorldDamageState.dunEmergencyInUse = 0xFF;
    } else {
        // With the reactor below 0.5, the charge shrinks in proportion to the shortfall: at
        // reactor 0.3, x = -0.2, so each second takes 0.2% of the level. Above 0.5, the level
        // approaches 1 at x·20% per second.
        const float x = V(Reactor) - 0.5f;
        if (x <= 0.0f) c->level += c->level * x * 0.01f * Dt();
        else c->level += (1.0f - c->level) * x * 0.2f * Dt();
    }
    c->value = c->level;
}

void RuleInjector(EngComponent *c) {
    // FuelTanks is constant at 1, so in practice the injector depends on its switch and on the
    // mean grid power reaching 0.15.
    if (c->switchedOn && V(FuelTanks) > 0.0f && gWorldDamageState.dunEngDummy.value >= 0.15f)
        c->level += (1.0f - c->level) * 0.2f * Dt();
    else c->level -= c->level * 0.1f * Dt();
    c->value = c->level * c->health;
}

void RuleAmInjector(EngComponent *c) {
    // AM INJECTOR starts switched off with a level of 0, and it only charges while the supply
    // holds reactant.
    if (c->switchedOn && V(AmSupply) > 0.0f) c->level += (1.0f - c->level) * 0.2f * Dt();
    else c->level -= c->level * 0.05f * Dt();
    c->value = c->level * c->health;
}

// Kilograms of reactant: a damaged supply loses more for the same draw, and
// a destroyed one holds nothing (the draw over a health of 0 has no limit).
void RuleAmSupply(EngComponent *c) {
    // A full injector draws 5 kg per second divided by the supply's health. At health 1, the 500
    // kg start lasts 100 seconds; at health 0.5, it drains at 10 kg per second. The supply never
    // refills, and its rule ignores the switch.
    if (c->value <= 0.0f || c->health <= 0.0f) {
        c->value = 0.0f;
        return;
    }
    c->value -= V(AmInjector) * 5.0f / c->health * Dt();
    if (c->value < 0.0f) c->value = 0.0f;
}

void RuleCoolant(EngComponent *c) {
    const float dt = Dt();
    // The coolant level approaches 1 at 10% per second while switched on and decays at the same
    // rate while off.
    if (c->switchedOn) c->level += (1.0f - c->level) * 0.1f * dt;
    else c->level -= c->level * 0.1f * dt;
    c->value = c->level * c->health;
    // The pull towards 273 K is a lag: with the tank's 4000 it would be a
    // factor of hundreds in a frame, throwing the temperature past 273 K
    // further each frame. It takes the temperature at most all the way.
    const float pull = std::min(1.0f, c->value / 3.0f * V(CoolantTank) * dt);
    // The temperature first moves pull of the way toward 273 K. It is then scaled by HeatArray/8
    // per second, so a whole array at dt 0.02 multiplies it by 1.0025.
    float t = (273.0f - c->temperature) * pull + c->temperature;
    t = (V(HeatArray) / 8.0f * dt + 1.0f) * t;
    const float before = c->temperature;
    c->temperature = t;
    static const char *const kWarnings[3] = {"ENG: %s TEMP WARNING %dK", "ENG: %s TEMP URGENT WARNING %dK",
                                             "ENG: %s TEMP CRITICAL WARNING %dK"};
    static const float kThresholds[3] = {2000.0f, 5000.0f, 10000.0f};
    // Each threshold reports only on the frame the temperature rises through it. A single frame
    // that jumps past several thresholds sends all of their messages in turn.
    for (int i = 0; i < 3; ++i)
        if (before < kThresholds[i] && t >= kThresholds[i]) {
            Message(kWarnings[i], c, int(t));
            if (i == 2) SoundPlay(16, 0, 0, 0, 0);
        }
    // The ship is lost once, when the temperature reaches the limit: a
    // destruction each frame would log and post one every frame.
    SceneItem *ship = gWorldDamageState.dunEngineeringShip;
    if (t >= 15000.0f && !gWorldDamageState.coolantLost && ship && (ship->flags & SceneFlag::InUse)) {
        gWorldDamageState.coolantLost = true;
        const char *name = ship->sim && ship->sim->shipInfo ? ship->sim->shipInfo->name : nullptr;
        dunCall(dunHud().missionLogAdd, ship, nullptr, 3, name, nullptr);
        DamageRecord record = {};
        // The ship posts the destruction to itself with an empty damage record.
        dunPostDamageRecord(ship->receiverId, ship->receiverId, 0, MsgDestroyed, &record);
    }
}

void RuleRadiator(EngComponent *c) {
    // The heat array's value is its health. Its temperature mirrors the coolant system's from last
    // frame, because the coolant system (row 16) runs after it.
    c->value = c->health;
    c->temperature = C(CoolantSys).temperature;
}

// The full output when cool, falling to a quarter at 20000 K.
float OverheatFactor(float t) { return std::max(0.0f, 20000.0f - t) / 10000.0f + 0.25f; }

void RuleWeapon(EngComponent *c) {
    // Power comes from the Ring's last-frame value and only while the grid mean is not 0. It is
    // propped to 0.499 like Propped, then scaled by the weapon share and health.
    Heat(c, kWeaponHeatDivisor, gWorldDamageState.dunWeaponShare);
    float p = gWorldDamageState.dunEngDummy.value != 0.0f ? V(Ring) : 0.0f;
    if (p < kEmergencyMinimum && V(EmergAcc) > 0.0f) p = kEmergencyMinimum;
    c->value = gWorldDamageState.dunWeaponShare / 100.0f * p * c->health;
    // Above kOverheat, the temperature is capped at 20000 K and output is scaled by
    // OverheatFactor. That factor is 1.0 at 12500 K and 0.25 at 20000 K, so there is no jump at
    // the threshold.
    if (c->temperature >= kOverheat) {
        c->temperature = std::min(c->temperature, 20000.0f);
        c->value *= OverheatFactor(c->temperature);
    }
    // Clearing the input makes the next frame's Heat count only heat added after this frame.
    c->heatInput = 0;
}

void RuleLda(EngComponent *c) {
    float h = c->health;
    // Health is floored at 0.75 unless it is 0: 0.4 becomes 0.75, and 0 stays 0.
    if (h > 0.0f && h < 0.75f) h = 0.75f;
    float value = gWorldDamageState.dunEngDummy.value != 0.0f ? h : 0.0f;
    Heat(c, kLdaHeatDivisor, gWorldDamageState.dunLdaShare);
    c->heatInput = 0;
    // The temperature factor is 1.0 at 273 K and falls to 0.25 at 20273 K and above.
    value *= std::max(0.0f, 20273.0f - c->temperature) * 0.75f / 20000.0f + 0.25f;
    c->value = Propped(value);
    SceneItem *ship = gWorldDamageState.dunEngineeringShip;
    if (ship && ship->sim && ship->sim->shipInfo) {
        // The upper LDA writes ldaPower[1] and the lower writes ldaPower[2]. At share 100 and
        // value 1, that is 90; the percentage is capped at 100 before the value multiplies it.
        const int byte = c == &C(UpperLda) ? 1 : 2;
        ship->sim->shipInfo->ldaPower[byte] =
            uint8_t(std::min(100.0f, 90.0f * gWorldDamageState.dunLdaShare / 100.0f) * c->value);
    }
}

void RuleThruster(EngComponent *c) {
    // Output is the thruster share times the plasma grid times health, propped while the emergency
    // accumulator holds charge.
    c->value = Propped(gWorldDamageState.dunThrusterShare / 100.0f * V(PlasmaGrid) * c->health);
}
// A step function: value 1 at health 0.1 or more, otherwise 0.
void RuleHealthStep(EngComponent *c) { c->value = c->health >= 0.1f ? 1.0f : 0.0f; }
void RuleOnOff(EngComponent *c) {
    // Like RuleHealthStep, but also 0 whenever the mean grid power is 0.
    c->value = gWorldDamageState.dunEngDummy.value != 0.0f && c->health >= 0.1f ? 1.0f : 0.0f;
}
void RuleLds(EngComponent *c) { c->value = gWorldDamageState.dunEngDummy.value * c->health; }
void RuleConstant(EngComponent *c) { c->value = 1.0f; }

void RuleHull(EngComponent *c) {
    SceneItem *ship = gWorldDamageState.dunEngineeringShip;
    // Health is written as a whole percentage, so 0.37 becomes 37. The component's own value stays
    // as it was built.
    if (ship && ship->sim) ship->sim->hull = int32_t(c->health * 100.0f);
}

using Rule = void (*)(EngComponent *);

// One row's template. The group, kind and index go to dunAddComponent, and kind × 100 + index
// becomes the sort key. The subsystem bits are cleared from the ship's damage mask once the
// component is fully repaired.
struct Definition {
    const char *names[3];
    int group, kind, index;
    float initial;
    int inputs[4];
    Rule rule;
    uint32_t subsystemBits;
    uint32_t displayClass;
};

// One entry per Row, in Row order. The rules shown read their sources through V, not through these
// inputs. Rows with no rule, HULL ARMOUR and COOLANT TANK, keep their initial values of 1 and
// 4000.
const Definition kDefinitions[kEngComponentCount] = {
    {{"HULL ARMOUR", "BLINDAGE COQUE", "H\xDCLLENSCHUTZ"}, 0, 5, 1, 1.0f, {}, nullptr, 0, 4},
    {{"AFT PBC", "CP ARR", "HINTERE TSK"}, 0, 4, 1, 1.0f, {kDummy, In(Ring), In(EmergAcc)}, RuleWeapon, 0, 2},
    {{"FWD PBC", "CP AVT", "VORDERE TSK"}, 0, 4, 0, 1.0f, {kDummy, In(Ring), In(EmergAcc)}, RuleWeapon, 0, 1},
    {{"PORT MAG", "MAG BAB", "LINKES MAG"}, 0, 4, 2, 1.0f, {kDummy}, RuleOnOff, 0x4, 1},
    {{"STBD MAG", "MAG TRIB", "RECHTES MAG"}, 0, 4, 3, 1.0f, {kDummy}, RuleHealthStep, 0x4, 1},
    {{"UPPER LDA", "LDA SUP", "OBERES LDA"}, 1, 4, 4, 1.0f, {kDummy, In(EmergAcc)}, RuleLda, 0x8, 0},
    {{"LOWER LDA", "LDA INF", "UNTERES LDA"}, 1, 4, 5, 1.0f, {kDummy, In(EmergAcc)}, RuleLda, 0x10, 0},
    {{"YAW THRS", "PROP LACET", "GIER-TRIEB."},
     2,
     3,
     4,
     1.0f,
     {kDummy, In(PlasmaGrid), In(EmergAcc)},
     RuleHealthStep,
     0x1,
     1},
    {{"PITCH THRS", "PROP TANGAGE", "NICK-TRIEB."},
     2,
     3,
     5,
     1.0f,
     {kDummy, In(PlasmaGrid), In(EmergAcc)},
     RuleThruster,
     0x1,
     1},
    {{"ROLL THRS", "PROP ROULIS", "ROLL-TRIEB."},
     2,
     3,
     6,
     1.0f,
     {kDummy, In(PlasmaGrid), In(EmergAcc)},
     RuleThruster,
     0x1,
     1},
    {{"LAT THRS", "PROP LAT\xC9RAUX", "LAT. TRIEB."},
     2,
     3,
     7,
     1.0f,
     {kDummy, In(PlasmaGrid), In(EmergAcc)},
     RuleThruster,
     0x1,
     2},
    {{"DOCK PORTS", "PORTS AMAR.", "ANDOCKLUKEN"}, 3, 5, 2, 1.0f, {kDummy}, RuleOnOff, 0x400, 1},
    {{"PLASMA GRID", "GRILLE PLASMA", "PLASMALEITUNGEN"},
     3,
     3,
     0,
     1.0f,
     {kDummy, In(Reactor), In(EmergAcc)},
     RuleFollowReactor,
     0,
     2},
    {{"MAIN THRS", "PROP PRINCIPAL", "HAUPTANTREIB"},
     3,
     3,
     1,
     1.0f,
     {kDummy, In(PlasmaGrid), In(EmergAcc)},
     RuleThruster,
     0x2,
     2},
    {{"LDS DRIVE", "PIL LDS", "LDS-ANTRIEB"}, 4, 3, 2, 1.0f, {kDummy}, RuleLds, 0x20, 0},
    {{"W HEAT ARRAY", "RADIATEUR", "W\xC4RMEABLEITUNG"}, 4, 1, 7, 1.0f, {kDummy}, RuleRadiator, 0, 0},
    {{"COOLANT SYS", "SYST REFROID.", "K\xDCHLSYSTEM"},
     5,
     1,
     8,
     1.0f,
     {kDummy, CoolantTank, HeatArray, Reactor},
     RuleCoolant,
     0,
     2},
    {{"COOLANT TANK", "RSV. REFROID.", "K\xDCHLMITTELTANK"}, 5, 1, 9, 4000.0f, {kDummy}, nullptr, 0, 0},
    {{"CAPSULE DRV", "PIL CAPSULE", "HYPERANTREIB"}, 5, 3, 3, 1.0f, {kDummy}, RuleOnOff, 0x40, 0},
    {{"POWER GRID 0", "GRILLE ENERGIE 0", "NETZWERK 0"},
     5,
     2,
     0,
     1.0f,
     {In(Reactor), In(Accumulators), In(EmergAcc)},
     RuleGrid,
     0,
     2},
    {{"POWER GRID 1", "GRILLE ENERGIE 1", "NETZWERK 1"},
     5,
     2,
     1,
     1.0f,
     {In(Reactor), In(Accumulators), In(EmergAcc)},
     RuleGrid,
     0,
     2},
    {{"POWER GRID 2", "GRILLE ENERGIE 2", "NETZWERK 2"},
     5,
     2,
     2,
     1.0f,
     {In(Reactor), In(Accumulators), In(EmergAcc)},
     RuleGrid,
     0,
     2},
    {{"POWER GRID 3", "GRILLE ENERGIE 3", "NETZWERK 3"},
     5,
     2,
     3,
     1.0f,
     {In(Reactor), In(Accumulators), In(EmergAcc)},
     RuleGrid,
     0,
     2},
    {{"POWER GRID 4", "GRILLE ENERGIE", "NETZWERK 4"},
     5,
     2,
     4,
     1.0f,
     {In(Reactor), In(Accumulators), In(EmergAcc)},
     RuleGrid,
     0,
     2},
    {{"POWER GRID 5", "GRILLE ENERGIE", "NETZWERK 5"},
     5,
     2,
     5,
     1.0f,
     {In(Reactor), In(Accumulators), In(EmergAcc)},
     RuleGrid,
     0,
     2},
    {{"ACCUMULATORS", "ACCUMULATEURS", "AKKUS"}, 5, 2, 6, 0.2f, {In(Reactor)}, RuleAccumulator, 0, 0},
    {{"EMERG ACC", "EMERG ACC", "NOTAKKU"}, 5, 2, 6, 1.0f, {In(Reactor)}, RuleEmergency, 0x10, 1},
    {{"REACTOR", "REACTEUR", "REAKTOR"},
     6,
     1,
     3,
     1.0f,
     {kDummy, In(Target), In(Ring), In(CoolantSys)},
     RuleReactor,
     0,
     2},
    {{"RING", "ANNEAU", "RING"},
     6,
     1,
     2,
     1.0f,
     {kDummy, In(Injector), In(AmInjector), In(EmergAcc)},
     RuleRing,
     0x200,
     1},
    {{"TARGET", "CIBLE", "ZIELSYSTEM"}, 6, 1, 4, 1.0f, {In(Reactor)}, RuleConstant, 0, 0},
    {{"INJECTOR", "INJECTEUR", "INJEKTOR"}, 6, 1, 5, 1.0f, {kDummy, In(FuelTanks), In(Ring)}, RuleInjector, 0, 0},
    {{"FUEL TANKS", "RSV. CARBURANT", "TREIBSTOFFTANKS"}, 6, 1, 1, 1.0f, {In(Injector)}, RuleConstant, 0, 0},
    {{"AM INJECTOR", "INJECTEUR AM", "AM-INJEKTOR"}, 7, 1, 6, 0.0f, {kDummy, In(AmSupply)}, RuleAmInjector, 0, 0},
    {{"AM SUPPLY", "RESERVE AM", "AM-VERSORGUNG"}, 7, 1, 0, 500.0f, {In(AmInjector)}, RuleAmSupply, 0, 0},
    {{"HULL STRUCT", "STRUCT. COQUE", "H\xDCLLENSTR."}, 8, 5, 0, 1.0f, {}, RuleHull, 0, 4},
};

// Each frame, repair adds rate × dt / difficulty. A single team at rate 1 takes 10 seconds for
// most rows, 60 for the ring or armour, and 575 for the hull structure, going from 0 to whole.
uint16_t RepairDifficulty(int row) {
    if (row == Ring || row == HullArmour) return 60;
    if (row == HullStruct) return 575;
    return 10;
}

// These rows start switched off. Of their rules, only RuleAmInjector reads the switch.
bool StartsOff(int row) { return row == Reactor || row == CoolantTank || row == AmInjector || row == AmSupply; }

// FWD PBC (kind 4, index 0) sorts as 400 and REACTOR as 103. ACCUMULATORS and EMERG ACC both sort
// as 206; the stable sort keeps them in build order.
int SortKey(const EngComponent *c) { return c->kind * 100 + c->index; }

// Only the template and the engineering ship fill the shared pointer table.
bool IsTableHolder(const SceneItem *holder) {
    return holder == &gWorldDamageState.templateItem || holder == gWorldDamageState.dunEngineeringShip;
}

// Step 5: the network scales the ship's flight figures from the nominal
// ones taken at the mission's reset.
void ScalePerformance(SceneItem *ship) {
    // Scaling applies only to the ship whose nominal figures were recorded, so no ship is scaled
    // from another ship's figures.
    if (!ship->sim || !ship->sim->flight || gWorldDamageState.nominalOf != ship) return;
    FlightParams &f = *ship->sim->flight;
    f.p1 = gWorldDamageState.nominal.p1 * V(MainThrs);
    f.p2 = gWorldDamageState.nominal.p2 * V(LatThrs);
    f.turnRates[2] = gWorldDamageState.nominal.turnRates[2] * V(YawThrs);
    f.turnRates[1] = gWorldDamageState.nominal.turnRates[1] * V(PitchThrs);
    f.turnRates[0] = gWorldDamageState.nominal.turnRates[0] * V(RollThrs);
    f.tail[2] = gWorldDamageState.nominal.tail[2] * V(CapsuleDrv);
    const float lds = V(LdsDrive);
    if (lds >= 1.0f || gWorldDamageState.nominal.p4 == 0) {
        f.p4 = gWorldDamageState.nominal.p4;
    } else {
        // p4 is interpolated on a log scale between 10^5 and the nominal value: a nominal of 10^7
        // at lds 0.5 gives 10^6, and lds 0 gives 10^5. A nominal of 0 keeps its value rather than
        // taking log10(0).
        const double exponent = (std::log10(double(gWorldDamageState.nominal.p4)) - 5.0) * lds + 5.0;
        f.p4 = uint32_t(std::pow(10.0, exponent));
    }
}

// Step 6: the beam weapons fed by a component take its power.
void PowerWeapons(SceneItem *ship) {
    // Only ships with typeCode 0 are powered, and arcade mode triples the charge.
    if (!ship->sim || !ship->sim->shipInfo || ship->sim->shipInfo->typeCode != 0) return;
    const float factor = gCoreState.options.optArcade ? 3.0f : 1.0f;
    for (Row row : {FwdPbc, AftPbc, PortMag, StbdMag}) {
        EngComponent *c = &C(row);
        for (Weapon *w = ship->sim->weapons; w; w = w->next) {
            if (w->component != c) continue;
            // Auto-fire weapons without the 0x1000 flag get a charge of value × 150 × factor:
            // value 0.8 gives 120, or 360 in arcade. Every weapon linked to the component becomes
            // Ready or Damaged depending on whether health is at least 0.2.
            if ((w->flags & WeaponFlag::AutoFire) && !(w->flags & 0x1000)) {
                w->powerCharge = int32_t(c->value * 150.0f * factor);
                w->range = 200000.0f;
            }
            if (c->health >= 0.2f) w->flags = (w->flags | WeaponFlag::Ready) & ~WeaponFlag::Damaged;
            else w->flags = (w->flags & ~WeaponFlag::Ready) | WeaponFlag::Damaged;
        }
    }
}

void Repair() {
    EngComponent *list = gWorldDamageState.templateSim.components;
    // The first pass gives free teams to damaged, repairable components that have none. The second
    // gives any team still free to a damaged component even if it already has one, so several
    // teams can work the same part; repairTeam then points at the last of them.
    for (EngComponent *c = list; c; c = c->next)
        if (c->health < 1.0f && !c->repairTeam && !c->notRepairable) dunAssignRepairTeam(c);
    for (EngComponent *c = list; c; c = c->next)
        if (c->health < 1.0f) dunAssignRepairTeam(c);
    // repairDone is reset so that it sums only this frame's team rates for the estimate below.
    for (EngComponent *c = list; c; c = c->next) c->repairDone = 0;
    for (int i = 0; i < kRepairTeamCount; ++i) {
        RepairTeam &t = gWorldDamageState.dunRepairTeams[i];
        EngComponent *c = t.component;
        if (!c) continue;
        if (c->health < 1.0f && !c->notRepairable) {
            const float before = c->health;
            // At rate 1, difficulty 10 and dt 0.02, health gains 0.002 per frame. The min makes
            // full repair land on exactly 1.0, which dunComponentHealthEvents checks for.
            c->health = std::min(1.0f, before + float(t.rate) * Dt() / float(c->repairDifficulty));
            dunComponentHealthEvents(before, c->health, c);
            c->repairDone = uint16_t(c->repairDone + t.rate);
        } else {
            // A team whose component is whole or cannot be repaired is released and marked idle.
            dunReleaseRepairTeam(&t);
            gWorldDamageState.dunRepairTeamBusy[i] = 0;
        }
    }
    for (EngComponent *c = list; c; c = c->next)
        c->repairEstimate =
            c->repairDone ? uint16_t((1.0f - c->health) * float(c->repairDifficulty) / float(c->repairDone)) : 0;
}

}  // namespace

// ---- Build, save and reset ------------------------------------------------------

void dunAddComponent(SceneItem *holder, EngComponent *c, int group, int kind, int index, float initial,
                     float temperature) {
    // Resets the runtime fields and gives the value its own recorder. Without a holder or Sim, the
    // component is set up but linked nowhere.
    c->next = nullptr;
    c->kind = uint16_t(kind);
    c->group = uint16_t(group);
    c->index = uint16_t(index);
    c->value = c->level = initial;
    c->temperature = temperature;
    c->heatInput = 0;
    c->notRepairable = 0;
    c->repairTeam = nullptr;
    c->recorder = dunAllocRecorder();
    dunInitRecorder(c->recorder, &c->value, 0.0f, initial, 20);
    if (!holder || !holder->sim) return;
    Sim *s = holder->sim;
    // The component is appended at the end, so list order, and therefore rule order, is call
    // order.
    EngComponent **tail = &s->components;
    while (*tail) tail = &(*tail)->next;
    *tail = c;
    const int old = s->componentCount++;
    // The table slot is the holder's previous count. It is filled only for the template or the
    // engineering ship, and only within kEngTableSize.
    if (IsTableHolder(holder) && old < kEngTableSize) {
        gWorldDamageState.dunComponentTable[old] = c;
        if (old + 1 > gWorldDamageState.dunComponentTableCount) gWorldDamageState.dunComponentTableCount = old + 1;
    }
}

void dunBuildShipSystems() {
    // Everything is cleared before building: the template, the table, the recorders, the backup
    // and the teams. Each team gets its own number and a rate of 1.
    gWorldDamageState.templateItem = SceneItem{};
    gWorldDamageState.templateSim = Sim{};
    std::memset(gWorldDamageState.dunComponentTable, 0, sizeof gWorldDamageState.dunComponentTable);
    gWorldDamageState.dunComponentTableCount = 0;
    dunClearRecorders();
    std::memset(gWorldDamageState.backupTable, 0, sizeof gWorldDamageState.backupTable);
    std::memset(static_cast<void *>(gWorldDamageState.backup), 0, sizeof gWorldDamageState.backup);
    gWorldDamageState.backupCount = 0;
    for (int i = 0; i < kRepairTeamCount; ++i) {
        gWorldDamageState.dunRepairTeams[i] = {uint16_t(i), 1, nullptr};
        gWorldDamageState.dunRepairTeamBusy[i] = 0;
    }
    // The template item needs its Sim before the loop, because dunAddComponent links nothing into
    // a holder that has no Sim.
    gWorldDamageState.templateItem.sim = &gWorldDamageState.templateSim;
    gWorldDamageState.dunEngDummy = EngComponent{};
    gWorldDamageState.dunEngDummy.names[0] = gWorldDamageState.dunEngDummy.names[1] =
        gWorldDamageState.dunEngDummy.names[2] = "DUMMY";
    // The dummy's value starts at 1, so rules gated on the grid mean work on the first frame,
    // before any average has been taken.
    gWorldDamageState.dunEngDummy.value = gWorldDamageState.dunEngDummy.level = gWorldDamageState.dunEngDummy.health =
        1.0f;
    for (int row = 0; row < kEngComponentCount; ++row) {
        const Definition &d = kDefinitions[row];
        EngComponent &c = gWorldDamageState.components[row];
        c = EngComponent{};
        for (int l = 0; l < 3; ++l) c.names[l] = d.names[l];
        for (int k = 0; k < 4; ++k)
            c.inputs[k] = d.inputs[k] == kDummy ? &gWorldDamageState.dunEngDummy
                          : d.inputs[k] > 0     ? &gWorldDamageState.components[d.inputs[k] - 1]
                                                : nullptr;
        c.displayClass = d.displayClass;
        // The reactor, ring and target get a screenFlag of 0; every other row gets 1.
        c.screenFlag = row == Reactor || row == Ring || row == Target ? 0 : 1;
        c.health = 1.0f;
        c.switchedOn = StartsOff(row) ? 0 : 0xFF;
        c.preRuleOn = 0xFF;
        c.rule = d.rule;
        c.repairDifficulty = RepairDifficulty(row);
        c.subsystemBits = d.subsystemBits;
        dunAddComponent(&gWorldDamageState.templateItem, &c, d.group, d.kind, d.index, d.initial, 273.0f);
    }
    // The freshly built table becomes the state that dunRestoreComponentTable returns to.
    dunSaveComponentTable();
}

void dunSaveComponentTable() {
    // Both the pointers and whole copies of each component are kept, including their next links
    // and recorder handles.
    gWorldDamageState.backupCount = gWorldDamageState.dunComponentTableCount;
    for (int i = 0; i < gWorldDamageState.backupCount; ++i) {
        gWorldDamageState.backupTable[i] = gWorldDamageState.dunComponentTable[i];
        gWorldDamageState.backup[i] = *gWorldDamageState.dunComponentTable[i];
    }
}

void dunRestoreComponentTable() {
    for (int i = 0; i < gWorldDamageState.backupCount; ++i) {
        gWorldDamageState.dunComponentTable[i] = gWorldDamageState.backupTable[i];
        *gWorldDamageState.backupTable[i] = gWorldDamageState.backup[i];
    }
    gWorldDamageState.dunComponentTableCount = gWorldDamageState.backupCount;
    // Restoring resets the table order, so a re-sort is requested for the next engineering-ship
    // frame.
    gWorldDamageState.dunEngSortPending = 0xFF;
}

void dunResetEngineering() {
    gWorldDamageState.dunLdaShare = gWorldDamageState.dunThrusterShare = gWorldDamageState.dunWeaponShare = 100.0f;
    gWorldDamageState.dunEngDummy.value = 1.0f;
    SceneItem *ship = gWorldDamageState.dunEngineeringShip;
    gWorldDamageState.nominalOf = nullptr;
    if (ship && ship->sim) {
        if (ship->sim->flight) {
            // Nominal figures are taken from the ship's current flight parameters. This must
            // happen before any frame scales them, or a scaled value would become the nominal one.
            gWorldDamageState.nominal = *ship->sim->flight;
            gWorldDamageState.nominalOf = ship;
        }
        // The ship shares the template's list rather than copying it, so both see the same
        // components.
        ship->sim->components = gWorldDamageState.templateSim.components;
        ship->sim->componentCount = gWorldDamageState.templateSim.componentCount;
    }
    // Components get back their build-time state, including full health and cleared team links.
    dunRestoreComponentTable();
    for (int i = 0; i < kRepairTeamCount; ++i) {
        gWorldDamageState.dunRepairTeams[i].component = nullptr;
        gWorldDamageState.dunRepairTeamBusy[i] = 0;
    }
    gWorldDamageState.dunEmergencyInUse = 0;
    gWorldDamageState.dunHullFraction = 1.0f;
    gWorldDamageState.coolantLost = false;
    gWorldDamageState.shieldLevels[0] = gWorldDamageState.shieldLevels[1] = 1.0f;
    gWorldDamageState.shieldTimers[0] = gWorldDamageState.shieldTimers[1] = 0;
}

void dunCopyComponentNetwork(SceneItem *to, SceneItem *from) {
    if (!to || !from || !to->sim || !from->sim) return;
    // The list is shared, not copied. If the source is the engineering ship, the target takes over
    // as the engineering ship and as the owner of the nominal figures.
    to->sim->components = from->sim->components;
    to->sim->componentCount = from->sim->componentCount;
    if (from == gWorldDamageState.dunEngineeringShip) {
        gWorldDamageState.dunEngineeringShip = to;
        if (gWorldDamageState.nominalOf == from) gWorldDamageState.nominalOf = to;
    }
}

EngComponent *dunFindComponentByName(SceneItem *, const char *name) {
    // Only English names are matched, and only in the template list, whatever item is passed. The
    // first match is returned.
    if (!name) return nullptr;
    for (EngComponent *c = gWorldDamageState.templateSim.components; c; c = c->next)
        if (c->names[0] && std::strcmp(c->names[0], name) == 0) return c;
    return nullptr;
}

// Returns the switch byte, or 0 for a null component.
uint8_t dunComponentState(const EngComponent *c) { return c ? c->switchedOn : 0; }

void dunRestoreAllComponents() {
    // Health is set straight to 1 without health events, and the ship's whole damage mask is
    // cleared.
    for (EngComponent *c = gWorldDamageState.templateSim.components; c; c = c->next) c->health = 1.0f;
    SceneItem *ship = gWorldDamageState.dunEngineeringShip;
    if (ship && ship->sim && ship->sim->shipInfo) ship->sim->shipInfo->damage.mask = 0;
}

// ---- Repair teams -----------------------------------------------------------------

void dunAssignRepairTeam(EngComponent *c) {
    // Takes the first free team. If every team is busy, nothing happens.
    if (!c || c->notRepairable) return;
    for (int i = 0; i < kRepairTeamCount; ++i) {
        RepairTeam &t = gWorldDamageState.dunRepairTeams[i];
        if (t.component) continue;
        t.component = c;
        c->repairTeam = &t;
        gWorldDamageState.dunRepairTeamBusy[i] = 0xFF;
        return;
    }
}

void dunReleaseRepairTeam(RepairTeam *t) {
    if (!t) return;
    // The component's link is cleared only if it points back at this team, since a later
    // assignment may have overwritten it.
    if (t->component && t->component->repairTeam == t) t->component->repairTeam = nullptr;
    t->component = nullptr;
}

void dunReleaseIdleTeams() {
    // Releases every team whose busy flag is 0.
    for (int i = 0; i < kRepairTeamCount; ++i)
        if (!gWorldDamageState.dunRepairTeamBusy[i]) dunReleaseRepairTeam(&gWorldDamageState.dunRepairTeams[i]);
}

void dunComponentHealthEvents(float before, float after, EngComponent *c) {
    if (!c) return;
    // The loss sound plays only when health falls to exactly 0 from above 0.25: a drop from 0.2 to
    // 0 is silent. Reaching exactly 1 from below plays a sound and clears that component's
    // subsystem bits.
    if (before > 0.25f && after == 0.0f) {
        SoundPlay(15, -6000, 0, 0, 0);
    } else if (before < 1.0f && after == 1.0f) {
        SoundPlay(18, 0, 0, 0, 0);
        SceneItem *ship = gWorldDamageState.dunEngineeringShip;
        if (ship && ship->sim && ship->sim->shipInfo)
            ship->sim->shipInfo->damage.mask = uint16_t(ship->sim->shipInfo->damage.mask & ~c->subsystemBits);
    }
}

void dunRefreshEngineeringDisplay() {
    for (EngComponent *c = gWorldDamageState.templateSim.components; c; c = c->next) {
        if (!c->screenWidget) continue;
        // The later checks override the earlier ones: health 1.0 gives 36, 0.7 gives 160, 0.5
        // gives 64, and 0.1 gives 54.
        int colour = 36;
        if (c->health < 1.0f) colour = 160;
        if (c->health <= 0.5f) colour = 64;
        if (c->health <= 0.2f) colour = 54;
        dunCall(dunGui().setWidgetColour, c->screenWidget, colour);
    }
}

// ---- The frame ---------------------------------------------------------------------

void dunUpdateEngineering(SceneItem *item) {
    // Nothing runs once the mission is over.
    if (!item || !item->sim || gWorldSharedState.missionOver) return;
    Sim *s = item->sim;
    for (EngComponent *c = s->components; c; c = c->next) {
        // A pre-rule runs before its component's rule, and only while preRuleOn is set.
        if (c->preRule && c->preRuleOn) c->preRule(c);
        if (c->rule) c->rule(c);
    }
    // Sorting happens once after each restore, and only on the engineering ship's frame.
    if (item == gWorldDamageState.dunEngineeringShip && gWorldDamageState.dunEngSortPending) {
        gWorldDamageState.dunEngSortPending = 0;
        std::stable_sort(gWorldDamageState.dunComponentTable,
                         gWorldDamageState.dunComponentTable + gWorldDamageState.dunComponentTableCount,
                         [](const EngComponent *a, const EngComponent *b) { return SortKey(a) < SortKey(b); });
    }
    // Repair works on the template list, which is the one the engineering ship shares.
    if (gWorldDamageState.dunRepairEnabled && s->components) Repair();
    dunRefreshEngineeringDisplay();
    if (s->components) {
        ScalePerformance(item);
        float sum = 0.0f;
        // The grid mean is taken after all rules have run, so the rules read it on the next frame.
        // Grids at 1, 1, 1, 1, 0, 0 give 0.667.
        for (int g = Grid0; g <= Grid5; ++g) sum += gWorldDamageState.components[g].value;
        gWorldDamageState.dunEngDummy.value = sum / kGridCount;
        PowerWeapons(item);
    }
    // Shield timers count down by the frame step and stop at 0.
    for (int i = 0; i < 2; ++i)
        if (gWorldDamageState.shieldTimers[i])
            gWorldDamageState.shieldTimers[i] =
                uint16_t(gWorldDamageState.shieldTimers[i] > gCoreState.frame.dunFrameStep
                             ? gWorldDamageState.shieldTimers[i] - gCoreState.frame.dunFrameStep
                             : 0);
    // Sampling comes last, so recorders hold this frame's final values.
    dunSampleAllRecorders();
}

// ---- Hull, armour and shields ------------------------------------------------------------

float dunShieldValue() { return gWorldDamageState.dunEngineeringShip ? C(HullArmour).value : 0.0f; }

// Any index other than 0 or 1 reads as a full shield.
float dunShieldLevel(int which) { return which == 0 || which == 1 ? gWorldDamageState.shieldLevels[which] : 1.0f; }

void dunShieldStrike(float loss) {
    for (int i = 0; i < 2; ++i) {
        // Both shields lose the same amount, floored at 0, and each timer gains 100.
        gWorldDamageState.shieldTimers[i] = uint16_t(gWorldDamageState.shieldTimers[i] + 100);
        gWorldDamageState.shieldLevels[i] = std::max(0.0f, gWorldDamageState.shieldLevels[i] - loss);
    }
}

// ---- SIM_ENG ---------------------------------------------------------------------------

void dunSimSpin(SceneItem *item) {
    if (!item || !item->sim) return;
    item->sim->timeStamp = gCoreState.frame.dunGameClock;
    // k is frame seconds × 0.3, so at dt 1/30 it is 0.01. The rotations are applied about Z, X and
    // Y, in that order.
    const float k = gCoreState.frame.dunFrameSeconds * 30.0f / 100.0f;
    Mat4 &m = item->sim->matrix;
    MatRotateZ(item->rollSpin * k, m);
    MatRotateX(item->pitchSpin * k, m);
    MatRotateY(item->yawSpin * k, m);
}
