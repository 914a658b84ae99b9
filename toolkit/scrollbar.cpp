/*
 * Turns mouse events into a clamped Position and draws the arrows, track and thumb from it. Paint
 * stores the thumb's offset, and a later press is tested against that stored value, so the hit
 * test matches what the user sees. PressedPart carries the pressed part from the button press
 * through the moves to the release. Changes made by the mouse go through SetPosition, which alone
 * fires OnChange.
 */
#include "toolkit/scrollbar.h"

#include <cmath>

#include "graphics/main_window.h"
#include "graphics/ui_params.h"
#include "toolkit/shared_surfaces.h"

namespace korv {

namespace {

bool InBox(int32_t x, int32_t y, int32_t left, int32_t top) { return x >= left && x < left + 16 && y >= top && y < top + 16; }

// Under the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

} // namespace

void TDXScrollBar::SetPosition(int32_t value) {
    if (value > Max) value = Max;
    // Min is applied last, so it wins if Max is below it.
    if (value < Min) value = Min;
    if (value == Position) return;
    Position = value;
    // Position is already stored when the handler runs, so it can read the new value.
    if (OnChange) OnChange(this);
    Invalidate();
}

int32_t TDXScrollBar::ComputeThumbOffset() const {
    const int32_t length = Horizontal ? Width : Height;
    // A bar of 48 pixels has room for the arrows and one thumb only: it shows none and cannot be dragged.
    if (length <= 48 || Max == Min) return 0;
    // With length 148, Min 0, Max 50 and Position 25 this is 100 / 50 * 25 + 16 = 66. The 48
    // pixels are two arrows and the thumb; 0 is kept to mean no thumb.
    return RoundEven(static_cast<double>(length - 48) / (Max - Min) * Position) + 16;
}

void TDXScrollBar::Paint() {
    TSurf* arrows = ScrollbarImages();
    const uint32_t track = static_cast<uint32_t>(GetUIColor("Scrollbar pozadi"));
    const uint32_t line = static_cast<uint32_t>(GetUIColor("Scrollbar ramecek"));
    ThumbOffset = ComputeThumbOffset();
    if (Horizontal) {
        Canvas->Draw(arrows, 0, 0, kArrowLeft.x, kArrowLeft.y, 16, 16, kCanvasKeyed);
        Canvas->Draw(arrows, Width - 16, 0, kArrowRight.x, kArrowRight.y, 16, 16, kCanvasKeyed);
        Canvas->FillRect(16, 0, Width - 32, Height - 1, track);
        Canvas->FillRect(16, Height - 1, Width - 32, 1, line);
        if (ThumbOffset != 0) Canvas->Draw(arrows, ThumbOffset, 0, kArrowThumb.x, kArrowThumb.y, 16, 16, kCanvasKeyed);
    } else {
        Canvas->Draw(arrows, 0, 0, kArrowUp.x, kArrowUp.y, 16, 16, kCanvasKeyed);
        Canvas->Draw(arrows, 0, Height - 16, kArrowDown.x, kArrowDown.y, 16, 16, kCanvasKeyed);
        Canvas->FillRect(0, 16, 15, Height - 32, track);
        Canvas->FillRect(15, 16, 1, Height - 32, line);
        if (ThumbOffset != 0) Canvas->Draw(arrows, 0, ThumbOffset, kArrowThumb.x, kArrowThumb.y, 16, 16, kCanvasKeyed);
    }
}

bool TDXScrollBar::HandleEvent(uievent& e) {
    if (!Horizontal && !Vertical) return false;
    if (!e.IsMouse) return false;
    const int32_t along = Horizontal ? e.X : e.Y;
    const int32_t length = Horizontal ? Width : Height;
    int32_t next = Position;
    bool consumed = false;
    switch (e.Kind) {
    case EvLeftDown: {
        // The thumb offset of the picture on screen; a bar not painted yet has it from its state.
        const int32_t thumb = ThumbOffset != 0 ? ThumbOffset : ComputeThumbOffset();
        const int32_t endX = Horizontal ? Width - 16 : 0, endY = Horizontal ? 0 : Height - 16;
        const bool onThumb = thumb != 0 && (Horizontal ? InBox(e.X, e.Y, thumb, 0) : InBox(e.X, e.Y, 0, thumb));
        if (onThumb) {
            PressedPart = PartThumb;
            CaptureControl = this;
            // Remembers where in the thumb it was grabbed, so it does not jump to the pointer on
            // the first move.
            GrabOffset = along - thumb;
            consumed = true;
        } else if (InBox(e.X, e.Y, 0, 0) || InBox(e.X, e.Y, endX, endY)) {
            const bool first = InBox(e.X, e.Y, 0, 0);
            PressedPart = first ? PartFirstArrow : PartSecondArrow;
            CaptureControl = this;
            MouseRepeatInterval = 50;
            next = Position + (first ? -1 : 1);
            consumed = true;
        }
        break;
    }
    case EvMouseMove:
        // While an arrow is pressed each move event steps once more, wherever the pointer is.
        if (PressedPart == PartFirstArrow) next = Position - 1;
        else if (PressedPart == PartSecondArrow) next = Position + 1;
        else if (PressedPart == PartThumb && length != 48)
            next = RoundEven(static_cast<double>(Max - Min) / (length - 48) * (along - 16 - GrabOffset));
        break;
    case EvLeftUp:
        PressedPart = PartNone;
        MouseRepeatInterval = 0;
        if (CaptureControl == this) CaptureControl = nullptr;
        break;
    default: break;
    }
    // Reached by every mouse event; an unchanged value within the limits fires nothing. A press on
    // the bare track leaves next alone and returns false.
    SetPosition(next);
    return consumed;
}

} // namespace korv
