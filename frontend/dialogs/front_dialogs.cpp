#include "frontend/dialogs/front_dialogs.h"

#include "frontend/dialogs/credits_screen.h"
#include "frontend/dialogs/debriefing.h"
#include "frontend/dialogs/demo_menu.h"
#include "frontend/dialogs/help_viewer.h"
#include "frontend/dialogs/log_dialog.h"
#include "frontend/dialogs/multi_debriefing.h"
#include "frontend/dialogs/options_dialog.h"
#include "frontend/dialogs/victory_screen.h"
#include "frontend/menu/front_end_hooks.h"
#include "gameui/game_dialog_hooks.h"
#include "gameui/game_screen.h"
#include "gameui/session_link.h"

namespace korv::frontend {

void CreateFrontDialogs() {
    // A new desktop (a new run of the menus) gets new dialogs.
    Optiony = nullptr;
    VictoryForm = nullptr;
    Debrief = nullptr;
    MultiDebrief = nullptr;
    HelpForm = nullptr;
    TitleForm = nullptr;
    DemoMenu = nullptr;
    CreateOptionsDialog();
    CreateVictoryForm();
    CreateDebriefing();
    CreateMultiDebriefing();
    CreateHelpForm();
    CreateTitleForm();
    FrontEndHooks.ShowOptions = [] {
        ShowOptionsDialog();
        return true;
    };
    FrontEndHooks.ShowCredits = [](const std::function<void()>& back) {
        ShowCredits(back);
        return true;
    };
    gameui::GameDialogHooks.ShowOptions = [] { ShowOptionsDialog(); };
    // The manual takes the menu screen mode, so the game screen steps aside
    // while it is open (the help's update keeps the game's frames and ticks
    // going) and comes back after it, unless the game ended meanwhile.
    gameui::GameDialogHooks.ShowHelp = [] {
        gameui::TGameScreen* screen = gameui::GameScreen;
        const bool shown = screen != nullptr && screen->Visible;
        if (shown) screen->Hide();
        ShowHelp();
        // A game that finished behind the help comes back too: its next frame ends it.
        if (shown && gameui::Session().GameRunning()) screen->Show();
    };
    gameui::GameDialogHooks.HelpForm = []() -> TDXForm* { return HelpForm; };
    gameui::GameDialogHooks.ToggleLogWindow = [] { ToggleLogWindow(); };
    gameui::GameDialogHooks.ShowLogWindow = [] { ShowLogWindow(); };
    gameui::GameDialogHooks.ShowDebrief = [] { return ShowDebrief(); };
    gameui::GameDialogHooks.ShowVictory = [](const TMissionResult& result) { ShowVictory(result); };
}

} // namespace korv::frontend
