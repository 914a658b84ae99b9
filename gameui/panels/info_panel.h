#pragma once
// The info panel at the bottom left of the game screen: the portrait of the
// shown object of the selection with its life bar, its name and its
// description lines, laid out from the "IP " rows of the UI parameters and
// drawn again when the selection information changed (at most every 200 ms
// for changes of the object itself).
#include <cstdint>

#include "toolkit/control.h"

namespace korv {
class TSurf;
}

namespace korv::gameui {

// The portrait height at width w: 80 / 64 of it for a human, 64 / 80 for a
// vehicle, w for a building, 0 for other kinds (to the nearest, halves even).
int32_t InfoPortraitHeight(int32_t kind, int32_t w);
// The life bar's colour: green above a half, yellow above a quarter, else red.
uint32_t InfoLifeColour(double ratio);
// The filled pixels of a life bar w wide.
int32_t InfoLifePixels(int32_t w, int32_t life, int32_t max_life);

class TInfoPanel : public TDXControl {
public:
    using TDXControl::TDXControl;
    TSurf* background = nullptr; // not owned
    int32_t redraws = 0;
    uint32_t last_redraw = 0;
    // Draws the changing parts again (at most every 200 ms); the whole
    // panel is redrawn when the game screen says so after a selection change.
    void Refresh(uint32_t now);
    void Redraw(uint32_t now);
    void Paint() override;
};

} // namespace korv::gameui
