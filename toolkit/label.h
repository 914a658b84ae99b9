#pragma once
// A line or block of text. With colour entries on (the default) its font and
// colours come from the entries "Label text", "Label text hi-light" and
// "Label text outline" (after the control's ColorPrefix); it repaints every
// frame and passes every event on.
#include <cstdint>
#include <string>

#include "toolkit/control.h"

namespace korv {

// Text flags of labels and buttons (those of TSurf::TextRect, plus bottom alignment).
enum : int16_t { kTextWordWrap = 4, kTextCentreH = 16, kTextCentreV = 32, kTextBottom = 128 };

class TDXLabel : public TDXControl {
public:
    using TDXControl::TDXControl;

    std::u16string Caption;
    bool UseColorEntries = true;
    bool AutoSize = false;
    int32_t TextColor = 0xFFFFFF;
    int32_t HighlightColor = -1; // the character after "|"; -1 = none
    int32_t OutlineColor = 0;
    int16_t TextFlags = 0;
    bool KeepParent = false; // a caption change does not invalidate the parent

    // Auto size first measures the current caption; a new text invalidates,
    // wraps to Width with word wrap (Height follows the lines) and, unless
    // KeepParent, invalidates the parent so a shorter text leaves no trace.
    void SetCaption(const std::u16string& text);

    void Init() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Realign() override;
};

// The font's height (its first metric); 0 without a font.
int32_t FontHeight(const TDXFont* font);

} // namespace korv
