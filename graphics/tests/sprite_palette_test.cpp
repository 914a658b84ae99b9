// Sprite palettes, their transforms, the grass shade grid, and the colour
// profile's rules over the palette registry.
#include <gtest/gtest.h>

#include "core/textfile.h"
#include "graphics/color_profile.h"
#include "graphics/colour.h"
#include "graphics/sprite_palette.h"
#include "graphics/tests/test_util.h"
#include "tools/sprite_encode.h"

namespace korv {
namespace {

using korv::test::LayoutGuard;
namespace enc = korv::spriteenc;

// 565 fields of a pixel.
struct Fields {
    int r, g, b;
};
// Green has six bits against five for red and blue, so 0xFFFF splits into 31, 63, 31.
Fields Split(uint16_t p) { return {p >> 11, (p >> 5) & 63, p & 31}; }

TEST(SpritePalette, P16FilesLoadIn565And555) {
    std::vector<uint16_t> colours(256, 0x1234);
    // White is the entry that tells the layouts apart: it stays 0xFFFF in 565 and becomes 0x7FFF
    // in 555, where the top bit is unused.
    colours[1] = 0xFFFF;
    const enc::Bytes file = enc::WriteP16(colours);
    {
        LayoutGuard layout(true);
        tspritepal* p = LoadP16PaletteBytes(file.data(), file.size(), "a.p16");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->c[0], 0x1234);
        EXPECT_EQ(p->c[1], 0xFFFF);
        // The file fills entries 0 to 255 only; the second half of the palette, from 256 on, is
        // still zero after loading.
        EXPECT_EQ(p->c[256], 0);
        // Takes the pointer by reference and nulls it, which the next check relies on.
        FreeObjPalette(p);
        EXPECT_EQ(p, nullptr);
    }
    {
        LayoutGuard layout(false);
        tspritepal* p = LoadP16PaletteBytes(file.data(), file.size(), "a.p16");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->c[1], 0x7FFF);
        delete p;
    }
    // Any other length is refused; a missing file gives nullptr.
    for (size_t n : {0u, 100u, 511u, 513u, 1024u, 2000u}) {
        enc::Bytes b(n, 0xAB);
        EXPECT_EQ(LoadP16PaletteBytes(b.data(), b.size(), "bad.p16"), nullptr) << n;
    }
    EXPECT_EQ(LoadP16Palette("no such palette.p16"), nullptr);
}

TEST(SpritePalette, NullPalettesAreAcceptedEverywhere) {
    tspritepal* none = nullptr;
    EXPECT_EQ(ClonePalette(none), nullptr);
    CopyPalette(none, none);
    BuildDimmedHalf(none);
    BuildRedGreenPalette(none);
    ApplySideColor(none, 1, 24, 0xFF, 1.0);
    BrightenPalette(none, 0.5);
    FreeObjPalette(none);
    RegisterPalette(none, 1, 0, "x", 0);
    // A null palette still yields a table that can be indexed, and it reads as 0.
    EXPECT_EQ(PaletteColours(none)[5], 0);
}

TEST(SpritePalette, SideColourRamps) {
    LayoutGuard layout(true);
    tspritepal p;
    // The arguments give the first entry and the number of entries, here 1 to 24. The colour keeps
    // red in its low byte, so 0x0000FF is red. The ramp runs from near black (11) to nearly full
    // strength (253).
    ApplySideColor(&p, 1, 24, 0x0000FF, 1.0); // pure red
    EXPECT_EQ(p.c[1], RGBToPixel16(11, 0, 0));
    EXPECT_EQ(p.c[24], RGBToPixel16(253, 0, 0));
    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(Split(p.c[i]).g, 0);
        EXPECT_EQ(Split(p.c[i]).b, 0);
        if (i > 1) {
            EXPECT_GE(Split(p.c[i]).r, Split(p.c[i - 1]).r);
        }
    }
    // The three ramps lie side by side at 1-24, 25-48 and 49-72, so a ramp that ran too long would
    // spill into its neighbour or into entry 73. Black scales to 0 at each step.
    ApplySideColor(&p, 25, 24, 0, 1.0);
    for (int i = 25; i <= 48; ++i) EXPECT_EQ(p.c[i], 0);
    ApplySideColor(&p, 49, 24, 0x808080, 1.0);
    for (int i = 49; i <= 72; ++i) {
        const Fields f = Split(p.c[i]);
        EXPECT_EQ(f.r, f.b) << i;
        // Dropping green's extra low bit makes it comparable with red: a grey of 128 is 16, 32, 16
        // in the three fields.
        EXPECT_EQ(f.g >> 1, f.r) << i;
    }
    // The entries just outside the ramps keep the zero they were constructed with.
    EXPECT_EQ(p.c[0], 0);
    EXPECT_EQ(p.c[73], 0);
}

