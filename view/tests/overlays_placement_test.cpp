#include <gtest/gtest.h>

#include "graphics/fixed_sprites.h"
#include "graphics/reg_back.h"
#include "graphics/sprite_palette.h"
#include "graphics/sprite_tables.h"
#include "tools/sample_placement.h"
#include "tools/sprite_encode.h"
#include "view/hex_geometry.h"
#include "view/overlays/placement_preview.h"
#include "view/overlays/unit_overlays.h"
#include "view/view_hooks.h"
#include "world/rules/def_buildings.h"
#include "view_fixture.h"

namespace korv {
namespace {

struct TOverlaysOnly : TViewEffectsHook {
    void DrawEffects(tlayer* target) override { DrawUnitOverlays(target); }
};

// A hall of three hexes (kind 1) with two one-hex extensions (kinds 2 and 3),
// their placement pictures from the sample drawer, and a hex mark set.
class PlacementPreview : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        const char* idents[4] = {"", "hall", "ext_a", "ext_b"};
        for (int32_t k = 1; k <= 3; ++k) {
            tdefbuilding& b = tdefbuildings.buildings[k];
            b.ident = idents[k];
            b.shape.hexes = k == 1 ? std::vector<thexoffset>{{0, 0}, {1, 0}, {1, 1}} : std::vector<thexoffset>{{0, 0}};
            b.shape.count = static_cast<int32_t>(b.shape.hexes.size());
        }
        for (auto& [name, bytes] : tools::SamplePlacementFiles()) grass_files_.Put(name, std::move(bytes));
        StartView(640, 480, 0, 0);
        AllFog(1);
        // The mark: a flat hex of one grey.
        namespace enc = spriteenc;
        enc::TFrame f;
        f.width = 28, f.height = 14, f.ox = -14, f.oy = -7;
        std::vector<int16_t> px(28 * 14, -1);
        for (int32_t y = 0; y < 14; ++y)
            for (int32_t x = 0; x < 28; ++x)
                if (std::abs(x - 14) * 14 + std::abs(y - 7) * 28 <= 14 * 14 && (x + y) % 2 == 0) px[static_cast<size_t>(y * 28 + x)] = 9;
        f.data = enc::EncodeX(px);
        grass_files_.Put("misc\\b-enter.gmx", enc::WritePicSet('X', {f}));
        std::vector<uint16_t> grey(256, 0);
        grey[9] = 0xC618;
        grass_files_.Put("misc\\b-enter.p16", enc::WriteP16(grey));
        LoadGmx("misc\\b-enter", BuildingEntrySet, BuildingEntryPalette);
        ASSERT_TRUE(SlotLoaded(BuildingEntrySet));
        BuildRedGreenPalette(BuildingEntryPalette);
        SetViewEffectsHook(&pass_);
        Hex(20, 11).closed = 1; // the building's own hex
    }
    void TearDown() override {
        PlacementState = TPlacementState{};
        SetViewEffectsHook(nullptr);
        for (int32_t k = 1; k <= 3; ++k) tdefbuildings.buildings[k] = tdefbuilding{};
        ViewTest::TearDown();
    }
    static TPoint32 At(int32_t col, int32_t row) {
        const TPoint32 p = HexToScreen(col, row);
        return {p.x - ViewLeft, p.y - ViewTop};
    }
    TOverlaysOnly pass_;
};

TEST_F(PlacementPreview, PicturesAndMarksOfBothModes) {
    EXPECT_EQ(PlacementPictureName(1), "buildings\\place\\b-hall");
    EXPECT_TRUE(PlacementHexBlocked(20, 11));
    EXPECT_FALSE(PlacementHexBlocked(21, 11));
    struct TPos {
        int32_t col, row;
    };
    const struct {
        int32_t mode, direction, style;
        TPos hex;
        std::vector<TPos> pictures; // in drawing order
        int32_t red, green;
    } cases[] = {
        // Direction above 2: the first extension before the building, the second after it.
        {1, 4, 1, {20, 11}, {{18, 11}, {20, 11}, {23, 12}}, 1, 2},
        {1, 1, 1, {20, 11}, {{23, 12}, {20, 11}, {18, 11}}, 1, 2},
        // Hex marks alone; style 2 adds the ring five hexes ahead (direction 2:
        // around (25, 16)) and the two extension hexes.
        {2, 0, 1, {20, 11}, {}, 1, 2},
        {2, 2, 2, {20, 11}, {}, 1, 2 + 6 + 2},
        // The chosen hex off the map: nothing.
        {1, 0, 2, {-5, 3}, {}, 0, 0},
        {0, 0, 1, {20, 11}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        TPlacementState& s = PlacementState;
        s = TPlacementState{};
        s.mode = c.mode, s.kind = 1, s.x = c.hex.col, s.y = c.hex.row, s.direction = c.direction, s.style = c.style;
        s.extensions[0] = {2, 18, 11, c.direction};
        s.extensions[1] = {3, 23, 12, c.direction};
        s.extra_count = 2;
        s.extra_x[0] = 16, s.extra_y[0] = 8, s.extra_x[1] = 17, s.extra_y[1] = 8;
        RequestFullRedraw();
        DrawGameView();
        std::vector<TPoint32> pictures;
        int32_t red = 0, green = 0;
        for (const TRegBackItem* item : ViewBackItems()->Items()) {
            if (item->kind == kBackBlended) {
                pictures.push_back({item->x, item->y});
                EXPECT_EQ(item->frame, c.direction + 1);
            }
            if (item->kind == kBackPicture && item->set == BuildingEntrySet.get()) {
                red += item->palette == BuildingEntryPalette->c;
                green += item->palette == BuildingEntryPalette->c + 256;
            }
        }
        const std::string what = "mode " + std::to_string(c.mode) + " direction " + std::to_string(c.direction);
        ASSERT_EQ(pictures.size(), c.pictures.size()) << what;
        for (size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_EQ(pictures[i].x, At(c.pictures[i].col, c.pictures[i].row).x) << what << " picture " << i;
            EXPECT_EQ(pictures[i].y, At(c.pictures[i].col, c.pictures[i].row).y) << what << " picture " << i;
        }
        EXPECT_EQ(red, c.red) << what;
        EXPECT_EQ(green, c.green) << what;
    }
}

// The hall facing direction 4 with its extensions, half-transparent in
// green over the ground, and its marks: red on its own (closed) hex, the
// ring five hexes ahead to the upper left and one extension hex (looked at
// before it was pinned).
TEST_F(PlacementPreview, Picture) {
    TPlacementState& s = PlacementState;
    s.mode = 1, s.kind = 1, s.x = 20, s.y = 11, s.direction = 4, s.style = 2;
    s.extensions[0] = {2, 18, 11, 4};
    s.extensions[1] = {3, 23, 12, 4};
    s.extra_count = 1, s.extra_x[0] = 16, s.extra_y[0] = 8;
    DrawGameView();
    SavePNG("placement_preview");
    EXPECT_EQ(LayerHash(GetObjectLayer()), 0x47bd24a4d4b216feull);
}

} // namespace
} // namespace korv
