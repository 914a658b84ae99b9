#include <gtest/gtest.h>

#include "gameui/game_view_link.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"

namespace korv::gameui {
namespace {

// A jump made while the view still had its start size (a script's centring
// before the first frame) stays in the middle of the window-sized view; the
// map's edge still holds the view.
TEST(GameViewFit, TheWindowSizedViewKeepsTheMiddleOfTheViewBefore) {
    struct Case {
        int32_t middle_x, middle_y, left, top;
    };
    const Case cases[] = {{950, 750, 630, 510}, {100, 80, 0, 0}, {1990, 1590, 1360, 1120}};
    for (const Case& c : cases) {
        tmapgrid* m = AllocMapGrid(40, 30);
        m->view_bounds = TMapRect{0, 0, 2000, 1600};
        ViewWidth = ViewHeight = 100;
        ViewLeft = c.middle_x - 50;
        ViewTop = c.middle_y - 50;
        EXPECT_TRUE(FitViewToWindow(640, 480));
        EXPECT_EQ(ViewLeft, c.left) << c.middle_x;
        EXPECT_EQ(ViewTop, c.top) << c.middle_y;
        EXPECT_FALSE(FitViewToWindow(640, 480));
        EXPECT_EQ(ViewLeft, c.left);
        FreeMapGrid(m);
    }
}

} // namespace
} // namespace korv::gameui
