// Object statements: creation, cameras, placement, switches and symbols.
#include <cmath>

#include "RES/res_state.h"
#include "RES/util.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/progress.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "present/sky/sky.h"
#include "present/sky/sky_state.h"
#include "present/sky/stars.h"
#include "script/script_state.h"
#include "script/statements/objects.h"
#include "script/statements/statements.h"
#include "script_fixture.h"
#include "world/damage/contact.h"
#include "world/damage/msghandler.h"
#include "world/flight/collision.h"
#include "world/flight/flight.h"
#include "world/flight/step.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"

using namespace scripttest;

namespace {

// Fixture for the object statements. SetUp starts each test in absolute placement (0xFF, the value
// ABSOLUTE leaves), with no placement reference, a zero world origin offset and empty camera
// slots. TearDown clears these again, along with the player's ship and controlled object.
class ObjectStatements : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        gScriptInterpState.placementMode = 0xFF;
        gScriptMissionState.placementReference = nullptr;
        gRes.WorldOriginOffset = {0, 0, 0};
        gWorldObjectsState.dunPlayerCamera = gPresentState.dunWeaponCamera = gPresentState.dunViewCamera = nullptr;
    }
    void TearDown() override {
        gRes.WorldOriginOffset = {0, 0, 0};
        gWorldObjectsState.dunPlayerCamera = gPresentState.dunWeaponCamera = gPresentState.dunViewCamera = nullptr;
        gWorldObjectsState.dunPlayerShip = gWorldObjectsState.dunControlledObject = nullptr;
        gScriptMissionState.placementReference = nullptr;
        ScriptTest::TearDown();
    }
    static SceneItem *Obj(const char *name) { return ScriptSymbolObject(Sym(name)); }
};

// CAMERA takes the camera's symbol, a camera keyword, a target and x y z. Placement is absolute
// here, so the player camera lands at z 3 rather than near the ship at z 30. It is appended with
// late control, and its model does not collide.
TEST_F(ObjectStatements, CamerasFillTheirSlots) {
    SceneItem *ship = MakeObject("Ship");
    Place(ship, 10, 20, 30);
    Start(
        "SCENEITEM CamPly CamWep CamCon\n"
        "CAMERA CamPly CAM_PLAYER Ship 1 2 3\n"
        "CAMERA CamWep CAM_PLAYER Ship 0 0 0\n"
        "CAMERA CamCon CAM_CONTACT Ship 0 0 0\n");
    SceneItem *player = ScriptSymbolObject(Sym("CamPly"));
    SceneItem *weapon = ScriptSymbolObject(Sym("CamWep"));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(player->control, CameraPlayer);
    EXPECT_EQ(player->avatar->cameraTarget, ship);
    EXPECT_EQ(player->sim->position.z, 3.0);
    EXPECT_EQ(player->flags & (SceneFlag::Appended | SceneFlag::LateControl),
              SceneFlag::Appended | SceneFlag::LateControl);
    EXPECT_FALSE(player->avatar->root->flags & TDPFlag::Collidable);
    // "CamWep" is always a weapon camera, and fills both slots.
    EXPECT_EQ(weapon->control, CameraWeapon);
    EXPECT_EQ(gWorldObjectsState.dunPlayerCamera, weapon);
    EXPECT_EQ(gPresentState.dunWeaponCamera, weapon);
    // A contact camera fills the view slot and is kept as the last script camera.
    EXPECT_EQ(gPresentState.dunViewCamera, ScriptSymbolObject(Sym("CamCon")));
    EXPECT_EQ(gScriptMissionState.lastScriptCamera, gPresentState.dunViewCamera);
    // Without a target nothing is made.
    Start("SCENEITEM Nobody CamX\nCAMERA CamX CAM_TRACK Nobody 0 0 0\n");
    EXPECT_EQ(ScriptSymbolObject(Sym("CamX")), nullptr);
}

