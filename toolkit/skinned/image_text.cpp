/*
 * Draws an optional background in the back colour, then the text in one of three ways: as
 * marked-up runs, vertically centred, or from the top edge.
 */
#include "toolkit/skinned/image_text.h"

#include "toolkit/label.h"
#include "toolkit/skinned/markup_text.h"

namespace korv {

void TDXImageText::Init() {
    TDXControl::Init();
    BackColor = -1;
    TextVisible = true;
    WordWrap = false;
    VerticallyCentred = false;
}

void TDXImageText::SetText(const std::u16string& text) {
    Text = text;
    Invalidate();
}

void TDXImageText::SetBackColour(int32_t colour) {
    BackColor = colour;
    Invalidate();
}

std::u16string TDXImageText::GetPlainText() const { return ColorCodes ? MarkupPlainText(Text) : std::u16string(); }

void TDXImageText::Paint() {
    if (BackColor != -1) {
        if (Bordered) Canvas->FrameRect(0, 0, Width, Height, 1, static_cast<uint32_t>(BackColor));
        else Canvas->FillRect(0, 0, Width, Height, static_cast<uint32_t>(BackColor));
    }
    if (!TextVisible || !Canvas->Lock()) return;
    Canvas->font = Font;
    const uint32_t wrap = WordWrap ? kTextWordWrap : 0;
    if (ColorCodes) {
        // Each run carries its own X and colour; word wrap and centring have no effect on
        // marked-up text.
        for (const TMarkupRun& run : ParseMarkup(Text, TextColor))
            Canvas->TextRect(run.X, 0, Width, Height, 0, run.Text, run.Color, -1, 0);
    } else if (VerticallyCentred) {
        // A font taller than the area starts above it: a height of 10 and a font of 14 give -2.
        Canvas->TextRect(2, (Height - FontHeight(Font)) / 2, Width, Height, wrap, Text, TextColor, -1, 0);
    } else {
        Canvas->TextRect(2, 0, Width, Height, wrap, Text, TextColor, -1, 0);
    }
    Canvas->Unlock();
}

} // namespace korv
