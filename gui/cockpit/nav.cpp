/*
 * Runs the navigation station: the throttle, the LDS drive and flight modes, the autopilot
 * programs of kAutopilotTable, undocking and the command-section detach, plus the station's screen
 * and key rows. Every action works on the controlled object's sim. Most of them refuse while a
 * program is engaged or the drive is ramping, and then mark the pressing window so that it shows
 * no help. guiBuildNavScreen binds the screen's named windows to activate, update and draw
 * routines. Those update routines read the sim each frame and redraw only on a change, and
 * guiNavReset returns the station's state to its start values.
 */
#include "gui/cockpit/nav.h"
#include "gui/cockpit/keys.h"
#include "gui/options.h"
#include "script/mission/settings.h"

#include <cmath>
#include <cstdio>

#include "RES/draw/gfx2d.h"
#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/autopilot.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/main_view.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/views.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/lds.h"
#include "world/universe/stations.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

// Rows give the name, whether a target is needed, the routine for normal flight, the routine for
// LDS flight and the help-text index. A null routine means the program cannot start in that
// flight: STOP in the drive is refused. guiNavStopProgram releases docking ports for the rows
// whose help text is 59.
const AutopilotProgram kAutopilotTable[kAutopilotPrograms] = {
    {"STOP", false, guiAutoStop, nullptr, 56},
    {"APPROACH", true, guiAutoApproach, guiAutoApproach, 57},
    {"FORMATE", true, guiAutoFormate, guiAutoLdsFormate, 58},
    {"DOCK", true, guiAutoDock, nullptr, 59},
    {"STOP REL", true, guiAutoStopRelative, nullptr, 59},
    {"PURSUE", true, guiAutoPursue, guiAutoLdsFormate, 59},
    {"EVADE", false, guiAutoEvade, nullptr, 59},
    {"LDA DEF", false, guiAutoLdaDefence, nullptr, 59},
    {"MATCH VEL", true, guiAutoMatchVelocity, nullptr, 61},
};

namespace {

// The lowest drive speed: ToggleLds starts the drive at it, and neither throttle key nor
// guiNavThrottleRange goes below it in the drive.
constexpr float kLdsFloor = 100000.0f;
// Normal-flight throttle change per key press, before clamping to the flight's limit.
constexpr float kThrottleStep = 5000.0f;
// The selector steps through the first eight programs; MATCH VEL only by
// its own key or button.
constexpr int kSelectorPrograms = 8;

Sim *Controlled() {
    return gWorldObjectsState.dunControlledObject ? gWorldObjectsState.dunControlledObject->sim : nullptr;
}
bool InLds(const Sim *s) { return s->flags & SimFlag::Lds; }
bool Engaged(const Sim *s) { return s->flags & SimFlag::Autopilot; }
// Option values 0 to 2 index the three-entry label arrays, and any other value falls back to entry
// 0.
int Language() { return gCoreState.options.language < 3 ? gCoreState.options.language : 0; }

// A refused command from a window shows no help text for that activation.
void Refuse(GuiWindow *window) {
    if (window) window->flags |= GuiFlag::NoHelpOnce;
}

// Shows mission text slot index for ticks only when the index is in range and the slot is set;
// otherwise nothing shows.
void ShowHelp(int index, int ticks) {
    if (index >= 0 && index < kGuiHelpTexts && gScriptMissionState.textSlots[index])
        guiDisplayMessage(gScriptMissionState.textSlots[index], ticks);
}

bool InDockingRoutine(const SceneItem *o) { return o->control == dunUpdateDocking || o->simulator == dunUpdateDocking; }
// Counts as docked with a docking partner, or while the docking routine is running the object.
bool Docked(SceneItem *o) { return dunGetDockedPartner(o) != nullptr || InDockingRoutine(o); }

// In the drive the throttle is the drive's target speed.
void FollowThrottle(Sim *s) {
    if (InLds(s)) s->ldsTarget = s->setSpeed;
}

// A ramp of -100 marks the drop out of the drive: ToggleLds refuses any non-zero ramp, and
// LeaveLds does not switch off again. Velocity is kept inside a gravity well.
void SwitchLdsOff(SceneItem *o) {
    Sim *s = o->sim;
    s->ldsRamp = -100;
    s->setSpeed = 0.0f;
    s->ldsTarget = 0.0f;
    if (!(o->flags & SceneFlag::InGravityWell)) s->velocity = {0.0f, 0.0f, 0.0f};
}

// The drive on or off; false when the object is docking or the drive is
// still spinning up or dropping out.
bool ToggleLds(SceneItem *o) {
    Sim *s = o->sim;
    // The drive cannot toggle while docking or while a ramp in either direction is still running.
    if (InDockingRoutine(o) || s->ldsRamp != 0) return false;
    if (!InLds(s)) {
        s->flags |= SimFlag::Lds;
        SoundPlay(31, 0, 0, 0, 0);
        dunStopObject(o);
        // The spin-up ramp starts from the flight record's p300 value, and the set speed, forward
        // thrust and drive target all start at the floor.
        s->ldsRamp = int32_t(s->flight->p300);
        s->setSpeed = s->thrust.z = s->ldsTarget = kLdsFloor;
    } else {
        SoundPlay(33, 0, 0, 0, 0);
        SwitchLdsOff(o);
    }
    return true;
}

// Leaving the drive for a flight mode: false while it spins up.
bool LeaveLds(SceneItem *o) {
    Sim *s = o->sim;
    if (!InLds(s)) return true;
    // The switch-off sound plays even when the spin-up then refuses the request.
    SoundPlay(33, 0, 0, 0, 0);
    if (s->ldsRamp > 0) return false;
    // A negative ramp, already dropping out, is reported as left without switching off a second
    // time.
    if (s->ldsRamp == 0) SwitchLdsOff(o);
    return true;
}

bool StartProgram(int program) {
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    Sim *s = Controlled();
    // Refused when nothing is controlled, the index is outside the table, the player ship already
    // flies under the autopilot (whatever object is controlled), or the object is docking.
    if (!s || program < 0 || program >= kAutopilotPrograms) return false;
    if (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim &&
        Engaged(gWorldObjectsState.dunPlayerShip->sim))
        return false;
    if (InDockingRoutine(o)) return false;
    const AutopilotProgram &row = kAutopilotTable[program];
    if (row.needsTarget && !s->autopilotTarget) {
        // A program that needs a target and has none takes the current contact as the autopilot,
        // sim, navigation and program target. That target is kept even if the start is then
        // refused for a missing routine.
        SceneItem *contact = dunCurrentContactObject();
        if (!contact) return false;
        s->autopilotTarget = s->target = contact;
        gAiState.dunNavTarget = gGuiCockpitState.guiNavProgramTarget = contact;
    }
    void (*routine)(SceneItem *) = InLds(s) ? row.lds : row.normal;
    if (!routine) return false;
    gGuiCockpitState.guiNavSelectedProgram = int16_t(program);
    // The flag is set before the routine runs. The routine may change the autopilot target, so the
    // program target is read afterwards.
    s->flags |= SimFlag::Autopilot;
    routine(o);
    gGuiCockpitState.guiNavProgramTarget = s->autopilotTarget;
    return true;
}

}  // namespace

