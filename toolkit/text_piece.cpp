/*
 * Draws one caption at its anchor; with an empty ColorEntry or a canvas that can't be locked, only
 * the optional frame appears.
 */
#include "toolkit/text_piece.h"

#include "graphics/ui_params.h"
#include "toolkit/label.h"

namespace korv {

void TText::Init() {
    TDXControl::Init();
    Centred = false;
    Text = u"Text";
    Frame = false;
}

void TText::Paint() {
    if (Frame) Canvas->FrameRect(0, 0, Width, Height, 1, 0xFFFFFF);
    if (ColorEntry.empty() || !Canvas->Lock()) return;
    int32_t colour = 0;
    Canvas->font = GetUIColorFont(ColorEntry, colour);
    int32_t x = X, y = Y;
    // Measured after the font is set, since the font decides the size.
    if (Centred) {
        x -= Canvas->TextWidth(Text) / 2;
        y -= FontHeight(Canvas->font) / 2;
    }
    Canvas->TextRect(x, y, Width, 0, 0, Text, static_cast<uint32_t>(colour), -1, 0);
    Canvas->Unlock();
}

} // namespace korv
