// The effect options in the settings store and the colour tables.
#include "view/game_view.h"

#include <gtest/gtest.h>

#include "core/regtree.h"
#include "graphics/colour.h"
#include "graphics/layer.h"
#include "graphics/pixel_format.h"
#include "graphics/sprite_tables.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv {
namespace {

// Checks two groups of global view state. The effect options are loaded from a profile and a
// global registry tree under a temporary folder, changed in the trees and loaded again, then
// changed in memory and saved, which shows where each value comes from and goes to. The colour
// tables are built once and compared with the same integer arithmetic done by hand.
TEST(EffectOptions, ReadFromProfileAndGlobalBranches) {
    korv::testing::TempFolder tmp;
    platform::OverrideRegistryFolder(tmp.Path());
    InitGameRegTree();
    SetCurrentProfile(u"Tester");
    // Starting from false means that a true found below was written by the load.
    for (bool& o : effect_options) o = false;
    // Missing values read as 1.
    LoadEffectOptions();
    for (int32_t i = 0; i < EffectOptionCount; ++i) {
        if (kEffectOptionNames[i] != nullptr) {
            EXPECT_TRUE(effect_options[i]) << i;
        }
    }
    // UseFrameTables runs against EO_FluentAnim: false here with the option on, true further down
    // once the global value is off.
    EXPECT_FALSE(UseFrameTables);
    ProfileRegTree->WriteBool("EO_ColdMeats", false);
    ProfileRegTree->WriteBool("EO_FluentAnim", true); // not read from the profile
    GameRegTree->WriteBool("EO_FluentAnim", false);
    LoadEffectOptions();
    EXPECT_FALSE(effect_options[EO_ColdMeats]);
    EXPECT_FALSE(effect_options[EO_FluentAnim]);
    EXPECT_TRUE(UseFrameTables);
    // Saving writes the profile options only, the fluent animation stays global.
    effect_options[EO_Birds] = false;
    // On in memory while the global tree still holds 0, so a save that wrote this option would
    // show.
    effect_options[EO_FluentAnim] = true;
    SaveEffectOptions();
    EXPECT_EQ(ProfileRegTree->ReadString("EO_Birds", "?"), "0");
    EXPECT_EQ(GameRegTree->ReadString("EO_FluentAnim", "?"), "0");
    for (bool& o : effect_options) o = true;
    UseFrameTables = false;
    ProfileRegTree.reset();
    GameRegTree.reset();
    platform::OverrideRegistryFolder("");
}

TEST(ColourTables, DimGreyAndIndexRamp) {
    Display565 = true;
    BuildViewColourTables();
    struct Case {
        uint8_t r, g, b;
    } cases[] = {{0, 0, 0}, {248, 252, 248}, {200, 40, 16}};
    for (const Case& c : cases) {
        const uint16_t p = RGBToPixel16(c.r, c.g, c.b);
        const TRGB s = Pixel16ToRGB(p);
        // For s = (200, 40, 16), l is 1016 / 10 = 101; the dim colour is then (33 + 50, 33 + 10,
        // 33 + 4) = (83, 43, 37) and the grey 50 in each channel.
        const int32_t l = (4 * s.r + 5 * s.g + s.b) / 10;
        EXPECT_EQ(DimTable[p], RGBToPixel16(static_cast<uint8_t>(l / 3 + s.r / 4), static_cast<uint8_t>(l / 3 + s.g / 4),
                                            static_cast<uint8_t>(l / 3 + s.b / 4)));
        EXPECT_EQ(GreyTable[p], RGBToPixel16(static_cast<uint8_t>(l / 2), static_cast<uint8_t>(l / 2), static_cast<uint8_t>(l / 2)));
    }
    EXPECT_EQ(IndexRampTable[0x0128], IndexRampTable[0x28]);        // only the low byte counts
    EXPECT_EQ(IndexRampTable[40], RGBToPixel16(0, 0, 128));         // 32..47: blue
    EXPECT_EQ(IndexRampTable[60], RGBToPixel16(0, 96, 152));        // 48..79: green rising, blue falling
    EXPECT_EQ(IndexRampTable[200], IndexRampTable[111]);            // clamped to 111
    EXPECT_EQ(IndexRampTable[111], RGBToPixel16(248, 248, 124));
    EXPECT_EQ(shade_table, DimTable);
}

} // namespace
} // namespace korv
