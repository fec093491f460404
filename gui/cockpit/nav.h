// The navigation station: the throttle, the LDS drive, the flight modes,
// lateral thrusters, the autopilot and its programs, undocking, detaching
// the command section and the HUD controls; its commands act on the object
// the player controls.
#pragma once

#include <cstdint>

struct GuiWindow;
struct SceneItem;

constexpr int kAutopilotPrograms = 9;
struct AutopilotProgram {
    const char *name;
    bool needsTarget;
    // The program's routine in normal flight and in LDS flight (none: the
    // program cannot start in that flight).
    void (*normal)(SceneItem *ship);
    void (*lds)(SceneItem *ship);
    int16_t helpText;
};
extern const AutopilotProgram kAutopilotTable[kAutopilotPrograms];

// The station's program, distance, locks and count-downs are the cockpit's
// record's (gui/cockpit/cockpit_state.h); the autopilot lock
// (LOCK_AUTOPILOT) is the world's dunAutopilotLock.

// Key, button and script commands (the throttle steps, the screen's build
// and the mission's HUD set are declared with the cockpit's).
// The set speed clamped to the range of the current flight.
void guiNavThrottleRange();
void guiNavToggleLds(GuiWindow *window);
void guiFlightModeCThr();
void guiFlightModeFThr();
// True when the program was started.
bool guiNavSelectProgram(int program);
// The status line's help text becomes the program's (after a start by its
// button or its key).
void guiNavRecordProgramHelp(int program);
// The contact chosen in the list becomes the autopilot's and the
// navigation's target and the selected one ("NTarget").
void guiNavTakeChosenTarget();
// The status line "NStat": the running program's help text while the
// autopilot is engaged, help text 60 for a while after it lets go, else
// nothing.
const char *guiNavStatusText();
void guiNavStopProgram(GuiWindow *window);
void guiNavUndock(GuiWindow *window);
void guiNavDetachCommandSection(GuiWindow *window);
// Mode buttons: 0 FREE, 1 TAXI, 2 DOCK; false when refused.
bool guiNavSetFlightMode(GuiWindow *window, int mode);
// The lateral thrusters: direction 0 up, 1 down, 2 left, 3 right; pressed
// or released.
void guiNavLateral(int direction, bool pressed);
// Program buttons (the window's value is the program).
void guiNavProgramButton(GuiWindow *window);
void guiNavNextProgram(GuiWindow *window);
void guiNavRunProgram(GuiWindow *window);
void guiNavToggleAutopilot(GuiWindow *window);
void guiNavDistance(int step);
// The drive, autopilot and flight-mode labels in the current language.
const char *guiNavDriveLabel();
const char *guiNavAutopilotLabel();
const char *guiNavModeLabel();
// The station's state back to its start values (a new mission, tests).
void guiNavReset();

// The mouse read-outs and the radar sphere, shared with the weapons and
// engineering stations.
int8_t guiNavMouseXUpdate(GuiWindow *window);
int8_t guiNavMouseYUpdate(GuiWindow *window);
int8_t guiNavOrbUpdate(GuiWindow *window);
// The radar sphere of the cockpit set (0 navigation, 1 weapons, 2
// engineering) in its station's window.
void guiDrawRadarSphere(GuiWindow *window, int sphere);
