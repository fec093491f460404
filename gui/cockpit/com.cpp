// The command station "COM": its panels and their mutual exclusion, the
// briefing replay, the remote link, the checkpoint pick, the load-out
// buttons and the weapon-arc mirror; the navigation map's windows are bound
// at the end of its build.
#include "RES/draw/gfx2d.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/station.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/main_view.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "hud/overlay/missionlog.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/cameras.h"
#include "present/lspace.h"
#include "present/present_state.h"
#include "script/compile/compiler.h"
#include "script/interp/conditions.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "script/statements/ships.h"
#include "script/story/briefing.h"
#include "script/story/dialogue.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

constexpr const char *kRemoteLinkFilm = "vek\\resource\\video\\remlink.smk";

// The codes of the arc directions; the code at i mirrors the one at 10 - i.
constexpr uint16_t kArcCodes[11] = {1, 2, 8, 3, 7, 9, 7, 3, 6, 4, 5};

bool PickerPending() { return gGuiWidgetsState.guiSaveListOpen != 0; }

void CloseOthers() {
    if (gScriptInterpState.briefingOpen) ResetMissionFlags();
    NavMapCloseIfOpen();
    NavMapCloseOverlay(0);
    gGuiWidgetsState.guiSaveListOpen = 0;
}

void Docs(GuiWindow *) { guiComToggleDocs(!gGuiWidgetsState.docViewerOpen); }
void Objectives(GuiWindow *) { guiComToggleObjectives(!gGuiWidgetsState.objectivesOpen); }
void LocalView(GuiWindow *) { guiComToggleLocalView(!gGuiWidgetsState.localSpaceOpen); }
void StarMap(GuiWindow *) { NavMapOpenClose(0); }
void Overlay(GuiWindow *) { NavMapToggle(); }
void RemoteLink(GuiWindow *) { guiOpenRemoteLink(); }
void MirrorArcs(GuiWindow *) { guiMirrorPlayerArcs(); }

bool MissionHasBriefing() {
    return gScriptInterpState.briefingNumber >= 0 && gScriptInterpState.briefingNumber < kBriefingCount &&
           gScriptCompilerState.briefingDeclare[gScriptInterpState.briefingNumber] != 0;
}

void Briefing(GuiWindow *) {
    if (PickerPending()) return;
    if (gScriptInterpState.briefingOpen) {
        ResetMissionFlags();
        gScriptBriefingState.briefingSkip = 1;
        return;
    }
    if (!MissionHasBriefing()) return;
    // The arm goes at once, without its closing film.
    if (gGuiWidgetsState.guiComArmOpen) guiCloseComArmVideos();
    gGuiWidgetsState.docViewerOpen = gGuiWidgetsState.localSpaceOpen = gGuiWidgetsState.objectivesOpen = 0;
    NavMapCloseIfOpen();
    NavMapCloseOverlay(0);
    gGuiWidgetsState.guiSaveListOpen = 0;
    dunClearDialogue();
    gScriptInterpState.briefingOpen = 1;
    gGuiCockpitState.briefingStop = 0;
    // A briefing asked for again opens even after the end key was pressed.
    gScriptMissionState.missionEnding = 0;
    // The script's next turn enters the briefing routine.
    gScriptInterpState.briefingRequest = 1;
    if (gGuiWidgetsState.guiMainView) guiReload(gGuiWidgetsState.guiMainView);
    guiMarkRedraw();
}

void Checkpoint(GuiWindow *) {
    if (!PickerPending()) return;
    if (gGuiWidgetsState.guiSaveChosen >= 0 && gGuiWidgetsState.guiSaveChosen < gGuiWidgetsState.guiSaveCount)
        gGuiWidgetsState.guiChosenCheckpoint = int16_t(gGuiWidgetsState.guiSaveIds[gGuiWidgetsState.guiSaveChosen]);
    if (gGuiWidgetsState.guiChosenCheckpoint < 0) return;
    const int chosen = gGuiWidgetsState.guiChosenCheckpoint;
    gGuiWidgetsState.guiSaveListOpen = 0;
    dunRunMissionStart(chosen);
}

void ViewPress(GuiWindow *w) {
    if (gGuiWidgetsState.docViewerOpen && w) docFollowLink();
}

