// Starting and leaving a mission, the load screen, the display mode the
// start-up scripts open, and the return from a held state.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "core/progress.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/symbols.h"
#include "script/interp/conditions.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/screens.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/statements/objects.h"
#include "script/story/briefing.h"
#include "world/flight/collision.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/world_state.h"

namespace {

constexpr int kEngineSoundSlot = 2;
constexpr uint32_t kLoadScreenWait = 3000;
constexpr int32_t kAutoLaunchDelay = 50;

const char *MissionName() {
    return gScriptMissionState.careerMission >= 0 && gScriptMissionState.careerMission < kCareerMissions
               ? gScriptCareer.missionTable[gScriptMissionState.careerMission].name
               : "";
}

SceneItem *ObjectNamed(const char *name) {
    ScriptSymbol *s = FindScriptSymbol(name);
    return s ? ScriptSymbolObject(s) : nullptr;
}

int16_t Word16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

void SetMissionShellHooks(const MissionShellHooks *hooks) {
    gScriptMissionState.missionShellHooks = hooks ? *hooks : MissionShellHooks{};
}

void startMission() {
    if (gCoreState.options.optLogHistory)
        dunDebugPrintf("Starting Mission %i - %s\n", gWorldSharedState.currentMission, MissionName());
    gScriptCareer.careerState.word[StateWord::Flight] = -1;
    gCoreState.frame.dunFrameCounter = 1;
    gScriptMissionState.missionEndState = 0;
    gScriptMissionState.scriptPause = 0;
    gCoreState.frame.dunFrozen = 0;
    // Nothing raised during the last mission or the loading speaks now.
    gWorldSharedState.dunStockDialogueRequest = 0;
    dunRefreshAllModelRadii();
    dunRefreshSceneTransforms();
    LookInit();
    gWorldObjectsState.dunPlayerCamera = ObjectNamed("CamPly");
    gPresentState.dunWeaponCamera = ObjectNamed("CamWep");
    if (gPresentState.dunWeaponCamera) {
        dunSetControlRoutine(gPresentState.dunWeaponCamera, CameraWeapon);
        gPresentState.dunWeaponCamera->simulator = CameraIdle;
    }
    gPresentState.dunViewCamera = CreateScriptCamera(gWorldObjectsState.dunPlayerShip, CameraLookAtObject);
    gScriptMissionState.endOfFlight = 0;
    dunCall(ScriptGui().missionStarted);
    // The engine's sound loops from the start, silent until the ship moves.
    SoundPlay(kEngineSoundSlot, -10000, 0, 0, 1);
    dunCall(ScriptHud().missionStarted);
    gPlatformState.inFrontEnd = 0;
    gScriptMissionState.autoLaunch = kAutoLaunchDelay;
}

void exitMission() {
    gWorldSharedState.missionOver = gScriptMissionState.missionOverNextFrame = 0;
    gScriptCareer.careerState.word[StateWord::Success] = gWorldSharedState.dunMissionSuccess ? -1 : 0;
    gScriptCareer.careerState.word[StateWord::Outcome] = gScriptMissionState.missionOutcome;
    // The score the status panel showed: the same formula, whether or not
    // the panel was drawn. The stored score has 16 bits: a bigger one stays at the largest.
    gScriptMissionState.missionScore = ComputeMissionScore();
    gScriptCareer.careerState.word[StateWord::Score] = Word16(gScriptMissionState.missionScore);
    if (!gWorldSharedState.dunMissionSuccess) gScriptMissionState.followOnMission = 0;
    if (gCoreState.options.optLogHistory)
        dunDebugPrintf("Exiting Mission %i - %s - %s\n", gWorldSharedState.currentMission, MissionName(),
                       gWorldSharedState.dunMissionSuccess ? "Succeeded" : "Failed");
    gScriptMissionState.missionFrameCount = int32_t(gCoreState.frame.dunFrameCounter);
    if (gScriptMissionState.missionFromCommandLine && gScriptMissionState.missionShellHooks.quit)
        gScriptMissionState.missionShellHooks.quit();
    gCoreState.frame.dunFrozen = 0;
    gScriptMissionState.endOfFlight = 0;
    gPlatformState.inFrontEnd = 1;
    // Back in the front end: the career takes the result, then its palette
    // and its screen come back.
    dunCall(ScriptGui().backToFrontEnd);
    VideoWindowClose();
    // The cockpit's locks, lost ship, key state and navigation state of this
    // mission do not carry into the next.
    dunCall(ScriptGui().resetCockpit);
    dunClearDialogue();
    // The mission's own sounds go before their resource blocks do.
    SoundReleaseMarked();
    dunResetWorld();
    // The systems visited, the belts and the map's selection are the
    // mission's; the catalogues stay for the run.
    dunResetUniverseState();
    dunInitContacts();
    ReleaseMissionResources();
    dunCall(ScriptHud().missionLogReset);
    ResetScriptForMission();
    // The viewer's pictures and films were the mission's resources.
    dunCall(ScriptGui().resetDocMedia);
    resmanRelease();
    gScriptInterpState.mainScriptPc = nullptr;
    gScriptMissionState.autoLaunch = kAutoLaunchDelay;
    if (gCoreState.options.optDemo || gScriptMissionState.missionFromCommandLine) showLoadScreen();
    P3DShutdown();
}

bool DrawLoadPicture(uint8_t palette[1024]) {
    Surface *screen = gPlatformState.TheDisplayMode.screen;
    if (!screen || !screen->pixels || screen->pitch <= 0 || screen->height <= 0) return false;
    size_t capacity = size_t(screen->pitch) * size_t(screen->height);
    Raster raster = {};
    raster.pitch = uint16_t(screen->pitch);
    raster.bytesPerPixel = uint16_t(SurfaceBytesPerPixel(screen));
    // Both pictures live in the art folder. The 16-bit one is centred in the
    // screen by the decoder.
    if (raster.bytesPerPixel == 2)
        return pcxDecode("vek\\resource\\art\\loadscrn16.pcx", &raster, palette, screen->pixels, capacity);
    // The 8-bit one decodes row after row: it goes through a buffer of its
    // own and is centred in a screen larger than 640 x 480.
    std::vector<uint8_t> picture(capacity);
    raster.pitch = 0;
    if (!pcxDecode("vek\\resource\\art\\loadscrn.pcx", &raster, palette, picture.data(), capacity)) return false;
    ClearSurface(screen, 0);
    int w = std::min<int>(raster.width, screen->pitch), h = std::min<int>(raster.height, screen->height);
    int x = (screen->width - w) / 2 > 0 ? (screen->width - w) / 2 : 0;
    int y = (screen->height - h) / 2 > 0 ? (screen->height - h) / 2 : 0;
    for (int row = 0; row < h && size_t(row + 1) * raster.width <= capacity; ++row)
        std::memcpy(screen->pixels + size_t(y + row) * screen->pitch + x, picture.data() + size_t(row) * raster.width,
                    size_t(std::min(w, screen->pitch - x)));
    return true;
}

void showLoadScreen() {
    gCoreState.loading = 1;
    uint8_t *palette = gScriptMissionState.loadScreenPalette;
    if (DrawLoadPicture(palette)) {
        DisplayLoadPalette(palette);
        DisplayPresent(&gPlatformState.TheDisplayMode);
    }
    if (gScriptMissionState.missionShellHooks.waitForKey)
        gScriptMissionState.missionShellHooks.waitForKey(kLoadScreenWait);
    gCoreState.loading = 0;
}

bool SetScriptVideoMode(const uint8_t *palette, int width, int height) {
    gPlatformState.TheDisplayMode.width = uint16_t(width);
    gPlatformState.TheDisplayMode.height = uint16_t(height);
    gPlatformState.TheDisplayMode.pixelBits = 8;
    if (!gCoreState.options.FullScreenMode && !gCoreState.options.CardMode) {
        DisplaySetPalette(palette);
        return DisplayOpen(&gPlatformState.TheDisplayMode);
    }
    bool opened = DisplayOpen(&gPlatformState.TheDisplayMode);
    if (opened || gCoreState.options.FullScreenMode) DisplaySetPalette(palette);
    return opened;
}

void ResetMissionFlags() {
    gScriptInterpState.briefingLeave = 1;
    gScriptInterpState.briefingOpen = 0;
    gScriptInterpState.briefingRequest = 0;
    ResetBriefingSection();
    gCoreState.frame.dunFrozen = 0;
    VideoWindowClose();
    dunCall(ScriptGui().resetTextFeed);
    SpeechRelease();
    DisplaySetPalette(gRes.CurrentPalette);
    dunCall(ScriptGui().markRedraw);
}
