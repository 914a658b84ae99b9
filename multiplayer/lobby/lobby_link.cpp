/*
 * Adapts a TMulti session to the TLobbyLink interface, so that the lobby can work with a session
 * without naming its class. The adapter holds nothing but a reference to the session; answers are
 * fetched anew on each call and no version or list is cached here. Two calls do more than pass
 * through: the time-out query also clears its flag, and the map capacity goes to the hosted server
 * object.
 */
#include "multiplayer/lobby/lobby_link.h"

#include "multiplayer/game_server.h"

namespace korv::multiplayer {

namespace {

class TSessionLobbyLink final : public TLobbyLink {
public:
    explicit TSessionLobbyLink(TMulti& s) : s_(s) {}
    void QueueSetting(uint8_t subKind, int32_t a, const std::string& text, int32_t target, int32_t b) override {
        s_.QueueSetting(subKind, a, text, target, b);
    }
    void SendToAll(const std::string& line) override { s_.SendToAll(line); }
    // The lambda holds fn by reference, and the game reference is meant for use inside fn only:
    // keep neither after the call.
    void WithGame(const std::function<void(tmultigame&)>& fn) override {
        s_.WithGame([&](tmultigame& g) { fn(g); });
    }
    bool Joined() override { return s_.Joined(); }
    bool Host() override { return s_.IAmServer(); }
    int32_t PlayersVersion() override { return s_.PlayersVersionApplied(); }
    int32_t OptionsVersion() override { return s_.OptionsVersionApplied(); }
    bool Locked() override { return s_.Locked(); }
    uint8_t State() override { return s_.SessionState(); }
    bool LeaveRequested() override { return s_.LeaveRequested(); }
    bool StatusLate() override { return s_.StatusLate(); }
    // Reading consumes the flag: the first call after a time-out gives true and the next gives
    // false, so one place should ask and act on it.
    bool TakeTimedOut() override {
        if (!s_.TimedOut()) return false;
        s_.ClearTimedOut();
        return true;
    }
    void SetShownPlayersVersion(int32_t version) override { s_.SetShownPlayersVersion(version); }
    void StartGame(uint8_t mode) override { s_.StartGame(mode); }
    bool StartRequested() override { return s_.StartRequested(); }
    void Leave() override { s_.Leave(); }
    int32_t MessagesFrom(int32_t first, std::vector<MessageRecord>& out) override { return s_.MessagesFrom(first, out); }
    void BroadcastLanQuery() override { s_.BroadcastLanQuery(); }
    std::vector<ServerEntry> LanServers() override { return s_.LanServers(); }
    std::string NamesText() override { return s_.NamesText(); }
    void QueryNames(const NetAddress& address) override { s_.QueryNames(address); }
    bool Join(const NetAddress& address) override { return s_.Join(address); }
    std::u16string StatusText() override { return s_.StatusText(); }
    void SetPassword(const std::string& password) override { s_.SetPassword(password); }
    void SetMapCapacity(const std::string& map, int32_t players) override {
        s_.WithHostedServer([&](TGameServer& g) { g.Server().SetMapCapacity(map, players); });
    }
    TMulti* Session() override { return &s_; }

private:
    // Not owned: the session must outlive the link.
    TMulti& s_;
};

} // namespace

std::unique_ptr<TLobbyLink> LobbyLink(TMulti& session) { return std::make_unique<TSessionLobbyLink>(session); }

} // namespace korv::multiplayer
