/*
 * Runs the player's side of a network game: opening and closing the port, hosting or joining, and
 * sending chat, settings and commands. A join works on state kept under joinLock_: BeginJoin
 * resets it, JoinStep sends requests until a result is in or the tries are used up, and FinishJoin
 * turns the outcome into a status text. Settings, commands and the game start are queued or
 * flagged here, then the client thread is woken. OpenNetwork or OpenNetworkOn has to come before
 * HostGame or Join. State shared between threads is either atomic or guarded by the mutex of its
 * group.
 */
#include "multiplayer/session.h"

#include "core/lang.h"
#include "multiplayer/address_text.h"
#include "multiplayer/signatures.h"
#include "world/sides/sides.h"

#include <algorithm>

namespace korv::multiplayer {

namespace {

constexpr int32_t kClientTimerMs = 100;


} // namespace

int32_t SessionHooks::LocalSide() { return korv::LocalSide; }

// With no hooks given, hooks_ points at defaultHooks_, so it is used below without a null check.
// Hooks passed in are not owned: they must outlive this object, whose destructor still runs
// CloseNetwork.
TMulti::TMulti(platform::MsClock& clock, const NetSettings& settings, SessionHooks* hooks)
    : clock_(clock), settings_(settings), hooks_(hooks != nullptr ? hooks : &defaultHooks_),
      commands_("Commands", 200), commandsHist_(2000, "CommandsHist"), myCommands_("MyCommands", 200) {
    hostLostClaims_.fill(TRateLimit::PerMinute(1, kHostLostPerMinute));
}

// Hands out a share of the ring instead of a reference to the member. HostGame and BeginJoin
// replace keyring_, and a caller in the middle of sealing or signing keeps its old ring alive
// until it is done.
std::shared_ptr<TKeyring> TMulti::Keyring() {
    std::lock_guard<std::mutex> l(keyringLock_);
    return keyring_;
}

TMulti::~TMulti() { CloseNetwork(); }

void TMulti::LeaveChatNetwork() { hooks_->LeaveChatNetwork(); }

// Does nothing when the network is already open, so a second call cannot replace a running client.
void TMulti::OpenNetwork() {
    if (networkOpen_.load()) {
        return;
    }
    client_ = std::make_unique<TSockThread>(*this, clock_, settings_);
    {
        // The port is in place before the thread starts, so code that runs on the thread finds it
        // from its first pass on.
        std::lock_guard<std::mutex> l(portLock_);
        port_.store(client_.get());
    }
    client_->Start(false, kClientTimerMs, false);
    networkOpen_.store(true);
    networkClosed_.store(false);
    sessionState_.store(kStateNotConnected);
}

// Works on a port the caller owns, which must stay alive until CloseNetwork has dropped the
// pointer. client_ stays empty in this case, which is why each Wake in this class is guarded by a
// check of client_.
void TMulti::OpenNetworkOn(TNetPort& port) {
    if (networkOpen_.load()) {
        return;
    }
    {
        std::lock_guard<std::mutex> l(portLock_);
        port_.store(&port);
    }
    networkOpen_.store(true);
    networkClosed_.store(false);
    sessionState_.store(kStateNotConnected);
}

// The order matters. Leave goes first because its packets still need the port; the port pointer is
// then cleared under portLock_ before the client behind it is destroyed. networkOpen_ falls last,
// so OpenNetwork refuses to start anew while the old session is still being taken apart.
void TMulti::CloseNetwork() {
    if (!networkOpen_.load()) {
        return;
    }
    Leave();
    {
        // A probe of another thread that is sending ends first; later ones
        // find the network closed.
        std::lock_guard<std::mutex> l(portLock_);
        networkClosed_.store(true);
        port_.store(nullptr);
    }
    if (client_) {
        client_->Stop();
        client_.reset();
    }
    // A migration server the client thread started while this player left.
    if (std::unique_ptr<TGameServer> s = TakeServer()) s->StopQuietly();
    {
        TMutexLock l(messagesLock_);
        messages_.clear();
        messagesBefore_ = 0;
        chatLines_.clear();
    }
    {
        TMutexLock l(reliableLock_);
        settingQueue_.clear();
    }
    {
        TMutexLock l(serverListLock_);
        lanServers_.clear();
    }
    networkOpen_.store(false);
    joined_.store(false);
}

// Starts a server in this program and then joins it through the same path as a guest. Server and
// player share one keyring, in two roles.
void TMulti::HostGame() {
    if (networkClosed_.load()) {
        return;
    }
    ServerIdentity identity;
    ModIdentity mod = hooks_->ActiveMod();
    identity.hostName = playerName_;
    identity.password = password_;
    identity.modName = mod.name;
    identity.modVersion = mod.version;
    identity.modVersionText = mod.versionText;
    identity.modChecksum = mod.checksum;
    // A fresh key pair for this game, the server's too: only this program,
    // which holds its secret key, can seal the host's join.
    {
        std::lock_guard<std::mutex> l(keyringLock_);
        keyring_ = hooks_->NewKeyring();
        identity.keyring = keyring_;
        identity.hostKey = keyring_->PublicKey();
        // The host's join and its answer are the first datagrams of the
        // game: their links are ready before they go.
        keyring_->Prepare(kRoleSession, {identity.hostKey, kRoleServer});
        keyring_->Prepare(kRoleServer, {identity.hostKey, kRoleSession});
    }
    auto server = std::make_unique<TGameServer>(clock_, settings_, identity, this);
    if (!server->Start()) {
        SetStatus(u"Unable to create server");
        return;
    }
    const NetAddress own = server->OwnAddress();
    {
        TMutexLock l(serverLock_);
        server_ = std::move(server);
    }
    // Set before Join, which depends on it: BeginJoin then keeps the keyring shared with the
    // server instead of making a new one, and SendJoinRequest seals the request and marks it as
    // the host's.
    host_.store(true);
    Join(own);
    // A host that could not join its own server takes that server down again. Leave also clears
    // host_, so a later Join runs as a guest's.
    if (!joined_.load()) {
        Leave();
    }
}

void TMulti::SendJoinRequest() {
    JoinRequest r;
    ModIdentity mod = hooks_->ActiveMod();
    r.name = playerName_;
    r.host = host_.load() ? 1 : 0;
    r.modName = mod.name;
    r.modVersion = mod.version;
    r.modChecksum = mod.checksum;
    // A guest's request travels unsealed, so its password is left out until passwordAsked_ is set.
    r.password = host_.load() || passwordAsked_.load() ? password_ : std::string();
    NetAddress target;
    {
        // The nonce stays the same through all tries of one join. The cookie is all zero after
        // BeginJoin and is read again for each request, so a retry carries the latest one.
        TMutexLock l(joinLock_);
        target = joinTarget_;
        r.nonce = joinNonce_;
        r.cookie = joinCookie_;
    }
    r.server = target;
    const std::shared_ptr<TKeyring> ring = Keyring();
    r.key = ring->PublicKey();
    Encode(mainOut_, r);
    if (TNetPort* port = Port()) {
        // The host's join is sealed for its own server, under the key pair
        // they share; a guest's goes open.
        if (host_.load()) {
            SendSealed(*port, target, *ring, kRoleSession, {ring->PublicKey(), kRoleServer}, mainOut_);
        } else {
            port->SendPacket(target, mainOut_);
        }
    }
}

// Must return true before JoinStep is of any use. kJoinNoAnswer doubles as the waiting state:
// JoinStep goes on only while it stands, so a result left from an earlier join would end this one
// at once.
bool TMulti::BeginJoin(const NetAddress& server) {
    if (networkClosed_.load() || joined_.load() || Port() == nullptr) {
        return false;
    }
    {
        TMutexLock l(joinLock_);
        joining_ = true;
        joinResult_ = kJoinNoAnswer;
        joinTarget_ = server;
        joinSent_ = false;
        platform::SealRandomBytes(joinNonce_.data(), joinNonce_.size());
        joinCookie_ = {};
        joinServerKeyKnown_ = false;
    }
    joinRetryMs_.store(kJoinRetryMs);
    passwordAsked_.store(false);
    resendJoin_.store(false);
    joinCancelled_.store(false);
    // Every join of a guest has a key pair of its own: what was sealed under
    // an earlier one proves nothing now.
    if (!host_.load()) {
        std::lock_guard<std::mutex> l(keyringLock_);
        keyring_ = hooks_->NewKeyring();
    }
    joinTries_ = host_.load() ? kJoinTriesHosting : commandLineJoin_ ? kJoinTriesCommandLine : kJoinTries;
    SetStatus(TextById(883));
    return true;
}

// Sends at most one request per call and returns false once the join is over: a result, success, a
// cancel, or no tries left. The last request gets its full wait too, because the tries are checked
// only when the next one is due. With 3 tries and interval R, requests go at 0, R and 2R, and
// false comes at 3R.
bool TMulti::JoinStep() {
    {
        TMutexLock l(joinLock_);
        if (!joining_ || joinResult_ != kJoinNoAnswer || joined_.load() || joinCancelled_.load()) {
            return false;
        }
    }
    uint32_t now = clock_.Now();
    // A requested resend goes out ahead of the interval but uses up a try as well. The unsigned
    // difference holds when the clock wraps: from 4294967290 to 10 it gives 16.
    if (!joinSent_ || now - lastJoinTry_ >= joinRetryMs_.load() || resendJoin_.exchange(false)) {
        if (joinTries_ <= 0) {
            return false;
        }
        --joinTries_;
        joinSent_ = true;
        lastJoinTry_ = now;
        SendJoinRequest();
    }
    return true;
}

// True means only that the hooks have selected the server's mod and the join can be tried again.
// False covers success as well as failure, so a caller learns the outcome from joined_, as
// HostGame does. An empty mod name goes to SelectMod without asking whether it is installed.
bool TMulti::FinishJoin() {
    uint8_t result;
    std::string modName;
    {
        TMutexLock l(joinLock_);
        joining_ = false;
        result = joinResult_;
        modName = serverModName_;
    }
    // Being joined outweighs whatever result code is stored.
    if (joined_.load()) {
        SetStatus(u"");
        return false;
    }
    bool switchMod = false;
    switch (result) {
    case kJoinFull: SetStatus(TextById(879)); break;
    case kJoinLocked: SetStatus(TextById(880)); break;
    case kJoinNotInLobby: SetStatus(TextById(881)); break;
    case kJoinNoAnswer: SetStatus(TextById(883)); break;
    case kJoinProtocol: SetStatus(TextById(884)); break;
    case kJoinOtherMod:
        if (modName.empty() || hooks_->ModInstalled(modName)) {
            switchMod = true;
            hooks_->SelectMod(modName);
        } else {
            SetStatus(TextById(1021));
        }
        break;
    case kJoinModVersion: SetStatus(TextById(1021)); break;
    case kJoinModChecksum: SetStatus(TextById(1023)); break;
    case kJoinPassword: SetStatus(TextById(1039)); break;
    default: break;
    }
    return switchMod;
}

bool TMulti::Join(const NetAddress& server) {
    if (!BeginJoin(server)) {
        return false;
    }
    // The host's own server, in this program, answers at once: the host
    // waits for that answer before it shows any wait, so that the wait (and
    // a key still held from the step before) has nothing to close.
    if (host_.load()) {
        const uint64_t seen = joinSignal_.Count();
        if (JoinStep()) joinSignal_.WaitPast(seen, kOwnServerAnswerMs);
    }
    // A hook that returns true has to have driven JoinStep to its end itself, since FinishJoin
    // follows at once. False means it showed no progress, and the wait is done here.
    if (!joined_.load() && !hooks_->ShowJoinProgress("Connecting to: " + MaskedAddressText(server), *this)) {
        WaitForJoin();
    }
    return FinishJoin();
}

void TMulti::WaitForJoin() {
    // The clock's jumps and the join's answer wake this wait. The count is
    // read before each step sends, so an answer that comes back before the
    // wait begins still ends it (read after the send, such an answer was
    // missed and the join waited out its whole time).
    int token = clock_.AddWaiter([this] { joinSignal_.Notify(); });
    for (;;) {
        uint64_t seen = joinSignal_.Count();
        if (!JoinStep()) {
            break;
        }
        uint32_t since = clock_.Now() - lastJoinTry_;
        const uint32_t every = joinRetryMs_.load();
        // The rest of the interval: with 500 ms between tries and 180 gone, 320 are left. At 0 the
        // wait is skipped and the next JoinStep sends or gives up.
        int32_t left = since >= every ? 0 : int32_t(every - since);
        // A negative limit means the clock sets none. The wait is then cut to a minute, after
        // which the loop looks again.
        int limit = clock_.PollTimeout(left);
        if (left > 0) {
            joinSignal_.WaitPast(seen, limit < 0 ? 60000 : limit);
        }
    }
    // The waiter's callback captures this object, so it must not stay registered after the wait.
    clock_.RemoveWaiter(token);
}

// Moves the server out under the lock, so the caller can stop it with serverLock_ free. Of two
// callers only one gets it; the other gets null.
std::unique_ptr<TGameServer> TMulti::TakeServer() {
    TMutexLock l(serverLock_);
    return std::move(server_);
}

// Stops an own server first, then tells the server up to ten times, 100 ms apart, that the player
// leaves. The loop does not clear joined_ itself: it ends early when LeaveServer has done so. If
// the player is still joined after that, leaveRequested_ is raised and the client thread woken.
// leaving_ stays set until BecomeJoined.
void TMulti::Leave() {
    // A player on its way out takes no part in a host change any more.
    leaving_.store(true);
    host_.store(false);
    if (std::unique_ptr<TGameServer> s = TakeServer()) {
        s->Stop();
        s.reset();
        clock_.Pause(100);
    }
    for (int i = 0; i < 10 && joined_.load(); ++i) {
        EncodeEmpty(mainOut_, kLeave);
        SendToServer(mainOut_);
        clock_.Pause(100);
    }
    if (joined_.load()) {
        leaveRequested_.store(true);
        if (client_) {
            client_->Wake();
        }
    }
}

void TMulti::SendToServer(tmultipacket& p) {
    NetAddress to;
    TPeerKey key;
    {
        // Address and key are copied under one lock, so they belong to the same server even if it
        // changes meanwhile. After LeaveServer the address is none and nothing is sent.
        TMutexLock l(joinLock_);
        to = serverAddress_;
        key = serverKey_;
    }
    if (!to.IsNone()) {
        SendSealedTo(to, key, p);
    }
}

void TMulti::SendSealedTo(const NetAddress& to, const TPeerKey& peer, tmultipacket& p) {
    const std::shared_ptr<TKeyring> ring = Keyring();
    if (TNetPort* port = Port()) {
        SendSealed(*port, to, *ring, kRoleSession, peer, p);
    }
}

// The number is taken and the entry queued under one lock, so the queue stays in sequence order.
// The first setting after a join has number 1. Text beyond 255 bytes is cut.
void TMulti::QueueSetting(uint8_t subKind, int32_t a, const std::string& text, int32_t target, int32_t b) {
    {
        TMutexLock l(reliableLock_);
        SettingChange s;
        s.subKind = subKind;
        s.sequence = ++settingSequence_;
        s.a = a, s.b = b, s.target = target;
        s.text = text.substr(0, 255);
        settingQueue_.push_back(std::move(s));
    }
    if (client_) {
        client_->Wake();
    }
}

void TMulti::StartGame(uint8_t mode) {
    if (!IAmServer()) {
        return;
    }
    // The mode is stored before the flag, so a thread that sees startRequested_ finds the right
    // mode.
    startMode_.store(mode);
    startRequested_.store(true);
    nextKeepAlive_ = 0;
    if (client_) {
        client_->Wake();
    }
}

void TMulti::QueueCommand(const std::string& text) {
    if (text.empty()) {
        return;
    }
    const std::shared_ptr<TKeyring> ring = Keyring();
    {
        TMutexLock l(tickLock_);
        ttickentry e{};
        e.tick = 0;
        // The server reads the top four bits as slot + 1 and the low 28 as the command's number,
        // which must follow the last one without a gap. The third command of slot 2 is thus
        // expected as 0x30000003.
        e.id = ++commandCounter_ | idBase_;
        e.time = int32_t(clock_.Now());
        e.SetText(text);
        myCommands_.Add(e);
        // Signed once: every member checks it before it runs the command.
        if (mySignatures_.size() >= size_t(kMaxQueuedEntries)) mySignatures_.erase(mySignatures_.begin());
        // Signs the text as read back from the entry, so the signature covers exactly what
        // myCommands_ holds.
        mySignatures_[e.id] = SignCommand(*ring, e.id, e.time, e.Text());
    }
    if (client_) {
        client_->Wake();
    }
}

// Breaks a chat text into lines of at most 90 characters, preferably at blanks. The first line
// gets "..." when others follow and can then reach 93.
std::vector<std::string> SplitChatText(const std::string& text) {
    constexpr size_t kPiece = 90;
    std::vector<std::string> lines;
    // A short text goes as typed, its blanks kept; one of blanks only not at all.
    if (text.size() <= kPiece) {
        if (text.find_first_not_of(' ') != std::string::npos) {
            lines.push_back(text);
        }
        return lines;
    }
    std::string rest = text;
    while (!rest.empty()) {
        std::string piece;
        if (rest.size() <= kPiece) {
            piece.swap(rest);
        } else {
            // The piece ends before the last blank of the next 90 characters
            // (the blank is dropped), or after all 90 when they hold none.
            size_t blank = rest.rfind(' ', kPiece - 1);
            size_t end = blank == std::string::npos ? kPiece : blank;
            piece = rest.substr(0, end);
            rest.erase(0, blank == std::string::npos ? end : end + 1);
        }
        // For a piece of blanks only, npos + 1 wraps to 0 and the whole piece is erased.
        piece.erase(piece.find_last_not_of(' ') + 1);
        // When only blanks remain, min turns npos into the full length and the rest is emptied.
        rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
        if (!piece.empty()) {
            lines.push_back(piece);
        }
    }
    if (lines.size() > 1) {
        lines[0] += "...";
    }
    return lines;
}

// Builds the address part of a chat line, one character '0' + slot per receiver. A spectator's
// chat goes to all players. Otherwise it goes to the own side, the sides with chat on, and the
// spectators. These are skipped among the members because the last loop adds them, so none is
// listed twice. With own side members 0 and 2, player 1 on a side without chat and spectator 3,
// the result is "023". For teams, spectators count only as members of a side.
std::string TMulti::Recipients(bool forTeams) {
    std::string out;
    int32_t localSide = hooks_->LocalSide();
    TMutexLock l(playersLock_);
    const tmultigame& g = game_;
    bool ownSpectator = g.ownSlot >= 0 && g.ownSlot < kMaxPlayers && g.players[size_t(g.ownSlot)].spectator;
    if (!forTeams && ownSpectator) {
        for (int32_t i = 0; i < g.playerCount && i < kMaxPlayers; ++i) {
            out += char('0' + i);
        }
        return out;
    }
    for (int32_t side = 1; side <= 8; ++side) {
        const tmultiteam& t = g.sides[size_t(side)];
        if (t.memberCount == 0 || (!t.chat && side != localSide)) {
            continue;
        }
        for (int32_t k = 0; k < t.memberCount && k < kMaxPlayers; ++k) {
            int32_t slot = t.members[size_t(k)];
            if (slot >= 0 && slot < kMaxPlayers && (forTeams || !g.players[size_t(slot)].spectator)) {
                out += char('0' + slot);
            }
        }
    }
    if (!forTeams) {
        for (int32_t i = 0; i < g.playerCount && i < kMaxPlayers; ++i) {
            if (g.players[size_t(i)].spectator) {
                out += char('0' + i);
            }
        }
    }
    return out;
}

// The line's index in chatLines_ is its sequence number, so entries must not be removed singly:
// later lines would reuse numbers. BecomeJoined empties the list and the count restarts at 0.
void TMulti::SendChatLine(const std::string& line) {
    int32_t index;
    {
        TMutexLock l(messagesLock_);
        chatLines_.push_back(line.substr(0, 255));
        index = int32_t(chatLines_.size()) - 1;
    }
    Chat c;
    c.sequence = index;
    c.text = line;
    Encode(mainOut_, c);
    SendToServer(mainOut_);
}

void TMulti::SendChat(const std::string& text) {
    std::string name;
    {
        // The name is copied out and the lock released before Recipients, which takes playersLock_
        // itself.
        TMutexLock l(playersLock_);
        const tmultigame& g = game_;
        if (g.ownSlot < 0 || g.ownSlot >= kMaxPlayers) {
            return;
        }
        const tmultiplayer& me = g.players[size_t(g.ownSlot)];
        if (!me.present && !me.spectator) {
            return;
        }
        name = me.name;
    }
    name.erase(std::remove(name.begin(), name.end(), '\r'), name.end());
    std::string recipients = Recipients(false);
    for (const std::string& piece : SplitChatText(text)) {
        // Each piece is a chat line of its own with the full prefix: receivers, the byte 0x01, the
        // name in brackets, then the text. The cut at 255 bytes takes from the end of the text.
        SendChatLine((recipients + '\x01' + "[" + name + "]  " + piece).substr(0, 255));
    }
}

void TMulti::SendToTeams(const std::string& text) { SendChatLine((Recipients(true) + '\x01' + text).substr(0, 255)); }

void TMulti::SendToAll(const std::string& text) {
    std::string recipients;
    {
        TMutexLock l(playersLock_);
        for (int32_t i = 0; i < game_.playerCount && i < kMaxPlayers; ++i) {
            recipients += char('0' + i);
        }
    }
    SendChatLine((recipients + '\x01' + text).substr(0, 255));
}

void TMulti::DropUnresponsive(uint8_t state) {
    hooks_->ReportDisconnection();
    EncodeByte(mainOut_, kDropUnresponsive, state);
    SendToServer(mainOut_);
}

void TMulti::QueryNames(const NetAddress& address) {
    {
        // Stored before the query goes out, so it is in place when an answer arrives.
        TMutexLock l(serverListLock_);
        namesFrom_ = address;
    }
    if (TNetPort* port = Port()) {
        EncodeEmpty(mainOut_, kNamesQuery);
        port->SendPacket(address, mainOut_);
    }
}

// May run on another thread than the rest, so it builds its own packet instead of using mainOut_.
// portLock_ is held through the send, which keeps CloseNetwork from destroying the port meanwhile.
// Port() is called with that lock held and must not take it.
void TMulti::SendInfoQuery(const NetAddress& to) {
    std::lock_guard<std::mutex> l(portLock_);
    TNetPort* port = Port();
    if (networkClosed_.load() || port == nullptr) {
        return;
    }
    tmultipacket p;
    EncodeEmpty(p, kInfoQuery);
    port->SendPacket(to, p);
}

void TMulti::BroadcastLanQuery() {
    TNetPort* port = Port();
    if (networkClosed_.load() || port == nullptr) {
        return;
    }
    // The time is stored before the flag, so a reader that sees lanQueried_ also finds the time of
    // this query.
    lanQueryAt_.store(clock_.Now());
    lanQueried_.store(true);
    EncodeEmpty(mainOut_, kLanQuery);
    port->BroadcastPacket(mainOut_);
}

// The callback is copied and called with the lock free, so it may call StatusText or SetStatus
// itself. It runs on the thread that set the status, and one replaced at that moment can still get
// a last call.
void TMulti::SetStatus(const std::u16string& text) {
    std::function<void(const std::u16string&)> cb;
    {
        TMutexLock l(statusLock_);
        statusText_ = text;
        cb = statusCallback_;
    }
    if (cb) {
        cb(text);
    }
}

void TMulti::SetStatusCallback(std::function<void(const std::u16string&)> callback) {
    TMutexLock l(statusLock_);
    statusCallback_ = std::move(callback);
}

std::u16string TMulti::StatusText() {
    TMutexLock l(statusLock_);
    return statusText_;
}

uint8_t TMulti::JoinResultCode() {
    TMutexLock l(joinLock_);
    return joinResult_;
}

NetAddress TMulti::ServerAddress() {
    TMutexLock l(joinLock_);
    return serverAddress_;
}

std::vector<ServerEntry> TMulti::LanServers() {
    TMutexLock l(serverListLock_);
    return lanServers_;
}

std::string TMulti::NamesText() {
    TMutexLock l(serverListLock_);
    return namesText_;
}

std::vector<MessageRecord> TMulti::Messages() {
    TMutexLock l(messagesLock_);
    return messages_;
}

// Messages are numbered through the whole game, and messagesBefore_ is the number of the first one
// still held. With 40 before and 10 held, asking from 45 appends the last five, asking from 30
// appends all ten, and both return 50, the number to ask from next time. The output is added to,
// not cleared.
int32_t TMulti::MessagesFrom(int32_t first, std::vector<MessageRecord>& out) {
    TMutexLock l(messagesLock_);
    for (size_t i = size_t(std::max(first - messagesBefore_, 0)); i < messages_.size(); ++i) out.push_back(messages_[i]);
    return messagesBefore_ + int32_t(messages_.size());
}

int32_t TMulti::FirstMessageHeld() {
    TMutexLock l(messagesLock_);
    return messagesBefore_;
}

tmultigame TMulti::Game() {
    TMutexLock l(playersLock_);
    return game_;
}

int32_t TMulti::LastTickReceived() {
    TMutexLock l(tickLock_);
    return lastTickReceived_;
}

// Gives a new membership a clean start. The three locks are held together, so other code that
// nests them must take them in this order or risk a deadlock.
void TMulti::BecomeJoined() {
    {
        TMutexLock a(messagesLock_);
        TMutexLock b(tickLock_);
        TMutexLock c(reliableLock_);
        playersVersion_.store(0);
        optionsVersion_.store(0);
        // No tick yet: the one after -1 is tick 0, the same count the server uses when it resends
        // from the tick after the requested number.
        lastTickReceived_ = -1;
        commandCounter_ = 0;
        settingSequence_ = 0;
        commands_.Clear();
        commandsHist_.Clear();
        histSignatures_.clear();
        myCommands_.Clear();
        mySignatures_.clear();
        signedBatches_.clear();
        lastRun_ = {};
        hostsFollowed_ = {0};
        settingQueue_.clear();
        messages_.clear();
        messagesBefore_ = 0;
        chatLines_.clear();
        chatAcknowledged_ = 0;
    }
    keysVersion_.store(-1);
    locked_.store(0);
    sessionState_.store(kStateLobby);
    loaded_.store(false);
    ready_.store(false);
    startRequested_.store(false);
    statusLate_.store(false);
    timedOut_.store(false);
    leaveRequested_.store(false);
    lag_.store(false);
    hostSlot_ = 0;
    hostSlotShown_.store(0);
    hostChange_.store(false);
    leaving_.store(false);
    droppedFromGame_.store(false);
    chosen_.store(-1);
    // Set last, so a thread that sees joined_ does not meet counters or queues of the game before.
    joined_.store(true);
}

// Clearing joined_ ends the loop in Leave, and the empty address silences SendToServer. Messages
// and queues are left as they are; BecomeJoined or CloseNetwork empties them.
void TMulti::LeaveServer() {
    joined_.store(false);
    sessionState_.store(kStateNotConnected);
    {
        TMutexLock l(playersLock_);
        game_.gameId = kNoGame;
    }
    TMutexLock l(joinLock_);
    serverAddress_ = NetAddress{};
    serverKey_ = TPeerKey{};
}

} // namespace korv::multiplayer
