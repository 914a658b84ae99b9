#pragma once
// The game server: a relay and referee that runs on its own socket thread in
// the hosting program. It keeps the players and the lobby settings, admits
// players, replicates every change, and once the game runs merges the
// players' commands into ticks and sends every player the same ticks in
// batches of five. It never runs the simulation.
#include "core/ticklist.h"
#include "multiplayer/keyring.h"
#include "multiplayer/messages.h"
#include "multiplayer/rate_limit.h"
#include "multiplayer/refusals.h"
#include "multiplayer/tick_text.h"
#include "multiplayer/sockthread.h"
#include "platform/net_clock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace korv::multiplayer {

enum ServerState : uint8_t {
    kStateClosing = 0, kStateLobby = 1, kStateTeamSelection = 2, kStateLoading = 3, kStateRunning = 4,
    kStateHostChange = 6, kStateNotConnected = 5,
};

// The server's record of one player.
struct TClientInfo {
    uint8_t active = 1, dropped = 0;
    std::string addressText;
    NetAddress address, publicAddress;
    // Where a player dropped from the game was: what still comes from there
    // under its key is answered, sealed, that it is no member.
    NetAddress formerAddress;
    // The player's public key: every datagram from the player after its join
    // proves itself with it, every one to the player is sealed for it.
    SealPublicKey key{};
    // A guest's link is bound to its join (keyring.h); the host's, and every
    // link after a host change, is that of the key pairs alone.
    platform::SealBinding binding{};
    TPeerKey Peer() const { return {key, kRoleSession, binding}; }
    uint32_t lastHeard = 0;
    std::string name;
    int16_t id = 0;
    uint8_t nation = 0, team = 0, position = 0, sub2 = 0, sub5 = 0, sub6 = 0;
    int32_t playersVersion = 0, optionsVersion = 0, shownPlayersVersion = 0;
    uint8_t sub8 = 0, rowLocked = 0, computer = 0;
    uint8_t loaded = 0, ready = 0;
    int32_t lastCommand = 0, lastSetting = 0;
    // The server's messages to the player, numbered from 0: the first
    // messagesBefore were sent by the server before a host change and are
    // not held here (a resend gives them empty), the rest are held.
    int32_t messagesBefore = 0;
    std::vector<MessageRecord> messages;
    size_t MessageCount() const { return size_t(messagesBefore) + messages.size(); }
    int32_t chatAccepted = 0;
    uint8_t quitAcknowledged = 0;
    uint8_t answered = 0, agrees = 0; // host change: the client's reply and vote
    int32_t lastTickHeld = -1;        // host change: the last tick it said it holds
    int32_t backlog = 0;
    // How long the player's backlog held the game in each of the last 20
    // seconds (a ring of one-second buckets, milliseconds each): a player
    // behind for kBehindShownMs of them is shown lagging while it holds the
    // game, and a drop request drops it, whatever its bursts.
    std::array<uint16_t, 20> behindMs{};
    uint32_t behindSecond = 0; // the second (clock / 1000) of the newest bucket
    uint32_t behindPass = 0;   // clock time of the last running pass that counted
    int32_t BehindOfWindow() const;
    // What the player can make the server do again and again.
    TRateLimit chatLines{20, 2}, statusReplies{10, 10}, tickResends{4, 5}, messageResends{4, 5};
    std::string ladderName;
    int32_t ladderUser = 0;
    std::array<uint8_t, 14> avatar{};
    uint8_t sex = 0, spectator = 0;
};

// What the server compares joiners against and reports to browsers.
struct ServerIdentity {
    std::string hostName; // the host's player name setting; may be empty
    // The key pair of the program that runs the server (the session's own);
    // none: the server makes one.
    std::shared_ptr<TKeyring> keyring;
    // The public key of the host's own session. Only a join sealed under it
    // (which only the program that holds its secret key can make) is admitted
    // with the host flag; a join from the network never is.
    SealPublicKey hostKey{};
    std::string password; // never logged or shown
    std::string modName, modVersionText;
    float modVersion = 0;
    int32_t modChecksum = 0;
};

