// Hex and node pixels, the node range of a rectangle, rectangle arithmetic,
// and the screen sectors with their fog bits, queue and ScreenToNode.
#include "view/tests/view_fixture.h"
#include "world/state/world_reset.h"


namespace korv {
namespace {

TEST_F(ViewTest, HexAndNodePixels) {
    // A hex centre is its centre node's pixel, lifted by the node height.
    for (const auto& [col, row] : {std::pair{0, 0}, {5, 3}, {30, 40}, {14, 5}}) {
        int32_t c, r;
        HexCentreNode(col, row, c, r);
        EXPECT_EQ(HexToScreen(col, row), NodeToScreen(c, r));
        EXPECT_EQ(HexToScreen(col, row).y, 18 * row - NodeHeight(c, r));
        EXPECT_EQ(HexToScreenFlat(col, row), (TPoint32{28 * col - 14 * row, 18 * row}));
    }
    EXPECT_EQ(NodeToScreen(3, 4).x, 28);
    EXPECT_EQ(NodeY(3, 4), 12 * 4 - 18 - 6 - NodeHeight(3, 4));
    const TRect flat = HexToScreenRect(2, 1); // no height there
    EXPECT_EQ(flat, (TRect{28 * 2 - 14 - 14, 18 - 12, 28 * 2 - 14 + 14, 18 + 12}));
    EXPECT_THROW(NodeToRect(-5, 0), Error);
}

TEST(Geometry, NodeRangeAndRectangles) {
    const TNodeRange n = PixelRectToNodeRange({28, 24, 84, 60});
    // a = 42 div 14 = 3, b = (24 + 6 + 18) div 12 = 4, h = 36 div 18 + 1 = 3
    EXPECT_EQ(n.left, 2);
    EXPECT_EQ(n.top, 2);
    EXPECT_EQ(n.right, 98 / 14 + 3);
    EXPECT_EQ(n.bottom, 4 + 6 + 8);
    const TRect r{0, 0, 300, 200};
    EXPECT_EQ(QuarterRect(r, 0), (TRect{0, 0, 150, 100}));
    EXPECT_EQ(QuarterRect(r, 3), (TRect{150, 100, 300, 200}));
    TRect odd{1, 3, 9, 7};
    AlignRectEven(odd);
    EXPECT_EQ(odd, (TRect{2, 4, 8, 6}));
    EXPECT_FALSE(RectsIntersect({0, 0, 10, 10}, {10, 0, 20, 10})); // touching edges
    EXPECT_TRUE(RectsIntersect({0, 0, 10, 10}, {9, 9, 20, 20}));
    EXPECT_TRUE(IsBadRect({0, 0, 100001, 5}));
    EXPECT_FALSE(IsBadRect({-100000, 0, 100000, 5}));
    EXPECT_EQ(UnionRects(kNoRect, r), r);
    TRect b = kNoRect;
    ExtendBounds(b, 4, 5);
    EXPECT_EQ(b, (TRect{4, 5, 5, 6}));
}

TEST_F(ViewTest, SectorGridCoversThePixelBounds) {
    struct Case {
        int32_t w, h, cols, rows;
    } cases[] = {{560, 480, 10, 10}, {561, 480, 11, 10}, {560, 481, 10, 11}, {56, 48, 1, 1}};
    for (const Case& c : cases) {
        CurrentMap->bounds = {0, 0, c.w, c.h};
        BuildSectors();
        EXPECT_EQ(SectorColumns(), c.cols) << c.w << " x " << c.h;
        EXPECT_EQ(SectorRows(), c.rows) << c.w << " x " << c.h;
    }
}

TEST_F(ViewTest, HexFogStates) {
    BuildSectors();
    struct Case {
        uint8_t fog;
        int32_t state;
    } cases[] = {{2, 1}, {4, 2}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SetHexFogState(10, 10, c.fog);
        EXPECT_EQ(GetHexFogState(10, 10), c.state) << int(c.fog);
    }
    EXPECT_EQ(GetHexFogState(-1, 0), 2);
    // Without bit 7 nothing is queued; with it every sector of the hex is.
    EXPECT_EQ(DirtySectorCount(), 0);
    SetHexFogState(10, 10, 0x80 | 2);
    EXPECT_GT(DirtySectorCount(), 0);
    const int32_t queued = DirtySectorCount();
    SetHexFogState(10, 10, 0x80 | 1);
    EXPECT_EQ(DirtySectorCount(), queued); // each sector once
    TRect rect;
    uint8_t bits, second;
    int32_t popped = 0;
    while (PopDirtySector(rect, bits, second)) ++popped;
    EXPECT_EQ(popped, queued);
}

TEST_F(ViewTest, HexOnTheCornerOfFourSectorsListsInAll) {
    BuildSectors();
    // Find a hex whose rectangle overlaps four sectors and check its mask.
    const tmapgrid* m = CurrentMap;
    bool found = false;
    for (int32_t row = m->first_row; row <= m->last_row && !found; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row] && !found; ++col) {
            int32_t c0, r0, c1, r1;
            RectToSectorRange(HexToScreenRect(col, row), c0, r0, c1, r1);
            if (c1 - c0 != 2 || r1 - r0 != 2) continue;
            found = true;
            int32_t listed = 0;
            for (int32_t r = r0; r < r1; ++r)
                for (int32_t c = c0; c < c1; ++c)
                    for (const THexRef& h : SectorAt(c, r)->hexes) listed += h.col == col && h.row == row;
            EXPECT_EQ(listed, 4);
            const thexcell& h = Hex(col, row);
            EXPECT_EQ(h.sector_x, c0);
            EXPECT_EQ(h.sector_y, r0);
            EXPECT_EQ(h.sector_mark, 16 | 64 | 128);
        }
    EXPECT_TRUE(found);
}

TEST_F(ViewTest, ScreenToNodeFindsTheNearestCentre) {
    BuildSectors();
    int32_t col = -1, row = -1;
    const TPoint32 p = HexToScreen(12, 20);
    ASSERT_TRUE(ScreenToNode(p.x + 3, p.y - 2, col, row));
    EXPECT_EQ(col, 12);
    EXPECT_EQ(row, 20);
    EXPECT_FALSE(ScreenToNode(-100000, 0, col, row));
}

TEST(ScreenToNode, RefusesSquaredDistance841) {
    // One hex alone: a pixel 29 pixels right of its centre (841) fails, 28 (784) finds it.
    ResetWorldGlobals();
    LoadTestMapBytes("TEST_MAP SIZE 1 1 END_OF_TEST_MAP", "one.txt");
    BuildSectors();
    const TPoint32 p = HexToScreen(0, 0);
    int32_t col = -1, row = -1;
    EXPECT_FALSE(ScreenToNode(p.x + 29, p.y, col, row));
    EXPECT_TRUE(ScreenToNode(p.x + 28, p.y, col, row));
    FreeSectors();
    FreeMapGrid(CurrentMap);
}

} // namespace
} // namespace korv
