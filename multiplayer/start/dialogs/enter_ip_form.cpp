/*
 * Asks for a server address in a small modal form. FormCreate builds the controls, FormShow places
 * them when the interface kind has changed, and Command ends the dialog by setting ModalResult.
 * The caller finds the parsed result in Address after OK.
 */
#include "multiplayer/start/dialogs/enter_ip_form.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "multiplayer/start/dialogs/entered_address.h"
#include "graphics/ui_params.h"
#include "multiplayer/start/dialogs/form_layout.h"
#include "frontend/startup.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"

namespace korv::multiplayer {

namespace {

constexpr const char* kTemplate = "enterip";
constexpr int32_t kOkText = 485, kCancelText = 486;

} // namespace

void TEnterIPForm::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"enterip:|wind");
    Edit = Make<TDXImageEdit>(this, 0, 0, 0, 0, u"enterip edit:|Lst");
    // Enter in the edit only repaints the form; it does not confirm the address.
    Edit->OnEnter = [this](TDXControl*) { Invalidate(); };
    // The edit holds the focus, so Escape reaches it before the cancel
    // button: it cancels as the button does.
    Edit->OnEscape = [this](TDXControl*) { Command(kEnterIpCancel); };
    OkButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"enterip:|" + TextById(kOkText) + u"$1");
    CancelButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"enterip:|" + TextById(kCancelText) + u"$2");
    CancelButton->Cancel = true;
    // Held in a member, so the source of the test address can be replaced after creation.
    TestLine = ReadTestAddress;
    LayoutKind = -1;
}

void TEnterIPForm::FormShow() {
    // With an unchanged layout the rest is skipped, so an address typed earlier is still there
    // when the form opens again.
    if (LayoutKind == InterfaceKind) return;
    PlaceFrame(*this, *Frame, kTemplate);
    PlaceButton(*OkButton, kTemplate, "ok", TextById(kOkText), kEnterIpOk);
    PlaceButton(*CancelButton, kTemplate, "cancel", TextById(kCancelText), kEnterIpCancel);
    PlaceEdit(*Edit, "enterip edit", kTemplate, "edit");
    Edit->SetText(u"127.0.0.1");
    Edit->ReportDelay = 1000;
    CenterInGameArea();
    SetFocus(Edit);
    LayoutKind = InterfaceKind;
}

void TEnterIPForm::Command(int32_t id) {
    if (id == kEnterIpOk) {
        // The form stays open when the text cannot be parsed, because ModalResult is then left
        // alone.
        if (ParseEnteredAddress(Utf16ToCp1252(Edit->Text), TestLine, Address)) ModalResult = kEnterIpOk;
    } else if (id == kEnterIpCancel) {
        ModalResult = kEnterIpCancel;
    }
}

} // namespace korv::multiplayer
