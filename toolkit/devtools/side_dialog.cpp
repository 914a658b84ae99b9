/*
 * Shows a small modal form whose four check boxes stand for the InterfaceKind values 0 to 3. The
 * button and key 27 both lead to Command, which stores the choice, reloads the image sizes,
 * templates and compositions, and ends the form through ModalResult. The form is made once and
 * reused, so the ticked box carries over to the next show.
 */
#include "toolkit/devtools/side_dialog.h"

#include "graphics/ui_params.h"
#include "toolkit/checkbox.h"
#include "toolkit/devtools/owned_dialog.h"
#include "toolkit/generic_button.h"
#include "toolkit/interface_files.h"

namespace korv {

namespace {

TSDlg* g_dialog = nullptr;
// The position is the value Command puts into InterfaceKind, so the order matters: u"Rusove" is 2.
constexpr const char16_t* kSides[4] = {u"Alien", u"Americane", u"Rusove", u"Arabove"};

} // namespace

void TSDlg::FormCreate() {
    Button = TDXControl::Make<TDXGenericButton>(this, 10, 130, Width - 20, 25, u"Neco:Zkusebni");
    for (int32_t i = 0; i < 4; ++i) {
        TDXCheckBox* box = TDXControl::Make<TDXCheckBox>(this, 10, 10 + 30 * i, 150, 25,
                                                        u"Ch" + std::u16string(1, u'1' + i) + u":Checkbox");
        box->Caption = kSides[i];
        box->OnChange = [this](TDXControl* sender) {
            // The four boxes are one choice: a box that becomes checked unchecks the others.
            auto* changed = static_cast<TDXCheckBox*>(sender);
            // Unchecking the others may bring this handler up again for them; returning here ends
            // that chain.
            if (!changed->Checked) return;
            for (TDXCheckBox* other : Boxes)
                if (other && other != changed && other->Checked) other->SetChecked(false);
        };
        Boxes[i] = box;
    }
    Button->SetCommand(kCommand);
    Button->Cancel = true;
    // Comes after the loop so that a choice exists from the start.
    Boxes[0]->SetChecked(true);
}

void TSDlg::Paint() {
    Canvas->FillRect(1, 1, Width - 2, Height - 2, 0x154C37);
    Canvas->FrameRect(0, 0, Width, Height, 1, 0xFFFFFF);
    SetFocus(this);
}

bool TSDlg::HandleEvent(uievent& event) {
    if (!event.IsMouse && event.Kind == EvKeyDown) {
        if (event.Key == 27) Command(kCommand);
        if (Desktop) Desktop->Invalidate();
    }
    return false;
}

void TSDlg::Command(int32_t id) {
    if (id != kCommand) return;
    // With no box ticked InterfaceKind keeps its value, and the reload below still runs.
    for (int32_t i = 0; i < 4; ++i)
        if (Boxes[i]->Checked) InterfaceKind = i;
    LoadImageSizes();
    LoadUITemplates();
    LoadUICompositions();
    ModalResult = kCommand;
}

TSDlg* SideDialog() { return g_dialog; }

void ShowTestDialog() {
    if (!Desktop) return;
    if (!g_dialog) {
        g_dialog = TDXControl::Make<TSDlg>(Desktop, (Desktop->Width - 200) / 2, (Desktop->Height - 170) / 2, 200, 170,
                                           u"Dialog");
    }
    g_dialog->ShowModal();
}

void FreeTestDialog() { FreeOwnedDialog(g_dialog); }

} // namespace korv
