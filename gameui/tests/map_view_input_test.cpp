// The game screen's map view takes the mouse: the toolkit's press, move,
// release, double click and right button reach the map mouse with the
// position inside the view and the shift-and-button flags after the event;
// a drag that leaves the view still ends there; an event over a panel marks
// the mouse as over a panel.
#include "screen_fixture.h"

#include "gameui/selection/order_input.h"
#include "gameui/selection/selection_input.h"
#include "session/game_keys.h"

namespace korv::gameui::test {
namespace {

struct TMouseRecorder : session::TGameInputHooks {
    std::vector<std::array<int32_t, 3>> events;
    void HandleMapMouse(int32_t x, int32_t y, uint32_t flags) override {
        events.push_back({x, y, static_cast<int32_t>(flags)});
    }
};

using MapViewInputTest = ScreenTest;

TEST_F(MapViewInputTest, MouseEventsReachTheMapMouse) {
    screen_->SelectInterface();
    screen_->Show();
    ActiveForm = screen_;
    Frame();
    TMouseRecorder rec;
    session::SetGameInputHooks(&rec);
    const TGameWindow* w = screen_->GameWindow;
    const int32_t left = w->ScreenLeft(), top = w->ScreenTop();
    const auto send = [](uint32_t m, uint64_t keys, int32_t x, int32_t y) {
        Desktop->DispatchInput(m, keys, platform::MakeLParam(x, y));
    };
    using namespace platform;
    send(WM_MOUSEMOVE, 0, left + 300, top + 200);
    send(WM_LBUTTONDOWN, MK_LBUTTON, left + 300, top + 200);
    send(WM_MOUSEMOVE, MK_LBUTTON, left + 340, top + 260);
    // The drag goes on over the face panel and ends there: the view keeps the mouse.
    send(WM_MOUSEMOVE, MK_LBUTTON, 600, kH - 40);
    send(WM_LBUTTONUP, 0, 600, kH - 40);
    send(WM_LBUTTONDOWN, MK_LBUTTON | kDoubleClick, left + 10, top + 200);
    send(WM_LBUTTONUP, 0, left + 10, top + 200);
    send(WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, left + 10, top + 200);
    send(WM_RBUTTONUP, MK_SHIFT, left + 10, top + 200);
    const std::vector<std::array<int32_t, 3>> want = {
        {300, 200, 0},  {300, 200, 8}, {340, 260, 8}, {600 - left, kH - 40 - top, 8}, {600 - left, kH - 40 - top, 0},
        {10, 200, 8 | 64}, {10, 200, 0}, {10, 200, 16 | 1}, {10, 200, 1},
    };
    EXPECT_EQ(rec.events, want);
    // Over a panel nothing reaches the map mouse.
    send(WM_MOUSEMOVE, 0, 600, kH - 40);
    EXPECT_EQ(rec.events.size(), want.size());
    // With the map mouse itself: the mouse's map pixel, and over a panel the mark.
    TSelectionInput selection_input;
    session::SetGameInputHooks(&selection_input);
    send(WM_MOUSEMOVE, 0, left + 300, top + 200);
    EXPECT_FALSE(OrderInput().over_panel);
    EXPECT_EQ(OrderInput().mouse_x, ViewLeft + 300);
    send(WM_MOUSEMOVE, 0, 600, kH - 40);
    EXPECT_TRUE(OrderInput().over_panel);
    session::SetGameInputHooks(nullptr);
}

} // namespace
} // namespace korv::gameui::test
