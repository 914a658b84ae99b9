// A small scene drawn with fills, outlines, lines, text and darkening, in both
// pixel layouts, compared pixel by pixel with a picture given as text. Set
// KORV_GOLDEN_PNG_DIR to also write what was drawn as PNG files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "graphics/font.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/layer_text.h"
#include "graphics/meter.h"
#include "test_util.h"

namespace korv {
namespace {

// One character per pixel, 24 by 12 like the layer, looked up in the test's legend. Lines stop
// before their end point, so the white rule covers columns 12 to 21 and the right-hand line leaves
// the last row as background.
const char* const kScene[] = {
    ".......................w",
    "............wwwwwwwwww.w",
    "..yyyyyyyy.............w",
    "..yrrrrrry.............w",
    "..yrrrrrry...g..bb.....w",
    "..yrrrrrry..ggg.bbb....w",
    "..yrrrrrry..g.g.bb.....w",
    "..yyyyyyyy.............w",
    "............dddddddd...w",
    "............dddddddd...w",
    "............dddddddd...w",
    "........................",
};

class Golden : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { guard_ = std::make_unique<test::LayoutGuard>(GetParam()); }
    std::string Layout() const { return GetParam() ? "565" : "555"; }
    // Writes nothing unless the variable is set. The layout goes into the file name because the
    // same test runs once per layout and would otherwise overwrite its own picture; a failed write
    // fails the test.
    void MaybeWritePng(const tlayer* l, const std::string& name) {
        if (const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR")) {
            EXPECT_TRUE(WriteLayerPNG(l, std::string(dir) + "/" + name + "_" + Layout() + ".png"));
        }
    }
    std::unique_ptr<test::LayoutGuard> guard_;
};

TEST_P(Golden, Scene) {
    const uint16_t bg = RGBTo16(0x204060), red = RGBTo16(0xFF0000), yellow = RGBTo16(0xFFFF00),
                   white = RGBTo16(0xFFFFFF), green = RGBTo16(0x00FF00), blue = RGBTo16(0x0000FF);
    // The expected colour of the darkened area, worked out in the current layout: the mask drops
    // the bits that the shift would push into the neighbouring channel.
    const uint16_t dark = static_cast<uint16_t>((bg & PixelMasks(GetParam()).half) >> 1);
    const std::map<char, uint16_t> legend = {{'.', bg},    {'r', red},   {'y', yellow}, {'w', white},
                                             {'g', green}, {'b', blue},  {'d', dark}};
    TDXFont font;
    const auto bytes = test::SmallFont();
    ASSERT_TRUE(font.Load(bytes.data(), bytes.size(), "small"));
    InitGameTextFont(&font);

    tlayer* l = create_layer(24, 12, "golden");
    clear_layer(l, bg);
    clear_layer_rect({2, 2, 10, 8}, l, red);
    // Turns the border of the 8 by 6 red block yellow, which leaves 6 by 4 red pixels. It searches
    // the whole layer and must come after the red fill.
    layer_outline(l, red, yellow, {0, 0, 24, 12});
    layer_line_hv(l, white, 12, 1, 22, 1);
    layer_line_hv(l, white, 23, 0, 23, 11);
    LayerTextOut(l, 12, 4, true, green, u"A^FF0000B");
    DarkenLayerRect(l, {12, 8, 20, 11});
    MaybeWritePng(l, "scene");
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(layer_get_pixel(l, x, y), legend.at(kScene[y][x])) << x << "," << y << " '" << kScene[y][x] << "'";
    free_layer(l);
    InitGameTextFont(nullptr);
}

TEST_P(Golden, MeterChart) {
    TMeter m(6, 10, 2);
    const uint16_t a = m.colours[0], b = m.colours[1];
    // One pair per frame, one value for each series. The NextFrame after the sixth pair opens an
    // empty frame, and with 6 columns that pushes the first pair out.
    const int values[6][2] = {{0, 0}, {3, 0}, {0, 4}, {5, 5}, {10, 0}, {1, 1}};
    for (const auto& v : values) {
        m.AddValue(v[0], 0);
        m.AddValue(v[1], 1);
        m.NextFrame();
    }
    tlayer* l = m.Draw();
    MaybeWritePng(l, "meter");
    // The fullest frames total 10. At scale 1 a bar of 10 would reach row 9 - 10 = -1, above the
    // picture; at 2 it ends at row 4.
    EXPECT_EQ(m.Scale(), 2);
    // Columns hold frames 2..6 then the empty newest: (3,0) (0,4) (5,5) (10,0) (1,1) (0,0).
    auto px = [&](int x, int y) { return layer_get_pixel(l, x, y); };
    EXPECT_EQ(px(0, 9), a);  // 3: rows 9 - 2/2 = 8 .. 9
    EXPECT_EQ(px(0, 8), a);
    EXPECT_EQ(px(0, 7), 0);
    EXPECT_EQ(px(1, 9), b);  // 4 in series 1: rows 8..9
    EXPECT_EQ(px(1, 7), 0);
    EXPECT_EQ(px(2, 9), a);  // 5 then 5: series 0 rows 7..9, series 1 from 9 - 9/2 = 5 to 9 - 5/2 = 7
    EXPECT_EQ(px(2, 6), b);
    EXPECT_EQ(px(2, 4), 0);
    EXPECT_EQ(px(2, 5), 0xFFFF); // the scale line crosses the columns at row 10 - 10/2 = 5
    EXPECT_EQ(px(3, 6), a);
    EXPECT_EQ(px(4, 9), b);  // 1 and 1 share the bottom row; series 1 is drawn last
    EXPECT_EQ(px(5, 9), 0);
    // In column 7, y * 2 / 10 is 0 for rows 0 to 4 and 1 for rows 5 to 9, so the upper half is
    // white and the lower half 0.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(px(7, y), (y * 2 / 10) % 2 == 0 ? 0xFFFF : 0) << y;
    EXPECT_EQ(px(6, 3), 0);
    EXPECT_EQ(px(8, 3), 0);
}

TEST_P(Golden, PngFileHoldsThePixels) {
    tlayer* l = create_layer(3, 2, "png");
    layer_put_pixel(l, 0, 0, RGBTo16(0xFF0000));
    layer_put_pixel(l, 1, 0, RGBTo16(0x00FF00));
    layer_put_pixel(l, 2, 1, RGBTo16(0xFFFFFF));
    const std::string path = ::testing::TempDir() + "korv_png_" + Layout() + ".png";
    std::string error;
    ASSERT_TRUE(WriteLayerPNG(l, path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Signature 8, IHDR 25, and 12 bytes of framing each for IDAT and IEND.
    ASSERT_GT(file.size(), 8u + 25 + 12 + 12);
    EXPECT_EQ(file[1], 'P');
    // IHDR follows the signature; IDAT follows IHDR (8 + 4 + 4 + 13 + 4 bytes).
    const size_t idat = 8 + 25;
    const uint32_t len = (file[idat] << 24) | (file[idat + 1] << 16) | (file[idat + 2] << 8) | file[idat + 3];
    ASSERT_EQ(std::string(file.begin() + idat + 4, file.begin() + idat + 8), "IDAT");
    // Each row is one filter byte and three pixels of three bytes.
    std::vector<uint8_t> raw(2 * (1 + 9));
    uLongf rawLen = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawLen, file.data() + idat + 8, len), Z_OK);
    EXPECT_EQ(rawLen, raw.size());
    EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + 10),
              (std::vector<uint8_t>{0, 255, 0, 0, 0, 255, 0, 0, 0, 0}));
    // The second row starts at 10, and its third pixel follows the filter byte and two pixels: 10
    // + 1 + 6 = 17.
    EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 17, raw.end()), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_FALSE(WriteLayerPNG(nullptr, path, &error));
    EXPECT_FALSE(WriteLayerPNG(l, "/nonexistent-folder/x.png", &error));
    free_layer(l);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Golden, ::testing::Values(true, false),
                         [](const auto& i) { return i.param ? std::string("565") : std::string("555"); });

} // namespace
} // namespace korv
