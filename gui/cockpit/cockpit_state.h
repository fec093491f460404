// The cockpit's and its stations' state in one record: the stations and
// their switches, the views and the mission's end from the cockpit, the
// comms arm and the crew speaker, the key handler and the key bindings, the
// navigation, weapons and engineering stations, and the command station's
// panels. Each field starts as a fresh process has it, so that
// `gGuiCockpitState = GuiCockpitState{}` gives the room back as the game
// found it.
// Code reads and writes a field by the record's name.
#pragma once

#include <cstdint>

#include "RES/draw/surface.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit.h"
#include "gui/gui.h"
#include "platform/display.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"

struct GuiWindow;
struct Raster;
struct RepairTeam;
struct ResourceHandle;
struct SceneItem;
struct Smack;
struct Weapon;

// A surface the room owns the pixels of (the comms arm's buffer, the
// portrait's last frame), compared field by field.
struct GuiOwnSurface : Surface {
    // The comms arm's screens are set from surfaces made elsewhere.
    GuiOwnSurface &operator=(const Surface &s) {
        Surface::operator=(s);
        return *this;
    }
    bool operator==(const GuiOwnSurface &o) const {
        return pixels == o.pixels && width == o.width && height == o.height && hotX == o.hotX && hotY == o.hotY &&
               pitch == o.pitch && bytesPerPixel == o.bytesPerPixel;
    }
};

struct GuiCockpitState {
    // ---- The stations (stations.cpp)
    uint8_t guiStationLock = 0;  // the station switches are locked (the end of a mission)
    // The weapons view: the weapons station with an auto-tracking weapon.
    uint8_t guiWeaponsView = 0;
    uint8_t rememberedScreen = 0;  // a screen is remembered
    int32_t rememberedStation = 0;
    uint8_t rememberedFullScreen = 0;
    // The command station's weapon-arc mirror switch.
    uint8_t guiArcMirror = 0;
    // The bridge's title window.
    GuiWindow *bridgeTitle = nullptr;
    // The look-left (1) and look-right (2) keys as the look-around screens
    // last saw them: a turn takes a press, not a held key.
    uint8_t lookKeysHeld = 0;
    // The look-around screens the GUI script left out that the log already
    // told of (a bit per side view).
    uint16_t sideViewsMissingSaid = 0;
    // What the cockpit asks of the shell (SetCockpitShellHooks).
    CockpitShellHooks shellHooks = {};

    // ---- Views and the mission's end (views.cpp, cockpit_answers.cpp)
    uint8_t cinematicCompanion = 0;
    int32_t savedFullScreen = 0;
    void (*savedCameraRoutine)(SceneItem *camera) = nullptr;
    // The camera window the camera key and "forcefull" cycle: the bridge's
    // 3D view, its label the camera's kind.
    GuiWindow *currentCamera = nullptr;
    // The cockpit's panel is open (no sitting-down film at a command-line start).
    uint8_t panelOpen = 0;
    uint8_t briefingStop = 0;         // a running briefing stops
    int32_t guiEndTimer = 0;          // centiseconds the mission's end still shows its debriefing
    uint8_t guiEndCinematicMode = 0;  // the game ends missions with the end cinematic
    // Display flags raised when the player's ship is lost: the view follows
    // the remains and the stations are locked.
    uint8_t guiPlayerLostView = 0;
    uint8_t guiWreckDisplay = 0;
    uint8_t guiFullScreenLock = 0;
    // The stick flies the ship on the weapons station.
    uint8_t wepFlightSwitch = 0;
    // The approach report of the body the player's ship last touched (0 clean).
    uint32_t guiReentryStatus = 0;
    int32_t guiHitFlash = 0;
    // The view mode and the palette the remote link's view put aside.
    uint8_t viewModeBeforeRemote = 0;
    PaletteEntries formerPalette = nullptr;
    // The waypoint the captain's ship holds at while the link is up (a
    // world handle, 0 none).
    DunHandle holdWaypoint = 0;
    // Help mode's note window.
    GuiWindow *guiHelpNote = nullptr;

    // ---- The comms arm and the crew speaker (comarm.cpp)
    uint8_t comArmShown = 0;
    uint8_t comArmReopen = 0;
    uint8_t comClipsFrozen = 0;  // the COM screen holds its clips on their last frame
    // 0..6 a crew member, -1 another speaker.
    int16_t speakerIndex = -1;
    // The portrait clip mode, 0 work, 1 listen, 2 talk, 0xFFFF none.
    uint16_t speakerClipMode = 0xFFFF;
    int16_t speakerClip = -1;  // the portrait clip shown, -1 none
    int16_t speakerLastClip = -1;
    int16_t speakerStartCount = 0;
    // The object last drawn in the inset (a handle: it may go while it
    // speaks), 0 none.
    uint32_t speakerDrawn = 0;
    // The reply-choice window of the command station.
    GuiWindow *guiChoiceWindow = nullptr;
    // The arm's buffer, its two clips and its strut pictures (closed, then
    // its lights' three frames).
    uint8_t *armPixels = nullptr;
    GuiOwnSurface arm = {};
    Smack *armOpening = nullptr;
    Smack *armClosing = nullptr;
    // The strut over the open arm: the command station loads its pictures
    // (closed, and three frames of its lights); without them the script's
    // "COMArm".
    Raster *armPictures[4] = {};
    // The portrait clip playing in the inset, its last frame and the
    // generator that picks the next clip.
    Smack *portrait = nullptr;
    int16_t portraitClip = -1;
    int portraitOf = -1;
    // The portrait's last frame, of the inset's size.
    uint8_t *portraitPixels = nullptr;
    GuiOwnSurface portraitPicture = {};
    uint32_t portraitRandom = 1;
    // The speaking object's view, drawn once through the speaker camera
    // and shown again while it goes on speaking.
    uint8_t *speakerViewPixels = nullptr;
    GuiOwnSurface speakerView = {};

