// The command station "COM": its panels and their mutual exclusion, the
// briefing replay, the remote link, the checkpoint pick, the load-out
// buttons and the weapon-arc mirror; the navigation map's windows are bound
// at the end of its build.
#include "ai/contacts.h"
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
#include "hud/maps.h"
#include "hud/missionlog.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/cameras.h"
#include "present/lspace.h"
#include "script/briefing.h"
#include "script/compiler.h"
#include "script/conditions.h"
#include "script/dialogue.h"
#include "script/interp.h"
#include "script/mission.h"
#include "script/objectives.h"
#include "script/settings.h"
#include "script/ships.h"
#include "world/flight/flight.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

// The codes of the arc directions; the code at i mirrors the one at 10 - i.
constexpr uint16_t kArcCodes[11] = {1, 2, 8, 3, 7, 9, 7, 3, 6, 4, 5};

bool PickerPending() { return gGuiSaveListOpen != 0; }

void CloseOthers() {
    if (gBriefingOpen) ResetMissionFlags();
    NavMapCloseIfOpen();
    NavMapCloseOverlay(0);
    gGuiSaveListOpen = 0;
}

void Docs(GuiWindow *) { guiComToggleDocs(!gDocViewerOpen); }
void Objectives(GuiWindow *) { guiComToggleObjectives(!gObjectivesOpen); }
void LocalView(GuiWindow *) { guiComToggleLocalView(!gLocalSpaceOpen); }
void StarMap(GuiWindow *) { NavMapOpenClose(0); }
void Overlay(GuiWindow *) { NavMapToggle(); }
void RemoteLink(GuiWindow *) { guiOpenRemoteLink(); }
void MirrorArcs(GuiWindow *) { guiMirrorPlayerArcs(); }

bool MissionHasBriefing() {
    return gBriefingNumber >= 0 && gBriefingNumber < kBriefingCount && gBriefingDeclare[gBriefingNumber] != 0;
}

void Briefing(GuiWindow *) {
    if (PickerPending()) return;
    if (gBriefingOpen) {
        ResetMissionFlags();
        gBriefingSkip = 1;
        return;
    }
    if (!MissionHasBriefing()) return;
    // The arm goes at once, without its closing film.
    if (gGuiComArmOpen) guiCloseComArmVideos();
    gDocViewerOpen = gLocalSpaceOpen = gObjectivesOpen = 0;
    NavMapCloseIfOpen();
    NavMapCloseOverlay(0);
    gGuiSaveListOpen = 0;
    dunClearDialogue();
    gBriefingOpen = 1;
    gBriefingStop = 0;
    // The script's next turn enters the briefing routine.
    gBriefingRequest = 1;
    if (gGuiMainView) guiReload(gGuiMainView);
    guiMarkRedraw();
}

void Checkpoint(GuiWindow *) {
    if (!PickerPending()) return;
    if (gGuiSaveChosen >= 0 && gGuiSaveChosen < gGuiSaveCount)
        gGuiChosenCheckpoint = int16_t(gGuiSaveIds[gGuiSaveChosen]);
    if (gGuiChosenCheckpoint < 0) return;
    const int chosen = gGuiChosenCheckpoint;
    gGuiSaveListOpen = 0;
    dunRunMissionStart(chosen);
}

void ViewPress(GuiWindow *w) {
    if (gDocViewerOpen && w) docFollowLink();
}

// Standing up: the arm goes at once (and comes back with the next line),
// the film of standing up plays and the game waits for a station.
void Quit(GuiWindow *) {
    if (!guiSideViewDeclared("CMDStand")) return;
    guiComArmStandUp();
    guiMarkRedraw();
    guiPlayCockpitFilm("vek\\resource\\video\\cmdstd.smk");
    guiSetScreen("CMDStand");
    StationId = 0;
    dunFrozen = 1;
    SoundPlay(13, 0, 0, 0, 0);
}

void ToggleAlien(GuiWindow *) { gAlienDevice = gAlienDevice ? 0 : 0xFF; }

}  // namespace

void guiComToggleObjectives(int open) {
    if (PickerPending()) return;
    if (open) {
        guiCloseComArm();
        CloseOthers();
        gDocViewerOpen = 0;
        gObjectivesOpen = 1;
        gLocalSpaceOpen = 0;
    } else {
        gObjectivesOpen = 0;
    }
    guiMarkRedraw();
}

void guiComToggleLocalView(int open) {
    if (open) {
        CloseOthers();
        gDocViewerOpen = 0;
        gObjectivesOpen = 0;
        // The viewer looks at the player's target, else at the ship.
        LSpaceViewerShow();
    } else {
        gLocalSpaceOpen = 0;
        LSpaceViewerReset();
    }
    guiMarkRedraw();
}

void guiComToggleDocs(int open) {
    if (PickerPending()) return;
    if (open) {
        guiCloseComArm();
        CloseOthers();
        gLocalSpaceOpen = gObjectivesOpen = 0;
        docOpenHome();
    } else {
        gDocViewerOpen = 0;
    }
}

bool guiRemoteLinkAllowed() {
    return !gBriefingOpen && !gDocViewerOpen && !gHud.starMapOpen && !gHud.mapOverlayOpen && !gObjectivesOpen &&
           !PickerPending() && dunCurrentContactObject() != nullptr;
}

