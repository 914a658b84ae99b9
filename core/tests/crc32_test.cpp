/*
 * Checks the CRC-32 functions against zlib and the standard check value. UpdateCRC32 works on a
 * running value that the caller starts as all ones and inverts at the end, while BufferCRC32 does
 * both steps itself. FileCRC32 gives the same result for a file's bytes through an out parameter,
 * with success as its return value.
 */
#include "core/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace korv {
namespace {

TEST(Crc32, StandardCheckValue) {
    EXPECT_EQ(~UpdateCRC32(0xFFFFFFFFu, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(BufferCRC32("123456789", 9), 0xCBF43926u);
}

// Lengths grow in steps of 7, which shares no factor with 8, so at each offset they meet every
// remainder modulo 8 (0, 7, 14 leave 0, 7, 6).
TEST(Crc32, AgreesWithZlibOnEveryLengthAndAlignment) {
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    for (size_t off = 0; off < 8; ++off)
        for (size_t len = 0; len + off <= data.size(); len += 7)
            ASSERT_EQ(BufferCRC32(data.data() + off, len), crc32(0, data.data() + off, len)) << off << " " << len;
}

TEST(Crc32, FastAndPortableFormsAgreeWithZlibOnLongBuffers) {
    std::vector<uint8_t> data(4096 + 80);
    uint32_t x = 7;
    for (auto& c : data) c = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    for (size_t off : {0u, 1u, 3u, 13u})
        for (size_t len : {63u, 64u, 65u, 79u, 80u, 127u, 128u, 129u, 191u, 255u, 256u, 271u, 383u, 1000u, 4096u}) {
            const uint32_t z = crc32(0, data.data() + off, static_cast<uInt>(len));
            ASSERT_EQ(BufferCRC32(data.data() + off, len), z) << off << " " << len;
            ASSERT_EQ(~UpdateCRC32Portable(0xFFFFFFFFu, data.data() + off, len), z) << off << " " << len;
        }
    // Continuing a running value over two pieces gives the value of the whole.
    const uint32_t whole = BufferCRC32(data.data(), 3000);
    // The value after the first 1234 bytes goes on uninverted into the remaining 1766; the single
    // ~ belongs after the last piece.
    EXPECT_EQ(~UpdateCRC32(UpdateCRC32(0xFFFFFFFFu, data.data(), 1234), data.data() + 1234, 3000 - 1234), whole);
}

TEST(Crc32, FileCrcOfMissingEmptyAndFilledFiles) {
    const auto dir = std::filesystem::temp_directory_path() / ("korv_crc_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    uint32_t crc = 0x1234;
    EXPECT_FALSE(FileCRC32((dir / "missing").string(), crc));
    EXPECT_EQ(crc, 0x1234u);

    const auto empty = (dir / "empty").string();
    std::fclose(std::fopen(empty.c_str(), "wb"));
    // An empty file counts as success but leaves crc untouched, so the caller's starting value
    // shows through.
    EXPECT_TRUE(FileCRC32(empty, crc));
    EXPECT_EQ(crc, 0x1234u);

    const auto full = (dir / "full").string();
    std::FILE* f = std::fopen(full.c_str(), "wb");
    std::fputs("123456789", f);
    std::fclose(f);
    EXPECT_TRUE(FileCRC32(full, crc));
    EXPECT_EQ(crc, 0xCBF43926u);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korv