    // ---- The command station's panels (com_panels.cpp, contact_panel.cpp)
    uint8_t guiLoadoutPressed = 0;
    int32_t guiLoadoutButton = 0;
    uint8_t guiLoadoutMirrorShown = 1;  // "LdBt0" shows while set
    uint8_t guiChoicesShown = 0;
    int8_t guiHoverSpeaker = -1;
    int32_t guiHoverChoice = -1;
    GuiWindow *guiControls[kGuiControlSlots] = {};

    // ---- The key handler and the bindings (keys.cpp, key_help.cpp,
    // developer_keys.cpp, bindings.cpp)
    uint8_t wingMenuOpen = 0;
    uint8_t wingSingleSelect = 0;
    int16_t selectedWingman = -1;  // -1 none
    int32_t orbitViewMode = 0;     // 0..2
    int32_t debugReadout = 0;      // 0..3
    // The HUD marks shown: none, the mounts, the weapon arcs, the sub-system
    // boxes (0..3).
    int32_t hudMarks = 0;
    uint8_t profilerDisplay = 0;
    float zoomValue = 0.0f;           // exactly 0.0 or 1.0
    int32_t zoomReturn = 0;           // the zoom left the full-screen view off
    int16_t selectedProgramText = 0;  // help text of the program a key started
    uint16_t hatPrevious = 0;
    uint16_t hatHold = 0;         // centiseconds
    int32_t wingStatusTimer = 0;  // centiseconds the wing status display runs
    // The developer keys' message.
    char developerMessage[96] = {};
    // The command of each modifier and scan code; 0 unbound.
    uint16_t KeyBindingTable[kBindModifiers][kBindKeys] = {};
    // Joystick axis roles (role to axis of the axis array) and the inversion
    // flag of each role.
    int32_t joyAxisRole[kJoyRoles] = {0, 1, 3, 2, 5, 6, 4};
    int32_t joyAxisInvert[kJoyRoles] = {};

    // ---- The navigation station (nav.cpp, autopilot.cpp)
    int16_t guiNavSelectedProgram = 0;         // 0..8
    int16_t guiNavRunningHelp = 0;             // help text of the running program
    SceneItem *guiNavProgramTarget = nullptr;  // the target remembered at a program's start
    float guiNavAutopilotDistance = 80000.0f;  // 80000, steps of 1000, not below 0
    uint8_t guiNavUndockLock = 0;              // set by docking on contact
    uint8_t guiNavDetachAllowed = 0xFF;        // ALLOW_CMD_SEP; true at start
    uint8_t guiDockedDirector = 0;             // a docking by contact locks as director mode does
    int32_t guiNavDisengageTimer = 0;          // the disengage note's count-down (centiseconds)
    GuiWindow *guiNavDetachButton = nullptr;   // the detach button remembered for the key
    ResourceHandle *programFont = nullptr;     // the programs' list font
    ResourceHandle *programHighlightFont = nullptr;
    // The jump to the star system chosen on the map is asked for.
    uint8_t guiSystemJumpRequest = 0;

    // ---- The weapons station (wep_station.cpp)
    uint16_t wepGroup = 0;  // 0 the beam group, 1 the missile group
    uint8_t wepAuto = 0xFF, wepForwardTrack = 0xFF;
    Weapon *wepSlots[4] = {};
    uint8_t wepIconsDirty = 0;
    Weapon *wepSelected = nullptr;
    char wepLastMessage[64] = {};
    // The contact last chosen in the target read-out (a handle: it may go).
    uint32_t wepChosenContact = 0;
    // The weapon list the slots were filled from, and the message line's
    // words as it last took them.
    const Weapon *wepSlotsFrom = nullptr;
    // The message line's words as it last took them: the message changes in its
    // buffer, and the line draws again when its words do.
    char wepShownMessage[64] = {};

    // ---- The engineering station (eng_station.cpp, system_gauges.cpp)
    uint8_t guiEngFollow = 0;  // the focus was set by the player
    // The team slot serving each entry of the component table (0 none, 1-4).
    int16_t guiEngListTeam[40] = {};
    // The repair teams in priority order, and a word per team slot.
    RepairTeam *guiEngTeamOrder[4] = {&gWorldDamageState.dunRepairTeams[0], &gWorldDamageState.dunRepairTeams[1],
                                      &gWorldDamageState.dunRepairTeams[2], &gWorldDamageState.dunRepairTeams[3]};
    uint16_t guiEngTeamWord[4] = {1, 2, 3, 4};
    uint8_t guiEngTeamChanged[4] = {};
    // The view's pick point (model units) and whether there is one.
    float guiEngPick[2] = {};
    uint8_t guiEngPicked = 0;
    GuiWindow *guiEngLabel = nullptr;
    // The ship view's rectangle and whether the mouse was in it.
    int16_t engViewRect[4] = {};
    bool engMouseInView = false;
    // Shown while the system switches of the ship-system panels are offered.
    uint8_t guiSystemButtonVisible = 1;

    bool operator==(const GuiCockpitState &) const = default;
};

extern GuiCockpitState gGuiCockpitState;

// The room as a fresh process has it: the comms arm's and the portrait's
// clips closed and their buffers freed first.
void ResetGuiCockpitState();
