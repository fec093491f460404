// The full-screen views in the whole game, headless, through the sample key
// bindings: each of the six view keys brings the full-screen view with its
// camera, each camera shows its subject (the seeker in flight, the chosen
// contact, the view out of the docking port) or chases the ship without
// one, and the camera key steps the view's camera and labels it. The
// full-screen view covers the window at every size and leaves the station
// as it found it, and the view keys give their camera from every station
// (the weapons station's full-screen view keeps its hardpoints).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/shared_state.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/hud_state.h"
#include "hud/overlay/overlay.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/present_state.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "whole_game.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

using namespace wholegame;

constexpr int kF5 = 0x3F, kF6 = 0x40, kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kD = 0x20;
constexpr int kTab = 0x0F, kT = 0x14, kC = 0x2E, kEnter = 0x1C, kEsc = 0x01;

SceneItem *SeekerInFlight() {
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next; o && o != head; o = o->next)
        if ((o->flags & SceneFlag::InUse) && o->avatar && (o->avatar->flags & AvatarFlag::MunitionRound) &&
            o->avatar->objectA == gWorldObjectsState.dunPlayerShip)
            return o;
    return nullptr;
}

TEST_F(WholeGame, TheFullScreenViewsByTheirKeysAndTheCameraKeysLabel) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission06.scr", "-nobrief");
    SceneItem *camera = gWorldObjectsState.dunPlayerCamera, *ship = gWorldObjectsState.dunPlayerShip;
    ASSERT_TRUE(camera && ship);
    ASSERT_TRUE(TurnsUntil(
        [] { return gWorldSharedState.StationId != Station::None && !gScriptInterpState.briefingOpen; }, 100));
    for (int i = 0; i < 10; ++i) Turn();

    // Each key, with no seeker in flight and no contact chosen: the missile
    // and the contact views chase the ship.
    const struct {
        int key;
        ControlRoutine routine;
        const char *name;
    } views[] = {{kF5, CameraPlayer, "normal"},   {kF6, CameraTrack, "external"},
                 {kF7, CameraChase, "chase"},     {kF8, CameraExternalSmooth, "missile"},
                 {kF9, CameraContact, "contact"}, {kD, CameraTargetFromShip, "docking"}};
    gAiState.dunCurrentContact = nullptr;
    for (const auto &v : views) {
        Press(kEsc);
        ASSERT_EQ(gPresentState.guiFullScreen, 0) << v.name;
        Press(v.key);
        EXPECT_EQ(gPresentState.guiFullScreen, 1) << v.name;
        EXPECT_EQ(camera->control, v.routine) << v.name;
        Snapshot((std::string("view_") + v.name).c_str());
    }
    // Out of the first port (the nose), from the ship's place.
    EXPECT_EQ(gPresentState.P3DViewedObject, ship);
    EXPECT_NEAR(camera->sim->position.z, ship->sim->position.z, 1.0);

    // The contact chosen with Tab, and the seeker fired at the target.
    Press(kTab);
    SceneItem *contact = dunCurrentContactObject();
    ASSERT_NE(contact, nullptr);
    Press(kF9);
    EXPECT_EQ(gPresentState.P3DViewedObject, contact);
    EXPECT_EQ(camera->avatar->subject, contact);
    Press(kT);
    ASSERT_TRUE(TurnsUntil(
        [] {
            if (!SeekerInFlight()) Key(kEnter, 13);
            return SeekerInFlight() != nullptr;
        },
        300));
    Press(kF8);
    EXPECT_EQ(gPresentState.P3DViewedObject, SeekerInFlight());

    // The camera key steps the view's camera and labels the bridge's view,
    // whose camera it is; the label goes with the next view key.
    GuiWindow *bridge = gGuiCockpitState.currentCamera;
    ASSERT_NE(bridge, nullptr);
    Press(kF7);
    Press(kC);
    EXPECT_EQ(camera->control, CameraExternalSmooth);
    ASSERT_NE(bridge->text, nullptr);
    EXPECT_STREQ(static_cast<const char *>(bridge->text), "M");
    Snapshot("view_camera_label");
    Press(kF5);
    EXPECT_EQ(bridge->text, nullptr);
    Stop();
}

