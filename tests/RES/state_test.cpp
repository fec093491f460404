// The resource floor's state after real work, and after its reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "RES/util.h"
#include "common/sample_root.h"
#include "core/options.h"
#include "os/files/paths.h"

namespace {

TEST(ResState, ResetGivesBackAFreshProcesssState) {
    const std::string old = std::filesystem::current_path().string();
    std::filesystem::current_path(ruvotest::SampleDataRoot());
    // The path cache is flushed after each change of working directory, here and again after the
    // restore, so no lookup is kept across the switch.
    osFlushPathCache();
    ResetOptions();
    ASSERT_NE(resmanInit(), 0u);
    resmanMark();
    const ResourceHandle *palette = resmanRegisterLoad("\\vek\\resource\\art\\tovstd.pcx", ResPcx2Palette);
    ASSERT_NE(palette->data, nullptr);
    gRes.CurrentPalette = static_cast<const uint8_t *>(palette->data);
    ASSERT_NE(resmanRegisterLoad("vek\\resource\\art\\loadscrn.pcx", ResPcx2Raster)->data, nullptr);
    // Advancing both random generators moves their state off the fresh values, giving the reset
    // more to undo.
    dunRandom32();
    dunRand15();
    std::filesystem::current_path(old);
    osFlushPathCache();

    // A value-initialised ResState stands for a fresh process; the comparisons go through
    // ResState's operator==.
    const auto fresh = std::make_unique<ResState>();
    EXPECT_FALSE(gRes == *fresh);
    // The loads above must have left entries in the resource manager for the reset to clear.
    EXPECT_GT(gRes.RESMAN.count, 0);
    ResetResState();
    EXPECT_TRUE(gRes == *fresh);
    EXPECT_EQ(gRes.RESMAN.poolBase, nullptr);
    EXPECT_EQ(gRes.dunRand15State, 1u);
}

}  // namespace