TEST(SpritePalette, TransformsAndHalves) {
    LayoutGuard layout(true);
    tspritepal a;
    a.c[0] = RGBToPixel16(200, 100, 40);
    a.c[1] = RGBToPixel16(248, 252, 248);
    tspritepal b;
    // The last argument is a percentage: 200, 100, 40 at 124 becomes 248, 124, 49.6, the last
    // rounding to 50. Entry 1 would reach 307 in red and is held at 255.
    ScalePaletteTo(&b, &a, 124);
    EXPECT_EQ(b.c[1], 0xFFFF); // clamped at 255
    EXPECT_EQ(Pixel16ToRGB(b.c[0]), Pixel16ToRGB(RGBToPixel16(248, 124, 50)));
    BuildDimmedHalf(&a);
    const TRGB c = Pixel16ToRGB(a.c[0]);
    // The weights add up to 10, so dividing by 30 leaves a third of the brightness, to which a
    // quarter of each channel is added. For 200, 100, 40 the grey is 44 and the dimmed colour 94,
    // 69, 54.
    const int grey = (4 * c.r + 5 * c.g + c.b) / 30;
    EXPECT_EQ(a.c[256], RGBToPixel16(static_cast<uint8_t>(grey + c.r / 4), static_cast<uint8_t>(grey + c.g / 4),
                                     static_cast<uint8_t>(grey + c.b / 4)));
    // Rewrites both halves, so it has to follow the check of the dimmed entry: the first half
    // loses its green and the second its red.
    BuildRedGreenPalette(&a);
    EXPECT_EQ(Split(a.c[0]).g, 0);
    EXPECT_EQ(Split(a.c[256]).r, 0);
    // Keeps 30 per cent of each channel: red 100 becomes 30, green and blue 10 become 3.
    EXPECT_EQ(DarkenTColor(0x0A0A64), RGBToTColor(30, 3, 3));
}

TEST(SpritePalette, GrassShadeGrid) {
    LayoutGuard layout(true);
    // The registry and the profiles are global. Entries left by another test would upset the
    // counts below, and leftover rules could recolour the palettes.
    PaletteRegistry().clear();
    SetColorProfiles(nullptr, nullptr);
    tspritepal* base = new tspritepal;
    for (int i = 0; i < 256; ++i) base->c[i] = RGBToPixel16(static_cast<uint8_t>(i), 128, static_cast<uint8_t>(255 - i));
    // A copy taken before the refresh, so the expected values don't depend on what happens to the
    // base.
    const tspritepal original = *base;
    {
        TGrassShadeGrid grid;
        // Only the centre is supplied; the refresh derives the other cells of rows and columns 1
        // to 7 from it.
        grid.P[4][4] = base;
        RefreshTerrainPalettes({{"Meadow", true, 2, "tall", &grid}});
        auto& P = grid.P;
        for (int r = 1; r <= 7; ++r)
            for (int c = 1; c <= 7; ++c) ASSERT_NE(P[r][c], nullptr);
        EXPECT_EQ(P[7][4]->c[10], original.c[10]);
        tspritepal expect = original;
        DesaturatePalette(&expect, 0.1, 0.3);
        EXPECT_EQ(P[1][4]->c[10], expect.c[10]);
        tspritepal row2;
        // Row 2 lies halfway between rows 1 and 4, so a change to row 1 moves it as well.
        BlendPalettes(&row2, P[1][4], P[4][4], 0.5);
        EXPECT_EQ(P[2][4]->c[10], row2.c[10]);
        tspritepal col1;
        // Column 1 is column 4 of the same row at 76 per cent brightness.
        ScalePaletteTo(&col1, P[3][4], 76);
        EXPECT_EQ(P[3][1]->c[77], col1.c[77]);
        // Entry 300 is the dimmed partner of entry 44, 256 places earlier.
        EXPECT_EQ(P[5][7]->c[300], DimColor16(P[5][7]->c[44]));
        // The base and the six row copies of column 4 are registered.
        ASSERT_EQ(PaletteRegistry().size(), 7u);
        EXPECT_EQ(PaletteRegistry()[0]->name, "Meadow, trampled: tall (4)");
        EXPECT_EQ(PaletteRegistry()[1]->name, "Meadow, trampled: tall (1)");
        EXPECT_EQ(PaletteRegistry()[1]->subtype, 1);
        EXPECT_EQ(PaletteRegistry()[1]->type, 2);
        EXPECT_EQ(PaletteRegistry()[1]->index, 2);
    }
    // The grid frees its copies and their registrations; the base stays.
    EXPECT_EQ(PaletteRegistry().size(), 1u);
    // The test owns the base; freeing it also removes its registration.
    FreeSpritePalette(base);
    EXPECT_TRUE(PaletteRegistry().empty());
}