// Each view key gives the player camera its routine from every station. The
// view is that camera's at the command, navigation and engineering
// stations, and a camera outside the ship shows the ship there; the weapons
// station's full-screen view keeps its hardpoints, seen through the weapon
// camera, under every key, and has them again after the full-screen view.
TEST_F(WholeGame, EachViewKeyGivesItsCameraAtEveryStation) {
    Start(8, false, "vek\\resource\\scripts\\missions\\mission06.scr", "-nobrief");
    SceneItem *camera = gWorldObjectsState.dunPlayerCamera, *ship = gWorldObjectsState.dunPlayerShip;
    ASSERT_TRUE(camera && ship && ship->avatar && ship->avatar->root);
    ASSERT_TRUE(TurnsUntil(
        [] { return gWorldSharedState.StationId != Station::None && !gScriptInterpState.briefingOpen; }, 100));
    constexpr int kF1 = 0x3B;
    const struct {
        int key;
        ControlRoutine routine;
        bool shipShown;  // the camera stands outside the ship, looking at it
    } views[] = {{kF5, CameraPlayer, false},        {kF6, CameraTrack, true},    {kF7, CameraChase, true},
                 {kF8, CameraExternalSmooth, true}, {kF9, CameraContact, false}, {kD, CameraTargetFromShip, false}};
    gAiState.dunCurrentContact = nullptr;
    for (int station = 1; station <= 4; ++station) {
        Press(kEsc);
        Press(kF1 + station - 1);
        ASSERT_EQ(gWorldSharedState.StationId, station);
        const bool weapons = station == Station::Wep;
        for (const auto &v : views) {
            Press(kEsc);
            ASSERT_EQ(gPresentState.guiFullScreen, 0) << station;
            Press(v.key);
            ASSERT_EQ(gPresentState.guiFullScreen, 1) << station;
            EXPECT_EQ(gWorldSharedState.StationId, station);
            EXPECT_EQ(camera->control, v.routine) << "station " << station;
            EXPECT_EQ(gGuiWidgetsState.guiWeaponsHardpointView, 1) << "station " << station << " key " << v.key;
            EXPECT_EQ(gPresentState.p3d.viewObject, weapons ? gPresentState.dunWeaponCamera : camera)
                << "station " << station << " key " << v.key;
            if (v.shipShown && !weapons) {
                EXPECT_EQ(ship->avatar->root->drawnFrame, gCoreState.frame.dunFrameCounter)
                    << "station " << station << " key " << v.key;
            }
            if (weapons && v.key == kF5) Snapshot("view_keys_at_the_weapons_station");
        }
    }
    // Out of the full-screen view and into it again by its own key, the
    // weapons station shows its mounts through the weapon camera.
    Press(kEsc);
    Press(kF1 + 2);
    Press(0x21);  // F
    EXPECT_EQ(gPresentState.p3d.viewObject, gPresentState.dunWeaponCamera);
    Stop();
}

// The full-screen view covers the window in every mode: the HUD spans it and
// the station's console under its view is gone; leaving it, the station is
// back as it was; the radar sphere stands clear of the clock at every size.
// With RUVO_SNAPSHOT_DIR set each frame is kept for a look.
class FullScreenSizes : public WholeGame, public testing::WithParamInterface<int> {
protected:
    // Where the radar sphere and the mission clock were drawn (left, top,
    // right, bottom).
    struct SphereAndClock {
        std::array<int, 4> sphere{0, 0, -1, -1}, clock{0, 0, -1, -1};
    };
    struct Mode {
        const char *options;
        int depth, width, height;
    };
    static Mode Size() {
        static const Mode kModes[3] = {
            {"-nobrief", 8, 640, 480}, {"-nobrief -1024x768", 16, 1024, 768}, {"-nobrief -b -16", 16, 640, 480}};
        return kModes[GetParam()];
    }
    void TearDown() override {
        WholeGame::TearDown();
        // The next test finds the default driver again.
        if (gCoreState.options.CardMode) {
            gCoreState.options.CardMode = 0;
            SelectFullScreenDriver();
        }
    }
    // The screen's rows from `top` down.
    static std::vector<uint32_t> Band(int top) {
        const Surface *s = gPlatformState.TheDisplayMode.screen;
        std::vector<uint32_t> band;
        for (int y = top; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x) band.push_back(ScreenAt(x, y));
        return band;
    }
};

