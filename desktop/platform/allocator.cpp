#include "desktop/platform/allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
constexpr int kMmapThreshold = 4 * 1024 * 1024;
constexpr int kHeapReserve = 32 * 1024 * 1024;

// Makes the main heap's free top at least the reserve and asks for huge pages over it. Under a
// sanitizer the allocator is another one and the heap's top is not the sanitizer's: nothing
// is asked then.
void reserveHeapOnHugePages()
{
    // A block just larger than the free top: the heap grows by it and the top pad, and once it is
    // freed the top is at least the reserve. It comes from the heap even past the bound for a
    // mapping of its own (raised for it to glibc's largest, the reserve), for the top left at
    // start may be anything.
    const std::size_t top = mallinfo2().keepcost;
    if (top + 4096 < std::size_t(kHeapReserve)) {
        mallopt(M_MMAP_THRESHOLD, kHeapReserve);
        void *probe = std::malloc(top + 4096);
        if (probe)
            *static_cast<volatile char *>(probe) = 0; // a block never used may be left out altogether
        std::free(probe);
        mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    }
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::size_t free = mallinfo2().keepcost;
    if (end == std::uintptr_t(-1) || free > end)
        return;
    const std::uintptr_t from = (end - free + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = end & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE); // a kernel without them says no
}
} // namespace
#endif

void prefaultHeap(std::size_t bytes, std::size_t from)
{
#if defined(__GLIBC__) && defined(__linux__)
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::size_t free = mallinfo2().keepcost;
    if (end == std::uintptr_t(-1) || free > end || bytes == 0)
        return;
    // Whole pages of the free top only: the top chunk's own header stays as it is.
    const std::uintptr_t start = ((end - free + 4096) & ~std::uintptr_t(4095)) + (from & ~std::size_t(4095));
    const std::uintptr_t to = std::min<std::uintptr_t>(start + bytes, end & ~std::uintptr_t(4095));
    if (to > start)
        madvise(reinterpret_cast<void *>(start), to - start, MADV_POPULATE_WRITE); // an older kernel says no
#else
    (void)bytes;
    (void)from;
#endif
}

void tuneAllocator()
{
#if defined(__GLIBC__)
    // Either threshold alone turns glibc's own adjustment off and keeps the other at its
    // default, which is slower than both defaults: the two go together.
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kHeapReserve);
    // The heap grows by the reserve and keeps that much free top when it gives memory back, so
    // the reserve made here is never handed back and refaulted.
    mallopt(M_TOP_PAD, kHeapReserve);
    reserveHeapOnHugePages();
#endif
}