// ---- Throttle -------------------------------------------------------------------------

void guiThrottleUp() {
    Sim *s = Controlled();
    if (!s || !s->flight) return;
    if (InLds(s)) {
        // The step is the set speed's power of ten; the drive never runs
        // below its floor, so neither does the step.
        const double v = s->setSpeed > kLdsFloor ? s->setSpeed : kLdsFloor;
        const double top = double(s->flight->p4);
        // The step is the current speed's power of ten: at 100000 it is 100000, giving 200000; at
        // 250000 it is still 100000, giving 350000. The result is capped at the flight's p4 top
        // speed.
        const double next = v + std::pow(10.0, std::floor(std::log10(v)));
        s->setSpeed = float(next < top ? next : top);
    } else {
        // Normal flight adds 5000, up to p8x100.
        s->setSpeed += kThrottleStep;
        if (s->setSpeed > s->flight->p8x100) s->setSpeed = s->flight->p8x100;
    }
    FollowThrottle(s);
}

void guiThrottleDown() {
    Sim *s = Controlled();
    if (!s || !s->flight) return;
    if (InLds(s)) {
        const double v = s->setSpeed > kLdsFloor ? s->setSpeed : kLdsFloor;
        // The 0.01 taken off the exponent makes a power of ten step down by the smaller power:
        // 1000000 gives floor(5.99) = 5, so 900000, which the next press up takes back to 1000000.
        // Without it the step would be 1000000 and the speed would fall straight to the floor.
        const double next = v - std::pow(10.0, std::floor(std::log10(v) - 0.01));
        s->setSpeed = float(next > kLdsFloor ? next : kLdsFloor);
    } else {
        s->setSpeed -= kThrottleStep;
        // Normal flight goes down to the same magnitude in reverse, -p8x100.
        if (s->setSpeed < -s->flight->p8x100) s->setSpeed = -s->flight->p8x100;
    }
    FollowThrottle(s);
}

void guiNavThrottleRange() {
    Sim *s = Controlled();
    if (!s) return;
    // Clamps the set speed to its range: in the drive, the floor up to p4 (the floor alone with no
    // flight record); ±100000 in modes 0 and 1; ±2500 in mode 2. Any other mode has the range 0 to
    // 0, which stops the throttle.
    float low = 0.0f, high = 0.0f;
    if (InLds(s)) {
        low = kLdsFloor;
        high = s->flight ? float(s->flight->p4) : kLdsFloor;
    } else if (s->flightMode == 0 || s->flightMode == 1) {
        low = -100000.0f;
        high = 100000.0f;
    } else if (s->flightMode == 2) {
        low = -2500.0f;
        high = 2500.0f;
    }
    if (s->setSpeed < low) s->setSpeed = low;
    if (s->setSpeed > high) s->setSpeed = high;
    FollowThrottle(s);
}

// ---- Drive and flight modes ---------------------------------------------------------------

void guiNavToggleLds(GuiWindow *window) {
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    Sim *s = Controlled();
    if (!s) return;
    if (Engaged(s)) {
        Refuse(window);
        return;
    }
    // A ship whose flight record has no p4 top drive speed has no drive: nothing happens, and the
    // window is not marked.
    if (!s->flight || s->flight->p4 == 0) return;
    // A block stops only switching on; a ship already in the drive may still leave it. The refusal
    // shows for 200 ticks in the option's language.
    if ((s->flags & SimFlag::LdsBlocked) && !InLds(s)) {
        static const char *const kRefusal[3] = {"LDS INHIBIT", "LDS-IMPOSSIBLE", "LDS BLOCKIERT"};
        guiDisplayMessage(kRefusal[Language()], 200);
        return;
    }
    if (!ToggleLds(o)) Refuse(window);
}

