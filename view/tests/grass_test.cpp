// The grass tufts: the view's grass record of a node, the choice of picture
// set, frame and shade palette, and the tufts of the ground pass.
#include "view/grass_pass.h"

#include "view/tests/view_fixture.h"

#include <set>

#include "graphics/color_profile.h"

namespace korv {
namespace {

TEST_F(ViewTest, GrassRecordFollowsWhatTheWorldLastShowed) {
    struct Case {
        uint8_t flags, grass, growth;
        int32_t kind, trample; // expected; kind 0: no tuft
    } cases[] = {
        {1 << 1, 9, 0xFF, 1, 3},      // meadow, untouched
        {2 << 1 | 1, 9, 0x80, 2, 2},  // reeds, the changed bit does not count
        {3 << 1, 0x49, 0x20, 3, 0},   // lichen worn down; the pattern nibble only moves the frame
        {1 << 1, 0x40, 0xFF, 0, 0},   // density class 0: worn to the ground
        {0, 9, 0xFF, 0, 0},           // no picture set
        {4 << 1, 9, 0xFF, 0, 0},      // a kind without pictures
        {11 << 1, 9, 0xFF, 0, 0},     // beyond the grass kinds
    };
    for (const Case& c : cases) {
        tgraphichex n;
        n.drawn_flags = c.flags, n.drawn_grass = c.grass, n.drawn_growth = c.growth;
        n.grass = 0, n.growth = 0, n.ground_flags = 0; // the live state waits until it is seen
        const TNodeGrass g = NodeGrassOf(101, 57, n);
        EXPECT_EQ(g.grass & 15, c.kind) << int(c.flags) << " " << int(c.grass);
        if (c.kind == 0) continue;
        EXPECT_EQ(g.state >> 6, c.trample);
        const int32_t v = g.variant >> 1, sizes = tdefgrass.types[c.kind].untrampled_count;
        EXPECT_TRUE(v >= 1 && v <= sizes) << v;
    }
    // Denser grass never shows a smaller tuft at the same place, and the
    // place alone varies the frame.
    tgraphichex thin, thick;
    thin.drawn_flags = thick.drawn_flags = 1 << 1;
    thin.drawn_grass = 1, thick.drawn_grass = 15;
    int32_t frames = 0, last_stage = -1;
    for (int32_t c = 100; c < 140; ++c) {
        EXPECT_LE(NodeGrassOf(c, 60, thin).variant, NodeGrassOf(c, 60, thick).variant) << c;
        const int32_t stage = NodeGrassOf(c, 60, thick).grass >> 4;
        frames += stage != last_stage;
        last_stage = stage;
    }
    EXPECT_GT(frames, 20);
}

// One tuft drawn alone into a small floating layer: its pixels and depth.
class GrassTuft : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartView(320, 240, 300, 300);
        layer_ = create_float_layer(64, 64, "tuft");
    }
    void TearDown() override {
        free_layer(layer_);
        ViewTest::TearDown();
    }
    // The layer's hash after drawing, 0 when nothing was drawn.
    uint64_t Draw(uint8_t grass, uint8_t state, uint8_t variant, int8_t shade = 0, TRect clip = {0, 0, 64, 64}) {
        clear_layer(layer_, 0);
        clear_layer_zbuffer(layer_, 0);
        tgraphichex n;
        n.shade = shade;
        return DrawNodeGrass(layer_, clip, 32, 50, n, TNodeGrass{grass, state, variant}) ? LayerHash(layer_) : 0;
    }
    tlayer* layer_ = nullptr;
};

