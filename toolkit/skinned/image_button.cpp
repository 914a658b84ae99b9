/*
 * Turns mouse and key events into a few flags, and the flags into one of four piece sets that are
 * built beforehand and then only shown or hidden. Init reads template, element, instance and
 * caption from the control's name and hands the element to SetElement, which builds the sets under
 * the keys LookKey gives. HandleEvent changes Pressed, Held and Hovering and invalidates; Paint
 * derives the wanted look from them and calls ShowLook only when it differs from Shown. Mouse and
 * keyboard both end in Click, which sends the command.
 */
#include "toolkit/skinned/image_button.h"

#include "graphics/surf.h"
#include "platform/codepage.h"
#include "toolkit/element_pieces.h"
#include "toolkit/form.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/skinned_name.h"

namespace korv {

std::string TDXImageButton::LookKey(int look) const {
    return PieceKey(TemplateName, Looks[look].Composition, InstanceName);
}

void TDXImageButton::Init() {
    TDXControl::Init();
    const TSkinName n = ParseButtonName(Name);
    TemplateName = n.Template;
    InstanceName = n.Instance;
    Caption = n.Caption;
    const char16_t c = GetAccelChar(Caption);
    // '#' stands for no hot key and is kept as it is; another character is case-folded for the
    // comparison with the key code in HandleEvent.
    HotKey = c == u'#' ? u'#' : platform::FoldCase(c);
    OElement e;
    if (!TemplateName.empty() && !n.Element.empty() && FindTemplateElement(TemplateName, n.Element, e))
        SetElement(e, true);
}

// LookKey reads the compositions in Looks, so this has to run while Looks still describes the
// pieces that were built.
void TDXImageButton::Cleanup() {
    for (int i = 0; i < 4; ++i)
        if (!Looks[i].Composition.empty()) FreeElementPieces(LookKey(i));
}

void TDXImageButton::SetElement(const OElement& element, bool measure) {
    OElement e = element;
    // The button's own caption wins over the element's text, on later calls too, until SetLook
    // clears it.
    if (!Caption.empty()) e.CaptionText = Caption;
    // Another element's pieces live under other keys: the old ones go first.
    if (e.Composition != CompositionName) Cleanup();
    CompositionName = e.Composition;
    for (int i = 0; i < 4; ++i) {
        Looks[i] = e;
        Looks[i].Composition = CompositionName + kLookSuffix[i];
    }
    if (TemplateName.empty() || CompositionName.empty()) {
        Enabled = false;
        Hide();
        return;
    }
    for (int i = 0; i < 4; ++i) BuildElementPieces(TemplateName, Looks[i], InstanceName, measure, false, this, true);
    // A normal look whose width and height add up to 9 or less does not count as a size, and the
    // click look gives it instead: 4 x 5 falls back, 5 x 5 is used. The position comes from the
    // normal look either way.
    const OElement& sized = Looks[0].Width + Looks[0].Height > 9 ? Looks[0] : Looks[LookClick];
    SetBounds(Looks[0].X, Looks[0].Y, sized.Width, sized.Height);
    for (int i = 1; i < 4; ++i) ShowElementPieces(LookKey(i), false);
    Shown = LookNormal;
    Invalidate();
}

void TDXImageButton::SetLook(const std::string& templateName, const std::string& elementName,
                             const std::u16string& caption) {
    // Cleared first, because SetElement would otherwise put the old Caption over the text given
    // here.
    Caption.clear();
    OElement e;
    FindTemplateElement(templateName, elementName, e);
    e.CaptionText = caption;
    SetElement(e, true);
}

void TDXImageButton::SetCommand(int32_t id) {
    CommandId = id;
    if (Visible) Invalidate();
}

void TDXImageButton::Click() {
    // Hover and hold end before the command goes out; on the mouse path Pressed has been reset by
    // then as well.
    Hovering = false;
    Held = false;
    SendCommand(this, CommandId);
}

void TDXImageButton::ShowLook(TLook look) {
    for (int i = 0; i < 4; ++i)
        if (i != look) ShowElementPieces(LookKey(i), false);
    ShowElementPieces(LookKey(look), true);
    Shown = look;
    // Without a parent, or a grandparent where that one is asked for, the sets are switched but
    // nothing is invalidated.
    TDXControl* target = RepaintGrandparent && Parent ? Parent->Parent : Parent;
    if (target) target->Invalidate();
}

void TDXImageButton::Paint() {
    // A press sets Pressed and Held, which gives the click look. Dragged off, Pressed goes while
    // Held stays: normal look. Dragged back, Pressed returns and Hovering is cleared: click look
    // again. The over look needs the pointer inside and no button held.
    TLook want = LookNormal;
    if (!Enabled)
        want = LookDisable;
    else if (Hovering && !Held)
        want = LookOver;
    else if (Pressed && (!Hovering || Held))
        want = LookClick;
    if (want == Shown) return;
    // A button enabled under a resting pointer keeps its disabled look until it is left or pressed.
    if (want == LookOver && Shown != LookNormal && Shown != LookClick) return;
    ShowLook(want);
}

bool TDXImageButton::HandleEvent(uievent& e) {
    if (e.IsMouse) {
        switch (e.Kind) {
        case EvLeftDown:
            CaptureControl = this;
            Pressed = true;
            Held = true;
            Invalidate();
            return true;
        case EvLeftUp:
            if (!e.Inside) Hovering = false;
            if (CaptureControl) {
                // Flags and capture are reset before Click, so code run by the command finds the
                // button released and the capture free.
                Held = false;
                Pressed = false;
                Invalidate();
                CaptureControl = nullptr;
                if (e.Inside) {
                    if (SkinSoundHook) SkinSoundHook("Effects\\Interface\\bclick.wav");
                    Click();
                }
            }
            return false;
        case EvMouseMove:
            // Hovering takes the capture so that the move which leaves the button still comes here
            // and can end the over look.
            if (e.Inside && !Hovering) {
                Hovering = true;
                CaptureControl = this;
                Invalidate();
            } else if (!e.Inside && Hovering) {
                Hovering = false;
                CaptureControl = nullptr;
                Invalidate();
            }
            // While the button is held the capture is taken back even if the branch above dropped
            // it, so that the drag can return and the release arrives here.
            if (Held) {
                CaptureControl = this;
                if (static_cast<bool>(e.Inside) != Pressed) {
                    Pressed = e.Inside;
                    Hovering = false;
                    Invalidate();
                }
            }
            return false;
        default:
            return false;
        }
    }
    if (e.Kind == EvKeyDown) {
        // Keys click without the sound. The hot key is ignored while Ctrl is down; below, 27 is
        // Escape for a Cancel button and 13 is Enter for a Default one.
        if (!(e.Shift & ShiftCtrl) && HotKey != u'#' && e.Key == static_cast<int32_t>(HotKey)) {
            Click();
            return true;
        }
        if ((Cancel && e.Key == 27) || (Default && e.Key == 13)) {
            Click();
            return true;
        }
    }
    return false;
}

} // namespace korv
