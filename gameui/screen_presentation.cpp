#include "gameui/screen_presentation.h"

#include "core/cp1252.h"
#include "gameui/dialog_form.h"
#include "gameui/game_dialog_hooks.h"

namespace korv::gameui {

int32_t TScreenPresentationHooks::AskQuery(const std::string& question, const std::vector<std::string>& answers) {
    TUnicodeStringList list;
    for (const std::string& a : answers) list.Add(Cp1252ToUtf16(a));
    const int32_t pick = ShowQueryDialog(Cp1252ToUtf16(question), list, false);
    return pick >= 0 ? pick : 0;
}

void TScreenPresentationHooks::ShowVictory(const TMissionResult& result) {
    if (GameDialogHooks.ShowVictory) GameDialogHooks.ShowVictory(result);
}

namespace {
TScreenPresentationHooks* g_given = nullptr;
} // namespace

TScreenPresentationHooks& ScreenPresentation() {
    static TScreenPresentationHooks own;
    return g_given != nullptr ? *g_given : own;
}

void InstallScreenPresentationHooks() { SetScriptPresentationHooks(&ScreenPresentation()); }

void SetScreenPresentationHooks(TScreenPresentationHooks* hooks) { g_given = hooks; }

} // namespace korv::gameui