namespace {

// A flight-mode key leaves the drive, or else stops the ship; none while a
// program flies it.
Sim *LeaveFlightForMode() {
    Sim *s = Controlled();
    if (!s || Engaged(s)) return nullptr;
    if (InLds(s)) LeaveLds(gWorldObjectsState.dunControlledObject);
    else dunStopObject(gWorldObjectsState.dunControlledObject);
    return s;
}

}  // namespace

void guiFlightModeCThr() {
    // Always the mode-1 flight; guiFlightModeFThr instead swaps modes 0 and 1, and from mode 2 it
    // goes to 0.
    if (Sim *s = LeaveFlightForMode()) s->flightMode = 1;
}

void guiFlightModeFThr() {
    if (Sim *s = LeaveFlightForMode()) s->flightMode = s->flightMode == 0 ? 1 : 0;
}

bool guiNavSetFlightMode(GuiWindow *window, int mode) {
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    Sim *s = Controlled();
    // Refused while a program flies the ship or while the drive is still spinning up. An accepted
    // mode stops the ship and zeroes the throttle.
    if (!s || Engaged(s) || !LeaveLds(o)) {
        Refuse(window);
        return false;
    }
    s->flightMode = uint16_t(mode);
    dunStopObject(o);
    s->setSpeed = 0.0f;
    return true;
}

void guiNavLateral(int direction, bool pressed) {
    Sim *s = Controlled();
    if (!s) return;
    // Directions 0 and 1 drive the y thrust negative and positive, 2 and 3 the x thrust. Press
    // sets 100, release sets 0, and drift damping is off while pressed.
    const float amount = pressed ? 100.0f : 0.0f;
    switch (direction) {
    case 0: s->thrust.y = -amount; break;
    case 1: s->thrust.y = amount; break;
    case 2: s->thrust.x = -amount; break;
    case 3: s->thrust.x = amount; break;
    default: return;
    }
    if (pressed) s->flags |= SimFlag::NoDriftDamping;
    else s->flags &= ~SimFlag::NoDriftDamping;
}

// ---- Autopilot ---------------------------------------------------------------------------

bool guiNavSelectProgram(int program) { return StartProgram(program); }

// The recorded index is the text guiNavStatusText shows while the program runs.
void guiNavRecordProgramHelp(int program) {
    if (program >= 0 && program < kAutopilotPrograms)
        gGuiCockpitState.guiNavRunningHelp = kAutopilotTable[program].helpText;
}

void guiNavProgramButton(GuiWindow *window) {
    // Without a window, program 0 is started.
    const int program = window ? int(window->value) : 0;
    if (StartProgram(program)) guiNavRecordProgramHelp(program);
    else Refuse(window);
}

const char *guiNavStatusText() {
    const Sim *s = Controlled();
    // While engaged the running program's text shows. After a disengage, slot 60 shows until
    // guiNavDisengageTimer runs out. Otherwise the text is empty.
    if (s && Engaged(s) && gGuiCockpitState.guiNavRunningHelp >= 0 &&
        gGuiCockpitState.guiNavRunningHelp < kGuiHelpTexts &&
        gScriptMissionState.textSlots[gGuiCockpitState.guiNavRunningHelp])
        return gScriptMissionState.textSlots[gGuiCockpitState.guiNavRunningHelp];
    if (!(s && Engaged(s)) && gGuiCockpitState.guiNavDisengageTimer > 0 && gScriptMissionState.textSlots[60])
        return gScriptMissionState.textSlots[60];
    return "";
}

void guiNavTakeChosenTarget() {
    Sim *s = Controlled();
    SceneItem *chosen = dunCurrentContactObject();
    if (!s || !chosen) return;
    s->autopilotTarget = s->target = chosen;
    gAiState.dunSelectedTarget = gAiState.dunNavTarget = chosen;
    dunSelectTarget(chosen);
}

void guiNavStopProgram(GuiWindow *window) {
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    Sim *s = Controlled();
    // Refused with no controlled sim, while the universe holds the autopilot lock, or when no
    // program is engaged.
    if (!s || gWorldUniverseState.dunAutopilotLock || !Engaged(s)) {
        Refuse(window);
        return;
    }
    // A controlled object other than the player ship gets its AI order 1 replaced by a "NO
    // PROGRAM" order, which is then started.
    if (o != gWorldObjectsState.dunPlayerShip && s->shipInfo) {
        ShipInfo *info = s->shipInfo;
        info->programLabel = "NO PROGRAM";
        dunai_NameOrder(info, 1, "NO PROGRAM");
        dunai_SetOrder(info, 1, 0, 0, 0, 1, dunai_EvalDefault, 80, 0);
        dunai_SetOrderState(info, 1, 63, 0, 0, 0);
        dunai_StartOrder(o, 1);
    }
    s->flags &= ~SimFlag::Autopilot;
    // An out-of-range selection falls back to row 0 for the port test.
    const int program =
        gGuiCockpitState.guiNavSelectedProgram >= 0 && gGuiCockpitState.guiNavSelectedProgram < kAutopilotPrograms
            ? gGuiCockpitState.guiNavSelectedProgram
            : 0;
    if (kAutopilotTable[program].helpText == 59) {
        if (s->target) dunReleaseDockingPorts(o, s->target);
        // The autopilot target's ports are released only when it differs from the sim target, so
        // the same object is not released twice.
        if (s->autopilotTarget && s->autopilotTarget != s->target) dunReleaseDockingPorts(o, s->autopilotTarget);
    }
    // The player flies at his own choice again, whatever the program flew at.
    dunSetShipTarget();
    // After dunSetShipTarget the autopilot target is the selected target again. Leaving the drive
    // follows, and the 400 timer keeps text 60 on the status line.
    s->autopilotTarget = gAiState.dunSelectedTarget;
    dunLeaveLDS(o);
    gGuiCockpitState.guiNavDisengageTimer = 400;
}

