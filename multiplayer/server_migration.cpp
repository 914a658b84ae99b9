// The server during a host change: a migration server seeded from its
// session announces itself to every player until the election lets it take
// over; then it is an ordinary running server.
#include "multiplayer/server.h"
#include "multiplayer/server_lines.h"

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
    firstTick_ = seed.lastTick - int32_t(seed.history.size()) + 1;
    nextTick_ = std::max(seed.lastTick, 0);
    // The seeded ticks count as sent: a command that reaches the new server
    // before its first batch opens the next tick instead of joining one that
    // every player has already passed.
    for (const ttickentry& e : seed.history) {
        history_.Add(e.tick, e.id, e.time, e.Text());
        history_.Get(history_.Count() - 1)->flag = 1;
    }
    clients_ = seed.clients;
    computers_.clear();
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

void TServer::HostChangeTimer() {
    const uint32_t now = clock_.Now();
    if (!takeOver_.load()) {
        int32_t agreeing = 0;
        for (const TClientInfo& c : clients_) {
            agreeing += !c.dropped && c.agrees ? 1 : 0;
        }
        CandidateAnnounce m;
        m.slot = ownSlot_;
        m.answered = agreeing;
        m.nextTick = nextTick_;
        for (const TClientInfo& c : clients_) {
            if (!c.dropped && !c.address.IsNone()) {
                Encode(out_, m);
                Send(c.address, out_);
            }
        }
        return;
    }
    takeOver_.store(false);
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
    // Nobody was heard in the host change: the silence counts from now.
    for (TClientInfo& c : clients_) {
        c.lastHeard = now;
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
    c.chatAccepted = m.chatAcknowledged;
    // Placeholders, so that the next message continues the client's numbering.
    c.messages.resize(size_t(std::clamp(m.messagesReceived, 0, 10000)));
    // A survivor that holds ticks beyond this server's history hands them
    // over before the game goes on, so that no command any survivor holds is
    // lost and every machine plays the same ticks.
    if (m.lastTick > LastHeldTick()) {
        EncodeInt32(out_, kTickResendRequest, LastHeldTick());
        Send(c.address, out_);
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
    if (!Decode(f, m) || !clients_[size_t(current_)].answered) {
        return;
    }
    for (size_t k = 0; k < m.ticks.size(); ++k) {
        const int32_t tick = m.firstTick + int32_t(k);
        if (tick != LastHeldTick() + 1) {
            continue;
        }
        const TickEntry& e = m.ticks[k];
        AppendHistory(e.empty ? 0 : e.id, e.empty ? 0 : e.time, e.empty ? std::string() : e.text);
        history_.Get(history_.Count() - 1)->flag = 1;
        nextTick_ = std::max(nextTick_, tick);
    }
}

} // namespace korv::multiplayer
