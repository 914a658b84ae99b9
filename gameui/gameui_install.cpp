#include "gameui/gameui_install.h"

#include "gameui/dialog_form.h"
#include "gameui/game_view_link.h"
#include "gameui/save_parts.h"
#include "gameui/screen_session_hooks.h"

namespace korv::gameui {

void InstallGameUiHooks() {
    InstallViewOverBehaviour();
    InstallScreenSaveParts();
    InstallScreenSessionHooks();
    InstallRestartPrompt();
}

} // namespace korv::gameui
