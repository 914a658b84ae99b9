/*
 * Keeps a text that can be picked from a list shown in a separate screen-wide form. Init makes the
 * form as a child of the Desktop and the list inside it, so neither is in the combo box's own
 * subtree, and the combo box has to place, hide and free them itself. A click shows the form; a
 * choice or a click beside the list ends in CloseDropList, which hides it and returns the focus.
 */
#include "toolkit/combobox.h"

#include <algorithm>

#include "core/cp1252.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/shared_surfaces.h"

namespace korv {

// Children are offered a mouse event before their form, so a left press arrives here only when the
// list did not take it.
bool TDXDropForm::HandleEvent(uievent& e) {
    if (e.IsMouse && e.Kind == EvLeftDown && Combo) {
        Combo->CloseDropList();
        return true;
    }
    if (e.IsMouse && e.Kind == EvLeftDown && OnOutsideClick) {
        OnOutsideClick();
        return true;
    }
    return e.IsMouse ? false : TDXForm::HandleEvent(e);
}

TDXComboBox::~TDXComboBox() {
    if (DropForm) {
        // The link back is cut before anything is freed. The list goes before the form, because
        // Destroy leaves children alive.
        DropForm->Combo = nullptr;
        if (DropList) DropList->Destroy();
        DropForm->Destroy();
    }
}

void TDXComboBox::Init() {
    TDXControl::Init();
    BackgroundColor = 0x808080;
    CurrentBackground = BackgroundColor;
    DropForm = Make<TDXDropForm>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"DropForm of " + Name);
    DropForm->Combo = this;
    DropList = Make<TDXListBox>(DropForm, 0, 0, std::max(Width, 1), 16, u"DropList of " + Name);
    DropList->OwnerCombo = this;
    Realign();
    DropList->OnSelect = [this](TDXControl*) {
        // An index outside the items, such as -1, gives an empty text. The list is closed before
        // OnChange, so the handler finds the drop form hidden and the focus settled.
        const bool chosen = DropList->ItemIndex >= 0 && DropList->ItemIndex < static_cast<int32_t>(DropList->Items.size());
        Text = chosen ? Utf16ToCp1252(DropList->Items[static_cast<size_t>(DropList->ItemIndex)]) : std::string();
        ItemIndex = DropList->ItemIndex;
        CloseDropList();
        if (OnChange) OnChange(this);
    };
    TabStop = true;
    // The drop form is not a descendant, so hiding the combo box would leave it on the screen.
    // ReleaseHidden does not fire OnHide for descendants, so this runs only when the combo box
    // itself is hidden.
    OnHide = [this](TDXControl*) {
        if (DropForm && DropForm->Visible) DropForm->Hide();
    };
}

void TDXComboBox::CloseDropList() {
    if (DropForm && DropForm->Visible) DropForm->Hide();
    SetFocus(TabStop ? this : nullptr);
    Invalidate();
}

void TDXComboBox::Realign() {
    TDXControl::Realign();
    if (!DropList) return;
    const int32_t top = ScreenTop() + Height;
    // The form starts at (0, 0), so screen coordinates serve as the list's own. The height is at
    // most 150 and ends at the screen's bottom: with a screen of 600 and top 500 it is 100.
    DropList->SetBounds(ScreenLeft(), top, Width, std::max(0, std::min(150, ScreenHeight - top)));
    DropList->Realign();
    DropList->UpdateSelection();
}

void TDXComboBox::SetText(const std::string& text) {
    // Only the text changes here: ItemIndex stays and OnChange is not fired.
    if (text == Text) return;
    Text = text;
    Invalidate();
}

void TDXComboBox::Paint() {
    Canvas->FillRect(0, 0, Width, Height, static_cast<uint32_t>(CurrentBackground));
    const bool focused = FocusControl == this;
    Canvas->FillRect(1, 1, Width - 2, Height - 2,
                     static_cast<uint32_t>(GetUIColor(focused ? "Combobox pozadi active" : "Combobox pozadi inactive")));
    int32_t colour = 0;
    Canvas->font = GetUIColorFont("Combobox text", colour);
    if (Canvas->Lock()) {
        Canvas->TextRect(2, (Height - FontHeight(Canvas->font)) / 2, Width - 16, 0, 0, Cp1252ToUtf16(Text),
                         static_cast<uint32_t>(colour), -1, 0);
        Canvas->Unlock();
    }
    const auto& items = DropList->Items;
    // The arrow is left out when there is nothing else to choose: no items, or a single one equal
    // to the text.
    const bool onlyText = items.size() == 1 && Utf16ToCp1252(items[0]) == Text;
    if (!Locked && !items.empty() && !onlyText)
        Canvas->Draw(ScrollbarImages(), Width - 16, (Height - 16) / 2, kArrowDown.x, kArrowDown.y, 16, 16,
                     kCanvasKeyed);
}

bool TDXComboBox::HandleEvent(uievent& e) {
    if (e.IsMouse && e.Kind == EvLeftDown && !Locked) {
        SetFocus(this);
        if (DropForm->Visible) {
            DropForm->Hide();
        } else {
            // The combo box may have moved since the last opening, so the list is placed again
            // first.
            Realign();
            DropForm->Show();
        }
    }
    return false;
}

} // namespace korv
