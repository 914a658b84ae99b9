/*
 * Sizes a hint to its wrapped text, places it by its control and makes it a child of the control's
 * top-level form. The timed variant only adds a stamp and a delay, which Paint consults through
 * Due. CurrentHint is a plain pointer, so the destructor clears it.
 */
#include "toolkit/popups/floating_hint.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/font.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "toolkit/label.h"

namespace korv {

TDXHint* CurrentHint = nullptr;

TDXHint::~TDXHint() {
    if (CurrentHint == this) CurrentHint = nullptr;
}

void TDXHint::Init() {
    TDXControl::Init();
    AutoFree = true;
    AutoHide = true;
    BackColor = MakeRGB(223, 255, 255);
    Delay = -1;
    TimeStamp = -1;
}

void TDXHint::Update() {
    if (AutoHide && CaptureControl != OwnerControl) Hide();
    // Repaints each time, so a timed hint appears once its delay has passed without another event.
    Invalidate();
}

bool TDXHint::Due() const {
    if (TimeStamp == -1) return true;
    // Delay 20 means more than 700 ms; a stamp without a delay is never due.
    return Delay != -1 && std::llabs(static_cast<int64_t>(ToolkitTicks()) - TimeStamp) > int64_t{Delay} * 35;
}

void TDXHint::Paint() {
    if (!Due()) return;
    Canvas->FillRect(0, 0, Width, Height, FrameColor);
    Canvas->FillRect(1, 1, Width - 2, Height - 2, BackColor);
    if (!Canvas->Lock()) return;
    Canvas->TextRect(3, 3, Width - 1, Height - 1, kTextWordWrap, Text, TextColor,
                     static_cast<int32_t>(HighlightColor), 0);
    Canvas->Unlock();
}

TDXHint* ShowFloatingHint(TDXControl* control, const std::u16string& text) {
    TDXControl* form = control;
    while (form->Parent && form->Parent != Desktop) form = form->Parent;
    int32_t colour = 0;
    const TDXFont* font = GetUIColorFont("ToolTip text", colour);
    GetUIColorFont("GameScreen Hint Label text hi-light", colour); // must exist as well
    int32_t widest = 0;
    const int32_t lines = font ? font->WrapText(text, ScreenWidth / 3, widest) : 0;
    int32_t width = widest + 4;
    // A single line may be narrower than the wrapping reported, so the smaller width is taken; the
    // 4 is the margin.
    if (lines == 1) width = std::min(widest, font->TextWidth(text)) + 4;
    const int32_t height = FontHeight(font) * lines + 4;
    const int32_t cl = control->ScreenLeft(), ct = control->ScreenTop();
    const int32_t fl = form->ScreenLeft(), ft = form->ScreenTop();
    int32_t x = cl, y = ct - height;
    // With the control at top 10, height 24 and a hint of 20, y would be -10 and becomes 34.
    if (y < 0) y = ct + control->Height;
    if (x + width >= fl + form->Width) x = cl + control->Width - width;
    // The position was worked out in screen coordinates, but a child is placed relative to its
    // form.
    auto* hint = TDXControl::Make<TDXHint>(form, x - fl, y - ft, width, height, u"FloatingHint of " + control->Name);
    hint->Canvas->font = font;
    hint->OwnerControl = control;
    hint->Text = text;
    if (form->Name == u"GameScreen") hint->LeaveFakeOnHide = true;
    hint->FrameColor = 0;
    hint->TextColor = MakeRGB(14, 0, 166);
    // The hot key of a command shows in red, as on the command panel's hint line.
    hint->HighlightColor = MakeRGB(255, 0, 0);
    hint->Show();
    CurrentHint = hint;
    return hint;
}

TDXHint* ShowFloatingHintTimed(TDXControl* control, const std::u16string& text) {
    TDXHint* hint = ShowFloatingHint(control, text);
    hint->TimeStamp = ToolkitTicks();
    hint->Delay = 20;
    return hint;
}

void HideFloatingHint() {
    if (!CurrentHint) return;
    TDXHint* hint = CurrentHint;
    // Cleared before Hide, so code run by hiding sees no current hint.
    CurrentHint = nullptr;
    hint->Hide();
}

} // namespace korv