// The mouse held on one of the documents' arrows scrolls them, a step each
// frame, before the view draws the page.
int8_t ViewUpdate(GuiWindow *w) {
    if (gGuiWidgetsState.docViewerOpen) docScrollArrows();
    return guiDefaultHandler(w);
}

// Standing up: the arm goes at once (and comes back with the next line),
// the film of standing up plays and the game waits for a station.
void Quit(GuiWindow *) {
    if (!guiSideViewDeclared("CMDStand")) return;
    guiComArmStandUp();
    guiMarkRedraw();
    guiPlayCockpitFilm("vek\\resource\\video\\cmdstd.smk");
    guiSetScreen("CMDStand");
    gWorldSharedState.StationId = Station::None;
    gCoreState.frame.dunFrozen = 1;
    SoundPlay(13, 0, 0, 0, 0);
}

void ToggleAlien(GuiWindow *) { gScriptMissionState.alienDevice = gScriptMissionState.alienDevice ? 0 : 0xFF; }

}  // namespace

void guiComToggleObjectives(int open) {
    if (PickerPending()) return;
    if (open) {
        guiCloseComArm();
        CloseOthers();
        gGuiWidgetsState.docViewerOpen = 0;
        gGuiWidgetsState.objectivesOpen = 1;
        gGuiWidgetsState.localSpaceOpen = 0;
    } else {
        gGuiWidgetsState.objectivesOpen = 0;
    }
    guiMarkRedraw();
}

void guiComToggleLocalView(int open) {
    if (open) {
        CloseOthers();
        gGuiWidgetsState.docViewerOpen = 0;
        gGuiWidgetsState.objectivesOpen = 0;
        // The viewer looks at the player's target, else at the ship.
        LSpaceViewerShow();
    } else {
        gGuiWidgetsState.localSpaceOpen = 0;
        LSpaceViewerReset();
    }
    guiMarkRedraw();
}

void guiComToggleDocs(int open) {
    if (PickerPending()) return;
    if (open) {
        guiCloseComArm();
        CloseOthers();
        gGuiWidgetsState.localSpaceOpen = gGuiWidgetsState.objectivesOpen = 0;
        docOpenHome();
    } else {
        gGuiWidgetsState.docViewerOpen = 0;
    }
}

bool guiRemoteLinkAllowed() {
    return !gScriptInterpState.briefingOpen && !gGuiWidgetsState.docViewerOpen && !gHud.starMapOpen &&
           !gHud.mapOverlayOpen && !gGuiWidgetsState.objectivesOpen && !PickerPending() &&
           dunCurrentContactObject() != nullptr;
}

void guiOpenRemoteLink() {
    if (!guiRemoteLinkAllowed()) return;
    const bool wasLinked = gWorldFlightState.dunRemoteLinked != nullptr;
    guiToggleTurretControl(gWorldObjectsState.dunPlayerShip, dunCurrentContactObject());
    // A click that gave control back, or a link refused, changes no view.
    if (wasLinked || !gWorldFlightState.dunRemoteLinked) return;
    // The view without panels follows at once: the arm goes without its film.
    if (gGuiWidgetsState.guiComArmOpen) dunClearDialogue();
    guiCloseComArmVideos();
    // On the command station the link's film plays over the station as it
    // stands, its 3D area cleared, and the main loop plays it to its end;
    // without the film the remote view is shown at once.
    if (gWorldSharedState.StationId == Station::Com && guiPlayCockpitFilm(kRemoteLinkFilm)) {
        DisplayPresent(&gPlatformState.TheDisplayMode);
        if (Surface *s = guiScreen()) {
            const int W = s->width, H = s->height;
            FillRect(s, 0, 36 * W / 640, 52 * H / 480, 498 * W / 640, 323 * H / 480);
        }
    } else {
        guiRefreshRemoteView();
    }
    gPresentState.guiFullScreen = 1;
    gPresentState.cameraCut[0] = gPresentState.cameraCut[1] = 1;
}

void guiShowRemoteLink(SceneItem *object) {
    Sim *s = gWorldObjectsState.dunControlledObject ? gWorldObjectsState.dunControlledObject->sim : nullptr;
    if (!s || !object || !object->sim) return;
    SceneItem *const goal = s->goal, *const target = s->target;
    guiSwitchToComKey();
    dunSelectTarget(object);
    guiClearScreen();
    guiOpenRemoteLink();
    // The linked ship takes up what the captain's ship was after.
    object->sim->goal = goal;
    object->sim->target = target;
    dunSelectTarget(goal);
}

