/*
 * Checks the path of a changed area to the screen: rectangle arithmetic, the dirty rectangle
 * pools, the rectangle manager and the per-frame change lists. These keep their state outside the
 * tests, so the fixture resets the pools and the change list before and after each test and
 * installs a fixed view. The tests add areas, merge them or swap frames, then pop the results.
 * Popping consumes them, so a result can be read only once and its order is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/change_list.h"
#include "graphics/dirty_rects.h"
#include "graphics/layer.h"
#include "graphics/rect_manager.h"
#include "graphics/view_geometry.h"
#include "test_util.h"

namespace korv {
namespace {

// Empties the pool; the newest rectangle comes first.
std::vector<TRect> PopAllGr() {
    std::vector<TRect> out;
    TRect r;
    while (PopGrRect(r)) out.push_back(r);
    return out;
}

// 640 by 480 pixels at map position (1000, 2000), the origin of the strips expected in the scroll
// test.
TViewGeometry View640() { return {640, 480, 1000, 2000}; }

class DirtyRects : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDirtyRectPools();
        ResetChangeList();
        RectManInit(0, 0);
        ViewGeometryHook = View640;
    }
    void TearDown() override {
        ViewGeometryHook = nullptr;
        ResetDirtyRectPools();
        ResetChangeList();
    }
};

TEST(Rect, Arithmetic) {
    // Right and bottom are exclusive, so a shared edge is no intersection, yet RectsTouch accepts
    // it.
    EXPECT_FALSE(RectsIntersect({0, 0, 10, 10}, {10, 0, 20, 10}));
    EXPECT_TRUE(RectsIntersect({0, 0, 10, 10}, {9, 9, 20, 20}));
    EXPECT_TRUE(RectsTouch({-10, 0, 0, 10}, {0, 0, 640, 480}));
    EXPECT_EQ(UnionRects(kNoRect, {1, 2, 3, 4}), (TRect{1, 2, 3, 4}));
    EXPECT_EQ(RectArea({10, 10, 0, 0}), 100);
    EXPECT_EQ(RectPixelCount({10, 0, 0, 10}), -100);
    TRect u;
    // The union of 21 * 10 = 210 pixels barely exceeds the 200 of both parts. With a gap of ten it
    // would be 300, which is refused.
    EXPECT_TRUE(MergeIfCompact({0, 0, 10, 10}, {11, 0, 21, 10}, u));
    EXPECT_FALSE(MergeIfCompact({0, 0, 10, 10}, {20, 0, 30, 10}, u));
    EXPECT_EQ(OffsetRectBy({1, 2, 3, 4}, 10, 20), (TRect{11, 22, 13, 24}));
}

TEST_F(DirtyRects, PoolsPopLastInFirstOutAndLockAFullRedraw) {
    AddGrRect({0, 0, 1, 1});
    AddGrRect({5, 5, 6, 6});
    EXPECT_TRUE(HasGrRects());
    AddGrRectFull({0, 0, 640, 480});
    EXPECT_TRUE(IsFullRedraw());
    // After a full redraw has been added, further rectangles and scrolls are ignored until
    // GrRectsReset. What was added before stays in the pool beneath it.
    AddGrRect({7, 7, 8, 8});
    SetScrollOffset(8, 0);
    int32_t dx, dy;
    EXPECT_FALSE(GetScrollOffset(dx, dy));
    EXPECT_EQ(PopAllGr(), (std::vector<TRect>{{0, 0, 640, 480}, {5, 5, 6, 6}, {0, 0, 1, 1}}));
    GrRectsReset();
    EXPECT_FALSE(IsFullRedraw());
    AddGrRect({7, 7, 8, 8});
    EXPECT_EQ(GrRectCount(), 1);
}

TEST_F(DirtyRects, ScrollAddsTheUncoveredStripsInMapPixels) {
    SetScrollOffset(8, 0);
    int32_t dx, dy;
    EXPECT_TRUE(GetScrollOffset(dx, dy));
    EXPECT_EQ(dx, 8);
    SetScrollOffset(0, -8);
    SetScrollOffset(-3, 2);
    // Each strip is one pixel wider than its move: 8 to the right uncovers x 1000 to 1009, and -8
    // in y uncovers the rows from 2480 - 9 = 2471. The diagonal move adds two strips, and popping
    // reverses the order of adding.
    EXPECT_EQ(PopAllGr(), (std::vector<TRect>{{1000, 2000, 1640, 2003},
                                              {1000 + 636, 2000, 1640, 2480},
                                              {1000, 2000 + 471, 1640, 2480},
                                              {1000, 2000, 1009, 2480}}));
}

TEST_F(DirtyRects, MergeDropsRectanglesOutsideTheClipAndJoinsCheapUnions) {
    AddGrRect({0, 0, 10, 10});
    AddGrRect({10, 0, 20, 10});
    // Lies outside the clip given to the merge and must vanish, while the two neighbours join
    // without any waste.
    AddGrRect({500, 500, 510, 510});
    MergeGrRects({0, 0, 100, 100});
    EXPECT_EQ(PopAllGr(), (std::vector<TRect>{{0, 0, 20, 10}}));
    // Merging repeats until nothing more joins: a chain of neighbours becomes one.
    for (int i = 9; i >= 0; --i) AddOrRect({i * 10, 0, i * 10 + 10, 10});
    AddOrRect({50, 50, 60, 60});
    MergeOrRects({0, 0, 1000, 1000});
    EXPECT_EQ(OrRectCount(), 2);
    TRect r;
    // The joined chain keeps the place of its first member, so the rectangle added last still pops
    // first.
    ASSERT_TRUE(PopOrRect(r));
    EXPECT_EQ(r, (TRect{50, 50, 60, 60}));
    ASSERT_TRUE(PopOrRect(r));
    EXPECT_EQ(r, (TRect{0, 0, 100, 10}));
    EXPECT_FALSE(HasOrRects());
}

// The merge rule written out plainly: the pool must give the same rectangles
// in the same order, touching, overlapping, distant and degenerate ones alike.
std::vector<TRect> ReferenceMerge(std::vector<TRect> v, const TRect& clip) {
    std::vector<bool> valid(v.size(), true);
    for (size_t i = 0; i < v.size(); ++i) valid[i] = RectsIntersect(v[i], clip);
    // A grown rectangle may now join one it was refused with earlier, so passes repeat until one
    // merges nothing. Each merge drops a slot, so this ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; valid[i] && j < v.size(); ++j) {
                TRect u;
                // The union stays in the lower slot and the higher one dies, which fixes the order
                // of the result.
                if (valid[j] && UnionRectCheck(v[i], v[j], u)) v[i] = u, valid[j] = false, merged = true;
            }
    }
    std::vector<TRect> out;
    for (size_t i = 0; i < v.size(); ++i)
        if (valid[i]) out.push_back(v[i]);
    return out;
}

TEST_F(DirtyRects, MergeAgreesWithThePlainRule) {
    // A fixed seed gives the same rectangles on every run, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&](int n) { return static_cast<int32_t>((seed = seed * 1103515245u + 12345u) >> 16) % n; };
    for (int round = 0; round < 200; ++round) {
        std::vector<TRect> rects;
        const int n = 1 + next(40);
        for (int i = 0; i < n; ++i) {
            const int32_t x = next(60), y = next(60);
            // next(12) - 1 runs from -1 to 10, so widths and heights of -1 and 0 occur.
            rects.push_back({x, y, x + next(12) - 1, y + next(12) - 1}); // some empty or inverted
        }
        ResetDirtyRectPools();
        for (const TRect& r : rects) AddOrRect(r);
        const TRect clip{5, 5, 50, 50};
        MergeOrRects(clip);
        std::vector<TRect> got;
        TRect r;
        while (PopOrRect(r)) got.insert(got.begin(), r);
        ASSERT_EQ(got, ReferenceMerge(rects, clip)) << "round " << round;
    }
}

TEST_F(DirtyRects, AFullPoolRefusesTheNextRectangle) {
    for (int i = 0; i < kDirtyPoolSlots; ++i) AddOrRect({i, 0, i + 1, 1});
    try {
        AddOrRect({0, 0, 1, 1});
        FAIL();
    } catch (const ERectException& e) {
        EXPECT_STREQ(e.what(), "out of free or_rect!");
    }
    // The refused rectangle must not have changed the count.
    EXPECT_EQ(OrRectCount(), kDirtyPoolSlots);
    for (int i = 0; i < kDirtyPoolSlots; ++i) AddGrRect({i, 0, i + 1, 1});
    EXPECT_THROW(AddGrRect({0, 0, 1, 1}), ERectException);
}

TEST_F(DirtyRects, RectangleManagerClipsAndReportsToTheChangeList) {
    RectManInit(100, 100);
    ChangeListInit(640, 480);
    RectManAdd({100, 0, 120, 10}); // touches only: ignored
    RectManAdd({90, 90, 130, 130});
    EXPECT_EQ(RectManCount(), 1);
    // Tries more rectangles than there are slots; the surplus is dropped without an exception,
    // unlike in the pools.
    for (int i = 1; i < kRectManSlots + 5; ++i) RectManAdd({0, 0, 1, 1});
    EXPECT_EQ(RectManCount(), kRectManSlots);
    tlayer* small = create_layer(95, 95, "small");
    set_new_cliper_r(small, {1, 1, 2, 2});
    // The view geometry now says 640 x 480: the manager takes it as its screen.
    RectManRedraw(small);
    EXPECT_EQ(RectManCount(), 0);
    EXPECT_TRUE(layer_clip_is_full(small));
    // The many equal one-pixel areas merge into one entry. The first area ends at 95 because the
    // layer is smaller than the screen.
    ASSERT_EQ(ChangeListCount(), 2);
    EXPECT_EQ(ChangeListArea(0), (TRect{90, 90, 95, 95}));
    EXPECT_EQ(ChangeListArea(1), (TRect{0, 0, 1, 1}));
    free_layer(small);
}

TEST_F(DirtyRects, ChangeListMergesCompactAreas) {
    ChangeListInit(640, 480);
    ChangeListAdd({0, 0, 10, 10});
    ChangeListAdd({0, 10, 10, 20});
    EXPECT_EQ(ChangeListCount(), 1);
    EXPECT_EQ(ChangeListArea(0), (TRect{0, 0, 10, 20}));
    ChangeListAdd({100, 0, 110, 10});
    ChangeListAdd({111, 0, 121, 10});
    ChangeListAdd({200, 0, 210, 10});
    ChangeListAdd({220, 0, 230, 10});
    // The gap of one pixel was merged, 210 against 200 pixels, but the gap of ten was not, 300
    // against 200.
    EXPECT_EQ(ChangeListCount(), 4);
    ChangeListAdd({-10, 0, 0, 10}); // touches the screen from outside: accepted
    // Ends at -11, short of the screen edge, so it is ignored and the count stays at 5.
    ChangeListAdd({-20, 0, -11, 10});
    EXPECT_EQ(ChangeListCount(), 5);
}

TEST_F(DirtyRects, FramesCarryTheirMovesAndAreas) {
    ChangeListInit(640, 480);
    SwapChangeLists();
    SetFrameMove(4, 0);
    ChangeListAdd({10, 10, 20, 20});
    SwapChangeLists();
    SetFrameMove(2, 0);
    int32_t dx, dy;
    ASSERT_TRUE(GetFrameMove(dx, dy));
    EXPECT_EQ(dx, 2);
    ASSERT_TRUE(GetTotalMove(dx, dy));
    // The total joins last frame's move of 4 with this frame's 2.
    EXPECT_EQ(dx, 6);
    ChangeListAdd({300, 300, 310, 310});
    BuildRedrawList();
    TRect r;
    // The first hand-out after start is the whole screen, whatever was added.
    ASSERT_TRUE(NextRedrawRect(r));
    EXPECT_EQ(r, (TRect{0, 0, 640, 480}));
    EXPECT_FALSE(NextRedrawRect(r));
    // No swap has happened since, so the same two frames are gathered again, this time without the
    // start-up redraw.
    BuildRedrawList();
    std::vector<TRect> got;
    while (NextRedrawRect(r)) got.push_back(r);
    // This frame's area, then last frame's moved by this frame's scroll.
    EXPECT_EQ(got, (std::vector<TRect>{{300, 300, 310, 310}, {12, 10, 22, 20}}));
    SwapChangeLists();
    EXPECT_FALSE(GetFrameMove(dx, dy));
    ASSERT_TRUE(GetTotalMove(dx, dy));
    // The total reaches back one frame only, so the move of 4 has dropped out.
    EXPECT_EQ(dx, 2);
}

TEST_F(DirtyRects, StatisticsLineOnChannel4) {
    test::LogCapture log("korv_chlist_log");
    ChangeListInit(640, 480);
    ChangeListAdd({0, 0, 1, 1});
    ChangeListAdd({5, 5, 6, 6});
    TRect r;
    NextRedrawRect(r);
    LogChangeListStats(); // switched off: nothing, counters kept
    ChangeListStats = true;
    LogChangeListStats();
    LogChangeListStats();
    ChangeListStats = false;
    // The second line shows zeros because logging clears the counters.
    EXPECT_EQ(log.Channel(4).rfind("chlist - add:2 addspec:0 get:1\r\nchlist - add:0 addspec:0 get:0\r\n", 0), 0u);
}

TEST_F(DirtyRects, AFullChangeListFoldsIntoItsBoundsInsteadOfOverflowing) {
    ChangeListInit(10000, 10000);
    // Neighbours lie 18 pixels apart, and their union of 22 * 2 = 44 pixels against 8 is too
    // wasteful to merge, so each takes a slot.
    for (int i = 0; i < kChangeListSlots; ++i) ChangeListAdd({i * 20, 0, i * 20 + 2, 2});
    EXPECT_EQ(ChangeListCount(), kChangeListSlots);
    ChangeListAdd({5000, 5000, 5002, 5002});
    ASSERT_EQ(ChangeListCount(), 1);
    EXPECT_EQ(ChangeListArea(0), (TRect{0, 0, 9982, 5002}));
    // The redraw list folds the same way: this frame's and the carried areas never overflow.
    SwapChangeLists();
    TRect r;
    NextRedrawRect(r); // serve the start-up full redraw
    // Fills this frame's list completely, so that the area carried over from last frame no longer
    // fits beside it.
    for (int i = 0; i < kChangeListSlots; ++i) ChangeListAdd({i * 20, 100, i * 20 + 2, 102});
    BuildRedrawList();
    EXPECT_LE(RedrawListCount(), kChangeListSlots);
    TRect bounds = kNoRect;
    while (NextRedrawRect(r)) bounds = UnionRects(bounds, r);
    // Compares only the joint bounds, since how the areas are folded may vary as long as none is
    // lost.
    EXPECT_EQ(bounds, (TRect{0, 0, 9982, 5002}));
}

} // namespace
} // namespace korv
