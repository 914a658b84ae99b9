#pragma once
// The players' avatars in the program's lobby: each row's portrait, made
// from the player's sex and stored component numbers and kept until they
// change; the avatar editor a click on a row opens; and the random avatar
// a player without a stored one starts with.
#include "multiplayer/multigame.h"

#include <cstdint>
#include <string>
#include <utility>

namespace korv {
struct tlayer;
}

namespace korv::multiplayer {

// The still portrait of the player's avatar (none while the face types are
// not there).
const tlayer* LobbyAvatarPicture(int32_t slot, const tmultiplayer& player);
// Shows the avatar editor for the slot: the own one to change, another
// player's to look at.
void OpenLobbyAvatarEditor(int32_t slot, const tmultiplayer& player);
// A random avatar of a male face: its sex and its avatar text.
std::pair<int32_t, std::string> NewLobbyAvatar();
// Frees the cached portraits (at shut-down).
void FreeLobbyAvatars();

} // namespace korv::multiplayer
