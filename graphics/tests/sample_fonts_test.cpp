// The bitmap fonts the build renders into the sample game folder load with
// the game's loader and draw readable text (set KORV_GOLDEN_PNG_DIR to look).
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/datafile.h"
#include "graphics/colour.h"
#include "graphics/font.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/layer_text.h"

namespace korv {
namespace {

TEST(SampleFonts, EveryGameFontLoadsAndDraws) {
    const char* const names[] = {"tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12",
                                 "tahoma_bold_13", "tahoma_bold_20", "ADMUI3Lg10x10"};
    tlayer* l = create_layer(400, 200, "sample");
    clear_layer(l, RGBToPixel16(30, 40, 60));
    int y = 2;
    // The game folder as a data source, found the way the game finds its data files.
    TFolderDataSource game(std::string(KORV_BINARY_DIR) + "/game");
    SetDataSources({&game}, {});
    std::vector<TDXFont> fonts;
    fonts.reserve(6);
    for (const char* name : names) {
        fonts.emplace_back(std::string("fonts\\") + name);
        const TDXFont& f = fonts.back();
        ASSERT_TRUE(f.Loaded()) << name;
        EXPECT_GT(f.LineHeight(), 8) << name;
        // Boxes sized by the font height (a floating hint: height x lines + 4)
        // hold the lines the text drawing puts a line height apart.
        EXPECT_GE(f.FirstMetric(), f.LineHeight()) << name;
        EXPECT_NE(f.Drawn(u'A').pixels, nullptr) << name;
        EXPECT_NE(f.Drawn(u'\u00E9').pixels, nullptr) << name; // Latin-1 letters
        EXPECT_NE(f.Drawn(u'\u20AC').pixels, nullptr) << name; // and the Windows-1252 extras
        EXPECT_EQ(f.Slot(u'\u00A0').source, u' ');
        InitGameTextFont(&f);
        LayerTextOut(l, 2, y, true, RGBToPixel16(255, 255, 255),
                     u"Korvath ^00FFFFunits \u00E9t\u00E9 \u20AC12 [x]");
        y += f.LineHeight();
    }
    if (const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR")) {
        EXPECT_TRUE(WriteLayerPNG(l, std::string(dir) + "/sample_fonts.png"));
    }
    InitGameTextFont(nullptr);
    SetDataSources({}, {});
    free_layer(l);
}

} // namespace
} // namespace korv
