#pragma once
// What the lobby asks of the multiplayer session: the game description
// under its lock, the versions it has seen, setting changes and chat going
// out, the servers found, and the start. LobbyLink gives the answers of a
// real session; tests give a recording double.
#include "multiplayer/messages.h"
#include "multiplayer/multigame.h"
#include "multiplayer/session.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korv::multiplayer {

// Setting change sub-kinds (kind 22) the lobby sends.
enum TLobbySetting : uint8_t {
    kSetName = 0, kSetNation = 1, kSetStartPosition = 2, kSetPlace = 3, kSetColour = 5, kSetRowLock = 7,
    kSetReady = 8, kSetTeamLocation = 9, kSetMap = 10, kSetOption = 11, kSetLock = 12, kSetRemove = 13,
    kSetAddComputer = 14, kSetLadderIdentity = 15, kSetLadderGame = 16, kSetAvatar = 17, kSetSpectator = 18,
};

class TLobbyLink {
public:
    virtual ~TLobbyLink() = default;
    virtual void QueueSetting(uint8_t subKind, int32_t a, const std::string& text, int32_t target, int32_t b) = 0;
    virtual void SendToAll(const std::string& line) = 0;
    // Runs fn under the players-table lock.
    virtual void WithGame(const std::function<void(tmultigame&)>& fn) = 0;
    virtual bool Joined() = 0;
    virtual bool Host() = 0;
    virtual int32_t PlayersVersion() = 0;
    virtual int32_t OptionsVersion() = 0;
    virtual bool Locked() = 0;
    virtual uint8_t State() = 0;
    virtual bool LeaveRequested() = 0;
    virtual bool StatusLate() = 0;
    // True once after the session gave up a silent server.
    virtual bool TakeTimedOut() = 0;
    virtual void SetShownPlayersVersion(int32_t version) = 0;
    virtual void StartGame(uint8_t mode) = 0;
    virtual bool StartRequested() = 0;
    virtual void Leave() = 0;
    virtual int32_t MessagesFrom(int32_t first, std::vector<MessageRecord>& out) = 0;
    virtual void BroadcastLanQuery() = 0;
    virtual std::vector<ServerEntry> LanServers() = 0;
    virtual std::string NamesText() = 0;
    virtual void QueryNames(const NetAddress& address) = 0;
    virtual bool Join(const NetAddress& address) = 0;
    virtual std::u16string StatusText() = 0;
    virtual void SetPassword(const std::string& password) = 0;
    // The host's lobby tells its own server how many players the map takes
    // (the server info shows it); the doubles of the tests ignore it.
    virtual void SetMapCapacity(const std::string& /*map*/, int32_t /*players*/) {}
    // The session the game hooks and the network test need; null in tests.
    virtual TMulti* Session() { return nullptr; }
};

std::unique_ptr<TLobbyLink> LobbyLink(TMulti& session);

} // namespace korv::multiplayer
