/*
 * Joins three piece sets (box, button, pressed button), a caption text and a skinned list that
 * lives in its own hidden form on the desktop. Init makes form and list, then SetElement measures
 * and builds the pieces and the caption. HandleEvent opens or closes the list through ToggleList,
 * which has Realign place it first. A choice comes back through the list's OnSelect to
 * ListSelected, which copies text and index, closes the list and fires OnChange. Cleanup destroys
 * list and form itself, since neither is a child of the combo.
 */
#include "toolkit/skinned/image_combobox.h"

#include "core/cp1252.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "platform/error.h"
#include "toolkit/combobox.h"
#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/image_text.h"
#include "toolkit/skinned/skinned_name.h"

namespace korv {

std::string TDXImageComboBox::LookKey(const OElement& look) const {
    return PieceKey(TemplateName, look.Composition, InstanceName);
}

void TDXImageComboBox::Init() {
    TDXControl::Init();
    const TSkinName n = ParseFrameName(Name);
    TemplateName = n.Template;
    InstanceName = n.Instance;
    DropForm = Make<TDXDropForm>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"DropForm of " + Name);
    DropForm->Hide();
    DropForm->OnOutsideClick = [this] { CloseList(); };
    // The list's name reuses the first word of the template together with its blank: template "ab
    // cd" and instance "x" give "ab listbox:window|x", while a template without a blank gives
    // "listbox:window|x".
    const size_t blank = TemplateName.find(' ');
    const std::string prefix = blank == std::string::npos ? std::string() : TemplateName.substr(0, blank + 1);
    DropList = Make<TDXImageListBox>(DropForm, 0, 0, 0, 0,
                                     Cp1252ToUtf16(prefix + "listbox:window|" + InstanceName));
    DropList->HotTrack = true;
    DropList->OwnerCombo = this;
    DropList->OnSelect = [this](TDXControl*) { ListSelected(); };
    TabStop = true;
    // The form is a child of the desktop, so hiding the combo would not by itself hide an open
    // list.
    OnHide = [this](TDXControl*) {
        if (DropForm) DropForm->Hide();
    };
    CaptionVisible = true;
    OElement e;
    if (!TemplateName.empty() && !n.Element.empty() && FindTemplateElement(TemplateName, n.Element, e)) SetElement(e);
}

void TDXImageComboBox::Cleanup() {
    for (const OElement* l : {&Main, &Db, &DbClick})
        if (!l->Composition.empty()) FreeElementPieces(LookKey(*l));
    if (Caption) Caption->Destroy();
    Caption = nullptr;
    // The list goes before the form that is its parent. The pointers are cleared because Realign
    // and the OnHide handler test them.
    if (DropList) DropList->Destroy();
    DropList = nullptr;
    if (DropForm) DropForm->Destroy();
    DropForm = nullptr;
}

void TDXImageComboBox::SetElement(const OElement& element) {
    // The first composition name stays and names the two button sets on later calls too.
    if (CompositionName.empty()) CompositionName = element.Composition;
    Main = element;
    Db = element;
    Db.Composition = CompositionName + " db";
    DbClick = element;
    DbClick.Composition = CompositionName + " db click";
    if (TemplateName.empty() || CompositionName.empty())
        throw Error("Failed to create Combo box! - " + CompositionName + " " + TemplateName);
    MeasureElement(Main, true);
    // The button is measured once for its size, then moved to the right edge of the box and
    // measured again at its new place. The combo becomes as wide as both together: 120 and 20 give
    // 140.
    for (OElement* l : {&Db, &DbClick}) {
        MeasureElement(*l, true);
        l->X = Main.Width;
        l->Y = 0;
        MeasureElement(*l, true);
    }
    // From here the box stands at the combo's own origin; the combo's place on its parent is taken
    // further down from the unchanged element.
    Main.X = Main.Y = 0;
    BuildElementPieces(TemplateName, Main, InstanceName, false, false, this, true);
    BuildElementPieces(TemplateName, Db, InstanceName, false, true, this, true);
    BuildElementPieces(TemplateName, DbClick, InstanceName, false, true, this, true);
    FindTemplateElement(TemplateName, "caption", CaptionElement);
    int32_t colour = 0;
    const TDXFont* font =
        CaptionElement.CaptionColor.empty() ? nullptr : GetUIColorFont(CaptionElement.CaptionColor, colour);
    if (!Caption) {
        Caption = Make<TDXImageText>(this, 0, 0, 0, 0, Name + u" Combo caption");
        Caption->OwnedByParent = true;
    }
    Caption->SetBounds(CaptionElement.X, CaptionElement.Y, CaptionElement.Width, CaptionElement.Height);
    Caption->Font = font;
    Caption->TextColor = static_cast<uint32_t>(colour);
    Caption->VerticallyCentred = true;
    // Both button sets lie at the same spot, so the pressed one stays hidden until HandleEvent
    // swaps them.
    ShowElementPieces(LookKey(DbClick), false);
    Left = element.X;
    Top = element.Y;
    Width = Main.Width + Db.Width;
    Height = Main.Height;
    Invalidate();
}

