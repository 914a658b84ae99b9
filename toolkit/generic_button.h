#pragma once
// The plain push button: it delivers its CommandId (a language text id whose
// text is its caption) to the nearest form. It holds the mouse capture while
// the pointer is over it, clicks when the left button is released inside
// after going down on it, and clicks on its hot key (the character after "|"
// in the caption, compared with the virtual-key code), on Enter when it is
// the default button and on Escape when it is the cancel button. Held under
// the pointer for 500 ms it shows the text of its command as a floating hint.
#include <cstdint>
#include <string>

#include "toolkit/control.h"

namespace korv {

class TDXGenericButton : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TDXGenericButton() override;

    std::u16string Caption;
    char16_t HotKey = u'#'; // upper case; "#" = none
    bool Hover = false;
    bool Pressed = false;
    int32_t CommandId = 0;
    int16_t TextFlags = 0; // 4 = word wrap: the button grows to the text
    TSurf* Picture = nullptr; // "<Name>ImSurf": three states (normal, hover, pressed) when it has an image file
    bool Default = false;
    bool Cancel = false;
    bool StatesSideBySide = false;
    uint32_t HoverStart = 0; // 0 = none
    bool KeepHoverOnRelease = false;

    // CommandId := id, the caption from the language texts, the hot key from the caption.
    void SetCommand(int32_t id);
    void SetCaption(const std::u16string& text);
    // Sends CommandId to the nearest form.
    void Click();

    void Init() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Update() override;
    void CaptureLost() override;
};

} // namespace korv
