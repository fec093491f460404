#include "os/machine/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kLargePage = size_t(2) << 20;
constexpr int kBlocks = 64;  // the frame holds a handful; more go to malloc

struct LargeBlock {
    void *at;
    size_t bytes;  // mapped, a whole number of large pages
};

// A fixed table, searched only for pointers between the lowest and the
// highest block given: other frees pass by it at the cost of two compares.
struct LargeBlocks {
    LargeBlock block[kBlocks];
    uintptr_t low = UINTPTR_MAX, high = 0;
};
LargeBlocks gLarge{};

}  // namespace

void *osLargeAllocate(size_t bytes) {
    if (bytes < kOsLargeBlockBytes || bytes > (size_t(1) << 40)) return nullptr;
    // RUVO_SMALL_PAGES=1 keeps every block on small pages (to compare, or
    // where large pages misbehave).
    static const bool small = [] {
        const char *e = std::getenv("RUVO_SMALL_PAGES");
        return e && *e && *e != '0';
    }();
    if (small) return nullptr;
    int slot = 0;
    while (slot < kBlocks && gLarge.block[slot].at) slot++;
    if (slot == kBlocks) return nullptr;
    // Mapped a large page over and trimmed to an aligned run of whole
    // large pages: the system backs only aligned runs with large pages.
    const size_t size = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    void *m = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const uintptr_t base = reinterpret_cast<uintptr_t>(m);
    const uintptr_t at = (base + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    if (at > base) munmap(m, at - base);
    if (const uintptr_t end = base + size + kLargePage; end > at + size)
        munmap(reinterpret_cast<void *>(at + size), end - (at + size));
    void *block = reinterpret_cast<void *>(at);
    // Asked before the first touch, so that the pages come large from the
    // start; a system that says no still gives zeroed small pages.
    madvise(block, size, MADV_HUGEPAGE);
    gLarge.block[slot] = {block, size};
    if (at < gLarge.low) gLarge.low = at;
    if (at > gLarge.high) gLarge.high = at;
    return block;
}

bool osLargeFree(void *block) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    if (!block || at < gLarge.low || at > gLarge.high) return false;
    for (LargeBlock &b : gLarge.block)
        if (b.at == block) {
            munmap(b.at, b.bytes);
            b = {};
            return true;
        }
    return false;
}
