// Camera routines, the event and action cameras and the pilot's look input.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "RES/util.h"
#include "ai/ai_state.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "common/virtual_stick.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/options.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/keys.h"
#include "os/input/input.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/effects.h"
#include "present/hooks.h"
#include "present/present_state.h"
#include "present/views.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/world_state.h"

namespace {

int gEntered, gDropped;

class Cameras : public testing::Test {
protected:
    void SetUp() override {
        ResetOptions();
        dunMsgInit();
        dunResetWorld();
        gCoreState.frame.dunFrameStep = 10;
        gCoreState.frame.dunFrameSeconds = 0.1f;
        gCoreState.frame.dunGameClock = 10000;
        gCoreState.frame.dunFrameCounter = 1;
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
        gWorldFlightState.dunRemoteLinked = nullptr;
        gPresentState.cinematicView = 0;
        gPresentState.cinematicHold = 0;
        gPresentState.cameraEventsOn = 0xFF;
        P3DResetCameraWords();
        LookInit();
        gEntered = gDropped = 0;
        const CameraViewHooks hooks = {.enterCinematic = [] { ++gEntered; },
                                       .endCinematic = nullptr,
                                       .dropCamera = [] { ++gDropped; },
                                       .redraw = nullptr,
                                       .fullScreen = nullptr,
                                       .onStation = nullptr};
        P3DSetCameraViewHooks(&hooks);
        // The contact table and the hat's commands as in the game.
        dunai_InstallPresentHooks();
        guiInstallPresentHooks();
        player = Object(0, 0, 0, 500);
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = player;
        camera = Object(0, 0, -5000, 0);
        gWorldObjectsState.dunPlayerCamera = camera;
        std::memset(gPlatformState.KeyDownTable, 0, sizeof gPlatformState.KeyDownTable);
        gWorldFlightState.dunStickX = gWorldFlightState.dunStickY = gWorldFlightState.dunTwist = 0;
    }
    void TearDown() override {
        P3DSetCameraViewHooks(nullptr);
        P3DSetAiHooks(nullptr);
        P3DSetGuiHooks(nullptr);
        gWorldObjectsState.dunPlayerCamera = nullptr;
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
        gPresentState.cinematicView = 0;
        dunResetWorld();
    }
    static SceneItem *Object(float x, float y, float z, float radius) {
        SceneItem *item = dunCreateSceneItem();
        dunLinkSceneItem(item, 0);
        dunAttachSim(item, nullptr);
        item->sim->radius = radius;
        Put(item, x, y, z);
        return item;
    }
    static void Put(SceneItem *item, float x, float y, float z) {
        item->sim->matrix.m[12] = x;
        item->sim->matrix.m[13] = y;
        item->sim->matrix.m[14] = z;
        item->sim->position = {x, y, z};
    }
    static Vec3 Pos(const SceneItem *i) { return {i->sim->matrix.m[12], i->sim->matrix.m[13], i->sim->matrix.m[14]}; }
    static Vec3 Forward(const SceneItem *i) { return {i->sim->matrix.m[8], i->sim->matrix.m[9], i->sim->matrix.m[10]}; }
    SceneItem *player = nullptr, *camera = nullptr;
};

TEST_F(Cameras, TrackTurnsToTheSubjectAndStaysPut) {
    Put(camera, 0, 0, -5000);
    CameraTrack(camera);
    EXPECT_NEAR(Forward(camera).z, 1.0f, 1e-6);
    EXPECT_EQ(Pos(camera).z, -5000.0f);
    EXPECT_EQ(gPresentState.P3DViewedObject, player);
    // Straight above the subject the matrix stays whole.
    Put(camera, 0, 4000, 0);
    CameraTrack(camera);
    for (float v : camera->sim->matrix.m) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(Forward(camera).y, -1.0f, 1e-6);
    EXPECT_NEAR(
        camera->sim->matrix.m[0] * camera->sim->matrix.m[0] + camera->sim->matrix.m[2] * camera->sim->matrix.m[2], 1.0f,
        1e-5);
}

TEST_F(Cameras, ChaseNeverSwingsAheadOfItsSubject) {
    camera->avatar->lifetimeCounter = 1000;  // approach rate: k = 0.1 a step
    camera->avatar->cameraMinDistance = 3000;
    // The kept offset starts ahead of the ship (its forward is +Z).
    camera->sim->tumble = {3000, 0, 4000};
    CameraChase(camera);
    // Distance: 2 x radius 1000 is below the minimum, 3000 taken.
    const Vec3 p = Pos(camera);
    EXPECT_LE(p.z, 0.0f);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 3000.0f, 1.0f);
    // The kept offset is smoothed, not flattened: 0.9 x 4000 - 0.1 x 3000.
    EXPECT_NEAR(camera->sim->tumble.z, 3300.0f, 1e-2);
    // Settled behind, the camera sits a distance behind and looks ahead.
    for (int i = 0; i < 200; ++i) CameraChase(camera);
    EXPECT_NEAR(Pos(camera).z, -3000.0f, 1.0f);
    EXPECT_GT(Forward(camera).z, 0.99f);
}

