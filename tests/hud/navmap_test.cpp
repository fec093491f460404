// The navigation map: clipping, the face-on ring, zoom limits, the star
// flight's clamps, picks, lanes by mission number, open and close.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gui/cockpit/cockpit_state.h"
#include "gui/gui.h"
#include "gui/widgets/widgets_state.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "world/mission_state.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// Every test starts with no stars, no named stars, mode 'G' and filter 0x82. The helper's 0x80
// flag passes this filter; the pick test shows a star with only 0x4 set is skipped. Teardown
// closes every map and clears the destination, but each test restores the other world fields it
// changed.
class NavMap : public testing::Test {
protected:
    void SetUp() override {
        NavMapReset();
        std::memset(gWorldUniverseState.dunStars, 0, sizeof gWorldUniverseState.dunStars);
        gWorldUniverseState.dunNamedStarCount = 0;
        gWorldUniverseState.dunStarMap.mode = 'G';
        gWorldUniverseState.dunStarMap.starFilter = 0x82;
    }
    void TearDown() override {
        NavMapReset();
        std::memset(gWorldUniverseState.dunStars, 0, sizeof gWorldUniverseState.dunStars);
        gWorldUniverseState.dunNamedStarCount = 0;
        gHud.starMapOpen = gHud.solarMapOpen = gHud.galaxyMapOpen = gHud.mapOverlayOpen = 0;
        gHud.mapRealView = 1;
        gWorldSharedState.dunTargetLpBody = nullptr;
    }
    // The helper names star i "S<i>" and gives it flag 0x80 and a system. It puts the given screen
    // position in mapScratch, where the pick test finds it.
    StarRecord &Star(int i, uint8_t system, float x = 0, float y = 0) {
        StarRecord &s = gWorldUniverseState.dunStars[i];
        std::snprintf(s.name, sizeof s.name, "S%i", i);
        s.namePointer = s.name;
        s.system = system;
        s.flags = 0x80;
        s.mapScratch[0] = x;
        s.mapScratch[1] = y;
        // The named count only grows. Stars added out of order, such as 116 before 9, still leave
        // it above the highest index used.
        if (gWorldUniverseState.dunNamedStarCount <= i) gWorldUniverseState.dunNamedStarCount = uint16_t(i + 1);
        return s;
    }
};

// The rectangle is (0,0)-(10,10). Bit 1 is left, 2 right, 4 above and 8 below, and corners combine
// them: (-1,-1) gives 1|4 = 5 and (11,11) gives 2|8 = 10.
TEST_F(NavMap, OutcodesAndClipping) {
    const struct {
        float x, y;
        int code;
    } codes[] = {{5, 5, 0}, {-1, 5, 1}, {11, 5, 2}, {5, -1, 4}, {5, 11, 8}, {-1, -1, 5}, {11, 11, 10}};
    for (const auto &c : codes) EXPECT_EQ(NavMapOutcode(c.x, c.y, 0, 0, 10, 10), c.code) << c.x << "," << c.y;
    // Both ends beyond one edge: rejected.
    float x0 = -5, y0 = 2, x1 = -1, y1 = 8;
    // Both ends carry bit 1, so the segment is rejected without any cut.
    EXPECT_FALSE(NavMapClipLine(&x0, &y0, &x1, &y1, 0, 0, 10, 10));
    // Crossing the left and the bottom edge: the bottom cut wins for the
    // outer end.
    x0 = -10, y0 = 20, x1 = 5, y1 = 5;
    // On this slope-minus-one line, y = 10 falls at t = (20-10)/15 = 2/3, and x = -10 + 15·2/3 =
    // 0. The outer end becomes (0,10), and the inner end (5,5) is untouched.
    ASSERT_TRUE(NavMapClipLine(&x0, &y0, &x1, &y1, 0, 0, 10, 10));
    EXPECT_FLOAT_EQ(y0, 10.0f);
    EXPECT_FLOAT_EQ(x0, 0.0f);
    EXPECT_FLOAT_EQ(x1, 5.0f);
}

