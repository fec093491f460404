// The statements of the start-up scripts that set the screens up: the key
// and joystick bindings, the options' start values, window help and the
// centring of windows. The GUI installs them in the script's statement
// table.
#include "core/options.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/options.h"
#include "gui/script_statements.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/joystick.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/present_state.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"

namespace {

// The tables these fill: keys by scan code and modifier, joystick roles and
// axes, and the help notes, which are texts of the text table.
constexpr ScriptRange kKey{"key", 0, kBindKeys - 1, "the binding table's scan codes"};
constexpr ScriptRange kModifier{"modifier", 0, kBindModifiers - 1, "none, left Shift or left Ctrl"};
constexpr ScriptRange kRole{"role", 0, kJoyRoles - 1, "the joystick's roles"};
constexpr ScriptRange kAxis{"axis", 0, JOY_AXIS_COUNT - 1, "the joystick's axes"};
constexpr ScriptRange kHelpNote{"help note", -1, kGuiHelpTexts - 1, "none or a text slot"};
constexpr ScriptRange kCommand{"command", 0, 65535, "the binding table's 16-bit cells"};

void CancelResAdj(ScriptRun &) { gGuiWidgetsState.guiCentreMode = 1; }

void WinHelp(ScriptRun &run) {
    GuiWindow *w = guiLiveWindow(ScriptSymbolThing(DecodeSymbolOperand(run, SymKind::Window)));
    const int32_t index = CheckedInteger(run, kHelpNote);
    if (w && !run.refused) w->helpNoteIndex = int16_t(index);
}

void InitVar(ScriptRun &run) {
    const char *name = DecodeTextOperand(run);
    frontSetOptionByName(name, DecodeNumberOperand(run));
}

void BindKey(ScriptRun &run) {
    const int32_t key = CheckedInteger(run, kKey);
    const int32_t command = CheckedInteger(run, kCommand);
    const int32_t modifier = OptionalCheckedInteger(run, kModifier);
    if (run.refused) return;
    if (command >= kFirstLookCommand && command <= kLastLookCommand) {
        gPresentState.lookKeys[command - kFirstLookCommand] = {uint16_t(key), int16_t(-modifier)};
        return;
    }
    gGuiCockpitState.KeyBindingTable[modifier][key] = uint16_t(command);
}

void BindKeyThr(ScriptRun &run) {
    // The flight polls these; a scan code is one byte.
    uint8_t keys[2];
    for (uint8_t &k : keys) {
        k = uint8_t(CheckedInteger(run, kKey));
    }
    if (run.refused) return;
    gWorldFlightState.dunThrustKeys[0] = keys[0];
    gWorldFlightState.dunThrustKeys[1] = keys[1];
}

void BindJoyAxis(ScriptRun &run) {
    const int32_t role = CheckedInteger(run, kRole);
    const int32_t axis = CheckedInteger(run, kAxis);
    const int32_t invert = ScriptTrunc(DecodeNumberOperand(run));
    if (run.refused) return;
    gGuiCockpitState.joyAxisRole[role] = axis;
    gGuiCockpitState.joyAxisInvert[role] = invert;
    // The joystick poll negates the axes whose flag is set.
    if (role < int32_t(sizeof gPlatformState.JoyInvert / sizeof gPlatformState.JoyInvert[0]))
        gPlatformState.JoyInvert[role] = invert;
}

}  // namespace

const ScriptStatementRow kSettingStatements[] = {SCRIPT_STATEMENT_ROWS(Setting){0, nullptr}};