// ---- Colour profile ----

std::unique_ptr<TColorRules> Rules(const std::string& text) {
    tsoubor f;
    TextFileOpenBytes(f, std::vector<uint8_t>(text.begin(), text.end()), "colors.txt");
    // The rules are read out completely before the file is closed, so the result doesn't depend on
    // the open file.
    auto r = std::make_unique<TColorRules>(ReadColorRules(f));
    TextFileClose(f);
    return r;
}

class ColorProfile : public ::testing::Test {
protected:
    void SetUp() override {
        PaletteRegistry().clear();
        SetColorProfiles(nullptr, nullptr);
        // Entry i has red i, green 100 and blue 200, which lets the tests work out expected
        // colours from the index. The layout guard is a member, so it is already in force when
        // these are packed.
        for (int i = 0; i < 256; ++i) base.c[i] = RGBToPixel16(static_cast<uint8_t>(i), 100, 200);
    }
    void TearDown() override {
        for (auto* p : pals) FreeSpritePalette(p);
        FreeColorProfiles();
        PaletteRegistry().clear();
    }
    tspritepal* Make(int type, int sub, const std::string& name, int index) {
        tspritepal* p = new tspritepal(base);
        pals.push_back(p);
        // Registering applies the current profile at once, so a test must install its rules before
        // calling this. The palette is a copy, which leaves base as the unaltered reference.
        RegisterPalette(p, type, sub, name, index);
        return p;
    }
    LayoutGuard layout{true};
    tspritepal base;
    std::vector<tspritepal*> pals;
};

TEST_F(ColorProfile, ConditionsSelectPalettes) {
    // Text ahead of "begin" is skipped; otherwise its "all 0" would blacken every human. Both
    // conditions must hold: type 7 fails the first and index 2 the second. "all 50" then halves
    // 200, 100, 200 to 100, 50, 100.
    SetColorProfiles(Rules("words before the start ? type human ! all 0 begin ? type human ? index 3 ! all 50 end"),
                     nullptr);
    tspritepal* match = Make(6, 1, "man", 3);
    tspritepal* other = Make(6, 1, "man", 2);
    tspritepal* vehicle = Make(7, 1, "tank", 3);
    EXPECT_EQ(match->c[200], RGBToPixel16F(100, 50, 100));
    EXPECT_EQ(other->c[200], base.c[200]);
    EXPECT_EQ(vehicle->c[200], base.c[200]);
    // The dimmed half is rebuilt from the recoloured first half, not left as it was.
    EXPECT_EQ(match->c[456], DimColor16(match->c[200]));
}

TEST_F(ColorProfile, NegatedIdentAndRuleOrder) {
    // Rules run in order, each on the result of the one before. "inident" matches part of a name,
    // so "ass" picks out "grass: tall (4)" but not "eagle". The rule in the second profile has no
    // commands and changes nothing.
    SetColorProfiles(Rules("begin ? not ident Terrain ! hue 180 new ? inident ass ! add 100 FF end"),
                     Rules("begin ? type grass ? subtype 4 end"));
    tspritepal* terrain = Make(1, 0, "Terrain", 0);
    tspritepal* grass = Make(2, 4, "grass: tall (4)", 0);
    tspritepal* bird = Make(0, 0, "eagle", 0);
    EXPECT_EQ(terrain->c[50], base.c[50]);
    const TRGB c = Pixel16ToRGB(base.c[50]);
    const THSV h = RGBToHSV(c.r, c.g, c.b);
    // The turned hue wraps around the circle: this blue is near 220 degrees, so 400 becomes 40.
    const TRGB turned = HSVToRGB((h.hue + 180) % 360, h.saturation, h.value);
    EXPECT_EQ(bird->c[50], RGBToPixel16(turned.r, turned.g, turned.b));
    EXPECT_EQ(grass->c[50], RGBToPixel16(255, 0, 0)); // hue, then add 100 of pure red
}

