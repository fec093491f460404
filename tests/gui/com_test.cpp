// The command station: the sample screen's windows and their routines, the
// panels closing one another and the pending checkpoint pick, the briefing
// replay and skip, standing up, the load-out buttons, the remote link's
// preconditions, the frame-rate meter, the arc mirror, and the dialogue's
// speaker list and reply buttons.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "RES/draw/gfx2d.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/gui.h"
#include "gui/shared_state.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "os/files/paths.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/cameras.h"
#include "present/present_state.h"
#include "script/compile/compiler.h"
#include "script/interp/conditions.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/statements/ships.h"
#include "script/story/briefing.h"
#include "script/story/dialogue.h"
#include "world/damage/removal.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/world_state.h"

namespace guitest {
namespace {

class ComStation : public GuiTest {
protected:
    InSampleData dataFolder;
    SceneItem ship{}, other{};
    Sim sim{};
    void SetUp() override {
        GuiTest::SetUp();
        // The pools as the game starts them: the link's waypoint takes a
        // record, and a pool never reset looks wholly taken.
        dunResetWorld();
        gCoreState.options.language = 0;
        resmanInit();
        InitializeScriptSystem();
        Run("vek\\resource\\scripts\\init\\init.scr");
        guiResetWindows();
        guiInit();
        gGuiWidgetsState.guiScriptLoading = 1;
        Run("vek\\resource\\scripts\\gui\\test0_x.gui");
        gGuiWidgetsState.guiScriptLoading = 0;
        ship.sim = &sim;
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = &ship;
        gWorldSharedState.StationId = Station::Com;
        guiSetScreen("COM");
        guiUpdate();
        ClearPanels();
    }
    void TearDown() override {
        // A link taken here starts its film: it ends with the test.
        if (gPlatformState.VideoPlaying) VideoStop();
        dunClearDialogue();
        ClearPanels();
        gAiState.dunCurrentContact = nullptr;
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
        gWorldSharedState.StationId = Station::None;
        gCoreState.frame.dunFrozen = 0;
        FreeScriptBuffers();
        SoundReleaseAll();
        resmanShutdown();
        GuiTest::TearDown();
    }
    static void Run(const char *path) {
        ScriptToken *pc = TokeniseScript(path);
        ASSERT_NE(pc, nullptr) << path;
        ScriptProcessor(&pc, 0);
    }
    static void ClearPanels() {
        NavMapCloseIfOpen();
        NavMapCloseOverlay(0);
        gScriptInterpState.briefingOpen = gGuiWidgetsState.docViewerOpen = gGuiWidgetsState.objectivesOpen =
            gGuiWidgetsState.localSpaceOpen = 0;
        gGuiWidgetsState.guiSaveListOpen = 0;
        gGuiCockpitState.guiChoicesShown = 0;
    }
    static GuiWindow *Window(const char *name) {
        GuiWindow *w = guiFindWindow(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Activate(const char *name) {
        if (GuiWindow *w = Window(name)) {
            ASSERT_NE(w->onActivate, nullptr) << name;
            w->onActivate(w);
        }
    }
};

TEST_F(ComStation, TheSampleScreenHasEveryWindowWithItsRoutine) {
    for (const char *name :
         {"COMQuit",      "CMDDoc",    "CMDBrief",    "CMDLocal",   "CMDGlobal",   "CMDLd",
          "CMDObjv",      "LdWinGun",  "REMLink",     "SPoint",     "LdBt0",       "AlienBt",
          "CdCM",         "BRFCPlay",  "BRFCPse",     "BRFCBck",    "BRFCFwd",     "CmDialogueWindow",
          "CmComButA",    "CmComButE", "CmComArmOut", "BtNavSolar", "BtNavGalaxy", "BtNavZoomin",
          "BtNavZoomout", "BtCapsule"})
        if (GuiWindow *w = Window(name)) {
            EXPECT_NE(w->onActivate, nullptr) << name;
        }
    for (const char *name : {"LdBt1", "LdBt2", "LdBt3", "LdBt4", "LdBt5", "LdBox"})
        if (GuiWindow *w = Window(name)) {
            EXPECT_NE(w->onEvent, nullptr) << name;
        }
    for (const char *name :
         {"FPSMeter", "FPSMeterN", "SpeedMeter", "SpeedNum", "CMseX", "CMseY", "CInfC", "CdCSor", "Anal0", "Anal3"})
        if (GuiWindow *w = Window(name)) {
            EXPECT_NE(w->update, nullptr) << name;
        }
    // The map's windows and the panels show by their bytes.
    EXPECT_EQ(Window("SolarMap")->draw, NavMapDraw);
    for (const char *name : {"SolarMap", "SelWin", "CMDRealV", "LdWin", "LdWinLM", "SPoint", "BRFCPlay"})
        if (GuiWindow *w = Window(name)) {
            EXPECT_TRUE(w->flags & GuiFlag::Visibility) << name;
        }
    EXPECT_EQ(Window("SolarMap")->visible, &gHud.starMapOpen);
    EXPECT_EQ(Window("LdBt1")->visible, &gHud.mapOverlayOpen);
    EXPECT_EQ(Window("SPoint")->visible, &gGuiWidgetsState.guiSaveListOpen);
    // The outline panels show the load-out model.
    EXPECT_NE(Window("LdWinCM")->font, nullptr);
}

TEST_F(ComStation, PanelsCloseOneAnotherAndThePendingPickBlocksThem) {
    guiComToggleObjectives(1);
    EXPECT_TRUE(gGuiWidgetsState.objectivesOpen);
    guiComToggleLocalView(1);
    EXPECT_TRUE(gGuiWidgetsState.localSpaceOpen);
    EXPECT_FALSE(gGuiWidgetsState.objectivesOpen);
    Activate("CMDGlobal");
    EXPECT_TRUE(gHud.starMapOpen);
    EXPECT_FALSE(gGuiWidgetsState.localSpaceOpen);
    guiComToggleObjectives(1);
    EXPECT_FALSE(gHud.starMapOpen);
    EXPECT_TRUE(gGuiWidgetsState.objectivesOpen);
    guiComToggleObjectives(0);
    EXPECT_FALSE(gGuiWidgetsState.objectivesOpen);

    // While a checkpoint waits to be picked, the documents, objectives and
    // briefing stay shut.
    gGuiWidgetsState.guiSaveListOpen = 1;
    guiComToggleObjectives(1);
    Activate("CMDBrief");
    guiComToggleDocs(1);
    EXPECT_FALSE(gGuiWidgetsState.objectivesOpen);
    EXPECT_FALSE(gScriptInterpState.briefingOpen);
    EXPECT_FALSE(gGuiWidgetsState.docViewerOpen);
    EXPECT_TRUE(gGuiWidgetsState.guiSaveListOpen);
    // The local view clears the pick.
    guiComToggleLocalView(1);
    EXPECT_FALSE(gGuiWidgetsState.guiSaveListOpen);
}

TEST_F(ComStation, TheBriefingButtonReplaysAndThenSkips) {
    // Without a declared briefing the button does nothing.
    gScriptInterpState.briefingNumber = 0;
    gScriptCompilerState.briefingDeclare[0] = 0;
    gGuiWidgetsState.objectivesOpen = 1;
    Activate("CMDBrief");
    EXPECT_FALSE(gScriptInterpState.briefingOpen);
    EXPECT_TRUE(gGuiWidgetsState.objectivesOpen);
    // With one: the panels close, the briefing is asked of the script.
    gScriptCompilerState.briefingDeclare[0] = 1;
    gGuiCockpitState.briefingStop = 1;
    gScriptInterpState.briefingRequest = 0;
    Activate("CMDBrief");
    EXPECT_TRUE(gScriptInterpState.briefingOpen);
    EXPECT_TRUE(gScriptInterpState.briefingRequest);
    EXPECT_FALSE(gGuiCockpitState.briefingStop);
    EXPECT_FALSE(gGuiWidgetsState.objectivesOpen);
    // A second press stops it and asks for the skip.
    gScriptBriefingState.briefingSkip = 0;
    Activate("CMDBrief");
    EXPECT_FALSE(gScriptInterpState.briefingOpen);
    EXPECT_TRUE(gScriptBriefingState.briefingSkip);
    gScriptCompilerState.briefingDeclare[0] = 0;
    gScriptBriefingState.briefingSkip = 0;
    gScriptInterpState.briefingRequest = 0;
}

TEST_F(ComStation, QuitStandsUpWithItsFilmAndFreezesUntilAStationIsChosen) {
    EXPECT_EQ(Window("COMQuit")->draw, guiDrawCornerArrow);
    Activate("COMQuit");
    EXPECT_EQ(gWorldSharedState.StationId, Station::None);
    EXPECT_TRUE(gCoreState.frame.dunFrozen);
    ASSERT_NE(gGuiSharedState.guiScreen, nullptr);
    EXPECT_STREQ(gGuiSharedState.guiScreen->name, "CMDStand");
    EXPECT_NE(std::strstr(VideoLastName(), "cmdstd.smk"), nullptr) << VideoLastName();
    VideoStop();
}

// The library's arrows answer the mouse: held on the down arrow, the page
// scrolls four pixels with each pass of the station's windows, and stays
// where it is when the button is let go.
TEST_F(ComStation, TheMouseHeldOnTheDocumentsArrowScrollsThem) {
    docResetViewer();  // the home page from its top
    guiComToggleDocs(1);
    ASSERT_TRUE(gGuiWidgetsState.docViewerOpen);
    guiMarkRedraw();
    guiUpdate();  // the home page laid out and drawn in the view, its arrows placed
    ASSERT_TRUE(gGuiWidgetsState.docViewer.downArrow) << "the sample home page is longer than the view";
    ASSERT_EQ(gGuiWidgetsState.docViewer.scroll, 0);
    const ClipRect view = gGuiWidgetsState.docViewer.rect;
    gPlatformState.mouse.x = view.right - 16;
    gPlatformState.mouse.y = view.bottom - 19;
    guiUpdate();
    EXPECT_EQ(gGuiWidgetsState.docViewer.scroll, 0) << "the mouse over the arrow, its button up";
    gPlatformState.KeyDownTable[KEY_LEFT_BUTTON] = 0xFF;
    for (int pass = 1; pass <= 5; ++pass) {
        guiUpdate();
        EXPECT_EQ(gGuiWidgetsState.docViewer.scroll, 4 * pass) << pass;
    }
    gPlatformState.KeyDownTable[KEY_LEFT_BUTTON] = 0;
    guiUpdate();
    EXPECT_EQ(gGuiWidgetsState.docViewer.scroll, 20);
    EXPECT_TRUE(gGuiWidgetsState.docViewerOpen);
}

// The panel buttons are lit while their panels are open (a frame in the
// highlight colour round the button), and go dark with them.
TEST_F(ComStation, PanelButtonsAreLitByTheirFlags) {
    const struct {
        const char *name;
        uint8_t *flag;
    } rows[] = {{"CMDDoc", &gGuiWidgetsState.docViewerOpen},
                {"CMDBrief", &gScriptInterpState.briefingOpen},
                {"CMDLocal", &gGuiWidgetsState.localSpaceOpen},
                {"CMDGlobal", &gHud.starMapOpen},
                {"CMDLd", &gHud.mapOverlayOpen},
                {"CMDObjv", &gGuiWidgetsState.objectivesOpen},
                {"REMLink", &gGuiWidgetsState.guiRemoteLink},
                {"AlienBt", &gScriptMissionState.alienDevice},
                {"CmComArmOut", &gGuiWidgetsState.guiComArmOpen}};
    for (const auto &r : rows) {
        GuiWindow *w = Window(r.name);
        ASSERT_NE(w, nullptr) << r.name;
        EXPECT_EQ(w->lit, r.flag) << r.name;
        const Surface *screen = guiScreen();
        ASSERT_TRUE(screen && SurfaceBytesPerPixel(screen) == 1);
        const auto corner = [&] { return screen->pixels[size_t(w->rect[1]) * screen->pitch + w->rect[0] + 1]; };
        for (uint8_t on : {1, 0}) {
            *r.flag = on;
            guiReload(w);
            w->update(w);
            EXPECT_EQ(w->state, on) << r.name;
            EXPECT_EQ(corner() == GuiColour::Highlight, on != 0) << r.name << " " << int(on);
        }
    }
}

TEST_F(ComStation, AlienTogglesTheOneAlienFlag) {
    gScriptMissionState.alienDevice = 0;
    Activate("AlienBt");
    EXPECT_EQ(gScriptMissionState.alienDevice, 0xFF);
    Activate("AlienBt");
    EXPECT_EQ(gScriptMissionState.alienDevice, 0);
}

TEST(ComReadouts, TheClockMeterHoldsAtItsMaximum) {
    const struct {
        uint32_t clock;
        float value;
    } rows[] = {{0, 0.0f}, {19999, 19999.0f}, {20000, 20000.0f}, {20001, 20000.0f}, {4000000000u, 20000.0f}};
    for (const auto &r : rows) EXPECT_EQ(guiClockMeterValue(r.clock), r.value) << r.clock;
}

TEST_F(ComStation, LoadOutButtonsGiveTheirNumbers) {
    const struct {
        const char *name;
        int number;
    } rows[] = {{"LdBt1", 1}, {"LdBt5", 5}, {"LdBox", 6}, {"LdBt0", 7}};
    for (const auto &r : rows) {
        gGuiCockpitState.guiLoadoutPressed = 0;
        GuiWindow *w = Window(r.name);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->onEvent, nullptr) << r.name;
        w->onEvent(w);
        EXPECT_TRUE(gGuiCockpitState.guiLoadoutPressed) << r.name;
        EXPECT_EQ(gGuiCockpitState.guiLoadoutButton, r.number) << r.name;
    }
}

TEST_F(ComStation, TheRemoteLinkNeedsAContactAndNoPanel) {
    Contact contact{};
    contact.object = &other;
    uint8_t *const panels[] = {
        &gScriptInterpState.briefingOpen, &gGuiWidgetsState.docViewerOpen,  &gHud.starMapOpen, &gHud.mapOverlayOpen,
        &gGuiWidgetsState.objectivesOpen, &gGuiWidgetsState.guiSaveListOpen};
    EXPECT_FALSE(guiRemoteLinkAllowed()) << "no contact";
    gAiState.dunCurrentContact = &contact;
    EXPECT_TRUE(guiRemoteLinkAllowed());
    for (uint8_t *p : panels) {
        *p = 1;
        EXPECT_FALSE(guiRemoteLinkAllowed()) << p - panels[0];
        *p = 0;
    }
    contact.object = nullptr;
    EXPECT_FALSE(guiRemoteLinkAllowed()) << "a contact without its object";
}

// A ship made a turret the captain may take, with a contact on it, and the
// cockpit's answers to the world installed; all given back at the end, the
// link too.
struct LinkableTurret {
    SceneItem &ship;
    Sim sim{};
    ShipInfo info{};
    Contact contact{};
    explicit LinkableTurret(SceneItem &s) : ship(s) {
        guiInstallWorldHooks();
        gGuiCockpitState.guiStationLock = gGuiCockpitState.guiPlayerLostView = 0;
        sim.shipInfo = &info;
        sim.flags = SimFlag::RemoteControllable;
        ship.sim = &sim;
        contact.object = &ship;
    }
    ~LinkableTurret() {
        // A test that stopped half-way leaves no link to this ship for the
        // next test's cockpit to draw.
        dunLeaveRemoteControl();
        ship.sim = nullptr;
        WorldSetGuiHooks(nullptr);
    }
};

// LINK takes control of the current contact: the arm goes, the view shows
// without the panels at once and the cut is announced; the remote label
// shows while the link is up. A second click gives control back and leaves
// the view and the arm as they are.
TEST_F(ComStation, TheRemoteLinkTakesControlAndASecondClickGivesItBack) {
    LinkableTurret turret(other);
    gAiState.dunCurrentContact = &turret.contact;
    gGuiWidgetsState.guiComArmOpen = 1;
    gPresentState.guiFullScreen = 0;
    gPresentState.cameraCut[0] = gPresentState.cameraCut[1] = 0;
    Activate("REMLink");
    EXPECT_EQ(gWorldFlightState.dunRemoteLinked, &other);
    EXPECT_EQ(gGuiWidgetsState.guiRemoteLink, 1);
    EXPECT_FALSE(gGuiWidgetsState.guiComArmOpen);
    EXPECT_EQ(gPresentState.guiFullScreen, 1);
    EXPECT_EQ(gPresentState.cameraCut[0], 1);
    EXPECT_EQ(Window("CMDRemV")->visible, &gGuiWidgetsState.guiRemoteLink);

    gPresentState.guiFullScreen = 0;
    gGuiWidgetsState.guiComArmOpen = 1;
    gPresentState.cameraCut[0] = 0;
    Activate("REMLink");
    EXPECT_EQ(gWorldFlightState.dunRemoteLinked, nullptr);
    EXPECT_EQ(gGuiWidgetsState.guiRemoteLink, 0);
    EXPECT_EQ(gPresentState.guiFullScreen, 0) << "giving control back changes no view";
    EXPECT_TRUE(gGuiWidgetsState.guiComArmOpen);
    gGuiWidgetsState.guiComArmOpen = 0;
}

// A ship that speaks is what the inset shows; one that goes while it
// speaks leaves the inset on the default portrait while the crew's line
// plays on, and is never taken for the speaker again, even with the
// dialogue still naming it.
TEST_F(ComStation, ASpeakerThatGoesWhileItSpeaksLeavesTheDefaultPortrait) {
    dunResetWorld();
    SceneItem *raider = dunCreateSceneItem();
    dunLinkSceneItem(raider, 0);
    dunAttachSim(raider, nullptr);
    // The raider's hail and a line of the crew's after it, both waiting.
    auto *hail = static_cast<DialogueRecord *>(std::calloc(1, sizeof(DialogueRecord)));
    auto *crew = static_cast<DialogueRecord *>(std::calloc(1, sizeof(DialogueRecord)));
    hail->owner = raider;
    hail->next = crew;
    gScriptDialogueState.dialogueQueue = hail;
    gScriptDialogueState.dialogueSpeaking = raider;
    guiSetSpeaker("Kestrel");
    EXPECT_EQ(guiSpeakerObject(), raider);
    guiSetSpeaker("Wingman");
    EXPECT_EQ(guiSpeakerObject(), nullptr) << "a crew member speaks in the portrait";
    guiSetSpeaker("Kestrel");
    // The raider goes; the dialogue (no world hooks here) still names it.
    dunDeleteSceneItem(raider);
    ASSERT_EQ(gScriptDialogueState.dialogueSpeaking, raider);
    EXPECT_EQ(guiSpeakerObject(), nullptr);
    // The inset draws the default portrait.
    gGuiCockpitState.portraitOf = -1;
    guiDrawSpeakerInset(gGuiSharedState.comArmInner.left, gGuiSharedState.comArmInner.top,
                        gGuiSharedState.comArmInner.right, gGuiSharedState.comArmInner.bottom);
    EXPECT_EQ(gGuiCockpitState.portraitOf, kCrewCount);
    EXPECT_EQ(gGuiCockpitState.speakerDrawn, 0u);
    gScriptDialogueState.dialogueSpeaking = nullptr;
    dunResetWorld();
}

// Every link from the captain's own flying leaves him holding at a
// waypoint; taking and giving back the link all mission long keeps one,
// rather than one more object a link until the pool runs out.
TEST_F(ComStation, TakingTheLinkAgainAndAgainKeepsOneHoldingWaypoint) {
    LinkableTurret turret(other);
    gAiState.dunCurrentContact = &turret.contact;
    int live = -1;
    for (int i = 0; i < 20; ++i) {
        sim.flags &= ~SimFlag::Autopilot;  // the captain flew by hand between the links
        guiOpenRemoteLink();
        ASSERT_EQ(gWorldFlightState.dunRemoteLinked, &other) << i;
        guiOpenRemoteLink();
        ASSERT_EQ(gWorldFlightState.dunRemoteLinked, nullptr) << i;
        int n = 0;
        for (const SceneItem &item : gWorldPoolsState.dunSceneItemPool) n += (item.flags & SceneFlag::InUse) != 0;
        if (i == 0) live = n;
        ASSERT_EQ(n, live) << i;
    }
}

// The link's film plays on the command station over the station as it
// stands, with only its 3D area cleared; elsewhere (no film) the remote
// view comes at once, the whole screen cleared for it.
TEST_F(ComStation, TheRemoteLinksFilmPlaysOnTheCommandStationOnly) {
    LinkableTurret turret(other);
    const struct {
        uint16_t station;
        bool film;
    } cases[] = {{1, true}, {2, false}};
    Surface *screen = guiScreen();
    ASSERT_NE(screen, nullptr);
    const auto at = [&](int x, int y) {
        return screen->pixels[size_t(y) * screen->pitch + size_t(x) * SurfaceBytesPerPixel(screen)];
    };
    for (const auto &c : cases) {
        gAiState.dunCurrentContact = &turret.contact;
        gWorldSharedState.StationId = c.station;
        FillRect(screen, 200, 0, 0, screen->width - 1, screen->height - 1);
        guiOpenRemoteLink();
        ASSERT_EQ(gWorldFlightState.dunRemoteLinked, &other) << c.station;
        if (c.film) {
            EXPECT_NE(std::strstr(VideoLastName(), "remlink.smk"), nullptr);
        }
        // The main loop plays it while the flag stands.
        EXPECT_EQ(gPlatformState.VideoPlaying != 0, c.film) << c.station;
        EXPECT_EQ(at(100, 100), 0) << "the 3D area is cleared, station " << c.station;
        EXPECT_EQ(at(600, 400) == 0, !c.film) << "the panels, station " << c.station;
        EXPECT_EQ(gPresentState.guiFullScreen, 1);
        VideoStop();
        dunLeaveRemoteControl();
    }
}

// Every station's build on a screen without its windows and without a
// player ship binds nothing and stands.
TEST_F(GuiTest, EveryStationBuildsWithoutItsWindowsOrAShip) {
    gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
    gGuiSharedState.guiScreen = &gGuiSharedState.guiNullScreen;
    guiBuildComScreen();
    guiBuildWepScreen();
    guiBuildEngScreen();
    EXPECT_EQ(guiFindWindow("SolarMap"), nullptr);
    EXPECT_EQ(gGuiCockpitState.guiChoiceWindow, nullptr);
}

TEST(ComReadouts, TheFrameRateMeter) {
    const struct {
        int cs;
        bool perSecond;
        int value;
    } rows[] = {{0, true, 100}, {0, false, 100}, {1, true, 250},  {3, true, 250},  {4, true, 250},
                {5, true, 200}, {10, true, 100}, {1, false, 100}, {10, false, 10}, {-2, true, 100}};
    for (const auto &r : rows) EXPECT_EQ(guiFpsMeterValue(r.cs, r.perSecond), r.value) << r.cs << r.perSecond;
}

TEST(ComReadouts, TheArcMirrorForEveryLowCode) {
    // 1 <-> 5, 2 <-> 4, 8 <-> 6; 3, 7 and 9 stay; codes outside the table
    // become 0.
    const uint16_t expected[16] = {0, 5, 4, 3, 2, 1, 8, 7, 6, 9, 0, 0, 0, 0, 0, 0};
    for (uint16_t code = 0; code < 16; ++code) {
        EXPECT_EQ(guiMirrorArcCode(code), expected[code]) << code;
        // The high bits stay.
        EXPECT_EQ(guiMirrorArcCode(uint16_t(0x120 | code)), 0x120 | expected[code]) << code;
    }
}

// ---- The dialogue's speakers and replies ------------------------------------------------

class ComDialogue : public ComStation {
protected:
    DialogueRecord record{};
    DialogueNode nodes[3]{};
    // Waiting replies, each addressed to a name; the dialogue frees them.
    void Offer(std::initializer_list<const char *> addressees) {
        int i = 0;
        DialogueChoice **link = &gScriptDialogueState.dialogueChoices;
        for (const char *name : addressees) {
            auto *c = static_cast<DialogueChoice *>(std::calloc(1, sizeof(DialogueChoice)));
            nodes[i].shortText = const_cast<char *>(name);
            c->node = &nodes[i++];
            c->dialogue = &record;
            c->addressee = name;
            *link = c;
            link = &c->next;
        }
    }
    void TearDown() override {
        while (DialogueChoice *c = gScriptDialogueState.dialogueChoices) {
            gScriptDialogueState.dialogueChoices = c->next;
            std::free(c);
        }
        for (DialogueChoice *&slot : gScriptDialogueState.dialogueChoiceSlots) slot = nullptr;
        gScriptDialogueState.dialogueChoiceCount = 0;
        ComStation::TearDown();
    }
};

TEST_F(ComDialogue, ASingleWaitingSpeakerIsChosenAtOnce) {
    Offer({"Kestrel", "kestrel"});  // one name in two spellings
    GuiWindow *list = Window("CmDialogueWindow");
    ASSERT_NE(list, nullptr);
    list->draw(list);
    EXPECT_TRUE(gGuiCockpitState.guiChoicesShown);
    EXPECT_EQ(gScriptDialogueState.dialogueChoiceCount, 1) << "the replies addressed to exactly that name";
    // A click on the list goes back to the speakers.
    list->onActivate(list);
    EXPECT_FALSE(gGuiCockpitState.guiChoicesShown);
}

TEST_F(ComDialogue, TwoSpeakersWaitForAClickOnARow) {
    Offer({"Kestrel", "Tower", "Kestrel"});
    GuiWindow *list = Window("CmDialogueWindow");
    ASSERT_NE(list, nullptr);
    list->draw(list);
    EXPECT_FALSE(gGuiCockpitState.guiChoicesShown);
    gPlatformState.mouse.x = int16_t(list->rect[0] + 4);
    gPlatformState.mouse.y = int16_t(list->rect[1] + 14 + 3);  // the second row
    list->onActivate(list);
    EXPECT_TRUE(gGuiCockpitState.guiChoicesShown);
    EXPECT_EQ(gScriptDialogueState.dialogueChoiceCount, 1);
    EXPECT_STREQ(gScriptDialogueState.dialogueChoiceSlots[0]->addressee, "Tower");
}

TEST_F(ComDialogue, AReplyButtonPlaysItsChoiceAndHidesTheChoices) {
    Offer({"Kestrel", "Kestrel"});
    nodes[0].next = &nodes[2];
    GuiWindow *list = Window("CmDialogueWindow"), *second = Window("CmComButB"), *fifth = Window("CmComButE");
    ASSERT_TRUE(list && second && fifth);
    list->draw(list);
    ASSERT_EQ(gScriptDialogueState.dialogueChoiceCount, 2);
    fifth->onActivate(fifth);  // no fifth reply: nothing happens
    EXPECT_TRUE(gGuiCockpitState.guiChoicesShown);
    second->onActivate(second);
    EXPECT_FALSE(gGuiCockpitState.guiChoicesShown);
    EXPECT_TRUE(nodes[1].flags & DialogueFlag::Said);
    EXPECT_FALSE(nodes[0].flags & DialogueFlag::Said);
    EXPECT_EQ(gScriptDialogueState.dialogueChoices, nullptr) << "the dialogue's other replies went with it";
    EXPECT_EQ(gScriptDialogueState.dialogueChoiceCount, 0);
}

// A reply of more than 14 characters runs along its button (it would not
// fit); a shorter one stands still at the button's left.
TEST_F(ComDialogue, ALongReplyRunsAlongItsButtonAndAShortOneStands) {
    GuiWindow *list = Window("CmDialogueWindow"), *button = Window("CmComButA");
    ASSERT_TRUE(list && button);
    const Surface *screen = guiScreen();
    ASSERT_TRUE(screen && SurfaceBytesPerPixel(screen) == 1);
    const auto pixels = [&] {
        std::string row;
        for (int y = button->rect[1]; y <= button->rect[3]; ++y)
            row.append(reinterpret_cast<const char *>(screen->pixels) + size_t(y) * screen->pitch + button->rect[0],
                       size_t(button->rect[2] - button->rect[0] + 1));
        return row;
    };
    for (const char *reply : {"Answer", "Put them through to the bridge, and have the marines stand by"}) {
        Offer({"Kestrel"});
        nodes[0].shortText = const_cast<char *>(reply);
        list->draw(list);
        ASSERT_TRUE(gGuiCockpitState.guiChoicesShown);
        gCoreState.frame.dunFrameStep = 10;
        button->draw(button);
        const std::string first = pixels();
        button->draw(button);
        const bool moved = pixels() != first;
        EXPECT_EQ(moved, std::strlen(reply) > 14) << reply;
        gGuiCockpitState.guiChoicesShown = 0;
        while (DialogueChoice *c = gScriptDialogueState.dialogueChoices) {
            gScriptDialogueState.dialogueChoices = c->next;
            std::free(c);
        }
        for (DialogueChoice *&slot : gScriptDialogueState.dialogueChoiceSlots) slot = nullptr;
        gScriptDialogueState.dialogueChoiceCount = 0;
    }
}

}  // namespace
}  // namespace guitest
