// The HUD's side of the world's calls.
#include "hud/elements/elements.h"
#include "hud/hud.h"
#include "hud/maps/maps.h"
#include "hud/overlay/missionlog.h"
#include "script/mission/mission.h"
#include "world/services.h"
#include "world/shared_state.h"

// Two of the table's functions wrap calls to fill in what the world does not pass: the mission
// clock for free texts, and the register step for markers.
void hudInstallWorldHooks() {
    // The world's free texts are logged at the mission clock.
    static const WorldHudHooks hooks = {
        .missionLogAdd = MissionLogAdd,
        .missionLogAddText = [](const char *text) { MissionLogAddText(gWorldSharedState.missionClock, text); },
        .clearList = hudClearList,
        .shiftPositions = hudShiftPositions,
        .moveHudRecord = hudMoveRecord,
        .listMissile = hudListMissile,
        .removeOffSystemMarkers = hudRemoveOffSystemMarkers,
        .addMarker =
            [](HUD *hud, const char *label, SceneItem *item, double x, double y, double z) {
                // The marker is initialised before it is registered, the same two steps the
                // script's addMarker takes.
                hudInitMarker(hud, label, item, 0, x, y, z);
                hudRegister(hud);
            },
        .buildOrbitRing = NavMapBuildOrbitRing,
        .layoutBodies = NavMapLayoutBodies,
        .buildSystemMeshes = NavMapBuildBodyMesh,
        .zoomToStar = NavMapZoomToBody,
        .centreOnEntry = NavMapCentreOnBody,
        .clearHighlights = NavMapClearHighlights,
        .initPerimeterBox = hudInitPerimeterBox,
    };
    // The table is static, so the address handed to WorldSetHudHooks stays valid for the whole
    // run.
    WorldSetHudHooks(&hooks);
}