// A program flying at a target that is gone has nothing left to do: it
// ends and the ship leaves the drive. The targets are not taken from the
// player's current one, as the stop command's are: that may be the object
// just going.
void guiNavStartProgram(int, int) {
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    Sim *s = Controlled();
    // Does nothing unless a program is engaged, or while the autopilot lock holds; the two
    // arguments are not read.
    if (!s || !Engaged(s) || gWorldUniverseState.dunAutopilotLock) return;
    s->flags &= ~SimFlag::Autopilot;
    s->autopilotTarget = nullptr;
    dunLeaveLDS(o);
    gGuiCockpitState.guiNavDisengageTimer = 400;
}

void guiNavToggleAutopilot(GuiWindow *) {
    // Flips the autopilot flag with none of StartProgram's checks, targets or routine.
    if (Sim *s = Controlled()) s->flags ^= SimFlag::Autopilot;
}

void guiNavNextProgram(GuiWindow *) {
    // The selector wraps within the first eight programs: from 7 it goes to 0, and from MATCH VEL
    // (8) it goes to 1.
    gGuiCockpitState.guiNavSelectedProgram = int16_t((gGuiCockpitState.guiNavSelectedProgram + 1) % kSelectorPrograms);
}

void guiNavRunProgram(GuiWindow *) {
    // Runs the selected program's routine for the current flight without setting the autopilot
    // flag or taking a target; a missing routine does nothing.
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    Sim *s = Controlled();
    if (!s || gGuiCockpitState.guiNavSelectedProgram < 0 ||
        gGuiCockpitState.guiNavSelectedProgram >= kAutopilotPrograms)
        return;
    const AutopilotProgram &row = kAutopilotTable[gGuiCockpitState.guiNavSelectedProgram];
    void (*routine)(SceneItem *) = InLds(s) ? row.lds : row.normal;
    if (routine) routine(o);
}

void guiNavDistance(int step) {
    // The distance never drops below 0 and has no upper bound; the AutPrm read-out shows it
    // divided by 100.
    gGuiCockpitState.guiNavAutopilotDistance += float(step);
    if (gGuiCockpitState.guiNavAutopilotDistance < 0.0f) gGuiCockpitState.guiNavAutopilotDistance = 0.0f;
}

// ---- Undock and detach ---------------------------------------------------------------------

void guiNavUndock(GuiWindow *window) {
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    Sim *s = Controlled();
    // Refused when not docked or while a program is engaged. The undock lock or a clamp shows help
    // text 64 and refuses; a successful undock zeroes the throttle.
    if (!s || !Docked(o) || Engaged(s)) {
        Refuse(window);
        return;
    }
    if (!gGuiCockpitState.guiNavUndockLock && !(s->flags & SimFlag::Clamped)) {
        dunUndock(o);
        s->setSpeed = 0.0f;
        return;
    }
    ShowHelp(64, 200);
    Refuse(window);
}

void guiNavDetachCommandSection(GuiWindow *window) {
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    Sim *s = Controlled();
    // Only the player ship can detach, and only when it is free-flying: not docked, not in the
    // drive, not under a program, not clamped and carrying nothing. Otherwise help text 64 shows.
    const bool allowed = s && o == gWorldObjectsState.dunPlayerShip && !Docked(o) && !InLds(s) && !Engaged(s) &&
                         !(s->flags & SimFlag::Clamped) && (!s->shipInfo || s->shipInfo->carriedCount == 0);
    if (!allowed) {
        Refuse(window);
        ShowHelp(64, 200);
        return;
    }
    // A mission that forbids the detach shows text 64 but does not mark the window.
    if (!gGuiCockpitState.guiNavDetachAllowed) {
        ShowHelp(64, 200);
        return;
    }
    if (gCoreState.options.optDemo) {
        ShowHelp(64, 200);
        Refuse(window);
        return;
    }
    // The key, with no window, uses the stored detach button. The help index doubles as the arming
    // state: the first activation turns 62 into 55 (armed), and the second sees 55, puts back 62
    // and builds the command section. Without a button nothing ever arms.
    GuiWindow *button = window ? window : gGuiCockpitState.guiNavDetachButton;
    const bool armed = button && button->helpIndex == 55;
    if (button) button->helpIndex = armed ? 62 : 55;
    if (!window) ShowHelp(armed ? 62 : 55, 200);
    if (armed) dunBuildCommandSection();
}

void guiNavCreatePrograms() { hudCreateCockpitSet(); }

// Docking locks the undock and the stations and turns on director mode. guiNavReset clears the
// first and last, and guiResetKeyHandler clears the station lock.
void guiSetDockedFlags() {
    gGuiCockpitState.guiNavUndockLock = 1;
    gGuiCockpitState.guiStationLock = 1;
    gGuiCockpitState.guiDockedDirector = 1;
}