uint16_t guiMirrorArcCode(uint16_t code) {
    const uint16_t low = code & 0xF;
    uint16_t mirrored = 0;
    for (int i = 0; i < 11; ++i)
        if (kArcCodes[i] == low) mirrored |= kArcCodes[10 - i];
    return uint16_t((code & ~0xFu) | mirrored);
}

void guiMirrorPlayerArcs() {
    Sim *s = gWorldObjectsState.dunPlayerShip ? gWorldObjectsState.dunPlayerShip->sim : nullptr;
    if (!s) return;
    for (Weapon *w = s->weapons; w; w = w->next)
        if ((w->flags & 32) && w->typeNumber < 3 && w->arc < 0.0f) w->mountCode = guiMirrorArcCode(w->mountCode);
    gGuiCockpitState.guiArcMirror = !gGuiCockpitState.guiArcMirror;
}

void guiBuildComScreen() {
    // The arrow stands in the arm's corner, over the arm while it is out.
    if (GuiWindow *w = guiBindActivate("COMQuit", Quit)) {
        w->draw = guiDrawCornerArrow;
        guiPlaceInArm(w);
    }
    // The panel buttons are lit while their panels are open.
    const struct {
        const char *name;
        GuiDrawProc activate;
        const uint8_t *lit;
    } panels[] = {{"CMDDoc", Docs, &gGuiWidgetsState.docViewerOpen},
                  {"CMDBrief", Briefing, &gScriptInterpState.briefingOpen},
                  {"CMDLocal", LocalView, &gGuiWidgetsState.localSpaceOpen},
                  {"CMDGlobal", StarMap, &gHud.starMapOpen},
                  {"CMDLd", Overlay, &gHud.mapOverlayOpen},
                  {"CMDObjv", Objectives, &gGuiWidgetsState.objectivesOpen},
                  {"REMLink", RemoteLink, &gGuiWidgetsState.guiRemoteLink},
                  {"AlienBt", ToggleAlien, &gScriptMissionState.alienDevice}};
    for (const auto &p : panels) {
        guiBindActivate(p.name, p.activate);
        guiLightByFlag(p.name, p.lit);
    }
    guiBindActivate("LdWinGun", Objectives);
    guiComLoadArmPictures();
    if (GuiWindow *w = guiBindActivate("SPoint", Checkpoint)) {
        w->draw = guiDrawSaveList;
        w->visible = &gGuiWidgetsState.guiSaveListOpen;
        w->flags |= GuiFlag::Visibility;
    }
    // The station's view shows the local-space viewer, the objectives and
    // the documents in its place; the remote view is the linked object's.
    if (GuiWindow *w = guiBindDraw("CMDRealV", MainViewDraw)) {
        w->onPress = ViewPress;
        w->update = ViewUpdate;
    }
    if (GuiWindow *w = guiBindDraw("CMDRemV", guiDrawRemoteLabel)) {
        w->visible = &gGuiWidgetsState.guiRemoteLink;
        w->flags |= GuiFlag::Visibility;
    }
    guiBuildComPanels();
    guiBindActivate("LdBt0", MirrorArcs);
    guiBindComArmSet("Cm");
    NavMapScreenBuild();
}

// ---- The station's keys -------------------------------------------------------------