TEST_P(FullScreenSizes, TheViewCoversTheWindowAndTheStationComesBack) {
    const Mode m = Size();
    Start(m.depth, false, "vek\\resource\\scripts\\missions\\mission06.scr", m.options);
    ASSERT_TRUE(TurnsUntil(
        [] { return gWorldSharedState.StationId != Station::None && !gScriptInterpState.briefingOpen; }, 100));
    ASSERT_EQ(gPlatformState.TheDisplayMode.screen->width, m.width);
    Press(0x3C);  // F2: the navigation station, its view above its console
    for (int i = 0; i < 5; ++i) Turn();
    const GuiWindow *view = gGuiWidgetsState.guiMainView;
    ASSERT_NE(view, nullptr);
    const int top = view->rect[3] + 1;
    ASSERT_LT(top, m.height - 50) << "no console under the station's view";
    const std::vector<uint32_t> console = Band(top);
    const std::string name =
        std::to_string(m.width) + "x" + std::to_string(m.height) + (GetParam() == 2 ? "_card" : "");
    Snapshot(("station_" + name).c_str());

    Press(kF5);
    Turn();
    ASSERT_EQ(gPresentState.guiFullScreen, 1);
    EXPECT_EQ(gPresentState.HudViewRect.left, 0);
    EXPECT_EQ(gPresentState.HudViewRect.top, 0);
    EXPECT_EQ(gPresentState.HudViewRect.right, m.width - 1);
    EXPECT_EQ(gPresentState.HudViewRect.bottom, m.height - 1);
    // The console's own pixels (its black ones aside, which space shares)
    // are gone from under the view.
    const std::vector<uint32_t> full = Band(top);
    size_t lit = 0, kept = 0;
    for (size_t i = 0; i < console.size(); ++i)
        if (console[i] != 0) ++lit, kept += full[i] == console[i];
    ASSERT_GT(lit, console.size() / 4);
    EXPECT_LT(kept, lit / 50) << kept << " of " << lit << " console pixels";
    Snapshot(("full_screen_" + name).c_str());
    // The navigation card lies at the bottom of the whole view.
    gGuiWidgetsState.guiNavTarget = gWorldObjectsState.dunPlayerShip;
    gGuiWidgetsState.guiNavCardOn = 1;
    Turn();
    const GuiWindow &card = gGuiSharedState.navCard;
    EXPECT_EQ(card.w, m.width * 268 / 640);
    EXPECT_EQ(card.h, m.height * 12 / 480);
    EXPECT_EQ(card.x, (m.width - card.w) / 2);
    EXPECT_EQ(card.y, m.height - 1 - 4 - card.h);
    gGuiWidgetsState.guiNavTarget = nullptr;
    gGuiWidgetsState.guiNavCardOn = 0;

    // The radar sphere at the bottom right grows with the view, and so does
    // its distance from the corner: it stands clear of the mission clock at
    // every size, as far from the corner in the view's height as at 640x480.
    static SphereAndClock seen;
    seen = SphereAndClock{};
    HUD *sphere = gHud.hudOrbSpheres[0];
    ASSERT_NE(sphere, nullptr);
    const HudRoutine sphereDraw = sphere->draw;
    sphere->draw = [](HUD *hud) {
        hudDrawDefault(hud);
        const vt_pixelmap *pm = gPresentState.HudPixelmap;
        const int x = pm ? pm->base_x + pm->origin_x : 0, y = pm ? pm->base_y + pm->origin_y : 0;
        seen.sphere = {gHud.HudBox[0] + x, gHud.HudBox[1] + y, gHud.HudBox[2] + x, gHud.HudBox[3] + y};
    };
    gHud.hudTextObserver = [](int x, int y, const char *text, int, const ClipRect *) {
        if (std::strncmp(text, "T: ", 3) == 0)
            seen.clock = {x, hudOverlayTextTop(y), x + hudOverlayTextWidth(text) - 1, hudOverlayTextBottom(y)};
    };
    Turn();
    sphere->draw = sphereDraw;
    gHud.hudTextObserver = nullptr;
    ASSERT_LT(seen.sphere[0], seen.sphere[2]) << "no sphere drawn";
    ASSERT_LT(seen.clock[0], seen.clock[2]) << "no clock drawn";
    const bool apart = seen.sphere[2] < seen.clock[0] || seen.clock[2] < seen.sphere[0] ||
                       seen.sphere[3] < seen.clock[1] || seen.clock[3] < seen.sphere[1];
    EXPECT_TRUE(apart) << "sphere " << seen.sphere[0] << "," << seen.sphere[1] << "-" << seen.sphere[2] << ","
                       << seen.sphere[3] << " clock " << seen.clock[0] << "," << seen.clock[1] << "-" << seen.clock[2]
                       << "," << seen.clock[3];
    // The sphere's centre, 79 and 71 pixels from the corner at 480 pixels high.
    const int centreX = (seen.sphere[0] + seen.sphere[2]) / 2, centreY = (seen.sphere[1] + seen.sphere[3]) / 2;
    EXPECT_NEAR(double(m.width - centreX) * 480 / m.height, 79, 3);
    EXPECT_NEAR(double(m.height - centreY) * 480 / m.height, 71, 3);

    Press(kEsc);
    for (int i = 0; i < 5; ++i) Turn();
    ASSERT_EQ(gPresentState.guiFullScreen, 0);
    const std::vector<uint32_t> back = Band(top);
    size_t same = 0;
    for (size_t i = 0; i < console.size(); ++i) same += back[i] == console[i];
    EXPECT_GT(same, console.size() * 9 / 10) << same << " of " << console.size();
    Snapshot(("station_again_" + name).c_str());
    Stop();
}

INSTANTIATE_TEST_SUITE_P(Modes, FullScreenSizes, testing::Values(0, 1, 2));

}  // namespace
