// The presentation's state records: the floor used for real (a 3D set-up
// from the sample data, a star field, a ship with a burst of sparks, frames
// drawn with the sky) and then reset is the floor a fresh process has.
#include <gtest/gtest.h>

#include "p3d_fixture.h"
#include "present/effects/effects_state.h"
#include "present/lwo/lwo_state.h"
#include "present/present_state.h"
#include "present/sky/sky_state.h"
#include "shape_files.h"

using namespace presenttest;

namespace {

class PresentStateRecord : public P3DTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.ok());
        Start(8);
    }
    SampleDataRoot root;
};

TEST_F(PresentStateRecord, AfterFramesDrawnTheResetGivesTheFreshFloor) {
    auto *corvette = static_cast<vt_model *>(LwoLoadModel("vek\\resource\\shapes\\corvette.lwo", nullptr, nullptr));
    ASSERT_NE(corvette, nullptr);
    SceneItem *ship = Object(corvette, 0, 0, 3000, 500);
    SceneItem *camera = Object(nullptr, 0, 0, 0, 10);
    P3DGenerateStarfield(300);
    gPresentState.p3d.nebulaOn = 1;
    P3DBuildBackgroundScenes();
    SpawnSparks(ship, 255, 255, 0, 255, 0, 0);
    for (int frame = 0; frame < 3; ++frame) P3DDrawViewWindow(View(&camera, 0, 0, 640, 480));

    EXPECT_NE(gPresentState.p3d.mainWorld, nullptr);
    EXPECT_EQ(gPresentSkyState.stars.count, 300);
    EXPECT_FALSE(gPresentState == PresentState{});
    EXPECT_FALSE(gPresentEffectsState == PresentEffectsState{});
    EXPECT_FALSE(gPresentSkyState == PresentSkyState{});
    EXPECT_FALSE(gPresentLwoState == PresentLwoState{});

    ResetPresentState();
    EXPECT_TRUE(gPresentState == PresentState{});
    EXPECT_TRUE(gPresentEffectsState == PresentEffectsState{});
    EXPECT_TRUE(gPresentSkyState == PresentSkyState{});
    EXPECT_TRUE(gPresentLwoState == PresentLwoState{});
}

}  // namespace
