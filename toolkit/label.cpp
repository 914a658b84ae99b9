/*
 * Draws a caption in a font and colours looked up by entry name, and fits the control's size to
 * the text. Realign fetches the font that measuring and painting use, so it has to run before a
 * caption can be measured properly.
 */
#include "toolkit/label.h"

#include "graphics/font.h"
#include "graphics/ui_params.h"

namespace korv {

int32_t FontHeight(const TDXFont* font) { return font ? font->FirstMetric() : 0; }

void TDXLabel::Init() {
    TDXControl::Init();
    TextColor = 0xFFFFFF;
    HighlightColor = -1;
    OutlineColor = 0;
    UseColorEntries = true;
}

void TDXLabel::Realign() {
    TDXControl::Realign();
    // With colour entries off, the font and colours set by the owner survive a realign.
    if (!UseColorEntries) return;
    int32_t colour = 0;
    Canvas->font = GetUIColorFont(ColorPrefix + "Label text", colour);
    TextColor = colour;
    HighlightColor = GetUIColor(ColorPrefix + "Label text hi-light");
    OutlineColor = GetUIColor(ColorPrefix + "Label text outline");
}

void TDXLabel::SetCaption(const std::u16string& text) {
    // Comes before the comparison, so setting the same text again still refits the size, for
    // example after a font change.
    if (AutoSize) {
        Width = Canvas->TextWidth(Caption);
        Height = FontHeight(Canvas->font);
    }
    if (text == Caption) return;
    Invalidate();
    Caption = text;
    if (TextFlags & kTextWordWrap) {
        int32_t widest = 0;
        const int32_t lines = Canvas->font ? Canvas->font->WrapText(Caption, Width, widest) : 0;
        Height = FontHeight(Canvas->font) * lines;
    } else if (AutoSize) {
        Width = Canvas->TextWidth(Caption);
        Height = FontHeight(Canvas->font);
    }
    if (!KeepParent && Parent) Parent->Invalidate();
}

void TDXLabel::Paint() {
    Invalidate();
    if (!Canvas->Lock()) return;
    // Bottom alignment is done here by moving the top: height 40 with a 12 high font starts at 28.
    // The flag is then masked out, as it is not one of TextRect's own.
    const int32_t top = (TextFlags & kTextBottom) ? Height - FontHeight(Canvas->font) : 0;
    Canvas->TextRect(0, top, Width, Height, static_cast<uint32_t>(TextFlags & ~kTextBottom), Caption,
                     static_cast<uint32_t>(TextColor), HighlightColor, static_cast<uint32_t>(OutlineColor));
    Canvas->Unlock();
}

bool TDXLabel::HandleEvent(uievent& e) {
    if (e.IsMouse && CaptureControl == this && !(e.X >= 0 && e.X < Width && e.Y >= 0 && e.Y < Height))
        CaptureControl = nullptr;
    return false;
}

} // namespace korv