namespace {

// At the engineering station the contact keys step through its components.
void ContactKey(uint16_t command, uint8_t) {
    if (gWorldSharedState.StationId == Station::Eng) guiEngStepSelection(command == R_PREV_CONTACT ? -1 : 1);
    else guiKeyStepContact(command == R_PREV_CONTACT);
}

void RemoteLinkKey(uint16_t, uint8_t) {
    if (gWorldSharedState.StationId != Station::Com) guiSwitchToComKey();
    guiOpenRemoteLink();
}

// R_WINGMAN_*: the first four assign a repair crew at the engineering
// station. With single-select the wingman is chosen and the menu opens;
// otherwise the command goes to the wing at once (none: the wing's status
// shows for three seconds).
void WingmanKey(int engCrew, int command, int16_t wingman) {
    if (engCrew >= 0 && gWorldSharedState.StationId == Station::Eng) {
        guiEngAssignCrew(engCrew);
        return;
    }
    if (gGuiCockpitState.wingSingleSelect) {
        gGuiCockpitState.selectedWingman = wingman;
        gGuiCockpitState.wingMenuOpen = 1;
        gGuiCockpitState.wingSingleSelect = 0;
        return;
    }
    if (command) guiWingCommand(command);
    else gGuiCockpitState.wingStatusTimer = 300;
    gGuiCockpitState.wingMenuOpen = 0;
}

void WingMenuKey(uint16_t, uint8_t) {
    gGuiCockpitState.wingMenuOpen = gGuiCockpitState.wingMenuOpen ? 0 : 1;
    gGuiCockpitState.selectedWingman = -1;
    gGuiCockpitState.wingSingleSelect = 0;
}

void WingSingleKey(uint16_t, uint8_t) {
    gGuiCockpitState.wingSingleSelect = gGuiCockpitState.wingSingleSelect ? 0 : 1;
    gGuiCockpitState.selectedWingman = -1;
    gGuiCockpitState.wingMenuOpen = 0;
}

// Three developer keys give the open wing menu its last commands.
void WingMenuOrDeveloperKey(uint16_t command, uint8_t scan) {
    if (!gGuiCockpitState.wingMenuOpen) {
        guiRunDeveloperKey(command, scan);
        return;
    }
    guiWingCommand(command == R_JUMP_TO_CONTACT ? 8 : command == R_DEBUG_SCRIPT ? 6 : 5);
    gGuiCockpitState.wingMenuOpen = 0;
}

// The text slot said when there is no message to go back to.
constexpr int kNoMessageText = 261;

// A dialogue that only waits for the player's reply has no line to skip:
// the key still goes back through the log then (a hail can wait for the
// whole mission).
void LastMessageKey(uint16_t, uint8_t) {
    const bool speaking = dunDialogueLinePlaying();
    if (dunSkipDialogueLine() && speaking) return;
    uint8_t colour = 1;
    if (const char *text = MissionLogPrev(&colour)) guiPostFeedText(text, colour);
    // A key that seems to do nothing is a key that seems broken.
    else guiDisplayMessage(ScriptTextSlot(kNoMessageText), 200);
}

void NextMessageKey(uint16_t, uint8_t) {
    uint8_t colour = 1;
    if (const char *text = MissionLogNext(&colour)) guiPostFeedText(text, colour);
}

}  // namespace

// clang-format off
const GuiKeyRow kComKeys[] = {
    {R_CYCLE_CFILTER,      GUI_KEY(guiCycleContactFilter())},
    {R_PREV_CONTACT,       ContactKey},
    {R_NEXT_CONTACT,       ContactKey},
    {R_REMOTE_LINK,        RemoteLinkKey},
    {R_DISPLAY_OBJECTIVE,  GUI_KEY(dunAnnounceObjective())},
    {R_LAST_MESSAGE,       LastMessageKey},
    {R_LAST_VIDEO,         GUI_KEY(gPlatformState.VideoPlaying = PlayVideo(VideoLastName()) ? 1 : 0)},
    {R_NEXT_MESSAGE,       NextMessageKey},
    {R_WINGMAN_STATUS,     GUI_KEY(WingmanKey(0, 0, 0))},
    {R_WINGMAN_FORMATE,    GUI_KEY(WingmanKey(1, 1, 1))},
    {R_WINGMAN_ATTACK,     GUI_KEY(WingmanKey(2, 2, 2))},
    {R_WINGMAN_DEFEND,     GUI_KEY(WingmanKey(3, 3, 3))},
    {R_WINGMAN_FORMATE_T,  GUI_KEY(WingmanKey(-1, 4, 4))},
    {R_WINGMAN_HALT,       GUI_KEY(WingmanKey(-1, 5, 5))},
    {R_WINGMAN_RETREAT,    GUI_KEY(WingmanKey(-1, 6, 6))},
    {R_WINGMAN_DOCK,       GUI_KEY(WingmanKey(-1, 8, 7))},
    {R_WINGMAN_MENU,       WingMenuKey},
    {R_WINGMAN_SINGLE,     WingSingleKey},
    {R_COMARM_CANCEL,      GUI_KEY(if (gGuiCockpitState.comArmShown) guiToggleComArm())},
    {R_JUMP_TO_CONTACT,    WingMenuOrDeveloperKey},
    {R_DEBUG_SCRIPT,       WingMenuOrDeveloperKey},
    {R_PROFILE,            WingMenuOrDeveloperKey},
    {0, nullptr},
};
// clang-format on
