// The server during a host change: a migration server seeded from its
// session announces itself to every player until the election lets it take
// over; then it is an ordinary running server.
#include "multiplayer/server.h"
#include "multiplayer/server_lines.h"

#include <algorithm>
#include <bit>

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
    handBase_ = seed.lastTick;
    takesHandOver_ = true;
    handed_.clear();
    ownPending_ = seed.ownPending;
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
    ownPending_.clear();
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
                Send(c, out_);
            }
        }
        return;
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
    // over before the game goes on, so that no command any survivor holds is
    // lost and every machine plays the same ticks. Each survivor that holds
    // more hands over all it holds beyond, so that every one vouches for its
    // own commands there.
    if (takesHandOver_ && m.lastTick > handBase_) {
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
    if (!takesHandOver_ || !Decode(f, m) || !clients_[size_t(current_)].answered || current_ >= kMaxPlayers) {
        return;
    }
    const uint16_t voucher = uint16_t(1u << current_);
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
        if (at > int64_t(handed_.size())) {
            break; // a gap: nothing later follows on
        }
        if (at == int64_t(handed_.size())) {
            handed_.emplace_back();
        }
        handed_[size_t(at)].holders |= voucher;
        std::vector<THandedCommand>& held = handed_[size_t(at)].commands;
        if (!m.ticks[k].empty) {
            for (TickCommand& c : SplitTick(m.ticks[k])) {
                auto same = std::find_if(held.begin(), held.end(), [&](const THandedCommand& h) { return h.command == c; });
                if (same != held.end()) {
                    same->vouchers |= voucher;
                } else if (held.size() < size_t(kMaxPlayers) * 32) {
                    held.push_back({std::move(c), voucher});
                }
            }
        }
    }
}

bool TServer::Vouched(const TickCommand& c, uint16_t vouchers) const {
    const int32_t owner = CommandSlot(c.id);
    if (owner == -2) {
        return false;
    }
    // A player still in the game vouches for its own commands: in its own
    // hand-over, or (the own slot) by holding them still unseen.
    if (owner >= 0 && size_t(owner) < clients_.size() && !clients_[size_t(owner)].dropped) {
        if (owner == ownSlot_ &&
            std::find(ownPending_.begin(), ownPending_.end(), c) != ownPending_.end()) {
            return true;
        }
        return (vouchers >> owner) & 1;
    }
    // The server's own lines and the commands of players gone: two
    // survivors must have held them.
    return std::popcount(vouchers) >= 2;
}

bool TServer::Confirmed(const THandedTick& t) const {
    // Another survivor held the tick too, or a command of it is its owner's.
    if (std::popcount(t.holders) >= 2) {
        return true;
    }
    return std::any_of(t.commands.begin(), t.commands.end(), [&](const THandedCommand& h) {
        return CommandSlot(h.command.id) >= 0 && Vouched(h.command, h.vouchers);
    });
}

void TServer::TakeHandedTicks() {
    for (size_t at = 0; at < handed_.size(); ++at) {
        const int32_t tick = handBase_ + 1 + int32_t(at);
        if (tick != LastHeldTick() + 1) {
            break;
        }
        // The game goes on from the first tick nobody else confirms: one
        // survivor alone cannot make everyone play ticks (empty or not) that
        // no other machine holds.
        if (!Confirmed(handed_[at])) {
            refusals_.Note(TRefusal::HandedTickUnconfirmed);
            break;
        }
        std::vector<TickCommand> kept;
        for (const THandedCommand& h : handed_[at].commands) {
            if (Vouched(h.command, h.vouchers)) {
                kept.push_back(h.command);
            } else {
                refusals_.Note(TRefusal::HandedCommandUnvouched);
            }
        }
        const TickEntry e = JoinTick(kept);
        AppendHistory(e.empty ? 0 : e.id, e.empty ? 0 : e.time, e.text);
        history_.Get(history_.Count() - 1)->flag = 1;
        nextTick_ = std::max(nextTick_, tick);
        // A command taken here is not taken again when its player repeats it.
        for (const TickCommand& c : kept) {
            const int32_t owner = CommandSlot(c.id);
            if (owner >= 0 && size_t(owner) < clients_.size()) {
                clients_[size_t(owner)].lastCommand = std::max(clients_[size_t(owner)].lastCommand, c.id & 0x0FFFFFFF);
            }
        }
    }
    handed_.clear();
}

} // namespace korv::multiplayer
