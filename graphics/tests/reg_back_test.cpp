/*
 * Tests the bookkeeping that lets overlay lines and text be drawn on a layer and removed again,
 * and the picture lists that work out which area to redraw. Items come from a pool, are given a
 * shape, and are handed to AddItem, which either keeps them and registers dirty rectangles or
 * returns them to the pool. The background is then saved, the items drawn, and the background put
 * back, in that order.
 */
#include "graphics/reg_back.h"

#include <gtest/gtest.h>

#include "graphics/font.h"
#include "graphics/layer.h"
#include "graphics/layer_text.h"
#include "graphics/picset.h"
#include "graphics/reg_pic.h"
#include "test_util.h"

namespace korv {
namespace {

// Each test gets a fresh 200 x 150 layer in the 565 layout. Members are destroyed in reverse
// order, so back_ goes before the layer it was given by raw pointer; keep it declared last.
class RegBack : public ::testing::Test {
protected:
    void SetUp() override { back_.SetLayer(layer_.get()); }
    test::LayoutGuard layout_{true};
    TLayerPtr layer_{create_layer(200, 150, "regback test")};
    TRegBack back_;
};

// Two rectangles merge when their union is no larger than their areas together. The first pair has
// 100 + 100 = 200 and a union of 200, so it merges; the second has 200 against a union of 900 and
// stays apart.
TEST_F(RegBack, DirtyRectanglesMergeOnlyWhenTheyCostNothing) {
    const struct {
        TRect a, b;
        std::vector<TRect> want;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {{0, 0, 20, 10}}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}, {20, 20, 30, 30}}},
        {{190, 140, 250, 250}, {-50, -50, 5, 5}, {{190, 140, 200, 150}, {0, 0, 5, 5}}}, // cut to the layer
    };
    for (const auto& c : cases) {
        back_.Reset();
        EXPECT_TRUE(back_.AddDirtyRect(c.a));
        EXPECT_TRUE(back_.AddDirtyRect(c.b));
        EXPECT_EQ(back_.DirtyRects(), c.want);
    }
    // A rectangle wholly off the layer is refused, and the return value says so.
    EXPECT_FALSE(back_.AddDirtyRect({300, 0, 310, 10}));
}

TEST_F(RegBack, TheThousandAndFirstItemAndItemsOutsideGoBackToThePool) {
    for (int i = 0; i < kRegBackLimit + 1; ++i) {
        TRegBackItem* item = back_.NewItem();
        item->SetLine(i % 200, 0, i % 200, 0, 1);
        // The item may go straight back to the pool here, so the pointer is not to be used
        // afterwards.
        back_.AddItem(item);
    }
    EXPECT_EQ(back_.Items().size(), static_cast<size_t>(kRegBackLimit));
    EXPECT_EQ(back_.PoolCount(), 1u);
    TRegBackItem* outside = back_.NewItem();
    outside->SetLine(500, 500, 600, 600, 1);
    // Emptying the list first makes sure the next item is refused for its place and not because
    // the list is full.
    back_.Reset();
    back_.AddItem(outside);
    EXPECT_TRUE(back_.Items().empty());
    // More than kRegBackLimit items exist by now, yet the pool count ends at exactly the limit.
    EXPECT_EQ(back_.PoolCount(), static_cast<size_t>(kRegBackLimit));
}

TEST_F(RegBack, LinesRegisterSmallRectanglesAlongTheirPath) {
    TRegBackItem* item = back_.NewItem();
    item->SetLine(0, 0, 99, 99, 0xFFFF);
    back_.AddItem(item);
    ASSERT_GT(back_.DirtyRects().size(), 3u);
    // One box around this diagonal would cover 100 x 100 = 10000 pixels; the pieces stay within
    // 441, the area of a 21 x 21 square.
    for (const TRect& r : back_.DirtyRects()) EXPECT_LE(RectArea(r), 441) << r.Left << "," << r.Top;
    EXPECT_EQ(back_.Bounds(), (TRect{0, 0, 100, 100}));
    // The points of a line drawn right to left.
    clear_layer(layer_.get(), 0);
    BresenhamLine(layer_.get(), 5, 3, 0, 3, 0x1234, 1, {0, 0, 200, 150}, true, nullptr);
    // Both end points are drawn, so x = 0 to 5 are set and x = 6 is the first pixel left alone.
    for (int x = 0; x <= 6; ++x) EXPECT_EQ(layer_get_pixel(layer_.get(), x, 3), x <= 5 ? 0x1234 : 0) << x;
    // Saved, drawn and put back: the line vanishes.
    clear_layer(layer_.get(), 0x0F0F);
    // Saving must come before drawing, or the saved copy would already contain the line.
    back_.SaveBackground();
    back_.DrawItems();
    EXPECT_EQ(layer_get_pixel(layer_.get(), 50, 50), 0xFFFF);
    back_.RestoreBackground();
    EXPECT_EQ(layer_get_pixel(layer_.get(), 50, 50), 0x0F0F);
}

