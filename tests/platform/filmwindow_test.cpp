/*
 * Exercises film playback: the zoom value the video window takes for each screen size, an intro
 * list played to its end inside a small main loop, and the MPEG player's quick return on a
 * missing, junk or truncated file. The intro test changes into the directory named by RUVO_DATA
 * and installs a hook to see the intro end. It then drives the window with VideoWindowStep,
 * passing queued system messages to GameWndProc until MciPlaying drops. Afterwards it checks the
 * playing flags in gPlatformState and the intro option in gCoreState.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/shell.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/options.h"
#include "os/input/events.h"
#include "platform/hooks.h"
#include "platform/platform_state.h"
#include "platform/video.h"

namespace {

// Wall time elapsed since the given point, in seconds, measured on the steady clock.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TEST(FilmWindow, Zoom) {
    EXPECT_EQ(VideoWindowZoom(640, 480), 182);
    EXPECT_EQ(VideoWindowZoom(800, 600), 228);
    EXPECT_EQ(VideoWindowZoom(1024, 768), 291);
}

TEST(FilmWindow, IntroListPlaysToItsEnd) {
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(std::getenv("RUVO_DATA"));
    // A list whose only film can't be found makes VideoWindowPlayWait fail without starting
    // playback.
    static const char *const missing[] = {"E:\\nothere.avi", nullptr};
    EXPECT_FALSE(VideoWindowPlayWait(missing));
    EXPECT_FALSE(gPlatformState.MciPlaying);

    static const char *const list[] = {"intro.avi", "INTRO.AVI", nullptr};
    gCoreState.options.optIntro = 0xFF;
    // The hook lambda captures nothing, so it reports through this static, which is cleared before
    // the run.
    static bool ended;
    ended = false;
    PlatformHooks shell{};
    shell.introEnded = [] { ended = true; };
    SetPlatformHooks(&shell);
    gPlatformState.VideoPlaying = 1;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(VideoWindowPlayWait(list));
    EXPECT_TRUE(gPlatformState.MciPlaying);
    EXPECT_TRUE(VideoWindowVisible());
    // The main loop's share: step the window, and hand its notices to the
    // game window.
    while (gPlatformState.MciPlaying && Seconds(t0) < 20) {
        VideoWindowStep();
        OsMessage m;
        while (osPeekMessage(&m)) GameWndProc(m);
    }
    // Twenty seconds bounds the loop above in case playback never stops.
    EXPECT_GT(Seconds(t0), 1.5);  // two films of one second each
    EXPECT_FALSE(gPlatformState.MciPlaying);
    EXPECT_FALSE(gPlatformState.VideoPlaying);
    EXPECT_TRUE(ended);
    // The end of the intro clears both playing flags, calls the introEnded hook and switches
    // optIntro off.
    EXPECT_FALSE(gCoreState.options.optIntro);
    VideoWindowClose();
    // Closing drops the film window.
    EXPECT_EQ(gPlatformState.filmWindow.mciWindow, nullptr);
    SetPlatformHooks(nullptr);
    std::filesystem::current_path(old);
}

TEST(MpegPlayer, MissingOrCorruptFilmReturnsAtOnce) {
    ruvotest::TempDir dir;
    std::filesystem::create_directories("vek/resource/video");
    std::ifstream in(std::string(std::getenv("RUVO_DATA")) + "/vek/resource/video/intro.mpg", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 4000u);
    // The first 2000 bytes keep the film's opening packets. Every later byte is overwritten with
    // the low byte of i * 7.
    for (size_t i = 2000; i < bytes.size(); ++i) bytes[i] = char(i * 7);  // garbage after the first packets
    std::ofstream("vek/resource/video/broken.mpg", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream("vek/resource/video/junk.mpg", std::ios::binary) << "not a film";
    for (const char *path :
         {"vek\\resource\\video\\intro.mpg", "vek\\resource\\video\\junk.mpg", "vek\\resource\\video\\broken.mpg"}) {
        SCOPED_TRACE(path);
        auto t0 = std::chrono::steady_clock::now();
        PlayMpegFile(path);
        // Each of the three paths must return within one second.
        EXPECT_LT(Seconds(t0), 1.0);
    }
}

}  // namespace
