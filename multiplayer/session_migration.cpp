// The session's side of a host change: on the host's quit or loss every
// remaining player starts a migration server seeded from its ticks, and all
// elect one of them by the same rule; the others are freed.
#include "multiplayer/session.h"

#include "multiplayer/migration_address.h"

#include <cstdio>

namespace korv::multiplayer {

namespace {
constexpr uint32_t kTakeOverMs = 2000;
} // namespace

std::array<TMulti::TCandidate, kMaxPlayers> TMulti::Candidates() {
    TMutexLock l(candidatesLock_);
    return candidates_;
}

bool TMulti::HostSlotLagging() {
    TMutexLock l(playersLock_);
    return game_.players[size_t(hostSlot_)].lagging != 0;
}

void TMulti::SendToPlayers(tmultipacket& p) {
    std::vector<std::pair<NetAddress, TPeerKey>> to;
    {
        TMutexLock l(playersLock_);
        for (int32_t i = 0; i < game_.playerCount && i < kMaxPlayers; ++i) {
            const tmultiplayer& x = game_.players[size_t(i)];
            if (!x.address.IsNone()) to.push_back({x.address, {x.key, kRoleSession}});
        }
    }
    for (const auto& [address, key] : to) SendSealedTo(address, key, p);
}

void TMulti::SendHostLost() {
    hooks_->ReportDisconnection();
    EncodeEmpty(mainOut_, kHostLost);
    SendToPlayers(mainOut_);
}

void TMulti::OnHostLost(const Frame& f, const NetAddress& from) {
    if (!DecodeEmpty(f) || !joined_.load() || hostChange_.load() || leaving_.load()) return;
    // Only a player of the game may declare its host lost.
    int32_t player = -1;
    {
        TMutexLock l(playersLock_);
        for (int32_t i = 0; i < game_.playerCount && i < kMaxPlayers; ++i)
            if (game_.players[size_t(i)].present != 0 && game_.players[size_t(i)].address == from) player = i;
    }
    if (player < 0) return;
    // A player's word is not enough: the host is lost for this machine only
    // when it has heard nothing from the server itself for as long, or when
    // it shows the host's slot lagging itself (the host holds the game: the
    // players decide); and a player that keeps claiming it is heard only
    // now and then.
    const uint32_t now = clock_.Now();
    if (!hostLostClaims_[size_t(player)].Take(now)) {
        refusals_.Note(TRefusal::HostLostTooFast);
        return;
    }
    if (now - lastServerPacket_ < kHostSilentMs && !HostSlotLagging()) {
        refusals_.Note(TRefusal::HostLostWhileHeard);
        return;
    }
    StartHostChange(false);
    EncodeEmpty(out_, kHostLost);
    SendToPlayers(out_);
}

void TMulti::StartHostChange(bool quit) {
    if (leaving_.load()) {
        LeaveServer();
        return;
    }
    if (hostChange_.load()) {
        SendKeepAlive();
        return;
    }
    if (quit) {
        bool wasHost = false;
        {
            TMutexLock l(playersLock_);
            wasHost = game_.ownSlot == hostSlot_;
        }
        // This machine was the host: it leaves with its server.
        if (wasHost) {
            LeaveServer();
            return;
        }
    }
    {
        TMutexLock l(candidatesLock_);
        candidates_ = {};
        handedAt_ = {};
        handed_ = {};
    }
    if (quit) {
        TMutexLock l(playersLock_);
        game_.players[size_t(hostSlot_)].present = 0;
        game_.players[size_t(hostSlot_)].address = NetAddress{};
    }
    chosen_.store(-1);
    hostChange_.store(true);
    SendKeepAlive();
    // A machine that runs a server already (the host declared lost while it
    // still runs) stands with that server in the election.
    TMutexLock l(serverLock_);
    if (leaving_.load()) return;
    if (server_) {
        int32_t own = 0;
        {
            TMutexLock p(playersLock_);
            own = game_.ownSlot;
        }
        server_->Server().RequestHostChange(own);
        return;
    }
    const bool created = CreateMigrationServer();
    if (created) SeedMigrationServer(quit);
}

bool TMulti::CreateMigrationServer() {
    ServerIdentity identity;
    ModIdentity mod = hooks_->ActiveMod();
    identity.hostName = playerName_;
    identity.modName = mod.name;
    identity.modVersion = mod.version;
    identity.modVersionText = mod.versionText;
    identity.modChecksum = mod.checksum;
    // It seals with this player's key pair: the others know its slot by it.
    identity.keyring = Keyring();
    // The migration server listens where every player expects this slot's.
    NetSettings s = settings_;
    uint16_t ownPort = 0;
    {
        TMutexLock l(playersLock_);
        if (game_.ownSlot >= 0 && game_.ownSlot < kMaxPlayers && game_.players[size_t(game_.ownSlot)].address.IsIp())
            ownPort = game_.players[size_t(game_.ownSlot)].address.Port();
    }
    if (ownPort == 0 && client_) ownPort = client_->BoundPort();
    s.serverPort = MigrationServerPort(ownPort);
    server_ = std::make_unique<TGameServer>(clock_, s, identity, this);
    if (!server_->StartMigration()) {
        server_.reset();
        return false;
    }
    return true;
}

void TMulti::SeedMigrationServer(bool quit) {
    TServer::TMigrationSeed seed;
    {
        TMutexLock l(tickLock_);
        seed.lastTick = lastTickReceived_;
        for (int32_t i = 0; i < commandsHist_.Count(); ++i) {
            seed.history.push_back(*commandsHist_.Get(i));
            seed.signatures.push_back(size_t(i) < histSignatures_.size() ? histSignatures_[size_t(i)]
                                                                          : std::vector<TSignature>{});
        }
        seed.hosts = hostsFollowed_;
    }
    const uint32_t now = clock_.Now();
    {
        TMutexLock l(playersLock_);
        for (int32_t i = 0; i < game_.playerCount && i < kMaxPlayers; ++i) {
            const tmultiplayer& p = game_.players[size_t(i)];
            TClientInfo c;
            c.active = p.present;
            // The lost host is the one player the new server does not wait for.
            c.dropped = p.present == 0 || i == hostSlot_ ? 1 : 0;
            // The lost host hears the election too, and at the take-over
            // that it is no member; a player gone before is not spoken to.
            c.address = p.present != 0 || i == hostSlot_ ? p.address : NetAddress{};
            c.key = p.key;
            c.lastCommand = p.lastCommand;
            c.name = p.name;
            c.id = p.id;
            c.lastHeard = now;
            seed.clients.push_back(c);
        }
        seed.ownSlot = game_.ownSlot;
    }
    seed.oldHostSlot = hostSlot_;
    seed.oldHostQuit = quit;
    server_->Server().SeedMigration(seed);
    server_->Thread().SetDelivering(true);
}

bool TMulti::OnHostChangeDatagram(const Frame& f, const NetAddress& from) {
    switch (f.kind) {
    case kCandidateAnnounce: {
        CandidateAnnounce m;
        if (!Decode(f, m) || m.slot < 0 || m.slot >= kMaxPlayers) return true;
        // A present player's candidate speaks from the address bound to its
        // slot: the host's running server from the server's address, any
        // other player's migration server from the port after the player's.
        const NetAddress server = ServerAddress();
        NetAddress bound;
        {
            TMutexLock l(playersLock_);
            const tmultiplayer& p = game_.players[size_t(m.slot)];
            if (m.slot >= game_.playerCount || p.present == 0) return true;
            bound = m.slot == hostSlot_ ? server : MigrationServerAddress(p.address);
        }
        // The host that quit or that the players declared lost stands no more.
        if (m.slot == hostSlot_) {
            refusals_.Note(TRefusal::CandidateLostHost);
            return true;
        }
        if (bound.IsNone() || from != bound) {
            refusals_.Note(TRefusal::CandidateNotBound);
            return true;
        }
        {
            TMutexLock l(candidatesLock_);
            candidates_[size_t(m.slot)] = {m.answered, m.nextTick, from, clock_.Now()};
        }
        CandidateReply r;
        {
            TMutexLock l(tickLock_);
            r.lastTick = lastTickReceived_;
        }
        {
            TMutexLock l(messagesLock_);
            r.chatAcknowledged = chatAcknowledged_;
            r.messagesReceived = messagesBefore_ + int32_t(messages_.size());
        }
        Encode(out_, r);
        SendSealedTo(from, SlotServerKey(m.slot), out_);
        return true;
    }
    case kHostQuits:
        SendKeepAlive();
        return true;
    case kStatus: {
        // The new server lets this player go (the host it was, declared
        // lost, or a player it dropped): the player leaves the game.
        Status m;
        const int32_t chosen = chosen_.load();
        bool fromChosen = false;
        if (chosen >= 0) {
            TMutexLock l(candidatesLock_);
            fromChosen = !candidates_[size_t(chosen)].address.IsNone() && candidates_[size_t(chosen)].address == from;
        }
        if (fromChosen && Decode(f, m) && m.member == 0) ToldNotMember();
        return true;
    }
    case kTickResendRequest: {
        int32_t after = 0;
        if (!DecodeInt32(f, after)) return true;
        // A candidate gets this machine's ticks, and not again and again.
        int32_t give = -1;
        {
            TMutexLock l(candidatesLock_);
            const uint32_t now = clock_.Now();
            for (size_t i = 0; i < candidates_.size(); ++i) {
                if (candidates_[i].address.IsNone() || candidates_[i].address != from) continue;
                if (handed_[i] && now - handedAt_[i] < kHandOverEveryMs) {
                    refusals_.Note(TRefusal::HandOverTooSoon);
                    break;
                }
                handed_[i] = true, handedAt_[i] = now;
                give = int32_t(i);
                break;
            }
        }
        if (give >= 0) HandOverTicks(from, SlotServerKey(give), after);
        return true;
    }
    case kTickBatch:
    case kStatusBroadcast: {
        const int32_t chosen = chosen_.load();
        NetAddress chosenAddress;
        if (chosen >= 0) {
            TMutexLock l(candidatesLock_);
            chosenAddress = candidates_[size_t(chosen)].address;
        }
        if (chosen < 0 || chosenAddress.IsNone() || from != chosenAddress) return true;
        // The chosen server runs the game: this session follows it.
        const TPeerKey chosenKey = SlotServerKey(chosen);
        {
            TMutexLock l(joinLock_);
            serverAddress_ = from;
            serverKey_ = chosenKey;
        }
        hostSlot_ = chosen;
        hostSlotShown_.store(chosen);
        FollowHost(chosen);
        if (std::unique_ptr<TGameServer> s = TakeServer()) s->StopQuietly();
        host_.store(false);
        lastServerPacket_ = clock_.Now();
        hostChange_.store(false);
        return true;
    }
    default: return false;
    }
}

void TMulti::HandOverTicks(const NetAddress& to, const TPeerKey& peer, int32_t after) {
    // The batches as their servers signed them: the new server can check
    // every tick against the signature of the server that sent it.
    std::vector<std::vector<uint8_t>> batches;
    {
        TMutexLock l(tickLock_);
        for (const TSignedBatch& b : signedBatches_) {
            if (b.lastTick <= after) continue;
            if (int64_t(b.firstTick) - after > kTickWindow) break; // more than a host change takes
            batches.push_back(b.payload);
        }
    }
    for (const std::vector<uint8_t>& b : batches) {
        StartPacket(out_, kTickBatch);
        PacketWrite(out_, b.data(), b.size());
        SendSealedTo(to, peer, out_);
    }
}

void TMulti::FollowHost(int32_t slot) {
    TMutexLock l(tickLock_);
    std::erase(hostsFollowed_, slot);
    hostsFollowed_.push_back(slot);
}

int32_t ElectBestCandidate(const std::array<TMulti::TCandidate, kMaxPlayers>& table, int32_t count, uint32_t now) {
    for (int32_t i = 0; i < count && i < kMaxPlayers; ++i) {
        const TMulti::TCandidate& c = table[size_t(i)];
        if (!c.address.IsNone() && now - c.heard <= TMulti::kCandidateFreshMs) return i;
    }
    return -1;
}

void TMulti::ElectHost() {
    const std::array<TCandidate, kMaxPlayers> table = Candidates();
    int32_t count = 0, own = 0;
    {
        TMutexLock l(playersLock_);
        count = game_.playerCount;
        own = game_.ownSlot;
    }
    const uint32_t now = clock_.Now();
    const int32_t best = ElectBestCandidate(table, count, now);
    if (best != chosen_.load()) {
        chosen_.store(best);
        chosenAt_ = now;
        if (best >= 0) {
            // Every candidate hears whom this player follows.
            EncodeInt32(out_, kVote, best);
            for (size_t i = 0; i < table.size(); ++i)
                if (!table[i].address.IsNone()) SendSealedTo(table[i].address, SlotServerKey(int32_t(i)), out_);
        }
        return;
    }
    if (best < 0 || best != own || now - chosenAt_ <= kTakeOverMs) return;
    {
        TMutexLock l(serverLock_);
        if (!server_) return;
        server_->Server().TakeOver();
    }
    {
        TMutexLock l(joinLock_);
        serverAddress_ = table[size_t(best)].address;
        serverKey_ = {Keyring()->PublicKey(), kRoleServer};
    }
    hostSlot_ = own;
    hostSlotShown_.store(own);
    FollowHost(own);
    host_.store(true);
    lastServerPacket_ = now;
    hostChange_.store(false);
}

} // namespace korv::multiplayer
