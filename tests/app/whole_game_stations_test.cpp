// The cockpit's stations in the whole game, headless, through the real
// start-up and the main loop's idle turns with injected keys and clicks:
// their labels in every language, a mission opening with its view clear,
// the first mission from the local view, the weapons and the engineering
// stations, and the captain standing up, looking round and sitting down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/eng_station.h"
#include "gui/cockpit/wep_station.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/main_view.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "present/hooks.h"
#include "present/present_state.h"
#include "present/views.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/script_state.h"
#include "tests/common/headless_mission.h"
#include "whole_game.h"
#include "world/damage/engineering.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

using namespace wholegame;

// The four stations' buttons and captions are written in the three
// languages in the screens' script ("|English|French|German|"), and each
// language's caption fits its box in the font it is drawn in.
class StationLabels : public WholeGame, public testing::WithParamInterface<int> {};

TEST_P(StationLabels, ComeInTheLanguageAndFitTheirBoxes) {
    const std::string script = ruvotest::SampleFileText("vek/resource/scripts/gui/screens.gui");
    ASSERT_FALSE(script.empty());
    std::istringstream lines(script);
    std::string screen;
    int captions = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("SCREEN_BEGIN", 0) == 0) screen = line.substr(line.find('"') + 1, 3);
        if (line.rfind("SCREEN_END", 0) == 0) screen.clear();
        const bool station = screen == "COM" || screen == "NAV" || screen == "WEP" || screen == "ENG";
        if (!station || (line.rfind("WIN_BUTT", 0) != 0 && line.rfind("WIN_STRNG", 0) != 0)) continue;
        const size_t open = line.find('"'), close = line.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string caption = line.substr(open + 1, close - open - 1);
        // Arrows and signs ("<", "v", "+") are no words.
        if (caption.size() < 2 ||
            std::none_of(caption.begin(), caption.end(), [](char c) { return std::isalpha(uint8_t(c)); }))
            continue;
        ++captions;
        // Three parts, none empty.
        int bars = 0;
        bool empty = false;
        for (size_t i = 0; i < caption.size(); ++i)
            if (caption[i] == '|') {
                ++bars;
                empty = empty || (i + 1 < caption.size() && caption[i + 1] == '|');
            }
        EXPECT_TRUE(caption.front() == '|' && caption.back() == '|' && bars == 4 && !empty)
            << screen << ": " << caption;
    }
    EXPECT_GT(captions, 60);

    Start(8, false, nullptr, nullptr, GetParam());
    int labels = 0;
    for (const char *name : {"COM", "NAV", "WEP", "ENG"}) {
        const GuiScreen *screen = guiFindScreen(name);
        ASSERT_NE(screen, nullptr) << name;
        for (GuiWindow *w = screen->windows; w; w = w->next) {
            const bool label = w->draw == guiDrawButton || w->draw == guiDrawTextButton || w->draw == guiDrawString;
            const char *text = static_cast<const char *>(w->text);
            if (!label || !text || !*text) continue;
            const BitmapFont *font = guiFont(w->font);
            if (!font) continue;
            guiWindowRect(w, nullptr, nullptr);
            EXPECT_LE(guiTextWidth(text, font), w->rect[2] - w->rect[0] + 1)
                << name << ": \"" << text << "\" in language " << GetParam();
            ++labels;
        }
    }
    EXPECT_GT(labels, 60);
    Stop();
}

INSTANTIATE_TEST_SUITE_P(Languages, StationLabels, testing::Values(0, 1, 2));

// A mission opens on the command station with its view clear: the dashed
// scan lines of a HUD coming up belong to the navigation station's view.
TEST_F(WholeGame, AMissionOpensWithItsViewClear) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    ASSERT_EQ(gWorldSharedState.StationId, Station::Com);
    for (int turn = 0; turn < 12; ++turn) {
        Turn();
        const Surface *screen = gPlatformState.TheDisplayMode.screen;
        int dashed = 0;
        for (int row : {38, 87, 121, 148, 172, 190, 207, 222, 234, 246, 256})
            for (int x = 0; x < 640; ++x) dashed += screen->pixels[size_t(row) * screen->pitch + x] == 64;
        EXPECT_LT(dashed, 20) << "turn " << turn;
    }
    // The mission's end gives its shapes back before the game ends.
    exitMission();
    Stop();
}

