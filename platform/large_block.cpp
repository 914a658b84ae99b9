#include "platform/large_block.h"

#include "platform/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

namespace korv::platform {

namespace {

constexpr size_t kHugePage = kLargePageBytes;

size_t Rounded(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

} // namespace

void* AllocateLargeBlock(size_t bytes) {
    if (bytes == 0) bytes = 1;
    const size_t size = Rounded(bytes);
    // Map one huge page more and give back the ends, so the block starts on
    // a huge-page boundary.
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + size + kHugePage, used_end = aligned + size;
    if (end > used_end) munmap(reinterpret_cast<void*>(used_end), end - used_end);
    void* block = reinterpret_cast<void*>(aligned);
    // A hint only: without huge pages the block is ordinary memory.
    AdviseLargePages(block, size);
    // Every page present now, not at the first frame that draws into it.
    std::memset(block, 0, size);
    return block;
}

void FreeLargeBlock(void* block, size_t bytes) {
    if (block == nullptr) return;
    munmap(block, Rounded(bytes == 0 ? 1 : bytes));
}

} // namespace korv::platform
