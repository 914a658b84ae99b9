#pragma once
// A skinned edit box: one line (or a wrapped block) of typed text in the
// frame of a template element, with a blinking caret, an optional password
// mask and placeholder, a length limit (a count, or the box's width) and a
// line limit. Typing reports the change from the frame update, at most once
// per report delay; pasting replaces the whole text and passes the same
// filter and limits as typing.
#include <cstdint>
#include <string>

#include "toolkit/control.h"
#include "toolkit/element.h"

namespace korv {

class TDXFont;
class TDXImageFrame;
class TDXImageText;

class TDXImageEdit : public TDXControl {
public:
    using TDXControl::TDXControl;
    std::string InstanceName, TemplateName, CompositionName;
    OElement FrameElement, CaptionElement;
    std::u16string Text;
    uint32_t CaretBlink = 0;
    std::u16string RefusedChars;
    std::u16string PreviousText;
    int32_t MaxLength = -1; // -1: limited by the width
    int32_t MaxLines = -1;  // with word wrap; -1 none
    TDXImageFrame* Frame = nullptr;
    TDXImageText* Caption = nullptr;
    TDXImageText* Caret = nullptr;
    int32_t CaretPos = -2; // -2: to the end at the next update
    THandler OnChange, OnEnter, OnEscape;
    int32_t ReportDelay = 0;
    std::u16string LastReported;
    uint32_t LastReportTime = 0;
    bool LeadBytePending = false;
    std::u16string Placeholder;
    std::u16string Mask;
    bool PlaceholderActive = false;
    bool Password = false;

    // The clipboard the edit pastes from and copies to (the program's one by default).
    static std::u16string (*ReadClipboard)();
    static void (*WriteClipboard)(const std::u16string& text);

    void Init() override;
    void Cleanup() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Update() override;
    void SetElement(const OElement& element);
    void SetText(const std::u16string& text);
    void SetWordWrap(bool value);

private:
    bool Refuses(const std::u16string& text, int32_t caret, char16_t c) const;
    int32_t LineCount(const std::u16string& text) const;
    void PlaceCaret();
    void Paste();
    const TDXFont* font_ = nullptr;
    bool wrap_ = false;
};

} // namespace korv
