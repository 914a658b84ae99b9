// Fog of war drawing: which copy a rectangle gets, the quarter split, the
// border masks, and the fog objects with their hex flags.
#include <algorithm>
#include <cstring>

#include "view/tests/view_fixture.h"

#include "graphics/reg_pic.h"
#include "view/view_hooks.h"
#include "world/objects/objects.h"

namespace korv {
namespace {

class FogTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartView(1024, 768, 0, 0);
        // The counters outlive a test and add up with every copy, so exact counts need a start
        // from zero.
        FogCopyCounts() = {};
    }
    // Makes a building record whose shape holds the given hex offsets from (x, y). Only the record
    // is filled in here; a test hands it to the fog code itself. The fixture keeps the pointer and
    // frees the record in TearDown.
    tbuilding* Building(int32_t x, int32_t y, std::initializer_list<thexoffset> shape) {
        auto* b = static_cast<tbuilding*>(NewObjectRecord(kKindBuilding));
        b->x = x, b->y = y;
        b->shape = NewShape(static_cast<int32_t>(shape.size()));
        int32_t i = 0;
        for (const thexoffset& o : shape) (*b->shape)[i++] = o;
        owned_.push_back(b);
        return b;
    }
    // Undoes the set-up backwards: the fog objects go first, then the building records, and the
    // base fixture's own state last.
    void TearDown() override {
        ClearFogObjects();
        for (pjednotka o : owned_) FreeObjectRecord(o);
        ViewTest::TearDown();
    }
    std::vector<pjednotka> owned_;
};

TEST_F(FogTest, CopyKindFollowsTheSectorBits) {
    struct Case {
        const char* name;
        uint8_t fog_inside, fog_outside;
        TRect rect;
        // Expected number of copies by kind; -1 in plain marks the case where only their sum is
        // checked.
        int32_t plain, dimmed, black, masked;
    } cases[] = {
        // Inside visible sectors a plain copy, though every node around has a mask.
        {"visible", 1, 2, {448, 384, 560, 480}, 1, 0, 0, 0},
        {"remembered", 2, 2, {448, 384, 560, 480}, 0, 1, 0, 0},
        {"never seen", 4, 4, {448, 384, 560, 480}, 0, 0, 1, 0},
        // Mixed: 300 x 200 is cut into four quarters, 100 x 400 is masked whole.
        {"mixed 300 x 200", 1, 4, {300, 300, 600, 500}, -1, -1, -1, -1},
        {"mixed 100 x 400", 1, 4, {300, 200, 400, 600}, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Covers the whole map again, so the visible hexes of the previous case do not leak into
        // this one.
        AllFog(c.fog_outside);
        FogRings(504, 432, 100, 100); // the hexes around the middle rectangle
        const tmapgrid* m = CurrentMap;
        // FogRings leaves the hexes near the middle visible (state 0), and these are now given the
        // case's inner fog value. Bit 7 is set as well, so that the sectors of a hex are queued
        // and their fog bits follow the change.
        for (int32_t row = m->first_row; row <= m->last_row; ++row)
            for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col)
                if (GetHexFogState(col, row) == 0) SetHexFogState(col, row, static_cast<uint8_t>(0x80 | c.fog_inside));
        FogCopyCounts() = {};
        CopyGroundWithFog(c.rect, GetObjectLayer());
        const TFogCopyCounts& n = FogCopyCounts();
        if (c.plain < 0) {
            // The quarters are 150 x 100 each. How each one is copied depends on the fog under it,
            // so the test fixes only that there are four copies in all.
            EXPECT_EQ(n.plain + n.dimmed + n.black + n.masked, 4) << c.name;
            continue;
        }
        EXPECT_EQ(n.plain, c.plain) << c.name;
        EXPECT_EQ(n.dimmed, c.dimmed) << c.name;
        EXPECT_EQ(n.black, c.black) << c.name;
        EXPECT_EQ(n.masked, c.masked) << c.name;
    }
}

