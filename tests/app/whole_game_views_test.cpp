// The full-screen views in the whole game, headless, through the sample key
// bindings: each of the six view keys brings the full-screen view with its
// camera, each camera shows its subject (the seeker in flight, the chosen
// contact, the view out of the docking port) or chases the ship without
// one, and the camera key steps the view's camera and labels it.
#include <gtest/gtest.h>

#include <string>

#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "gui/cockpit/cockpit_state.h"
#include "platform/keyboard.h"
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
    ASSERT_TRUE(TurnsUntil([] { return gWorldSharedState.StationId != 0 && !gScriptInterpState.briefingOpen; }, 100));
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

}  // namespace
