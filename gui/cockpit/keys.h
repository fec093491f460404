// The cockpit key handler (guiCockpitKeyHandler, declared with the cockpit
// shell): each queued key goes first to the modal state that is open, then
// through the key-binding table to a command. The joystick hat's contact
// commands, and the handler's state.
#pragma once

#include <cstddef>
#include <cstdint>

// The cockpit commands, by the names of the key-binding scripts.
// clang-format off
enum CommandId : uint16_t {
    R_THR_INC = 20, R_THR_DEC = 21, R_LDS_INC = 22, R_LDS_DEC = 23, R_FLMODE_CTHR = 24, R_FLMODE_FTHR = 25,
    R_LDS_TOGGLE = 26, R_UNDOCK = 27, R_CMD_SEP = 28, R_TOGGLE_ROLLYAW = 29, R_CYCLE_VIEW = 30,
    R_AUTO_STOP = 41, R_AUTO_APPROACH = 42, R_AUTO_FORMATE = 43, R_AUTO_DOCK = 44, R_AUTO_MATCHV = 45,
    R_AUTO_CANCEL = 46, R_NONE_60 = 60, R_CYCLE_CFILTER = 62, R_PREV_CONTACT = 63, R_NEXT_CONTACT = 64,
    R_TARG_XHAIR = 65, R_TARG_LAST_ENG = 66, R_TARG_NEAREST = 67, R_MAKE_CONTACT_TARG = 68, R_TARG_NEAR_WEP = 69,
    R_TARG_NEXT_ENEMY = 70, R_ENG_SYS_U = 71, R_ENG_SYS_D = 72, R_ENG_SYS_L = 73, R_ENG_SYS_R = 74,
    R_REMOTE_LINK = 75, R_FIRE = 80, R_SELECT_PBC = 81, R_SELECT_MISSILE = 82, R_TOGGLE_RAPID = 83,
    R_TOGGLE_RAPID_2 = 84, R_INSTANT_SHIELD = 86, R_LDSI_MISSILE = 87, R_FLARE = 88, R_FULLSCREEN_NORMAL = 90,
    R_FULLSCREEN_EXTERNAL = 91, R_FULLSCREEN_CHASE = 92, R_FULLSCREEN_MISSILE = 93, R_FULLSCREEN_CONTACT = 94,
    R_FULLSCREEN_DOCKING = 95, R_SEL_CMD = 100, R_SEL_NAV = 101, R_SEL_WEP = 102, R_SEL_ENG = 103,
    R_HUD_DECLUTTER = 104, R_TOGGLE_HUD = 105, R_TOGGLE_WEP_FWDTRK = 106, R_CYCLE_ORBMODE = 107,
    R_TOGGLE_FULLSCREEN = 108, R_CYCLE_CAMERA = 109, R_DROP_CAMERA = 110, R_DIRECTOR_MODE = 111,
    R_DISPLAY_OBJECTIVE = 112, R_LAST_MESSAGE = 113, R_LAST_VIDEO = 114, R_NEXT_MESSAGE = 115,
    R_WINGMAN_STATUS = 120, R_WINGMAN_FORMATE = 121, R_WINGMAN_ATTACK = 122, R_WINGMAN_DEFEND = 123,
    R_WINGMAN_FORMATE_T = 124, R_WINGMAN_HALT = 125, R_WINGMAN_RETREAT = 126, R_WINGMAN_DOCK = 127,
    R_WINGMAN_MENU = 128, R_WINGMAN_SINGLE = 129, R_HELP = 140, R_OPTIONS = 141, R_QUIT = 142, R_ESCAPE = 143,
    R_ACCEL_TIME = 144, R_CANCEL_ACCEL_TIME = 145, R_PAUSE = 146, R_COMARM_CANCEL = 160, R_EXPLODE_PLAYER = 180,
    R_SCRIPT_CONT = 181, R_PLAYER_INDESTRUCT = 182, R_CAPSULE_JUMP = 183, R_CHOOSE_FONT = 184,
    R_SAVE_MOVIE = 185, R_FORCE_SUCCESS = 186, R_DETECT_INFINIITE = 187, R_CHEAT_DOCK = 188,
    R_DESTROY_CONTACT = 189, R_ASSUME_VEL = 190, R_JUMP_TO_CONTACT = 191, R_DEBUG_SCRIPT = 192, R_PROFILE = 193,
    R_FREEZE_AI = 194, R_SAVE_SCREEN = 195, R_TEST_DIALOGUE = 196, R_CENTRE_TRI = 200, R_DEBUG_THING_UP = 201,
    R_DEBUG_THING_DN = 202, R_REPAIR_SHIP = 209, R_ZOOM_IN = 210, R_BODY_COUNT = 211,
};
// clang-format on

// Scan codes the handler knows by name.
namespace Scan {
constexpr uint8_t Esc = 1, Q = 16, P = 25, Enter = 28, LeftCtrl = 29, LeftShift = 42, F1 = 59, F2 = 60, F3 = 61,
                  F4 = 62, Up = 72, Down = 80;
}  // namespace Scan

// ---- The command table -----------------------------------------------------------

// A command's row: the routine that runs it, given the command and the scan
// code of its key. Each station keeps the rows of its own commands beside
// its routines, as the script's statement families keep theirs; the keys
// every station shares are the handler's own, and the developer keys act
// only with the developer option. A command has one row in all the tables.
using GuiKeyCommand = void (*)(uint16_t command, uint8_t scan);
struct GuiKeyRow {
    uint16_t command;
    GuiKeyCommand run;
};
// A row's routine that makes one call whatever the key.
#define GUI_KEY(call) [](uint16_t, uint8_t) { call; }
// Each ended by a row with a null routine.
extern const GuiKeyRow kCommonKeys[];     // keys.cpp: stations, views, help, options, the pause
extern const GuiKeyRow kComKeys[];        // com.cpp: contacts, the wing, messages, the remote link
extern const GuiKeyRow kNavKeys[];        // nav.cpp: throttle, flight modes, the drive, the autopilot
extern const GuiKeyRow kWepKeys[];        // wep_station.cpp: weapons and targets
extern const GuiKeyRow kEngKeys[];        // eng_station.cpp: the components and the power shares
extern const GuiKeyRow kDeveloperKeys[];  // developer_keys.cpp
// The row of a command in the common or a station's table; null when none
// has one.
const GuiKeyRow *guiFindKeyRow(uint16_t command);
// A command no other table has: its developer row runs when the developer
// option is on.
void guiRunDeveloperKey(uint16_t command, uint8_t scan);

// What the commands' routines share: the object the player controls, the
// lost ship, and a target chosen by a key or by a step through the contacts.
struct SceneItem;
struct Sim;
Sim *guiKeyControlledSim();
bool guiKeyPlayerLost();
// The weapon target, and, unless the controlled object flies under the
// autopilot, the navigation target and its target field.
void guiKeySetTarget(SceneItem *object);
// The previous or next contact; at the weapons station it becomes the target.
void guiKeyStepContact(bool previous);

// The joystick hat's contact commands, each frame in hat mode 1.
void guiHatAction();
// The contact filter steps 0, 1, 2, 7, 0.
void guiCycleContactFilter();
void guiWingCommand(int code);

// The handler's state is the cockpit's record's (gui/cockpit/cockpit_state.h).
// Everything back to its start values (a new run, tests).
void guiResetKeyHandler();

// The debug font key: the next bitmap font the mission registered becomes
// the message font, its name shown on the message line.
void SelectNextScriptFont();
