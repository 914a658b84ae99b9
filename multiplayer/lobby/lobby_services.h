#pragma once
// The lobby's services from the program's online services: the ladder panel
// (when the ladder is switched on), the game announce, leaving the lobby
// chat, renaming the chat nick and the master server's Internet games. The
// rest of TLobbyServices (dialogs, avatars, the wait-for dialog) is the
// start screen's to fill.
#include "multiplayer/lobby/lobby_form.h"
#include "multiplayer/online/online_services.h"

#include <functional>

namespace korv::multiplayer {

// announce gives the announce's settings at the moment of the announce (the
// player's name and the password flag may have changed since).
TLobbyServices OnlineLobbyServices(TOnlineServices& online, std::function<AnnounceSettings()> announce);

} // namespace korv::multiplayer