// With all hexes at fog 4 the copy would be black; FogOffMode has to win over the hex states. The
// rectangle is also far larger than the mixed one cut into quarters above, yet it stays a single
// copy.
TEST_F(FogTest, FogOffCopiesPlainly) {
    AllFog(4);
    FogOffMode = 1;
    CopyGroundWithFog({0, 0, 1024, 768}, GetObjectLayer());
    EXPECT_EQ(FogCopyCounts().plain, 1);
    EXPECT_EQ(FogCopyCounts().black, 0);
}

// A rectangle's mask painted part by part from its collected nodes, in
// bands of several heights (single rows at the nodes' edges too), holds the
// values of the mask built whole.
TEST_F(FogTest, AMaskPaintedInBandsEqualsTheWholeMask) {
    AllFog(4);
    FogRings(504, 432, 150, 250);
    const TRect r{300, 250, 700, 620};
    const int32_t w = r.Right - r.Left;
    std::vector<uint8_t> whole, part;
    BuildRectFogMask(r, whole);
    TFogMaskNodes nodes;
    CollectRectFogNodes(r, nodes);
    // Two row entries belong to each collected node.
    ASSERT_EQ(nodes.rows.size(), 2 * nodes.list.size());
    // The rectangle is 370 rows high, so the last height paints it in one band. Heights 7 and 48
    // do not divide 370 and leave shorter last bands of 6 and 34 rows, which is why the band's
    // bottom is clamped.
    for (const int32_t rows : {1, 7, 48, 370}) {
        for (int32_t y = r.Top; y < r.Bottom; y += rows) {
            const TRect band{r.Left, y, r.Right, std::min(y + rows, r.Bottom)};
            PaintRectFogMask(nodes, band, part);
            // Both masks have w = 400 bytes per row, but part starts at the band's top and whole
            // at the rectangle's. In the 7-row band from y = 257, row 258 is at offset 400 in part
            // and at 8 * 400 = 3200 in whole.
            for (int32_t by = band.Top; by < band.Bottom; ++by)
                ASSERT_EQ(std::memcmp(part.data() + static_cast<size_t>(by - band.Top) * w,
                                      whole.data() + static_cast<size_t>(by - r.Top) * w, static_cast<size_t>(w)),
                          0)
                    << "bands of " << rows << " rows, row " << by;
        }
    }
}

TEST_F(FogTest, MixedBorderIsCurvedAndStatesStayInRange) {
    AllFog(4);
    FogRings(504, 432, 150, 250);
    std::vector<uint8_t> mask;
    const TRect r{300, 250, 700, 620};
    BuildRectFogMask(r, mask);
    int32_t counts[3] = {};
    // The mask has one byte per pixel of r, 400 x 370. The check against 2 must stay fatal and
    // come first, because the value is then used as an index into the three counters.
    for (size_t i = 0; i < static_cast<size_t>(400 * 370); ++i) {
        ASSERT_LE(mask[i], 2);
        ++counts[mask[i]];
    }
    for (int s = 0; s < 3; ++s) EXPECT_GT(counts[s], 0) << s;
    // Equal node shapes share one cache entry.
    EXPECT_GT(FogShapeCount(), 3);
    EXPECT_LT(FogShapeCount(), kFogShapeCacheStart);
}

// The scratch mask is 14 wide and 26 high with its origin inside: x runs from -7 to 6 and y from
// -13 to 12, so (x, y) is at (x + 7) + 14 * (y + 13). Point (0, 0) is byte 7 + 182 = 189.
TEST(FogMasks, FlatCurveClearsItsRowOnly) {
    uint8_t scratch[14 * 26];
    BezierEdgeMask(0, 0, 0, scratch);
    for (int32_t y = -13; y <= 12; ++y)
        for (int32_t x = -7; x <= 6; ++x) EXPECT_EQ(scratch[(x + 7) + 14 * (y + 13)], y == 0 ? 0 : 255) << x << "," << y;
    // Curve 4 runs from the centre to the right: nothing left of x = 0 is touched.
    BezierEdgeMask(4, -6, 3, scratch);
    // The flat curve left zeros in row y = 0 of the same buffer. Finding 255 there now also shows
    // that each call fills the mask anew before it draws.
    for (int32_t y = -13; y <= 12; ++y)
        for (int32_t x = -7; x < 0; ++x) EXPECT_EQ(scratch[(x + 7) + 14 * (y + 13)], 255);
}

