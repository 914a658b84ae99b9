#include "frontend/dialogs/front_dialogs.h"

#include "frontend/dialogs/options_dialog.h"
#include "frontend/menu/front_end_hooks.h"
#include "gameui/game_dialog_hooks.h"

namespace korv::frontend {

void CreateFrontDialogs() {
    // A new desktop (a new run of the menus) gets new dialogs.
    Optiony = nullptr;
    CreateOptionsDialog();
    FrontEndHooks.ShowOptions = [] {
        ShowOptionsDialog();
        return true;
    };
    gameui::GameDialogHooks.ShowOptions = [] { ShowOptionsDialog(); };
}

} // namespace korv::frontend
