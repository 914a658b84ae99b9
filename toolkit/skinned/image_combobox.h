#pragma once
// A skinned drop-down list: a caption box and a drop button built from a
// template element; the button or the box opens a skinned list in a form
// that covers the screen, below the combo or above it where the screen
// ends. Choosing an item sets the caption and fires OnChange.
#include <cstdint>
#include <string>

#include "toolkit/control.h"
#include "toolkit/element.h"

namespace korv {

class TDXDropForm;
class TDXImageListBox;
class TDXImageText;

class TDXImageComboBox : public TDXControl {
public:
    using TDXControl::TDXControl;
    std::string InstanceName, TemplateName, CompositionName;
    OElement Main, CaptionElement, Db, DbClick;
    bool DbPressed = false;
    bool LockedShown = false;
    std::u16string CaptionText;
    bool Locked = false;
    bool CaptionVisible = true;
    TDXImageListBox* DropList = nullptr;
    TDXDropForm* DropForm = nullptr;
    TDXImageText* Caption = nullptr;
    int32_t ItemIndex = -1;
    THandler OnChange;
    std::u16string HintText;

    void Init() override;
    void Cleanup() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Realign() override;
    // Without a template or composition: raises.
    void SetElement(const OElement& element);
    void SetText(const std::u16string& text);
    void SetLocked(bool value);
    void SetBackColour(int32_t colour);
    void SetCaptionVisible(bool value);
    std::string LookKey(const OElement& look) const;

private:
    void ListSelected();
    void CloseList();
    void ToggleList();
};

} // namespace korv