void TDXImageComboBox::Realign() {
    TDXControl::Realign();
    if (!DropList || !DropForm) return;
    // The form covers the screen from (0, 0), so screen coordinates can be used directly for the
    // list inside it.
    DropForm->SetBounds(0, 0, ScreenWidth, ScreenHeight);
    int32_t top = ScreenTop() + Height;
    // On a screen 600 high, a combo at 560 with height 20 and a list of 100 would end at 680, so
    // the list goes above, to 460. A list that ends exactly at 600 stays below.
    if (top + DropList->Height > ScreenHeight) top = ScreenTop() - DropList->Height;
    DropList->Left = ScreenLeft();
    DropList->Top = top;
    DropList->Realign();
    DropList->UpdateSelection();
}

void TDXImageComboBox::SetText(const std::u16string& text) {
    // The caption is made by SetElement, so a combo whose name led to no element raises here.
    if (!Caption) throw Error("ComboBox Without Caption!!!");
    if (text == CaptionText) return;
    CaptionText = text;
    Caption->SetText(text);
}

void TDXImageComboBox::SetLocked(bool value) {
    Locked = value;
    // Set to the opposite so that the next Paint shows or hides the button, even when the lock
    // itself has not changed.
    LockedShown = !value;
}

void TDXImageComboBox::SetBackColour(int32_t colour) {
    if (Caption) Caption->SetBackColour(colour);
}

void TDXImageComboBox::SetCaptionVisible(bool value) {
    CaptionVisible = value;
    if (Caption) {
        Caption->TextVisible = value;
        Caption->Invalidate();
    }
}

void TDXImageComboBox::Paint() {
    if (Locked && !LockedShown) {
        ShowElementPieces(LookKey(Db), false);
        LockedShown = true;
        if (Parent) Parent->Invalidate();
    } else if (!Locked && LockedShown) {
        ShowElementPieces(LookKey(Db), true);
        LockedShown = false;
        if (Parent) Parent->Invalidate();
    }
}

void TDXImageComboBox::ToggleList() {
    if (DropForm->Visible) {
        DropForm->Hide();
    } else {
        // The combo or the screen size may have changed since the last time, so the list is placed
        // anew before it is shown.
        Realign();
        DropForm->Show();
        DropForm->BringToFront();
    }
}

void TDXImageComboBox::CloseList() {
    DropForm->Hide();
    // The focus returns to the combo only if it is a tab stop; otherwise no control has it.
    SetFocus(TabStop ? this : nullptr);
}

void TDXImageComboBox::ListSelected() {
    // Text, index and the closing of the list come before OnChange, so its handler sees the
    // finished choice. An index below 0 gives an empty text, and choosing the same item again
    // still fires OnChange.
    SetText(DropList->ItemIndex < 0 ? std::u16string() : DropList->Items.Get(DropList->ItemIndex));
    ItemIndex = DropList->ItemIndex;
    CloseList();
    if (OnChange) OnChange(this);
}

bool TDXImageComboBox::HandleEvent(uievent& e) {
    if (Locked || !e.IsMouse) return false;
    // Both areas leave out their far edge: a button at 120 with width 20 takes X from 120 to 139.
    const bool onButton = e.X >= Db.X && e.X < Db.X + Db.Width && e.Y >= Db.Y && e.Y < Db.Y + Db.Height;
    const bool inside = e.X >= 0 && e.X < Width && e.Y >= 0 && e.Y < Height;
    if (e.Kind == EvLeftDown) {
        SetFocus(this);
        // The button only changes its look on the press and toggles the list on a release that is
        // still over it; a press on the box toggles at once.
        if (onButton) {
            if (!DbPressed) {
                ShowElementPieces(LookKey(Db), false);
                ShowElementPieces(LookKey(DbClick), true);
            }
            DbPressed = true;
            if (Parent) Parent->Invalidate();
            CaptureControl = this;
        } else if (inside) {
            ToggleList();
        }
    } else if (e.Kind == EvLeftUp) {
        if (DbPressed) {
            ShowElementPieces(LookKey(DbClick), false);
            ShowElementPieces(LookKey(Db), true);
            DbPressed = false;
            if (Parent) Parent->Invalidate();
            if (onButton) ToggleList();
        }
        CaptureControl = nullptr;
    } else if (e.Kind == EvMouseMove && Enabled) {
        CaptureControl = inside ? this : nullptr;
        // The hint starts only when there is a text for it and no other hint is up, so repeated
        // moves do not start it again.
        if (!HintText.empty() && !CurrentHint && CaptureControl == this) ShowFloatingHintTimed(this, HintText);
    }
    return false;
}

} // namespace korv
