// The platform floor's state after real work, and after its reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/options.h"
#include "os/media/audio.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/smack.h"
#include "platform/sound.h"
#include "platform/video.h"

namespace {

int64_t StandingClock() { return 0; }

TEST(PlatformState, ResetGivesBackAFreshProcesssState) {
    const std::filesystem::path old = std::filesystem::current_path();
    const char *data = std::getenv("RUVO_DATA");
    std::filesystem::current_path(data ? data : "data");
    // From a fresh start, whatever the tests before this one left.
    ResetOptions();
    ResetPlatformState();

    // A window display with a palette, a key with its character and the
    // mouse, the joystick's start, a sound playing and a line spoken, a film
    // in a window, the calls up and the film clock of a test.
    SelectWindowDriver();
    ASSERT_TRUE(DisplayOpen(&gPlatformState.TheDisplayMode));
    const std::vector<uint8_t> palette(1024, 7);
    DisplaySetPalette(palette.data());
    OnKeyDown(nullptr, 0, 1, 0x1E, 0x1E);
    OnCharMessage(nullptr, 'a');
    OnMouseMove(nullptr, 100, 120, 0);
    JoystickInit();
    osAudioOpen(true);
    SoundInit();
    SoundPlay(0, 0, 0, 0, 1);
    ASSERT_NE(SpeechPlayFile("vek\\resource\\sounds\\11.wav"), nullptr);
    Smack *clip = nullptr;
    ASSERT_TRUE(VideoOpenInWindow(&clip, "card160a.smk", 0, 0, 0, 0));
    PlatformHooks hooks{};
    hooks.markRedraw = [] {};
    SetPlatformHooks(&hooks);
    SmackSetClock(StandingClock);
    MakeVideoPath("entry.smk");
    const int32_t voice = gPlatformState.SoundSlots[0].buffer;
    std::filesystem::current_path(old);

    const auto fresh = std::make_unique<PlatformState>();
    EXPECT_FALSE(gPlatformState == *fresh);
    EXPECT_TRUE(gPlatformState.window.open);
    EXPECT_NE(gPlatformState.SoundListHead, nullptr);
    EXPECT_TRUE(osVoiceIsPlaying(voice));
    EXPECT_TRUE(VideoWindowOpen(clip));
    ResetPlatformState();
    EXPECT_TRUE(gPlatformState == *fresh);
    EXPECT_EQ(gPlatformState.ScreenSurface.pixels, nullptr);
    EXPECT_EQ(gPlatformState.TheDisplayMode.screen, &gPlatformState.ScreenSurface);
    EXPECT_FALSE(osVoiceIsPlaying(voice));
    EXPECT_FALSE(VideoWindowOpen(clip));
    osAudioClose();
    ResetOptions();
}

}  // namespace