bool guiDirectorMode() { return gCoreState.options.optDirector || gGuiCockpitState.guiDockedDirector; }

// ---- Labels -------------------------------------------------------------------------------

const char *guiNavDriveLabel() {
    static const char *const kThruster[3] = {"THRUSTER", "PROPULSEURS", "TRIEBWERK"};
    const Sim *s = Controlled();
    return s && InLds(s) ? "LDS" : kThruster[Language()];
}

const char *guiNavAutopilotLabel() {
    static const char *const kManual[3] = {"MANUAL", "MANUEL", "MANUELL"};
    const Sim *s = Controlled();
    return s && Engaged(s) ? "AUTO" : kManual[Language()];
}

// Engaged, the label is the running program's name. In the drive, or with a mode past 2, it is
// "----".
const char *guiNavModeLabel() {
    static const char *const kModes[3] = {"FREE", "TAXI", "DOCK"};
    const Sim *s = Controlled();
    if (!s) return "----";
    if (Engaged(s) && gGuiCockpitState.guiNavSelectedProgram >= 0 &&
        gGuiCockpitState.guiNavSelectedProgram < kAutopilotPrograms)
        return kAutopilotTable[gGuiCockpitState.guiNavSelectedProgram].name;
    if (InLds(s) || s->flightMode > 2) return "----";
    return kModes[s->flightMode];
}

// A non-zero detach flag allows the detach, and the start distance of 80000 reads 800.
void guiNavReset() {
    gGuiCockpitState.guiNavSelectedProgram = 0;
    gGuiCockpitState.guiNavRunningHelp = 0;
    gGuiCockpitState.guiNavProgramTarget = nullptr;
    gGuiCockpitState.guiNavAutopilotDistance = 80000.0f;
    gGuiCockpitState.guiNavUndockLock = 0;
    gGuiCockpitState.guiNavDetachAllowed = 0xFF;
    gWorldUniverseState.dunAutopilotLock = 0;
    gGuiCockpitState.guiDockedDirector = 0;
    gGuiCockpitState.guiNavDisengageTimer = 0;
}

// ---- The screen ---------------------------------------------------------------------------

