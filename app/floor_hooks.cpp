#include "app/floor_hooks.h"

#include "RES/draw/gfx2d.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "app/app_state.h"
#include "app/clock.h"
#include "app/shell.h"
#include "app/system.h"
#include "core/counter.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/gui.h"
#include "gui/pointer.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/station.h"
#include "gui/widgets/redraw.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/lwo/lwo.h"
#include "present/p3d.h"
#include "render/vantor.h"
#include "script/mission/mission.h"
#include "world/shared_state.h"

namespace {

// ---- Display drivers, films and input

void FilmSkipped(uint32_t frame) {
    guiLeaveStation();
    gGuiFrontState.guiFilmSkipFrame = frame;
}

void PointerMargins(int32_t *x, int32_t *y) {
    *x = gGuiSharedState.guiPointerMarginX;
    *y = gGuiSharedState.guiPointerMarginY;
}

void IntroEnded() { gAppState.quit = 1; }

const Surface *PointerSprite() { return gGuiSharedState.cursorIcon ? AsSurface(gGuiSharedState.cursorIcon) : nullptr; }

bool StationClip(ClipRect *clip) {
    if (gWorldSharedState.StationId == Station::None || gPlatformState.inFrontEnd) return false;
    *clip = gGuiWidgetsState.guiClip;
    return true;
}

const PlatformHooks kPlatform = {
    .markRedraw = guiMarkRedraw,
    .filmSkipped = FilmSkipped,
    .panelOpen = [] { return gGuiCockpitState.panelOpen != 0; },
    .clipsFrozen = [] { return gGuiCockpitState.comClipsFrozen != 0; },
    .rootWindow = guiRootWindow,
    .guiHidden = [] { return gGuiSharedState.guiHidden != 0; },
    .drawRaster = guiDrawRaster,
    .windowFlags = guiWindowFlags,
    .pointerMargins = PointerMargins,
    .bearingDegrees = hudBearingDegrees,
    .renderSceneToView = P3DRenderSceneToView,
    .introEnded = IntroEnded,
    .pointerSprite = PointerSprite,
    .stationClip = StationClip,
    .shutdown3d = P3DShutdown,
};

// ---- The mission runtime

// The load screen waits for a key or the time, pumping messages. The fine
// time count runs in units of 10 microseconds: the load screen's 3000 units
// are 30 milliseconds (read as milliseconds, every shutdown waited three
// seconds). Each turn sleeps 5 ms, and the turns alone end the wait too, so
// that a counter that stands still (a test's) cannot hold it.
void WaitForKeyOrTime(uint32_t units) {
    constexpr uint32_t kTurnMs = 5, kTurnUnits = kTurnMs * 100;
    const uint16_t keys = KeyQueueCount();
    const double start = HighResClock();
    for (uint32_t slept = 0; KeyQueueCount() == keys && slept < units; slept += kTurnUnits) {
        if (HighResClock() - start >= units) break;
        PumpMessages();
        FrameSleep(kTurnMs);
    }
}

const MissionShellHooks kMission = {
    .quit = [] { gAppState.quit = 1; },
    .filmLeadIn = [](int32_t count) { gAppState.videoLeadIn = count; },
    .setWorkingFolder = [](const char *path) { SetWorkingFolder(path); },
    .waitForKey = WaitForKeyOrTime,
};

// ---- The front end

const FrontShellHooks kFront = {
    .setWindowTitle = SetMainWindowTitle,
    .quit = [] { gAppState.quit = 1; },
};

// ---- The cockpit

const CockpitShellHooks kCockpit = {.advanceFrameClock = UpdateFrameClock};

// ---- Resources

// Library models keep their size until the presentation has a world scale.
const ResmanModelHooks kModels = {.loadLwoModel = LwoLoadModel,
                                  .loadLwoShapeWithLod = LwoLoadShapeWithLod,
                                  .loadLwoWireframe = LwoLoadWireframe,
                                  .worldScale = nullptr,
                                  .scaleModelTree = nullptr,
                                  .freeLoaded = LwoFreeLoaded};

}  // namespace

void InstallFloorHooks() {
    SetPlatformHooks(&kPlatform);
    // The library's output device shows its frames in the game's display.
    VtOutputHostSet(&CardOutputHost);
    resmanSetModelHooks(&kModels);
    SetMissionShellHooks(&kMission);
    SetFrontShellHooks(&kFront);
    SetCockpitShellHooks(&kCockpit);
}