TEST_F(Cameras, PlayerEyeOffsetsAndShake) {
    struct Case {
        float radius;
        uint16_t type;
        Vec3 eye;
    } cases[] = {
        {500, 0, {0, 0, 500}},
        {1500, 0, {0, 0, 400}},  // above 1100: 1100 less
        {500, 7, {-500, 0, 0}},  // type 7 looks from the side
    };
    ShipInfo info{};
    player->sim->shipInfo = &info;
    for (const Case &c : cases) {
        player->sim->radius = c.radius;
        info.typeCode = c.type;
        CameraPlayer(camera);
        const Vec3 p = Pos(camera);
        EXPECT_NEAR(p.x, c.eye.x, 1e-3) << c.radius << " " << c.type;
        EXPECT_NEAR(p.z, c.eye.z, 1e-3) << c.radius << " " << c.type;
    }
    player->sim->shipInfo = nullptr;
    gWorldSharedState.shakeCount = gPresentState.shakeLength = 100;
    CameraPlayer(camera);
    EXPECT_EQ(gWorldSharedState.shakeCount, 90);
}

TEST_F(Cameras, LookAtObjectQuarterWayAndDegenerateCases) {
    // A small near target: the camera sits a quarter of the way from eye to
    // target, docked to the eye.
    SceneItem *target = Object(0, 0, 2000, 100);
    camera->avatar->subject = target;
    camera->sim->host = player;
    CameraLookAtObject(camera);
    EXPECT_NEAR(Pos(camera).z, 500.0f, 1e-2);
    EXPECT_NEAR(Forward(camera).z, 1.0f, 1e-6);
    // Looking straight down the eye's up axis takes the side axis instead.
    Put(target, 0, 5000, 0);
    CameraLookAtObject(camera);
    for (float v : camera->sim->matrix.m) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(Forward(camera).y, 1.0f, 1e-6);
    // An eye at its target: the camera keeps its matrix.
    Put(target, 0, 0, 0);
    const Mat4 before = camera->sim->matrix;
    CameraLookAtObject(camera);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera->sim->matrix.m[i], before.m[i]);
}

TEST_F(Cameras, EventRules) {
    for (uint8_t &on : gPresentState.cameraEventEnable) on = 1;
    SceneItem *other = Object(1000, 0, 0, 100);
    // A disabled row, mode 0 outside a cinematic and other objects do nothing.
    gPresentState.cameraEventEnable[11] = 0;
    EventCameraTrigger(player, nullptr, 11);
    EventCameraTrigger(player, nullptr, 5);
    EventCameraTrigger(other, nullptr, 10);
    EXPECT_EQ(gPresentState.cinematicView, 0);
    EXPECT_EQ(gEntered, 0);
    // Row 10 starts a cinematic and cuts at once.
    EventCameraTrigger(player, other, 10);
    EXPECT_EQ(gPresentState.cinematicView, 1);
    EXPECT_EQ(gEntered, 1);
    EXPECT_EQ(gPresentState.eventRow, 10);
    EXPECT_EQ(gPresentState.cinematicHold, 200);
    EXPECT_EQ(camera->control, CameraTrack);
    EXPECT_EQ(gPresentState.looking, 1);
    // A row-5 cut (priority 7), then a row-3 event 100 cs later is refused
    // but sets the hold; 400 cs after the cut a lower priority cuts.
    EventCameraTrigger(player, nullptr, 5);
    EXPECT_EQ(gPresentState.eventRow, 5);
    gCoreState.frame.dunGameClock += 100;
    gPresentState.cinematicHold = 0;
    EventCameraTrigger(player, nullptr, 3);
    EXPECT_EQ(gPresentState.eventRow, 5);
    EXPECT_EQ(gPresentState.cinematicHold, 500);
    // The script's row always cuts.
    EventCameraTrigger(other, nullptr, kScriptCameraRow);
    EXPECT_EQ(gPresentState.eventRow, kScriptCameraRow);
    EXPECT_EQ(gPresentState.cinematicSubject, other);
    gCoreState.frame.dunGameClock += 400;
    gPresentState.cinematicHold = 0;
    EventCameraTrigger(player, nullptr, 3);
    EXPECT_EQ(gPresentState.eventRow, 3);
    // The camera lock keeps the camera.
    gPresentState.cameraLock = 1;
    gCoreState.frame.dunGameClock += 1000;
    EventCameraTrigger(player, nullptr, kScriptCameraRow);
    EXPECT_EQ(gPresentState.eventRow, 3);
}