// Calls the server makes into other parts of the program.
class ServerHooks {
public:
    virtual ~ServerHooks() = default;
    // The game starts: the lobby chat client leaves its network.
    virtual void LeaveChatNetwork() {}
    // A batch holding the ticks up to `lastTick` has gone to every client.
    virtual void TicksSent(int32_t /*lastTick*/) {}
    // A test setting: whether the batch holding the ticks up to `lastTick`
    // goes to the player of the slot (a host that dies while it sends).
    virtual bool BatchGoesTo(int32_t /*slot*/, int32_t /*lastTick*/) { return true; }
};

class TServer final : public TSockHandler {
public:
    static constexpr int32_t kBatchIntervalMs = 150;
    static constexpr int32_t kHistorySize = 2000;
    // The game's speeds, in ticks a second, bound the speed steps.
    static constexpr int32_t kMinSpeed = 10, kMaxSpeed = 96;
    // A player's message list holds at most this many; a resend at most this
    // many at a time; a tick resend at most this many ticks.
    static constexpr int32_t kMaxMessages = 10000;
    static constexpr int32_t kResendMessages = 32;
    static constexpr int32_t kResendTicks = 350;
    // A host change takes a survivor's ticks this far beyond its own.
    static constexpr int32_t kHandOverWindow = 350;
    // The take-over waits at most this long for the ticks survivors said
    // they hold, asking for them again this often.
    static constexpr uint32_t kHandOverWaitMs = 3000, kHandOverAskMs = 1000;
    // A player behind for this much of the last 20 seconds is shown lagging
    // while it holds the game, and the players' drop request drops it; the
    // server drops nobody for it by itself.
    static constexpr int32_t kBehindShownMs = 3000;
    // Joins that cost the server a key exchange (an answer sealed for the
    // joiner): from an address that brings no cookie of this server only
    // within the budget for new addresses (everyone's together), and then
    // within the budgets of the address and of its source network (an IPv4
    // /24; players behind one router share an address). Over any of them
    // the joiner hears an open "busy" with a cookie, which makes its next
    // try count as one from a known address.
    static constexpr int32_t kJoinBurst = 3, kJoinsPerMinute = 15;
    static constexpr int32_t kNetworkJoinBurst = 16, kNetworkJoinsPerMinute = 60;
    static constexpr int32_t kNewJoinBurst = 4, kNewJoinsPerMinute = 30;
    static constexpr size_t kJoinRateAddresses = 64;
    // A cookie holds for this long (two periods of this length).
    static constexpr uint32_t kCookiePeriodMs = 30000;
    // Guests whose join was accepted wait here, at most this many at once
    // and for at most this long, until their first sealed datagram proves
    // that they hold the key they joined with.
    static constexpr size_t kMaxPendingJoins = 16;
    static constexpr uint32_t kPendingJoinMs = 5000;

    TServer(TNetPort& port, platform::MsClock& clock, ServerIdentity identity, ServerHooks* hooks = nullptr);

    void DoStart() override;
    void DoReceive(const NetAddress& from, const uint8_t* data, int32_t length) override;
    void DoTimer() override;
    void DoStop() override;

    // Appends a message to the lists of its receivers and sends it to each.
    void Announce(uint8_t kind, const std::string& text, int32_t sender);
    // Tells every client that the host quits (the server is about to close).
    void AnnounceHostQuit();
    // Whether every player not dropped has acknowledged the host's quit.
    bool EveryoneAcknowledgedQuit() const;
    // Set before the thread stops: a running game with other players then
    // hears of the host's quit when the server ends.
    void QuitOnStop() { quitOnStop_.store(true); }
    // From the owner's thread while the server runs: the next timer pass
    // tells every player once more that the host quits a running game (the
    // host's own entry counts as told); with no such game it tells nobody
    // and counts every player as told.
    void RequestQuitAnnounce() { quitAnnounce_.store(true); }
    // Every player of the running game has acknowledged the host's quit.
    bool QuitAcknowledgedByAll() const { return quitAcknowledgedByAll_.load(); }

