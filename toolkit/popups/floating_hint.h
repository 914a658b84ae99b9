#pragma once
// The pop-up hint: a small framed box of wrapped text placed above a
// control (below it at the top of the form, right-aligned with it at the
// form's right edge). At most one hint is the current one; a hint hides
// itself once its control no longer holds the mouse capture, and being
// auto-free it is then freed by the message loop.
#include <cstdint>
#include <string>

#include "toolkit/control.h"

namespace korv {

class TDXFont;

class TDXHint : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TDXHint() override;
    TDXControl* OwnerControl = nullptr;
    std::u16string Text;
    uint32_t FrameColor = 0, TextColor = 0, BackColor = 0; // RGB
    // The letter after a "|" (a hot key) in this colour.
    uint32_t HighlightColor = 0;
    int32_t Delay = -1;        // drawn once more than Delay x 35 ms passed since the stamp; -1 none
    int64_t TimeStamp = -1;    // ToolkitTicks; -1 none
    bool AutoHide = true;
    void Init() override;
    void Update() override;
    void Paint() override;
    // Whether the next paint draws the box.
    bool Due() const;
};

// The hint shown last (none at start; cleared when it is freed).
extern TDXHint* CurrentHint;

TDXHint* ShowFloatingHint(TDXControl* control, const std::u16string& text);
// Drawn only after 700 ms.
TDXHint* ShowFloatingHintTimed(TDXControl* control, const std::u16string& text);
void HideFloatingHint();

} // namespace korv
