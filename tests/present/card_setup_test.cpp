// The presentation on the 3D-card display: the scene's targets are the
// display's back and depth buffers, which stay the display's.
#include <gtest/gtest.h>

#include "core/core_state.h"
#include "core/options.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "render/drivers/output.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scene.h"
#include "shape_files.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/world_state.h"

namespace {

char gHostScreen;
vt_output_host gSilentHost = {"silent", [](void *, vt_boolean, vt_int_32, vt_int_32) -> void * { return &gHostScreen; },
                              [](void *, const void *, vt_int_32) {}, [](void *) {}};

class CardPresentation : public testing::Test {
protected:
    presenttest::SampleDataRoot root;
    PlatformHooks hooks{};
    void SetUp() override {
        ResetOptions();
        gCoreState.options.PixelDepth = 16;
        gCoreState.options.BytesPerPixel = 2;
        gCoreState.options.CardMode = 0;
        gPlatformState.TheDisplayMode = {640, 480, 16, nullptr, &gPlatformState.ScreenSurface};
        SetPlatformHooks(&hooks);
        VtOutputHostSet(&gSilentHost);
        SelectDeviceDriver();
        dunMsgInit();
        dunResetWorld();
        ASSERT_TRUE(DisplayOpen(&gPlatformState.TheDisplayMode));
    }
    void TearDown() override {
        DisplayClose();
        VtOutputHostSet(nullptr);
        SetPlatformHooks(nullptr);
        SelectFullScreenDriver();
        ResetOptions();
        gCoreState.options.PixelDepth = 8;
        gCoreState.options.BytesPerPixel = 1;
        gCoreState.options.CardMode = 0;
    }
};

TEST_F(CardPresentation, TheSceneRendersIntoTheDisplaysBuffers) {
    ASSERT_TRUE(root.ok());
    // A software set-up earlier in the run switched the sky colour off; the
    // card's set-up has its sky coloured again.
    gPresentState.p3d.skyColour = 0;
    P3DInitialise();
    EXPECT_EQ(gPresentState.p3d.skyColour, 1);
    ASSERT_NE(Display3dBack(), nullptr);
    EXPECT_EQ(gPresentState.p3d.screen, Display3dBack());
    EXPECT_EQ(gPresentState.p3d.colourTarget, Display3dBack());
    EXPECT_EQ(gPresentState.p3d.depth, Display3dDepth());
    // The cockpit panel renders with the back buffer unlocked and hands it
    // back locked to the 2D drawing.
    P3DRenderSceneToView(0);
    EXPECT_TRUE(Display3dBackLocked());
    // The end of the 3D system leaves the display's buffers to the display.
    vt_pixelmap *back = Display3dBack();
    P3DShutdown();
    EXPECT_EQ(Display3dBack(), back);
    EXPECT_EQ(gPresentState.p3d.screen, nullptr);
    EXPECT_NE(back->pixels, nullptr);
}

}  // namespace
