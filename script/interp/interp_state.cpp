// The interpreter's run state and its per-mission reset.
#include "core/core_state.h"
#include "core/frame.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "script/statements/objects.h"

// A null table clears every pointer, so each host flag then reads as clear and each host word as
// 0. Otherwise the table's pointers are copied, and later reads go through them to the game's
// bytes.
void ScriptSetHostFlags(const ScriptHostFlags *flags) {
    gScriptInterpState.hostFlags = flags ? *flags : ScriptHostFlags{};
}

// The member pointer picks the field, e.g. &ScriptHostFlags::docViewer; a null pointer and a zero
// byte both give false.
bool ScriptHostFlag(const uint8_t *ScriptHostFlags::*which) {
    const uint8_t *flag = gScriptInterpState.hostFlags.*which;
    return flag && *flag;
}

int32_t ScriptHostWord(const int32_t *ScriptHostFlags::*which) {
    const int32_t *word = gScriptInterpState.hostFlags.*which;
    return word ? *word : 0;
}

// Four holds come from the interpreter's and the frame's own state and three from the host table;
// videoPlaying, quit and checkpointPicker are not among them.
bool ScriptHeld() {
    return gScriptInterpState.briefingOpen || gScriptInterpState.restorePending || gScriptInterpState.weaponLoading ||
           gCoreState.frame.dunFrozen || ScriptHostFlag(&ScriptHostFlags::docViewer) ||
           ScriptHostFlag(&ScriptHostFlags::objectives) || ScriptHostFlag(&ScriptHostFlags::mapScreen);
}

// The group counter starts at 1000, so the first group dunLaunchStockShips hands out in a mission
// is 1000, the next 1001.
void ResetScriptRunState() {
    gScriptInterpState.scriptRunStatus = 0;
    gScriptInterpState.briefingOpen = gScriptInterpState.restorePending = gScriptInterpState.weaponLoading =
        gScriptInterpState.briefingLeave = 0;
    gCoreState.frame.dunFrozen = 0;
    gScriptMissionState.scriptPause = 0;
    gScriptInterpState.scriptSkip = 0;
    gScriptInterpState.scriptWaitTimer = 0;
    gScriptInterpState.placementMode = 0xFF;
    gScriptMissionState.scriptHud = nullptr;
    gScriptInterpState.scriptStackDepth = -1;
    gScriptInterpState.eventsAllowed = 0xFF;
    gScriptInterpState.restoreAutoGroup = 0;
    gScriptInterpState.groupCounter = 1000;
    gScriptInterpState.autoGroup = 0;
    gScriptInterpState.scriptRoutineName = "";
    ForgetRunawayScript();
}
