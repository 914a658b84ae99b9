#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace korv::platform {
namespace {

// The hint changes no byte, whether the range holds whole large pages, only
// a part of one, or nothing.
TEST(LargePages, AdviceKeepsTheContents) {
    const size_t bytes = 3 * kLargePageBytes + 4096;
    auto* block = static_cast<uint8_t*>(::operator new(bytes, std::align_val_t{kLargePageBytes}));
    for (size_t i = 0; i < bytes; ++i) block[i] = static_cast<uint8_t>(i * 7 + 3);
    AdviseLargePages(block, bytes);
    AdviseLargePages(block + 100, kLargePageBytes);
    AdviseLargePages(block + 5, 10);
    AdviseLargePages(block, 0);
    AdviseLargePages(nullptr, bytes);
    size_t wrong = 0;
    for (size_t i = 0; i < bytes; ++i) wrong += block[i] != static_cast<uint8_t>(i * 7 + 3);
    EXPECT_EQ(wrong, 0u);
    for (size_t i = 0; i < bytes; i += 4096) block[i] = 1;
    EXPECT_EQ(block[bytes - 4096], 1);
    ::operator delete(block, std::align_val_t{kLargePageBytes});
}

} // namespace
} // namespace korv::platform
