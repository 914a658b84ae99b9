#pragma once
// The plain edit box: it edits at the end of its text only (characters are
// appended, Backspace removes the last one), blinks its caret every 200 ms
// while focused, fires OnEnter on Enter and reports text changes through
// OnChange at most once per change delay (SetText never reports).
#include <cstdint>
#include <string>

#include "toolkit/control.h"

namespace korv {

class TDXEdit : public TDXControl {
public:
    using TDXControl::TDXControl;

    std::u16string Text;
    uint32_t BlinkTick = 0;
    bool CaretShown = false;
    THandler OnChange;
    THandler OnEnter;
    uint32_t ChangeDelay = 0; // milliseconds
    std::u16string ReportedText;
    uint32_t ReportTick = 0;

    void SetText(const std::u16string& text);

    void Init() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Update() override;
};

} // namespace korv
