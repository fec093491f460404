// The statements of the start-up scripts that set the screens up: the key
// and joystick bindings, the options' start values, window help and the
// centring of windows. The GUI installs them in the script's statement
// table.
#include "core/options.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/front/options.h"
#include "gui/script_statements.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/joystick.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/present_state.h"
#include "script/interp.h"
#include "script/symbols.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"

namespace {

void CancelResAdj(ScriptRun &) { gGuiWidgetsState.gGuiCentreMode = 1; }

void WinHelp(ScriptRun &run) {
    GuiWindow *w = guiLiveWindow(ScriptSymbolThing(DecodeSymbolOperand(run, SymKind::Window)));
    int32_t index = ScriptTrunc(DecodeNumberOperand(run));
    if (w) w->helpNoteIndex = int16_t(index);
}

void InitVar(ScriptRun &run) {
    const char *name = DecodeTextOperand(run);
    frontSetOptionByName(name, DecodeNumberOperand(run));
}

void BindKey(ScriptRun &run) {
    int32_t key = ScriptTrunc(DecodeNumberOperand(run));
    int32_t command = ScriptTrunc(DecodeNumberOperand(run));
    int32_t modifier = ScriptTrunc(OptionalNumberOperand(run));
    if (key < 0 || key >= kBindKeys || modifier < 0 || modifier >= kBindModifiers)
        ScriptFail(run, ScriptStatus::BadToken, "BINDKEY key or modifier out of range");
    if (command >= kFirstLookCommand && command <= kLastLookCommand) {
        gPresentState.gLookKeys[command - kFirstLookCommand] = {uint16_t(key), int16_t(-modifier)};
        return;
    }
    gGuiCockpitState.KeyBindingTable[modifier][key] = uint16_t(command);
}

void BindKeyThr(ScriptRun &run) {
    // The flight polls these; a scan code is one byte.
    uint8_t keys[2];
    for (uint8_t &k : keys) {
        const int32_t scan = ScriptTrunc(DecodeNumberOperand(run));
        if (scan < 0 || scan >= kBindKeys) ScriptFail(run, ScriptStatus::BadToken, "BINDKEYTHR key out of range");
        k = uint8_t(scan);
    }
    gWorldFlightState.dunThrustKeys[0] = keys[0];
    gWorldFlightState.dunThrustKeys[1] = keys[1];
}

void BindJoyAxis(ScriptRun &run) {
    int32_t role = ScriptTrunc(DecodeNumberOperand(run));
    int32_t axis = ScriptTrunc(DecodeNumberOperand(run));
    int32_t invert = ScriptTrunc(DecodeNumberOperand(run));
    if (role < 0 || role >= kJoyRoles || axis < 0 || axis >= JOY_AXIS_COUNT)
        ScriptFail(run, ScriptStatus::BadToken, "BINDJOYAXIS role or axis out of range");
    gGuiCockpitState.gJoyAxisRole[role] = axis;
    gGuiCockpitState.gJoyAxisInvert[role] = invert;
    // The joystick poll negates the axes whose flag is set.
    if (role < int32_t(sizeof gPlatformState.JoyInvert / sizeof gPlatformState.JoyInvert[0]))
        gPlatformState.JoyInvert[role] = invert;
}

}  // namespace

const ScriptStatementRow kSettingStatements[] = {SCRIPT_STATEMENT_ROWS(Setting){0, nullptr}};
