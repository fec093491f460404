// The cockpit shell: switching between the four stations, their look-around
// screens, the bridge and the options screen; the full-screen view, the view
// camera modes and the screen a temporary view returns to; the mission end
// started from the cockpit; the pause; the comms arm that slides in with the
// dialogue and the crew speaker shown in it.
#pragma once

#include <cstdint>

#include "present/cameras.h"
#include "present/effects/nav_lights.h"
#include "present/views.h"

struct GuiWindow;
struct SceneItem;

// ---- Stations ---------------------------------------------------------------------------

// The current station is StationId and the panel guiPanel
// (present/views.h): the 3D view reads them. The cockpit's own state is its
// record's (gui/cockpit/cockpit_state.h).
// The weapons view (guiWeaponsView): the weapons station with an
// auto-tracking weapon (the world decides, dunUpdateViewFlag); the other
// stations clear it.
void guiSetWeaponView(int on);
// The station buttons (with the station's sitting-down film) and the keys'
// and scripts' switches (film only when no station is current). WEP and ENG
// need a player ship with two weapons or more, ENG the engineering model.
void guiSwitchToCom(GuiWindow *button);
void guiSwitchToNav(GuiWindow *button);
void guiSwitchToWep(GuiWindow *button);
void guiSwitchToEng(GuiWindow *button);
void guiSwitchToComKey();
void guiSwitchToNavKey();
void guiSwitchToWepKey();
void guiSwitchToEngKey();
void guiSwitchToOptions();
// Leaves the current station (and stops its film).
void guiLeaveStation();
void guiRememberScreen();
void guiReturnToScreen();
// The cockpit's state of a mission goes, at its end or at the game's end in
// the middle of one: the key handler's, the navigation and weapons
// stations', the engineering schematic and a cut's remembered screen.
void guiResetCockpit();

// A cockpit film (sitting down, standing up, turning round): the main loop
// shows it while the game waits. False when it cannot start.
bool guiPlayCockpitFilm(const char *name);
// Build routines of the look-around screens and the bridge; the update of a
// look-around view window turns the view by the mouse and the look keys.
void guiBuildSideViewScreen();
void guiBuildBridgeScreen();
int8_t guiLookAroundUpdate(GuiWindow *window);
// The side view (0..11: each station's standing, left and right screens) a
// look-around screen turns to, or -1: the mouse above y 440 at the screen's
// edges, or a press of the look-left (1) or look-right (2) key.
int guiLookAroundTurn(int index, int x, int y, int lookPressed);
// True when the GUI script declared the look-around screen; when it did
// not, "debug.txt" says so (once for each side view) and the captain stays
// at the station or view he is at.
bool guiSideViewDeclared(const char *screen);
// The bridge's status label text at a game clock, for a link state (0 OK,
// 1 linked, 2 dead).
const char *guiBridgeStatusText(uint32_t clock, int linkState);

// What the cockpit asks of the shell above it. The shell installs it at
// start-up; without it (tests) each call does nothing.
struct CockpitShellHooks {
    void (*advanceFrameClock)();  // the bridge's build steps the game's clock
    bool operator==(const CockpitShellHooks &) const = default;
};
void SetCockpitShellHooks(const CockpitShellHooks *hooks);

// ---- Views --------------------------------------------------------------------------------

void guiEnterFullScreen();
void guiLeaveFullScreen();
void guiToggleFullScreen();
void guiSaveViewState();
void guiRestoreViewMode();
void guiPushFullScreen();
void guiPopFullScreen();
// A cut of the event camera, the script's camera or the director begins:
// the weapons station, or standing up, leaves for the navigation station,
// the view state is saved, the screen remembered and the full-screen view
// entered.
void guiEnterCinematic();
// Leaving the pause.
void guiRedrawCockpit();
void guiPauseScreen();

// The view camera modes of the player camera.
enum GuiViewMode { kViewNormal, kViewExternal, kViewChase, kViewMissile, kViewContact, kViewDocking };
void guiSetViewMode(int mode);
// Steps a camera window's camera routine; its label becomes the window's text.
void guiCycleCamera(GuiWindow *window);
// Puts the player camera at random around its subject.
void guiDropCamera();
// The camera window's label over a view that looks through its camera.
void guiDrawCameraLabel(const GuiWindow *view);
// A press in a station's view of space: the current contact becomes the
// selected target.
void guiViewClick(GuiWindow *view);

// ---- Mission end ----------------------------------------------------------------------------

// The cinematic the mission's end (guiEndMission, gui/gui.h) starts.
void guiStartEndCinematic();

// ---- Comms arm and crew speaker -----------------------------------------------------------

constexpr int kComArmWidth = 368, kComArmHeight = 168;
void guiToggleComArm();
// The world asks: closes the arm when it is open.
void guiCloseComArm();
// Draw routine of each station's arm window.
void guiDrawComArmWindow(GuiWindow *window);
// Every frame but on the options screen: the arm while a clip runs.
void guiDrawComArm();
void guiCloseComArmVideos();
// Standing up from a station: the arm closes at once and reopens with the
// next dialogue line.
void guiComArmStandUp();
// A station's comms-arm windows by the station's prefix ("Cm", "Nv", "Wp",
// "Eg"): "<p>ComArmDummy" (the arm's own routine, over the arm's area),
// "<p>DialogueWindow" (the speakers), "<p>ComButA".."<p>ComButE" (the
// replies), "<p>ComArmArm" (the reply under the mouse in full), "<p>ComArmIn"
// (the arm goes back) showing with the open arm, and the panel's
// "<p>ComArmOut" that brings it out.
void guiBindComArmSet(const char *prefix);
// A window the script placed in the arm's 640x480 corner keeps that place
// in the arm, which stays its own size at the screen's bottom right in
// every mode.
void guiPlaceInArm(GuiWindow *window);

