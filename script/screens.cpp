/*
 * Keeps the GUI and HUD hook tables the screens install and hands them out. With none installed,
 * callers get a static table whose hooks are all null.
 */
#include "script/screens.h"

#include "script/script_state.h"

void ScriptSetGuiHooks(const ScriptGuiHooks *hooks) { gScriptInterpState.guiHooks = hooks; }
void ScriptSetHudHooks(const ScriptHudHooks *hooks) { gScriptInterpState.hudHooks = hooks; }

const ScriptGuiHooks &ScriptGui() {
    static const ScriptGuiHooks kNone{};
    return gScriptInterpState.guiHooks ? *gScriptInterpState.guiHooks : kNone;
}

const ScriptHudHooks &ScriptHud() {
    static const ScriptHudHooks kNone{};
    return gScriptInterpState.hudHooks ? *gScriptInterpState.hudHooks : kNone;
}
