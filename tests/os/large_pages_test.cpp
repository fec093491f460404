// Large blocks on large pages: given zeroed and whole from a megabyte up,
// known again when given back (and only then), and a full table falls back
// to the caller's usual memory instead of failing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "os/machine/large_pages.h"

namespace {

bool SmallPagesAsked() {
    const char *e = std::getenv("RUVO_SMALL_PAGES");
    return e && *e && *e != '0';
}

TEST(LargePages, BlocksComeZeroedWholeAndAlignedAndGoBackOnce) {
    if (SmallPagesAsked()) GTEST_SKIP() << "RUVO_SMALL_PAGES keeps every block on small pages";
    EXPECT_EQ(osLargeAllocate(0), nullptr);
    EXPECT_EQ(osLargeAllocate(kOsLargeBlockBytes - 1), nullptr);
    for (size_t bytes : {kOsLargeBlockBytes, size_t(3) << 20 | 1, size_t(5) << 20}) {
        auto *b = static_cast<uint8_t *>(osLargeAllocate(bytes));
        ASSERT_NE(b, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
        EXPECT_EQ(b[0], 0);
        EXPECT_EQ(b[bytes / 2], 0);
        EXPECT_EQ(b[bytes - 1], 0);
        b[0] = b[bytes - 1] = 0xAB;  // every byte asked for is there to write
        EXPECT_TRUE(osLargeFree(b));
        EXPECT_FALSE(osLargeFree(b)) << "given back twice";
    }
    void *m = std::malloc(64);
    EXPECT_FALSE(osLargeFree(m));
    std::free(m);
    EXPECT_FALSE(osLargeFree(nullptr));
}

TEST(LargePages, AFullTableLeavesTheBlockToTheCaller) {
    if (SmallPagesAsked()) GTEST_SKIP() << "RUVO_SMALL_PAGES keeps every block on small pages";
    std::vector<void *> held;
    for (int i = 0; i < 1000; i++) {
        void *b = osLargeAllocate(kOsLargeBlockBytes);
        if (!b) break;
        held.push_back(b);
    }
    EXPECT_LT(held.size(), 1000u) << "the table has no end";
    EXPECT_EQ(osLargeAllocate(kOsLargeBlockBytes), nullptr);
    for (void *b : held) EXPECT_TRUE(osLargeFree(b));
    void *again = osLargeAllocate(kOsLargeBlockBytes);
    EXPECT_NE(again, nullptr) << "the slots given back are not used again";
    EXPECT_TRUE(osLargeFree(again));
}

TEST(LargePages, VectorsGrowAndShrinkThroughThem) {
    OsLargeVector<uint32_t> v(100);
    v.resize(size_t(1) << 19);  // 2 MB of words: a large block
    v.back() = 7;
    v.resize(10);
    v.shrink_to_fit();  // the large block goes back through osLargeFree
    EXPECT_EQ(v.size(), 10u);
    EXPECT_EQ(v[9], 0u);
}

}  // namespace