namespace {

// Marking a window for redraw means copying the widgets state's reload value into it.
void Redraw(GuiWindow *w) { w->redraw = gGuiWidgetsState.guiRedrawReload; }

void SetValue(GuiWindow *w, float value, float max) {
    if (w->value == value && w->max == max) return;
    w->value = value;
    w->max = max;
    // A read-out looked at every frame compares what its new value shows
    // with what it drew, and draws on a change (guiDrawsAgain): the thrust
    // gauges' readings change every frame, their levels seldom.
    if (w->redraw != kGuiLookAgain) Redraw(w);
}

void SetText(GuiWindow *w, const char *text) {
    // The text is compared as a pointer, not by its characters, so the label routines' fixed
    // strings redraw only when a different string is chosen.
    if (w->text == text) return;
    w->text = text;
    Redraw(w);
}

// A button shown lit (framed) while its state is current.
void SetLit(GuiWindow *w, bool lit) {
    // The lit state is stored as 1 or 0, and the window redraws only when it changes.
    if ((w->state != 0) == lit) return;
    w->state = lit ? 1 : 0;
    Redraw(w);
}

int8_t UpdateDriveButton(GuiWindow *w) {
    const Sim *s = Controlled();
    SetLit(w, s && InLds(s));
    return guiDefaultHandler(w);
}

int8_t UpdateModeButton(GuiWindow *w) {
    const Sim *s = Controlled();
    // A mode button is lit when its value matches the flight mode outside the drive; in the drive
    // none is lit.
    SetLit(w, s && !InLds(s) && s->flightMode == uint16_t(w->value));
    return guiDefaultHandler(w);
}

int8_t UpdateProgramButton(GuiWindow *w) {
    const Sim *s = Controlled();
    SetLit(w, s && Engaged(s) && gGuiCockpitState.guiNavSelectedProgram == int16_t(w->value));
    return guiDefaultHandler(w);
}

int8_t UpdateManualButton(GuiWindow *w) {
    const Sim *s = Controlled();
    SetLit(w, !s || !Engaged(s));
    return guiDefaultHandler(w);
}

int8_t UpdateStatus(GuiWindow *w) {
    const Sim *s = Controlled();
    SetText(w, guiNavStatusText());
    // The disengage timer counts down here by each frame's step, so the 400 set on a stop lasts as
    // long as this window updates.
    if (!(s && Engaged(s)) && gGuiCockpitState.guiNavDisengageTimer > 0)
        gGuiCockpitState.guiNavDisengageTimer -= gCoreState.frame.dunFrameStep;
    return guiDefaultHandler(w);
}

int8_t UpdateDriveLabel(GuiWindow *w) {
    SetText(w, guiNavDriveLabel());
    return guiDefaultHandler(w);
}
int8_t UpdateAutopilotLabel(GuiWindow *w) {
    SetText(w, guiNavAutopilotLabel());
    return guiDefaultHandler(w);
}
int8_t UpdateModeLabel(GuiWindow *w) {
    SetText(w, guiNavModeLabel());
    return guiDefaultHandler(w);
}

// The selected program's name, in the highlight font when it can run in
// this flight.
int8_t UpdateProgramName(GuiWindow *w) {
    const Sim *s = Controlled();
    // The remainder keeps the index inside the table.
    const AutopilotProgram &row = kAutopilotTable[gGuiCockpitState.guiNavSelectedProgram % kAutopilotPrograms];
    SetText(w, row.name);
    const bool runs = s && (InLds(s) ? row.lds : row.normal);
    // Without a highlight font, the name always uses the window's own font.
    ResourceHandle *font = runs && gGuiCockpitState.programHighlightFont ? gGuiCockpitState.programHighlightFont
                                                                         : gGuiCockpitState.programFont;
    if (w->font != font) {
        w->font = font;
        Redraw(w);
    }
    return guiDefaultHandler(w);
}

// The radar sphere's window: drawn every frame with the sphere of the
// running mission's cockpit set (none before a mission), and not while the
// comms arm covers it.
int8_t UpdateOrb(GuiWindow *w) {
    guiReload(w);
    return guiDefaultHandler(w);
}

// The navigation station draws sphere 0.
void DrawOrb(GuiWindow *w) { guiDrawRadarSphere(w, 0); }

int8_t UpdateDistance(GuiWindow *w) {
    // The 80000 distance shows as 800 against the 10000 maximum set when the screen is built.
    SetValue(w, gGuiCockpitState.guiNavAutopilotDistance / 100.0f, w->max);
    return guiDefaultHandler(w);
}

// The sideways gauges read against the ship's lateral thrust, the forward
// one against its top thrust (its top LDS speed in LDS flight).
int8_t UpdateThrust(GuiWindow *w) {
    const Sim *s = Controlled();
    if (s && s->flight) {
        // The axis comes from the window state set at build: 0 for XThr, 1 for YThr, 2 for ZThr.
        const int axis = int(w->state);
        if (axis == 0) SetValue(w, s->thrust.x, s->flight->p2);
        if (axis == 1) SetValue(w, s->thrust.y, s->flight->p2);
        if (axis == 2) SetValue(w, s->thrust.z, InLds(s) ? float(s->flight->p4) : s->flight->p1);
    }
    return guiDefaultHandler(w);
}

int8_t UpdateEmission(GuiWindow *w) {
    const Sim *s = Controlled();
    const float e = s ? s->emission : 0.0f;
    // The emission is shown as its base-ten logarithm on a scale of 10: 1000 reads 3, and none (0)
    // reads 1.
    SetValue(w, e > 0.0f ? float(std::log10(e)) : 1.0f, 10.0f);
    return guiDefaultHandler(w);
}

int8_t UpdateMouseX(GuiWindow *w) {
    // The mouse position is shown relative to the window's parent, or to the screen when there is
    // no parent.
    SetValue(w, float(gGuiWidgetsState.guiLastMouseX - (w->parent ? w->parent->x : 0)), w->max);
    return guiDefaultHandler(w);
}
int8_t UpdateMouseY(GuiWindow *w) {
    SetValue(w, float(gGuiWidgetsState.guiLastMouseY - (w->parent ? w->parent->y : 0)), w->max);
    return guiDefaultHandler(w);
}

// The autopilot's target slot shows the contact of the autopilot target.
int8_t UpdateTarget(GuiWindow *w) {
    const Sim *s = Controlled();
    const SceneItem *target = s ? s->autopilotTarget : nullptr;
    const Contact *row = nullptr;
    // The contact is found among the in-use entries, the last match wins, and null means no target
    // or one no longer listed. The draw routine reads the row from userPtr.
    for (const Contact &c : gAiState.dunContacts)
        if (target && (c.flags & ContactFlag::InUse) && c.object == target) row = &c;
    if (row != w->userPtr) {
        w->userPtr = const_cast<Contact *>(row);
        Redraw(w);
    }
    return guiDefaultHandler(w);
}

// A click on the slot makes the contact chosen in the list the autopilot's
// and the navigation's target, and the selected one.
void ChooseTarget(GuiWindow *) { guiNavTakeChosenTarget(); }

void Quit(GuiWindow *) {
    // Only a screen that declares the NAVStand side view can leave the station. Afterwards no
    // station is active, and Escape brings back navigation.
    if (!guiSideViewDeclared("NAVStand")) return;
    guiComArmStandUp();
    guiPlayCockpitFilm("vek\\resource\\video\\navstd.smk");
    gCoreState.frame.dunFrozen = 1;
    gWorldSharedState.StationId = Station::None;
    SoundPlay(13, 0, 0, 0, 0);
    guiSetScreen("NAVStand");
}

void ModeFree(GuiWindow *w) { guiNavSetFlightMode(w, 0); }
void ModeTaxi(GuiWindow *w) { guiNavSetFlightMode(w, 1); }
void ModeDock(GuiWindow *w) { guiNavSetFlightMode(w, 2); }
void ModeToggle(GuiWindow *) { guiFlightModeFThr(); }
void DistanceDown(GuiWindow *) { guiNavDistance(-1000); }
void DistanceUp(GuiWindow *) { guiNavDistance(1000); }
void HudShow(GuiWindow *) { hudShowAll(); }
void HudHide(GuiWindow *) { hudHideAll(); }
void LateralUpPress(GuiWindow *) { guiNavLateral(0, true); }
void LateralUpRelease(GuiWindow *) { guiNavLateral(0, false); }
void LateralDownPress(GuiWindow *) { guiNavLateral(1, true); }
void LateralDownRelease(GuiWindow *) { guiNavLateral(1, false); }
void LateralLeftPress(GuiWindow *) { guiNavLateral(2, true); }
void LateralLeftRelease(GuiWindow *) { guiNavLateral(2, false); }
void LateralRightPress(GuiWindow *) { guiNavLateral(3, true); }
void LateralRightRelease(GuiWindow *) { guiNavLateral(3, false); }

}  // namespace