// The first mission from the stations: the local-space viewer on the command
// station draws the player's corvette and the raider as wireframes; the
// weapons station's beam group with rapid fire shoots the raider until it is
// destroyed, the racks gauge falling with each shot; a repair team sent from
// the engineering station to a damaged component mends it.
TEST_F(WholeGame, TheFirstMissionFromTheLocalViewTheWeaponsAndTheEngineeringStations) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    auto *raider = static_cast<SceneItem *>(GetScriptSymbolValue("Enemy"));
    ASSERT_TRUE(raider && raider->sim);
    dunai_DefaultOrders(raider);
    constexpr int kF1 = 0x3B, kF3 = 0x3D, kF4 = 0x3E, kT = 0x14, kSpace = 0x39;
    ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 20));
    Press(0x01);
    for (int i = 0; i < 50; ++i) Turn();

    // The local view orbits the player's target (the corvette itself
    // without one) and draws it as a wireframe.
    Press(kF1);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Com);
    auto lines = [](const SceneItem *o) {
        for (int i = 0; i < gPresentState.lSpaceDrawnCount; ++i)
            if (gPresentState.lSpaceDrawn[i].object == o) return gPresentState.lSpaceDrawn[i].lines;
        return -1;
    };
    Click("CMDLocal");
    ASSERT_TRUE(gGuiWidgetsState.localSpaceOpen);
    for (int i = 0; i < 5; ++i) Turn();
    EXPECT_GT(lines(gWorldObjectsState.dunPlayerShip), 0);
    Click("CMDLocal");
    EXPECT_FALSE(gGuiWidgetsState.localSpaceOpen);
    Press(kT);
    ASSERT_EQ(gWorldObjectsState.dunPlayerShip->sim->goal, raider);
    Click("CMDLocal");
    ASSERT_EQ(gPresentState.lSpaceViewer.target, raider);
    // The camera blends over to the new target in two seconds.
    for (int i = 0; i < 30; ++i) Turn();
    EXPECT_GT(lines(raider), 0);
    Snapshot("mission01_local_view");
    Click("CMDLocal");
    EXPECT_FALSE(gGuiWidgetsState.localSpaceOpen);

    // The raider hails; the captain answers before taking the weapons.
    ASSERT_TRUE(TurnsUntil([] { return gScriptDialogueState.dialogueChoices != nullptr; }, 600));
    ASSERT_TRUE(Answer());
    ASSERT_TRUE(TurnsUntil([] { return Var("Reply") == 1 && gScriptDialogueState.dialogueRunning == 0; }, 400));

    // The weapons station: the beam group, then rapid fire by a second press.
    Press(kF3);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    // Both views draw every frame: the station's own view with the HUD over
    // it, once a frame, and the small weapon-camera window with the weapon
    // mounts alone.
    {
        static const PresentHudHooks *game;
        static PresentHudHooks counting;
        static std::vector<HudRect> passes;
        static std::vector<const GuiWindow *> mounts;
        game = &P3DHud();
        counting = *game;
        counting.drawAll = [] {
            passes.push_back(gPresentState.HudViewRect);
            game->drawAll();
        };
        passes.clear();
        mounts.clear();
        P3DSetHudHooks(&counting);
        gGuiWidgetsState.mainViewRoutines.hardpoints = [](GuiWindow *w) {
            mounts.push_back(w);
            kMainViewRoutines.hardpoints(w);
        };
        for (int i = 0; i < 3; ++i) Turn();
        gGuiWidgetsState.mainViewRoutines = kMainViewRoutines;
        P3DSetHudHooks(game);
        GuiWindow *view = guiLiveWindow(GetScriptSymbolValue("WEPRealVR"));
        GuiWindow *camera = guiLiveWindow(GetScriptSymbolValue("WEPRealV"));
        ASSERT_TRUE(view && camera);
        EXPECT_EQ(gGuiWidgetsState.guiMainView, view);
        ASSERT_EQ(passes.size(), 3u);
        for (const HudRect &r : passes)
            EXPECT_TRUE(r.left == view->rect[0] && r.top == view->rect[1] && r.right == view->rect[2] &&
                        r.bottom == view->rect[3])
                << r.left << "," << r.top << " " << r.right << "," << r.bottom;
        EXPECT_EQ(mounts, std::vector<const GuiWindow *>(3, camera));
    }
    // The slots hold the ship's beam cannons.
    ASSERT_NE(gGuiCockpitState.wepSlots[0], nullptr);
    EXPECT_TRUE(gGuiCockpitState.wepSlots[0]->flags & WeaponFlag::Beam);
    // The beam group is current from the start: a press on its button
    // switches rapid fire on, the next one off and back to the group.
    Click("WpMd0");
    EXPECT_EQ(gGuiCockpitState.wepGroup, 0);
    EXPECT_TRUE(gAiState.dunRapidBeamMode);
    Click("WpMd0");
    EXPECT_FALSE(gAiState.dunRapidBeamMode);
    Click("WpMd0");
    EXPECT_TRUE(gAiState.dunRapidBeamMode);
    Press(kT);
    ASSERT_EQ(dunPlayerWeaponTarget(), raider);
    ASSERT_EQ(gAiState.dunSelectedTarget, raider);
    // The beams and a seeker or two would finish the raider: it holds until
    // the first rack of seekers is spent.
    raider->sim->flags |= SimFlag::Protected;
    GuiWindow *racks = guiLiveWindow(GetScriptSymbolValue("WEPMags"));
    GuiWindow *rounds = guiLiveWindow(GetScriptSymbolValue("WEPShots"));
    ASSERT_TRUE(racks && rounds);
    // A burst of the beams: a beam weapon's racks gauge is its charge, which
    // a shot empties.
    const float charged = racks->value;
    float lowest = charged;
    for (int i = 0; i < 20 && lowest == charged; ++i) {
        gPlatformState.KeyDownTable[kSpace] = 1;
        Turn();
        lowest = std::min(lowest, racks->value);
    }
    gPlatformState.KeyDownTable[kSpace] = 0;
    EXPECT_LT(lowest, charged) << "the racks gauge fell as the beams fired";
    EXPECT_GE(lowest, 0.0f);
    // Fire held on, in rapid fire at 50 frames a second: each shot heats the
    // forward PBC that feeds the beams (a shot's heat counts more in a
    // shorter frame) until it overheats within the charges the mission gave
    // the cannon; the engineering model says so on the message line and the
    // component's output falls.
    EngComponent *pbc = dunFindComponentByName(gWorldObjectsState.dunPlayerShip, "FWD PBC");
    ASSERT_NE(pbc, nullptr);
    EXPECT_EQ(gGuiCockpitState.wepSlots[0]->component, pbc);
    const float output = pbc->value;
    gPlatformState.KeyDownTable[kSpace] = 1;
    bool overheated = false;
    for (int i = 0; i < 500 && !overheated; ++i) {
        ruvotest::HeadlessTurn(2000);
        overheated = pbc->temperature >= 12500.0f;
    }
    ruvotest::HeadlessTurn(2000);
    gPlatformState.KeyDownTable[kSpace] = 0;
    ASSERT_TRUE(overheated) << pbc->temperature;
    EXPECT_STREQ(gGuiSharedState.messageText, "ENG: FWD PBC OVERHEAT");
    EXPECT_LT(pbc->value, output);
    Snapshot("mission01_wep_overheat");

    // The missile group: the corvette's two seeker launchers and its
    // disruptor fill three slots; the group starts at the first seeker, and
    // each press moves on to a launcher of another kind.
    Click("WpMd1");
    EXPECT_EQ(gGuiCockpitState.wepGroup, 1);
    const Weapon *current = gWorldObjectsState.dunPlayerShip->sim->currentWeapon;
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->flags & WeaponFlag::Missile);
    EXPECT_EQ(current->typeNumber, 5);
    EXPECT_EQ(current, gGuiCockpitState.wepSlots[0]);
    const int16_t kinds[3] = {5, 5, 16};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(gGuiCockpitState.wepSlots[i], nullptr) << i;
        EXPECT_TRUE(gGuiCockpitState.wepSlots[i]->flags & WeaponFlag::Missile) << i;
        EXPECT_EQ(gGuiCockpitState.wepSlots[i]->typeNumber, kinds[i]) << i;
    }
    EXPECT_EQ(gGuiCockpitState.wepSlots[3], nullptr);
    EXPECT_STREQ(guiWepFireModeWord(), "NORMAL") << "rapid fire is the beams' alone";
    // The group's button lights and the beams' goes out; the message line
    // names the launcher, and names the next one after the next press.
    Turn();
    GuiWindow *beamButton = guiLiveWindow(GetScriptSymbolValue("WpMd0"));
    GuiWindow *missileButton = guiLiveWindow(GetScriptSymbolValue("WpMd1"));
    GuiWindow *message = guiLiveWindow(GetScriptSymbolValue("WEPMagL"));
    ASSERT_TRUE(beamButton && missileButton && message);
    EXPECT_EQ(beamButton->state, 0);
    EXPECT_EQ(missileButton->state, 1);
    EXPECT_STREQ(gGuiCockpitState.wepLastMessage, "MAG - SEEKER");
    auto line = [message] {
        const Surface *sf =
            gPlatformState.TheDisplayMode.screen ? gPlatformState.TheDisplayMode.screen : &gPlatformState.ScreenSurface;
        std::vector<uint8_t> px;
        for (int y = message->rect[1]; y <= message->rect[3]; ++y)
            px.insert(px.end(), sf->pixels + size_t(y) * sf->pitch + message->rect[0],
                      sf->pixels + size_t(y) * sf->pitch + message->rect[2] + 1);
        return px;
    };
    const std::vector<uint8_t> seekerLine = line();
    // (A click on a button is the button's: it fires nothing.)
    Click("WpMd1");
    EXPECT_EQ(gWorldObjectsState.dunPlayerShip->sim->currentWeapon, gGuiCockpitState.wepSlots[2]);
    Turn();
    EXPECT_STREQ(gGuiCockpitState.wepLastMessage, "MAG - DISRUPTOR");
    EXPECT_TRUE(line() != seekerLine) << "the message line shows the disruptor";
    Click("WpMd1");
    EXPECT_EQ(gWorldObjectsState.dunPlayerShip->sim->currentWeapon, gGuiCockpitState.wepSlots[0]);
    // The second slot: the right wing's seeker, a loaded rack of four and
    // two racks in reserve.
    Click("WpSlot1");
    const Weapon *seeker = gWorldObjectsState.dunPlayerShip->sim->currentWeapon;
    ASSERT_EQ(seeker, gGuiCockpitState.wepSlots[1]);
    EXPECT_GT(seeker->mount.x, 0.0f);
    Turn();
    Snapshot("mission01_wep_missiles");
    const float firstRacks = racks->value, firstRounds = rounds->value;
    EXPECT_EQ(firstRacks, 2.0f);
    EXPECT_EQ(firstRounds, 12.0f);
    // Seekers at the raider until it goes: the racks and rounds gauges fall,
    // never below 0.
    float lowestRacks = firstRacks, lowestRounds = firstRounds;
    auto down = [] { return dunTestObjectiveState(0, ObjectiveState::Done); };
    const DunHandle handle = dunHandleOf(raider);
    int fired = 0;
    for (int i = 0; i < 3000 && !down(); ++i) {
        SceneItem *r = dunItemFromHandle(handle);
        if (r) gWorldObjectsState.dunPlayerShip->sim->goal = r;
        if (r && lowestRacks < firstRacks) r->sim->flags &= ~SimFlag::Protected;
        if (!(seeker->flags & WeaponFlag::Empty) && seeker->reloadTimer <= 0.0f) {
            Key(0x1C, 13);  // Enter: fire
            ++fired;
        }
        Turn();
        lowestRacks = std::min(lowestRacks, racks->value);
        lowestRounds = std::min(lowestRounds, rounds->value);
        if (fired == 2) Snapshot("mission01_wep_seekers");
    }
    EXPECT_TRUE(down()) << "the raider still flies after " << fired << " seekers";
    EXPECT_LT(lowestRacks, firstRacks) << "the racks gauge fell as a rack was spent";
    EXPECT_LT(lowestRounds, firstRounds) << "the rounds gauge fell as the seekers went";
    EXPECT_GE(lowestRacks, 0.0f);
    EXPECT_GE(lowestRounds, 0.0f);
    Snapshot("mission01_wep");

    // The engineering station: a damaged component gets a team and mends.
    Press(kF4);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Eng);
    // The schematic: the hull and the parts the mission's script gave it,
    // drawn at the station's distance.
    ASSERT_NE(gPresentState.wireframeView.root, nullptr);
    int parts = 0;
    for (WireframeNode *k = gPresentState.wireframeView.root->child; k; k = k->sibling) ++parts;
    EXPECT_EQ(parts, 8);
    EXPECT_EQ(gPresentState.wireframeView.zoomTarget, kGuiEngWireDistance);
    EngComponent *c = dunFindComponentByName(gWorldObjectsState.dunPlayerShip, "REACTOR");
    ASSERT_NE(c, nullptr);
    c->health = 0.4f;
    guiEngSelectReactor();
    Turn();
    // The damaged part shows in the schematic's damage colour.
    ASSERT_NE(c->screenWidget, nullptr);
    EXPECT_EQ(static_cast<WireframeNode *>(c->screenWidget)->colour, 64);
    guiEngAssignCrew(0);
    for (int i = 0; i < 100; ++i) Turn();
    EXPECT_GT(c->health, 0.4f);
    Snapshot("mission01_eng");

    const std::string log = FileText("debug.txt");
    for (const char *name :
         {"guiEngSelectReactor", "guiBuildWepScreen", "guiBuildEngScreen", "guiBuildComScreen", "NavMapCloseIfOpen"})
        EXPECT_EQ(log.find(std::string("not built yet: ") + name), std::string::npos) << name;
    // The pointer leaves the panel: the next test's front end starts with
    // nothing under it.
    OnMouseMove(nullptr, 0, 0, 0);
    exitMission();
    Stop();
}