void guiOpenRemoteLink() {
    if (!guiRemoteLinkAllowed()) return;
    const bool wasLinked = dunRemoteLinked != nullptr;
    dunToggleTurretControl(dunPlayerShip, dunCurrentContactObject());
    // A click that gave control back, or a link refused, changes no view.
    if (wasLinked || !dunRemoteLinked) return;
    // The view without panels follows at once: the arm goes without its film.
    if (gGuiComArmOpen) dunClearDialogue();
    guiCloseComArmVideos();
    // No film of the link in the data: the remote view is shown at once,
    // without the panels.
    dunRefreshRemoteView();
    gGuiFullScreen = 1;
    gCameraCut[0] = gCameraCut[1] = 1;
}

uint16_t guiMirrorArcCode(uint16_t code) {
    const uint16_t low = code & 0xF;
    uint16_t mirrored = 0;
    for (int i = 0; i < 11; ++i)
        if (kArcCodes[i] == low) mirrored |= kArcCodes[10 - i];
    return uint16_t((code & ~0xFu) | mirrored);
}

void guiMirrorPlayerArcs() {
    Sim *s = dunPlayerShip ? dunPlayerShip->sim : nullptr;
    if (!s) return;
    for (Weapon *w = s->weapons; w; w = w->next)
        if ((w->flags & 32) && w->typeNumber < 3 && w->arc < 0.0f) w->mountCode = guiMirrorArcCode(w->mountCode);
    gGuiArcMirror = !gGuiArcMirror;
}

void guiBuildComScreen() {
    if (GuiWindow *w = guiBindActivate("COMQuit", Quit)) w->draw = guiDrawCornerArrow;
    // The panel buttons are lit while their panels are open.
    const struct {
        const char *name;
        GuiDrawProc activate;
        const uint8_t *lit;
    } panels[] = {{"CMDDoc", Docs, &gDocViewerOpen},         {"CMDBrief", Briefing, &gBriefingOpen},
                  {"CMDLocal", LocalView, &gLocalSpaceOpen}, {"CMDGlobal", StarMap, &gHud.starMapOpen},
                  {"CMDLd", Overlay, &gHud.mapOverlayOpen},  {"CMDObjv", Objectives, &gObjectivesOpen},
                  {"REMLink", RemoteLink, &gGuiRemoteLink},  {"AlienBt", ToggleAlien, &gAlienDevice}};
    for (const auto &p : panels) {
        guiBindActivate(p.name, p.activate);
        guiLightByFlag(p.name, p.lit);
    }
    guiBindActivate("LdWinGun", Objectives);
    guiComLoadArmPictures();
    if (GuiWindow *w = guiBindActivate("SPoint", Checkpoint)) {
        w->draw = guiDrawSaveList;
        w->visible = &gGuiSaveListOpen;
        w->flags |= GuiFlag::Visibility;
    }
    // The station's view shows the local-space viewer, the objectives and
    // the documents in its place; the remote view is the linked object's.
    if (GuiWindow *w = guiBindDraw("CMDRealV", MainViewDraw)) w->onPress = ViewPress;
    if (GuiWindow *w = guiBindDraw("CMDRemV", guiDrawRemoteLabel)) {
        w->visible = &gGuiRemoteLink;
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
    if (StationId == Station::Eng) guiEngStepSelection(command == R_PREV_CONTACT ? -1 : 1);
    else guiKeyStepContact(command == R_PREV_CONTACT);
}

void RemoteLinkKey(uint16_t, uint8_t) {
    if (StationId != Station::Com) guiSwitchToComKey();
    guiOpenRemoteLink();
}

// R_WINGMAN_*: the first four assign a repair crew at the engineering
// station. With single-select the wingman is chosen and the menu opens;
// otherwise the command goes to the wing at once (none: the wing's status
// shows for three seconds).
void WingmanKey(int engCrew, int command, int16_t wingman) {
    if (engCrew >= 0 && StationId == Station::Eng) {
        guiEngAssignCrew(engCrew);
        return;
    }
    if (gWingSingleSelect) {
        gSelectedWingman = wingman;
        gWingMenuOpen = 1;
        gWingSingleSelect = 0;
        return;
    }
    if (command) guiWingCommand(command);
    else gWingStatusTimer = 300;
    gWingMenuOpen = 0;
}

void WingMenuKey(uint16_t, uint8_t) {
    gWingMenuOpen = gWingMenuOpen ? 0 : 1;
    gSelectedWingman = -1;
    gWingSingleSelect = 0;
}

void WingSingleKey(uint16_t, uint8_t) {
    gWingSingleSelect = gWingSingleSelect ? 0 : 1;
    gSelectedWingman = -1;
    gWingMenuOpen = 0;
}

// Three developer keys give the open wing menu its last commands.
void WingMenuOrDeveloperKey(uint16_t command, uint8_t scan) {
    if (!gWingMenuOpen) {
        guiRunDeveloperKey(command, scan);
        return;
    }
    guiWingCommand(command == R_JUMP_TO_CONTACT ? 8 : command == R_DEBUG_SCRIPT ? 6 : 5);
    gWingMenuOpen = 0;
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
    {R_LAST_VIDEO,         GUI_KEY(VideoPlaying = PlayVideo(VideoLastName()) ? 1 : 0)},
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
    {R_COMARM_CANCEL,      GUI_KEY(if (gComArmShown) guiToggleComArm())},
    {R_JUMP_TO_CONTACT,    WingMenuOrDeveloperKey},
    {R_DEBUG_SCRIPT,       WingMenuOrDeveloperKey},
    {R_PROFILE,            WingMenuOrDeveloperKey},
    {0, nullptr},
};
// clang-format on
