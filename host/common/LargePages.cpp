#include "LargePages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

void PreferLargeHeapPages()
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    constexpr size_t kReserve = size_t(64) << 20;
    constexpr uintptr_t kHeader = 2 * sizeof(size_t);  // of a heap chunk
    // Half the reserve is the most the C library accepts as the mapping threshold. Without it a
    // table that doubles is mapped afresh, and faulted in page by page, at every growth.
    mallopt(M_MMAP_THRESHOLD, int(kReserve / 2));
    mallopt(M_TOP_PAD, int(kReserve));
    mallopt(M_TRIM_THRESHOLD, int(2 * kReserve));
    // One heap for every thread, the one in large pages.
    mallopt(M_ARENA_MAX, 1);

    // A large page can back only a stretch of which no page has been touched yet. The free top
    // of the heap starts below the current break; a block that reaches from there to just under
    // the next large-page boundary makes the heap grow by the reserve now and leaves the next
    // block's header below the boundary. The block itself is never freed, and since nothing
    // writes to it, it takes no memory but its first page.
    const uintptr_t before = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t top = before - mallinfo2().keepcost;
    const uintptr_t start = (before + 4 * kHeader + kLargePage - 1) & ~(kLargePage - 1);
    static void* volatile below = std::malloc(start - kHeader - top - sizeof(size_t));
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    if (below && end >= start + kLargePage)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}
