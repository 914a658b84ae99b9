/*
 * Allocates maps of many sizes and compares their row limits, node limits and start values with
 * figures worked out by hand or by brute force. The tests share the globals CurrentMap and
 * MapRows, which AllocMapGrid sets and FreeMapGrid clears, and Hex and Node read the current map.
 * Each test that makes a map therefore frees it before another is allocated. Allocation also draws
 * from random stream 3, so the test of the tints seeds the streams again before each run it
 * compares.
 */
#include "world/map/mapgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/random.h"
#include "platform/error.h"
#include "world/geometry/hex.h"

namespace korv {
namespace {

TEST(MapGrid, OneByOneMap) {
    tmapgrid* m = AllocMapGrid(1, 1);
    ASSERT_EQ(CurrentMap, m);
    EXPECT_EQ(m->row_first[0], 0);
    EXPECT_EQ(m->row_last[0], 0);
    // Hex (0, 0) has its centre at node (1, 1), and its corners lie at most one node away, so the
    // used nodes run from 0 to 2 both ways and no index is negative.
    EXPECT_EQ(m->first_node_row, 0);
    EXPECT_EQ(m->last_node_row, 2);
    EXPECT_EQ(m->first_node_col, 0);
    EXPECT_EQ(m->last_node_col, 2);
    EXPECT_EQ(m->bounds.left, -56);
    EXPECT_EQ(m->bounds.top, -96);
    EXPECT_EQ(m->bounds.right, 56);
    EXPECT_EQ(m->bounds.bottom, 96);
    EXPECT_EQ(m->view_bounds.left, 0);
    EXPECT_EQ(m->view_bounds.right, 0);
    EXPECT_EQ(Node(1, 1).node_kind, 4);
    FreeMapGrid(m);
    EXPECT_EQ(CurrentMap, nullptr);
    EXPECT_EQ(MapRows, nullptr);
}

TEST(MapGrid, RowsAreShearedAndStartValuesHold) {
    tmapgrid* m = AllocMapGrid(12, 9);
    // The first column moves right by one every second row, as (r + 1) / 2: rows 1 and 2 start at
    // 1, row 3 at 2. The width stays 12, so row 3 ends at 2 + 11 = 13.
    EXPECT_EQ(m->row_first[1], 1);
    EXPECT_EQ(m->row_first[2], 1);
    EXPECT_EQ(m->row_first[3], 2);
    EXPECT_EQ(m->row_last[3], 13);
    int covered = 0;
    for (int32_t r = m->first_row; r <= m->last_row; ++r) {
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
            const thexcell& h = Hex(c, r);
            EXPECT_EQ(h.zone, 1);
            EXPECT_EQ(h.ground, 1);
            EXPECT_EQ(h.fog, 130);
            EXPECT_EQ(h.sector_x, -1);
            EXPECT_EQ(h.sector_y, -1);
            for (uint8_t s : h.seen) EXPECT_EQ(s, 255);
        }
    }
    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) {
        for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) {
            const tgraphichex& n = Node(gx, gy);
            EXPECT_GE(n.tint, -1);
            EXPECT_LE(n.tint, 1);
            // Nodes of kind 255 lie within the row limits too and get a tint, so they are skipped
            // after the tint check. The count of the others shows that the checks below ran at
            // all.
            if (n.node_kind == 255) continue;
            ++covered;
            EXPECT_EQ(n.growth, 255);
            EXPECT_TRUE(n.node_kind == 1 || n.node_kind == 2 || n.node_kind == 4 || n.node_kind == 8 ||
                        n.node_kind == 16);
        }
    }
    EXPECT_GT(covered, 0);
    // A corner on the outer edge is marked as such; an inner one is not.
    EXPECT_EQ(Node(2 * 0 - 0 + 1, 0 + 0 + 1 - 1).node_kind, 8); // corner 0 of hex (0, 0)
    // Works out to node (7, 9). Row 4 runs from column 2 to 13, so column 5 is well away from the
    // edge.
    EXPECT_EQ(Node(2 * 5 - 4 + 1, 5 + 4 + 1 - 1).node_kind, 1); // corner 0 of an inner hex
    FreeMapGrid(m);
}

TEST(MapGrid, WholeRowsKeepApartAndAMapMadeAgainStartsFresh) {
    // A game map's rows are as wide as the grid, whatever its own width.
    tmapgrid* m = AllocMapGrid(161, 200, TMapRowWidth::Whole);
    for (int32_t r = 0; r < 200; ++r) {
        // Adding 1 keeps row 0's mark apart from the fresh value 0. All rows are written before
        // any is read back, so rows that overlapped would show a neighbour's value.
        MapRows[r][kMapRowCells - 1].mark = static_cast<int16_t>(r + 1);
        MapRows[r][0].fog = 7;
    }
    for (int32_t r = 0; r < 200; ++r) {
        EXPECT_EQ(MapRows[r][kMapRowCells - 1].mark, r + 1) << "row " << r;
        EXPECT_EQ(MapRows[r][0].fog, 7) << "row " << r;
        EXPECT_EQ(MapRows[r][1].fog, 130) << "row " << r;
    }
    FreeMapGrid(m);
    // The same size again, so that marks and fog left over in reused memory would be noticed.
    m = AllocMapGrid(161, 200, TMapRowWidth::Whole);
    for (int32_t r = 0; r < 200; ++r) {
        EXPECT_EQ(MapRows[r][kMapRowCells - 1].mark, 0) << "row " << r;
        EXPECT_EQ(MapRows[r][0].fog, 130) << "row " << r;
    }
    FreeMapGrid(m);
}

