#include "platform/large_pages.h"

#include <cstdint>

#include <sys/mman.h>

namespace korv::platform {

void AdviseLargePages(void* at, size_t bytes) {
#if defined(MADV_HUGEPAGE)
    // madvise takes whole pages; the kernel maps large pages only where a
    // whole aligned one lies inside the range.
    const auto first = reinterpret_cast<uintptr_t>(at);
    const uintptr_t begin = (first + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    const uintptr_t end = (first + bytes) & ~(kLargePageBytes - 1);
    if (at == nullptr || end <= begin) return;
    // A refusal (no transparent large pages in this kernel) leaves the pages
    // as they were, which is all a hint may do.
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)at;
    (void)bytes;
#endif
}

} // namespace korv::platform