    // Host change: a migration server (created paused) takes the session's
    // tick history, oldest first, as sent ticks, and its players; then it
    // runs in state host change until the session lets it take over.
    struct TMigrationSeed {
        int32_t lastTick = -1; // the last tick the session received
        std::vector<ttickentry> history;
        // The owners' signatures of each history entry's commands.
        std::vector<std::vector<TSignature>> signatures;
        std::vector<TClientInfo> clients;
        int32_t ownSlot = 0, oldHostSlot = 0;
        bool oldHostQuit = false;
        // The slots whose servers the session followed, the first host's
        // first: a survivor's ticks count when one of them signed them, the
        // later host's word over the earlier one's.
        std::vector<int32_t> hosts;
    };
    // From the session's thread before the server delivers: the seed takes
    // effect on the server's thread at its first datagram or timer pass.
    void SeedMigration(const TMigrationSeed& seed);
    // From the session's thread: the election chose this server.
    void TakeOver() { takeOver_.store(true); }
    // From the session's thread of a host whom the players declared lost
    // while its machine still runs: its running server stands in the host
    // change as the candidate of that slot, like every migration server, and
    // is chosen or freed by the same election. Takes effect on the server's
    // thread at its next datagram or timer pass.
    void RequestHostChange(int32_t ownSlot) {
        hostChangeSlot_.store(ownSlot);
        hostChangePending_.store(true);
    }
    int32_t OwnSlot() const { return ownSlot_; }
    // From the host's lobby (any thread): the players its map takes. While
    // the lobby's map is that one, the server info gives it as the capacity
    // (never below the players listed, never above 12); otherwise 12.
    void SetMapCapacity(const std::string& map, int32_t players) {
        std::lock_guard<std::mutex> l(mapCapacityLock_);
        mapCapacity_ = {map, players};
    }
    // The capacity the server info gives now (the server's thread).
    int32_t InfoCapacity();
    // The key pair the server seals with.
    TKeyring& Keyring() { return *keyring_; }
    const SealPublicKey& PublicKey() const { return keyring_->PublicKey(); }

