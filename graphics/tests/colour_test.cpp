/*
 * Checks pixel packing, HSV conversion, software gamma, the shrinking of layers and images, and
 * Windows bitmaps. Tests whose values depend on the pixel layout hold a LayoutGuard, true for 565
 * and false for 555, and ShrinkTest runs once with each. The gamma tests share the global
 * SoftwareGammaReader, so they call ResetSoftwareGamma after each change of it, before the next
 * pixel is converted, and leave the reader null at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/regtree.h"
#include "graphics/colour.h"
#include "graphics/layer.h"
#include "graphics/shrink.h"
#include "graphics/software_gamma.h"
#include "graphics/winbitmap.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "test_util.h"

namespace korv {
namespace {

TEST(Colour, PackAndUnpackInBothLayouts) {
    // Fields are widened by shifting alone, so white comes back as 31 * 8 = 248 and, for the six
    // bits of green, 63 * 4 = 252 instead of 255.
    EXPECT_EQ(Pixel565ToRGB(0xFFFF), (TRGB{248, 252, 248}));
    EXPECT_EQ(Pixel555ToRGB(0x7FFF), (TRGB{248, 248, 248}));
    {
        test::LayoutGuard g(true);
        EXPECT_EQ(RGBToPixel16(255, 255, 255), 0xFFFF);
        // A TColor keeps red in its low byte, so 0x0000FF must land in the top field of the pixel.
        EXPECT_EQ(TColorToPixel16(0x0000FF), 0xF800);
        EXPECT_EQ(Color16ToTColor(0xF800), 0x0000F8u);
        EXPECT_EQ(RGBToPixel16Clamped(300, -5, 255), RGBToPixel16(255, 0, 255));
        // NaN counts as 0 and 1000 is held at 255. The rounding shows in the pixel, since 8 sets
        // the lowest blue bit and 7 would not.
        EXPECT_EQ(RGBToPixel16F(std::nan(""), 1000.0, 7.5), RGBToPixel16(0, 255, 8)); // 7.5 rounds to 8 (even)
        EXPECT_EQ(RGBToPixel16F(0, 0, 6.5), RGBToPixel16(0, 0, 6));
    }
    test::LayoutGuard g(false);
    EXPECT_EQ(RGBToPixel16(255, 255, 255), 0x7FFF);
    EXPECT_EQ(TColorToPixel16(0x0000FF), 0x7C00);
    // The same pixel would read as green 31 * 4 = 124 in 565, so this also proves that the second
    // guard took effect.
    EXPECT_EQ(Pixel16ToRGB(0x03E0), (TRGB{0, 248, 0}));
    EXPECT_EQ(RGBToTColor(1, 2, 3), 0x030201u);
    EXPECT_EQ(TColorToRGB(0x030201), (TRGB{1, 2, 3}));
    EXPECT_EQ(IncludeBackslash("a"), "a\\");
    EXPECT_EQ(IncludeBackslash("a\\"), "a\\");
}

TEST(Colour, HsvBothWays) {
    struct Case {
        TRGB rgb;
        THSV hsv;
    } cases[] = {{{255, 0, 0}, {0, 100, 100}},  {{0, 0, 0}, {0, 0, 0}},       {{255, 255, 0}, {60, 100, 100}},
                 {{0, 255, 0}, {120, 100, 100}}, {{0, 0, 255}, {240, 100, 100}}, {{255, 0, 255}, {300, 100, 100}},
                 {{128, 128, 128}, {0, 0, 50}},  {{255, 128, 0}, {30, 100, 100}}};
    // Greys and black have no hue, so hue and saturation are expected as 0. Grey 128 is 50.2
    // percent of 255 and gives 50; orange with green 128 gives 60 * 128 / 255, about 30.
    for (const Case& c : cases) {
        EXPECT_EQ(RGBToHSV(c.rgb.r, c.rgb.g, c.rgb.b), c.hsv) << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
    }
    EXPECT_EQ(HSVToRGB(120, 100, 100), (TRGB{0, 255, 0}));
    EXPECT_EQ(HSVToRGB(0, 100, 100), (TRGB{255, 0, 0}));
    // A hue past the full circle wraps round: 480 - 360 = 120, which is green.
    EXPECT_EQ(HSVToRGB(480, 100, 100), (TRGB{0, 255, 0}));
    // Without saturation the hue must not matter.
    EXPECT_EQ(HSVToRGB(200, 0, 100), (TRGB{255, 255, 255}));
    EXPECT_EQ(PowerOf(0, 2), 0);
    EXPECT_DOUBLE_EQ(PowerOf(4, 0.5), 2);
}

TEST(SoftwareGamma, DefaultIsIdentityZeroIsOffAdditiveShifts) {
    test::LayoutGuard g(true);
    SoftwareGammaReader = [] { return TSoftwareGammaSettings{100, 0}; };
    ResetSoftwareGamma();
    // Steps of 97 sample the whole 16-bit range without trying each value.
    for (uint32_t p = 0; p < 65536; p += 97) {
        uint16_t q = static_cast<uint16_t>(p);
        ApplySoftwareGamma(q);
        ASSERT_EQ(q, p) << p;
    }
    SoftwareGammaReader = [] { return TSoftwareGammaSettings{0, 0}; };
    ResetSoftwareGamma();
    uint16_t q = 0x1234;
    ApplySoftwareGamma(q);
    EXPECT_EQ(q, 0x1234);
    // Type 1 adds the setting to each channel: 0 + 16 = 16, while 248 + 16 = 264 is held at 255.
    SoftwareGammaReader = [] { return TSoftwareGammaSettings{16, 1}; };
    ResetSoftwareGamma();
    q = RGBToPixel16(0, 248, 248);
    ApplySoftwareGamma(q);
    EXPECT_EQ(q, RGBToPixel16(16, 255, 255));
    // 200 acts as an exponent of 2: 255 * (128 / 255)^2 is about 64.
    SoftwareGammaReader = [] { return TSoftwareGammaSettings{200, 0}; }; // darker mid tones
    ResetSoftwareGamma();
    q = RGBToPixel16(128, 128, 128);
    ApplySoftwareGamma(q);
    EXPECT_EQ(q, RGBToPixel16(64, 64, 64));
    SoftwareGammaReader = nullptr;
    ResetSoftwareGamma();
}

TEST(SoftwareGamma, ReadsTheGlobalSettingsTree) {
    test::LayoutGuard g(false);
    korv::testing::TempFolder tmp;
    // The folder is redirected before the tree is created, so that the settings written here go to
    // the temporary folder.
    platform::OverrideRegistryFolder(tmp.Path());
    CreateRegTree(GameRegTree, u"Korvath");
    GameRegTree->WriteInteger("Software gamma", 40);
    GameRegTree->WriteInteger("Software gamma type", 1);
    // With no reader installed, the settings come from GameRegTree. Here 0, 8 and 240 plus 40 give
    // 40, 48 and 280, the last held at 255.
    SoftwareGammaReader = nullptr;
    ResetSoftwareGamma();
    uint16_t q = RGBToPixel16(0, 8, 240);
    ApplySoftwareGamma(q);
    EXPECT_EQ(q, RGBToPixel16(40, 48, 255));
    // Undoes the setup in reverse: first the gamma taken from the tree, then the tree, then the
    // folder.
    ResetSoftwareGamma();
    GameRegTree.reset();
    platform::OverrideRegistryFolder("");
}

class ShrinkTest : public ::testing::TestWithParam<bool> {};

TEST_P(ShrinkTest, BoxOfUniformAndMixedBlocks) {
    test::LayoutGuard g(GetParam());
    tlayer* src = create_layer(4, 4, "src");
    tlayer* dst = create_layer(2, 2, "dst");
    const uint16_t c = RGBToPixel16(200, 100, 40);
    clear_layer(src, c);
    ShrinkLayerBox(2, src, dst);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(layer_get_pixel(dst, x, y), c);
    // One block of black and white averages to the middle of every field.
    clear_layer(src, 0);
    layer_put_pixel(src, 0, 0, 0xFFFF);
    layer_put_pixel(src, 1, 1, 0xFFFF);
    ShrinkLayerBoxPow2(2, src, dst);
    const TPixelMasks m = PixelMasks(GetParam());
    // Two of the four pixels are white, so each field is its mask times 2, divided by 4, with the
    // bits that slip below the field masked off. For red in 565: 0xF800 * 2 >> 2 = 0x7C00, masked
    // to 0x7800, which is 15 of 31.
    const uint16_t half = static_cast<uint16_t>((((m.red * 2u) >> 2) & m.red) | (((m.green * 2u) >> 2) & m.green) |
                                                (((m.blue * 2u) >> 2) & m.blue));
    EXPECT_EQ(layer_get_pixel(dst, 0, 0), half);
    EXPECT_EQ(layer_get_pixel(dst, 1, 0), 0);
    // Too small a destination: nothing happens.
    tlayer* tiny = create_layer(1, 2, "tiny");
    // 7 is a mark that would be overwritten if anything were drawn.
    layer_put_pixel(tiny, 0, 0, 7);
    ShrinkLayerBox(2, src, tiny);
    EXPECT_EQ(layer_get_pixel(tiny, 0, 0), 7);
    // A rectangle of the source, written from the destination's first pixel.
    clear_layer(src, 0);
    // Right and bottom are exclusive, so this colours just the lower right block. Its average must
    // arrive at (0, 0), not at its own place (1, 1).
    clear_layer_rect({2, 2, 4, 4}, src, c);
    clear_layer(dst, 0);
    ShrinkLayerRectBox(2, {2, 2, 4, 4}, src, dst);
    EXPECT_EQ(layer_get_pixel(dst, 0, 0), c);
    EXPECT_EQ(layer_get_pixel(dst, 1, 1), 0);
    free_layer(src);
    free_layer(dst);
    free_layer(tiny);
}

TEST_P(ShrinkTest, PartOfTheSourceGoesToTheSamePlaceAsTheWholeShrink) {
    test::LayoutGuard g(GetParam());
    // A source of distinct pixels; rectangles on odd edges take in every block they touch.
    TLayerPtr src(create_layer(12, 10, "src"));
    // The largest value is 11 * 4099 + 9 * 251 + 17 = 47365, so nothing wraps at 16 bits, and a
    // full column of y steps stays below one x step: no two pixels are equal.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) layer_put_pixel(src.get(), x, y, static_cast<uint16_t>(x * 4099 + y * 251 + 17));
    TLayerPtr whole(create_layer(6, 5, "whole"));
    ShrinkLayerBoxPow2(2, src.get(), whole.get());
    // In turn: odd edges, the whole source, overhang at the upper left, overhang at the lower
    // right, and a rectangle of no width, which must write nothing.
    const TRect cases[] = {{3, 1, 8, 6}, {0, 0, 12, 10}, {-4, -4, 3, 3}, {10, 8, 40, 40}, {5, 5, 5, 9}};
    for (const TRect& r : cases) {
        SCOPED_TRACE(::testing::Message() << r.Left << "," << r.Top << " " << r.Right << "," << r.Bottom);
        TLayerPtr part(create_layer(6, 5, "part"));
        clear_layer(part.get(), 7);
        ShrinkLayerPartBoxPow2(2, r, src.get(), part.get());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // Destination pixel x stands for source columns 2x and 2x + 1. For the first case,
                // columns 3 to 7 touch x = 1 to 3; x = 4 starts at column 8 and keeps the mark 7.
                const bool touched = r.Right > r.Left && r.Bottom > r.Top && 2 * x + 2 > r.Left && 2 * x < r.Right &&
                                     2 * y + 2 > r.Top && 2 * y < r.Bottom;
                EXPECT_EQ(layer_get_pixel(part.get(), x, y), touched ? layer_get_pixel(whole.get(), x, y) : 7)
                    << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShrinkTest, ::testing::Values(true, false),
                         [](const auto& i) { return i.param ? std::string("565") : std::string("555"); });

TEST(ShrinkImage32, SameSizeCopiesHalfSizeAverages) {
    std::vector<uint32_t> src(100 * 100), dst(100 * 100);
    // The odd multiplier gives each pixel its own 32-bit value with all four bytes in use, so a
    // copy that loses alpha or a row is noticed.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint32_t>(i * 2654435761u);
    ASSERT_TRUE(ShrinkImage32(reinterpret_cast<uint8_t*>(dst.data()), 100, 100, 400,
                              reinterpret_cast<const uint8_t*>(src.data()), 100, 100, 400));
    EXPECT_EQ(dst, src);
    // Halving a uniform image keeps each byte within one unit below it (the last
    // row and column of a box weigh 1023/1024); alpha comes from the last pixel read.
    std::vector<uint32_t> big(8 * 8, 0x40C08020u), small(4 * 4);
    // Only the last source pixel has this alpha, so it may show up in the last result pixel and
    // not in the first.
    big.back() = 0x77C08020u;
    ASSERT_TRUE(ShrinkImage32(reinterpret_cast<uint8_t*>(small.data()), 4, 4, 16,
                              reinterpret_cast<const uint8_t*>(big.data()), 8, 8, 32));
    for (uint32_t v : small) {
        EXPECT_GE(v & 0xFF, 0x1Fu);
        EXPECT_LE(v & 0xFF, 0x20u);
        EXPECT_GE((v >> 16) & 0xFF, 0xBFu);
        EXPECT_LE((v >> 16) & 0xFF, 0xC0u);
    }
    EXPECT_EQ(small[0] >> 24, 0x40u);
    EXPECT_EQ(small.back() >> 24, 0x77u);
    const uint32_t four[4] = {0x10000000, 0x20102030, 0x30000000, 0x40302010};
    uint32_t one = 0;
    EXPECT_FALSE(ShrinkImage32(nullptr, 1, 1, 4, reinterpret_cast<const uint8_t*>(four), 2, 2, 8));
    EXPECT_FALSE(ShrinkImage32(reinterpret_cast<uint8_t*>(&one), 0, 1, 4, reinterpret_cast<const uint8_t*>(four), 2, 2, 8));
}

TEST(WinBitmap, RowsAndRowStep) {
    twinbitmap* b = NewWinBitmap(6, 3);
    EXPECT_EQ(b->row_step, 12);
    EXPECT_EQ(WinBitmapRowStep(b), 12);
    FreeWinBitmap(b);
    // Freeing clears the caller's pointer, and freeing a null pointer again must do no harm.
    EXPECT_EQ(b, nullptr);
    FreeWinBitmap(b);
    std::vector<uint16_t> pixels(8 * 4);
    // Starts at the fourth row, 3 * 8 = 24 pixels in, and walks back 16 bytes per row.
    twinbitmap* up = BitmapToWinBitmap(pixels.data() + 3 * 8, 8, 4, -16); // bottom-up
    EXPECT_EQ(up->rows[0], pixels.data() + 24);
    EXPECT_EQ(WinBitmapRowStep(up), -16);
    // Shifting one row by a pixel makes the distances unequal, and then there is no common step to
    // report. A single row further down has none either.
    up->rows[2] += 1;
    EXPECT_EQ(WinBitmapRowStep(up), 0);
    FreeWinBitmap(up);
    twinbitmap* one = NewWinBitmap(5, 1);
    EXPECT_EQ(WinBitmapRowStep(one), 0);
    FreeWinBitmap(one);
}

} // namespace
} // namespace korv
