// Large blocks on the processor's large pages. The frame's buffers (the
// screen, the 3D view's colour and depth, the models' records) are walked
// every frame; on small pages each few kilobytes of them take a slot of
// the address cache, and the walks wait on page-table reads.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Blocks of at least this many bytes are worth a large page.
inline constexpr size_t kOsLargeBlockBytes = size_t(1) << 20;

// A zeroed block of `bytes` (at least kOsLargeBlockBytes) on large pages
// where the system gives them, aligned to 64 bytes; nullptr when no
// block was made (the caller takes memory its usual way).
void *osLargeAllocate(size_t bytes);
// Gives a block of osLargeAllocate back; false (and nothing done) when
// `block` is not one.
bool osLargeFree(void *block);

// A standard allocator that puts large blocks on large pages: for the
// frame buffers kept in vectors.
template <class T>
struct OsLargeAllocator {
    using value_type = T;
    OsLargeAllocator() = default;
    template <class U>
    OsLargeAllocator(const OsLargeAllocator<U> &) {}
    T *allocate(size_t n) {
        if (n * sizeof(T) >= kOsLargeBlockBytes)
            if (void *p = osLargeAllocate(n * sizeof(T))) return static_cast<T *>(p);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T *p, size_t n) {
        if (!osLargeFree(p)) std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const OsLargeAllocator<U> &) const {
        return true;
    }
};
template <class T>
using OsLargeVector = std::vector<T, OsLargeAllocator<T>>;