    // For the owner (before the thread starts or after it ends) and tests.
    uint8_t State() const { return state_; }
    const std::vector<TClientInfo>& Clients() const { return clients_; }
    const std::vector<TClientInfo>& Computers() const { return computers_; }
    int32_t PlayersVersion() const { return playersVersion_; }
    int32_t OptionsVersion() const { return optionsVersion_; }
    int32_t Speed() const { return speed_; }
    int32_t NextTick() const { return nextTick_; }
    int32_t FirstTick() const { return firstTick_; }
    int32_t GameId() const { return gameId_; }
    bool Paused() const { return paused_; }
    bool Locked() const { return locked_; }
    const std::string& Map() const { return map_; }
    int32_t Option(int i) const { return options_[size_t(i)]; }
    uint8_t TeamLocation(int team) const { return teamLocations_[size_t(team)]; }
    uint8_t Ladder() const { return ladder_; }
    TTickHist& History() { return history_; }
    int32_t ActiveCount() const;
    // What the server refused of its peers so far (any thread).
    const TRefusals& Refusals() const { return refusals_; }

private:
    // Dispatch parts.
    void SendServerInfo(uint8_t kind);
    // A join; `byHost`: sealed under the host's key.
    void HandleJoin(const Frame& f, bool byHost);
    // The join checks in their order: accepted, or the refusal's code.
    // `replacing`: the joiner takes over the entry of its address.
    uint8_t JoinCheck(const JoinRequest& req, bool replacing) const;
    // Within the budgets of joins (cookie: the one the request brings).
    bool MayAdmitFrom(const NetAddress& a, const std::array<uint8_t, 16>& cookie);
    std::array<uint8_t, 16> CookieFor(const NetAddress& a, uint32_t period) const;
    void SendJoinBusy(const JoinRequest& req);
    // The pending join of an address, or none; an entry past its time goes.
    struct TPendingJoin;
    TPendingJoin* PendingAt(const NetAddress& a);
    void ExpirePendingJoins();
    // The first sealed datagram of a pending join: the guest becomes a
    // player (or takes over the entry of its address); its list index, or
    // -1 when the game has no room for it any more.
    int32_t CompleteJoin(const NetAddress& a);
    // A new player's entry, appended.
    TClientInfo& AddClient(const JoinRequest& req, const TPeerKey& peer);
    void SendNames();
    // "Not a member": sealed for a player the server lets go, open for a stranger.
    void SendNotMember(const NetAddress& to, const TPeerKey& peer);
    void SendNotMemberOpen(const NetAddress& to);
    void SendStatus(const TClientInfo& c);
    void SendPlayers(const TClientInfo& c);
    void SendOptions(const TClientInfo& c);
    void SendLadderNames(const TClientInfo& c);
    void SendPlayerSettings(const TClientInfo& c);
    void SendPlayerKeys(const TClientInfo& c);
    void HandleKeepAlive(const Frame& f);
    void HandleLeave();
    void HandleDrop(const Frame& f);
    void HandleChat(const Frame& f);
    void HandleSetting(const Frame& f);
    void HandleResendMessages(const Frame& f);
    void LobbyTimer();
    // Relay parts.
    void HandleStart(const Frame& f);
    void HandleCommand(const Frame& f);
    void HandleTickResend(const Frame& f);
    void HandleSpeedStep(const Frame& f);
    void LoadingTimer();
    void RunningTimer();
    // Adds the time since the player's last pass to its behind window.
    void CountBehind(TClientInfo& c, uint32_t now, bool behind);
    void SendTicks(const TClientInfo& c, int32_t a, int32_t b);
    // The signed batches of ticks a .. b (within the history).
    std::vector<tmultipacket> BatchPackets(int32_t a, int32_t b);
    // Puts a command (with its owner's signature; none for a server line)
    // into the earliest unsent tick with room (a new tick when there is
    // none); false when the history has no room for a new tick.
    bool AddToTicks(int32_t id, int32_t time, const std::string& text, const TSignature* signature);
    // The server's own lines (server_lines.h) go into the ticks at the next
    // running timer pass, in the order they were queued.
    void AddServerLines();
    void AppendHistory(int32_t id, int32_t time, const std::string& text, std::vector<TSignature> signatures = {});
    void BroadcastFlags(uint8_t subKind, const std::array<uint8_t, kMaxPlayers>& flags);
    // Host change parts.
    void HostChangeTimer();
    void AnnounceCandidate();
    // Asks every survivor that said it holds ticks beyond the hand-overs for them.
    void AskForHandOvers();
    void HandleCandidateReply(const Frame& f);
    void HandleVote(const Frame& f);
    void HandleSurvivorTicks(const Frame& f);
    int32_t LastHeldTick() const { return firstTick_ + history_.Count() - 1; }
    void ApplyPendingSeed();
    void ApplyPendingHostChange();
    // The take-over: the ticks survivors handed over, each signed by a
    // server the players followed, become the history's next ticks.
    void TakeHandedTicks();
    // The last tick the hand-overs hold without a gap.
    int32_t LastHandedTick() const;
    // An answer to a non-member, within their shared rate.
    bool MayAnswerStranger();

    // Helpers.
    int32_t ClientIndex(const NetAddress& a) const;
    // A dropped player whose former address is this; -1 for none.
    int32_t FormerClientIndex(const NetAddress& a) const;
    TClientInfo* FindById(int32_t id, bool& computer, size_t& index);
    int32_t FirstFreePosition(int32_t team) const;
    int32_t ListCount() const { return int32_t(clients_.size() + computers_.size()); }
    void RemoveClient(size_t index);
    void DropClient(TClientInfo& c, uint8_t messageKind);
    // Tells a player leaving the game, sealed while its key is known, that it
    // is no member; its address becomes its former one.
    void LetGo(TClientInfo& c);
    // Sealed for the player at its address; an open frame to a stranger.
    void Send(const TClientInfo& c, tmultipacket& p) { Send(c.address, c.Peer(), p); }
    void Send(const NetAddress& to, const TPeerKey& peer, tmultipacket& p) {
        SendSealed(port_, to, *keyring_, kRoleServer, peer, p);
    }
    void SendOpen(const NetAddress& to, tmultipacket& p) { port_.SendPacket(to, p); }