// The first mission's flight from the briefing's end, without the raider's
// hail (its comms arm would cover the panel's right side).
class FirstFlight : public WholeGame {
protected:
    static void Fly(int depth, const char *commandLine = nullptr) {
        Start(depth, false, "vek\\resource\\scripts\\missions\\mission01.scr", commandLine);
        ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 50));
        Press(0x01);
        ScriptSetSymbolInt(FindScriptSymbol("Hailed"), 1);
    }
    // The mission's own cut, three seconds into the flight, chases the
    // raider for five.
    static bool CutBegins() {
        return TurnsUntil([] { return gPresentState.cinematicView != 0; }, 100);
    }
    static bool CutEnds() {
        return TurnsUntil([] { return gPresentState.cinematicView == 0; }, 100);
    }
};

// The weapons station's displays look through the weapon camera, which sits
// at a mount within the ship's hull, and draw the hull's wire over the
// picture: only its faces turned to the camera show, so that from within it
// none do (all turned, the hull's sections and seams filled the view as a
// web). A camera cut takes the captain from the station to the navigation
// station, where it is seen through the player camera it moved, and he
// stays there when it ends.
TEST_F(FirstFlight, TheWeaponsStationsViewsShowNoHullFromWithinAndACutItsCamera) {
    ASSERT_NO_FATAL_FAILURE(Fly(8));
    constexpr int kF3 = 0x3D, kF = 0x21;
    Press(kF3);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    // The hull's wire is drawn in colour 97.
    static const PresentHudHooks *game;
    static PresentHudHooks counting;
    static int hullLines;
    game = &P3DHud();
    counting = *game;
    counting.drawLineIn = [](vt_pixelmap *pm, int x0, int y0, int x1, int y1, int colour) {
        hullLines += colour == 97;
        game->drawLineIn(pm, x0, y0, x1, y1, colour);
    };
    P3DSetHudHooks(&counting);
    struct Restore {
        ~Restore() { P3DSetHudHooks(game); }
    } restore;
    ASSERT_TRUE(CutBegins());
    EXPECT_EQ(gWorldSharedState.StationId, Station::Nav);
    EXPECT_EQ(Screen(), "NAV");
    hullLines = 0;
    for (int i = 0; i < 5; ++i) {
        Turn();
        EXPECT_EQ(gPresentState.p3d.viewObject, gWorldObjectsState.dunPlayerCamera) << "turn " << i;
    }
    EXPECT_EQ(hullLines, 0);
    ASSERT_TRUE(CutEnds());
    EXPECT_EQ(gWorldSharedState.StationId, Station::Nav);
    EXPECT_EQ(gPresentState.guiFullScreen, 0);
    // The station's camera window, then its own full-screen view.
    Press(kF3);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    hullLines = 0;
    for (int i = 0; i < 5; ++i) Turn();
    EXPECT_EQ(hullLines, 0);
    Press(kF);
    ASSERT_TRUE(gPresentState.guiFullScreen);
    hullLines = 0;
    for (int i = 0; i < 5; ++i) Turn();
    EXPECT_EQ(gPresentState.p3d.viewObject, gPresentState.dunWeaponCamera);
    EXPECT_EQ(hullLines, 0);
    Snapshot("weapons_full_screen");
    exitMission();
    Stop();
}

