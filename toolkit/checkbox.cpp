/*
 * Shows a two-state square with a caption and flips it on a left press or Space. Both ways go
 * through SetChecked, which stores the state, tells OnChange and asks for the repaint.
 */
#include "toolkit/checkbox.h"

#include "graphics/ui_params.h"
#include "toolkit/label.h"

namespace korv {

void TDXCheckBox::Init() {
    TDXControl::Init();
    TabStop = true;
}

// Setting the present value again fires nothing. The new value is stored before OnChange runs, so
// the handler already reads it.
void TDXCheckBox::SetChecked(bool value) {
    if (value == Checked) return;
    Checked = value;
    if (OnChange) OnChange(this);
    Invalidate();
}

void TDXCheckBox::Paint() {
    int32_t colour = 0;
    Canvas->font = GetUIColorFont("CheckBox text", colour);
    Canvas->FrameRect(1, 1, Height - 2, Height - 2, 1, static_cast<uint32_t>(GetUIColor("CheckBox border")));
    // With a height of 20 the frame covers 1 to 19 and the mark 6 to 14, which leaves a gap of 4
    // inside the frame.
    if (Checked) Canvas->FillRect(6, 6, Height - 12, Height - 12, static_cast<uint32_t>(GetUIColor("CheckBox checked")));
    if (Canvas->Lock()) {
        Canvas->TextRect(Height + 3, 0, Width - Height, Height, kTextCentreV, Caption, static_cast<uint32_t>(colour),
                         -1, 0);
        Canvas->Unlock();
    }
}

bool TDXCheckBox::HandleEvent(uievent& e) {
    if (e.IsMouse && e.Kind == EvLeftDown) {
        SetChecked(!Checked);
        if (TabStop) SetFocus(this);
    } else if (!e.IsMouse && e.Kind == EvKeyDown && e.Key == 32) {
        SetChecked(!Checked);
    }
    return false;
}

} // namespace korv
