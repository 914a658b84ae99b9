#pragma once
// A check box drawn by the pieces of a template element, one piece set per
// look (normal, " on", " disable", " disable on"), with its caption as a
// label to the right of the box; a left press toggles it.
#include <cstdint>
#include <string>

#include "toolkit/control.h"
#include "toolkit/element.h"

namespace korv {

class TDXLabel;

class TDXImageCheckbox : public TDXControl {
public:
    using TDXControl::TDXControl;
    enum : int { LookNormal = 0, LookOn = 1, LookDisable = 2, LookDisableOn = 3 };
    static constexpr const char* kLookSuffix[4] = {"", " on", " disable", " disable on"};

    // The control named prefix + caption + suffix, its caption set.
    static TDXImageCheckbox* Create(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                    const std::u16string& prefix, const std::u16string& caption,
                                    const std::u16string& suffix);

    bool Checked = false;
    OElement Looks[4];
    TDXLabel* Label = nullptr; // "CheckText"
    std::string InstanceName, TemplateName, CompositionName;
    std::u16string Caption;
    THandler OnChange;
    bool ShownChecked = false;

    void Init() override;
    void Cleanup() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void SetElement(const OElement& element, bool measure);
    void SetCaption(const std::u16string& text);
    // A change fires OnChange; the same value only makes the next paint re-apply the look.
    void SetChecked(bool value);
    std::string LookKey(int look) const;

private:
    void PlaceLabel();
    std::string labelColour_;
};

} // namespace korv
