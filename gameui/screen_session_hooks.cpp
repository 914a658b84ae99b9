#include "gameui/screen_session_hooks.h"

#include "gameui/dialog_form.h"
#include "gameui/game_screen.h"
#include "gameui/loading_form.h"
#include "gameui/session_link.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/mission_end.h"
#include "view/game_view.h"

namespace korv::gameui {

namespace {

class TScreenTickSteps : public session::TGameTickSteps {
public:
    uint32_t Now() override { return PacingNow(); }
    void DrawGameView() override { korv::DrawGameView(static_cast<int32_t>(session::ViewAnimClock)); }
};

class TScreenStartHooks : public session::TSessionStartHooks {
public:
    void LoadingPhase(int32_t phase) override { ReportLoadingPhase(phase, {}); }
};

class TScreenEndHooks : public session::TMissionEndHooks {
public:
    int32_t ShowQueryDialog(const std::u16string& text, const std::vector<std::u16string>& answers) override {
        TUnicodeStringList list;
        for (const std::u16string& a : answers) list.Add(a);
        return gameui::ShowQueryDialog(text, list, false);
    }
    void HideGameScreen() override {
        if (GameScreen != nullptr) GameScreen->Hide();
    }
    void ReturnToMenus() override { Session().GameReturn(); }
    void GameScreenCommand(int32_t command) override {
        if (GameScreen != nullptr) GameScreen->Command(command);
    }
    void TearDownGame() override { ClearGameScreen(); }
};

TScreenTickSteps tick_steps;
TScreenStartHooks start_hooks;
TScreenEndHooks end_hooks;

} // namespace

void InstallScreenSessionHooks() {
    session::SetGameTickSteps(&tick_steps);
    session::SetSessionStartHooks(&start_hooks);
    session::SetMissionEndHooks(&end_hooks);
}

void RemoveScreenSessionHooks() {
    session::SetGameTickSteps(nullptr);
    session::SetSessionStartHooks(nullptr);
    session::SetMissionEndHooks(nullptr);
}

void OpenGameInterface() {
    CreateGameScreen();
    InstallScreenSessionHooks();
    InstallRestartPrompt();
}

void CloseGameInterface() {
    RemoveScreenSessionHooks();
    FreeGameScreen();
}

} // namespace korv::gameui
