// Shared test entry: fatal errors throw instead of ending the process, so the
// fatal roads of the game can be tested in-process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/fatal_hook.h"
#include "core/files.h"
#include "core/log.h"

namespace {

// A damaged file that one test had named is named again in the next.
class ForgetToldFilesListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override { ForgetToldFiles(); }
};

}  // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    // Errors a user must see open message boxes on a real display: the tests
    // run on the off-screen driver, where they are lines on stderr.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    dunSetFatalHook(ruvotest::ThrowingFatalHook);
    testing::UnitTest::GetInstance()->listeners().Append(new ForgetToldFilesListener);
    return RUN_ALL_TESTS();
}