// A cut begun in the weapons station's full-screen view leaves the station
// for the navigation station, which leaves the full-screen view, before the
// view is saved: the cut shows in a full-screen view of its own, and when it
// ends the captain is at the navigation station with its panels.
TEST_F(FirstFlight, ACutFromTheWeaponsStationsFullScreenViewEndsAtTheNavigationPanels) {
    ASSERT_NO_FATAL_FAILURE(Fly(8));
    constexpr int kF3 = 0x3D, kF5 = 0x3F;
    Press(kF3);
    Press(kF5);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    ASSERT_EQ(gPresentState.guiFullScreen, 1);
    ASSERT_TRUE(CutBegins());
    EXPECT_EQ(gWorldSharedState.StationId, Station::Nav);
    EXPECT_EQ(Screen(), "NAV");
    EXPECT_EQ(gPresentState.guiFullScreen, 1);
    EXPECT_EQ(gGuiCockpitState.savedFullScreen, 0);
    ASSERT_TRUE(CutEnds());
    Turn();
    EXPECT_EQ(gWorldSharedState.StationId, Station::Nav);
    EXPECT_EQ(Screen(), "NAV");
    EXPECT_EQ(gPresentState.guiFullScreen, 0);
    Snapshot("after_a_cut_from_the_weapons_full_screen");
    exitMission();
    Stop();
}