// One building over two hexes makes one fog object that is counted on both. Removing it through
// either hex must clear both counts, or the other hex would keep counting an object that is gone.
TEST_F(FogTest, BuildingFogObjectLeavesOnceFromBothHexes) {
    tbuilding* b = Building(10, 10, {{0, 0}, {1, 0}});
    RememberBuilding(b);
    // Fatal on failure, because GetFogObject(0) is dereferenced below.
    ASSERT_EQ(FogObjectCount(), 1);
    EXPECT_EQ(Hex(10, 10).fog_objects, 1);
    EXPECT_EQ(Hex(11, 10).fog_objects, 1);
    EXPECT_EQ(GetFogObject(0)->record->orders, nullptr);
    EXPECT_NE(GetFogObject(0)->record->shape, b->shape); // its own copy
    EXPECT_TRUE(RemoveFogObjectsAt(11, 10));
    EXPECT_EQ(FogObjectCount(), 0);
    EXPECT_EQ(Hex(10, 10).fog_objects, 0);
    EXPECT_EQ(Hex(11, 10).fog_objects, 0);
    EXPECT_FALSE(RemoveFogObjectsAt(10, 10));
}

TEST_F(FogTest, TheListHoldsOneThousand) {
    tjednotka crate;
    crate.kind = kKindCrate;
    int32_t made = 0;
    const tmapgrid* m = CurrentMap;
    // Tries one crate more than the list holds, each on a hex of its own. The last try, with made
    // equal to kMaxFogObjects, must be refused. Both loops test the limit, as the inner one alone
    // would only end its row.
    for (int32_t row = m->first_row; row <= m->last_row && made < kMaxFogObjects + 1; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row] && made < kMaxFogObjects + 1; ++col, ++made) {
            crate.x = col, crate.y = row;
            const bool added = AddCrateFogObject(&crate);
            EXPECT_EQ(added, made < kMaxFogObjects);
        }
    EXPECT_EQ(FogObjectCount(), kMaxFogObjects);
    // The world's queries see the remembered crates through the links.
    EXPECT_EQ(WorldLinks().RememberedCount(), kMaxFogObjects);
    ClearFogObjects();
    EXPECT_EQ(WorldLinks().RememberedCount(), 0);
}

class TFogObjectDraws : public TObjectDrawHook {
public:
    int32_t drawn = 0;
    TRegPic* DrawFogObject(TFogObject& f) override {
        ++drawn;
        return f.pictures[0];
    }
};

// Hex (20, 20) lies near pixel (28 * 20 - 14 * 20, 18 * 20) = (280, 360), inside the view, and its
// fog is only remembered, so the drawing must come from the restored record.
TEST_F(FogTest, RestoredCrateIsDrawnBeforeItsHexIsSeen) {
    AllFog(2);
    TFogObject f;
    f.kind = 2;
    f.x = 20, f.y = 20, f.amount = 30, f.resource = 2;
    RestoreFogObject(std::move(f));
    ASSERT_EQ(FogObjectCount(), 1);
    EXPECT_TRUE(FindCrateFogObject(20, 20));
    EXPECT_EQ(Hex(20, 20).fog_objects, 1);
    TFogObjectDraws draws;
    SetObjectDrawHook(&draws);
    DrawGameView();
    EXPECT_EQ(draws.drawn, 1);
    // The hook is a local object, so it is unregistered before it goes out of scope.
    SetObjectDrawHook(nullptr);
    TFogObject other;
    other.kind = 9;
    // Kind 9 is not accepted: the list keeps its single crate.
    RestoreFogObject(std::move(other));
    EXPECT_EQ(FogObjectCount(), 1);
}

} // namespace
} // namespace korv
