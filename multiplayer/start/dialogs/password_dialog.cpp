/*
 * Asks for a game password and puts it in MultiStart.GamePassword. FormCreate makes the controls,
 * FormShow places them again only when the interface kind has changed, and both the OK button and
 * Enter in the edit end in Command, which stores the text and sets ModalResult. Mode has to be set
 * before the dialog is shown, because FormShow picks the caption from it.
 */
#include "multiplayer/start/dialogs/password_dialog.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "graphics/ui_params.h"
#include "multiplayer/start/dialogs/form_layout.h"
#include "multiplayer/start/dialogs/start_state.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"

namespace korv::multiplayer {

namespace {
constexpr const char* kTemplate = "MultiPassword";
constexpr int32_t kCreateCaption = 1040, kJoinCaption = 1041;
} // namespace

void TMulti_Password::FormCreate() {
    ScreenMode = 0;
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiPassword:|Wind");
    OkButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Multi:|" + TextById(kPasswordOk) + u"$Ok");
    Label = Make<TDXLabel>(this, 0, 0, 0, 0, u"PasswordLabel");
    Edit = Make<TDXImageEdit>(this, 0, 0, 0, 0, u"pass edit:|$E1");
    Edit->OnEnter = [this](TDXControl*) { Command(kPasswordOk); };
    // Marks the layout as not done, so that the next FormShow places the controls.
    LayoutKind = -1;
}

void TMulti_Password::FormShow() {
    if (LayoutKind != InterfaceKind) {
        PlaceFrame(*this, *Frame, kTemplate);
        PlaceButton(*OkButton, kTemplate, "ok", TextById(kPasswordOk), kPasswordOk);
        Label->Name = u"MultiAvatar password";
        PlaceLabel(*Label, kTemplate, "password");
        PlaceEdit(*Edit, "pass edit", kTemplate, "edit");
        Edit->ReportDelay = 1000;
        Edit->MaxLength = static_cast<int32_t>(kMaxGamePassword);
        LayoutKind = InterfaceKind;
    }
    // Typed characters show as stars; the text itself stays in the edit only.
    Edit->Password = true;
    // Emptied at each showing, so text from a dialog left without OK does not come back.
    Edit->SetText(u"");
    CenterOnScreen();
    Label->SetCaption(TextById(Mode == 1 ? kCreateCaption : kJoinCaption));
    SetFocus(Edit);
}

void TMulti_Password::Command(int32_t id) {
    if (id != kPasswordOk) return;
    // Cut after the conversion, so the limit counts cp1252 bytes: a text of 25 would keep its
    // first 20.
    MultiStart.GamePassword = Utf16ToCp1252(Edit->Text).substr(0, kMaxGamePassword);
    Edit->SetText(u"");
    ModalResult = kPasswordOk;
}

} // namespace korv::multiplayer
