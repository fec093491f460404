// The HUD's side of the mission script's calls.
#include "hud/elements/elements.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "hud/overlay/missionlog.h"
#include "script/screens.h"

namespace {

// The HUD range that every mission starts with.
constexpr float kHudRangeAtStart = 400000.0f;

}  // namespace

void hudInstallScriptHooks() {
    // The table is static, so the address handed to ScriptSetHudHooks stays valid for the whole
    // run.
    static const ScriptHudHooks hooks = {
        .missionStarted = [] { gHud.hudRange = kHudRangeAtStart; },
        .missionLogReset = MissionLogReset,
        .addScriptHud =
            [](HUD *hud, SceneItem *item, Vec3 centre, Vec3 radii) {
                // Initialised with 0 in the third argument, then registered, in that order, for
                // every HUD the script adds.
                hudInitScriptHud(hud, item, 0, centre, radii);
                hudRegister(hud);
            },
        .clearNavMapHighlights = NavMapClearHighlights,
        .addMarker =
            [](HUD *hud, const char *label, SceneItem *item, double x, double y, double z) {
                // A script marker is initialised before it is registered, as in the world's hook.
                hudInitMarker(hud, label, item, 0, x, y, z);
                hudRegister(hud);
            },
    };
    ScriptSetHudHooks(&hooks);
}