TEST_F(Cameras, ActionCameraPicksTheBusiestShip) {
    gPresentState.cameraViewHooks.onStation = [] { return true; };
    ShipInfo info{};
    SceneItem *calm = Object(0, 0, 9000, 100), *busy = Object(0, 0, 8000, 100), *tie = Object(0, 0, 7000, 100),
              *unseen = Object(0, 0, 6000, 100);
    for (SceneItem *s : {calm, busy, tie, unseen}) s->sim->shipInfo = &info;
    busy->turnDemand[1] = -25;
    tie->turnRemaining[0] = 20;
    // Only the ships of the contact table count: the busiest of all is not
    // among them.
    unseen->turnDemand[0] = 90;
    std::memset(gAiState.dunContacts, 0, sizeof gAiState.dunContacts);
    SceneItem *listed[] = {calm, busy, tie};
    for (int i = 0; i < 3; ++i) {
        gAiState.dunContacts[i].object = listed[i];
        gAiState.dunContacts[i].flags = ContactFlag::InUse;
    }
    gPresentState.cinematicView = 1;
    gPresentState.eventRow = 5;
    gPresentState.cinematicHold = 0;
    gPresentState.cinematicSubject = player;
    ActionCameraUpdate();
    EXPECT_EQ(gPresentState.cinematicSubject, busy);
    EXPECT_EQ(gPresentState.eventRow, 7);
    EXPECT_GE(gPresentState.actionInterval, 400);
    EXPECT_LT(gPresentState.actionInterval, 650);
    EXPECT_GE(gPresentState.cinematicHold, 500);
    // Off the station screens it does nothing.
    gPresentState.cameraViewHooks.onStation = [] { return false; };
    gPresentState.cinematicSubject = player;
    ActionCameraUpdate();
    EXPECT_EQ(gPresentState.cinematicSubject, player);
    std::memset(gAiState.dunContacts, 0, sizeof gAiState.dunContacts);
}

TEST_F(Cameras, LookKeysSteerTheDemands) {
    gPlatformState.NoJoystick = 1;  // keyboard flight: 975 a second, decay 0.2
    gPlatformState.JoystickPresent = 0;
    struct Step {
        uint8_t key;
        float before, after;
        float *demand;
    } steps[] = {
        {0x4D, 0, -97.5f, &gWorldFlightState.dunStickX},    // Right: yaw towards negative
        {0x4B, -50, 0, &gWorldFlightState.dunStickX},       // Left against a negative yaw resets it
        {0x50, 170, 180, &gWorldFlightState.dunStickY},     // Down: pitch grows, clamped at 180
        {0x48, 170, 0, &gWorldFlightState.dunStickY},       // Up against a positive pitch
        {0x4F, -10, -107.5f, &gWorldFlightState.dunTwist},  // End: roll towards negative
    };
    for (const Step &s : steps) {
        gWorldFlightState.dunStickX = gWorldFlightState.dunStickY = gWorldFlightState.dunTwist = 0;
        *s.demand = s.before;
        gPlatformState.KeyDownTable[s.key] = 0xFF;
        gWorldObjectsState.dunPlayerShip->sim->flags = 0;
        LookUpdate();
        gPlatformState.KeyDownTable[s.key] = 0;
        EXPECT_FLOAT_EQ(*s.demand, s.after) << int(s.key);
    }
    // Released keys decay; the damping divides once.
    gWorldFlightState.dunStickX = 100;
    LookUpdate();
    EXPECT_FLOAT_EQ(gWorldFlightState.dunStickX, 20.0f);
    gPresentState.lookDamping = 1;
    LookUpdate();
    EXPECT_FLOAT_EQ(gWorldFlightState.dunStickX, 1.0f);
    EXPECT_EQ(gPresentState.lookDamping, 0);
    gPlatformState.NoJoystick = 0;
}

