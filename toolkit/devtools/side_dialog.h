#pragma once
// The interface designers' test dialog (Ctrl+F5 in developer mode): four
// check boxes that act as one choice of the interface side and a button that
// switches to it and reloads the interface definition files, without a restart.
#include "toolkit/form.h"

namespace korv {

class TDXCheckBox;
class TDXGenericButton;

class TSDlg : public TDXForm {
public:
    using TDXForm::TDXForm;
    static constexpr int32_t kCommand = 485;
    TDXGenericButton* Button = nullptr;
    TDXCheckBox* Boxes[4] = {};

    void FormCreate() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Command(int32_t id) override;
};

// The one dialog, made on first use (nullptr before).
TSDlg* SideDialog();
// Makes the dialog when needed and shows it modally.
void ShowTestDialog();
// Frees the dialog (the desktop goes).
void FreeTestDialog();

} // namespace korv
