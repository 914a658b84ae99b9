#include "frontend/composition.h"

#include "frontend/frontend_install.h"
#include "gameui/game_view_link.h"
#include "gameui/gameui_install.h"
#include "gameui/selection/order_encoders.h"
#include "session/session_install.h"
#include "toolkit/toolkit_hooks.h"

namespace korv::frontend {

void InstallProgramStart() {
    session::InstallSimulationHooks();
    // The scripts' camera and map areas measure a hex as the view draws it,
    // in the window and in the headless runs alike.
    gameui::InstallViewAreaGeometry();
    // The player's game options reach the game as the interface's lines,
    // in the window and in the headless runs alike.
    InstallInterfaceOptionSetters();
    InstallFrontendHooks();
}

void InstallProgramWindow() {
    InstallToolkit();
    gameui::InstallGameUiHooks();
    InstallFrontendWindowHooks();
}

} // namespace korv::frontend