TEST(MapGrid, NodeBoundsAreThoseOfEveryHexCentreAndCorner) {
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {2, 1}, {1, 3}, {5, 4}, {12, 9}, {261, 1}, {161, 200}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        tmapgrid* m = AllocMapGrid(width, height, TMapRowWidth::Used);
        // 32767 and 0 are also what the map must hold for rows and columns without nodes, since
        // the whole arrays are compared. With first above last, a loop over such a row runs zero
        // times.
        std::vector<int32_t> row_first(kNodeRows, 32767), row_last(kNodeRows, 0);
        std::vector<int32_t> col_first(kNodeCols, 32767), col_last(kNodeCols, 0);
        int32_t first_row = kNodeRows, last_row = 0, first_col = kNodeCols, last_col = 0;
        for (int32_t r = 0; r < height; ++r) {
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
                for (int32_t d = 0; d <= 6; ++d) {
                    // The six corners and the centre (direction 6).
                    const int32_t x = 2 * c - r + 1 + HexDirX[d];
                    const int32_t y = c + r + 1 + HexDirY[d];
                    row_first[y] = std::min(row_first[y], x), row_last[y] = std::max(row_last[y], x);
                    col_first[x] = std::min(col_first[x], y), col_last[x] = std::max(col_last[x], y);
                    first_row = std::min(first_row, y), last_row = std::max(last_row, y);
                    first_col = std::min(first_col, x), last_col = std::max(last_col, x);
                }
            }
        }
        EXPECT_EQ(m->first_node_row, first_row);
        EXPECT_EQ(m->last_node_row, last_row);
        EXPECT_EQ(m->first_node_col, first_col);
        EXPECT_EQ(m->last_node_col, last_col);
        EXPECT_EQ(std::vector<int32_t>(m->node_row_first, m->node_row_first + kNodeRows), row_first);
        EXPECT_EQ(std::vector<int32_t>(m->node_row_last, m->node_row_last + kNodeRows), row_last);
        EXPECT_EQ(std::vector<int32_t>(m->node_col_first, m->node_col_first + kNodeCols), col_first);
        EXPECT_EQ(std::vector<int32_t>(m->node_col_last, m->node_col_last + kNodeCols), col_last);
        FreeMapGrid(m);
    }
}

TEST(MapGrid, TintsDrawTwoValuesOfStream3PerUsedNode) {
    SeedRandomStreams(99);
    const int32_t other = StreamSeed(7);
    tmapgrid* m = AllocMapGrid(5, 4);
    int32_t used = 0;
    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy)
        used += m->node_row_last[gy] - m->node_row_first[gy] + 1;
    FreeMapGrid(m);
    SeedRandomStreams(99);
    // Replays the draws by hand from the same seed, two for each node within the row limits. One
    // draw more or less in AllocMapGrid would leave stream 3 at another seed; stream 7 must not
    // move at all.
    for (int32_t i = 0; i < 2 * used; ++i) StreamRandom3(2);
    const int32_t expected = StreamSeed(3);
    SeedRandomStreams(99);
    m = AllocMapGrid(5, 4);
    EXPECT_EQ(StreamSeed(3), expected);
    EXPECT_EQ(StreamSeed(7), other);
    FreeMapGrid(m);
}

TEST(MapGrid, SizeOutsideTheGridIsRefusedBeforeAllocating) {
    struct Case {
        int32_t width, height;
        bool ok;
    };
    // The last column, width - 1 + height / 2, may be at most 260, and the height at most 200. So
    // 161 x 200 just fits with 160 + 100 = 260, while 260 x 4 needs 259 + 2 = 261. INT32_MAX x 22
    // is there because that sum does not fit in 32 bits and must not wrap round to a small value.
    const Case cases[] = {{1, 1, true},     {161, 200, true}, {162, 200, false}, {10, 0, false},
                          {10, 201, false}, {0, 5, false},    {-4, 5, false},    {261, 1, true},
                          {262, 1, false},  {260, 3, true},   {260, 4, false},
                          {INT32_MAX, 22, false}, {INT32_MIN, 1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidMapSize(c.width, c.height), c.ok) << c.width << " x " << c.height;
        if (c.ok) {
            FreeMapGrid(AllocMapGrid(c.width, c.height));
        } else {
            EXPECT_THROW(AllocMapGrid(c.width, c.height), Error);
            EXPECT_EQ(CurrentMap, nullptr);
        }
    }
}

TEST(MapGrid, FreeOfNilDoesNothing) {
    FreeMapGrid(nullptr);
    EXPECT_EQ(CurrentMap, nullptr);
}

} // namespace
} // namespace korv
