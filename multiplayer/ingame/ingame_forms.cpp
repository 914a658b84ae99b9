/*
 * Owns the chat line and the diplomacy dialog and connects them to the game screen.
 * InstallInGameForms only fills the hooks; the forms exist between CreateInGameForms and
 * FreeInGameForms, and outside that span the two pointers are null and the show and reset
 * functions do nothing. The chat line opens the dialog through the same ShowDiplomacy the hooks
 * use.
 */
#include "multiplayer/ingame/ingame_forms.h"

#include "frontend/dialogs/debrief_graphs.h"
#include "gameui/ingame_form_hooks.h"
#include "graphics/pixel_format.h"
#include "multiplayer/ingame/chat_form.h"
#include "multiplayer/ingame/diplomacy_form.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_edit.h"

namespace korv::multiplayer {

namespace {

TChatForm* g_chat = nullptr;
TDiplomacyForm* g_diplomacy = nullptr;

} // namespace

void CreateInGameForms() {
    if (Desktop == nullptr) return;
    if (g_chat == nullptr) {
        g_chat = TDXControl::Make<TChatForm>(Desktop, 0, 0, 0, 0, u"ChatForm");
        g_chat->ShowDiplomacy = [] { ShowDiplomacy(); };
    }
    // Each form is tested by itself, so a repeated call makes only what is absent. The position is
    // worked out here once: a screen 1024 wide puts the left edge at 256.
    if (g_diplomacy == nullptr)
        g_diplomacy = TDXControl::Make<TDiplomacyForm>(Desktop, (ScreenWidth - kDiplomacyWidth) / 2,
                                                       (ScreenHeight - kDiplomacyHeight) / 2, kDiplomacyWidth,
                                                       kDiplomacyHeight, u"DiplomacyForm");
}

void FreeInGameForms() {
    for (TDXForm** f : {reinterpret_cast<TDXForm**>(&g_chat), reinterpret_cast<TDXForm**>(&g_diplomacy)}) {
        if (*f != nullptr) (*f)->DestroyTree();
        *f = nullptr;
    }
}

TChatForm* ChatForm() { return g_chat; }
TDiplomacyForm* DiplomacyForm() { return g_diplomacy; }

void ShowChat() {
    if (g_chat == nullptr) return;
    if (g_chat->Visible) {
        SetFocus(g_chat->Edit);
        return;
    }
    g_chat->Show();
}

void ShowDiplomacy() {
    // The Visible test stops a second modal run from starting inside the first, which would free
    // the icons while the outer dialog still needs them.
    if (g_diplomacy == nullptr || g_diplomacy->Visible) return;
    frontend::CreateDebriefIcons(CurrentInterfaceSide());
    frontend::DrawDebriefIcons();
    g_diplomacy->ShowModal();
    frontend::FreeDebriefIcons();
}

void ResetInGameLayouts() {
    // -1 is no interface kind, so the kind stored by the last layout no longer matches.
    if (g_chat != nullptr) g_chat->LayoutKind = -1;
    if (g_diplomacy != nullptr) g_diplomacy->LayoutKind = -1;
}

void InstallInGameForms() {
    gameui::TInGameFormHooks& h = gameui::InGameFormHooks;
    h.CreateForms = CreateInGameForms;
    h.FreeForms = FreeInGameForms;
    h.ShowChat = ShowChat;
    h.ChatForm = []() -> TDXForm* { return g_chat; };
    h.ShowDiplomacy = ShowDiplomacy;
    h.ResetLayouts = ResetInGameLayouts;
}

} // namespace korv::multiplayer
