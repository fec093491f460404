// The operating-system layer's state after real work, and after its reset.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include "common/temp_dir.h"
#include "os/display/display.h"
#include "os/files/instance.h"
#include "os/input/events.h"
#include "os/media/audio.h"
#include "os/os_state.h"

namespace {

TEST(OsState, ResetGivesBackAFreshProcesssState) {
    ruvotest::TempDir box;
    // getenv's pointer is copied into a string first, since a later setenv may change the storage
    // it points to; the variable is put back or removed at the end.
    const char *oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string keptRuntime = oldRuntime ? oldRuntime : "";
    setenv("XDG_RUNTIME_DIR", box.path().c_str(), 1);

    // Each call below leaves a mark in the layer's global state: a held instance lock, open audio
    // with a looping voice, a posted quit message, SIMD turned off and an open 64 x 48 display.
    ASSERT_EQ(osAcquireInstanceLock("RuvoStateTest"), OS_INSTANCE_OWNED);
    osAudioOpen(true);
    const int16_t pcm[4] = {100, -100, 200, -200};
    const int voice = osVoiceCreate(pcm, sizeof pcm, 1, 16, 22050);
    osVoicePlay(voice, true);
    OsMessage message{};
    message.type = OSM_QUIT;
    osPostMessage(message);
    osConvertUseSimd(false);
    OsDisplayRequest request{};
    request.width = 64;
    request.height = 48;
    request.depth = 8;
    osDisplayOpen(request);

    // A default-constructed OsState is the fresh-process baseline: gOs must differ from it before
    // ResetOsState and equal it after, with the instance lock released too.
    const auto fresh = std::make_unique<OsState>();
    EXPECT_FALSE(*fresh == gOs);
    EXPECT_FALSE(gOs.held.empty());
    EXPECT_FALSE(gOs.posted.empty());
    ResetOsState();
    EXPECT_TRUE(*fresh == gOs);
    EXPECT_FALSE(osInstanceLockHeld("RuvoStateTest"));

    if (oldRuntime) setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