TEST_F(ColorProfile, WorkingValuesAreNotClampedBetweenCommands) {
    // Red 200 doubles to 400 and halves back to 200. Clamping in between would give 255 and then
    // about 127.
    SetColorProfiles(Rules("begin ! rgb 200 100 100 ! rgb 50 100 100 end"), nullptr);
    tspritepal* p = Make(5, 1, "Boulder: grey", 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(p->c[i], base.c[i]) << i;
}

TEST_F(ColorProfile, WorkingValuesPastTheIntegerRangeCountAsTheirChannelEnd) {
    // The hue turn reads the working values as channel bytes: one far past
    // 255 (or below 0) is 255 (or 0), however far.
    SetColorProfiles(Rules("begin ! rgb 1000000000 -1000000000 100 ! hue 0 ! contr 2000000000 end"), nullptr);
    tspritepal* far = Make(5, 1, "far", 0);
    SetColorProfiles(Rules("begin ! rgb 100000 -100000 100 ! hue 0 ! contr 100000 end"), nullptr);
    tspritepal* near = Make(5, 1, "near", 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(far->c[i], near->c[i]) << i;
    EXPECT_EQ(Pixel16ToRGB(far->c[255]).r, Pixel16ToRGB(RGBToPixel16(255, 255, 255)).r);
}

TEST_F(ColorProfile, ReapplyingStartsFromTheRegisteredColours) {
    SetColorProfiles(Rules("begin ! all 50 end"), nullptr);
    tspritepal* p = Make(8, 1, "hall", 1);
    const uint16_t once = p->c[100];
    // Applying the rule to the already halved colours would take red 100 to 25 instead of 50.
    ReapplyColorProfile(*PaletteRegistry()[0]);
    EXPECT_EQ(p->c[100], once);
    // Registering the same palette again keeps one entry, with the current colours.
    RegisterPalette(p, 8, 1, "hall", 1);
    EXPECT_EQ(PaletteRegistry().size(), 1u);
    // The colours restored are those saved by the latest registration, already halved by then, and
    // not those of base.
    ResetSpritePalette(p);
    EXPECT_EQ(p->c[100], once);
    // Rules with conditions but no commands, contrast and saturation.
    SetColorProfiles(Rules("begin ? type building end"), nullptr);
    ReapplyColorProfile(*PaletteRegistry()[0]);
    EXPECT_EQ(p->c[100], once);
    SetColorProfiles(Rules("begin ! sat 0 ! contr 100 end"), nullptr);
    ReapplyColorProfile(*PaletteRegistry()[0]);
    const TRGB g = Pixel16ToRGB(p->c[100]);
    // Green is left out because its sixth bit can make it round differently from red and blue.
    EXPECT_EQ(g.r, g.b);
}

TEST_F(ColorProfile, LanguageDetails) {
    // Without "begin" the result is one empty rule, not an empty list.
    const auto none = Rules("no start here ! all 0");
    ASSERT_EQ(none->size(), 1u);
    EXPECT_TRUE((*none)[0].commands.empty());
    // A repeated "not" doesn't cancel out, and unknown words are kept as kind 0. The last "new"
    // opens a third rule that stays empty, because "end" stops the reading before "all 5".
    const auto r = Rules("begin ? not not type vehicle ? bogus ! rgb 1 2 3 new ! hue -30 ! frobnicate new end ! all 5");
    ASSERT_EQ(r->size(), 3u);
    EXPECT_EQ((*r)[0].conditions[0].negated, 1);
    EXPECT_EQ((*r)[0].conditions[0].a, 7);
    EXPECT_EQ((*r)[0].conditions[1].kind, 0);
    EXPECT_EQ((*r)[0].commands[0].c, 3);
    EXPECT_EQ((*r)[1].commands[0].a, -30);
    EXPECT_EQ((*r)[1].commands[1].kind, 0);
    EXPECT_TRUE((*r)[2].commands.empty());
    EXPECT_EQ(ColorTypeFromName("single_tree"), 4);
    // Names are case-sensitive: "human" is type 6, while the capitalised form falls back to 0.
    EXPECT_EQ(ColorTypeFromName("Human"), 0);
    // An unrecognised condition holds, negated it fails.
    tpalentry e;
    EXPECT_TRUE(ColorRuleMatches({tcolorcom{0, 0, 0, 0, 0, ""}}, e));
    EXPECT_FALSE(ColorRuleMatches({tcolorcom{1, 0, 0, 0, 0, ""}}, e));
}

} // namespace
} // namespace korv
