/*
 * Checks the TGA reader against files built in memory: one good picture read in both row orders,
 * then copies with a header byte changed or the end cut off, which must be refused with a reason.
 */
#include "graphics/tga.h"

#include <gtest/gtest.h>

#include "tga_util.h"

namespace korv {
namespace {

// Each pixel stores its own x and y, so a swapped row or column shows in the values read back. The
// file is 36 bytes: an 18-byte header and two rows of 9.
std::vector<uint8_t> Good24() {
    return test::MakeTga(3, 2, 24, [](int x, int y) {
        return std::vector<uint8_t>{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9};
    });
}

TEST(Tga, ReadsRowsFromTheTopWhateverTheOrigin) {
    auto file = Good24();
    TTgaImage img;
    std::string error;
    ASSERT_TRUE(ParseTga(file.data(), file.size(), img, error)) << error;
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.Row(0)[3 * 2], 2); // x of pixel (2, 0)
    EXPECT_EQ(img.Row(1)[1], 1);     // y of pixel (0, 1)
    // The same rows stored top-down, with the origin bit set.
    std::vector<uint8_t> flipped(file.begin(), file.begin() + 18);
    flipped[17] = 0x20;
    // The stored rows change places: the second one in the file, which is y = 0, now comes first.
    flipped.insert(flipped.end(), file.begin() + 18 + 9, file.end());
    flipped.insert(flipped.end(), file.begin() + 18, file.begin() + 18 + 9);
    ASSERT_TRUE(ParseTga(flipped.data(), flipped.size(), img, error)) << error;
    EXPECT_EQ(img.Row(1)[1], 1);
}

TEST(Tga, DamagedFilesAreRefused) {
    const auto good = Good24();
    const struct {
        const char* what;
        size_t byte;
        uint8_t value;
        size_t cut;
    } cases[] = {
        {"ID field", 0, 4, 0},        {"run-length type", 2, 10, 0}, {"depth 15", 16, 15, 0},
        {"palette type at 24", 2, 1, 0}, {"zero width", 12, 0, 0},   {"pixels cut", 0, 0, 1},
        {"header only", 0, 0, good.size() - 18}, {"wider than the file", 13, 1, 0},
    };
    for (const auto& c : cases) {
        auto file = good;
        file[c.byte] = c.value;
        // Cases that write 0 to byte 0 change nothing there, so only the cut damages them.
        file.resize(file.size() - c.cut);
        TTgaImage img;
        std::string error;
        EXPECT_FALSE(ParseTga(file.data(), file.size(), img, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(img.pixels, nullptr) << c.what;
    }
    TTgaImage img;
    std::string error;
    EXPECT_FALSE(ParseTga(good.data(), 17, img, error));
    // An 8-bit image needs its palette in the file.
    auto pal = test::MakeTga(1, 1, 8, [](int, int) { return std::vector<uint8_t>{7}; });
    EXPECT_TRUE(ParseTga(pal.data(), pal.size(), img, error)) << error;
    // 718 bytes end inside the 768-byte palette.
    EXPECT_FALSE(ParseTga(pal.data(), 18 + 700, img, error));
}

} // namespace
} // namespace korv
