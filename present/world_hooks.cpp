// The presentation's side of the world's calls.
#include "present/effects.h"
#include "present/effects/nav_lights.h"
#include "present/effects/particles.h"
#include "present/lwo/lwo.h"
#include "present/p3d.h"
#include "present/scene.h"
#include "present/sky/planets.h"
#include "present/sky/sky.h"
#include "world/services.h"

// The table is a function-local static, so the address handed to WorldSetPresentHooks stays valid
// for the rest of the program, and it is built only on the first call. Each field routes one world
// request to a presentation routine, so the world can make these calls without naming any
// presentation code.
void P3DInstallWorldHooks() {
    static const WorldPresentHooks hooks = {
        .presentation = P3DUpdatePresentation,
        .addToScene = P3DAddToScene,
        .addHullRupture = AddHullRupture,
        .addMinorExplosion = AddMinorExplosion,
        .placeExplosion = PlaceExplosion,
        .spawnDepartureBurst = SpawnDepartureBurst,
        .spawnSparks = SpawnSparks,
        .spawnDestructionExplosion = SpawnDestructionExplosion,
        .wreckBreakUpControl = WreckBreakUpControl,
        .createParticleSystem = CreateParticleSystem,
        .buildColourRamp = BuildColourRamp,
        .flashNavLight = FlashNavLight,
        .eventCamera = EventCameraTrigger,
        .viewShake = P3DSetViewShake,
        .setFlashBrightness = P3DSetFlashBrightness,
        .plasmaModel = P3DPlasmaModel,
        .scaleModelToRadius = ScaleModelToRadius,
        .setupPlasmaBall = P3DSetupPlasmaBall,
        .setupGasShell = P3DSetupGasShell,
        .cameraZoom = P3DCameraZoom,
        .viewProjectionScale = P3DViewProjectionScale,
        .spawnLdsTrail = SpawnLdsTrail,
        .setObjectModel = P3DSetObjectModel,
        .followCameras = P3DFollowCameras,
        .addFlashAtObject = AddFlashAtObject,
        .addThermalExplosion = AddThermalExplosion,
        .makeWreck = P3DMakeWreck,
        .loadModel =
            [](const char *name) {
                // The hook takes only a name, so this adapts LwoLoadModel's three-argument form:
                // null goes as the second argument, and the size it reports through the last one
                // is dropped.
                uint32_t size = 0;
                return LwoLoadModel(name, nullptr, &size);
            },
        .addNavLight = AddNavLight,
        .setStarGateEdge = P3DSetStarGateEdge,
        .lookUpdate = LookUpdate,
        .removeActor = P3DRemoveActor,
        .removeAndFreeNodeModel = P3DRemoveAndFreeNodeModel,
        .removeAndFreeNodeMaterial = P3DRemoveAndFreeNodeMaterial,
        .syncActor = TDPSyncActor,
        .modelVertex = P3DModelVertex,
        .resetCameraWords = P3DResetCameraWords,
        .updateLights = P3DUpdateLights,
        .actionCameraUpdate = ActionCameraUpdate,
        .spawnDebrisBurst = SpawnDebrisBurst,
        .placeSkyBody = P3DPlaceSkyBody,
        .createStarDummy = [] { return static_cast<void *>(P3DCreateStarDummy()); },
        .loadPlanetTextures = dunLoadPlanetTexture,
        .clearSystemBodyModels = ClearSystemBodyModels,
        .freeSkyResources = P3DFreeSkyResources,
        .setSkyForSystem = P3DSetSkyForSystem,
        .spawnParticleCloud = SpawnParticleCloud,
        .softParticles = TDPUpdateSoftParticles,
        .addNavLights = AddNavLights,
    };
    // Registers the table with the world; until this runs, none of the hooks above is reachable
    // from the world's side.
    WorldSetPresentHooks(&hooks);
}