TEST_F(GrassTuft, PictureSetFramePaletteAndClip) {
    const uint8_t up = 3 << 6, flat = 1 << 6;
    const uint64_t meadow1 = Draw(1, up, 2);
    ASSERT_NE(meadow1, 0u);
    EXPECT_EQ(Draw(1, up, 0), meadow1);          // variant 0 is the first
    EXPECT_EQ(Draw(1, up, 4 << 1), meadow1);     // beyond the three sizes: the first
    EXPECT_NE(Draw(1, up, 3 << 1), meadow1);     // the third size
    EXPECT_NE(Draw(1, 2 << 6, 2), meadow1);      // any trampling: the trampled pictures
    EXPECT_EQ(Draw(1, flat, 3 << 1), Draw(1, flat, 2)); // two trampled sizes only
    EXPECT_EQ(Draw(1 | 4 << 4, up, 2), meadow1); // stage 5 shows frame 1 of four again
    EXPECT_NE(Draw(1 | 1 << 4, up, 2), meadow1);
    EXPECT_EQ(Draw(3, flat, 2), 0u);             // lichen has no trampled pictures
    EXPECT_EQ(Draw(0, up, 2), 0u);
    EXPECT_EQ(Draw(11, up, 2), 0u);
    EXPECT_EQ(Draw(1, up, 2, 0, {0, 0, 8, 8}), 0u); // outside the clip
    // Trampled grass is one shading column darker, and never below the first.
    EXPECT_EQ(Draw(1, flat, 2, -3), Draw(1, flat, 2, -2));
    EXPECT_NE(Draw(1, flat, 2, -2), Draw(1, flat, 2, -1));
    // The tuft lies on the ground: depth 32 where it is drawn.
    Draw(1, up, 2);
    int32_t at32 = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) at32 += layer_->ZRow(y)[x] == 32;
    EXPECT_GT(at32, 20);
}

// A changed node marks (x - 15, y - 30, x + 15, y + 10) around it for
// redrawing; every sample tuft lies inside, so none is left half drawn.
TEST_F(ViewTest, SampleTuftsFitTheRedrawAreaOfTheirNode) {
    StartView(320, 240, 300, 300);
    int32_t sets = 0;
    for (int32_t k = 1; k <= 3; ++k)
        for (const auto& state : GrassSets[k])
            for (const TPicSetSlot& set : state) {
                if (!SlotLoaded(set)) continue;
                ++sets;
                for (int32_t f = 1; f <= set->Count(); ++f) {
                    const TRect r = set->GetPic(static_cast<uint32_t>(f))->GetRect(0, 0);
                    EXPECT_TRUE(r.Left >= -15 && r.Top >= -30 && r.Right <= 15 && r.Bottom <= 10)
                        << set->Name << " frame " << f << ": " << r.Left << "," << r.Top << " " << r.Right << ","
                        << r.Bottom;
                }
            }
    EXPECT_EQ(sets, 9); // every picture of the three kinds
}

// The colour profile knows each shade palette by the bracketed label of its
// grass kind, the trample state, the picture and the row.
TEST_F(ViewTest, GrassPalettesAreRegisteredUnderTheKindsLabel) {
    StartView(320, 240, 300, 300);
    std::set<std::string> names;
    for (const auto& e : PaletteRegistry()) names.insert(e->name);
    for (const char* n :
         {"grass_m: mead_a (4)", "grass_m, trampled: mead_tb (7)", "grass_r: reed_b (1)", "grass_l: lichen_a (4)"})
        EXPECT_EQ(names.count(n), 1u) << n;
}

// Every mission's reset builds the shade grid again from its base palettes
// under the colour profile in force.
TEST_F(ViewTest, MissionResetRebuildsTheGrassShades) {
    StartView(320, 240, 300, 300);
    tspritepal* shade = GrassGrids[1][0][0].P[1][4];
    ASSERT_NE(shade, nullptr);
    const uint16_t built = shade->c[5];
    shade->c[5] = static_cast<uint16_t>(built ^ 0x1234);
    ResetGameView();
    EXPECT_EQ(shade->c[5], built);
}

TEST_F(ViewTest, GroundPassDrawsTheTuftsOfChangedNodesOnly) {
    StartView(320, 240, 300, 300);
    FogOffMode = 1;
    DrawGameView();
    const int32_t all = LastGrassTuftCount();
    EXPECT_GT(all, 200);
    // A hex in the middle of the view worn bare: only its surroundings are
    // drawn again, with fewer tufts than before.
    int32_t c, r;
    HexCentreNode(30, 22, c, r);
    ASSERT_TRUE(RectInView(NodeToRect(c, r)));
    DrawGameView();
    InvalidateHexGround(c, r);
    DrawGameView();
    const int32_t before = LastGrassTuftCount();
    EXPECT_GT(before, 0);
    EXPECT_LT(before, all / 10);
    static constexpr int8_t kDc[7] = {0, 0, 1, 1, 0, -1, -1}, kDr[7] = {0, -1, 0, 1, 1, 0, -1};
    for (int d = 0; d < 7; ++d) CurrentMap->node_rows[r + kDr[d]][c + kDc[d]].drawn_grass = 0;
    InvalidateHexGround(c, r);
    DrawGameView();
    EXPECT_EQ(LastGrassTuftCount(), before - 7);
}

} // namespace
} // namespace korv
