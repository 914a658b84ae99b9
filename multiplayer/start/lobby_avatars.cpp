/*
 * Keeps a cached portrait for each lobby slot and a single avatar editor shared by all of them.
 * LobbyAvatarPicture compares the player's sex, nation and component numbers with those the slot
 * was built from and rebuilds only on a difference. The editor is made on first use and sends its
 * result to the session as a queued setting. FreeLobbyAvatars drops editor and portraits, after
 * which pictures handed out earlier must not be used.
 */
#include "multiplayer/start/lobby_avatars.h"

#include "gameui/portrait_composer.h"
#include "multiplayer/game_session.h"
#include "multiplayer/lobby/lobby_link.h"
#include "multiplayer/messages.h"
#include "multiplayer/session.h"
#include "multiplayer/start/dialogs/avatar_editor.h"
#include "multiplayer/start/dialogs/avatar_type.h"
#include "toolkit/form.h"
#include "world/faces/face_type.h"

#include <array>
#include <memory>

namespace korv::multiplayer {

namespace {

// One row's portrait and what it was made from.
struct TCachedAvatar {
    // Needed because a player with sex 0, nation 0 and all-zero parts equals an untouched entry
    // and would otherwise never get a portrait built.
    bool made = false;
    uint8_t sex = 0;
    int32_t nation = 0;
    std::array<uint8_t, 14> parts{};
    std::unique_ptr<TAvatarType> avatar;
};

std::array<TCachedAvatar, kMaxPlayers> g_avatars;
TMulti_Avatar* g_editor = nullptr;

} // namespace

const tlayer* LobbyAvatarPicture(int32_t slot, const tmultiplayer& player) {
    if (slot < 0 || slot >= kMaxPlayers) return nullptr;
    TCachedAvatar& c = g_avatars[size_t(slot)];
    if (!c.made || c.sex != player.sex || c.nation != player.nation || c.parts != player.avatar) {
        c.made = true, c.sex = player.sex, c.nation = player.nation, c.parts = player.avatar;
        c.avatar = std::make_unique<TAvatarType>();
        // A sex above 1 is taken as 0, as in the editor.
        c.avatar->SetSex(player.sex <= 1 ? player.sex : 0);
        TXichtPortret* p = c.avatar->Portrait();
        if (p == nullptr || p->type == nullptr) return nullptr;
        ApplyAvatar(*p, player);
        LoadAllImages(*p);
        GenerujPortret(*p);
    }
    const TXichtPortret* p = c.avatar ? c.avatar->Portrait() : nullptr;
    // The cast gives null when the pictures are not a composer's. The returned picture is still
    // owned by the cache and lasts only until the slot is rebuilt or freed, so callers should
    // fetch it anew rather than keep it.
    const auto* composer = p != nullptr ? dynamic_cast<const TPortraitComposer*>(p->pictures.get()) : nullptr;
    return composer != nullptr ? composer->still.get() : nullptr;
}

void OpenLobbyAvatarEditor(int32_t slot, const tmultiplayer& player) {
    if (slot < 0 || slot >= kMaxPlayers || GameSession() == nullptr) return;
    if (g_editor == nullptr) {
        g_editor = TDXControl::Make<TMulti_Avatar>(Desktop, 0, 0, 0, 0, u"Multi_Avatar");
        // The hooks look the session up at each call instead of capturing it, because the editor
        // is kept between openings; without a session it sees an empty game.
        g_editor->Hooks.Game = [] {
            TMulti* s = GameSession();
            return s != nullptr ? s->Game() : tmultigame{};
        };
        g_editor->Hooks.SendAvatar = [](uint8_t sex, const std::string& text) {
            if (TMulti* s = GameSession()) s->QueueSetting(kSetAvatar, sex, text, 0, 0);
        };
    }
    // Slot and sex are set before Show, since the one editor may still hold those of another row.
    g_editor->ShownSlot = slot;
    g_editor->Sex = player.sex <= 1 ? player.sex : 0;
    g_editor->Show();
}

// The face type is local and goes on return; only the text leaves. Without a portrait the text is
// empty.
std::pair<int32_t, std::string> NewLobbyAvatar() {
    TAvatarType a;
    a.SetSex(0);
    TXichtPortret* p = a.Portrait();
    if (p == nullptr || p->type == nullptr) return {0, std::string()};
    RandomizeAvatar(*p, a.Random());
    return {0, AvatarText(*p)};
}

void FreeLobbyAvatars() {
    // The editor is this screen's to free, with its controls.
    if (g_editor != nullptr) g_editor->DestroyTree();
    // Reset so that a later OpenLobbyAvatarEditor makes a new editor instead of using the
    // destroyed one.
    g_editor = nullptr;
    for (TCachedAvatar& c : g_avatars) c = TCachedAvatar{};
}

} // namespace korv::multiplayer
