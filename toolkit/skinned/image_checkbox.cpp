/*
 * Keeps the tick state in Checked and the state last drawn in ShownChecked, and repaints by
 * switching between four piece sets built beforehand. Init makes the label, then reads the
 * control's name and passes the element to SetElement, which builds the sets and sizes the control
 * around box and label. SetChecked puts the two flags out of step; the next Paint shows the set
 * that fits Checked and Enabled and brings them level again.
 */
#include "toolkit/skinned/image_checkbox.h"

#include <cmath>

#include "graphics/ui_params.h"
#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/skinned_name.h"

namespace korv {

TDXImageCheckbox* TDXImageCheckbox::Create(TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                           int32_t height, const std::u16string& prefix,
                                           const std::u16string& caption, const std::u16string& suffix) {
    auto* c = Make<TDXImageCheckbox>(parent, left, top, width, height, prefix + caption + suffix);
    // Init parses a caption out of the joined name; this call puts in the exact text and fits the
    // width to it.
    c->SetCaption(caption);
    return c;
}

std::string TDXImageCheckbox::LookKey(int look) const {
    return PieceKey(TemplateName, Looks[look].Composition, InstanceName);
}

void TDXImageCheckbox::Init() {
    TDXControl::Init();
    // Made before SetElement runs, which uses the label without testing for it.
    Label = Make<TDXLabel>(this, 0, 0, 0, 0, u"CheckText");
    Label->OwnedByParent = true;
    const TSkinName n = ParseButtonName(Name);
    TemplateName = n.Template;
    InstanceName = n.Instance;
    Caption = n.Caption;
    OElement e;
    if (!TemplateName.empty() && !n.Element.empty() && FindTemplateElement(TemplateName, n.Element, e))
        SetElement(e, true);
}

void TDXImageCheckbox::Cleanup() {
    for (int i = 0; i < 4; ++i)
        if (!Looks[i].Composition.empty()) FreeElementPieces(LookKey(i));
    if (Label) {
        Label->Destroy();
        Label = nullptr;
    }
}

void TDXImageCheckbox::SetElement(const OElement& element, bool measure) {
    OElement e = element;
    // The first composition name stays: a later element changes the data of the looks, but their
    // keys are still formed from the old name.
    if (CompositionName.empty()) CompositionName = e.Composition;
    // The caption colour is kept for the label and taken out before the element is copied, so the
    // four looks carry none.
    labelColour_ = e.CaptionColor;
    e.CaptionColor.clear();
    for (int i = 0; i < 4; ++i) {
        Looks[i] = e;
        Looks[i].Composition = CompositionName + kLookSuffix[i];
    }
    if (TemplateName.empty() || CompositionName.empty()) {
        Enabled = false;
        Hide();
        return;
    }
    for (int i = 0; i < 4; ++i) {
        BuildElementPieces(TemplateName, Looks[i], InstanceName, measure, false, this, true);
        if (i > 0) ShowElementPieces(LookKey(i), false);
    }
    ShownChecked = false;
    Label->UseColorEntries = false;
    int32_t colour = 0;
    Label->Canvas->font = GetUIColorFont(labelColour_, colour);
    Label->TextColor = colour;
    Label->AutoSize = true;
    // Emptied first so that the next call changes the text even if this caption was already set.
    // PlaceLabel comes after it because it reads the label's size.
    Label->SetCaption(u"");
    Label->SetCaption(Caption);
    PlaceLabel();
    Left = Looks[LookOn].X;
    Top = Looks[LookOn].Y;
    Invalidate();
}

void TDXImageCheckbox::PlaceLabel() {
    const OElement& on = Looks[LookOn];
    // The label starts one and a half box widths from the left: 16 gives 24, and 15 gives 22,
    // since 22.5 goes to the even number in the default rounding mode. With a caption the control
    // reaches to the end of the label, so the text belongs to the area that can be pressed.
    const int32_t gap = static_cast<int32_t>(std::nearbyint(1.5 * on.Width));
    Label->Left = gap;
    Label->Top = (on.Height - Label->Height) / 2;
    Width = Caption.empty() ? on.Width : gap + Label->Width;
    Height = on.Height;
}

void TDXImageCheckbox::SetCaption(const std::u16string& text) {
    Caption = text;
    Label->SetCaption(text);
    PlaceLabel();
    Invalidate();
}

void TDXImageCheckbox::SetChecked(bool value) {
    // Set to the opposite of the wanted value so that Paint does not return early. It stands
    // before the equality test, so a call with the current value also lets the next paint pick up
    // a changed Enabled.
    ShownChecked = !value;
    if (value == Checked) return;
    Checked = value;
    if (OnChange) OnChange(this);
    Invalidate();
}

void TDXImageCheckbox::Paint() {
    const int on = Enabled ? LookOn : LookDisableOn;
    const int off = Enabled ? LookNormal : LookDisable;
    if (Checked == ShownChecked) return;
    const int show = Checked ? on : off;
    for (int i = 0; i < 4; ++i) ShowElementPieces(LookKey(i), i == show);
    ShownChecked = Checked;
    if (Parent) Parent->Invalidate();
}

bool TDXImageCheckbox::HandleEvent(uievent& e) {
    if (!e.IsMouse) return false;
    if (e.Kind == EvLeftDown) {
        SetChecked(!Checked);
        if (TabStop) SetFocus(this);
    } else if (e.Kind == EvMouseMove && Enabled) {
        // The capture is held only while the pointer is inside; at a width of 40 that is X from 0
        // to 39.
        const bool inside = e.X >= 0 && e.X < Width && e.Y >= 0 && e.Y < Height;
        CaptureControl = inside ? this : nullptr;
    }
    return false;
}

} // namespace korv
