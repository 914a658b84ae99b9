#pragma once
// The plain combo box: a text with a down arrow; a click opens its drop list
// in a form of its own that covers the whole screen, so that a click
// anywhere outside the list closes it again without a change. Choosing an
// item (also the same one again) sets the text and fires OnChange.
#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/form.h"

namespace korv {

class TDXListBox;
class TDXComboBox;

// The screen-wide form that holds a combo box's drop list; it paints nothing.
class TDXDropForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXComboBox* Combo = nullptr;
    // What a click outside the list does when no plain combo box owns the form.
    std::function<void()> OnOutsideClick;
    void Paint() override {}
    bool HandleEvent(uievent& event) override;
};

class TDXComboBox : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TDXComboBox() override;

    std::string Text;
    TDXListBox* DropList = nullptr;
    TDXDropForm* DropForm = nullptr;
    int32_t ItemIndex = -1;
    THandler OnChange;
    bool Locked = false; // no drop-down
    int32_t BackgroundColor = 0x808080;
    int32_t CurrentBackground = 0x808080;

    void SetText(const std::string& text);
    // Hides the drop form and gives the focus back to the combo box (or to nobody without TabStop).
    void CloseDropList();

    void Init() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Realign() override;
};

} // namespace korv