// The cockpit set's three radar spheres, each seen from its own distance,
// hang on the navigation, weapons and engineering stations' windows, one
// each.
TEST_F(FirstFlight, EachStationShowsItsOwnRadarSphere) {
    ASSERT_NO_FATAL_FAILURE(Fly(8));
    // The mission's opening cut comes and goes first.
    ASSERT_TRUE(CutBegins());
    ASSERT_TRUE(CutEnds());
    const struct {
        int key;
        const char *window;
        int sphere;
    } stations[] = {{0x3C, "NOrb", 0}, {0x3D, "WOrb", 1}, {0x3E, "EOrb", 2}};
    for (const auto &s : stations) {
        Press(s.key);
        Turn();
        GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(s.window));
        ASSERT_NE(w, nullptr) << s.window;
        ASSERT_NE(gHud.hudOrbSpheres[s.sphere], nullptr);
        EXPECT_EQ(w->userPtr, gHud.hudOrbSpheres[s.sphere]) << s.window;
    }
    exitMission();
    Stop();
}

// On the 3D card the panel under the station's windows is the cockpit model
// that the station's own view lays each frame; the weapons station declares
// its view after its windows, and the panel covered them all.
TEST_F(FirstFlight, TheWeaponsStationsWindowsShowOnThe3DCard) {
    struct Restore {
        ~Restore() {
            // The card's game ends on the card's driver; the next test finds
            // the default driver again.
            if (gRunning) Stop();
            gCoreState.options.CardMode = 0;
            SelectFullScreenDriver();
        }
    } restore;
    ASSERT_NO_FATAL_FAILURE(Fly(16, "-b -16 -nologos"));
    ASSERT_EQ(gCoreState.options.CardMode, 1);
    Press(0x3D);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    for (int i = 0; i < 5; ++i) Turn();
    // Buttons and read-outs stand on a black ground, which the panel's
    // steel never is.
    for (const char *name : {"WpMd0", "WEPFire", "WEPQuit", "WEPMags", "WMseX"}) {
        GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(name));
        ASSERT_NE(w, nullptr) << name;
        guiWindowRect(w, nullptr, nullptr);
        const std::vector<uint16_t> px = Shown(w);
        ASSERT_FALSE(px.empty()) << name;
        const auto black = std::count(px.begin(), px.end(), uint16_t(0));
        EXPECT_GT(black * 2, std::ptrdiff_t(px.size())) << name;
    }
    Snapshot("weapons_on_the_card");
    exitMission();
    Stop();
}