// Under RELATIVE the reference's position is added, so 5 6 7 from the ship at 1000 0 0 gives 1005
// 6 7. ABSOLUTE sets the mode back to 0xFF but leaves the reference in place.
TEST_F(ObjectStatements, RelativePlacementAddsTheReference) {
    SceneItem *ship = MakeObject("Ship");
    Place(ship, 1000, 0, 0);
    MakeObject("Cam");
    Start("SCENEITEM C2\nRELATIVE Ship\nCAMERA C2 CAM_FIXED Ship 5 6 7\nABSOLUTE\n");
    SceneItem *camera = ScriptSymbolObject(Sym("C2"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->sim->position.x, 1005.0);
    EXPECT_EQ(camera->sim->position.y, 6.0);
    EXPECT_EQ(gScriptInterpState.placementMode, 0xFF);
    EXPECT_EQ(gScriptMissionState.placementReference, ship);
}

// CREATE names the object and its model and records both as the last ship and last model. SIM_MAIN
// gives the dunFlyShip simulator with mass 8500, along with dunCopySimToModel, dunHandleMessages
// and a nonzero receiver id.
TEST_F(ObjectStatements, CreateMakesANamedObjectWithItsRoutines) {
    Start("MODEL Md\nSCENEITEM Ship\nCREATE Ship Hull Md CONTROL_FREE SIM_MAIN\nPLAYER Ship\n");
    SceneItem *ship = Obj("Ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ScriptSymbolObject(gScriptCompilerState.symLastShip), ship);
    EXPECT_EQ(ScriptSymbolThing(Sym("Hull")), ship->avatar->root);
    EXPECT_EQ(ScriptSymbolThing(gScriptCompilerState.symLast3dp), ship->avatar->root);
    EXPECT_EQ(ship->simulator, dunFlyShip);
    EXPECT_FLOAT_EQ(ship->sim->mass, 8500.0f);
    EXPECT_TRUE(ship->avatar->root->flags & TDPFlag::HasActor);
    EXPECT_EQ(ship->avatar->modelUpdate, dunCopySimToModel);
    EXPECT_EQ(ship->messageHandler, dunHandleMessages);
    EXPECT_NE(ship->receiverId, 0u);
    // PLAYER makes it the player's ship, flown by the player.
    EXPECT_EQ(gWorldObjectsState.dunPlayerShip, ship);
    EXPECT_EQ(gWorldObjectsState.dunControlledObject, ship);
    EXPECT_EQ(ship->control, dunControlPlayer);
    EXPECT_EQ(ScriptSymbolObject(gScriptCompilerState.symGleamHead), ship);
    EXPECT_EQ(gScriptMissionState.placementReference, ship);
}

// A keyword of the wrong kind where a control or simulator routine is expected is fatal, with a
// message naming the statement and the kind it wanted; FatalText returns that message.
TEST_F(ObjectStatements, RoutineKeywordsAreChecked) {
    const struct {
        const char *line, *message;
    } cases[] = {
        {"CREATE A B Md SIM_MAIN SIM_MAIN", "CREATE Expected CONTROL Routine"},
        {"CREATE A B Md CONTROL_AI CONTROL_AI", "CREATE Expected SIMULATOR Routine"},
        {"CONTROL A SIM_MAIN", "CONTROL Expected CONTROL Routine"},
    };
    for (const auto &c : cases) {
        const std::string text = std::string("MODEL Md\nSCENEITEM A\n") + c.line + "\n";
        const std::string fatal = FatalText([&] { Start(text); });
        EXPECT_NE(fatal.find(c.message), std::string::npos) << fatal;
    }
}

// In absolute mode the world origin offset is subtracted: 100 - 50 = 50 in x and 300 - 70 = 230 in
// z. Relative mode skips the offset. With an unknown reference the numbers stay as given, and with
// Ref at x 1000 the 100 becomes 1100.
TEST_F(ObjectStatements, PlacementModes) {
    SceneItem *ship = MakeObject("Ship");
    SceneItem *ref = MakeObject("Ref");
    Place(ref, 1000, 0, 0);
    gRes.WorldOriginOffset = {50, 60, 70};
    Start("PLACE Ship 100 200 300\n");
    EXPECT_DOUBLE_EQ(ship->sim->position.x, 50.0);
    EXPECT_EQ(ship->sim->matrix.m[14], 230.0f);
    // Relative without a reference leaves the numbers as they are.
    Start("ABSOLUTE\nRELATIVE Missing\nPLACE Ship 100 200 300\n");
    EXPECT_DOUBLE_EQ(ship->sim->position.x, 100.0);
    Start("RELATIVE Ref\nPLACE Ship 100 200 300\nVEL Ship 1 2 3\n");
    EXPECT_DOUBLE_EQ(ship->sim->position.x, 1100.0);
    EXPECT_EQ(ship->sim->velocity.z, 3.0f);
    Start("ABSOLUTE\n");
    EXPECT_EQ(gScriptInterpState.placementMode, 0xFF);
}

TEST_F(ObjectStatements, NewObjectsArePushedClearOfShips) {
    ShipInfo info{};
    SceneItem *ship = MakeObject("Ship");
    ship->sim->shipInfo = &info;
    ship->sim->radius = 100;
    SceneItem *box = MakeObject("Box");
    box->sim->radius = 100;
    Start("PLACE Box 0 0 100\n");
    // Clearance 1.5 x 100 + 1.5 x 100 along the way from the ship.
    EXPECT_FLOAT_EQ(box->sim->matrix.m[14], 400.0f);
    EXPECT_DOUBLE_EQ(box->sim->position.z, 400.0);
    // At the ship's own centre there is no way out: it stays.
    Start("PLACE Box 0 0 0\n");
    EXPECT_FLOAT_EQ(box->sim->matrix.m[14], 0.0f);
}

// A bare switch turns on: INDESTRUCT sets Protected and DSHIELD sets Shielded, while OFF clears
// each. TRACEABLE works the other way round on the item: OFF sets Untraceable and the bare form
// clears it. The 0x200 bit stays set throughout, and PERMANENT is rejected as an unrecognized
// token.
TEST_F(ObjectStatements, SwitchesWithoutOnOrOff) {
    SceneItem *ship = MakeObject("Ship");
    struct Case {
        const char *line;
        uint32_t simFlags, itemFlags;
    } cases[] = {
        {"INDESTRUCT Ship", SimFlag::Protected, 0x200},
        {"INDESTRUCT Ship OFF", 0, 0x200},  // the nearest-object recording stays
        {"TRACEABLE Ship OFF", 0, 0x200 | SceneFlag::Untraceable},
        {"TRACEABLE Ship", 0, 0x200},
        {"DSHIELD Ship", SimFlag::Shielded, 0x200},
        {"DSHIELD Ship OFF", 0, 0x200},
    };
    for (const Case &c : cases) {
        Start(std::string(c.line) + "\n");
        EXPECT_EQ(ship->sim->flags & (SimFlag::Protected | SimFlag::Shielded), c.simFlags) << c.line;
        EXPECT_EQ(ship->flags & (0x200 | SceneFlag::Untraceable), c.itemFlags) << c.line;
    }
    EXPECT_NE(FatalText([] { Start("PERMANENT Ship\n"); }).find("Unrecognized Token"), std::string::npos);
}

// COPY_SYM and COPY_SCN both make a new symbol for the same object, COPY_SYM of kind Any; COPY_VAR
// copies a variable's value, 7 here.
TEST_F(ObjectStatements, CopiesGiveANewSymbolEveryKind) {
    SceneItem *ship = MakeObject("Ship");
    Start("COPY_SYM Fresh Ship\nCOPY_SCN Other Ship\n");
    EXPECT_EQ(Sym("Fresh")->kind, SymKind::Any);
    EXPECT_EQ(Obj("Fresh"), ship);
    EXPECT_EQ(Obj("Other"), ship);
    Start("VAR A B\nSET B 7\nCOPY_VAR A B\n");
    EXPECT_EQ(Var("A"), 7);
}

// ROT takes three angles, then the yaw, pitch and roll spins, here 5, 6 and 7.
TEST_F(ObjectStatements, RotTurnsZThenXThenY) {
    SceneItem *ship = MakeObject("Ship");
    Start("ROT Ship 90 0 0 5 6 7\n");
    // 90 degrees about Y takes the forward axis to +X or -X.
    EXPECT_NEAR(std::fabs(ship->sim->matrix.m[8]), 1.0f, 1e-3);
    EXPECT_EQ(ship->yawSpin, 5.0f);
    EXPECT_EQ(ship->pitchSpin, 6.0f);
    EXPECT_EQ(ship->rollSpin, 7.0f);
}

// With every event enabled and no cinematic or lock active, DIRECTOR opens the cinematic view on
// the script camera row with the two objects as subject and second. It sets the player camera's
// control from the keyword, holds 300 and sets the camera lock.
TEST_F(ObjectStatements, DirectorCutsToTheObjectAndLocksTheCamera) {
    SceneItem *ship = MakeObject("Ship");
    SceneItem *other = MakeObject("Other");
    SceneItem *cam = MakeObject("CamPly");
    gWorldObjectsState.dunPlayerCamera = cam;
    for (uint8_t &on : gPresentState.cameraEventEnable) on = 1;
    // Flying at a station, no cinematic running: the statement turns the
    // external view on itself.
    gPresentState.cinematicView = 0;
    gPresentState.cinematicHold = 0;
    gPresentState.cameraLock = 0;
    Start("DIRECTOR Ship Other CAM_CHASE 300\n");
    EXPECT_EQ(gPresentState.cinematicView, 1);
    EXPECT_EQ(gPresentState.eventRow, kScriptCameraRow);
    EXPECT_EQ(gPresentState.cinematicSubject, ship);
    EXPECT_EQ(gPresentState.cinematicSecond, other);
    EXPECT_EQ(cam->control, CameraChase);
    EXPECT_EQ(gPresentState.cinematicHold, 300);
    EXPECT_EQ(gPresentState.cameraLock, 1);
    // Other events cannot take the camera now.
    EventCameraTrigger(other, nullptr, 5);
    EXPECT_EQ(gPresentState.cinematicSubject, ship);
    // These globals are read by later camera tests, so the lock and view are cleared and the
    // script row is given CameraTrack and a hold of 500.
    gPresentState.cameraLock = 0;
    gPresentState.cinematicView = 0;
    gPresentState.cameraEvents[kScriptCameraRow].routine = CameraTrack;
    gPresentState.cameraEvents[kScriptCameraRow].hold = 500;
}

// CORPSE skips its second operand even when it is the keyword SET, so the next SET X 4 is still
// read as its own statement and X ends at 4.
TEST_F(ObjectStatements, CorpseSkipsItsSecondOperandEvenAKeyword) {
    MakeObject("Ship");
    Start("VAR X\nCORPSE Ship SET\nSET X 4\n");
    EXPECT_EQ(Var("X"), 4);
}

// CAM_PURSUIT gives a CameraChase camera. Two hundred steps of 0.02 seconds, four seconds in all,
// bring it to z -900, which is three times the ship's radius of 300.
TEST_F(ObjectStatements, AScriptCameraChasesAtItsRateAndDistance) {
    SceneItem *ship = MakeObject("Ship");
    ship->sim->radius = 300;
    gWorldObjectsState.dunControlledObject = ship;
    gPresentState.cinematicView = 0;
    LookReset();
    Start("SCENEITEM Cam\nCAMERA Cam CAM_PURSUIT Ship 0 0 0\n");
    SceneItem *camera = Obj("Cam");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->control, CameraChase);
    gCoreState.frame.dunFrameSeconds = 0.02f;
    for (int i = 0; i < 200; ++i) CameraChase(camera);
    // Behind the ship at the least distance, looking past it.
    EXPECT_NEAR(camera->sim->matrix.m[14], -900.0f, 1.0f);
    EXPECT_GT(camera->sim->matrix.m[10], 0.99f);
}

TEST_F(ObjectStatements, LodSwapSetsTheDetailSwitch) {
    Start("LOD_SWAP 12 30 3\n");
    EXPECT_EQ(gPresentState.p3d.detailLow, 12.0f);
    EXPECT_EQ(gPresentState.p3d.detailHigh, 30.0f);
    EXPECT_EQ(gPresentState.p3d.detailMargin, 3.0f);
    Start("LOD_SWAP 10 24\n");
    EXPECT_EQ(gPresentState.p3d.detailMargin, 0.0f);
}

TEST_F(ObjectStatements, PlaceBehindCountsOnInItsLiteralOnlyWithBothObjects) {
    MakeObject("Ship");
    MakeObject("Lead");
    // Three calls run Slot with both objects present, then one runs Gone, whose ADD still
    // executes, so X ends at 1.
    ScriptToken *pc = Compile(
        "VAR X\nCALL Slot\nCALL Slot\nCALL Slot\nBRA Done\n"
        "Slot:\nPLACE_BEHIND Ship Lead 3 0\nRETURN\n"
        "Gone:\nPLACE_BEHIND Ship Nobody 3 0\nADD X 1\nRETURN\n"
        "Done:\nCALL Gone\n");
    // The start is kept because ScriptProcessor advances pc; the tokens are then read from it for
    // their Data values.
    const ScriptToken *start = pc;
    ScriptProcessor(&pc, 0);
    std::vector<float> counters;
    for (const ScriptToken &t : Statements(start))
        if (t.code == Sc::Data) counters.push_back(ScriptDataFloat(t.arg));
    // Slot 0, 1, 2 taken: the literal reads 3. Without the leader the two
    // operands run as no-op tokens and the statement after runs.
    ASSERT_GE(counters.size(), 4u);
    EXPECT_EQ(counters[1], 3.0f);
    EXPECT_EQ(counters[3], 0.0f);
    EXPECT_EQ(Var("X"), 1);
}

// VEL_TOWARDS turns the ship to face the target and scales the speed by 100, so 10 gives 1000.
// With ON it sets forward thrust and the Lds target to that speed and sets the Lds flag, keeping
// the velocity. Without ON it sets the velocity along the line to the target and clears the flag
// and target.
TEST_F(ObjectStatements, VelTowardsFliesOrDrivesAtTheTarget) {
    SceneItem *ship = MakeObject("Ship");
    Place(MakeObject("Target"), 0, 0, 5000);
    ship->sim->velocity = {1, 2, 3};
    Start("VEL_TOWARDS Ship Target 10 ON\n");
    EXPECT_EQ(ship->sim->thrust.z, 1000.0f);
    EXPECT_EQ(ship->sim->ldsTarget, 1000.0f);
    EXPECT_TRUE(ship->sim->flags & SimFlag::Lds);
    EXPECT_EQ(ship->sim->velocity.x, 1.0f) << "the velocity is kept";
    EXPECT_NEAR(ship->sim->matrix.m[10], 1.0f, 1e-5) << "turned to face the target";
    Start("VEL_TOWARDS Ship Target 10\n");
    EXPECT_NEAR(ship->sim->velocity.z, 1000.0f, 1e-3);
    EXPECT_NEAR(ship->sim->velocity.x, 0.0f, 1e-3);
    EXPECT_FALSE(ship->sim->flags & SimFlag::Lds);
    EXPECT_EQ(ship->sim->ldsTarget, 0.0f);
}

// PLANET takes a symbol, a material name, a size and optional values; size 2 gives a radius of
// 200000 for object and model. It also sets the formula mass below, the sky-world flag, the
// material, scale, gravity contact handler and sky-body presentation, and raises the planet
// texture request. Adding 0 ON picks the full presentation.
TEST_F(ObjectStatements, PlanetMakesABodyOfTheSkyWorld) {
    gPresentSkyState.planetTextureRequest = 0;
    Start("SCENEITEM Moon\nPLANET Moon \"earth\" 2\n");
    SceneItem *moon = Obj("Moon");
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(gScriptMissionState.currentPlanet, moon);
    EXPECT_FLOAT_EQ(moon->sim->radius, 200000.0f);
    EXPECT_FLOAT_EQ(moon->avatar->root->radius, 200000.0f);
    EXPECT_FLOAT_EQ(moon->sim->mass, 1000.0f * 1000.0f * 1000.0f * 3.14159f * 5500.0f);
    EXPECT_TRUE(moon->avatar->root->flags & TDPFlag::SkyWorld);
    EXPECT_STREQ(moon->avatar->root->materialName, "earth");
    EXPECT_EQ(moon->avatar->scale, 2);
    EXPECT_EQ(moon->avatar->collisionPriority, 88);
    EXPECT_EQ(moon->avatar->contactHandler, dunContactGravityBody);
    EXPECT_TRUE(moon->avatar->flags16 & AvatarState::GravityBody);
    EXPECT_EQ(moon->avatar->presentation, P3DPlaceSkyBody);
    EXPECT_EQ(gPresentSkyState.planetTextureRequest, 1);
    Start("SCENEITEM Sun\nPLANET Sun \"sun\" 4 0 ON\n");
    EXPECT_EQ(Obj("Sun")->avatar->presentation, P3DPlaceSkyBodyFull);
}

// After its first run SCALE_ONCE and its two operands become three Remark tokens, while the ADD
// after it runs on both calls, giving X 2.
TEST_F(ObjectStatements, ScaleOnceRunsOnceAndTheNextStatementEveryTime) {
    ScriptToken *pc = Compile("MODEL Md\nVAR X\nCALL S\nCALL S\nBRA D\nS:\nSCALE_ONCE Md 200\nADD X 1\nRETURN\nD:\n");
    const ScriptToken *start = pc;
    ScriptProcessor(&pc, 0);
    EXPECT_EQ(Var("X"), 2);
    int remarks = 0;
    for (const ScriptToken &t : Statements(start)) remarks += t.code == Sc::Remark;
    EXPECT_EQ(remarks, 3) << "the statement and its two operands";
}

// In the front end STARFIELD leaves the screen alone. In flight it clears it to 0 and clears the
// loading flag. The operand after the count must be ON or OFF, which sets or clears the nebula
// flag; a number there is fatal.
TEST_F(ObjectStatements, StarfieldClearsTheScreenOnlyInFlight) {
    std::vector<uint8_t> screen(64 * 48, 9);
    gPlatformState.ScreenSurface = Surface{screen.data(), 64, 48, 0, 0, 64, 1};
    gPlatformState.inFrontEnd = 1;
    Start("STARFIELD 1200 ON\n");
    EXPECT_EQ(screen[100], 9);
    EXPECT_EQ(gPresentState.p3d.nebulaOn, 0xFF);
    gPlatformState.inFrontEnd = 0;
    gCoreState.loading = 1;
    Start("STARFIELD 1200 OFF 0\n");
    EXPECT_EQ(screen[100], 0);
    EXPECT_EQ(gCoreState.loading, 0);
    EXPECT_EQ(gPresentState.p3d.nebulaOn, 0);
    EXPECT_NE(FatalText([] { Start("STARFIELD 1200 5\n"); }).find("Unrecognized Token"), std::string::npos);
    // The surface points into the local vector, so it is reset before the vector goes away.
    gPlatformState.ScreenSurface = Surface{};
}

TEST_F(ObjectStatements, StarfieldCountsScriptKindsFromOneAndTakesThePlayersSystemAtZero) {
    SceneItem *player = MakeObject("Ship");
    player->systemNumber = 1;
    gWorldObjectsState.dunPlayerShip = player;
    // Kind k of the script is nebula kind k - 1; -1 and -2 are the special
    // skies. The entry shows which ramps were filled.
    struct Case {
        const char *line;
        int16_t stars;
        int entry;
        uint8_t rgb[3];
    } cases[] = {
        {"STARFIELD 50 ON 3 45\n", 50, 207, {0, 0, 198 * 31 / 32}},  // kind 2: one ramp to (0, 0, 198)
        {"STARFIELD 9999 ON 1 0\n", 1200, 192, {65, 0, 0}},          // kind 0: its second ramp starts at B
        {"STARFIELD 10 ON -1 0\n", 10, 176, {30, 0, 0}},
        {"STARFIELD 10 ON -2 0\n", 10, 192, {0, 40, 80}},
        {"STARFIELD 10 ON 0\n", 10, 192, {15, 28, 51}},  // system 1 is kind 19
    };
    // Each case starts from a reset sky, so the checked palette entry comes from that line alone;
    // a count of 9999 is held to 1200.
    for (const Case &c : cases) {
        P3DResetSkyState();
        Start(c.line);
        EXPECT_EQ(gPresentSkyState.stars.count, c.stars) << c.line;
        const uint8_t *e = P3DSkyPalette() + 4 * c.entry;
        EXPECT_EQ(e[0], c.rgb[0]) << c.line;
        EXPECT_EQ(e[1], c.rgb[1]) << c.line;
        EXPECT_EQ(e[2], c.rgb[2]) << c.line;
    }
    // Switched off, the sky is left as it was.
    Start("STARFIELD 10 OFF 3 0\n");
    EXPECT_EQ(P3DSkyPalette()[4 * 192 + 2], 51);
}

// ATTACH_LDS_FIELD widens object and model from 100 to 600, gives the dunContactScripted handler,
// sets a model flag and clears 0x200 on the item. OFF sets radius 100, dunCollideShips and 0x200
// again. The script's HUD globe is made on the first attach and reused afterwards.
TEST_F(ObjectStatements, AnLdsFieldWidensTheObjectAndGivesItTheScriptsGlobeOnce) {
    SceneItem *ship = MakeObject("Ship");
    TDP *root = dunAttachTDP(ship);
    ship->sim->radius = root->radius = 100;
    ship->flags |= 0x200;
    gScriptMissionState.scriptHud = nullptr;
    Start("ATTACH_LDS_FIELD Ship\n");
    EXPECT_EQ(ship->sim->radius, 600.0f);
    EXPECT_EQ(root->radius, 600.0f);
    EXPECT_EQ(ship->avatar->contactHandler, dunContactScripted);
    EXPECT_TRUE(root->flags & 0x8000);
    EXPECT_FALSE(ship->flags & 0x200);
    HUD *globe = gScriptMissionState.scriptHud;
    ASSERT_NE(globe, nullptr);
    Start("ATTACH_LDS_FIELD Ship OFF\n");
    EXPECT_EQ(ship->sim->radius, 100.0f);
    EXPECT_EQ(ship->avatar->contactHandler, dunCollideShips);
    EXPECT_TRUE(ship->flags & 0x200);
    Start("ATTACH_LDS_FIELD Ship ON\n");
    EXPECT_EQ(gScriptMissionState.scriptHud, globe) << "one globe a mission";
}

// SIZE sets the radius, ROT_REL turns the ship 90 degrees, and NOCONTACT OFF stamps the contact
// list as changed at the current game clock, 4321 here.
TEST_F(ObjectStatements, SizeRotRelAndNoContact) {
    SceneItem *ship = MakeObject("Ship");
    gCoreState.frame.dunGameClock = 4321;
    Start("SIZE Ship 750\nROT_REL Ship 90 0 0\nNOCONTACT Ship OFF\n");
    EXPECT_EQ(ship->sim->radius, 750.0f);
    EXPECT_NEAR(std::fabs(ship->sim->matrix.m[8]), 1.0f, 1e-5);
    EXPECT_EQ(gAiState.dunContactListChanged, 4321u);
    gCoreState.frame.dunGameClock = 0;
}

}  // namespace