// The joystick hat by its mode: 0 looks round, 1 gives the cockpit's
// contact commands (left steps the contact filter), 2 leaves its code to
// the flight's hat thrusters; the code is there in every mode. A hat
// position counts once it repeats.
TEST_F(Cameras, TheHatByItsMode) {
    ruvotest::VirtualStick stick(3, 4, 1);
    ASSERT_NE(stick.joy, nullptr);
    JoystickInit();
    ASSERT_TRUE(gPlatformState.JoystickPresent);
    SDL_JoystickSetVirtualHat(stick.joy, 0, SDL_HAT_LEFT);
    const struct {
        uint8_t mode;
        int looking, filter, bits;
    } cases[] = {{0, 1, 0, 8}, {1, 0, 1, 8}, {2, 0, 0, 8}};
    for (const auto &c : cases) {
        gPlatformState.JoyHatMode = c.mode;
        LookInit();
        guiResetKeyHandler();
        gAiState.dunContactFilter = 0;
        gWorldFlightState.dunHatBits = 0;
        LookUpdate();
        LookUpdate();
        EXPECT_EQ(gPresentState.looking, c.looking) << int(c.mode);
        EXPECT_EQ(gAiState.dunContactFilter, c.filter) << int(c.mode);
        EXPECT_EQ(gWorldFlightState.dunHatBits, c.bits) << int(c.mode);
    }
    gPlatformState.JoyHatMode = 0;
    gAiState.dunContactFilter = 0;
    gWorldFlightState.dunHatBits = 0;
    gPlatformState.JoystickPresent = 0;
}

TEST_F(Cameras, JoystickAxesSteerWhereTheKeysAreUp) {
    gPlatformState.NoJoystick = 0;
    gPlatformState.JoystickPresent = 0;  // the poll hands back the axes as they are
    gPlatformState.JoyHatMode = 0;
    gPlatformState.JoystickAxes[JOY_X] = 100;
    gPlatformState.JoystickAxes[JOY_Y] = -60;
    gPlatformState.JoystickAxes[JOY_RUDDER] = 40;
    gPlatformState.JoystickAxes[JOY_POV] = -1;
    struct Case {
        uint8_t key;
        uint8_t swap;
        float yaw, pitch, roll;
    } cases[] = {
        {0, 0, -50, -30, 20},
        {0x4B, 0, 65, -30, 20},   // Left held: the key steers the yaw, the stick the others
        {0, 1, -20, -30, 50},     // swapped: rudder yaws, the stick's x rolls
        {0x83, 0, -50, -30, 85},  // button 4 rolls on top of the stick like a key
    };
    for (const Case &c : cases) {
        gWorldFlightState.dunStickX = gWorldFlightState.dunStickY = gWorldFlightState.dunTwist = 0;
        gWorldFlightState.dunAxisSwap = c.swap;
        if (c.key) gPlatformState.KeyDownTable[c.key] = 0xFF;
        LookUpdate();
        if (c.key) gPlatformState.KeyDownTable[c.key] = 0;
        EXPECT_FLOAT_EQ(gWorldFlightState.dunStickX, c.yaw) << int(c.key) << " " << int(c.swap);
        EXPECT_FLOAT_EQ(gWorldFlightState.dunStickY, c.pitch) << int(c.key) << " " << int(c.swap);
        EXPECT_FLOAT_EQ(gWorldFlightState.dunTwist, c.roll) << int(c.key) << " " << int(c.swap);
    }
    gWorldFlightState.dunAxisSwap = 0;
    std::memset(gPlatformState.JoystickAxes, 0, sizeof gPlatformState.JoystickAxes);
}