// The contact list's order is the station's: by range at the command
// station (the wingmen half a kilometre off first, the straggler 40 km away
// last), by strength at the weapons station (the black straggler above the
// navy's ships), and the panels name it.
TEST_F(WholeGame, TheContactListIsInTheOrderTheStationsChoose) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission05.scr", "-nobrief");
    ScriptSetSymbolInt(FindScriptSymbol("STOPCLOCK"), 1);
    auto *straggler = static_cast<SceneItem *>(GetScriptSymbolValue("Straggler"));
    ASSERT_NE(straggler, nullptr);
    constexpr int kF1 = 0x3B, kF3 = 0x3D;
    auto caption = [](const char *name) {
        const GuiWindow *w = guiLiveWindow(GetScriptSymbolValue(name));
        return std::string(w && w->text ? static_cast<const char *>(w->text) : "");
    };
    auto first = [] { return gAiState.dunContactDisplay[0] ? gAiState.dunContactDisplay[0]->object : nullptr; };
    auto byRange = [] {
        for (int i = 1; i < gAiState.dunContactsInMode; ++i)
            if (gAiState.dunContactDisplay[i - 1]->range > gAiState.dunContactDisplay[i]->range) return false;
        return true;
    };
    ASSERT_TRUE(TurnsUntil([] { return gAiState.dunContactsInMode >= 6; }, 20));
    ASSERT_EQ(gWorldSharedState.StationId, Station::Com);
    EXPECT_TRUE(byRange());
    EXPECT_EQ(gAiState.dunContactDisplay[gAiState.dunContactsInMode - 1]->object, straggler);
    EXPECT_EQ(caption("CdCSor"), "RANGE");
    Press(kF3);
    ASSERT_EQ(gWorldSharedState.StationId, Station::Wep);
    for (int i = 0; i < 3; ++i) Turn();
    EXPECT_EQ(first(), straggler);
    EXPECT_FALSE(byRange());
    EXPECT_EQ(caption("CdWSor"), "STRENGTH");
    Snapshot("mission05_weapons_contacts");
    Press(kF1);
    for (int i = 0; i < 3; ++i) Turn();
    EXPECT_TRUE(byRange());
    EXPECT_EQ(caption("CdCSor"), "RANGE");
    exitMission();
    Stop();
}

