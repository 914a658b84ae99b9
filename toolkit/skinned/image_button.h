#pragma once
// A push button drawn by the pieces of a template element, one piece set
// per look (normal, " click", " over", " disable" after the composition
// name); painting only shows the set of the wanted look. A release inside
// after pressing it plays the click sound and sends its command id to the
// nearest form.
#include <cstdint>
#include <string>

#include "toolkit/control.h"
#include "toolkit/element.h"

namespace korv {

class TDXImageButton : public TDXControl {
public:
    using TDXControl::TDXControl;
    enum TLook : uint8_t { LookNormal = 0, LookClick = 1, LookOver = 2, LookDisable = 3 };
    static constexpr const char* kLookSuffix[4] = {"", " click", " over", " disable"};

    std::string TemplateName, CompositionName;
    std::u16string Caption;
    std::string InstanceName;
    OElement Looks[4];
    char16_t HotKey = u'#';
    int32_t CommandId = 0;
    bool Pressed = false;
    bool Default = false;
    bool Cancel = false;
    bool Hovering = false;
    bool Held = false;
    bool RepaintGrandparent = false;
    TLook Shown = LookNormal;

    void Init() override;
    void Cleanup() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void SetElement(const OElement& element, bool measure);
    // Rebuilds the button from another element with the given caption.
    void SetLook(const std::string& templateName, const std::string& elementName, const std::u16string& caption);
    void SetCommand(int32_t id);
    void Click();
    std::string LookKey(int look) const;

private:
    void ShowLook(TLook look);
};

} // namespace korv
