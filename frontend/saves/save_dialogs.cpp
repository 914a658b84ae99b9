#include "frontend/saves/save_dialogs.h"

#include "frontend/saves/file_menu.h"
#include "frontend/saves/load_form.h"
#include "gameui/save_dialogs.h"
#include "platform/codepage.h"
#include "toolkit/skinned/image_edit.h"

namespace korv::frontend {

namespace {

class TFrontSaveDialogs : public gameui::TSaveDialogs {
public:
    int32_t ShowFileMenu() override { return FileMenuForm()->ShowModal(); }
    int32_t ShowLoadSaveDialog(bool save, std::string& name) override {
        TLoadForm* dialog = LoadFormDialog();
        dialog->SetSaveMode(save);
        const int32_t result = dialog->ShowModal();
        if (result == kLoadOk) name = platform::Utf16ToCp1252(dialog->Edit->Text);
        return result;
    }
};

TFrontSaveDialogs dialogs;

} // namespace

void InstallSaveDialogs() { gameui::SetSaveDialogs(&dialogs); }

} // namespace korv::frontend