    TNetPort& port_;
    platform::MsClock& clock_;
    ServerIdentity identity_;
    ServerHooks* hooks_;

    std::vector<TClientInfo> clients_, computers_;
    TTickHist history_;
    // The owners' signatures of each history entry's commands, entry by entry.
    std::deque<std::vector<TSignature>> historySignatures_;
    int32_t firstTick_ = 0, nextTick_ = 0;
    uint8_t state_ = kStateLobby;
    int32_t speed_ = 35;
    uint8_t ladder_ = 0;
    int32_t playersVersion_ = 0, optionsVersion_ = 1;
    std::string map_;
    std::mutex mapCapacityLock_;
    std::pair<std::string, int32_t> mapCapacity_{};
    int32_t gameId_ = 0;
    uint8_t locked_ = 0;
    NetAddress sender_;
    int32_t current_ = -1; // list index of the sender, -1 when not a client
    bool someoneLagged_ = false;
    std::array<int32_t, 30> options_{};
    std::array<uint8_t, 9> teamLocations_{}; // 1..8
    int32_t nextPlayerId_ = 0;
    bool paused_ = false;
    std::atomic<bool> quitOnStop_{false};
    std::atomic<bool> quitAnnounce_{false}, quitAcknowledgedByAll_{false};
    int32_t ownSlot_ = 0, oldHostSlot_ = 0;
    bool oldHostQuit_ = false;
    std::atomic<bool> takeOver_{false};
    std::mutex seedLock_;
    std::unique_ptr<TMigrationSeed> pendingSeed_;
    std::atomic<bool> seedPending_{false};
    std::atomic<bool> hostChangePending_{false};
    std::atomic<int32_t> hostChangeSlot_{0};
    std::vector<std::string> serverLines_;
    // Host change: the ticks after handBase_ that survivors handed over, as
    // signed by a server the players followed, with the rank of that server
    // in hosts_ (a later host's word stands over an earlier one's).
    struct THandedTick {
        bool held = false;
        int32_t rank = -1;
        TickEntry entry;
    };
    std::vector<THandedTick> handed_;
    std::vector<int32_t> hosts_;
    int32_t handBase_ = -1;
    // The highest tick a survivor said it holds, and when the take-over was
    // first asked: it waits a while for the ticks up to it.
    int32_t claimedTick_ = -1;
    uint32_t takeOverAskedAt_ = 0;
    bool takeOverAsked_ = false;
    uint32_t handOverAskedAt_ = 0;
    bool takesHandOver_ = false; // a migration server; a running server sent every tick itself
    TRateLimit strangers_{64, 200};
    std::shared_ptr<TKeyring> keyring_;
    // Joins per sender address and per source network (the least recently
    // used of each forgotten past kJoinRateAddresses), and from addresses
    // without a cookie.
    struct TJoinRate {
        NetAddress address;
        uint32_t used = 0;
        TRateLimit rate;
    };
    std::vector<TJoinRate> joinRates_, networkRates_;
    uint32_t joinRateUses_ = 0;
    TRateLimit newJoins_ = TRateLimit::PerMinute(kNewJoinBurst, kNewJoinsPerMinute);
    platform::SealKey cookieSecret_;
    struct TPendingJoin {
        NetAddress address;
        JoinRequest request;
        std::array<uint8_t, 16> serverNonce{};
        uint32_t since = 0;
        TPeerKey Peer() const { return {request.key, kRoleSession, JoinBinding(request.nonce, serverNonce)}; }
    };
    std::vector<TPendingJoin> pending_;
    TRefusals refusals_{"server"};
    tmultipacket out_{};
};

// Parses an avatar text: up to 14 items separated by ";"; the first item that
// is not a decimal integer 0..255 ends the list, and every setting after the
// list gets 0xFF.
std::array<uint8_t, 14> ParseAvatarText(const std::string& text);

} // namespace korv::multiplayer
