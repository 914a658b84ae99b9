#include "world/map/mapgrid.h"

#include <gtest/gtest.h>

#include "core/random.h"
#include "platform/error.h"

namespace korv {
namespace {

TEST(MapGrid, OneByOneMap) {
    tmapgrid* m = AllocMapGrid(1, 1);
    ASSERT_EQ(CurrentMap, m);
    EXPECT_EQ(m->row_first[0], 0);
    EXPECT_EQ(m->row_last[0], 0);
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
    EXPECT_EQ(Node(2 * 5 - 4 + 1, 5 + 4 + 1 - 1).node_kind, 1); // corner 0 of an inner hex
    FreeMapGrid(m);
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
    const Case cases[] = {{1, 1, true},     {161, 200, true}, {162, 200, false}, {10, 0, false},
                          {10, 201, false}, {0, 5, false},    {-4, 5, false},    {261, 1, true},
                          {262, 1, false},  {260, 3, true},   {260, 4, false}};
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
