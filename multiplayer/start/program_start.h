#pragma once
// The program's multiplayer front end: the start screen over the program's
// session, its online services (master server, lobby chat, announce) and the
// lobby form. InstallMultiplayerStart puts the screen behind the main menu's
// multiplayer command; the start-up's host (/H), join (/J) and Internet link
// (KVLINK) switches send it Create or Join the first time it opens.
#include "multiplayer/start/start_link.h"

#include <functional>
#include <string>

namespace korv::multiplayer {

// The lobby form as the start screen uses it. Until it is installed, hosting
// and joining run on the session alone and the screen comes back with a log
// line where the lobby would show.
struct TLobbyHooks {
    std::function<void()> Host;
    std::function<TLobbyJoin(const NetAddress&)> Join;
    std::function<void()> ResetRefresh;
    std::function<void()> Renew;
    // Shows the lobby; backToStart shows the start screen again.
    std::function<void(const std::function<void()>& backToStart)> Show;
};
extern TLobbyHooks LobbyHooks;

// The installed mod of a folder name (the mods list installs it); unset: none.
extern std::function<bool(const std::string& folder, TInstalledMod& mod)> FindInstalledModHook;

// What a join result code of the session comes to.
TLobbyJoin LobbyJoinOf(uint8_t joinResult, bool modSwitch);

void InstallMultiplayerStart();
// Ends the online services (at shut-down).
void CloseMultiplayerStart();

} // namespace korv::multiplayer
