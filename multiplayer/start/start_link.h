#pragma once
// What the start screen asks of the rest of the program: the session (the
// network, LAN games, names, the player name and password, the game it is in),
// the master server's Internet list, the lobby chat, the game announce, the
// installed mods list, the lobby form and the settings. The program's link
// (program_start.h) wraps the real ones; tests give a recording double. The
// defaults do nothing and find nothing.
#include "multiplayer/online/irc_chat.h"
#include "multiplayer/online/master_server.h"
#include "multiplayer/session.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace korv::multiplayer {

// What a join through the lobby came to.
enum class TLobbyJoin { Failed, WrongPassword, Joined, ModSwitch };

class TStartLink {
public:
    virtual ~TStartLink() = default;

    // The session.
    virtual void OpenNetwork() {}
    virtual void CloseNetwork() {}
    virtual void BroadcastLanQuery() {}
    virtual void QueryNames(const NetAddress&) {}
    // A copy of the LAN games and the names text of the server asked last,
    // both taken under the session's server-list lock.
    virtual std::vector<ServerEntry> LanServers() { return {}; }
    virtual std::string NamesText() { return {}; }
    // The identity of the game this machine is in (kNoGame when none).
    virtual int64_t CurrentGameId() { return kNoGame; }
    virtual void SetPlayerName(const std::string&) {}
    // Queues the player name as setting change sub-kind 0.
    virtual void SendPlayerName(const std::string&) {}
    virtual void SetPassword(const std::string&) {}
    // Every player slot of the game description back to "not placed".
    virtual void ClearTeams() {}

    // The master server's list; Master false when there is no list thread.
    virtual bool Master() { return false; }
    virtual void RequestInternetList() {}
    virtual void StopInternetList() {}
    virtual std::vector<tserverentry> InternetServers() { return {}; }
    // ADDGAME with whether the game has a password; the answer is not used.
    virtual void AnnounceGame(const std::string& /*userName*/, bool /*hasPassword*/) {}

    // The lobby chat: its identity from the player name and a connection to
    // the configured server; the lists as the last drain left them (null when
    // the program has no chat).
    virtual void ChatConnect(const std::string& /*playerName*/) {}
    virtual bool ChatConnected() { return false; }
    // An empty target is the channel.
    virtual void ChatSend(const std::string& /*text*/, const std::string& /*target*/) {}
    virtual void ChatQuit() {}
    // Applies the lines the chat queued; true when the lists changed.
    virtual bool ChatDrain() { return false; }
    virtual const TIRCThread* Chat() { return nullptr; }

    // Reads the installed mods list again.
    virtual void RefreshInstalledMods() {}
    // The registry's "MultiPlayerName" of the profile, else the profile's name.
    virtual std::string PlayerName() { return "Player"; }

    // The lobby form.
    virtual void HostLobby() {}
    virtual TLobbyJoin JoinLobby(const NetAddress&) { return TLobbyJoin::Failed; }
    virtual void ResetLobbyRefresh() {}
    // Frees the lobby form and makes a fresh one (a joining player's).
    virtual void RenewLobby() {}
    // Shows the lobby; back runs when the player leaves it for this screen.
    virtual void ShowLobby() {}
    // Draws and flips one frame with the screen already hidden.
    virtual void IdleFrame() {}
};

} // namespace korv::multiplayer
