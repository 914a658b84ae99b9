#pragma once
// The plain scroll bar: two 16-pixel arrows, a track and a thumb from the
// shared arrow pictures. Left down on an arrow steps once and sets the mouse
// repeat to 50 ms, so that the window procedure re-posts the last mouse move
// and every repeated move steps again until the button comes up; the thumb
// is dragged. Only a left down on one of the three parts is consumed.
#include <cstdint>

#include "toolkit/control.h"

namespace korv {

class TDXScrollBar : public TDXControl {
public:
    using TDXControl::TDXControl;

    enum : int32_t { PartNone = 0, PartFirstArrow = 1, PartSecondArrow = 2, PartThumb = 3 };

    int32_t Position = 0;
    int32_t PressedPart = PartNone;
    int32_t ThumbOffset = 0; // pixels along the bar; 0 = no thumb (set by Paint)
    int32_t GrabOffset = 0;
    bool Horizontal = false;
    bool Vertical = false;
    int32_t Min = 0, Max = 0;
    THandler OnChange;

    // Clamps to Max, then to Min (Min wins when Max < Min); a change fires OnChange and invalidates.
    void SetPosition(int32_t value);
    // Thumb offset for the current size, range and position (0 = no thumb).
    int32_t ComputeThumbOffset() const;

    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

} // namespace korv
