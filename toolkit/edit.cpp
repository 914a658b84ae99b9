/*
 * Edits a line of text at its end and separates typing from reporting: HandleEvent changes Text
 * alone, and Update later compares it with ReportedText and calls OnChange. Update also blinks the
 * caret, so both depend on its being called regularly.
 */
#include "toolkit/edit.h"

#include "graphics/ui_params.h"
#include "toolkit/label.h"

namespace korv {

void TDXEdit::Init() {
    TDXControl::Init();
    TabStop = true;
}

void TDXEdit::SetText(const std::u16string& text) {
    if (text == Text) return;
    // Setting both strings together leaves Update no difference to report.
    Text = ReportedText = text;
    Invalidate();
}

void TDXEdit::Paint() {
    int32_t colour = 0;
    Canvas->font = GetUIColorFont("Edit text", colour);
    Canvas->FillRect(0, 0, Width, Height, 0);
    const int32_t fh = FontHeight(Canvas->font);
    const int32_t top = (Height - fh) / 2;
    const bool focused = FocusControl == this;
    const uint32_t border = static_cast<uint32_t>(GetUIColor(focused ? "Edit border active" : "Edit border inactive"));
    // The caret is a bar below the end of the text, using the same 5 pixel inset. With Height 25
    // and a font height of 15, top is 5 and the bar starts at row 20.
    if (focused && CaretShown) Canvas->FillRect(Canvas->TextWidth(Text) + 5, fh + top, 10, 3, border);
    Canvas->FrameRect(0, 0, Width, Height, 1, border);
    if (Canvas->Lock()) {
        Canvas->TextRect(5, top, Width, 0, 0, Text, static_cast<uint32_t>(colour), -1, 0);
        Canvas->Unlock();
    }
}

bool TDXEdit::HandleEvent(uievent& e) {
    if (e.IsMouse) {
        if (e.Kind == EvLeftDown) SetFocus(this);
        return false;
    }
    if (e.Kind == EvKeyDown && e.Key == 13) {
        if (OnEnter) OnEnter(this);
        return true;
    }
    if (e.Kind == EvChar) {
        if (e.Key == 8) {
            if (!Text.empty()) Text.pop_back();
        } else if (e.Key != 9 && e.Key != 96 && e.Key > 0 && e.Key <= 0xFFFF) {
            Text += static_cast<char16_t>(e.Key);
        }
        Invalidate();
    }
    return false;
}

void TDXEdit::Update() {
    const uint32_t now = ToolkitTicks();
    // Unsigned subtraction stays right when the tick counter wraps: 5 minus 0xFFFFFFFB is 10.
    if (FocusControl == this && now - BlinkTick > 200) {
        BlinkTick = now;
        CaretShown = !CaretShown;
        Invalidate();
    }
    if (Text != ReportedText && now - ReportTick > ChangeDelay) {
        // Updated before the call, so a handler that uses SetText does not have its ReportedText
        // overwritten afterwards.
        ReportedText = Text;
        ReportTick = now;
        if (OnChange) OnChange(this);
    }
}

} // namespace korv
