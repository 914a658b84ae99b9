#pragma once
// The game window: the control that shows the map view (the view's object
// layer) on the game screen. Each frame it copies the changed areas of the
// layer, moves the still valid part of its picture when the view scrolled,
// and repaints the whole layer while its full-redraw count is positive.
#include <cstdint>

#include "toolkit/control.h"

namespace korv {
struct tlayer;
}

namespace korv::gameui {

class TGameWindow : public TDXControl {
public:
    using TDXControl::TDXControl;
    // The next paint clears the window instead of drawing (a game begins).
    bool ClearOnce = false;
    // A multiplayer pause hid the map; the next paint draws it whole.
    bool AfterPause = false;
    // While positive, each paint copies the whole layer and counts it down.
    int32_t FullRedraw = 0;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

// True after the routing when the last mouse event did not reach the game window.
extern bool MouseOffMap;
// The "DisableHWScroll" setting: a scroll repaints the whole layer.
extern bool DisableHWScroll;

// What a paint of the game window did (for tests and statistics).
struct TWindowPaintStats {
    int32_t rects = 0;       // redraw-list rectangles copied
    bool full = false;       // the whole layer was copied
    bool shifted = false;    // the back buffer's picture was moved
    int32_t dx = 0, dy = 0;
};
extern TWindowPaintStats LastWindowPaint;

// The body of the window's paint; the game screen and the window call it.
void PaintGameWindow(TGameWindow* window);
// The same from a given layer (the view's object layer above).
void PaintGameWindow(TGameWindow* window, const tlayer* layer);

} // namespace korv::gameui