TEST_F(RegBack, TextBoxIsCentredOnItsPoint) {
    const auto bytes = test::MakeFontFile("wide", 10, {{'W', 39, 10, 'W', {}}});
    TDXFont font;
    ASSERT_TRUE(font.Load(bytes.data(), bytes.size(), "wide"));
    InitGameTextFont(&font);
    // The positions below are worked out from this 40 x 10 extent, so the test stops if it
    // differs.
    ASSERT_EQ(TextExtent(100, 50, u"W"), (TRect{100, 50, 140, 60}));
    TRegBackItem* item = back_.NewItem();
    item->SetText(100, 50, u"W", 0xFFFF);
    // Half the extent is taken off the point, then 2 more: x = 100 - 20 - 2 = 78 and y = 50 - 5 -
    // 2 = 43. The rectangle adds a margin of 2 on each side: 76 to 78 + 40 + 2 = 120, and 41 to 43
    // + 10 + 2 = 55.
    EXPECT_EQ(item->rect, (TRect{76, 41, 120, 55}));
    EXPECT_EQ(item->x, 78);
    EXPECT_EQ(item->y, 43);
    back_.AddItem(item);
    EXPECT_EQ(back_.Items().size(), 1u);
    // The font is a local variable, so the global must let go of it before the test returns.
    InitGameTextFont(nullptr);
}

TEST_F(RegBack, SetLayerKeepsOrResets) {
    TRegBackItem* item = back_.NewItem();
    item->SetLine(1, 1, 5, 5, 1);
    back_.AddItem(item);
    const tlayer* backup = back_.Backup();
    TLayerPtr same(create_layer(200, 150, "same"));
    back_.SetLayer(same.get());
    // A layer of equal size keeps the same backup and the items; a different size gives a backup
    // of the new size and an empty list.
    EXPECT_EQ(back_.Backup(), backup);
    EXPECT_EQ(back_.Items().size(), 1u);
    TLayerPtr other(create_layer(64, 64, "other"));
    back_.SetLayer(other.get());
    EXPECT_EQ(back_.Backup()->dx, 64);
    EXPECT_TRUE(back_.Items().empty());
}

TEST(RegPic, ItemsComparisonAndSkippedSets) {
    TPicSet unloaded("none", true);
    TRegPic a("a"), b("b");
    // A null set and a set that is not loaded are both skipped without an error, so the list stays
    // empty and equals the empty b.
    a.AddPic(1, 2, 3, nullptr, 1, nullptr);
    a.AddPic(1, 2, 3, &unloaded, 1, nullptr);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_TRUE(a.SameAs(&b));
    EXPECT_FALSE(a.SameAs(nullptr));
    b.paletteMode = 2;
    EXPECT_FALSE(a.SameAs(&b));
    // A shadow set stays out while shadows are off.
    TPicSet shadow("shadow", true);
    // Setting the fields by hand makes the set count as loaded without reading a file.
    shadow.Loaded = true;
    shadow.Kind = 'S';
    RegPicShadows = false;
    a.AddPic(0, 0, 0, &shadow, 1, nullptr);
    EXPECT_EQ(a.Count(), 0);
    RegPicShadows = true;
    a.AddPic(0, 0, 0, &shadow, 1, nullptr);
    EXPECT_EQ(a.Count(), 1);
    // The dirty area covers the old and the new place.
    b.currentRect = {10, 10, 20, 20};
    // The old place is b's rectangle and the new one comes from CalcRects; redrawing their union
    // also erases the picture where it was.
    a.CopyRectFrom(b);
    a.CalcRects();
    const TRect now = a.currentRect;
    EXPECT_EQ(a.GetDirtyRect(), UnionRects(now, TRect{10, 10, 20, 20}));
    // Compared against a starting count, because a and b are alive as well.
    const size_t live = LiveRegPicCount();
    {
        TRegPic c("c");
        EXPECT_EQ(LiveRegPicCount(), live + 1);
    }
    EXPECT_EQ(LiveRegPicCount(), live);
}

} // namespace
} // namespace korv