TEST_F(Cameras, TheHatLooksOnlyWhenItRepeatsAndTheLookKeysWithTheirShift) {
    gPlatformState.NoJoystick = 1;
    gPlatformState.JoystickPresent = 0;
    gPlatformState.JoyHatMode = 0;
    gPresentState.cameraViewHooks.fullScreen = [] { return true; };
    gPlatformState.JoystickAxes[JOY_POV] = 9000;
    LookUpdate();
    EXPECT_EQ(gPresentState.looking, 0) << "a hat value seen once";
    LookUpdate();
    EXPECT_EQ(gPresentState.looking, 1);
    EXPECT_EQ(gWorldFlightState.dunHatBits, 2);
    EXPECT_NEAR(gPresentState.lookMatrix.m[8], 1.0f, 1e-6) << "looking right in the full-screen view";
    // The look-left key counts only with the Shift state it was bound with.
    gPlatformState.JoystickAxes[JOY_POV] = -1;
    LookReset();
    gPresentState.lookKeys[1] = {0x1E, -1};
    gPlatformState.KeyDownTable[0x1E] = 0xFF;
    LookUpdate();
    EXPECT_EQ(gPresentState.looking, 0) << "Shift up";
    gPlatformState.KeyDownTable[0x2A] = 0xFF;
    LookUpdate();
    EXPECT_EQ(gPresentState.looking, 1);
    EXPECT_NEAR(gPresentState.lookMatrix.m[8], -1.0f, 1e-6);
    std::memset(gPresentState.lookKeys, 0, sizeof gPresentState.lookKeys);
    std::memset(gPlatformState.JoystickAxes, 0, sizeof gPlatformState.JoystickAxes);
    gPlatformState.NoJoystick = 0;
}

TEST_F(Cameras, TheWeaponCameraLooksFromItsMountOrOverTheShipAtTheTarget) {
    Weapon side{};
    side.mountCode = 3;  // the side mount fires at 85 degrees
    side.mount = {100, 0, 0};
    player->sim->weapons = player->sim->currentWeapon = &side;
    gPresentState.weaponCameraTargetView = 0;
    gPresentState.weaponMountYaw = gPresentState.weaponMountPitch = 0;
    CameraWeapon(camera);
    EXPECT_NEAR(Pos(camera).x, 100.0f, 1e-3);
    EXPECT_NEAR(Forward(camera).y, 0.0f, 1e-6);
    EXPECT_NEAR(std::fabs(Forward(camera).x), std::sin(85 * 3.14159265f / 180), 1e-4);
    // The view follows the pilot's demand by the frame's share, within the
    // mount's arc, unless the hold key is down.
    gPresentState.weaponMount.angles[0] = -10;
    gPresentState.weaponMount.angles[1] = 10;
    gPresentState.weaponViewFlag = 1;
    gWorldFlightState.dunStickX = -40;
    CameraWeapon(camera);
    EXPECT_FLOAT_EQ(gPresentState.weaponMountYaw, 4.0f);
    gPlatformState.KeyDownTable[0x81] = 0xFF;
    CameraWeapon(camera);
    EXPECT_FLOAT_EQ(gPresentState.weaponMountYaw, 4.0f);
    gPlatformState.KeyDownTable[0x81] = 0;
    for (int i = 0; i < 50; ++i) CameraWeapon(camera);
    EXPECT_FLOAT_EQ(gPresentState.weaponMountYaw, 10.0f);
    // The target view sits behind the ship and aims at the target; without
    // forward tracking it looks ahead from 1.2 radii out.
    SceneItem *target = Object(0, 0, 20000, 100);
    player->sim->goal = target;
    gPresentState.weaponCameraTargetView = 1;
    camera->sim->drive = Pos(target);
    CameraWeapon(camera);
    EXPECT_NEAR(Pos(camera).z, -950.0f, 1e-2);
    EXPECT_NEAR(Forward(camera).z, 1.0f, 1e-6);
    gPresentState.weaponForwardTracking = 0;
    CameraWeapon(camera);
    EXPECT_NEAR(Pos(camera).z, 600.0f, 1e-2);
    gPresentState.weaponForwardTracking = 1;
    gPresentState.weaponCameraTargetView = 0;
    gPresentState.weaponViewFlag = 0;
    gPresentState.weaponMount = ArcOutline{};
    player->sim->weapons = player->sim->currentWeapon = nullptr;
    player->sim->goal = nullptr;
}

