#include "gameui/gameui_install.h"

#include "gameui/dialog_form.h"
#include "gameui/game_screen.h"
#include "gameui/game_view_link.h"
#include "gameui/save_parts.h"
#include "gameui/screen_session_hooks.h"
#include "toolkit/interface_files.h"

namespace korv::gameui {

void InstallGameUiHooks() {
    // Loading the Alien templates makes the game screen load its pictures again.
    ResetLoadedInterfaceKindHook = [] { LoadedInterfaceKind = -1; };
    InstallViewOverBehaviour();
    InstallScreenSaveParts();
    InstallScreenSessionHooks();
    InstallRestartPrompt();
}

} // namespace korv::gameui
