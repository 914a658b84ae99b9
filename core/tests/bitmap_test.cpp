/*
 * Checks the BMP decoder and the two ways a bitmap reaches it, from a pak member and through the
 * data source lookup. MakeBmp builds files from a list of 0xAARRGGBB pixels, top row first, and
 * the tests compare decoded pixels with that list or patch single bytes to provoke one exact error
 * text. The lookup tests share the global source list, which has to be set before a load and
 * emptied afterwards.
 */
#include "core/bitmap.h"

#include <gtest/gtest.h>

#include <functional>

#include "bmp_fixture.h"
#include "core/datafile.h"
#include "core/pak.h"
#include "pak_fixture.h"
#include "platform/error.h"

namespace korv {
namespace {

using test::BmpSpec;
using test::MakeBmp;

// 3 x 2: rows of 3 pixels need padding at 8, 16 and 24 bits. Only full and
// empty channels, so that every format holds them exactly; the last pixel is
// half transparent for formats with alpha.
const std::vector<uint32_t> kPicture = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000,
                                        0xFF00FF00, 0xFF0000FF, 0x80FFFF00};

// alpha says whether the format stores transparency. If not, the expected pixels are made opaque:
// the last one, 0x80FFFF00, must then decode as 0xFFFFFF00.
struct ValidCase {
    const char* label;
    BmpSpec spec;
    bool alpha;
};

TEST(Bitmap, DecodesEveryFormatBothWaysUp) {
    const ValidCase cases[] = {
        {"8-bit palette", {8}, false},
        {"16-bit 5-5-5", {16}, false},
        {"16-bit 5-6-5 masks", {16, 3, 40, false, {0xF800, 0x07E0, 0x001F, 0}}, false},
        {"24-bit", {24}, false},
        {"32-bit", {32}, false},
        {"32-bit masks with alpha", {32, 3, 124, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}, true},
        {"32-bit masks, other order", {32, 3, 56, false, {0xFF, 0xFF00, 0xFF0000, 0}}, false},
    };
    for (const auto& c : cases) {
        // The file's row order must not show in the result: Pixels runs from the top row down in
        // both cases.
        for (bool topDown : {false, true}) {
            BmpSpec spec = c.spec;
            spec.topDown = topDown;
            const auto file = MakeBmp(spec, 3, 2, kPicture);
            const TBitmap bmp = DecodeBmp(file.data(), file.size(), "t.bmp");
            SCOPED_TRACE(std::string(c.label) + (topDown ? " top-down" : " bottom-up"));
            ASSERT_EQ(bmp.Width, 3);
            ASSERT_EQ(bmp.Height, 2);
            EXPECT_EQ(bmp.SourceBits, spec.bits);
            for (size_t i = 0; i < kPicture.size(); ++i)
                EXPECT_EQ(bmp.Pixels[i], c.alpha ? kPicture[i] : kPicture[i] | 0xFF000000) << "pixel " << i;
        }
    }
}

TEST(Bitmap, ScalesNarrowChannelsToTheNearestValue) {
    // 5-6-5 mid grey 0x8410: red and blue 16 of 31, green 32 of 63.
    auto file = MakeBmp({16, 3, 40, false, {0xF800, 0x07E0, 0x001F, 0}}, 1, 1, {0});
    // The single row is two bytes of pixel and two of padding, so the pixel starts four bytes
    // before the end, low byte first. Scaled to 8 bits, 16 * 255 / 31 = 131.6 gives 132 (0x84) and
    // 32 * 255 / 63 = 129.5 gives 130 (0x82); cutting the fraction off would give 0x83 and 0x81.
    file[file.size() - 4] = 0x10;
    file[file.size() - 3] = 0x84;
    const TBitmap bmp = DecodeBmp(file.data(), file.size(), "g.bmp");
    EXPECT_EQ(bmp.Pixel(0, 0), 0xFF848284u);
}

TEST(Bitmap, LastRowMayLackItsPadding) {
    auto file = MakeBmp({24}, 3, 2, kPicture);
    // Three 24-bit pixels take 9 bytes, padded to 12, so this removes just the padding. The file
    // is bottom-up, so the last stored row is the top one, and pixel (2, 0) is the last data left
    // in the file.
    file.resize(file.size() - 3);
    EXPECT_EQ(DecodeBmp(file.data(), file.size(), "t.bmp").Pixel(2, 0), 0xFFFF0000u);
}

// Overwrites a header field in place, low byte first as BMP stores it; at counts from the start of
// the file.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(Bitmap, DamagedFilesGiveTheirErrors) {
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    const std::vector<uint8_t> rgb = MakeBmp({24}, 3, 2, kPicture);
    const std::vector<uint8_t> pal = MakeBmp({8}, 3, 2, kPicture); // 6 colours, pixels at 14 + 40 + 24
    const std::vector<uint8_t> fields = MakeBmp({16, 3, 40, false, {0xF800, 0x07E0, 0x001F, 0}}, 3, 2, kPicture);
    struct Case {
        const char* reason;
        const std::vector<uint8_t>* base;
        Edit edit;
    };
    // Header fields patched here: 10 pixel data offset, 14 header size, 18 width, 22 height, 26
    // planes, 28 bits per pixel, 30 compression, 46 palette size, 54, 58 and 62 the red, green and
    // blue masks. Some values sit at a limit: 0xFFFFFFFD is a width of -3, height 0x80000000 has
    // no positive counterpart, offset 0xFFFFFFF0 plus the 24 data bytes would wrap in 32 bits,
    // index 6 is one past a palette of 6, and cutting 4 bytes takes one byte of real pixel data
    // beyond the 3 of padding.
    const Case cases[] = {
        {"file too short", &rgb, [](auto& b) { b.resize(30); }},
        {"not a BMP file", &rgb, [](auto& b) { b[1] = 'X'; }},
        {"unsupported header", &rgb, [](auto& b) { Set32(b, 14, 12); }},
        {"header beyond the end of the file", &rgb, [](auto& b) { Set32(b, 14, 124); }},
        {"plane count is not 1", &rgb, [](auto& b) { Set16(b, 26, 2); }},
        {"unsupported bits per pixel", &rgb, [](auto& b) { Set16(b, 28, 4); }},
        {"bad width", &rgb, [](auto& b) { Set32(b, 18, 0xFFFFFFFD); }},
        {"bad width", &rgb, [](auto& b) { Set32(b, 18, 40000); }},
        {"bad height", &rgb, [](auto& b) { Set32(b, 22, 0); }},
        {"bad height", &rgb, [](auto& b) { Set32(b, 22, 0x80000000); }},
        {"compressed bitmaps are not supported", &rgb, [](auto& b) { Set32(b, 30, 1); }},
        {"pixel data beyond the end of the file", &rgb, [](auto& b) { Set32(b, 10, 0xFFFFFFF0); }},
        {"pixel data beyond the end of the file", &rgb, [](auto& b) { b.erase(b.end() - 4, b.end()); }},
        {"pixel data beyond the end of the file", &rgb, [](auto& b) { Set32(b, 18, 30000); }},
        {"pixel data overlaps the header", &rgb, [](auto& b) { Set32(b, 10, 20); }},
        {"palette larger than 256 colours", &pal, [](auto& b) { Set32(b, 46, 300); }},
        {"palette beyond the end of the file", &pal, [](auto& b) { Set32(b, 46, 250); }},
        {"colour index outside the palette", &pal, [](auto& b) { b[14 + 40 + 24] = 6; }},
        {"bit-field masks need 16 or 32 bits per pixel", &fields, [](auto& b) { Set16(b, 28, 24); }},
        {"mask bits not contiguous", &fields, [](auto& b) { Set32(b, 54, 0xF0F0); }},
        {"masks overlap", &fields, [](auto& b) { Set32(b, 58, 0xFFE0); }},
        {"colour mask empty", &fields, [](auto& b) { Set32(b, 62, 0); }},
        {"mask wider than the pixel", &fields, [](auto& b) { Set32(b, 54, 0xF8000000); }},
        {"masks beyond the end of the file", &fields, [](auto& b) { b.resize(60); }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that edits do not add up. The whole text is compared,
        // which also fixes the order of the checks: mask 0xF0F0 has a gap and overlaps green, and
        // the gap must be reported.
        std::vector<uint8_t> b = *c.base;
        c.edit(b);
        EXPECT_EQ(test::ErrorText([&] { DecodeBmp(b.data(), b.size(), "bad.bmp"); }),
                  std::string("Invalid bitmap bad.bmp: ") + c.reason);
    }
}

TEST(Bitmap, PakLoadsAMemberAndLeavesTheBitmapOnFailure) {
    test::ScratchFolder dir;
    const auto file = MakeBmp({24}, 3, 2, kPicture);
    auto damaged = file;
    damaged[0] = 'X';
    const std::string picture(file.begin(), file.end());
    dir.Write("a.KVP", test::AssembleArchive({test::ZlibMember("Pics\\a.bmp", picture),
                                              {"Pics\\bad.bmp", kMethodPlain, damaged,
                                               static_cast<int32_t>(damaged.size())}}));
    TPak pak("B", "", "a");
    TBitmap bmp;
    // The name differs from the stored one in letter case and must still be found.
    pak.LoadBitmap(bmp, "pics\\A.BMP");
    EXPECT_EQ(bmp.Width, 3);
    EXPECT_EQ(bmp.Pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(test::ErrorText([&] { pak.LoadBitmap(bmp, "Pics\\missing.bmp"); }), "Cannot load bitmap Pics\\missing.bmp");
    EXPECT_EQ(test::ErrorText([&] { pak.LoadBitmap(bmp, "Pics\\bad.bmp"); }), "Invalid bitmap Pics\\bad.bmp: not a BMP file");
    // Both failed loads must leave the earlier picture whole, and a failure must not keep its
    // member pinned either.
    EXPECT_EQ(bmp.Width, 3);
    EXPECT_EQ(bmp.Pixels.size(), 6u);
    EXPECT_EQ(pak.PinCount(), 0u);
}

TEST(Bitmap, DataLookupTakesTheFirstSourceThatHasIt) {
    test::ScratchFolder dir;
    dir.Write("mod/p.bmp", MakeBmp({24}, 1, 1, {0xFF00FF00}));
    dir.Write("game/p.bmp", MakeBmp({24}, 2, 1, {0xFFFF0000, 0xFFFF0000}));
    dir.Write("game/q.bmp", MakeBmp({32}, 1, 2, {0xFF0000FF, 0xFF0000FF}));
    dir.Write("game/empty.bmp", test::Bytes{});
    TFolderDataSource mod(dir / "mod"), game(dir / "game");
    // The order is the priority: p.bmp is in both folders and must come from mod, while q.bmp is
    // found by going on to game.
    SetDataSources({&mod, &game}, {});
    TBitmap bmp;
    LoadDataBitmap(bmp, "p.bmp");
    EXPECT_EQ(bmp.Pixel(0, 0), 0xFF00FF00u);
    LoadDataBitmap(bmp, "q.bmp");
    EXPECT_EQ(bmp.Height, 2);
    LoadDataBitmap(bmp, "none.bmp"); // nothing happens
    EXPECT_EQ(bmp.Height, 2);
    // An empty file counts as found, so it raises an error, unlike a name that no source has.
    EXPECT_EQ(test::ErrorText([&] { LoadDataBitmap(bmp, "empty.bmp"); }), "Cannot load bitmap empty.bmp");
    // The list is global and was given pointers to the local mod and game, so it is emptied before
    // they go out of scope.
    SetDataSources({}, {});
}

} // namespace
} // namespace korv
