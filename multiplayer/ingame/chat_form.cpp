/*
 * Builds the controls of the chat line with zero bounds and gives them places, sizes and looks
 * later, when the form is shown. FormShow calls Layout if the interface kind differs from the one
 * last laid out for, then focuses the edit. The buttons carry command ids and the edit's Enter and
 * Escape handlers call Command with the same ids, so one switch decides what happens. The in-game
 * link is looked up at the moment of sending, not kept.
 */
#include "multiplayer/ingame/chat_form.h"

#include "core/lang.h"
#include "graphics/font.h"
#include "graphics/ui_params.h"
#include "multiplayer/ingame/ingame_link.h"
#include "platform/codepage.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"

namespace korv::multiplayer {

namespace {

constexpr int32_t kTextCaption = 692;

} // namespace

void TChatForm::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiChat:|wind");
    SendButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"MultiChat:|" + TextById(kChatSend) + u"$1");
    DiplomacyButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"MultiChat:|" + TextById(kChatDiplomacy) + u"$2");
    CancelButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"MultiChat:|" + TextById(kChatCancel) + u"$3");
    CancelButton->Cancel = true;
    Edit = Make<TDXImageEdit>(this, 0, 0, 0, 0, u"MultiChat edit:|ed");
    Edit->RefusedChars = u"\r";
    Edit->Enabled = true;
    Edit->OnEnter = [this](TDXControl*) { Command(kChatSend); };
    Edit->OnEscape = [this](TDXControl*) { Command(kChatCancel); };
    Caption = Make<TDXLabel>(this, 0, 0, 0, 0, u"MultiChat nadpis");
    // Negative means not laid out yet, so the next FormShow runs Layout whatever InterfaceKind is.
    LayoutKind = -1;
}

void TChatForm::Layout() {
    const std::string t = kChatTemplate;
    OElement e;
    Frame->TemplateName = t;
    if (FindTemplateElement(t, "window", e)) Frame->SetElement(e, true);
    // The form takes its size from the frame. This has to come before the caption and the edit are
    // placed, because both are centred with Width.
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    if (FindTemplateElement(t, "caption", e)) {
        int32_t colour = 0;
        Caption->UseColorEntries = false;
        Caption->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
        Caption->TextColor = colour;
        const std::u16string text = TextById(kTextCaption);
        // Two pixels are added to the measured text, and without a font the label gets width 0. A
        // text of 98 in a form 400 wide gives w = 100 and a left edge of 150.
        const int32_t w = Caption->Canvas->font != nullptr ? Caption->Canvas->font->TextWidth(text) + 2 : 0;
        Caption->SetBounds((Width - w) / 2, e.Y, w, FontHeight(Caption->Canvas->font));
        Caption->SetCaption(text);
    }
    const struct {
        TDXImageButton* button;
        const char* element;
        int32_t id;
    } buttons[] = {{SendButton, "send", kChatSend}, {DiplomacyButton, "change", kChatDiplomacy}, {CancelButton, "cancel", kChatCancel}};
    for (const auto& b : buttons) {
        b.button->SetLook(t, b.element, TextById(b.id));
        b.button->SetCommand(b.id);
    }
    // The edit's look and size come from its own template. From the form's "edit" element only Y
    // is used, since the edit is centred across the form.
    OElement look, place;
    FindTemplateElement("MultiChat edit", "window", look);
    FindTemplateElement(t, "edit", place);
    Edit->SetElement(look);
    Edit->SetBounds((Width - Edit->Width) / 2, place.Y, Edit->Width, Edit->Height);
    Edit->MaxLength = kChatMaxLength;
    Edit->MaxLines = kChatMaxLines;
    Edit->OnEnter = [this](TDXControl*) { Command(kChatSend); };
    Edit->OnEscape = [this](TDXControl*) { Command(kChatCancel); };
    Edit->SetWordWrap(true);
    Edit->RefusedChars = u"\r";
    CenterInGameArea();
    LayoutKind = InterfaceKind;
}

void TChatForm::FormShow() {
    if (LayoutKind != InterfaceKind || LayoutKind < 0) Layout();
    SetFocus(Edit);
}

void TChatForm::Command(int32_t id) {
    switch (id) {
    case kChatSend:
        if (!Edit->Text.empty()) {
            // The edit holds UTF-16 while the link takes code page 1252. Without a link the text
            // is dropped, and the form still clears and closes.
            if (TInGameLink* link = InGameLink()) link->SendChat(platform::Utf16ToCp1252(Edit->Text));
        }
        Edit->SetText(u"");
        Hide();
        break;
    case kChatDiplomacy:
        // Neither the text nor the form is touched here, so a half-written line is still there
        // after the recipients are chosen.
        if (ShowDiplomacy) ShowDiplomacy();
        break;
    case kChatCancel:
        Edit->SetText(u"");
        Hide();
        break;
    default: break;
    }
}

} // namespace korv::multiplayer