// Standing up from each station, the captain looks round: the mouse at the
// screen's left or right edge and the look keys turn the view to the
// stations beside him, each turn with its film, and the view's buttons seat
// him at a station again. The bridge shows with its status and its exit.
TEST_F(WholeGame, TheCaptainStandsUpLooksRoundAndSitsDownAgainAtEachStation) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 50));
    Key(0x01);  // Esc leaves the briefing
    // The raider's hail would put the comms arm over the quit buttons, and
    // the opening cut would take the view away: no hail, the cut over.
    ScriptSetSymbolInt(FindScriptSymbol("Hailed"), 1);
    ASSERT_TRUE(TurnsUntil(
        [] {
            return gWorldSharedState.missionClock > 850 && !gPresentState.cinematicView && !gPresentState.guiFullScreen;
        },
        1000));
    const auto mouse = [](int x, int y) {
        OnMouseMove(nullptr, x, y, 0);
        Turn();
    };
    constexpr int kPad4 = 0x4B, kPad6 = 0x4D;
    const auto lookKey = [](int scan) {
        gPlatformState.KeyDownTable[scan] = 0xFF;
        Turn();
        gPlatformState.KeyDownTable[scan] = 0;
        Turn();
    };
    const struct {
        int key;
        const char *station, *quit, *stand, *left, *right, *standFilm, *button;
    } rows[] = {
        {0x3B, "COM", "COMQuit", "CMDStand", "CMDLft", "CMDRgt", "cmdstd.smk", "Butt1"},
        {0x3C, "NAV", "NAVQuit", "NAVStand", "NAVLft", "NAVRgt", "navstd.smk", "Butt2"},
        {0x3D, "WEP", "WEPQuit", "WEPStand", "WEPLft", "WEPRgt", "wepstd.smk", "Butt3"},
        {0x3E, "ENG", "ENGQuit", "ENGStand", "ENGLft", "ENGRgt", "engstd.smk", "Butt4"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.station);
        Key(r.key);
        ASSERT_TRUE(Settled(r.station));
        mouse(320, 200);
        // Standing up: the station's film, then its standing view.
        ClickOnScreen(r.quit);
        EXPECT_NE(std::string(VideoLastName()).find(r.standFilm), std::string::npos) << VideoLastName();
        ASSERT_TRUE(Settled(r.stand));
        EXPECT_EQ(gWorldSharedState.StationId, Station::None);
        Snapshot((std::string("side_") + r.stand).c_str());
        // The mouse at the left edge turns left; at the right edge, back.
        mouse(40, 200);
        ASSERT_TRUE(Settled(r.left));
        mouse(320, 200);
        Snapshot((std::string("side_") + r.left).c_str());
        // (The pointer leaves the edge during the film: at the right edge
        // the standing view turns on to the right.)
        OnMouseMove(nullptr, 600, 200, 0);
        ASSERT_TRUE(TurnsUntil([&] { return Screen() == r.stand; }, 20));
        OnMouseMove(nullptr, 320, 200, 0);
        ASSERT_TRUE(Settled(r.stand));
        Turn();
        EXPECT_EQ(Screen(), r.stand);
        // The look keys: right, then back left and right again.
        lookKey(kPad6);
        ASSERT_TRUE(Settled(r.right));
        lookKey(kPad4);
        ASSERT_TRUE(Settled(r.stand));
        lookKey(kPad6);
        ASSERT_TRUE(Settled(r.right));
        Snapshot((std::string("side_") + r.right).c_str());
        // The view's button of his station seats him there again.
        ClickOnScreen(r.button);
        ASSERT_TRUE(Settled(r.station));
        EXPECT_EQ(gWorldSharedState.StationId, &r - rows + 1);
    }
    // A station key works while the standing view's film runs.
    ClickOnScreen("ENGQuit");
    OnMouseMove(nullptr, 320, 200, 0);  // off the edge where the view turns
    ASSERT_TRUE(Settled("ENGStand"));
    for (int i = 0; i < 5; ++i) Turn();
    Key(0x3C);
    ASSERT_TRUE(Settled("NAV"));
    EXPECT_EQ(gWorldSharedState.StationId, Station::Nav);
    // The bridge, as a script shows it: the blinking status and the exit.
    guiSetScreen("Bridge");
    Turn();
    GuiWindow *status = OnScreen("Status");
    ASSERT_NE(status, nullptr);
    std::set<std::string> words;
    for (int i = 0; i < 60; ++i) {
        Turn();
        if (status->text) words.insert(static_cast<const char *>(status->text));
    }
    EXPECT_EQ(words, (std::set<std::string>{"STATUS", "OK"}));
    Snapshot("bridge");
    ClickOnScreen("ExitButt");
    ASSERT_TRUE(TurnsUntil([] { return gPlatformState.inFrontEnd != 0; }, 200));
    Stop();
}

// With the raider's hail out in the comms arm the captain stands up from
// the command station by its corner arrow and from the engineering station
// by its QUIT, which leaves him standing without turning. On the look-around
// views the title and the seat buttons stay on the screen frame after frame
// while the view's films come round and after each turn: the game's film
// player here is the full-screen driver's, which clears the whole screen as
// each film starts and doubles it from the screen's top left.
TEST_F(WholeGame, TheCaptainStandsUpWithTheArmOutAndHisViewsKeepTheirButtons) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
    ASSERT_TRUE(FlyFirstMissionToTheHail());
    // Every button and the title of the view show on the screen (each has
    // pixels of its own there; a cleared place has none).
    const auto shown = [] {
        const Surface *s = gPlatformState.TheDisplayMode.screen;
        int windows = 0;
        for (GuiWindow *w = gGuiSharedState.guiScreen->windows; w; w = w->next) {
            if (w->draw != guiDrawButton && w->draw != guiDrawString) continue;
            ++windows;
            int ink = 0;
            for (int y = w->rect[1]; y <= w->rect[3]; ++y)
                for (int x = w->rect[0]; x <= w->rect[2]; ++x) ink += s->pixels[size_t(y) * size_t(s->pitch) + x] != 0;
            if (ink < 40) return false;
        }
        return windows == 3;
    };
    const auto keepsItsButtons = [&](const char *screen) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(Settled(screen));
        // A second and a half: the view's film comes round at least once.
        for (int i = 0; i < 15; ++i) {
            Turn();
            ASSERT_EQ(Screen(), screen);
            EXPECT_TRUE(shown()) << "turn " << i;
        }
    };
    constexpr int kPad4 = 0x4B, kPad6 = 0x4D;
    const auto lookKey = [](int scan) {
        gPlatformState.KeyDownTable[scan] = 0xFF;
        Turn();
        gPlatformState.KeyDownTable[scan] = 0;
    };

    // The corner arrow shows over the arm and stands the captain up.
    Snapshot("stand_com_arm");
    ClickOnScreen("COMQuit");
    ASSERT_TRUE(Settled("CMDStand"));
    EXPECT_EQ(gWorldSharedState.StationId, Station::None);
    keepsItsButtons("CMDStand");
    lookKey(kPad4);
    keepsItsButtons("CMDLft");
    Snapshot("side_CMDLft_buttons");
    lookKey(kPad6);
    keepsItsButtons("CMDStand");
    lookKey(kPad6);
    keepsItsButtons("CMDRgt");

    // At the engineering station the hail comes out again; its QUIT lies
    // clear of the arm and of the standing view's turning edges.
    Key(0x3E);
    ASSERT_TRUE(Settled("ENG"));
    ASSERT_TRUE(TurnsUntil([] { return gGuiCockpitState.comArmShown != 0; }, 300));
    Snapshot("stand_eng_arm");
    ClickOnScreen("ENGQuit");
    keepsItsButtons("ENGStand");
    EXPECT_EQ(gWorldSharedState.StationId, Station::None);
    Stop();
}

