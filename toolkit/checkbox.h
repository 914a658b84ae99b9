#pragma once
// The plain check box: a square with the caption beside it; a left click or
// Space toggles it. Passes every event on.
#include <cstdint>
#include <string>

#include "toolkit/control.h"

namespace korv {

class TDXCheckBox : public TDXControl {
public:
    using TDXControl::TDXControl;

    bool Checked = false;
    std::u16string Caption;
    THandler OnChange;

    // A change fires OnChange and invalidates.
    void SetChecked(bool value);

    void Init() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

} // namespace korv
