#pragma once
// The multiplayer session of this machine: every player (the host too) uses
// it to find games, join one server, keep the lobby state in step, send chat,
// lobby settings and game commands, and receive the merged ticks that drive
// the game in lockstep. Its network side runs on the client socket thread
// (any port, 100 ms timer); its user side is called from the main thread.
#include "core/mutex.h"
#include "core/ticklist.h"
#include "multiplayer/game_server.h"
#include "multiplayer/keyring.h"
#include "multiplayer/messages.h"
#include "multiplayer/multigame.h"
#include "multiplayer/refusals.h"
#include "multiplayer/sockthread.h"

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korv::multiplayer {

class TMulti;

// A game found on the LAN.
struct ServerEntry {
    NetAddress address;
    uint32_t expiry = 0;
    uint8_t players = 0, capacity = 0;
    std::string hostName;
    int32_t gameId = 0;
    uint8_t hasPassword = 0;
    std::string modName, modVersion;
};

struct ModIdentity {
    std::string name; // the active mod's folder name, empty without a mod
    std::string versionText;
    float version = 0;
    int32_t checksum = 0;
};

// What the session asks of the rest of the program. The defaults stand for a
// program without mods, ladder or lobby chat.
class SessionHooks {
public:
    virtual ~SessionHooks() = default;
    virtual ModIdentity ActiveMod() { return {}; }
    // Whether the program folder holds the mod's "mods\<name>.ini".
    virtual bool ModInstalled(const std::string&) { return false; }
    // The server plays another mod that is installed: the lobby selects it.
    virtual void SelectMod(const std::string&) {}
    // The side (1..8) of the local player; 0 for none.
    virtual int32_t LocalSide();
    virtual void LeaveChatNetwork() {}
    // The game ends by a drop: the ladder hears of a disconnection.
    virtual void ReportDisconnection() {}
    // The wait of TMulti::Join with its progress text ("Connecting to:
    // 192.***"): shows the text while calling the session's JoinStep every
    // frame until it returns false, or until the player gives up (the join
    // then ends without an answer); true once done so. False: nothing shown,
    // the session waits on the calling thread.
    virtual bool ShowJoinProgress(const std::string&, TMulti&) { return false; }
    // Client thread: an info reply (kind 39) arrived, for the Internet list.
    virtual void InfoReply(const Frame&, const NetAddress&) {}
    // Client thread, every timer pass: the Internet list re-probes and expires.
    virtual void ClientTimer() {}
    // The key pair of a new join or hosted game: a fresh one (the fuzz
    // targets give fixed ones).
    virtual std::shared_ptr<TKeyring> NewKeyring() { return std::make_shared<TKeyring>(); }
};

class TMulti final : public TSockHandler, public ServerHooks {
public:
    static constexpr int32_t kJoinTries = 20, kJoinTriesCommandLine = 150, kJoinTriesHosting = 1000000;
    static constexpr uint32_t kJoinRetryMs = 200;
    // A server that answers "busy" is asked again later: each such answer
    // doubles the wait before the next try, up to this.
    static constexpr uint32_t kJoinBackoffMaxMs = 3200;
    // How long the host waits for its own server's answer before it shows the wait.
    static constexpr int kOwnServerAnswerMs = 500;
    // What a server (or a datagram under its address) can make this machine
    // hold: ticks waiting for the game at most this many ticks and entries,
    // and server messages; then further ones are refused (and asked again).
    static constexpr int32_t kTickWindow = 350;
    static constexpr int32_t kMaxQueuedEntries = 4096;
    static constexpr int32_t kMaxMessages = 10000;
    // LAN games: answers taken this long after our own query, from the
    // server port only, for at most this many games.
    static constexpr uint32_t kLanAnswerMs = 2000;
    static constexpr size_t kMaxLanServers = 64;
    // Host change: a candidate counts while its announces come this often;
    // each candidate gets this session's ticks at most this often.
    static constexpr uint32_t kCandidateFreshMs = 5000;
    static constexpr uint32_t kHandOverEveryMs = 1000;
    // A player's "host lost" counts only when this machine has heard nothing
    // from the server for this long itself, or shows the host's slot lagging
    // itself; a player's claims count at most this often.
    static constexpr uint32_t kHostSilentMs = 3000;
    static constexpr int32_t kHostLostPerMinute = 4;

    TMulti(platform::MsClock& clock, const NetSettings& settings, SessionHooks* hooks = nullptr);
    ~TMulti() override;

    // Main thread.
    void OpenNetwork();
    // Opens the session on a port of the caller's (tests drive the client
    // side by hand through DoReceive and DoTimer).
    void OpenNetworkOn(TNetPort& port);
    void CloseNetwork();
    bool NetworkOpen() const { return networkOpen_.load(); }
    // Creates the server on the server port and joins it.
    void HostGame();
    // Joins a server and waits for the answer (in the hooks' progress
    // dialog, else on the calling thread); true when the caller must first
    // switch to the server's mod.
    bool Join(const NetAddress& server);
    // The same in steps, for a caller that runs its own loop: BeginJoin sends
    // nothing yet; JoinStep is called every frame and returns false once the
    // join has ended; FinishJoin sets the status text and returns Join's result.
    bool BeginJoin(const NetAddress& server);
    bool JoinStep();
    bool FinishJoin();
    void CancelJoin() { joinCancelled_.store(true); }
    void Leave();
    void QueueSetting(uint8_t subKind, int32_t a, const std::string& text, int32_t target, int32_t b);
    void StartGame(uint8_t mode);
    void QueueCommand(const std::string& text);
    void SendChat(const std::string& text);
    void SendToTeams(const std::string& text);
    void SendToAll(const std::string& text);
    void Pause() { SendChatLine("#PAUSE#"); }
    void Unpause() { SendChatLine("#UNPAUSE#"); }
    void DropUnresponsive(uint8_t state);
    void QueryNames(const NetAddress& address);
    void BroadcastLanQuery();
    // Sends an info query (kind 38) from the client socket; any thread.
    void SendInfoQuery(const NetAddress& to);
    bool IAmServer() const { return joined_.load() && host_.load(); }
    void SetStatus(const std::u16string& text);
    void SetStatusCallback(std::function<void(const std::u16string&)> callback);
    std::u16string StatusText();

    // Settings of the start screen and the command line.
    void SetPlayerName(const std::string& name) { playerName_ = name; }
    // The game password. It goes out only in join requests, and only to a
    // server that asks for it: this machine's own server, or one that has
    // refused this join for a wrong password.
    void SetPassword(const std::string& password) {
        password_ = password.substr(0, 25);
        havePassword_.store(!password_.empty());
    }
    void SetJoinFromCommandLine(bool on) { commandLineJoin_ = on; }
    void SetShownPlayersVersion(int32_t v) { shownPlayersVersion_.store(v); }
    void SetLoaded(bool on) { loaded_.store(on); }

    // Client thread.
    void DoReceive(const NetAddress& from, const uint8_t* data, int32_t length) override;
    void DoTimer() override;

    // State, for the lobby, the game hooks and tests.
    bool Joined() const { return joined_.load(); }
    uint8_t JoinResultCode();
    uint8_t SessionState() const { return sessionState_.load(); }
    bool Paused() const { return paused_.load(); }
    bool Lagging() const { return lag_.load(); }
    bool StatusLate() const { return statusLate_.load(); }
    bool TimedOut() const { return timedOut_.load(); }
    // The server said, sealed, during a loading or running game (or the new
    // server at a host change), that this player is no member: it was
    // dropped or removed. The session has left; it starts no server.
    bool DroppedFromGame() const { return droppedFromGame_.load(); }
    void ClearTimedOut() { timedOut_.store(false); }
    bool LeaveRequested() const { return leaveRequested_.load(); }
    bool Locked() const { return locked_.load() != 0; }
    bool StartRequested() const { return startRequested_.load(); }
    int32_t MsPerTick() const { return msPerTick_.load(); }
    NetAddress ServerAddress();
    std::vector<ServerEntry> LanServers();
    std::string NamesText();
    std::vector<MessageRecord> Messages();
    // Under the messages lock: the messages from index `first` on into out;
    // the list's count.
    int32_t MessagesFrom(int32_t first, std::vector<MessageRecord>& out);
    // A host change is under way (the session elects a new server).
    bool HostChanging() const { return hostChange_.load(); }
    // Host change, on the client thread: the host quit (17) or is lost (32).
    void StartHostChange(bool quit);
    // Tells every player that the host is lost (the wait-for dialog's drop
    // while the host's slot lags).
    void SendHostLost();
    // One election step of the client timer in host-change mode.
    void ElectHost();
    // The candidate chosen so far (-1 none) and the slot whose machine runs
    // the server the session uses.
    int32_t ChosenCandidate() const { return chosen_.load(); }
    int32_t CurrentHostSlot() const { return hostSlotShown_.load(); }
    bool HostSlotLagging();
    // The session forgets its server's address: it hears nothing more from
    // it (the network test's "server lost" button).
    void ClearServerAddress() {
        TMutexLock l(joinLock_);
        serverAddress_ = NetAddress{};
    }
    struct TCandidate {
        int32_t agreements = 0, nextTick = 0;
        NetAddress address;
        uint32_t heard = 0; // clock time of its last announce
    };
    std::array<TCandidate, kMaxPlayers> Candidates();
    // Called on the server's thread after each batch (a test setting watches it).
    void SetTicksSentObserver(std::function<void(int32_t)> observer) { ticksSent_ = std::move(observer); }
    // A test setting: which players the hosted server's batches go to (slot, last tick of the batch).
    void SetBatchFilter(std::function<bool(int32_t, int32_t)> filter) { batchFilter_ = std::move(filter); }
    int32_t PlayersVersionApplied() const { return playersVersion_.load(); }
    // What this session refused of its peers so far.
    const TRefusals& Refusals() const { return refusals_; }
    // The key pair of this join (the host's also its server's).
    std::shared_ptr<TKeyring> Keyring();
    // The number of the oldest server message still held (a full list
    // forgets its oldest; the lobby counts messages from 0 all the same).
    int32_t FirstMessageHeld();
    int32_t OptionsVersionApplied() const { return optionsVersion_.load(); }
    // The game description under the players-table lock.
    tmultigame Game();
    template <class Fn>
    void WithGame(Fn fn) {
        TMutexLock l(playersLock_);
        fn(game_);
    }
    // The tick lists under their lock: "Commands", "CommandsHist", "MyCommands".
    template <class Fn>
    void WithTickLists(Fn fn) {
        TMutexLock l(tickLock_);
        fn(commands_, commandsHist_, myCommands_);
    }
    int32_t LastTickReceived();
    TSockThread* Client() { return client_.get(); }
    // The hosted server without its lock: only for callers on the thread that
    // hosts, where no host change can start or end a server meanwhile.
    TGameServer* HostedServer() { return server_.get(); }
    // The hosted server under its lock, so that a host change on the client
    // thread cannot take and free it while fn reads it; fn is not called
    // when this machine hosts no server.
    template <class Fn>
    void WithHostedServer(Fn fn) {
        TMutexLock l(serverLock_);
        if (server_) fn(*server_);
    }

private:
    // ServerHooks for the hosted server.
    void LeaveChatNetwork() override;
    void TicksSent(int32_t lastTick) override {
        if (ticksSent_) ticksSent_(lastTick);
    }
    bool BatchGoesTo(int32_t slot, int32_t lastTick) override { return !batchFilter_ || batchFilter_(slot, lastTick); }
    bool CreateMigrationServer();
    void SeedMigrationServer(bool quit);
    // A datagram of the host change; false when it is not one.
    bool OnHostChangeDatagram(const Frame& f, const NetAddress& from);
    void OnHostLost(const Frame& f, const NetAddress& from);
    void SendToPlayers(tmultipacket& p);
    void HandOverTicks(const NetAddress& to, const TPeerKey& peer, int32_t after);

    void SendToServer(tmultipacket& p);
    void SendJoinRequest();
    // Join's wait on the calling thread, without a progress dialog.
    void WaitForJoin();
    void BecomeJoined();
    void LeaveServer();
    void SendKeepAlive();
    void SendChatLine(const std::string& line);
    std::string Recipients(bool forTeams);
    void ServerListUpkeep(uint32_t now);

    void OnServerInfo(const Frame& f, const NetAddress& from);
    void OnJoinResult(const Frame& f, const NetAddress& from);
    void OnStatus(const Frame& f);
    void OnPlayers(const Frame& f);
    void OnLadderNames(const Frame& f);
    void OnPlayerSettings(const Frame& f);
    void OnPlayerKeys(const Frame& f);
    // Checks a sealed datagram with the key of the peer its address belongs
    // to: the server being joined (its key in the answer), the server, a
    // player's session, a player's server in a host change.
    bool OpenSealed(const NetAddress& from, const uint8_t* data, int32_t length, Frame& f);
    // The open kinds a session takes: the LAN answer, names, the master list's answer.
    void OnOpenDatagram(const Frame& f, const NetAddress& from);
    void SendSealedTo(const NetAddress& to, const TPeerKey& peer, tmultipacket& p);
    TPeerKey SlotServerKey(int32_t slot);
    void OnOptions(const Frame& f);
    void OnServerMessage(const Frame& f);
    void OnStatusBroadcast(const Frame& f);
    void OnTickBatch(const Frame& f);

    platform::MsClock& clock_;
    NetSettings settings_;
    SessionHooks* hooks_;
    SessionHooks defaultHooks_;
    std::unique_ptr<TSockThread> client_;
    // The client thread or the caller's port. Other threads (the Internet
    // list's probes) send through it only under portLock_, which the close
    // takes before it frees the client thread.
    std::atomic<TNetPort*> port_{nullptr};
    std::mutex portLock_;
    TNetPort* Port() const { return port_.load(); }
    // The main thread and the client thread (host change) both start and end
    // the hosted server: serverLock_ guards the pointer, never the server.
    std::unique_ptr<TGameServer> server_;
    TMutex serverLock_;
    std::unique_ptr<TGameServer> TakeServer();
    std::atomic<bool> host_{false};

    TMutex serverListLock_;
    std::vector<ServerEntry> lanServers_;
    std::string namesText_;
    NetAddress namesFrom_;

    TMutex joinLock_;
    NetAddress serverAddress_;
    TPeerKey serverKey_; // the key of the server joined
    NetAddress joinTarget_;
    bool joining_ = false;
    uint8_t joinResult_ = kJoinNoAnswer;
    std::string serverModName_;
    int32_t joinTries_ = 0;
    uint32_t lastJoinTry_ = 0;
    bool joinSent_ = false;
    // The join's nonce (the same in each of its tries), the cookie of the
    // server's last "busy", and the server key of the join's first sealed
    // answer, which every later answer of the join must carry.
    std::array<uint8_t, 16> joinNonce_{}, joinCookie_{};
    SealPublicKey joinServerKey_{};
    bool joinServerKeyKnown_ = false;
    std::atomic<uint32_t> joinRetryMs_{kJoinRetryMs};
    std::atomic<bool> joinCancelled_{false};
    platform::ActivitySignal joinSignal_;

    std::atomic<bool> networkClosed_{true}, networkOpen_{false}, joined_{false};

    TMutex statusLock_;
    std::u16string statusText_;
    std::function<void(const std::u16string&)> statusCallback_;

    TMutex playersLock_;
    tmultigame game_;
    std::string playerName_ = "kyln";
    std::string password_;
    std::atomic<bool> havePassword_{false};
    // The join's server asked for the password (a refusal with the code of a
    // wrong one), at that clock time; then the next request carries it.
    std::atomic<bool> passwordAsked_{false}, resendJoin_{false};
    std::atomic<uint32_t> passwordAskedAt_{0};
    bool commandLineJoin_ = false;
    std::atomic<int32_t> playersVersion_{0}, optionsVersion_{0}, shownPlayersVersion_{0};

    TMutex reliableLock_;
    std::vector<SettingChange> settingQueue_;
    int32_t settingSequence_ = 0;
    std::atomic<bool> startRequested_{false};
    std::atomic<uint8_t> startMode_{0};

    TMutex messagesLock_;
    std::vector<MessageRecord> messages_;
    int32_t messagesBefore_ = 0; // messages forgotten from the front of a full list
    std::vector<std::string> chatLines_;
    int32_t chatAcknowledged_ = 0;

    std::atomic<uint8_t> locked_{0}, sessionState_{kStateNotConnected};

    TMutex tickLock_;
    TTickList commands_;
    TTickHist commandsHist_;
    // The owners' signatures of each "CommandsHist" entry's commands.
    std::deque<std::vector<TSignature>> histSignatures_;
    TTickList myCommands_;
    // The own signature of each command of "MyCommands", by id.
    std::map<int32_t, TSignature> mySignatures_;
    // The batches that brought ticks, as their server signed them (payloads),
    // for the hand-over at a host change: the last kTickWindow ticks' worth.
    struct TSignedBatch {
        int32_t firstTick = 0, lastTick = 0;
        std::vector<uint8_t> payload;
    };
    std::deque<TSignedBatch> signedBatches_;
    // The number of each slot's last command run (a command's number is
    // taken once), and the slots whose servers this session followed, the
    // first host's first.
    std::array<int32_t, kMaxPlayers> lastRun_{};
    std::vector<int32_t> hostsFollowed_;
    void FollowHost(int32_t slot);
    int32_t lastTickReceived_ = -1;
    int32_t commandCounter_ = 0;
    int32_t idBase_ = 0;

    std::atomic<uint32_t> nextKeepAlive_{0};
    uint32_t lastStatus_ = 0, lastServerPacket_ = 0;
    std::atomic<bool> statusLate_{false}, timedOut_{false}, leaveRequested_{false}, loaded_{false}, ready_{false},
        lag_{false}, paused_{false};
    std::atomic<int32_t> msPerTick_{0};
    int32_t hostSlot_ = 0;
    std::atomic<bool> hostChange_{false}, leaving_{false}, droppedFromGame_{false};
    // The server said that this player is no member: during a game the
    // player was dropped; the session leaves.
    void ToldNotMember();
    std::atomic<int32_t> chosen_{-1}, hostSlotShown_{0};
    uint32_t chosenAt_ = 0;
    std::array<TCandidate, kMaxPlayers> candidates_{};
    std::array<uint32_t, kMaxPlayers> handedAt_{}; // when each candidate last got our ticks
    std::array<bool, kMaxPlayers> handed_{};
    TMutex candidatesLock_;
    std::atomic<uint32_t> lanQueryAt_{0};
    std::atomic<bool> lanQueried_{false};
    TRefusals refusals_{"session"};
    std::mutex keyringLock_;
    std::shared_ptr<TKeyring> keyring_ = std::make_shared<TKeyring>();
    std::atomic<int32_t> keysVersion_{-1};
    std::array<TRateLimit, kMaxPlayers> hostLostClaims_;
    std::function<void(int32_t)> ticksSent_;
    std::function<bool(int32_t, int32_t)> batchFilter_;
    tmultipacket out_{};
    tmultipacket mainOut_{};
};

// The election rule: the lowest player slot whose migration server (or, for
// the host's slot, whose running server) announces itself from its own
// address and was heard within kCandidateFreshMs. The numbers a candidate
// announces (its next tick, its agreements) are its own claims, which a
// peer could make up; the choice rests only on what every machine knows
// alike, and the ticks the chosen one lacks come from the survivors, each
// vouching for its own commands. -1 when no candidate counts.
int32_t ElectBestCandidate(const std::array<TMulti::TCandidate, kMaxPlayers>& table, int32_t count, uint32_t now);

// Splits a chat text into the lines it is sent as: a text of at most 90
// characters as typed; a longer one in pieces of at most 90 characters
// ending before a blank where there is one, each without trailing blanks and
// the next without leading ones, the first of several ending in "...";
// empty pieces (and a text of blanks only) are left out.
std::vector<std::string> SplitChatText(const std::string& text);

} // namespace korv::multiplayer
