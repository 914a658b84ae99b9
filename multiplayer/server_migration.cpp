// The server during a host change: a migration server seeded from its
// session announces itself to every player until the election lets it take
// over; then it is an ordinary running server.
#include "multiplayer/server.h"
#include "multiplayer/server_lines.h"
#include "multiplayer/signatures.h"

#include <algorithm>

namespace korv::multiplayer {

void TServer::SeedMigration(const TMigrationSeed& seed) {
    std::lock_guard<std::mutex> l(seedLock_);
    pendingSeed_ = std::make_unique<TMigrationSeed>(seed);
    seedPending_.store(true);
}

void TServer::ApplyPendingSeed() {
    std::unique_ptr<TMigrationSeed> taken;
    {
        std::lock_guard<std::mutex> l(seedLock_);
        taken = std::move(pendingSeed_);
        seedPending_.store(false);
    }
    if (!taken) {
        return;
    }
    const TMigrationSeed& seed = *taken;
    speed_ = 35;
    history_.Clear();
    serverLines_.clear();
    historySignatures_.clear();
    firstTick_ = seed.lastTick - int32_t(seed.history.size()) + 1;
    nextTick_ = std::max(seed.lastTick, 0);
    // The seeded ticks count as sent: a command that reaches the new server
    // before its first batch opens the next tick instead of joining one that
    // every player has already passed.
    for (size_t i = 0; i < seed.history.size(); ++i) {
        const ttickentry& e = seed.history[i];
        history_.Add(e.tick, e.id, e.time, e.Text());
        history_.Get(history_.Count() - 1)->flag = 1;
        historySignatures_.push_back(i < seed.signatures.size() ? seed.signatures[i] : std::vector<TSignature>{});
    }
    clients_ = seed.clients;
    computers_.clear();
    handBase_ = seed.lastTick;
    takesHandOver_ = true;
    handed_.clear();
    hosts_ = seed.hosts;
    if (hosts_.empty()) hosts_.push_back(seed.oldHostSlot);
    claimedTick_ = seed.lastTick;
    takeOverAsked_ = false;
    ownSlot_ = seed.ownSlot;
    oldHostSlot_ = seed.oldHostSlot;
    oldHostQuit_ = seed.oldHostQuit;
    takeOver_.store(false);
    paused_ = false;
    state_ = kStateHostChange;
}

void TServer::ApplyPendingHostChange() {
    hostChangePending_.store(false);
    // Only a game in progress changes its host; a lobby or a loading game
    // keeps its server as it is.
    if (state_ != kStateRunning) {
        return;
    }
    ownSlot_ = oldHostSlot_ = hostChangeSlot_.load();
    oldHostQuit_ = false;
    // This server sent every tick anyone holds: nobody hands any over.
    handBase_ = LastHeldTick();
    takesHandOver_ = false;
    handed_.clear();
    claimedTick_ = handBase_;
    takeOverAsked_ = false;
    takeOver_.store(false);
    // Agreements count afresh: every player answers the announces of this
    // host change, not an earlier one.
    for (TClientInfo& c : clients_) {
        c.answered = c.agrees = 0;
    }
    paused_ = false;
    state_ = kStateHostChange;
    port_.SetTimerInterval(kBatchIntervalMs);
}

void TServer::AnnounceCandidate() {
    int32_t agreeing = 0;
    for (const TClientInfo& c : clients_) {
        agreeing += !c.dropped && c.agrees ? 1 : 0;
    }
    CandidateAnnounce m;
    m.slot = ownSlot_;
    m.answered = agreeing;
    m.nextTick = nextTick_;
    // The lost host too, when its address is known: it follows the
    // election and then hears that it is no member.
    for (const TClientInfo& c : clients_) {
        if (!c.address.IsNone()) {
            Encode(out_, m);
            Send(c, out_);
        }
    }
}

void TServer::AskForHandOvers() {
    const int32_t have = LastHandedTick();
    for (const TClientInfo& c : clients_) {
        if (c.answered && !c.address.IsNone() && c.lastTickHeld > have) {
            EncodeInt32(out_, kTickResendRequest, handBase_);
            Send(c, out_);
        }
    }
}

void TServer::HostChangeTimer() {
    const uint32_t now = clock_.Now();
    if (!takeOver_.load()) {
        AnnounceCandidate();
        return;
    }
    // A survivor that said it holds ticks beyond those handed over may hold
    // them from the old host: the new server issues no tick number a
    // survivor may hold with other content, so it waits for them a while
    // (asking again), then goes on after the last tick it can prove.
    if (takesHandOver_ && LastHandedTick() < claimedTick_) {
        if (!takeOverAsked_) {
            takeOverAsked_ = true;
            takeOverAskedAt_ = now;
            handOverAskedAt_ = now;
        }
        if (now - takeOverAskedAt_ < kHandOverWaitMs) {
            if (now - handOverAskedAt_ >= kHandOverAskMs) {
                handOverAskedAt_ = now;
                AskForHandOvers();
            }
            AnnounceCandidate();
            return;
        }
        refusals_.Note(TRefusal::HandedTickUnproven);
    }
    takeOver_.store(false);
    TakeHandedTicks();
    if (oldHostQuit_ && size_t(oldHostSlot_) < clients_.size()) {
        Announce(kMsgLeft, clients_[size_t(oldHostSlot_)].name, -1);
    }
    if (size_t(ownSlot_) < clients_.size()) {
        Announce(kMsgNewHost, clients_[size_t(ownSlot_)].name, -1);
    }
    // The old host has left the game unless its own server goes on.
    if (oldHostSlot_ != ownSlot_ && size_t(oldHostSlot_) < clients_.size()) {
        serverLines_.push_back(PlayerLeftLine(oldHostSlot_));
    }
    // A player not in the game any more (the lost host) hears it, sealed.
    for (TClientInfo& c : clients_) {
        if (c.dropped) LetGo(c);
    }
    // Nobody was heard in the host change: the silence counts from now.
    for (TClientInfo& c : clients_) {
        c.lastHeard = now;
        c.behindMs = {};
        c.behindPass = 0;
    }
    state_ = kStateRunning;
    port_.SetTimerInterval(int32_t(1000 / (speed_ / 5)));
}

void TServer::HandleCandidateReply(const Frame& f) {
    CandidateReply m;
    if (!Decode(f, m)) {
        return;
    }
    TClientInfo& c = clients_[size_t(current_)];
    if (c.answered) {
        return;
    }
    c.answered = c.agrees = 1;
    c.chatAccepted = std::max(m.chatAcknowledged, 0);
    // The next message continues the client's numbering: the messages it
    // received from the old server count as sent, none of them held.
    const int32_t received = std::clamp(m.messagesReceived, 0, kMaxMessages);
    if (c.messages.empty() || received < c.messagesBefore) {
        c.messagesBefore = received;
        c.messages.clear();
    } else {
        c.messages.resize(size_t(received - c.messagesBefore));
    }
    // A survivor that holds ticks beyond this server's history hands them
    // over before the game goes on, each batch as the server that sent it
    // signed it, so that every machine plays the same ticks.
    c.lastTickHeld = m.lastTick;
    if (takesHandOver_ && m.lastTick > handBase_) {
        claimedTick_ = std::max(claimedTick_, int32_t(std::min<int64_t>(m.lastTick, int64_t(handBase_) + kHandOverWindow)));
        EncodeInt32(out_, kTickResendRequest, handBase_);
        Send(c, out_);
    }
}

void TServer::HandleVote(const Frame& f) {
    int32_t slot = -1;
    if (!DecodeInt32(f, slot)) {
        return;
    }
    TClientInfo& c = clients_[size_t(current_)];
    if (c.answered) {
        c.agrees = slot == ownSlot_ ? 1 : 0;
    }
}

void TServer::HandleSurvivorTicks(const Frame& f) {
    TickBatch m;
    if (!takesHandOver_ || !Decode(f, m) || !clients_[size_t(current_)].answered) {
        return;
    }
    // Only what a server the players followed signed counts: a survivor can
    // hand over the old host's ticks, never make any up.
    const auto host = std::find(hosts_.begin(), hosts_.end(), int32_t(m.signer));
    if (host == hosts_.end() || size_t(m.signer) >= clients_.size() ||
        !BatchSigned(clients_[size_t(m.signer)].key, f)) {
        refusals_.Note(TRefusal::HandedTickUnsigned);
        return;
    }
    const int32_t rank = int32_t(host - hosts_.begin());
    for (size_t k = 0; k < m.ticks.size(); ++k) {
        const int64_t tick = int64_t(m.firstTick) + int64_t(k);
        if (tick <= handBase_) {
            continue;
        }
        const int64_t at = tick - handBase_ - 1;
        if (at >= kHandOverWindow) {
            refusals_.Note(TRefusal::HandedTickOutOfWindow);
            break;
        }
        if (at >= int64_t(handed_.size())) {
            handed_.resize(size_t(at) + 1);
        }
        THandedTick& h = handed_[size_t(at)];
        const TickEntry& e = m.ticks[k];
        if (h.held && h.rank == rank &&
            (h.entry.empty != e.empty || h.entry.text != e.text || h.entry.id != e.id || h.entry.time != e.time)) {
            // One server signed two contents for one tick: the first stands.
            refusals_.Note(TRefusal::HandedTickTwoContents);
            continue;
        }
        if (!h.held || rank > h.rank) {
            h = {true, rank, e};
        }
    }
}

int32_t TServer::LastHandedTick() const {
    int32_t last = handBase_;
    for (const THandedTick& h : handed_) {
        if (!h.held) break;
        ++last;
    }
    return last;
}

void TServer::TakeHandedTicks() {
    for (size_t at = 0; at < handed_.size(); ++at) {
        const int32_t tick = handBase_ + 1 + int32_t(at);
        if (tick != LastHeldTick() + 1 || !handed_[at].held) {
            break;
        }
        const TickEntry& e = handed_[at].entry;
        AppendHistory(e.empty ? 0 : e.id, e.empty ? 0 : e.time, e.empty ? std::string() : e.text,
                      e.empty ? std::vector<TSignature>{} : e.signatures);
        history_.Get(history_.Count() - 1)->flag = 1;
        nextTick_ = std::max(nextTick_, tick);
        if (e.empty) continue;
        // A command taken here is not taken again when its player repeats it.
        for (const TickCommand& c : SplitTick(e)) {
            const int32_t owner = CommandSlot(c.id);
            if (owner >= 0 && size_t(owner) < clients_.size()) {
                clients_[size_t(owner)].lastCommand = std::max(clients_[size_t(owner)].lastCommand, c.id & 0x0FFFFFFF);
            }
        }
    }
    handed_.clear();
}

} // namespace korv::multiplayer