constexpr int kCrewCount = 7;
extern const char *const kCrewNames[kCrewCount];
// The speaker (speakerIndex): 0..6 a crew member, -1 another speaker (the
// default portrait, clips of the index kCrewCount). The comms-arm word
// (speakerClipMode): the portrait clip mode, 0 work, 1 listen, 2 talk,
// 0xFFFF none; the dialogue sets it as lines start and end.
void guiSetSpeaker(const char *name);
// The next portrait clip when one ends.
int16_t guiNextSpeakerClip();
// The portrait clip file of a crew member.
void guiSpeakerClipName(int crew, int clip, char *out, int size);
// Draws the speaker inset into a rectangle while a line plays.
void guiDrawSpeakerInset(int x0, int y0, int x1, int y1);
// The object the inset shows in place of a portrait: the speaking object of
// the line playing when no crew member speaks and it is still there; null
// otherwise.
SceneItem *guiSpeakerObject();

// ---- Small gadgets ------------------------------------------------------------------------

void guiFormatShipName(char *out, int size, const SceneItem *item);
void guiCapsuleJump(GuiWindow *button);

// ---- What the world asks of the cockpit ------------------------------------------------------

// The navigation station's autopilot programs and the cockpit HUD set
// (mission start).
void guiNavCreatePrograms();

struct GuiWindow;
// The cockpit screens' key handler.
void guiCockpitKeyHandler(uint16_t key);
// Help mode's note for a window: a small window at the mouse showing the
// text slot of the window's note index; it goes when help mode is left.
void guiOpenHelpNote(GuiWindow *window);
// Build routines of the station screens.
void guiBuildComScreen();
void guiBuildNavScreen();
void guiBuildWepScreen();
void guiBuildEngScreen();
// A docking by contact: the undock command and the station switches are
// locked and the mission ends as in director mode, until the mission's end.
void guiSetDockedFlags();
// The director mode: the command-line option, or a docking by contact.
bool guiDirectorMode();
// The controlled object's target went while the drive runs: its autopilot
// program ends (program and window are the callers' own, unused).
void guiNavStartProgram(int program, int window);
// The cockpit's texts are text slots: the proximity warning, the mission
// log's line for a touched star ("%s" its name), the warning the feed shows
// when the world asks for it, and the fire results 1 to 4 (41 to 44).
constexpr int kProximityWarningText = 65;
constexpr int kStarLogText = 66;
constexpr int kWarningFeedText = 96;
constexpr int kFireResultTexts = 40;
const char *guiProximityWarningText();
const char *guiStarLogFormat();
void guiSetInterference(int32_t value);

// What the world's flight, docking and remote control ask of the cockpit.
void guiWepSelectPbc(int reserved);
void guiWepSelectMissile(int reserved);
void guiThrottleUp();
void guiThrottleDown();
// The stick does not fly the ship on the weapons station (unless its
// flight switch is on), over the maps and the document viewer, or while
// the screens show the lost ship.
bool guiStickBlocked();
// The approach report of the body the player's ship last touched (0 clean).
void guiSetReentryStatus(uint32_t bits);
// Cockpit text n on the message line for a time, when the text is set; a
// fire result's text for 200, unless the message line is quiet.
void guiShowCockpitText(int index, int ticks);
void guiShowFireResult(int result);
// A remote link is refused while the stations are locked, the ship is lost
// or the options screen shows.
bool guiRemoteBlocked();
// The remote link's view: zoom off and the view mode that hides the
// controlled craft (2); leaving it puts the view mode back.
void guiSetRemoteView(int on);
// Takes the turret by remote control (text 2), or gives the one linked
// back (text 3); refused with text 1 by the world, with text 4 while the
// cockpit blocks it. The captain's ship holds at a waypoint meanwhile.
void guiToggleTurretControl(SceneItem *player, SceneItem *turret);
// The captain's ship's control routine while the link holds: its
// autopilot (or a braking step without one); the link is given back, with
// text 4, when the turret is beyond the leash.
void guiControlWhileRemote(SceneItem *player);
// The link ended: the view follows the player's ship again, in the view
// mode and palette it had, and the cockpit is drawn again.
void guiRemoteLinkEnded();
// The remote view shown at once: the screen cleared, the link's palette.
void guiRefreshRemoteView();
// A controlled craft's hit flashes the view's background: from the clear
// colour up by the flash, fading by the frame's centiseconds (each GUI pass
// shows it before the views draw).
constexpr int32_t kHitFlashMax = 31;
void guiSetHitFlash(int32_t value);
void guiShowHitFlash();
// Cockpit text n of the text table, or null when it is not set.
const char *guiCockpitText(int index);
// The two-state view mode (0, 1, 0, ...) that the unnamed view command
// steps (guiViewModeToggle, present/effects/nav_lights.h: it holds the nav
// lights).
void guiCycleViewMode();

// Installs the GUI's table of the world's calls.
void guiInstallWorldHooks();
// Installs the GUI's table of the presentation's calls.
void guiInstallPresentHooks();
// Installs the GUI's table of the mission script's calls, with its statements.
void guiInstallScriptHooks();
