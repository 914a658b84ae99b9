/*
 * Compares the pixel and display helpers with fixed numbers or with a plain recomputation done in
 * the test. Colours are taken between 32-bit, 24-bit, palette, 565 and 555 forms, once there and
 * back, so that lost bits show. The gamma and screen mode tests work through globals and
 * replaceable hooks instead: they install a callback, make calls, read the globals, and clear the
 * hook at the end so that later tests in the same program do not reach it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/random.h"
#include "graphics/gamma_ramp.h"
#include "graphics/pixel_format.h"
#include "graphics/row_convert.h"
#include "graphics/screen_modes.h"
#include "test_util.h"

namespace korv {
namespace {

TEST(PixelFormat, RGBTo16InBothLayouts) {
    struct Case {
        uint32_t rgb;
        // Example: 0x080408 has red 8, green 4 and blue 8. In 565 these become 1, 4 >> 2 = 1 and
        // 1, giving 0x0821; in 555 green has one bit less, 4 >> 3 = 0, giving 0x0401.
        uint16_t p565, p555;
    } cases[] = {{0xFFFFFF, 0xFFFF, 0x7FFF}, {0, 0, 0},           {0xFF0000, 0xF800, 0x7C00},
                 {0x00FF00, 0x07E0, 0x03E0}, {0x0000FF, 0x001F, 0x001F}, {0x080408, 0x0821, 0x0401}};
    for (const Case& c : cases) {
        {
            // The inner block ends this guard before the 555 guard is made, so the two layout
            // settings do not nest.
            test::LayoutGuard g(true);
            EXPECT_EQ(RGBTo16(c.rgb), c.p565) << std::hex << c.rgb;
        }
        test::LayoutGuard g(false);
        EXPECT_EQ(RGBTo16(c.rgb), c.p555) << std::hex << c.rgb;
    }
    EXPECT_EQ(MakeRGB(1, 2, 3), 0x010203u);
    EXPECT_TRUE(PtInBox(5, 5, 5, 5, 1, 1));
    // A 1 x 1 box at (5, 5) holds just that point; its right edge, x = 6, is already outside.
    EXPECT_FALSE(PtInBox(6, 5, 5, 5, 1, 1));
}

TEST(PixelFormat, ChannelFractionMasks) {
    for (bool is565 : {true, false}) {
        const TPixelMasks m = PixelMasks(is565);
        // The step is odd, so the low bits keep changing although only part of the 65536 values is
        // tried.
        for (uint32_t p = 0; p < 65536; p += 7) {
            const uint32_t fields[3] = {m.red, m.green, m.blue};
            uint32_t half = 0, quarter = 0, eighth = 0;
            for (uint32_t f : fields) {
                const int low = __builtin_ctz(f);
                const uint32_t v = (p & f) >> low;
                half |= (v >> 1) << low, quarter |= (v >> 2) << low, eighth |= (v >> 3) << low;
            }
            // The mask has to clear the bits a shift would push into the next field: in 565, red 1
            // is 0x0800, and a bare shift by one would make it 0x0400, the top bit of green.
            ASSERT_EQ((p & m.half) >> 1, half) << p;
            ASSERT_EQ((p & m.quarter) >> 2, quarter) << p;
            ASSERT_EQ((p & m.eighth) >> 3, eighth) << p;
        }
    }
}

TEST(PixelFormat, RandomColorDrawsThreeBytesFromStream21) {
    SeedRandomStreams(77);
    const int32_t seed21 = StreamSeed(21);
    const uint32_t c = RandomColor();
    EXPECT_NE(StreamSeed(21), seed21);
    for (int s = 0; s < 24; s += 8) EXPECT_LE((c >> s) & 255, 254u);
    // Seeding again with the same number restarts the stream, so the same colour must come back.
    SeedRandomStreams(77);
    EXPECT_EQ(RandomColor(), c);
}

TEST(RowConvert, SixteenToThirtyTwo) {
    const uint16_t src[] = {0x7FFF, 0, 0x7C00};
    uint32_t dst[3];
    Convert555To32(src, dst, 3);
    EXPECT_EQ(dst[0], 0x00FFFFFFu);
    // Five bits widen to eight with the low three bits set: 0 becomes 7, and 31 becomes 31 * 8 + 7
    // = 255. Black is therefore not 0 after conversion.
    EXPECT_EQ(dst[1], 0x00070707u);
    EXPECT_EQ(dst[2], 0x00FF0707u);
    const uint16_t s565[] = {0xFFFF, 0x07E0};
    Convert565To32(s565, dst, 2);
    EXPECT_EQ(dst[0], 0x00FFFFFFu);
    EXPECT_EQ(dst[1], 0x0007FF07u);
}

TEST(RowConvert, ThirtyTwoAndTwentyFourToSixteen) {
    const uint32_t src[] = {0x80FF8040u, 0x00000000u};
    uint16_t d[2];
    uint8_t alpha[2];
    Convert32To565Alpha(src, d, alpha, 2);
    EXPECT_EQ(d[0], RGBTo16In(true, 0xFF8040));
    EXPECT_EQ(alpha[0], 0x80);
    Convert32To555Alpha(src, d, alpha, 2);
    EXPECT_EQ(d[0], RGBTo16In(false, 0xFF8040));
    EXPECT_EQ(d[1], 0);
    // 24-bit rows are blue, green, red, three bytes apart; the last pixel ends the buffer.
    const uint8_t s24[] = {0x40, 0x80, 0xFF, 0xFF, 0xFF, 0xFF};
    Convert24To565(s24, d, 2);
    EXPECT_EQ(d[0], RGBTo16In(true, 0xFF8040));
    EXPECT_EQ(d[1], 0xFFFF);
    Convert24To555(s24, d, 2);
    EXPECT_EQ(d[1], 0x7FFF);
    uint8_t pal[256 * 3] = {};
    // Palette entries are three bytes, blue first, so entry 5 starts at byte 15.
    pal[3 * 5 + 0] = 0x40, pal[3 * 5 + 1] = 0x80, pal[3 * 5 + 2] = 0xFF;
    const uint8_t idx[] = {5, 0};
    ConvertPal8To565(idx, d, 2, pal);
    EXPECT_EQ(d[0], RGBTo16In(true, 0xFF8040));
    ConvertPal8To555(idx, d, 2, pal);
    EXPECT_EQ(d[0], RGBTo16In(false, 0xFF8040));
    EXPECT_EQ(d[1], 0);
}

TEST(RowConvert, BetweenLayoutsLosesOnlyTheLowestGreenBit) {
    std::vector<uint16_t> all(65536), to555(65536), back(65536);
    for (uint32_t i = 0; i < 65536; ++i) all[i] = static_cast<uint16_t>(i);
    Convert565To555(all.data(), to555.data(), 2 * 65536);
    Convert555To565(to555.data(), back.data(), 2 * 65536);
    // The bit 0x20 is the lowest of the six green bits, which 555 has no room for, and it returns
    // as 0: 0xFFFF goes to 0x7FFF and back to 0xFFDF.
    for (uint32_t i = 0; i < 65536; ++i) ASSERT_EQ(back[i], i & ~0x20u) << i;
    // Counts are bytes: an odd count leaves the last half pixel alone.
    uint16_t one[2] = {0xFFFF, 0xFFFF};
    // Source and destination are the same buffer here, so converting in place has to work too.
    Convert565To555(one, one, 3);
    EXPECT_EQ(one[0], 0x7FFF);
    EXPECT_EQ(one[1], 0xFFFF);
}

TEST(GammaRamp, IdentityShiftsAndClamps) {
    TGammaRamp r = BuildGammaRamp(0, 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(r.red[i], i << 8);
    // Brightness moves each entry before the clamp to 0..255: with -255 even entry 255 falls to 0,
    // and with 255 even entry 0 reaches 255, stored as 0xFF00.
    r = BuildGammaRamp(-255, 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(r.green[i], 0);
    r = BuildGammaRamp(255, 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(r.blue[i], 0xFF00);
    r = BuildGammaRamp(0, 20); // bends upwards, keeps both ends
    EXPECT_EQ(r.red[0], 0);
    EXPECT_EQ(r.red[255], 0xFF00);
    EXPECT_GT(r.red[64], 64 << 8);
    for (int i = 1; i < 256; ++i) ASSERT_GE(r.red[i], r.red[i - 1]);
}

// Recorder for the gamma hook; tests must zero the call count themselves before counting.
TGammaRamp g_lastRamp;
int g_rampCalls = 0;
void RecordRamp(const TGammaRamp& r) {
    g_lastRamp = r;
    ++g_rampCalls;
}

TEST(GammaRamp, ApplyUsesLastValuesForMinusOne) {
    GammaRampSetter = nullptr;
    LastBrightness = LastGamma = 0;
    ApplyGammaRamp(20, 0); // no gamma control: nothing happens
    EXPECT_EQ(LastBrightness, 0);
    GammaRampSetter = RecordRamp;
    g_rampCalls = 0;
    ApplyGammaRamp(20, 0);
    // -1 keeps the last value, so this call builds the ramp for brightness 20 and gamma 10.
    ApplyGammaRamp(-1, 10);
    EXPECT_EQ(g_rampCalls, 2);
    EXPECT_EQ(LastBrightness, 20);
    EXPECT_EQ(LastGamma, 10);
    // Entry 0 shows the brightness alone, 20 << 8 = 0x1400, with no bend from gamma 10.
    EXPECT_EQ(g_lastRamp.red[0], 20 << 8);
    const TGammaRamp expect = BuildGammaRamp(20, 10);
    EXPECT_EQ(g_lastRamp.red, expect.red);
    GammaRampSetter = nullptr;
    LastBrightness = LastGamma = 0;
}

TEST(ScreenModes, ReadAndSelect) {
    // Static, so that the lambda can count without a capture.
    static int changes = 0;
    ScreenModeChangeHook = [] { ++changes; };
    // The callback overrides a single setting and returns the offered default for the others,
    // which is why mode 3 gets width 1280 but keeps height 768. The word in the first argument
    // switches mode 1 to 1024 x 768.
    ReadScreenModes("x purnell y", [](const std::string& n, int32_t d) { return n == "ScreenModeGameW" ? 1280 : d; });
    EXPECT_EQ(ScreenModes[1].width, 1024);
    EXPECT_EQ(ScreenModes[1].height, 768);
    EXPECT_EQ(ScreenModes[2].width, 640);
    EXPECT_EQ(ScreenModes[3].width, 1280);
    EXPECT_EQ(ScreenModes[3].height, 768);
    // Reading again without the word must bring mode 1 back to width 800, not leave the earlier
    // result.
    ReadScreenModes("", [](const std::string&, int32_t d) { return d; });
    EXPECT_EQ(ScreenModes[1].width, 800);
    SelectScreenMode(2);
    EXPECT_EQ(ScreenWidth, 640);
    EXPECT_EQ(ScreenHeight, 480);
    EXPECT_EQ(CurrentScreenMode, 2);
    // Two reads and one selection fire the hook once in total.
    EXPECT_EQ(changes, 1);
    ScreenModeChangeHook = nullptr;
}

} // namespace
} // namespace korv