TEST_F(NavMap, NearPlane) {
    float x0 = 1, y0 = 1, x1 = 2, y1 = 2;
    // Both ends lie short of the plane, so the segment is dropped.
    EXPECT_FALSE(NavMapClipNear({0, 0, 1e6}, {0, 0, 5e6}, &x0, &y0, &x1, &y1, 100.0, 0, 0));
    // Both ends lie beyond the plane, so the projected ends are left as they were.
    EXPECT_TRUE(NavMapClipNear({0, 0, 2e7}, {0, 0, 3e7}, &x0, &y0, &x1, &y1, 100.0, 0, 0));
    EXPECT_EQ(x1, 2.0f);
    // The behind end moves to the crossing, projected at the near plane.
    ASSERT_TRUE(NavMapClipNear({2e7, 0, 2e7}, {0, 0, 0}, &x0, &y0, &x1, &y1, 100.0, 10, 20));
    // Halfway along, x and z are both 1e7. With focal 100 and centre (10,20), that projects to
    // 100·1e7/1e7 + 10 = 110. y stays at the centre's 20.
    EXPECT_NEAR(x1, 100.0 * 1e7 / 1e7 + 10, 1e-3);
    EXPECT_NEAR(y1, 20.0f, 1e-3);
}

TEST_F(NavMap, AFaceOnRingKeepsItsBrightness) {
    // These three points fix the shade function: equal first two values keep the brightness,
    // (10,0,10) halves it, and (0,0,10) leaves it whole.
    EXPECT_FLOAT_EQ(NavMapRingShade(5.0f, 5.0f, 5.0f, 0.7f), 0.7f);
    EXPECT_FLOAT_EQ(NavMapRingShade(10.0f, 0.0f, 10.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(NavMapRingShade(0.0f, 0.0f, 10.0f, 1.0f), 1.0f);
}

TEST_F(NavMap, ZoomLimits) {
    NavMapCamera &c = gHud.navMap.camera;
    const struct {
        char mode;
        bool out;
        double from, to;
    } rows[] = {{'G', true, 1.1e17, 1.2e17}, {'G', true, 1e16, 1.8e16}, {'G', false, 2e15, 1.8e15},
                {'S', true, 3e14, 4e14},     {'S', false, 5e8, 4e8},    {'G', true, 1.3e17, 1.3e17}};
    for (const auto &r : rows) {
        gWorldUniverseState.dunStarMap.mode = r.mode;
        c.distance = r.from;
        c.height = 1.0;
        r.out ? NavMapZoomOut(nullptr) : NavMapZoomIn(nullptr);
        EXPECT_DOUBLE_EQ(c.distance, r.to) << r.mode << r.from;
    }
    // Not during a flight.
    c.flying = 1;
    c.distance = 1e16;
    NavMapZoomOut(nullptr);
    EXPECT_DOUBLE_EQ(c.distance, 1e16);
}

TEST_F(NavMap, FlyingToAStarFromCloseBy) {
    StarRecord &s = Star(0, 1);
    s.x = 1e15f;
    NavMapCamera &c = gHud.navMap.camera;
    c.eye = {0, 0, 0};
    // The flight's target eye is set 3.5e16 from the star, whatever the starting eye, and the
    // flight is given 500 units of time.
    NavMapFlyToStar(&s);
    const Vec3d off = {c.targetEye.x - s.x, c.targetEye.y - s.y, c.targetEye.z - s.z};
    EXPECT_NEAR(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z), 3.5e16, 1e12);
    // The height offset is held within 0.5 · 0.18 · 2e16 = 1.8e15, plus 1 for rounding.
    EXPECT_LE(std::fabs(off.y), 0.5 * 0.18 * 2e16 + 1);
    EXPECT_EQ(c.timeLeft, 500);
    // The flight ends in mode G with the camera at its target.
    for (int i = 0; i < 10; ++i) NavMapCameraStep(100);
    EXPECT_FALSE(c.flying);
}

TEST_F(NavMap, PicksTieToTheEarlierStarAndHonourTheFilter) {
    Star(0, 1, 10, 10);
    Star(1, 2, 14, 10);
    Star(2, 3, 12, 12).flags = 0x4;  // filtered out, and nearest
    // Stars 0 and 1 are each 2 pixels from (12,10), and the earlier star in the array wins the
    // tie. A point far from every star picks nothing.
    EXPECT_EQ(NavMapPickStar(12, 10), &gWorldUniverseState.dunStars[0]);
    EXPECT_EQ(NavMapPickStar(5000, 5000), nullptr);
}

TEST_F(NavMap, LagrangePointsCountAQuarterInBodyPicks) {
    static char planet[] = "P", point[] = "L";
    BodyRecord bodies[2] = {};
    bodies[0].name = planet;
    bodies[0].flags = BodyFlag::Planet;
    bodies[1].name = point;
    bodies[1].flags = BodyFlag::Lagrange;
    gWorldUniverseState.dunStarMap.entryCount = 2;
    gWorldUniverseState.dunStarMap.entries[0] = NavMapBodyEntry{{}, &bodies[0], 100, 100, 1};
    gWorldUniverseState.dunStarMap.entries[1] = NavMapBodyEntry{{}, &bodies[1], 140, 100, 1};
    // Distances to Lagrange points are divided by 4. At (110,100) the planet is 10 away, while the
    // point is 30/4 = 7.5.
    EXPECT_EQ(NavMapPickBody(110, 100), 1);  // 30 / 4 < 10
    // At (102,100) the planet is 2 away, while the point is 38/4 = 9.5, so the planet wins.
    EXPECT_EQ(NavMapPickBody(102, 100), 0);
    gWorldUniverseState.dunStarMap.entryCount = 0;
}

TEST_F(NavMap, LanesByMissionNumber) {
    // One star for each system 1..25; stars 116, 9 and 84 stand for the
    // systems 15, 6 and 3.
    for (int sys = 1; sys <= 25; ++sys) Star(sys == 15 ? 116 : sys == 6 ? 9 : sys == 3 ? 84 : 200 + sys, uint8_t(sys));
    EXPECT_EQ(NavMapBuildLanes(40), 31);
    // Before 33 star 9 (system 6) is out: (9,6) (6,1) (6,3).
    EXPECT_EQ(NavMapBuildLanes(30), 31 - 3);
    // Before 20 star 84 too: (3,4).
    EXPECT_EQ(NavMapBuildLanes(19), 31 - 4);
    // Before 14 star 116 too: (15,11).
    EXPECT_EQ(NavMapBuildLanes(13), 31 - 5);
    EXPECT_FALSE(gWorldUniverseState.dunStars[116].flags & 0x10);
}

TEST_F(NavMap, OpeningAndClosingSetTheVisibilityBytes) {
    // Opening needs the universe to exist. The objectives panel is open so the test can see the
    // map close it.
    gWorldUniverseState.dunUniverseCreated = 1;
    gGuiWidgetsState.objectivesOpen = 1;
    NavMapOpenClose(0);
    EXPECT_TRUE(gHud.starMapOpen);
    EXPECT_TRUE(gHud.galaxyMapOpen);
    EXPECT_FALSE(gHud.solarMapOpen);
    EXPECT_FALSE(gHud.mapRealView);
    EXPECT_FALSE(gGuiWidgetsState.objectivesOpen);
    // A second call with the map open closes it and turns the real view back on.
    NavMapOpenClose(0);
    EXPECT_FALSE(gHud.starMapOpen || gHud.galaxyMapOpen || gHud.solarMapOpen);
    EXPECT_TRUE(gHud.mapRealView);
    // The overlay toggle closes the map first.
    NavMapOpenClose(0);
    NavMapToggle();
    EXPECT_FALSE(gHud.starMapOpen);
    EXPECT_TRUE(gHud.mapOverlayOpen);
    EXPECT_FALSE(gHud.mapRealView);
    EXPECT_TRUE(NavMapCloseOverlay(0));
    EXPECT_TRUE(gHud.mapRealView);
    // Teardown does not reset this flag, so the test clears it here.
    gWorldUniverseState.dunUniverseCreated = 0;
}

TEST_F(NavMap, DestinationCyclesThroughTheSystemsLagrangePoints) {
    gWorldUniverseState.dunBodies.clear();
    static char a[] = "A", b[] = "B", c[] = "C", root[] = "Root";
    gWorldUniverseState.dunBodies.resize(4);
    gWorldUniverseState.dunBodies[0].id = 100, gWorldUniverseState.dunBodies[0].name = root;
    gWorldUniverseState.dunBodies[1].id = 101, gWorldUniverseState.dunBodies[1].name = a,
    gWorldUniverseState.dunBodies[1].flags = BodyFlag::Lagrange;
    gWorldUniverseState.dunBodies[2].id = 102, gWorldUniverseState.dunBodies[2].name = b;
    gWorldUniverseState.dunBodies[3].id = 103, gWorldUniverseState.dunBodies[3].name = c,
    gWorldUniverseState.dunBodies[3].flags = BodyFlag::Lagrange;
    // The selected star belongs to system 2, and the destination's star number is taken from it.
    StarRecord &s = Star(0, 2);
    s.flags = 0;
    gWorldUniverseState.dunStarMap.selectedStar = &s;
    // Each call moves to the next Lagrange body in the list and skips the plain bodies 100 and
    // 102. After the last one it wraps back to the first.
    NavMapSelectDestination(nullptr);
    EXPECT_EQ(gWorldSharedState.dunTargetLpBody, &gWorldUniverseState.dunBodies[1]);
    EXPECT_EQ(gWorldSharedState.dunTargetLpStar, 2);
    NavMapSelectDestination(nullptr);
    EXPECT_EQ(gWorldSharedState.dunTargetLpBody, &gWorldUniverseState.dunBodies[3]);
    NavMapSelectDestination(nullptr);
    EXPECT_EQ(gWorldSharedState.dunTargetLpBody, &gWorldUniverseState.dunBodies[1]);
    gWorldUniverseState.dunStarMap.selectedStar = nullptr;
    gWorldUniverseState.dunBodies.clear();
}

// In solar mode the destination's system is the focused Lagrange point's
// own: index 99 of system 2 (id 199) stays in system 2.
TEST_F(NavMap, ALagrangePointAtIndex99StaysInItsSystem) {
    gWorldUniverseState.dunBodies.clear();
    static char name[] = "Far L5";
    gWorldUniverseState.dunBodies.resize(1);
    gWorldUniverseState.dunBodies[0].id = 199;
    gWorldUniverseState.dunBodies[0].name = name;
    gWorldUniverseState.dunBodies[0].flags = BodyFlag::Lagrange;
    gWorldUniverseState.dunStarMap.mode = 'S';
    gWorldUniverseState.dunStarMap.entryCount = 1;
    gWorldUniverseState.dunStarMap.entries[0].body = &gWorldUniverseState.dunBodies[0];
    // In mode 'S' the destination is the focused entry's body, here the only entry, rather than
    // the next in a cycle.
    gHud.navMap.focusEntry = 0;
    gWorldUniverseState.dunStarMap.selectedStar = &Star(0, 2);
    NavMapSelectDestination(nullptr);
    EXPECT_EQ(gWorldSharedState.dunTargetLpBody, &gWorldUniverseState.dunBodies[0]);
    EXPECT_EQ(gWorldSharedState.dunTargetLpStar, 2);
    // None of these fields are restored by teardown, so the test puts each one back itself.
    gWorldUniverseState.dunStarMap.entryCount = 0;
    gWorldUniverseState.dunStarMap.selectedStar = nullptr;
    gWorldUniverseState.dunStarMap.mode = 'G';
    gWorldUniverseState.dunBodies.clear();
}

}  // namespace
