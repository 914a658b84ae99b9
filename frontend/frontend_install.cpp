/*
 * Connects front-end functions to the hooks through which other modules call them, so it has to
 * run before those modules use the hooks.
 */
#include "frontend/frontend_install.h"

#include "core/datasetup.h"
#include "frontend/error_report_state.h"
#include "frontend/menu/menu_session_link.h"
#include "frontend/saves/save_dialogs.h"
#include "frontend/team/team_hooks.h"
#include "gameui/dialog_form.h"
#include "graphics/main_window.h"
#include "graphics/screen_modes.h"
#include "graphics/ui_params.h"
#include "toolkit/mouse_cursor.h"

namespace korv::frontend {

void InstallFrontendHooks() {
    // The default argument records the calling thread as the one whose reports read the game's
    // state, so call this on the main thread.
    InstallErrorReportState();
    DataSetupHooks.InitInterfaceSettings = InitInterfaceSettings;
    DataSetupHooks.InitDialogAnswerLists = gameui::InitDialogAnswerLists;
    ScreenModeChangeHook = OnScreenModeChange;
    InstallTeamScreens();
}

void InstallFrontendWindowHooks() {
    InstallCursorLoadingStep();
    InstallMenuSessionLink();
    InstallSaveDialogs();
}

} // namespace korv::frontend