// The windows a test looks at in every frame the display is given, and what
// each frame showed of them.
std::vector<GuiWindow *> gLookedAt;
std::vector<std::vector<std::vector<uint16_t>>> gPresented;
void (*gPresent)(DisplayMode *) = nullptr;

// The first stand-up of a mission, at each station, with each display
// driver's film player: from the end of the standing-up film on, every frame
// the player sees (each one presented, not only the drawing surface and not
// only the last of a turn) has the view's title and its seat buttons, the same
// frame after frame while the view's film comes round (a film over them, or
// a clear, would change them). The film players showed each frame of the
// view's film as it was drawn, before the strips were drawn over it again:
// the full-screen driver's doubled from the top left over the title, on a
// screen it cleared at each round of the film; the window driver's, at the
// view's first frame, with the standing-up film still all round it.
TEST_F(WholeGame, TheFirstStandUpOfAMissionShowsItsTitleAndSeatButtons) {
    const struct {
        int key;
        const char *station, *quit, *stand;
    } rows[] = {{0x3B, "COM", "COMQuit", "CMDStand"},
                {0x3C, "NAV", "NAVQuit", "NAVStand"},
                {0x3D, "WEP", "WEPQuit", "WEPStand"},
                {0x3E, "ENG", "ENGQuit", "ENGStand"}};
    for (const bool fullScreen : {true, false}) {
        for (const auto &r : rows) {
            SCOPED_TRACE(std::string(r.station) + (fullScreen ? " full screen" : " window"));
            if (fullScreen) ASSERT_TRUE(SelectFullScreenDriver());
            else SelectWindowDriver();
            Start(8, false, "vek\\resource\\scripts\\missions\\mission01.scr");
            ASSERT_TRUE(TurnsUntil([] { return gScriptInterpState.briefingOpen != 0; }, 50));
            Key(0x01);
            ScriptSetSymbolInt(FindScriptSymbol("Hailed"), 1);
            ASSERT_TRUE(TurnsUntil(
                [] {
                    return gWorldSharedState.missionClock > 850 && !gPresentState.cinematicView &&
                           !gPresentState.guiFullScreen;
                },
                1000));
            Key(r.key);
            ASSERT_TRUE(Settled(r.station));
            ClickOnScreen(r.quit);
            ASSERT_TRUE(Settled(r.stand));
            gLookedAt.clear();
            for (GuiWindow *w = gGuiSharedState.guiScreen->windows; w; w = w->next)
                if (w->draw == guiDrawButton || w->draw == guiDrawString) gLookedAt.push_back(w);
            ASSERT_EQ(gLookedAt.size(), 3u);
            // Their places on the screen, as the first frame of the view lays
            // them out.
            for (GuiWindow *w : gLookedAt) guiWindowRect(w, nullptr, nullptr);
            gPresented.clear();
            gPresent = gPlatformState.TheDisplayMode.present;
            gPlatformState.TheDisplayMode.present = [](DisplayMode *mode) {
                gPresent(mode);
                std::vector<std::vector<uint16_t>> shown;
                for (const GuiWindow *w : gLookedAt) shown.push_back(Shown(w));
                gPresented.push_back(shown);
            };
            // Two rounds of the view's film.
            bool stood = true;
            for (int turn = 0; turn < 20; ++turn) {
                Turn();
                stood = stood && Screen() == r.stand;
            }
            gPlatformState.TheDisplayMode.present = gPresent;
            ASSERT_TRUE(stood);
            ASSERT_GE(gPresented.size(), 20u);
            // The last frame shows them (text on its ground); every frame
            // before it showed the same.
            const std::vector<std::vector<uint16_t>> &last = gPresented.back();
            for (size_t i = 0; i < last.size(); ++i)
                EXPECT_GE(std::count_if(last[i].begin(), last[i].end(), [](uint16_t p) { return p != 0; }), 40) << i;
            int without = 0;
            for (const auto &shown : gPresented) without += shown != last;
            EXPECT_EQ(without, 0) << "frames of " << gPresented.size() << " without them";
            Snapshot((std::string("first_stand_up_") + r.stand).c_str());
            exitMission();
            Stop();
        }
    }
    ASSERT_TRUE(SelectFullScreenDriver());
}

}  // namespace
