#pragma once
// A rectangle of one colour; it can swallow the mouse events that reach it.
#include <cstdint>

#include "toolkit/control.h"

namespace korv {

class TDXColorPanel : public TDXControl {
public:
    using TDXControl::TDXControl;
    int32_t Color = 0;
    bool ConsumesMouse = false;
    void Paint() override { Canvas->FillRect(0, 0, Width, Height, static_cast<uint32_t>(Color)); }
    bool HandleEvent(uievent& event) override { return event.IsMouse && ConsumesMouse; }
};

} // namespace korv
