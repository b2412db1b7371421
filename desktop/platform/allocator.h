#pragma once
// How the C library's allocator keeps large blocks, set once at start.
//
// A download reaches the program in buffers of up to a few megabytes that Qt's
// network thread allocates one after another. By default glibc hands out
// blocks above 128 KiB (a bound it raises on the fly) as fresh mappings and
// gives the free top of a heap back to the system past 128 KiB, so every buffer
// of a download is faulted in again page by page: the media export of 900 files
// spent more time in page faults than in copying. Here blocks up to 4 MiB come
// from the heaps and up to 16 MiB of free top stays with them, so the buffers'
// memory is used again.
//
// The heap the window's thread allocates from starts with a reserve of 32 MiB
// on transparent huge pages: the start fills some 8 MiB of it with small
// objects, each new 4-KiB page a fault of its own, and on a virtual machine a
// fault costs some 13 us (the login screen's first paint went from about 174 ms
// to 135 here). The reserve is address space: memory is taken a 2-MiB page at a
// time as it is first touched (+1.5 MiB resident after signing in). The free
// top kept when the heap gives memory back is the reserve too, so up to 32 MiB
// of freed memory may stay resident there (it was 16 before the reserve).
//
// A no-op where the C library is not glibc; the huge pages are asked for and
// not counted on (a kernel set to "never" gives ordinary pages).
#include <cstddef>

void tuneAllocator();

// Faults in the first `bytes` of the main heap's free top now, its contents untouched (they stay
// free memory): the window's thread calls it while it waits anyway, so that the pages the first
// screen fills are not faulted in, a 2-MiB page cleared at a time, while it builds and paints.
// Resident memory grows only by what the heap would have taken by then. `from` skips that much of
// the free top first, for the pages faulted in a call before (in steps, between turns of the event
// loop). A no-op where the C library is not glibc or the kernel cannot (before Linux 5.14).
void prefaultHeap(std::size_t bytes, std::size_t from = 0);