void guiBuildNavScreen() {
    guiBindActivate("NAVQuit", Quit);
    // The station's view: the scene with its HUD, or a panel in its place.
    if (GuiWindow *w = guiBindDraw("NAVRealV", MainViewDraw)) w->onPress = guiViewClick;
    struct Button {
        const char *name;
        GuiDrawProc activate;
        GuiUpdateProc update;
        // A button's value is the flight mode or program it selects; NvMd7b carries program 8,
        // MATCH VEL.
        float value;
    } const buttons[] = {
        {"NvMd0", guiNavToggleLds, UpdateDriveButton, 0},
        {"NvMd1", ModeFree, UpdateModeButton, 0},
        {"NvMd2", ModeTaxi, UpdateModeButton, 1},
        {"NvMd3", ModeDock, UpdateModeButton, 2},
        {"NvMd4", guiNavProgramButton, UpdateProgramButton, 0},
        {"NvMd5", guiNavProgramButton, UpdateProgramButton, 1},
        {"NvMd6", guiNavProgramButton, UpdateProgramButton, 2},
        {"NvMd7", guiNavProgramButton, UpdateProgramButton, 3},
        {"NvMd7b", guiNavProgramButton, UpdateProgramButton, 8},
        {"NvMd8", guiNavStopProgram, UpdateManualButton, 0},
    };
    for (const Button &b : buttons) {
        GuiWindow *w = guiBindActivate(b.name, b.activate);
        // A name the screen does not have is skipped.
        if (!w) continue;
        w->update = b.update;
        w->draw = guiDrawLitButton;
        w->value = b.value;
    }
    struct Label {
        const char *name;
        GuiDrawProc activate;
        GuiUpdateProc update;
    } const labels[] = {
        {"NavMd0", guiNavToggleLds, UpdateDriveLabel},
        {"NavMd1", guiNavToggleAutopilot, UpdateAutopilotLabel},
        {"NavMd2", ModeToggle, UpdateModeLabel},
        {"NAuto1", guiNavNextProgram, nullptr},
        {"NAutoX", guiNavRunProgram, nullptr},
        {"AutPrmL", DistanceDown, nullptr},
        {"AutPrmH", DistanceUp, nullptr},
        {"NavButt4", HudShow, nullptr},
        {"NavButt5", HudHide, nullptr},
        {"NavButt6", guiNavUndock, nullptr},
        {"NavButt7", guiNavDetachCommandSection, nullptr},
    };
    for (const Label &l : labels) {
        GuiWindow *w = guiBindActivate(l.name, l.activate);
        if (w && l.update) w->update = l.update;
    }
    // NAuto1 has already been bound for activation in the label loop; this adds its update. The
    // window's own font becomes the plain program font, and the script symbol HFont becomes the
    // highlight font.
    if (GuiWindow *w = guiBindUpdate("NAuto1", UpdateProgramName)) {
        gGuiCockpitState.programFont = w->font;
        gGuiCockpitState.programHighlightFont = static_cast<ResourceHandle *>(GetScriptSymbolValue("HFont"));
    }
    if (GuiWindow *w = guiBindDraw("NOrb", DrawOrb)) {
        w->update = UpdateOrb;
        w->flags |= GuiFlag::HideUnderArm;
    }
    if (GuiWindow *w = guiBindUpdate("NStat", UpdateStatus)) w->text = "";
    if (GuiWindow *w = guiBindUpdate("AutPrm", UpdateDistance)) w->max = 10000.0f;
    // The undock and detach windows are bound again to set their help indexes. Setting 62 leaves
    // the detach button unarmed, and the stored button serves the detach key.
    if (GuiWindow *w = guiBindActivate("NavButt6", guiNavUndock)) w->helpIndex = 54;
    if ((gGuiCockpitState.guiNavDetachButton = guiBindActivate("NavButt7", guiNavDetachCommandSection)))
        gGuiCockpitState.guiNavDetachButton->helpIndex = 62;
    const char *thrust[3] = {"XThr", "YThr", "ZThr"};
    // Each thrust gauge keeps its axis in its state for UpdateThrust.
    for (int i = 0; i < 3; ++i)
        if (GuiWindow *w = guiBindUpdate(thrust[i], UpdateThrust)) w->state = uint8_t(i);
    const struct {
        const char *name;
        GuiDrawProc press, release;
    } laterals[] = {{"NDUp", LateralUpPress, LateralUpRelease},
                    {"NDDn", LateralDownPress, LateralDownRelease},
                    {"NDLf", LateralLeftPress, LateralLeftRelease},
                    {"NDRt", LateralRightPress, LateralRightRelease}};
    for (const auto &l : laterals) {
        // A lateral button's thrust starts on press and ends on activation, the release.
        guiBindPress(l.name, l.press);
        guiBindActivate(l.name, l.release);
    }
    // The sideways thrusters' buttons are drawn as their arrows.
    guiBindDraw("NDLf", guiDrawArrowLeft);
    guiBindDraw("NDRt", guiDrawArrowRight);
    guiBindUpdate("NEmit", UpdateEmission);
    guiBindUpdate("MseX", UpdateMouseX);
    guiBindUpdate("MseY", UpdateMouseY);
    if (GuiWindow *w = guiBindUpdate("NTarget", UpdateTarget)) {
        w->draw = guiDrawContactSlot;
        w->onActivate = ChooseTarget;
        w->userPtr = nullptr;
    }
    guiBindContactPanel("N", kGuiContactRows);
    // The system gauges: the player ship's components 0 to 16 and 17 to 33.
    if (GuiWindow *w = guiBindDraw("NAVSysStat1", guiDrawLevelBars)) {
        // Each level-bar window keeps its first and last component in value and max.
        w->value = 0.0f;
        w->max = 16.0f;
    }
    if (GuiWindow *w = guiBindDraw("NAVSysStat2", guiDrawLevelBars)) {
        w->value = 17.0f;
        w->max = 33.0f;
    }
    guiBindComArmSet("Nv");
}

