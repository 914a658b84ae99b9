#pragma once
// A text area of the skinned family: one line (or a wrapped block) in a
// font and colour, with an optional background fill or frame; with colour
// codes on, the text is drawn as marked-up runs.
#include <cstdint>
#include <string>

#include "toolkit/control.h"

namespace korv {

class TDXFont;

class TDXImageText : public TDXControl {
public:
    using TDXControl::TDXControl;
    std::u16string Text;
    int32_t BackColor = -1; // RGB; -1 none
    const TDXFont* Font = nullptr;
    uint32_t TextColor = 0;
    bool VerticallyCentred = false;
    bool ColorCodes = false;
    bool Bordered = false;
    bool TextVisible = true;
    bool WordWrap = false;
    void Init() override;
    void Paint() override;
    void SetText(const std::u16string& text);
    void SetBackColour(int32_t colour);
    // The plain text with colour codes on; empty with them off.
    std::u16string GetPlainText() const;
};

} // namespace korv
