// The game fonts from the sample game folder, a language's own font in
// front of the common one, and a report that names what is missing.
#include "graphics/game_fonts.h"

#include <gtest/gtest.h>

#include "core/datafile.h"

namespace korv {
namespace {

TEST(GameFonts, TheFiveFontsLoadWithTheLanguagesOwnFirst) {
    TFolderDataSource game(std::string(KORV_BINARY_DIR) + "/game");
    TMemoryDataSource german;
    // The German variant of the first font is the large font's file.
    SetDataSources({&game}, {});
    const auto large = ReadDataFile("fonts\\tahoma_bold_20");
    ASSERT_TRUE(large);
    german.Put("fonts\\#GER\\tahoma_bold_10", *large);
    SetDataSources({&german, &game}, {});

    LoadGameFonts();
    EXPECT_EQ(FontNames.size(), 6u);
    for (const auto& f : GameFonts) EXPECT_TRUE(f.Loaded());
    const int32_t small = GameFonts[0].LineHeight();
    EXPECT_LT(small, GameFonts[4].LineHeight());
    EXPECT_EQ(DescribeGameFonts(), "fonts: 6 files in fonts; loaded tahoma_bold_10, tahoma_bold_11, tahoma_bold_12, "
                                   "tahoma_bold_13, tahoma_bold_20");

    LangCode = "#GER";
    LoadGameFonts();
    EXPECT_EQ(GameFonts[0].LineHeight(), GameFonts[4].LineHeight());
    LangCode.clear();

    SetDataSources({&german}, {});
    LoadGameFonts();
    EXPECT_FALSE(GameFonts[0].Loaded());
    EXPECT_EQ(DescribeGameFonts(), "fonts: 0 files in fonts; loaded none; missing tahoma_bold_10, tahoma_bold_11, "
                                   "tahoma_bold_12, tahoma_bold_13, tahoma_bold_20");
    SetDataSources({}, {});
}

} // namespace
} // namespace korv
