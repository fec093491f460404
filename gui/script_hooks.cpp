// The GUI's side of the mission script's calls: its statements, the
// cockpit's and the front end's part in a mission's start and end, the feed
// the dialogue speaks on and the career timeline.
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/nav.h"
#include "gui/feed.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/front/timeline.h"
#include "gui/gui.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/script_statements.h"
#include "gui/shared_state.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "present/present_state.h"
#include "script/screens.h"

void guiInstallScriptHooks() {
    static const ScriptGuiHooks hooks = {
        .windowStatements = kWindowStatements,
        .settingStatements = kSettingStatements,
        .missionStarted =
            [] {
                guiNavCreatePrograms();
                guiResetTextFeed();
                guiClearMessageLine();
            },
        .backToFrontEnd =
            [] {
                frontMissionExit();
                frontSetPalette();
                frontReturnScreen();
                guiCloseComArmVideos();
            },
        .resetCockpit = guiResetCockpit,
        .resetDocMedia = docResetMedia,
        .closeComArmFilms =
            [] {
                if (!gGuiWidgetsState.gGuiComArmOpen) return false;
                guiCloseComArmVideos();
                return true;
            },
        .endMission = guiEndMission,
        .pushFullScreen = guiPushFullScreen,
        .setScreen = guiSetScreen,
        .markRedraw = guiMarkRedraw,
        .redrawMainView =
            [] {
                if (gGuiWidgetsState.gGuiMainView) guiReload(gGuiWidgetsState.gGuiMainView);
            },
        .openObjectives = [] { gGuiWidgetsState.gObjectivesOpen = 1; },
        .resetTextFeed = guiResetTextFeed,
        .messageTime = [](const char *text) { return guiMessageTime(text, nullptr); },
        .setSpeaker = guiSetSpeaker,
        .redrawChoices =
            [] {
                if (gGuiCockpitState.gGuiChoiceWindow) guiReload(gGuiCockpitState.gGuiChoiceWindow);
            },
        .setSpeakerClipMode = [](uint16_t mode) { gGuiCockpitState.gSpeakerClipMode = mode; },
        .timelineAdd = frontAddTimelineNode,
        .timelineLayout =
            [] {
                frontLayoutTimeline(&gGuiFrontState.gTimelineOpen);
                frontLayoutTimeline(&gGuiFrontState.gTimelinePlayed);
            },
        .timelineFree = frontFreeTimelines,
        .navStopProgram = [] { guiNavStopProgram(nullptr); },
        .allowCommandSeparation = [](bool allowed) { gGuiCockpitState.guiNavDetachAllowed = allowed ? 0xFF : 0; },
        // The load-game statement puts the chooser up when the list has a
        // checkpoint besides the mission's start.
        .refreshSaveList =
            [] {
                const int n = guiRefreshSaveList();
                if (n > 1) gGuiWidgetsState.gGuiSaveListOpen = 1;
                return n;
            },
        .mirrorArcCode = [](uint16_t code) { return gGuiCockpitState.gGuiArcMirror ? guiMirrorArcCode(code) : code; },
        .playDialogueLine = PlayDialogueLine,
        .feedTyping = guiFeedTyping,
        .openComArm =
            [] {
                // The look-around views and the bridge have no arm: the line
                // waits for it at the next station the captain takes.
                if (gPresentState.gGuiPanel == kGuiNoPanel) gGuiCockpitState.gComArmReopen = 1;
                else if (!gGuiWidgetsState.gGuiComArmOpen) guiToggleComArm();
            },
        .findKeyBinding = guiFindKeyBinding,
        .reenterScreen =
            [](const char *name) {
                gGuiSharedState.gGuiScreen = nullptr;
                guiSetScreen(name);
            },
        .reselectNavProgram = [] { guiNavSelectProgram(gGuiCockpitState.guiNavSelectedProgram); },
    };
    ScriptSetGuiHooks(&hooks);
}
