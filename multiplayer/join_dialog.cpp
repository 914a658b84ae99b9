#include "multiplayer/join_dialog.h"

#include "core/cp1252.h"
#include "gameui/dialog_form.h"
#include "toolkit/control.h"
#include "toolkit/form.h"

namespace korv::multiplayer {

namespace {

// The session whose join the dialog on the screen waits for (the idle
// callback is a plain procedure).
TMulti* g_joining = nullptr;
// The dialog's result when the join ended by itself; the answer gives 1, Escape -1.
constexpr int32_t kJoinEnded = 2;

void StepJoin(TDXForm* form) {
    if (g_joining == nullptr || !g_joining->JoinStep()) form->ModalResult = kJoinEnded;
}

} // namespace

bool RunJoinDialog(TMulti& session, const std::string& text) {
    if (Desktop == nullptr || gameui::Answers486.Count() == 0) return false;
    g_joining = &session;
    PendingIdleCallback = StepJoin;
    gameui::ShowQueryDialog(Cp1252ToUtf16(text), gameui::Answers486, true);
    g_joining = nullptr;
    return true;
}

} // namespace korv::multiplayer
