// The session's client thread: what it does with each datagram and on each
// timer pass.
#include "multiplayer/session.h"

#include "multiplayer/migration_address.h"
#include "multiplayer/signatures.h"
#include "multiplayer/tick_text.h"
#include "multiplayer/wire.h"

#include <algorithm>

namespace korv::multiplayer {

namespace {

constexpr uint32_t kKeepAliveMs = 1000;
constexpr uint32_t kLanExpiryMs = 2000;
constexpr uint32_t kStatusLateMs = 4000;
constexpr uint32_t kLobbyTimeoutMs = 10000;
constexpr uint32_t kHostSilentMs = 3000;
constexpr size_t kChatResendLines = 8;
// Refusals for a wrong password this soon after the server asked for it
// answer the requests sent without it.
constexpr uint32_t kPasswordAnswerMs = 1000;

} // namespace

void TMulti::OnOpenDatagram(const Frame& f, const NetAddress& from) {
    switch (f.kind) {
    case kServerInfo: OnServerInfo(f, from); return;
    case kInfoReply: hooks_->InfoReply(f, from); return;
    case kNames: {
        Names m;
        if (Decode(f, m)) {
            TMutexLock l(serverListLock_);
            // Only the server that was asked answers.
            if (from == namesFrom_) {
                namesText_ = m.text;
            }
        }
        return;
    }
    case kJoinResult: {
        // "Busy" travels open: it only makes the join wait, and it answers
        // this join (its nonce) from the server joined.
        JoinResult m;
        if (Decode(f, m) && m.result == kJoinBusy) {
            TMutexLock l(joinLock_);
            if (joining_ && from == joinTarget_ && m.joinerNonce == joinNonce_) {
                joinCookie_ = m.serverNonce;
                joinRetryMs_.store(std::min(kJoinBackoffMaxMs, 2 * joinRetryMs_.load()));
                return;
            }
        }
        refusals_.Note(TRefusal::UnsealedKind);
        return;
    }
    default:
        // Whatever else comes open carries no proof of its sender.
        refusals_.Note(TRefusal::UnsealedKind);
        return;
    }
}

TPeerKey TMulti::SlotServerKey(int32_t slot) {
    if (slot == hostSlot_) {
        // The server this session uses: a guest's link to it is bound to its join.
        TMutexLock l(joinLock_);
        return serverKey_;
    }
    TMutexLock l(playersLock_);
    if (slot < 0 || slot >= kMaxPlayers) return {};
    return {game_.players[size_t(slot)].key, kRoleServer};
}

bool TMulti::OpenSealed(const NetAddress& from, const uint8_t* data, int32_t length, Frame& f) {
    const std::shared_ptr<TKeyring> ring = Keyring();
    {
        TMutexLock l(joinLock_);
        if (joining_ && from == joinTarget_ && data[7] == kJoinResult) {
            // The answer names the server's key; this program's own server
            // has this program's. It answers this join (its nonce), under
            // the key of the join's first answer, sealed under the link of
            // both key pairs bound to both nonces (the host's: of the key
            // pair alone).
            Frame peek;
            peek.kind = kJoinResult;
            peek.payload = data + kPacketHeaderSize;
            peek.length = length - kSealTrailerBytes - kPacketHeaderSize;
            JoinResult m;
            if (Decode(peek, m)) {
                if (m.joinerNonce != joinNonce_) {
                    refusals_.Note(TRefusal::JoinAnswerNotOurs);
                    return false;
                }
                if ((host_.load() && m.key != ring->PublicKey()) || (joinServerKeyKnown_ && m.key != joinServerKey_)) {
                    refusals_.Note(TRefusal::JoinAnswerOtherKey);
                    return false;
                }
                const TPeerKey server{m.key, kRoleServer,
                                      host_.load() ? platform::SealBinding{} : JoinBinding(m.joinerNonce, m.serverNonce)};
                if (host_.load() ? ring->Open(kRoleSession, server, data, length, f)
                                 : ring->OpenOnce(kRoleSession, server, data, length, f)) {
                    return true;
                }
            }
        }
        if (!serverAddress_.IsNone() && from == serverAddress_ &&
            ring->Open(kRoleSession, serverKey_, data, length, f)) {
            return true;
        }
    }
    if (!joined_.load()) {
        return false;
    }
    // A player's session (its "host lost"), or in a host change a player's
    // server: the host's from the server's address, any other's from the
    // address after the player's.
    std::vector<std::pair<NetAddress, TPeerKey>> peers;
    {
        TMutexLock l(playersLock_);
        for (int32_t i = 0; i < game_.playerCount && i < kMaxPlayers; ++i) {
            const tmultiplayer& p = game_.players[size_t(i)];
            if (p.address.IsNone()) continue;
            peers.push_back({p.address, {p.key, kRoleSession}});
            peers.push_back({MigrationServerAddress(p.address), {p.key, kRoleServer}});
        }
    }
    for (const auto& [address, key] : peers) {
        if (address == from && ring->Open(kRoleSession, key, data, length, f)) {
            return true;
        }
    }
    return false;
}

void TMulti::DoReceive(const NetAddress& from, const uint8_t* data, int32_t length) {
    Frame f;
    switch (ShapeOf(data, length)) {
    case TDatagramShape::Open:
        if (OpenDatagram(data, length, f)) {
            OnOpenDatagram(f, from);
        }
        return;
    case TDatagramShape::Sealed:
        if (!OpenSealed(from, data, length, f)) {
            refusals_.Note(TRefusal::TagFailed);
            return;
        }
        break;
    case TDatagramShape::Bad: return;
    }
    if (f.kind == kJoinResult) {
        OnJoinResult(f, from);
        return;
    }
    if (!joined_.load()) {
        return;
    }
    if (f.kind == kHostLost) {
        OnHostLost(f, from);
        return;
    }
    if (hostChange_.load() && OnHostChangeDatagram(f, from)) {
        return;
    }
    if (from != ServerAddress()) {
        return;
    }
    lastServerPacket_ = clock_.Now();
    switch (f.kind) {
    case kStatus: OnStatus(f); break;
    case kPlayers: OnPlayers(f); break;
    case kOptions: OnOptions(f); break;
    case kTickBatch: OnTickBatch(f); break;
    case kServerMessage: OnServerMessage(f); break;
    case kStatusBroadcast: OnStatusBroadcast(f); break;
    case kHostQuits:
        // In a running game the players elect a new host; otherwise the game
        // ends with its host.
        if (DecodeEmpty(f)) {
            if (sessionState_.load() == kStateRunning) {
                StartHostChange(true);
            } else {
                LeaveServer();
            }
        }
        break;
    case kPauseState: {
        uint8_t v = 0;
        if (DecodeByte(f, v)) {
            paused_.store(v != 0);
        }
        break;
    }
    case kLadderNames: OnLadderNames(f); break;
    case kPlayerSettings: OnPlayerSettings(f); break;
    case kPlayerKeys: OnPlayerKeys(f); break;
    default: break;
    }
}

void TMulti::OnServerInfo(const Frame& f, const NetAddress& from) {
    ServerInfo m;
    if (!Decode(f, m) || m.protocol != kProtocolVersion) {
        return;
    }
    // A LAN game answers our own query, from the server port, soon after it.
    if (!lanQueried_.load() || clock_.Now() - lanQueryAt_.load() > kLanAnswerMs || from.Port() != settings_.serverPort) {
        refusals_.Note(TRefusal::ServerInfoUnasked);
        return;
    }
    TMutexLock l(serverListLock_);
    ServerEntry* e = nullptr;
    for (ServerEntry& x : lanServers_) {
        if (x.address == from) {
            e = &x;
        }
    }
    if (e == nullptr) {
        if (lanServers_.size() >= kMaxLanServers) {
            refusals_.Note(TRefusal::LanListFull);
            return;
        }
        lanServers_.emplace_back();
        e = &lanServers_.back();
        e->address = from;
    }
    e->expiry = clock_.Now() + kLanExpiryMs;
    e->players = m.players;
    e->capacity = m.capacity;
    e->hostName = m.hostName;
    e->gameId = m.gameId;
    e->hasPassword = m.hasPassword;
    e->modName = m.modName;
    e->modVersion = m.modVersion;
}

void TMulti::OnJoinResult(const Frame& f, const NetAddress& from) {
    JoinResult m;
    if (!Decode(f, m)) {
        return;
    }
    bool accepted = false;
    {
        TMutexLock l(joinLock_);
        // Only the server the join went to answers it.
        if (!joining_ || from != joinTarget_ || joinResult_ != kJoinNoAnswer || m.result == kJoinBusy) {
            return;
        }
        // The join's first sealed answer names the server's key for the rest of it.
        joinServerKey_ = m.key;
        joinServerKeyKnown_ = true;
        if (m.result == kJoinPassword && havePassword_.load()) {
            const uint32_t now = clock_.Now();
            if (!passwordAsked_.load()) {
                // The server asks for the password: the next request carries it.
                passwordAskedAt_.store(now);
                passwordAsked_.store(true);
                resendJoin_.store(true);
                joinSignal_.Notify();
                return;
            }
            if (now - passwordAskedAt_.load() < kPasswordAnswerMs) {
                return; // the answer to a request sent before it asked
            }
        }
        serverAddress_ = from;
        serverKey_ = {m.key, kRoleServer, host_.load() ? platform::SealBinding{} : JoinBinding(m.joinerNonce, m.serverNonce)};
        serverModName_ = m.modName;
        accepted = m.result == kJoinAccepted;
        // An acceptance is published once this machine is joined: the
        // joining thread ends its wait at the result and then asks whether
        // it joined.
        if (!accepted) joinResult_ = m.result;
    }
    lastStatus_ = clock_.Now();
    lastServerPacket_ = lastStatus_;
    if (accepted) {
        BecomeJoined();
        {
            TMutexLock l(joinLock_);
            joinResult_ = kJoinAccepted;
        }
        // The first sealed datagram under the join's link makes this
        // machine a player: it goes at once.
        SendKeepAlive();
        nextKeepAlive_.store(lastStatus_ + kKeepAliveMs);
    }
    joinSignal_.Notify();
}

void TMulti::OnStatus(const Frame& f) {
    Status m;
    if (!Decode(f, m)) {
        return;
    }
    if (m.member == 0) {
        ToldNotMember();
        return;
    }
    lastStatus_ = clock_.Now();
    int32_t count;
    {
        TMutexLock l(playersLock_);
        count = game_.playerCount;
    }
    if (m.playersVersion > playersVersion_.load() || count == 0) {
        for (uint8_t kind : {kPlayersRequest, kLadderNamesRequest, kPlayerSettingsRequest, kPlayerKeysRequest}) {
            EncodeEmpty(out_, kind);
            SendToServer(out_);
        }
    } else if (keysVersion_.load() < playersVersion_.load()) {
        EncodeEmpty(out_, kPlayerKeysRequest);
        SendToServer(out_);
    }
    if (m.optionsVersion > optionsVersion_.load() || count == 0) {
        EncodeEmpty(out_, kOptionsRequest);
        SendToServer(out_);
    }
    int32_t held;
    {
        TMutexLock l(messagesLock_);
        held = messagesBefore_ + int32_t(messages_.size());
        chatAcknowledged_ = m.chatAccepted;
    }
    if (m.messagesQueued > held) {
        EncodeInt32(out_, kMessageResendRequest, held);
        SendToServer(out_);
    }
    paused_.store(m.paused != 0);
    sessionState_.store(m.state);
    // The game's speeds run from 10 to 96 ticks a second.
    msPerTick_.store(std::clamp(m.msPerTick, 10, 100));
    {
        TMutexLock l(playersLock_);
        for (int i = 0; i < kMaxPlayers; ++i) {
            game_.players[size_t(i)].present = (m.activeMask >> i) & 1;
        }
    }
    TMutexLock l(reliableLock_);
    while (!settingQueue_.empty() && settingQueue_.front().sequence <= m.settingAck) {
        settingQueue_.erase(settingQueue_.begin());
    }
}

void TMulti::ToldNotMember() {
    const uint8_t state = sessionState_.load();
    lastStatus_ = 0;
    if (hostChange_.load() || state == kStateLoading || state == kStateRunning) {
        droppedFromGame_.store(true);
        hostChange_.store(false);
        // A server of its own (a migration server, or the lost host's) goes
        // with the game.
        if (std::unique_ptr<TGameServer> s = TakeServer()) s->StopQuietly();
        host_.store(false);
    }
    LeaveServer();
}

void TMulti::OnPlayers(const Frame& f) {
    PlayersList m;
    if (!Decode(f, m) || (m.count > 0 && m.ownIndex >= m.count)) {
        return;
    }
    {
        TMutexLock l(playersLock_);
        if (!(m.version > playersVersion_.load() || game_.playerCount == 0)) {
            return;
        }
        game_.playerCount = m.count;
        game_.ownSlot = m.ownIndex;
        for (int i = 0; i < kMaxPlayers; ++i) {
            const PlayerRecord& r = m.players[size_t(i)];
            tmultiplayer& p = game_.players[size_t(i)];
            p.name = r.name;
            p.present = 1;
            p.computer = r.computer;
            p.nation = r.nation, p.team = r.team, p.position = r.position;
            p.sub2 = r.sub2, p.side = r.sub5, p.sub6 = r.sub6;
            p.rowLocked = r.rowLocked, p.sub8 = r.sub8;
            p.address = r.address;
            p.id = r.id;
            p.loaded = p.ready = p.lagging = 0;
        }
        playersVersion_.store(m.version);
    }
    // The own slot gives the command ids their slot part.
    TMutexLock t(tickLock_);
    idBase_ = int32_t(uint32_t(m.ownIndex + 1) << 28);
}

void TMulti::OnLadderNames(const Frame& f) {
    LadderNames m;
    if (!Decode(f, m)) {
        return;
    }
    TMutexLock l(playersLock_);
    if (m.version < playersVersion_.load()) {
        return;
    }
    // Only the players list advances the applied version: a newer version
    // taken from these fields would leave that version's list unasked for.
    for (int i = 0; i < kMaxPlayers; ++i) {
        game_.players[size_t(i)].ladderName = m.names[size_t(i)];
        game_.players[size_t(i)].ladderUser = m.users[size_t(i)];
    }
}

void TMulti::OnPlayerSettings(const Frame& f) {
    PlayerSettings m;
    if (!Decode(f, m)) {
        return;
    }
    TMutexLock l(playersLock_);
    if (m.version < playersVersion_.load()) {
        return;
    }
    for (int i = 0; i < kMaxPlayers; ++i) {
        tmultiplayer& p = game_.players[size_t(i)];
        p.avatar = m.slots[size_t(i)].avatar;
        p.sex = m.slots[size_t(i)].sex;
        p.spectator = m.slots[size_t(i)].spectator;
    }
}

void TMulti::OnPlayerKeys(const Frame& f) {
    PlayerKeys m;
    if (!Decode(f, m)) {
        return;
    }
    TMutexLock l(playersLock_);
    if (m.version < playersVersion_.load()) {
        return;
    }
    for (int i = 0; i < kMaxPlayers; ++i) {
        game_.players[size_t(i)].key = m.keys[size_t(i)];
    }
    keysVersion_.store(m.version);
}

void TMulti::OnOptions(const Frame& f) {
    Options m;
    if (!Decode(f, m) || m.version <= optionsVersion_.load()) {
        return;
    }
    TMutexLock l(playersLock_);
    game_.gameId = int64_t(m.gameId);
    game_.reserved = m.reserved;
    game_.map = m.map;
    for (size_t i = 0; i < 30; ++i) {
        game_.options[i] = m.options[i];
    }
    for (size_t t = 1; t <= 8; ++t) {
        game_.teamLocations[t] = m.teamLocations[t - 1];
    }
    game_.ladder = m.ladder;
    locked_.store(m.locked);
    optionsVersion_.store(m.version);
}

void TMulti::OnServerMessage(const Frame& f) {
    ServerMessage m;
    if (!Decode(f, m)) {
        return;
    }
    TMutexLock l(messagesLock_);
    if (m.index == messagesBefore_ + int32_t(messages_.size())) {
        // A full list forgets its oldest message: the newest always arrive.
        if (messages_.size() >= size_t(kMaxMessages)) {
            refusals_.Note(TRefusal::MessageListFull);
            messages_.erase(messages_.begin());
            ++messagesBefore_;
        }
        messages_.push_back(m.message);
    }
}

void TMulti::OnStatusBroadcast(const Frame& f) {
    StatusBroadcast m;
    if (!Decode(f, m)) {
        return;
    }
    bool any = false;
    {
        TMutexLock l(playersLock_);
        for (int i = 0; i < kMaxPlayers; ++i) {
            tmultiplayer& p = game_.players[size_t(i)];
            uint8_t v = m.flags[size_t(i)];
            (m.subKind == 3 ? p.loaded : m.subKind == 2 ? p.ready : p.lagging) = v;
            any = any || v != 0;
        }
    }
    lag_.store(m.subKind == 4 && any);
}

void TMulti::OnTickBatch(const Frame& f) {
    TickBatch m;
    if (!Decode(f, m)) {
        return;
    }
    // Ticks belong to a game that loads or runs; a server that has started
    // one since its last status says so in the next (asked for at once).
    const uint8_t state = sessionState_.load();
    if (state != kStateLoading && state != kStateRunning) {
        refusals_.Note(TRefusal::BatchOutsideGame);
        nextKeepAlive_.store(0);
        return;
    }
    std::array<SealPublicKey, kMaxPlayers> keys{};
    {
        TMutexLock l(playersLock_);
        for (int i = 0; i < kMaxPlayers; ++i) keys[size_t(i)] = game_.players[size_t(i)].key;
    }
    // The batch carries the signature of the server this session follows, so
    // that at a host change this session can prove what that server sent.
    if (m.signer != hostSlot_ || !BatchSigned(keys[size_t(hostSlot_)], f)) {
        refusals_.Note(TRefusal::BatchUnsigned);
        return;
    }
    std::vector<std::pair<int32_t, int32_t>> lastNumbers; // slot, number
    {
        TMutexLock l(tickLock_);
        if (int64_t(lastTickReceived_) + 1 < int64_t(m.firstTick)) {
            EncodeInt32(out_, kTickResendRequest, lastTickReceived_);
            SendToServer(out_);
            return;
        }
        const int32_t before = lastTickReceived_;
        for (size_t k = 0; k < m.ticks.size(); ++k) {
            int32_t tick = m.firstTick + int32_t(k);
            if (tick <= lastTickReceived_) {
                continue;
            }
            // The ticks waiting for the game stay inside their window; the
            // rest comes again when the game has taken some (a resend).
            if (commands_.Count() >= kMaxQueuedEntries ||
                (commands_.Count() > 0 && int64_t(tick) - commands_.Get(0)->tick >= kTickWindow)) {
                refusals_.Note(TRefusal::TickQueueFull);
                break;
            }
            const TickEntry& e = m.ticks[k];
            lastTickReceived_ = tick;
            bool any = false;
            if (!e.empty) {
                size_t signature = 0;
                for (const TickCommand& c : SplitTick(e)) {
                    int32_t slot = int32_t(uint32_t(c.id) >> 28);
                    // A command names a player slot 1..12, or 0 for a line of
                    // the server itself (server_lines.h).
                    if (slot > kMaxPlayers || (slot == 0 && c.text.empty())) {
                        continue;
                    }
                    if (slot > 0) {
                        // A player's command runs only with its owner's
                        // signature and under a number not used before: no
                        // server can invent, change or repeat it. Every
                        // machine decides alike from the same ticks.
                        const int32_t number = c.id & 0x0FFFFFFF;
                        const bool signedByOwner = signature < e.signatures.size() &&
                                                   CommandSigned(keys[size_t(slot - 1)], c.id, c.time, c.text,
                                                                 e.signatures[signature]);
                        ++signature;
                        if (!signedByOwner) {
                            refusals_.Note(TRefusal::CommandUnsigned);
                            continue;
                        }
                        if (number <= lastRun_[size_t(slot - 1)]) {
                            refusals_.Note(TRefusal::CommandReplayed);
                            continue;
                        }
                        lastRun_[size_t(slot - 1)] = number;
                        lastNumbers.emplace_back(slot - 1, number);
                    }
                    ttickentry t{};
                    t.tick = tick, t.id = c.id, t.time = c.time;
                    t.SetText(c.text);
                    commands_.Add(t);
                    any = true;
                    for (int32_t i = myCommands_.Count() - 1; i >= 0; --i) {
                        if (myCommands_.Get(i)->id == c.id) {
                            myCommands_.Delete(i);
                            mySignatures_.erase(c.id);
                        }
                    }
                }
                if (commandsHist_.Add(tick, e.id, e.time, e.text) && !histSignatures_.empty()) {
                    histSignatures_.pop_front();
                }
                histSignatures_.push_back(e.signatures);
            } else {
                if (commandsHist_.Add(tick, 0, 0, std::string()) && !histSignatures_.empty()) {
                    histSignatures_.pop_front();
                }
                histSignatures_.push_back({});
            }
            if (!any) {
                // The game learns that the tick has arrived.
                ttickentry t{};
                t.tick = tick;
                commands_.Add(t);
            }
        }
        // The batch as its server signed it, for a hand-over.
        if (lastTickReceived_ > before) {
            signedBatches_.push_back({m.firstTick, m.firstTick + int32_t(m.ticks.size()) - 1,
                                      std::vector<uint8_t>(f.payload, f.payload + f.length)});
            while (!signedBatches_.empty() && (signedBatches_.front().lastTick <= lastTickReceived_ - kTickWindow ||
                                               signedBatches_.size() > size_t(kTickWindow))) {
                signedBatches_.pop_front();
            }
        }
    }
    TMutexLock l(playersLock_);
    for (auto [slot, number] : lastNumbers) {
        game_.players[size_t(slot)].lastCommand = number;
    }
    for (tmultiplayer& p : game_.players) {
        p.lagging = 0;
    }
    lag_.store(false);
}

void TMulti::SendKeepAlive() {
    KeepAlive k;
    k.playersVersion = playersVersion_.load();
    k.optionsVersion = optionsVersion_.load();
    k.shownPlayersVersion = shownPlayersVersion_.load();
    k.loaded = loaded_.load() ? 1 : 0;
    k.ready = ready_.load() ? 1 : 0;
    {
        TMutexLock l(tickLock_);
        k.backlog = commands_.Count();
    }
    Encode(out_, k);
    SendToServer(out_);
}

void TMulti::ServerListUpkeep(uint32_t now) {
    TMutexLock l(serverListLock_);
    std::erase_if(lanServers_, [now](const ServerEntry& e) { return int32_t(now - e.expiry) > 0; });
    if (lanServers_.empty()) {
        namesText_.clear();
    }
}

void TMulti::DoTimer() {
    uint32_t now = clock_.Now();
    hooks_->ClientTimer();
    if (!joined_.load()) {
        ServerListUpkeep(now);
        return;
    }
    if (leaveRequested_.exchange(false)) {
        LeaveServer();
        return;
    }
    if (hostChange_.load()) {
        ElectHost();
        return;
    }
    uint32_t due = nextKeepAlive_.load();
    if (due == 0 || int32_t(now - due) >= 0) {
        SendKeepAlive();
        nextKeepAlive_.store(now + kKeepAliveMs);
    }
    std::vector<std::string> resend;
    int32_t from;
    {
        TMutexLock l(messagesLock_);
        from = chatAcknowledged_;
        // The first few not yet acknowledged: the server takes chat lines at
        // a rate, and the rest go when these are through.
        const size_t first = size_t(std::max(from, 0));
        for (size_t i = first; i < chatLines_.size() && i < first + kChatResendLines; ++i) {
            resend.push_back(chatLines_[i]);
        }
    }
    for (const std::string& line : resend) {
        Chat c;
        c.sequence = from++;
        c.text = line;
        Encode(out_, c);
        SendToServer(out_);
    }
    switch (sessionState_.load()) {
    case kStateLobby: {
        if (now - lastStatus_ >= kLobbyTimeoutMs) {
            timedOut_.store(true);
            LeaveServer();
            return;
        }
        statusLate_.store(now - lastStatus_ >= kStatusLateMs);
        ServerListUpkeep(now);
        std::vector<SettingChange> queue;
        {
            TMutexLock l(reliableLock_);
            queue = settingQueue_;
        }
        for (const SettingChange& s : queue) {
            Encode(out_, s);
            SendToServer(out_);
        }
        if (host_.load() && startRequested_.load()) {
            EncodeByte(out_, kStart, startMode_.load());
            SendToServer(out_);
            hooks_->LeaveChatNetwork();
            SendKeepAlive();
        }
        break;
    }
    case kStateRunning: {
        if (now - lastServerPacket_ >= kHostSilentMs) {
            TMutexLock l(playersLock_);
            game_.players[size_t(hostSlot_)].lagging = 1;
            lag_.store(true);
        }
        std::vector<Command> mine;
        {
            TMutexLock l(tickLock_);
            for (int32_t i = 0; i < myCommands_.Count(); ++i) {
                const ttickentry* e = myCommands_.Get(i);
                const auto sig = mySignatures_.find(e->id);
                mine.push_back({e->id, e->time, e->Text(), sig != mySignatures_.end() ? sig->second : TSignature{}});
            }
        }
        for (const Command& c : mine) {
            Encode(out_, c);
            SendToServer(out_);
        }
        break;
    }
    default: break;
    }
}

} // namespace korv::multiplayer
