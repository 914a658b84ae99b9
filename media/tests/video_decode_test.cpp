/*
 * Builds small video, font and subtitle inputs in memory and checks how they decode and draw. The
 * NoxVideo tests load records made by MakeNxv, step with DrawFrame and read both the 8-bit frame
 * buffer and the 16-bit layer. The AsciiVideo tests give the player a font picture whose glyphs
 * can be told apart by colour, then compare drawn pixels with decoded cells. The Subtitles fixture
 * installs a solid block font as the global game font, so line widths and rims can be computed by
 * hand. Damaged and out-of-range input is covered for both video formats.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "core/bitmap.h"
#include "core/lang.h"
#include "graphics/colour.h"
#include "graphics/font.h"
#include "graphics/layer_text.h"
#include "graphics/tests/test_util.h"
#include "media/tests/video_fixture.h"
#include "media/video/ascii_video.h"
#include "media/video/cap_video.h"
#include "media/video/nox_video.h"

namespace korv {
namespace {

using test::MakeFrm;
using test::MakeNxv;
using test::VBytes;

VBytes Filled(size_t n, uint8_t v) { return VBytes(n, v); }

// Reads the decoder's own buffer, which holds 8-bit values; the colours on screen are in the layer
// passed to DrawFrame.
uint8_t Px(const TNoxVideo& v, int x, int y) { return v.Buffer()->Row(y)[x]; }

TEST(NoxVideo, ChunkKindsSetTheirPixels) {
    TLayerPtr out(create_layer(640, 480, "out"));
    // The block position counts in blocks of 4: 159 * 4 = 636 and 119 * 4 = 476, the last block of
    // a 640 x 480 picture. Its 16 pixels follow row by row, 100 first and 115 last.
    VBytes block4 = {159, 119};
    for (int i = 0; i < 16; ++i) block4.push_back(static_cast<uint8_t>(100 + i));
    VBytes rect;
    // Left, top, right, bottom, with right and bottom exclusive: 3 x 2 pixels, hence 6 bytes.
    // Pixel (12, 21) is the last of them, 50 + 5 = 55.
    test::W16(rect, 10), test::W16(rect, 20), test::W16(rect, 13), test::W16(rect, 22);
    for (int i = 0; i < 6; ++i) rect.push_back(static_cast<uint8_t>(50 + i));
    VBytes run;
    // Row, first column and length, followed by that many pixels.
    test::W16(run, 5), test::W16(run, 600), test::W16(run, 3);
    run.insert(run.end(), {7, 8, 9});
    VBytes pixels;
    // The offset sits in the upper 24 bits and the value in the low byte. Offset 640 * 2 + 3 =
    // 1283 is x 3 on row 2.
    test::W32(pixels, (640u * 2 + 3) << 8 | 77);
    // A three-byte position, low byte first, then the four pixels of a 2 x 2 block: 16 puts them
    // at x 16..17 on rows 0..1.
    const VBytes blocks2 = {0x10, 0x00, 0x00, 1, 2, 3, 4};
    const VBytes file = MakeNxv(640, 480, {{kNxvRaw, 0, Filled(307200, 9)},
                                                   {kNxvRaw, 0, Filled(3, 1)},
                                                   {kNxvBlocks4, 1, block4},
                                                   {kNxvRect, 1, rect},
                                                   {kNxvRuns, 1, run},
                                                   {kNxvPixels, 1, pixels},
                                                   {kNxvBlocks2, 1, blocks2},
                                                   {kNxvRect, 0, rect},
                                                   {5, 1, Filled(8, 1)}});
    TNoxVideo v;
    ASSERT_TRUE(v.LoadFromBytes(file.data(), file.size()));
    v.DrawFrame(0, out.get());
    EXPECT_EQ(Px(v, 0, 0), 9);
    EXPECT_EQ(Px(v, 639, 479), 9);
    v.DrawFrame(1, out.get()); // 3 raw bytes: nothing
    EXPECT_EQ(Px(v, 0, 0), 9);
    v.DrawFrame(2, out.get());
    EXPECT_EQ(Px(v, 636, 476), 100);
    EXPECT_EQ(Px(v, 639, 479), 115);
    EXPECT_EQ(Px(v, 635, 476), 9);
    // Jumping from frame 2 to 8 must apply the records in between as well, since each of them
    // changes only a few pixels. The last two, one with a count of 0 and one of unknown kind 5,
    // must leave the earlier results standing.
    v.DrawFrame(8, out.get());
    EXPECT_EQ(Px(v, 10, 20), 50);
    EXPECT_EQ(Px(v, 12, 21), 55);
    EXPECT_EQ(Px(v, 13, 21), 9);
    EXPECT_EQ(Px(v, 602, 5), 9);
    EXPECT_EQ(Px(v, 600, 5), 7);
    EXPECT_EQ(Px(v, 3, 2), 77);
    EXPECT_EQ(Px(v, 16, 0), 1);
    EXPECT_EQ(Px(v, 17, 1), 4);
    // The buffer holds 77 as an index; the layer receives the colour it stands for.
    EXPECT_EQ(layer_get_pixel(out.get(), 3, 2), RGBToPixel16(77, 178, 38));
}

TEST(NoxVideo, LoadFromBytesRejectsTruncatedInput) {
    const VBytes whole = MakeNxv(8, 8, {{kNxvRaw, 0, Filled(64, 1)}, {kNxvRaw, 0, Filled(64, 2)}});
    TNoxVideo v;
    // The last 4 bytes aren't needed for the second frame, so cutting 4 keeps both, while cutting
    // 5 eats into its data and leaves one. The same player is reused, so a failed load must also
    // drop the frames of the load before it.
    const struct {
        size_t size;
        int32_t frames;
    } cases[] = {{whole.size(), 2}, {whole.size() - 4, 2}, {whole.size() - 5, 1}, {1028 + 3, 0}, {10, 0}};
    for (const auto& c : cases) {
        v.LoadFromBytes(whole.data(), c.size);
        EXPECT_EQ(v.FrameCount(), c.frames) << c.size;
        EXPECT_EQ(v.loaded, c.frames > 0);
    }
}

TEST(NoxVideo, OutOfBoundsEntriesAreSkipped) {
    // The bad entries that carry pixels use nonzero values, and no raw frame is loaded, so a
    // single stray write would show against the zeroed buffer.
    VBytes far;
    test::W32(far, 0xFFFFFFFFu); // pixel offset far past the buffer
    VBytes block = {2, 0};         // a 4 x 4 block past the right edge of an 8-wide video
    block.resize(18, 5);
    VBytes rect;
    test::W16(rect, 0), test::W16(rect, 0), test::W16(rect, 9), test::W16(rect, 1); // x2 past the row
    rect.resize(8 + 9, 1);
    VBytes run;
    test::W16(run, 8), test::W16(run, 0), test::W16(run, 1), run.push_back(3); // row 8 of 8
    VBytes shortRun;
    test::W16(shortRun, 0), test::W16(shortRun, 0), test::W16(shortRun, 50); // length past the data
    // The first record also claims 5 pixels and the last 3 runs, more than their data holds, so
    // counts must be checked against the payload too.
    const VBytes file = MakeNxv(8, 8, {{kNxvPixels, 5, far},
                                               {kNxvBlocks4, 1, block},
                                               {kNxvBlocks2, 1, {0xFF, 0xFF, 0xFF, 1, 1, 1, 1}},
                                               {kNxvRect, 1, rect},
                                               {kNxvRuns, 1, run},
                                               {kNxvRuns, 3, shortRun}});
    TNoxVideo v;
    ASSERT_TRUE(v.LoadFromBytes(file.data(), file.size()));
    TLayerPtr out(create_layer(8, 8, "out"));
    // Asking for the last frame runs all six records in order.
    v.DrawFrame(5, out.get());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(Px(v, x, y), 0) << x << "," << y;
}

TEST(NoxVideo, JumpBackReplaysFromTheFirstFrame) {
    // Frame 0 sets all 16 pixels to 1; frame i then sets only the pixel at offset i, to 10 + i. A
    // frame can therefore be right only if the ones before it were applied.
    std::vector<test::NxvRecord> records = {{kNxvRaw, 0, Filled(16, 1)}};
    for (int i = 1; i <= 5; ++i) {
        VBytes p;
        test::W32(p, static_cast<uint32_t>(i) << 8 | static_cast<uint32_t>(10 + i));
        records.push_back({kNxvPixels, 1, p});
    }
    const VBytes file = MakeNxv(4, 4, records);
    TNoxVideo v;
    ASSERT_TRUE(v.LoadFromBytes(file.data(), file.size()));
    TLayerPtr out(create_layer(4, 4, "out"));
    v.DrawFrame(5, out.get());
    EXPECT_EQ(Px(v, 5, 0), 15);
    // Going back can't undo pixels, so the replay starts at frame 0 and stops at 2.
    v.DrawFrame(2, out.get());
    EXPECT_EQ(v.LastApplied(), 2);
    // The raw first frame makes frame 2 exact: pixels 3..5 are back to 1.
    const uint8_t want[6] = {1, 11, 12, 1, 1, 1};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Px(v, x, 0), want[x]) << x;
    clear_layer(out.get(), 0x1234);
    // Six frames are numbered 0..5, so 6 and -1 are both out of range and the layer keeps its
    // content. TAsciiPlayer clamps such numbers instead.
    v.DrawFrame(6, out.get());
    v.DrawFrame(-1, out.get());
    EXPECT_EQ(layer_get_pixel(out.get(), 0, 0), 0x1234);
}

TEST(NoxVideo, RefusesSizesOfZeroOrAboveTheLimit) {
    // Only the width is at fault here; the height of 16 is the same in both cases.
    for (int32_t w : {0, 4097}) {
        const VBytes file = MakeNxv(w, 16, {{kNxvRaw, 0, Filled(16, 1)}});
        TNoxVideo v;
        EXPECT_FALSE(v.LoadFromBytes(file.data(), file.size())) << w;
    }
}

// A font whose glyph g is filled with the colour (g, g, g).
TBitmap GreyFont() {
    // 16 glyphs of 8 pixels across and 14 rows of 15 pixels down: 224 glyphs, numbered 0..223. A
    // byte such as 230 has no picture.
    TBitmap b;
    b.Width = 128, b.Height = 210;
    b.Pixels.resize(128 * 210);
    for (int y = 0; y < 210; ++y)
        for (int x = 0; x < 128; ++x) {
            const uint32_t g = static_cast<uint32_t>(x / 8 + 16 * (y / 15));
            b.Pixels[static_cast<size_t>(y * 128 + x)] = 0xFF000000u | g << 16 | g << 8 | g;
        }
    return b;
}

uint16_t Grey(int g) { return RGBToPixel16(static_cast<uint8_t>(g), static_cast<uint8_t>(g), static_cast<uint8_t>(g)); }

TEST(AsciiVideo, RunsKeepsAndBadBytes) {
    // 255 starts a run: a count, then the glyph to repeat. 254 keeps what the layer already shows
    // in that cell.
    VBytes row0 = {255, 80, 32};
    VBytes row1 = {255, 10, 254, 255, 0, 65, 230, 66};
    TAsciiPlayer p;
    p.SetFont(GreyFont());
    const VBytes file = MakeFrm({{80, 2, row0}, {81, 1, VBytes(81, 40)}});
    p.LoadFromBytes(file.data(), file.size());
    ASSERT_EQ(p.FrameCount(), 2);
    TLayerPtr out(create_layer(640, 480, "out"));
    clear_layer(out.get(), 0x1111);
    p.DrawFrame(0, out.get());
    for (int c : {0, 40, 79}) EXPECT_EQ(layer_get_pixel(out.get(), 8 * c + 3, 7), Grey(32)) << c;
    EXPECT_EQ(layer_get_pixel(out.get(), 3, 15 + 7), 0x1111); // the data ran out: row 1 untouched
    // Row 1: ten kept cells, a run of 0 and glyph 230 blank, then glyph 66.
    const TAsciiPlayer::Frame f{0, 14, 1, row1};
    // The run of 0 still takes up one cell, which is blank, and swallows its glyph byte 65. That
    // makes 10 + 1 + 1 + 1 = 13 cells.
    EXPECT_EQ(DecodeFrmCells(f, 100),
              (std::vector<int32_t>{254, 254, 254, 254, 254, 254, 254, 254, 254, 254, kBlankGlyph, kBlankGlyph, 66}));
    clear_layer(out.get(), 0x1111);
    // Frame numbers are clamped: 500 draws the last frame and, below, -3 draws the first. Column
    // 81 would start at x 640, just outside the layer.
    p.DrawFrame(500, out.get()); // frame 1: 81 columns, the last one skipped
    EXPECT_EQ(layer_get_pixel(out.get(), 8 * 79, 0), Grey(40));
    clear_layer(out.get(), 0x1111);
    p.DrawFrame(-3, out.get());
    EXPECT_EQ(layer_get_pixel(out.get(), 0, 0), Grey(32));
}

// DrawFrame draws what DecodeFrmCells gives, cell by cell, for frames wider
// and taller than the target, runs over row ends and kept cells, and
// targets that cut cells on their right and bottom.
TEST(AsciiVideo, DrawnFrameIsTheDecodedCells) {
    struct Case {
        int16_t columns, rows;
        VBytes data;
        int32_t width, height;
    };
    // The first run of 250 fills a 200-column row and spills 50 cells into the next. The 7 x 14
    // target is smaller than one 8 x 15 glyph, and 641 leaves a single pixel of the 81st column.
    const Case cases[] = {
        {200, 3, {255, 250, 65, 255, 250, 66, 254, 67, 255, 100, 0, 68, 255, 90, 254, 69}, 640, 480},
        {5, 40, {255, 255, 70, 254, 71, 255, 255, 72}, 640, 480},
        {81, 2, {255, 200, 73, 230, 74, 255, 0, 9, 75}, 100, 50},
        {3, 3, {76, 77, 78, 79}, 7, 14},
        {90, 4, {255, 255, 80, 255, 50, 254, 81}, 641, 494},
    };
    TAsciiPlayer p;
    p.SetFont(GreyFont());
    for (const Case& c : cases) {
        const VBytes file = MakeFrm({{c.columns, c.rows, c.data}});
        p.LoadFromBytes(file.data(), file.size());
        ASSERT_EQ(p.FrameCount(), 1);
        TLayerPtr drawn(create_layer(c.width, c.height, "drawn")), cells(create_layer(c.width, c.height, "cells"));
        clear_layer(drawn.get(), 0x1111);
        clear_layer(cells.get(), 0x1111);
        p.DrawFrame(0, drawn.get());
        // The reference picture: cell i goes to column i % columns and row i / columns, with
        // DrawGlyph cutting at the edges. Both layers start with the same fill, so kept cells must
        // match too.
        const std::vector<int32_t> decoded = DecodeFrmCells(p.Frames()[0], 1u << 20);
        for (size_t i = 0; i < decoded.size(); ++i)
            p.DrawGlyph(decoded[i], 8 * static_cast<int32_t>(i % static_cast<size_t>(c.columns)), cells.get(),
                        15 * static_cast<int32_t>(i / static_cast<size_t>(c.columns)));
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                ASSERT_EQ(layer_get_pixel(drawn.get(), x, y), layer_get_pixel(cells.get(), x, y))
                    << c.columns << " x " << c.rows << " at " << x << ", " << y;
    }
}

// A font picture smaller than the glyph grid: the glyphs take what lies
// inside it and stay 0 outside; an empty one leaves them all 0.
TEST(AsciiVideo, SmallFontPictureLeavesTheRestBlank) {
    TBitmap b;
    b.Width = 11, b.Height = 17;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 11; ++x) b.Pixels.push_back(0xFF000000u | static_cast<uint32_t>(x * 16 + y) * 0x010101u);
    TAsciiPlayer p;
    p.SetFont(b);
    struct Case {
        int glyph, x, y;
        uint16_t pixel;
    };
    // Glyph 1 begins at picture x 8, so only its columns 0..2 exist: its (2, 0) is picture (10,
    // 0), value 160. Glyph 16 begins at y 15 and has rows 0..1 only; glyph 2 begins at x 16, fully
    // outside.
    const Case cases[] = {
        {0, 7, 14, Grey(7 * 16 + 14)}, {1, 2, 0, Grey(10 * 16)}, {1, 3, 0, 0}, {16, 0, 1, Grey(16)},
        {16, 0, 2, 0},                 {17, 2, 1, Grey(10 * 16 + 16)}, {17, 3, 1, 0}, {2, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.Glyphs()[static_cast<size_t>(c.glyph)][static_cast<size_t>(c.y * 8 + c.x)], c.pixel)
            << c.glyph << " at " << c.x << ", " << c.y;
    // A missing font after it blanks every glyph, on screen too.
    p.SetFont(TBitmap{});
    // This pixel was 7 * 16 + 7 = 119 with the font before, so SetFont has to clear old glyphs,
    // not just skip the copy.
    EXPECT_EQ(p.Glyphs()[0][7 * 8 + 7], 0);
    const VBytes file = MakeFrm({{1, 1, {0}}});
    p.LoadFromBytes(file.data(), file.size());
    TLayerPtr out(create_layer(8, 15, "out"));
    clear_layer(out.get(), 0x1111);
    p.DrawFrame(0, out.get());
    // A blank glyph is drawn as 0 over the old pixel, unlike a kept cell.
    EXPECT_EQ(layer_get_pixel(out.get(), 7, 14), 0);
}

TEST(AsciiVideo, RecordsAreCheckedAgainstTheFile) {
    TAsciiPlayer p;
    // A record with 32769 data bytes is refused, and no frame remains.
    VBytes big = MakeFrm({{1, 1, VBytes(32769, 1)}});
    p.LoadFromBytes(big.data(), big.size());
    EXPECT_EQ(p.FrameCount(), 0);
    VBytes two = MakeFrm({{1, 1, {1}}, {1, 1, {2}}});
    p.LoadFromBytes(two.data(), two.size() - 6); // the second record cut
    EXPECT_EQ(p.FrameCount(), 1);
    VBytes many = two;
    // The frame count is stored low byte first at the start of the file. An impossible count
    // rejects everything, whereas a cut record above only loses itself.
    many[0] = 0xA0, many[1] = 0x86, many[2] = 0x01; // 100000 frames
    p.LoadFromBytes(many.data(), many.size());
    EXPECT_EQ(p.FrameCount(), 0);
    TAsciiVideo none;
    TLayerPtr out(create_layer(16, 16, "out"));
    clear_layer(out.get(), 0x2222);
    // With nothing loaded, Draw blanks the layer rather than leaving the old picture.
    none.Draw(0, out.get());
    EXPECT_EQ(layer_get_pixel(out.get(), 5, 5), 0);
}

class Subtitles : public ::testing::Test {
protected:
    void SetUp() override {
        // Letters 10 pixels wide, 12 high: 49 fit on one 490-pixel line.
        std::vector<test::GlyphSpec> g = {{' ', 10, 12, ' ', {}}};
        for (char16_t c : std::u16string(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ:x"))
            g.push_back({c, 10, 12, c, std::vector<std::string>(12, "##########")});
        bytes_ = test::MakeFontFile("sub", 12, g);
        ASSERT_TRUE(font_.Load(bytes_.data(), bytes_.size(), "sub"));
        InitGameTextFont(&font_);
    }
    // The game text font is a global pointer to font_, which dies with the fixture, so it must be
    // reset before the next test.
    void TearDown() override { InitGameTextFont(nullptr); }
    std::vector<uint8_t> bytes_;
    TDXFont font_;
};

TEST_F(Subtitles, ParsesLines) {
    const struct {
        std::u16string line;
        int32_t start, end;
        std::u16string text;
    } cases[] = {
        {u"10,50:Hello", 10, 50, u"Hello"},
        {u"1,2:Time: now", 1, 2, u"Time: now"},
        {u"no colon", 0, 0, u"ERROR"},
        {u" 7 , x9:t", 7, 9, u"t"},
    };
    for (const auto& c : cases) {
        int32_t s = 0, e = 0;
        std::u16string t;
        TCapVideo::ParseLine(c.line, s, t, e);
        EXPECT_EQ(s, c.start);
        EXPECT_EQ(e, c.end);
        EXPECT_EQ(t, c.text);
    }
}

TEST_F(Subtitles, FindsTheFirstEntryAndKeepsFiveHundred) {
    TCapVideo cap;
    std::vector<std::u16string> lines = {u"0,100:A", u"50,150:B", u"10,50:C"};
    lines.resize(600, u"200,300:D");
    cap.LoadFromLines(lines);
    EXPECT_EQ(cap.Count(), 500);
    // The end frame is exclusive, and where entries overlap the lowest index wins: 60 lies in A
    // and B and gives 0, while 100 is past A and gives 1. C is hidden by A throughout. The copies
    // of D all match 250, and the first, index 3, is taken.
    const int32_t want[][2] = {{0, 0}, {49, 0}, {60, 0}, {100, 1}, {149, 1}, {150, -1}, {250, 3}, {300, -1}};
    for (const auto& w : want) EXPECT_EQ(cap.FindEntry(w[0]), w[1]) << w[0];
}

TEST_F(Subtitles, DrawsFourLinesCentredWithARim) {
    TCapVideo cap;
    // Six lines of 40 letters each: only four are laid out.
    std::u16string text;
    // Two words with their space would need 81 letters, more than the 49 that fit, so each word
    // takes a line of its own.
    for (char16_t c : std::u16string(u"ABCDEF")) text += std::u16string(40, c) + u" ";
    cap.LoadFromLines({u"10,50:" + text});
    TLayerPtr target(create_layer(640, 480, "video"));
    clear_layer(target.get(), 0x0001);
    cap.Draw(5, target.get());
    EXPECT_EQ(layer_get_pixel(target.get(), 320, 480 - 67 + 5), 0x0001);
    for (int f : {10, 11, 12}) cap.Draw(f, target.get());
    // Three frames of the same entry share one layout; the text is laid out again only when the
    // entry changes.
    EXPECT_EQ(cap.Layouts(), 1);
    // 40 letters of 10 pixels (one pixel gaps aside) centred on x 250 of the layer.
    const TRect r = cap.DrawnRect();
    EXPECT_EQ(r.Top, 0);
    // The fourth line starts at 3 * 15 = 45; its letters begin 2 lower, are 12 high and have 2
    // more rows below for the rim: 61.
    EXPECT_EQ(r.Bottom, 3 * 15 + 2 + 12 + 2);
    EXPECT_NEAR((r.Left + r.Right) / 2.0, 250.0, 1.0);
    // Maps layer coordinates to the target: layer x 250 falls on the middle of the 640-wide
    // target, and the layer's top is at 413.
    const int32_t ox = 320 - 250, oy = 480 - 62 - 5;
    EXPECT_EQ(layer_get_pixel(target.get(), ox + 250, oy + 3 * 15 + 2 + 5), 0xFFFF);
    // Layer row 60, the second below the letters in rows 47..58, shows the target's fill again:
    // the subtitle layer doesn't cover its background.
    EXPECT_EQ(layer_get_pixel(target.get(), ox + 250, oy + 3 * 15 + 2 + 12 + 1), 0x0001);
    // The grey rim left of the first letter of line 0.
    const tlayer* l = cap.Layer();
    int first = 0;
    while (first < 500 && layer_get_pixel(l, first, 5) != 0xFFFF) ++first;
    ASSERT_LT(first, 500);
    EXPECT_EQ(layer_get_pixel(l, first - 1, 5), RGBToPixel16(80, 80, 80));
    // Frame 50 is the exclusive end of the entry, so the drawn state must be cleared and no text
    // left behind.
    cap.Draw(50, target.get());
    EXPECT_EQ(cap.DrawnIndex(), -1);
    EXPECT_TRUE(cap.CurrentText().empty());
}

} // namespace
} // namespace korv
