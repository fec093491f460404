// The GUI window manager, screens and cockpit stations.
#pragma once

#include <cstdint>

#include "present/views.h"

struct SceneItem;

// The end state (0 flying, 1 finished and waiting, 2 leaving) and the
// mission-ending flag are the mission runtime's (script/mission/mission.h).
void guiEndMission();
void guiInit();
void guiUpdate();
void guiEngSelectReactor();
// Each frame: the jump to the star system chosen on the map, once asked for
// and possible (gui/autopilot.h).
void guiGoToSelectedSystem();

// The holding states that stop the simulation (docViewerOpen,
// objectivesOpen, localSpaceOpen) are the widgets' record's
// (gui/widgets/widgets_state.h).
// The mirrored arc code of the command station's weapon-arc mirror switch.
uint16_t guiMirrorArcCode(uint16_t code);
// The checkpoint list of the current slot and mission, refreshed; its count.
int guiRefreshSaveList();
// The command station's document viewer and objectives panel opened or
// closed (0 closes); the remote link.
void guiComToggleDocs(int open);
void guiComToggleObjectives(int open);
void guiOpenRemoteLink();
// A ship that hails the player: the command station opens the link to it,
// and the linked ship takes the captain's goal and target.
void guiShowRemoteLink(SceneItem *object);
// The remote link's preconditions: no briefing, viewer, map, overlay,
// objectives or checkpoint pick, and a current contact.
bool guiRemoteLinkAllowed();
void guiComToggleLocalView(int open);
// "LdBt0": every mirrorable weapon of the player's ship flips its arc.
void guiMirrorPlayerArcs();
// The objectives: the list the objectives panel shows (its display time
// runs down as it draws; at 0 the panel closes), the mission status panel
// (its height from the window's top; measured only without `draw`; it sets
// SCORE to its total; its lines start `top` rows down) and that panel over
// the main view at a mission's end, under the typed debriefing's box
// (rows kDebriefTop to kDebriefTop + kDebriefHeight of the view).
struct GuiWindow;
struct BitmapFont;
inline constexpr int kMissionStatusTop = 10;
inline constexpr int kDebriefTop = 30, kDebriefHeight = 70;
void guiDrawObjectiveList(GuiWindow *window);
int guiDrawMissionStatus(GuiWindow *window, const BitmapFont *normal, const BitmapFont *done, const BitmapFont *failed,
                         bool draw, int top = kMissionStatusTop);
void dunDrawObjectivesPanel();
// The cockpit overlay over the main view (the station view's pane draws it):
// in the view without panels, the speaker's box while a line plays.
void guiDrawCockpitOverlay();
// The pitch between the rows of a list under a title (the objectives and
// the checkpoints): the rows share the window's room, at most two lines
// apart and at least one pixel.
int guiListRowPitch(int windowHeight, int rows, int lineHeight);
// The text slot of the mission's state as the status panel and the end
// message give it: 208 succeeded, 209 failed (its end decided or the
// player's ship lost), else 218 (left before its end).
int guiMissionStateSlot();
// The name of a ship type (its class keyword's place, CORVETTE 0 .. RING 18)
// in the language, as the status panel's kill tallies list it; "" for none.
const char *guiShipClassName(int typeCode);
// The weapons station's fire, rapid fire and forward tracking.
void guiWepFire();
void guiWepToggleRapid();
void guiWepToggleForwardTrack();
// The engineering station's component selection (0 up, 1 down, 2 left, 3
// right; -1 and +1 the previous and next) and its crew assignment.
void guiEngMoveSelection(int direction);
void guiEngStepSelection(int step);
void guiEngAssignCrew(int crew);

// ---- The command station's panels ----------------------------------------------------------

// "FPSMeter" (per second, at most 250) and "FPSMeterN" (per tenth): 100
// when the frame took no time.
int guiFpsMeterValue(int frameCentiseconds, bool perSecond);
// A load-out button (1..5 "LdBt1".."LdBt5", 6 "LdBox", 7 "LdBt0"): the
// pressed flag and number (guiLoadoutPressed, guiLoadoutButton) set, then
// the mission script runs a turn at once.
void guiPressLoadoutButton(int number);
// The dialogue's speakers and reply buttons: the speaker list shows while
// the choices are hidden (guiChoicesShown); a single waiting speaker is
// chosen at once.
// The distinct names (case-insensitive) the waiting replies address.
int guiDialogueSpeakers(const char *names[], int max);
void guiDrawDialogueSpeakers(GuiWindow *window);
void guiClickDialogueSpeakers(GuiWindow *window);
void guiDrawDialogueChoice(GuiWindow *window);
void guiClearDialogueChoice(GuiWindow *window);
void guiClickDialogueChoice(GuiWindow *window);
// The reply at a button index played; false when no such reply shows.
bool guiChooseDialogueReply(int index);
// The "Cd<prefix><index>" window publishes itself in the control table
// (guiControls).
constexpr int kGuiControlSlots = 8;
GuiWindow *guiControlName(const char *prefix, int index);
// A station's contact panel, by the station's letter ("C", "N", "W"): the
// card "CInf<l>", the filter "Cd<l>M" and order "Cd<l>Sor" names, the
// scroll bar "Cd<l>SBar" and the rows "Cd<l>0".."Cd<l><rows - 1>", each
// showing the entry of the contact list's window at its place; a click on
// a row makes its contact the current one.
constexpr int kGuiContactRows = 7;
void guiBindContactPanel(const char *letter, int rows);
// The row's contact (the list's window from its top), or null.
struct Contact;
Contact *guiContactOfRow(int row);
// A contact chosen on a panel: the list's current entry, the local-space
// viewer's target and, at the weapons station, the weapon target.
void guiChooseContact(Contact *contact);
// The read-outs, load-out and briefing player of "COM".
void guiBuildComPanels();
// "SpeedMeter" and "SpeedNum": the game clock, held at 20 000.
constexpr float kGuiClockMeterMax = 20000.0f;
float guiClockMeterValue(uint32_t clock);
// The command station loads the comms arm's strut pictures: closed, then
// its lights' three frames.
void guiComLoadArmPictures();