TEST_F(Cameras, TheMissileViewFollowsThePlayersGuidedMissile) {
    gWorldObjectsState.dunPlayerCamera = camera;
    camera->control = CameraExternalSmooth;
    CameraExternalSmooth(camera);
    EXPECT_EQ(gPresentState.P3DViewedObject, nullptr) << "no missile: the chase of the ship";
    Weapon launcher{};
    launcher.flags = WeaponFlag::Missile;
    SceneItem *goal = Object(0, 0, 30000, 300), *missile = Object(0, 0, 10000, 50);
    missile->avatar->flags |= AvatarFlag::MunitionRound;
    missile->avatar->objectA = player;
    missile->avatar->roundWeapon = &launcher;
    missile->avatar->sidePartner = goal;
    CameraExternalSmooth(camera);
    EXPECT_EQ(gPresentState.P3DViewedObject, missile);
    // Over the missile, looking from its goal's side towards it.
    EXPECT_NEAR(Forward(camera).z, -1.0f, 1e-3);
    EXPECT_GT(Pos(camera).z, 10000.0f);
}

// The contact camera looks at the script's contact, else at the one chosen
// in the contact list; with neither it chases the ship.
TEST_F(Cameras, TheContactCameraLooksAtTheChosenContact) {
    SceneItem *chosen = Object(0, 0, 40000, 200), *scripted = Object(0, 30000, 0, 200);
    Contact contact{};
    contact.object = chosen;
    const struct {
        Contact *current;
        SceneItem *script, *viewed;
    } cases[] = {{nullptr, nullptr, player}, {&contact, nullptr, chosen}, {&contact, scripted, scripted}};
    for (const auto &c : cases) {
        gAiState.dunCurrentContact = c.current;
        gPresentState.contactSubject = c.script;
        CameraContact(camera);
        EXPECT_EQ(gPresentState.P3DViewedObject, c.viewed) << (&c - cases);
    }
    // Looking at the chosen contact from the ship's side of it.
    gPresentState.contactSubject = nullptr;
    gAiState.dunCurrentContact = &contact;
    CameraContact(camera);
    EXPECT_EQ(camera->avatar->subject, chosen);
    EXPECT_NEAR(Forward(camera).z, 1.0f, 1e-3);
    EXPECT_LT(Pos(camera).z, 40000.0f);
    gAiState.dunCurrentContact = nullptr;
}

// The docking camera looks out of its subject's first port, docked or not;
// a ship without a port is chased.
TEST_F(Cameras, TheDockingCameraLooksOutOfTheFirstPort) {
    Put(camera, 0, 0, -5000);
    CameraTargetFromShip(camera);
    EXPECT_STREQ(gPresentState.viewLabel, "CHASE") << "no ShipInfo";
    player->sim->shipInfo = dunAllocShipInfo();
    CameraTargetFromShip(camera);
    EXPECT_STREQ(gPresentState.viewLabel, "CHASE") << "no port";
    Put(camera, 0, 0, -5000);
    dunAddDockingPort(player, 0, 1, 90.0f, 0.0f, 0.0f, 0, 0, 16, 1);
    dunAddDockingPort(player, 0, 1, 180.0f, 0.0f, 0.0f, 0, 0, -14, 1);
    CameraTargetFromShip(camera);
    EXPECT_STREQ(gPresentState.viewLabel, "TARGET");
    EXPECT_EQ(gPresentState.P3DViewedObject, player);
    EXPECT_EQ(Pos(camera).z, 0.0f);
    EXPECT_NEAR(std::fabs(Forward(camera).x), 1.0f, 1e-5) << "turned by the first port's yaw";
}

TEST_F(Cameras, TheWorldAndTheGuiSetTheViewState) {
    P3DSetViewShake(300, 270);
    EXPECT_EQ(gWorldSharedState.shakeCount, 300);
    EXPECT_EQ(gPresentState.shakeLength, 300);
    gPresentState.looking = 1;
    gPresentState.lookYaw = 20;
    MatRotateY(30, gPresentState.lookMatrix);
    P3DResetViewCamera();
    EXPECT_EQ(gPresentState.looking, 0);
    EXPECT_EQ(gPresentState.lookYaw, 0.0f);
    EXPECT_EQ(gPresentState.lookMatrix.m[0], 1.0f);
    SceneItem *command = Object(0, 0, 0, 100), *hull = Object(0, 0, 100, 100), *view = Object(0, 0, 0, 0);
    gPresentState.dunViewCamera = view;
    P3DFollowCameras(command, hull);
    EXPECT_EQ(gPresentState.P3DViewedObject, command);
    EXPECT_EQ(camera->avatar->cameraTarget, command);
    EXPECT_EQ(view->avatar->cameraTarget, hull);
    P3DSetCameraSubject(hull);
    EXPECT_EQ(camera->avatar->subject, hull);
    gPresentState.dunViewCamera = nullptr;
}

}  // namespace
