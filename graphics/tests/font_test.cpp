/*
 * Builds tiny fonts in memory and checks how TDXFont parses, refuses, measures and wraps, then how
 * the layer text functions draw with such a font. The plain font tests load bytes straight into a
 * TDXFont; the LayerText fixture registers its font with InitGameTextFont, and the drawing and
 * fitting calls use it from there. That font, LetterSpacing and FontFileReader are shared by the
 * whole test program, so a guard, the fixture or the test itself resets them. GameTextColour also
 * carries over from one draw to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/log.h"
#include "graphics/colour.h"
#include "graphics/font.h"
#include "graphics/layer.h"
#include "graphics/layer_text.h"
#include "platform/paths.h"
#include "test_util.h"

namespace korv {
namespace {

using test::GlyphSpec;
using test::MakeFontFile;

// The byte buffer dies on return, so the font handed back must not depend on it.
TDXFont LoadSmall() {
    TDXFont f;
    const auto bytes = test::SmallFont();
    EXPECT_TRUE(f.Load(bytes.data(), bytes.size(), "small"));
    return f;
}

// A font of equal cells: every letter and the blank are 3 wide, letter spacing 1.
std::vector<uint8_t> EvenFont() {
    std::vector<GlyphSpec> g = {{' ', 3, 2, ' ', {}}, {13, 3, 2, 13, {}}};
    for (char16_t c = u'a'; c <= u'z'; ++c) g.push_back({c, 3, 2, c, {"###", "#.#"}});
    return MakeFontFile("even", 2, g);
}

// Sets the global letter spacing for one scope. The member initialiser runs before the constructor
// body, so saved holds the old value, and the destructor restores it even when an ASSERT returns
// early.
struct SpacingGuard {
    int32_t saved = LetterSpacing;
    explicit SpacingGuard(int32_t v) { LetterSpacing = v; }
    ~SpacingGuard() { LetterSpacing = saved; }
};

// Slot gives a code's own record, Drawn the glyph painted for it. C has its own width 4 but no
// pixels and borrows the 3-wide A, so measured and painted widths differ.
TEST(Font, ParsesRecordsBorrowingAndUnlistedCodes) {
    TDXFont f = LoadSmall();
    EXPECT_TRUE(f.Loaded());
    EXPECT_EQ(f.Name(), "small");
    EXPECT_EQ(f.FirstMetric(), 7);
    EXPECT_EQ(f.LineHeight(), 3);
    EXPECT_EQ(f.Slot(u'C').width, 4);
    EXPECT_EQ(f.Slot(u'C').pixels, nullptr);
    EXPECT_EQ(f.Drawn(u'C').pixels, f.Slot(u'A').pixels);
    EXPECT_EQ(f.Drawn(u'C').width, 3);
    EXPECT_EQ(f.Slot(u'Z').width, 0);
    EXPECT_EQ(f.Drawn(u'Z').pixels, f.Slot(0).pixels); // unlisted codes draw code 0
    EXPECT_EQ(f.Slot(u'A').pixels[1], 1);
    EXPECT_EQ(f.Slot(u'A').pixels[0], 0);
    TDXFont empty("");
    EXPECT_FALSE(empty.Loaded());
    EXPECT_EQ(empty.Slot(u'A').width, 0);
}

TEST(Font, ALaterRecordReplacesTheSlot) {
    const auto bytes = MakeFontFile("twice", 1, {{'A', 1, 1, 'A', {"#"}}, {'A', 2, 1, 'A', {".#"}}});
    TDXFont f;
    ASSERT_TRUE(f.Load(bytes.data(), bytes.size(), "twice"));
    EXPECT_EQ(f.Slot(u'A').width, 2);
    EXPECT_EQ(f.Slot(u'A').pixels[1], 1);
}

TEST(Font, DamagedFilesAreRefusedWithAReasonOnChannel13) {
    test::LogCapture log("korv_font_log");
    auto ReadChannel13 = [&] { return log.Channel(13); };
    auto good = test::SmallFont();
    auto negative = MakeFontFile("neg", 3, {{'A', -2, 3, 'A', {}}});
    auto truncatedPixels = good;
    truncatedPixels.resize(truncatedPixels.size() - 1);
    auto truncatedRecord = MakeFontFile("rec", 3, {{'A', 1, 1, 'A', {"#"}}});
    truncatedRecord[64] = 2; // claims two records
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {{std::vector<uint8_t>(69, 0), "shorter than its header"},
                 {negative, "glyph 65 has the impossible size -2 x 3"},
                 {truncatedPixels, "the pixels of glyph 32 (2 x 3) lie past the end"},
                 {truncatedRecord, "glyph record 1 lies past the end"}};
    for (const Case& c : cases) {
        // Each case starts from a loaded font, so a refusal has to empty it: the old A must lose
        // its width.
        TDXFont f = LoadSmall();
        EXPECT_FALSE(f.Load(c.bytes.data(), c.bytes.size(), "fonts\\bad"));
        EXPECT_FALSE(f.Loaded());
        EXPECT_EQ(f.Slot(u'A').width, 0);
        EXPECT_NE(ReadChannel13().find(std::string("Font file fonts\\bad refused: ") + c.reason), std::string::npos)
            << c.reason;
    }
    FontFileReader = [](const std::string&, std::vector<uint8_t>&) { return false; };
    TDXFont missing("fonts\\none");
    EXPECT_FALSE(missing.Loaded());
    EXPECT_NE(ReadChannel13().find("Font file not found: fonts\\none"), std::string::npos);
    FontFileReader = [](const std::string& name, std::vector<uint8_t>& data) {
        data = test::SmallFont();
        return name == "fonts\\small";
    };
    TDXFont read("fonts\\small");
    EXPECT_TRUE(read.Loaded());
    FontFileReader = nullptr;
}

TEST(Font, MeasuringAndFitting) {
    SpacingGuard s(1);
    TDXFont f = LoadSmall();
    // Each glyph brings its spacing, the last one included: (3 + 1) + (3 + 1) = 8.
    EXPECT_EQ(f.TextWidth(u"AB"), 8);
    EXPECT_EQ(f.TextWidth(u"C"), 5);  // the slot's own width
    EXPECT_EQ(f.TextWidth(u"Z"), 1);  // unlisted: width 0 plus spacing
    EXPECT_EQ(f.FitCount(u"ABAB", 8), 2);
    EXPECT_EQ(f.FitCount(u"ABAB", 7), 1);
    // The last two arguments are the first and last position, counted from 1 and both included: 2
    // to 3 is two glyphs, a reversed range gives -1, and 99 is cut to the text's 4.
    EXPECT_EQ(f.FitCount(u"ABAB", 100, 2, 3), 2);
    EXPECT_EQ(f.FitCount(u"ABAB", 100, 4, 2), -1);
    EXPECT_EQ(f.FitCount(u"ABAB", 100, 3, 99), 2);
    EXPECT_EQ(f.FitText(u"ABAB", 12), u"ABA");
    EXPECT_EQ(f.FitText(u"ABAB", -1), u"");
}

TEST(Font, WordWrap) {
    SpacingGuard s(1);
    TDXFont f;
    const auto bytes = EvenFont();
    ASSERT_TRUE(f.Load(bytes.data(), bytes.size(), "even"));
    int32_t widest = 0;
    std::vector<TWrapLine> lines;
    // Cells of 4: width 28 holds 7 characters.
    EXPECT_EQ(f.WrapText(u"abcde fghij", 28, widest, &lines), 2);
    // Five letters, the blank and f fill the 7 cells and g does not fit, so the break goes back to
    // the blank. The blank belongs to neither line; starts count from 1, so the second is 7.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].start, 1);
    EXPECT_EQ(lines[0].length, 5);
    EXPECT_EQ(lines[1].start, 7);
    EXPECT_EQ(lines[1].length, 5);
    EXPECT_EQ(widest, 20);
    // A word longer than the line breaks hard.
    EXPECT_EQ(f.WrapText(u"abcdefghij", 28, widest, &lines), 2);
    EXPECT_EQ(lines[0].length, 7);
    EXPECT_EQ(lines[1].length, 3);
    // A carriage return ends the line and stays in it.
    EXPECT_EQ(f.WrapText(u"\rab", 28, widest, &lines), 2);
    EXPECT_EQ(lines[0].start, 1);
    EXPECT_EQ(lines[0].length, 1);
    EXPECT_EQ(f.WrapText(u"ab\rcd", 28, widest, &lines), 2);
    EXPECT_EQ(lines[0].length, 3);
    EXPECT_EQ(lines[1].start, 4);
    // Too narrow for the first glyph: no line at all; blanks only: none either.
    EXPECT_EQ(f.WrapText(u"abc", 3, widest, &lines), 0);
    EXPECT_EQ(f.WrapText(u"   ", 100, widest, nullptr), 0);
}

TEST(Font, WrappingCapsItsLineTable) {
    SpacingGuard s(1);
    TDXFont f;
    const auto bytes = EvenFont();
    ASSERT_TRUE(f.Load(bytes.data(), bytes.size(), "even"));
    std::u16string text;
    for (int i = 0; i < 700; ++i) text += u"ab ";
    int32_t widest = 0;
    std::vector<TWrapLine> lines;
    // Two letters take the full 8, so each of the 700 words wants its own line; both the count and
    // the table stop at the limit.
    EXPECT_EQ(f.WrapText(text, 8, widest, &lines), kWrapLineLimit);
    EXPECT_EQ(lines.size(), static_cast<size_t>(kWrapLineLimit));
}

// Runs each test in both pixel layouts, true for 565 and false for 555. SetUp puts the layout in
// force before the font, so colours packed afterwards match it. InitGameTextFont is given the
// member's address, and TearDown withdraws it before the member is destroyed.
class LayerText : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        guard_ = std::make_unique<test::LayoutGuard>(GetParam());
        font_ = LoadSmall();
        InitGameTextFont(&font_);
    }
    void TearDown() override { InitGameTextFont(nullptr); }
    std::unique_ptr<test::LayoutGuard> guard_;
    TDXFont font_;
};

TEST_P(LayerText, ColourEscapesSwitchInMidLine) {
    EXPECT_EQ(GameTextColour, RGBToPixel16(255, 0, 0));
    tlayer* l = create_layer(20, 5, "t");
    const uint16_t white = RGBToPixel16(255, 255, 255);
    // Escapes are written blue, green, red, so FF0000 is blue. Exactly six digits are taken: the B
    // after them is text although it could pass for a digit.
    LayerTextOut(l, 1, 1, true, white, u"A^FF0000B");
    // 'A' at 1..3, then the 1-pixel gap; the escape takes no room, 'B' at 5..7 in blue.
    EXPECT_EQ(layer_get_pixel(l, 2, 1), white);
    EXPECT_EQ(layer_get_pixel(l, 1, 1), 0);
    const uint16_t blue = RGBToPixel16(0, 0, 255);
    EXPECT_EQ(layer_get_pixel(l, 5, 1), blue);
    EXPECT_EQ(layer_get_pixel(l, 7, 1), 0);
    EXPECT_EQ(GameTextColour, blue);
    // Colour 0 keeps the escape's colour; an unlisted code draws code 0's box.
    LayerTextOut(l, 10, 1, false, 0, u"Z");
    EXPECT_EQ(layer_get_pixel(l, 10, 1), blue);
    EXPECT_EQ(layer_get_pixel(l, 11, 3), blue);
    LayerTextOut(l, 14, 1, false, 0, u"^0000FFA");
    EXPECT_EQ(layer_get_pixel(l, 15, 1), RGBToPixel16(255, 0, 0));
    free_layer(l);
}

TEST_P(LayerText, ClippingAndTheLayerBounds) {
    tlayer* l = create_layer(10, 4, "t");
    set_new_cliper_r(l, {0, 0, 6, 4});
    const uint16_t c = RGBToPixel16(0, 255, 0);
    // The two B cells start at columns 4 and 8. Row 1 of a B is solid, so the empty pixels at 6
    // and 8 can only come from the clip.
    LayerTextOut(l, 4, 0, true, c, u"BB");
    EXPECT_EQ(layer_get_pixel(l, 4, 0), c);   // first B cut at the clip's right edge
    EXPECT_EQ(layer_get_pixel(l, 5, 1), c);
    EXPECT_EQ(layer_get_pixel(l, 6, 1), 0);
    EXPECT_EQ(layer_get_pixel(l, 8, 1), 0);   // second B outside
    LayerTextOut(l, 4, 0, false, c, u"BB");   // without the flag: drawn across the clip
    EXPECT_EQ(layer_get_pixel(l, 8, 1), c);
    // Never outside the layer, whatever the position and the flag.
    set_new_cliper_r(l, {-50, -50, 50, 50});
    LayerTextOut(l, 8, 2, true, c, u"AAAA");
    LayerTextOut(l, -2, -2, false, c, u"AAAA");
    EXPECT_EQ(layer_get_pixel(l, 0, 0), c);   // the lower-right ink of an 'A' at (-2, -2)
    LayerTextOut(l, 2000000000, 2000000000, false, c, u"AAAA");
    free_layer(l);
    LayerTextOut(nullptr, 0, 0, true, c, u"A");
}

TEST_P(LayerText, ExtentFittingAndLineCutting) {
    // Two glyphs of 4 put the right edge at 5 + 8 = 13, and the line height 3 puts the bottom at
    // 9.
    EXPECT_EQ(TextExtent(5, 6, u"A^00FF00B"), (TRect{5, 6, 13, 9}));
    EXPECT_EQ(TextExtent(5, 6, u""), (TRect{5, 6, 5, 6}));
    // Letters 4 wide with the gap; the blank 3.
    std::u16string text = u"AAAAA BBBBB";
    // Five letters, the blank and one B come to 20 + 3 + 4 = 27; the next B does not fit, and the
    // cut goes back to the 5 characters before the blank. Without a blank the cut is hard, and -1
    // means the whole text fits.
    EXPECT_EQ(TextFitIndex(text, 27), 5);
    EXPECT_EQ(TextFitIndex(u"AAAAAAAAAA", 28), 7);
    EXPECT_EQ(TextFitIndex(u"AAAA", 16), -1);
    EXPECT_EQ(TextFitIndex(u"A^123456A", 8), -1);
    std::u16string rest;
    WrapTextLine(text, rest, 27);
    EXPECT_EQ(text, u"AAAAA");
    EXPECT_EQ(rest, u"BBBBB");
    std::u16string whole = u"AB";
    WrapTextLine(whole, rest, 100);
    EXPECT_EQ(whole, u"AB");
    EXPECT_EQ(rest, u"");
    std::u16string none = u"AB";
    // Two pixels do not hold one letter: line and rest both come back empty, so the text is
    // dropped, not carried over.
    WrapTextLine(none, rest, 2);
    EXPECT_EQ(none, u"");
    EXPECT_EQ(rest, u"");
    EXPECT_EQ(HexToInt(u"^00FF00"), 65280u);
    EXPECT_EQ(HexToInt(std::string("fF")), 255u);
}

TEST_P(LayerText, DarkenAndBlend) {
    tlayer* l = create_layer(6, 3, "l");
    const uint16_t white = RGBToPixel16(255, 255, 255);
    clear_layer(l, white);
    set_new_cliper_r(l, {0, 0, 3, 3});
    DarkenLayerRect(l, {1, 1, 5, 2});
    // Halving works per channel: 31 becomes 15 and, in 565, green 63 becomes 31, which packs to
    // 0x7BEF or 0x3DEF.
    const uint16_t half = GetParam() ? 0x7BEF : 0x3DEF;
    EXPECT_EQ(layer_get_pixel(l, 1, 1), half);
    EXPECT_EQ(layer_get_pixel(l, 2, 1), half);
    EXPECT_EQ(layer_get_pixel(l, 3, 1), white);
    tlayer* d = create_layer(4, 4, "d");
    BlendLayerRect(l, d, {0, 0, 2, 2}, 2, 2);
    EXPECT_EQ(layer_get_pixel(d, 2, 2), half);
    EXPECT_EQ(layer_get_pixel(d, 3, 3), static_cast<uint16_t>((half & PixelMasks(GetParam()).half) >> 1));
    EXPECT_EQ(layer_get_pixel(d, 1, 1), 0);
    BlendLayerRect(l, d, {0, 0, 6, 3}, 3, 3); // reaching outside: cut to both layers
    free_layer(l);
    free_layer(d);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayerText, ::testing::Values(true, false),
                         [](const auto& i) { return i.param ? std::string("565") : std::string("555"); });

} // namespace
} // namespace korv
