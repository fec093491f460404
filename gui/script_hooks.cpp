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

// Builds one table of the GUI's routines and small lambdas and hands it to the script. The table
// is a function-local static, so its address stays valid after this returns, and a second call
// hands over the same table again.
void guiInstallScriptHooks() {
    static const ScriptGuiHooks hooks = {
        .windowStatements = kWindowStatements,
        .settingStatements = kSettingStatements,
        .missionStarted =
            [] {
                // When a mission starts, the navigation programs are created and the text feed and
                // message line are emptied, so nothing from the last mission shows.
                guiNavCreatePrograms();
                guiResetTextFeed();
                guiClearMessageLine();
            },
        .backToFrontEnd =
            [] {
                // Order on the way out: the mission is left, the front end's palette is set and
                // its screen comes back, and only then are the comms arm's films closed.
                frontMissionExit();
                frontSetPalette();
                frontReturnScreen();
                guiCloseComArmVideos();
            },
        .resetCockpit = guiResetCockpit,
        .resetDocMedia = docResetMedia,
        .closeComArmFilms =
            [] {
                // Tells the script whether anything was closed. When the arm is shut, the call
                // changes nothing and returns false.
                if (!gGuiWidgetsState.guiComArmOpen) return false;
                guiCloseComArmVideos();
                return true;
            },
        .endMission = guiEndMission,
        .pushFullScreen = guiPushFullScreen,
        .setScreen = guiSetScreen,
        .markRedraw = guiMarkRedraw,
        .redrawMainView =
            [] {
                // There may be no main view on the current screen, so a null view is simply not
                // redrawn.
                if (gGuiWidgetsState.guiMainView) guiReload(gGuiWidgetsState.guiMainView);
            },
        .openObjectives = [] { gGuiWidgetsState.objectivesOpen = 1; },
        .resetTextFeed = guiResetTextFeed,
        .messageTime = [](const char *text) { return guiMessageTime(text, nullptr); },
        .setSpeaker = guiSetSpeaker,
        .redrawChoices =
            [] {
                if (gGuiCockpitState.guiChoiceWindow) guiReload(gGuiCockpitState.guiChoiceWindow);
            },
        .setSpeakerClipMode = [](uint16_t mode) { gGuiCockpitState.speakerClipMode = mode; },
        .timelineAdd = frontAddTimelineNode,
        .timelineLayout =
            [] {
                // Both timelines, the open one and the played one, are laid out again after nodes
                // were added.
                frontLayoutTimeline(&gGuiFrontState.timelineOpen);
                frontLayoutTimeline(&gGuiFrontState.timelinePlayed);
            },
        .timelineFree = frontFreeTimelines,
        .navStopProgram = [] { guiNavStopProgram(nullptr); },
        .allowCommandSeparation = [](bool allowed) { gGuiCockpitState.guiNavDetachAllowed = allowed ? 0xFF : 0; },
        // The load-game statement puts the chooser up when the list has a
        // checkpoint besides the mission's start.
        .refreshSaveList =
            [] {
                // The count is returned whether or not the chooser opens. For example, n == 1
                // (only the mission's start) leaves it shut, while n == 2 opens it.
                const int n = guiRefreshSaveList();
                if (n > 1) gGuiWidgetsState.guiSaveListOpen = 1;
                return n;
            },
        .mirrorArcCode = [](uint16_t code) { return gGuiCockpitState.guiArcMirror ? guiMirrorArcCode(code) : code; },
        .playDialogueLine = PlayDialogueLine,
        .feedTyping = guiFeedTyping,
        .openComArm =
            [] {
                // The look-around views and the bridge have no arm: the line
                // waits for it at the next station the captain takes.
                if (gPresentState.guiPanel == kGuiNoPanel) gGuiCockpitState.comArmReopen = 1;
                else if (!gGuiWidgetsState.guiComArmOpen) guiToggleComArm();
            },
        .findKeyBinding = guiFindKeyBinding,
        .reenterScreen =
            [](const char *name) {
                // The current screen is dropped first, so the switch starts from no screen even
                // when the name is the screen already shown.
                gGuiSharedState.guiScreen = nullptr;
                guiSetScreen(name);
            },
        .reselectNavProgram = [] { guiNavSelectProgram(gGuiCockpitState.guiNavSelectedProgram); },
    };
    // From here on, the script reaches the GUI only through this table.
    ScriptSetGuiHooks(&hooks);
}
