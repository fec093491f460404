// The steering helpers: the angle measures and axis controllers, the speed
// laws, the point steering's choice of facing, velocity matching, damping and
// the braking step; and that the demands really turn a ship the right way
// under the world's flight step.
#include <cmath>

#include "ai/ai_state.h"
#include "ai_fixture.h"
#include "core/core_state.h"
#include "world/flight/flight.h"

namespace {

using ruvotest::AiShip;

// Indices into the three-element turnDemand and turnRemaining arrays. The align test below pairs a
// rotation about Y with index 1, about Z with index 2 and about X with index 0.
constexpr int kPitch = 0, kYaw = 1, kRoll = 2;

// The rows pin the measures. AxisAngle gives 0 while the side component is under 0.07 and the nose
// component is positive; otherwise it gives minus the angle in degrees, so 0.5 against 0.866 is
// -30. With the nose component negative it saturates at ±90 by the side's sign, and straight
// behind counts as -90. RollAngle is the angle whose tangent is a/b, so 0.04 over 0.06 gives
// 33.69; both 0.04 and 0.04 and two zeros give 0.
TEST(AngleMeasures, DeadZonesAndBehindTheShip) {
    struct Row {
        const char *what;
        float (*measure)(float, float);
        float a, b, angle;
    } rows[] = {
        {"inside the dead zone", dunai_AxisAngle, 0.06f, 0.998f, 0.0f},
        {"the dead zone ends at 0.07", dunai_AxisAngle, 0.07f, 0.9975f, -4.0142f},
        {"small but behind: no dead zone", dunai_AxisAngle, 0.06f, -0.1f, -90.0f},
        {"behind on the other side", dunai_AxisAngle, -0.06f, -0.1f, 90.0f},
        {"straight behind", dunai_AxisAngle, 0.0f, -1.0f, -90.0f},
        {"30 degrees", dunai_AxisAngle, 0.5f, 0.8660254f, -30.0f},
        {"-30 degrees", dunai_AxisAngle, -0.5f, 0.8660254f, 30.0f},
        {"no dead zone", dunai_AxisAngleNoDeadZone, 0.06f, 0.998f, -3.4405f},
        {"a component past 1 is taken as 1", dunai_AxisAngle, 1.5f, 0.0f, -90.0f},
        {"roll dead zone", dunai_RollAngle, 0.04f, 0.04f, 0.0f},
        {"roll outside it", dunai_RollAngle, 0.04f, 0.06f, 33.690f},
        {"roll of a component past 1", dunai_RollAngle, 1.5f, 0.0f, 90.0f},
        {"roll of nothing", dunai_RollAngle, 0.0f, 0.0f, 0.0f},
    };
    for (const Row &r : rows) EXPECT_NEAR(r.measure(r.a, r.b), r.angle, 1e-3) << r.what;
}

// The rows fit one rule. The new demand is the mean of the old demand and a full demand of 100
// times the scale squared, signed by the angle and cut to angle/30 of it inside 30 degrees. The
// result is the scale times (1 - |angle|/90) squared. So 0 then 60 degrees gives a demand of 50
// and a result of (30/90)² = 1/9, and 15 degrees gives (0 + 50)/2 = 25 and (75/90)² = 0.694.
TEST(AxisControl, HalfWayScaledAndFallingOffInside30Degrees) {
    struct Row {
        const char *what;
        float before, angle, scale, demand, result;
    } rows[] = {
        {"half-way to full", 0.0f, 60.0f, 1.0f, 50.0f, 1.0f / 9.0f},
        {"and again", 50.0f, 60.0f, 1.0f, 75.0f, 1.0f / 9.0f},
        {"the other way", 50.0f, -60.0f, 1.0f, -25.0f, 1.0f / 9.0f},
        {"scaled by s^2, the result by s", 0.0f, 60.0f, 0.5f, 12.5f, 1.0f / 18.0f},
        {"inside 30 degrees it falls off", 0.0f, 15.0f, 1.0f, 25.0f, 0.6944444f},
        {"on the nose", 80.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {"straight behind", 0.0f, -90.0f, 1.0f, -50.0f, 0.0f},
    };
    for (const Row &r : rows) {
        SceneItem *ship = AiShip();
        ship->turnDemand[kPitch] = r.before;
        EXPECT_NEAR(dunai_PitchControl(ship, r.angle, nullptr, r.scale), r.result, 1e-5) << r.what;
        EXPECT_NEAR(ship->turnDemand[kPitch], r.demand, 1e-4) << r.what;
        // The angle asked for is stored as the turn still to go, exactly and unscaled, even in the
        // half-scale row.
        EXPECT_EQ(ship->turnRemaining[kPitch], r.angle) << r.what;
    }
    // Roll: the cube, no scale.
    SceneItem *ship = AiShip();
    // Roll uses the cube where pitch uses the square: (1 - 45/90)³ = 0.125. Its demand steps
    // half-way from 0 to 100.
    EXPECT_NEAR(dunai_RollControl(ship, 45.0f, nullptr), 0.125f, 1e-6);
    EXPECT_EQ(ship->turnDemand[kRoll], 50.0f);
    EXPECT_EQ(ship->turnRemaining[kRoll], 45.0f);
}

// dunai_TurnRates marks the ship as turned this frame. Until that flag is cleared, any later
// request, whether through TurnRates or a single axis, returns 0 and leaves the first request's
// demands in place.
TEST(AxisControl, OnlyTheFirstTurnRequestOfAFrameCounts) {
    SceneItem *ship = AiShip();
    const Vec3 right = {0.5f, 0.0f, 0.8660254f};
    // This point is 30 degrees right of the nose with z 0.866, past the 0.85 band, so the ship
    // only yaws and the roll demand stays 0.
    EXPECT_GT(dunai_TurnRates(ship, right, nullptr), 0.0f);
    EXPECT_TRUE(ship->sim->flags & SimFlag::TurnedThisFrame);
    const float yaw = ship->turnDemand[kYaw];
    EXPECT_GT(yaw, 0.0f);
    EXPECT_EQ(dunai_TurnRates(ship, {-0.5f, 0.0f, 0.8660254f}, nullptr), 0.0f);
    EXPECT_EQ(dunai_YawControl(ship, -60.0f, nullptr, 1.0f), 0.0f);
    EXPECT_EQ(dunai_RollControl(ship, -60.0f, nullptr), 0.0f);
    EXPECT_EQ(ship->turnDemand[kYaw], yaw);
    EXPECT_EQ(ship->turnDemand[kRoll], 0.0f);
    // The next frame's request counts again.
    ship->sim->flags &= ~SimFlag::TurnedThisFrame;
    // With the flag cleared, the left turn is taken and the yaw still to go becomes negative.
    dunai_TurnRates(ship, {-0.5f, 0.0f, 0.8660254f}, nullptr);
    EXPECT_LT(ship->turnRemaining[kYaw], 0.0f);
}

// Far off the nose the ship rolls, near it it yaws: the roll weight w is 1
// below z 0.7, 0 from 0.85, linear between.
TEST(TurnRates, RollWeightBands) {
    // At z 0.775 the weight is (0.85 - 0.775)/0.15 = 0.5, and at 0.8 it is 0.05/0.15 = 1/3. Both
    // 0.699 and 0.7 still get the full roll.
    struct Row {
        float z, w;
    } rows[] = {{0.5f, 1.0f},        {0.699f, 1.0f}, {0.7f, 1.0f}, {0.775f, 0.5f},
                {0.8f, 1.0f / 3.0f}, {0.85f, 0.0f},  {0.95f, 0.0f}};
    for (const Row &r : rows) {
        // Up and to the right, at the given nose component.
        const float side = std::sqrt((1.0f - r.z * r.z) / 2.0f);
        // Equal x and y with the given z make a unit vector; z 0.8 gives a side of sqrt(0.36/2) =
        // 0.424.
        const Vec3 d = {side, side, r.z};
        SceneItem *ship = AiShip();
        dunai_TurnRates(ship, d, nullptr);
        // The expectations reuse the angle measures: yaw is minus the axis angle of x against z,
        // roll is the roll angle of x and y, and pitch gets its full, unweighted axis angle of y
        // against z.
        const float yaw = -dunai_AxisAngle(d.x, d.z), roll = dunai_RollAngle(d.x, d.y);
        EXPECT_NEAR(ship->turnRemaining[kRoll], roll * r.w, 1e-3) << r.z;
        EXPECT_NEAR(ship->turnRemaining[kYaw], yaw * (1.0f - r.w), 1e-3) << r.z;
        EXPECT_NEAR(ship->turnRemaining[kPitch], dunai_AxisAngle(d.y, d.z), 1e-3) << r.z;
    }
    // Below the ship the roll turns the other way, to pitch down onto it.
    SceneItem *ship = AiShip();
    // Here z is 0, under 0.7, so roll carries full weight. The same point above the ship would
    // give RollAngle(0.5, 0.5) = +45.
    dunai_TurnRates(ship, {0.5f, -0.5f, 0.0f}, nullptr);
    EXPECT_NEAR(ship->turnRemaining[kRoll], -45.0f, 1e-3);
    EXPECT_GT(ship->turnRemaining[kPitch], 0.0f);
}

// The rows fit a default law v = sqrt(0.8·a·d) capped at vmax: 0.8 × 6000 × 100000 = 4.8e8, whose
// root is 21908.9. Stopping halves that product, giving 15491.9. Standoff applies the default law
// to d - k outside k and its negative to k - d inside, so 5000 gives -4899. The hold band gives
// the default law of d - k outside k, 0 from k down to just above k/2, and full reverse at k/2 or
// closer.
TEST(SpeedLaws, Table) {
    // a = 6000, vmax = 65000; the standoff distance k = 10000.
    struct Row {
        const char *what;
        SpeedLimitFn law;
        float distance, speed;
    } rows[] = {
        {"default", dunai_DefaultSpeedLimit, 100000.0f, 21908.902f},
        {"default at top speed", dunai_DefaultSpeedLimit, 1e7f, 65000.0f},
        {"approach = default", dunai_ApproachSpeedLimit, 100000.0f, 21908.902f},
        {"stopping", dunai_StoppingSpeedLimit, 100000.0f, 15491.933f},
        {"minimum", dunai_MinimumSpeedLimit, 0.0f, 500.0f},
        {"minimum above 500", dunai_MinimumSpeedLimit, 100000.0f, 21908.902f},
        {"cruise", dunai_CruiseSpeedLimit, 5.0f, 35000.0f},
        {"standoff outside", dunai_StandoffSpeedLimit, 110000.0f, 21908.902f},
        {"standoff inside backs away", dunai_StandoffSpeedLimit, 5000.0f, -4898.979f},
        {"standoff far outside", dunai_StandoffSpeedLimit, 1e9f, 65000.0f},
        {"hold band outside: default law of d - k", dunai_HoldBandSpeedLimit, 20000.0f, 6928.203f},
        {"hold band at k", dunai_HoldBandSpeedLimit, 10000.0f, 0.0f},
        {"hold band inside", dunai_HoldBandSpeedLimit, 7000.0f, 0.0f},
        {"hold band at k/2", dunai_HoldBandSpeedLimit, 5000.0f, -65000.0f},
        {"hold band close", dunai_HoldBandSpeedLimit, 4000.0f, -65000.0f},
    };
    SceneItem *ship = AiShip();
    // The standoff k is read through the ship's avatar; acceleration and top speed come with the
    // profile.
    ship->avatar->standoff = 10000;
    const FlightParams *profile = dunai_ProfileOf(ship);
    for (const Row &r : rows) EXPECT_NEAR(r.law(ship, profile, r.distance), r.speed, 0.05) << r.what;
    // Inside a standoff far larger than the ship can stop from, never faster
    // than top speed either way.
    ship->avatar->standoff = 2000000000;
    // The back-away law would give sqrt(0.8 × 6000 × 2e9), about 3.1 million. The result is
    // clamped to -65000.
    EXPECT_EQ(dunai_StandoffSpeedLimit(ship, profile, 0.0f), -65000.0f);
}

// Which way the point steering turns the ship shows the facing it chose:
// up is a pitch of -90, right a roll of +90, left a roll of -90.
TEST(SteerTowards, ChoosesItsFacing) {
    // right serves as a point velocity along +x; left and none serve as facings.
    const Vec3 right = {1000, 0, 0}, left = {-1, 0, 0}, none = {0, 0, 0};
    struct Row {
        const char *what;
        Vec3 point;
        const Vec3 *velocity, *facing;
        float pitch, roll;
    } rows[] = {
        {"far: the point", {0, 400000, 0}, &right, nullptr, -90.0f, 0.0f},
        {"near a moving point: along its velocity", {0, 200000, 0}, &right, nullptr, 0.0f, 90.0f},
        {"near a fixed point: the point", {0, 200000, 0}, nullptr, nullptr, -90.0f, 0.0f},
        {"a facing given wins", {0, 400000, 0}, &right, &left, 0.0f, -90.0f},
        {"a zero facing keeps the nose", {0, 400000, 0}, &right, &none, 0.0f, 0.0f},
    };
    // With the point straight up, a pitch of -90 means the nose was sent at the point, while a
    // roll of ±90 means the ship banked to face along ±x. Near is 200000 here and far is 400000;
    // no boundary between them is pinned.
    for (const Row &r : rows) {
        SceneItem *ship = AiShip();
        dunai_SteerTowards(ship, r.point, r.velocity, r.facing, nullptr);
        EXPECT_NEAR(ship->turnRemaining[kPitch], r.pitch, 0.1) << r.what;
        EXPECT_NEAR(ship->turnRemaining[kRoll], r.roll, 0.1) << r.what;
    }
}

// Closeness fits 1 - d/100000 with a floor of 0: 50000 gives 0.5, and 100000 or more gives 0. The
// distance used is kept in gAiState.dunai_LastSteerDistance.
TEST(SteerTowards, ClosenessAndLookAheadDistance) {
    struct Row {
        float z, closeness;
    } rows[] = {{250000.0f, 0.0f}, {100000.0f, 0.0f}, {50000.0f, 0.5f}, {0.0f, 1.0f}};
    for (const Row &r : rows) {
        SceneItem *ship = AiShip();
        EXPECT_NEAR(dunai_SteerTowards(ship, {0, 0, r.z}, nullptr, nullptr, nullptr), r.closeness, 1e-6) << r.z;
        EXPECT_EQ(gAiState.dunai_LastSteerDistance, r.z);
    }
    // The look-ahead is a quarter of a second of both motions.
    SceneItem *ship = AiShip();
    ship->sim->velocity = {0, 0, 40000};
    const Vec3 velocity = {0, 0, 20000};
    // Both motions are projected a quarter second ahead: 100000 + 0.25 × 20000 - 0.25 × 40000 =
    // 95000.
    dunai_SteerTowards(ship, {0, 0, 100000}, &velocity, nullptr, nullptr);
    EXPECT_EQ(gAiState.dunai_LastSteerDistance, 95000.0f);
}

TEST(Steering, NoNanFromAZeroVector) {
    // The ship sits exactly on the points used below, so every direction worked out from them has
    // zero length.
    SceneItem *ship = AiShip(100, 200, 300);
    const Vec3 still = {0, 0, 0};
    const float results[] = {
        dunai_SteerTowards(ship, {100, 200, 300}, &still, nullptr, nullptr),
        dunai_SteerToStopAt(ship, {100, 200, 300}, nullptr, 0.0f),
        dunai_SlideToPoint(ship, {100, 200, 300}, still, nullptr, 9000.0f),
        dunai_TurnRates(ship, still, nullptr),
        dunai_SteerAlongVector(ship, still, nullptr),
        dunai_RollYawToward(ship, still, nullptr),
        dunai_MatchVelocity(ship, still, nullptr),
    };
    for (float r : results) EXPECT_FALSE(std::isnan(r));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(std::isnan(ship->turnDemand[i])) << i;
        EXPECT_FALSE(std::isnan(ship->turnRemaining[i])) << i;
    }
    EXPECT_FALSE(std::isnan(ship->sim->thrust.x) || std::isnan(ship->sim->thrust.y) || std::isnan(ship->sim->thrust.z));
    // Stopping at the ship's own position reports exactly 1.
    EXPECT_EQ(dunai_SteerToStopAt(ship, {100, 200, 300}, nullptr, 0.0f), 1.0f);
}

TEST(MatchVelocity, OfZeroKeepsTheNoseAndBrakesWithTheMainDrive) {
    SceneItem *ship = AiShip();
    // Turning 30 degrees about Y takes the nose, the matrix's third row, off world z, so thrust
    // given in the wrong axes would show.
    MatRotateY(30.0f, ship->sim->matrix);
    const Vec3 nose = {ship->sim->matrix.m[8], ship->sim->matrix.m[9], ship->sim->matrix.m[10]};
    // 10000 along the nose plus 3000 along world x is about 11500 forward and 2600 sideways in the
    // ship's axes.
    ship->sim->velocity = {nose.x * 10000.0f + 3000.0f, 0.0f, nose.z * 10000.0f};
    const FlightParams *profile = dunai_ProfileOf(ship);
    EXPECT_EQ(dunai_MatchVelocity(ship, {0, 0, 0}, profile), 0.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ship->turnDemand[i], 0.0f) << i;
    // The brake is the profile's full 6000 against the motion, in the ship's axes. Its z is about
    // -6000 × 11500 / 11790 = -5852, under -5000; in world axes it would only be about -4400.
    EXPECT_NEAR(VecLength(ship->sim->thrust), 6000.0, 0.01);
    EXPECT_LT(ship->sim->thrust.z, -5000.0f);
    // A slow drift is taken out whole, and the result says how near.
    ship->sim->velocity = {nose.x * 1000.0f, 0.0f, nose.z * 1000.0f};
    // A 1000 drift is under the 6000 limit, so the thrust cancels it exactly.
    EXPECT_NEAR(dunai_MatchVelocity(ship, {0, 0, 0}, profile), 0.5f, 1e-5);
    EXPECT_NEAR(ship->sim->thrust.z, -1000.0f, 0.01);
}

// Speed under 1000 is zeroed and thrust under 300 is cleared, and each adds 0.5 to the result:
// both give 1, either alone gives 0.5, neither gives 0. Exactly 1000 or 300 does not count as at
// rest.
TEST(Damping, RestBelow1000AndBelow300) {
    struct Row {
        float speed, thrust, result;
        bool stopped, quiet;
    } rows[] = {{999, 299, 1.0f, true, true},
                {1000, 299, 0.5f, false, true},
                {999, 300, 0.5f, true, false},
                {1000, 300, 0.0f, false, false}};
    for (const Row &r : rows) {
        SceneItem *ship = AiShip();
        ship->sim->velocity = {0, r.speed, 0};
        ship->sim->thrust = {r.thrust, 0, 0};
        EXPECT_EQ(dunai_DampResidualMotion(ship), r.result) << r.speed << " " << r.thrust;
        EXPECT_EQ(ship->sim->velocity.y == 0.0f, r.stopped) << r.speed;
        EXPECT_EQ(ship->sim->thrust.x == 0.0f, r.quiet) << r.thrust;
    }
    // Relative to the target: the ship takes its velocity.
    SceneItem *ship = AiShip(), *target = AiShip();
    target->sim->velocity = {5000, 0, 0};
    ship->sim->velocity = {5999, 0, 0};
    ship->sim->target = target;
    // The relative form measures against the target's velocity: 5999 - 5000 = 999 is under 1000,
    // so the ship is set to 5000 and, with no thrust, reports 1.
    EXPECT_EQ(dunai_DampResidualMotionRelative(ship), 1.0f);
    EXPECT_EQ(ship->sim->velocity.x, 5000.0f);
}

TEST(IdleFlight, BrakesInTheShipsAxesWithinItsThrust) {
    SceneItem *ship = AiShip();
    // Turned 90 degrees about Y, the ship's axes differ from the world's, so the checks below show
    // the braking is done in ship axes.
    MatRotateY(90.0f, ship->sim->matrix);
    // Local velocity (10000, -2000, 9000): right, down and ahead.
    Vec3 local = {10000, -2000, 9000}, world;
    MatTransformPointTransposed(world, local, ship->sim->matrix);
    ship->sim->velocity = world;
    ship->turnDemand[kYaw] = 40.0f;
    // Each axis brakes against its own velocity: sideways by 0.75 × 6000 = 4500, along the nose by
    // the full 6000, and the 2000 downward drift is cancelled outright since it is under its
    // limit. The yaw demand is untouched, and the local velocity is kept in bodyVelocity.
    EXPECT_EQ(dunai_IdleFlight(ship), 0.0f);
    EXPECT_NEAR(ship->sim->thrust.x, -4500.0f, 0.01);  // 0.75 a sideways
    EXPECT_NEAR(ship->sim->thrust.y, 2000.0f, 0.01);
    EXPECT_NEAR(ship->sim->thrust.z, -6000.0f, 0.01);  // a along the nose
    EXPECT_NEAR(ship->sim->bodyVelocity.x, 10000.0f, 0.01);
    EXPECT_EQ(ship->turnDemand[kYaw], 40.0f);
    // In a gravity well the ship holds the velocity it has: no thrust.
    SceneItem *body = AiShip();
    // With the flag and a gravity body both set, all three thrust components come out 0.
    ship->flags |= SceneFlag::InGravityWell;
    ship->sim->gravity.body = body;
    dunai_IdleFlight(ship);
    EXPECT_EQ(ship->sim->thrust.x, 0.0f);
    EXPECT_EQ(ship->sim->thrust.y, 0.0f);
    EXPECT_EQ(ship->sim->thrust.z, 0.0f);
}

// A 30-degree offset about one axis gives 1 - 30/90 = 2/3, stores the signed offset as the turn
// still to go, and asks ±100 on that axis.
TEST(AlignToMatrix, EachAxisDeflectsTowardsTheRotationThatGetsThere) {
    struct Row {
        void (*rotation)(float, Mat4 &);
        int axis;
        float degrees;
    } rows[] = {{MatRotationY, 1, 30.0f},  {MatRotationY, 1, -30.0f}, {MatRotationZ, 2, 30.0f},
                {MatRotationZ, 2, -30.0f}, {MatRotationX, 0, 30.0f},  {MatRotationX, 0, -30.0f}};
    for (const Row &r : rows) {
        SceneItem *ship = AiShip();
        Mat4 m;
        MatIdentity(m);
        r.rotation(r.degrees, m);
        EXPECT_NEAR(dunai_AlignToMatrix(ship, m), 2.0f / 3.0f, 1e-3) << r.axis << " " << r.degrees;
        EXPECT_NEAR(ship->turnRemaining[r.axis], r.degrees, 1e-3) << r.axis;
        EXPECT_EQ(ship->turnDemand[r.axis], r.degrees > 0 ? 100.0f : -100.0f) << r.axis;
    }
    // Yaw off by 45 degrees halves what the roll and pitch may ask.
    SceneItem *ship = AiShip();
    Mat4 m;
    MatIdentity(m);
    MatRotationY(45.0f, m);
    // Roll and pitch have no offset here, yet both demands come out at 50, half of the full 100.
    dunai_AlignToMatrix(ship, m);
    EXPECT_NEAR(ship->turnDemand[kRoll], 50.0f, 1e-3);
    EXPECT_NEAR(ship->turnDemand[kPitch], 50.0f, 1e-3);
}

// The demands and the world's turning step agree on signs: a ship turned
// each frame at a point behind, above and to the side brings its nose onto it.
TEST(Steering, TheFlightStepBringsTheNoseRound) {
    const Vec3 points[] = {{100000, 50000, -100000}, {-100000, -60000, -20000}, {20000, 80000, 100000}};
    for (const Vec3 &p : points) {
        SceneItem *ship = AiShip();
        gCoreState.frame.dunFrameStep = 2;
        gCoreState.frame.dunFrameSeconds = 0.02f;
        for (int frame = 0; frame < 500; ++frame) {
            // Without clearing the flag, only the first frame's request would count.
            ship->sim->flags &= ~SimFlag::TurnedThisFrame;
            // The point is fixed in world space, so it is re-expressed in the ship's frame every
            // frame.
            dunai_TurnRates(ship, dunai_ToLocalDirection(ship->sim->matrix, p), dunai_ProfileOf(ship));
            Mat4 m = ship->sim->matrix;
            dunTurnShip(ship, &m);
            // The translation is cleared after each turn so only the rotation carries into the
            // next frame.
            m.m[12] = m.m[13] = m.m[14] = 0.0f;
            ship->sim->matrix = m;
        }
        Vec3 to = p;
        VecNormalise(to);
        const Vec3 nose = {ship->sim->matrix.m[8], ship->sim->matrix.m[9], ship->sim->matrix.m[10]};
        // A dot product above 0.99 puts the nose within about 8 degrees of the point after 500
        // frames of 0.02 seconds.
        EXPECT_GT(VecDot(nose, to), 0.99) << p.x << " " << p.y << " " << p.z;
    }
}

}  // namespace