int8_t guiNavMouseXUpdate(GuiWindow *w) { return UpdateMouseX(w); }
int8_t guiNavMouseYUpdate(GuiWindow *w) { return UpdateMouseY(w); }
int8_t guiNavOrbUpdate(GuiWindow *w) { return UpdateOrb(w); }

void guiDrawRadarSphere(GuiWindow *w, int sphere) {
    ClipRect r;
    // Without a gadget rectangle nothing is drawn. The area is filled with colour 0 before the
    // pane.
    if (!guiGadgetRect(w, &r)) return;
    FillRect(guiScreen(), 0, r.left, r.top, r.right, r.bottom);
    // Each station has its own sphere, seen from its own distance.
    w->userPtr = sphere >= 0 && sphere < 3 ? gHud.hudOrbSpheres[sphere] : nullptr;
    if (w->userPtr) guiRunViewPane(w, P3DDrawHudViewWindow);
    guiDrawFrame(guiScreen(), GuiColour::Highlight, r.left, r.top, r.right, r.bottom);
}

// ---- The station's keys -------------------------------------------------------------

namespace {

// A throttle key held over from the frame before does not start the ship
// from a standstill again.
void ThrottleKey(uint16_t command, uint8_t scan) {
    const Sim *s = guiKeyControlledSim();
    if (s && s->setSpeed == 0.0f && gCoreState.frame.dunPrevKeyTable[scan]) return;
    // R_THR_INC steps up; every other command of this routine steps down.
    if (command == R_THR_INC) guiThrottleUp();
    else guiThrottleDown();
}

// The command section detaches when the mission allows it; else text 64 says
// why not.
void DetachKey(uint16_t, uint8_t) {
    if (gGuiCockpitState.guiNavDetachAllowed) guiNavDetachCommandSection(nullptr);
    else if (const char *text = ScriptTextSlot(64)) guiDisplayMessage(text, 200);
}

// The option takes the flipped swap and sets the swap from it, so that the
// choice is saved; the stick's swap button may have flipped the swap since
// the option last set it.
void RollYawKey(uint16_t, uint8_t) {
    if (const OptionRecord *axis = FindOption("joystick_axis"))
        frontSetOptionByName(OptionStoredName(*axis).c_str(), gWorldFlightState.dunAxisSwap ? 0.0f : 1.0f);
    frontSaveOptions(kSettingsFile);
}

// R_AUTO_*: a wing command while the wing menu is open (the stop key only
// closes it), else the program, whose help text the overlay shows.
void AutopilotKey(int wingCommand, int program, int16_t text) {
    // Does nothing while the lost-ship view is up. The stop key's wing command 0 closes the menu
    // without commanding.
    if (guiKeyPlayerLost()) return;
    if (gGuiCockpitState.wingMenuOpen) {
        if (wingCommand) guiWingCommand(wingCommand);
        gGuiCockpitState.wingMenuOpen = 0;
        return;
    }
    if (!guiNavSelectProgram(program)) return;
    gGuiCockpitState.selectedProgramText = text;
    // The station's status line says what runs, as after its button.
    guiNavRecordProgramHelp(program);
}

}  // namespace

// clang-format off
const GuiKeyRow kNavKeys[] = {
    {R_THR_INC,        ThrottleKey},
    {R_THR_DEC,        ThrottleKey},
    {R_FLMODE_CTHR,    GUI_KEY(guiFlightModeCThr())},
    {R_FLMODE_FTHR,    GUI_KEY(guiFlightModeFThr())},
    {R_LDS_TOGGLE,     GUI_KEY(guiNavToggleLds(nullptr))},
    {R_UNDOCK,         GUI_KEY(guiNavUndock(nullptr))},
    {R_CMD_SEP,        DetachKey},
    {R_TOGGLE_ROLLYAW, RollYawKey},
    {R_AUTO_STOP,      GUI_KEY(AutopilotKey(0, 0, 56))},
    {R_AUTO_APPROACH,  GUI_KEY(AutopilotKey(1, 1, 57))},
    {R_AUTO_FORMATE,   GUI_KEY(AutopilotKey(2, 2, 58))},
    {R_AUTO_DOCK,      GUI_KEY(AutopilotKey(3, 3, 59))},
    {R_AUTO_MATCHV,    GUI_KEY(AutopilotKey(4, 8, 61))},
    {R_AUTO_CANCEL,    GUI_KEY(if (!guiKeyPlayerLost() && !gGuiCockpitState.wingMenuOpen) guiNavStopProgram(nullptr))},
    {0, nullptr},
};
// clang-format on
