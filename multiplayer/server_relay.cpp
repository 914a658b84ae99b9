// The server once the host starts the game: the start gate, loading, and the
// lockstep relay of commands in batches of five ticks.
#include "multiplayer/server.h"

#include "multiplayer/server_lines.h"
#include "multiplayer/signatures.h"

#include <algorithm>
#include <cmath>

namespace korv::multiplayer {

namespace {

constexpr uint32_t kLagMs = 3000;
constexpr int32_t kTicksPerBatch = 5;
constexpr size_t kMergeBelow = 246;

} // namespace

void TServer::HandleStart(const Frame& f) {
    uint8_t mode = 0;
    // Only the host starts the game.
    if (!DecodeByte(f, mode) || current_ != 0) {
        return;
    }
    bool confirmed = true;
    for (TClientInfo& c : clients_) {
        c.loaded = 0;
        confirmed = confirmed && c.playersVersion == playersVersion_ && c.shownPlayersVersion == playersVersion_ &&
                    c.optionsVersion == optionsVersion_;
    }
    if (!confirmed) {
        return;
    }
    state_ = mode != 0 ? kStateRunning : kStateLoading;
    speed_ = 35;
    if (hooks_ != nullptr) {
        hooks_->LeaveChatNetwork();
    }
}

void TServer::BroadcastFlags(uint8_t subKind, const std::array<uint8_t, kMaxPlayers>& flags) {
    StatusBroadcast m;
    m.subKind = subKind;
    m.flags = flags;
    for (const TClientInfo& c : clients_) {
        if (!c.address.IsNone()) {
            Encode(out_, m);
            Send(c, out_);
        }
    }
}

void TServer::LoadingTimer() {
    std::array<uint8_t, kMaxPlayers> flags{};
    bool all = true;
    for (size_t i = 0; i < size_t(kMaxPlayers) && i < size_t(ListCount()); ++i) {
        bool done = i >= clients_.size() || clients_[i].loaded || clients_[i].dropped;
        flags[i] = done ? 1 : 0;
        all = all && done;
    }
    BroadcastFlags(3, flags);
    if (all) {
        state_ = kStateRunning;
    }
}

void TServer::CountBehind(TClientInfo& c, uint32_t now, bool behind) {
    const uint32_t second = now / 1000;
    if (c.behindPass == 0) {
        c.behindPass = now == 0 ? 1 : now;
        c.behindSecond = second;
        return;
    }
    // Buckets of the seconds passed since the last pass start empty.
    const uint32_t passed = second - c.behindSecond;
    for (uint32_t k = 1; k <= std::min<uint32_t>(passed, uint32_t(c.behindMs.size())); ++k) {
        c.behindMs[(c.behindSecond + k) % c.behindMs.size()] = 0;
    }
    c.behindSecond = second;
    if (behind) {
        // A pass counts for the time since the last one, at most a second.
        uint16_t& bucket = c.behindMs[second % c.behindMs.size()];
        bucket = uint16_t(std::min<uint32_t>(1000, bucket + std::min<uint32_t>(1000, now - c.behindPass)));
    }
    c.behindPass = now == 0 ? 1 : now;
}

void TServer::RunningTimer() {
    uint32_t now = clock_.Now();
    std::array<uint8_t, kMaxPlayers> lagging{};
    bool anyLag = false, anyBehind = false;
    for (size_t i = 0; i < clients_.size(); ++i) {
        TClientInfo& c = clients_[i];
        if (c.dropped) {
            continue;
        }
        // A player whose backlog holds the game is measured over the last 20
        // seconds: it lags like a silent one while it holds the game once it
        // was behind for kBehindShownMs of them, however it spaces its
        // bursts. The players decide whether to drop it (the wait-for
        // dialog); an honest slow machine stays in the game.
        const bool behind = !paused_ && c.backlog >= speed_ * 3 / 2;
        CountBehind(c, now, behind);
        const int32_t behindMs = c.BehindOfWindow();
        if (now - c.lastHeard >= kLagMs || (behind && behindMs >= kBehindShownMs)) {
            if (i < lagging.size()) {
                lagging[i] = 1;
            }
            anyLag = true;
        }
        anyBehind = anyBehind || behind;
    }
    if (anyLag || someoneLagged_) {
        BroadcastFlags(4, lagging);
    }
    someoneLagged_ = anyLag;
    AddServerLines();
    if (anyLag || anyBehind || paused_) {
        return;
    }
    while (firstTick_ + history_.Count() <= nextTick_ + kTicksPerBatch - 1) {
        AppendHistory(0, 0, std::string());
    }
    // Every player gets the same batches, signed once.
    const std::vector<tmultipacket> batches = BatchPackets(nextTick_, nextTick_ + kTicksPerBatch - 1);
    for (size_t i = 0; i < clients_.size(); ++i) {
        const TClientInfo& c = clients_[i];
        if (!c.address.IsNone() && (hooks_ == nullptr || hooks_->BatchGoesTo(int32_t(i), nextTick_ + kTicksPerBatch - 1))) {
            for (tmultipacket p : batches) {
                Send(c, p);
            }
        }
    }
    nextTick_ += kTicksPerBatch;
    if (hooks_ != nullptr) {
        hooks_->TicksSent(nextTick_ - 1);
    }
}

void TServer::AppendHistory(int32_t id, int32_t time, const std::string& text, std::vector<TSignature> signatures) {
    if (history_.Add(firstTick_ + history_.Count(), id, time, text)) {
        ++firstTick_;
        if (!historySignatures_.empty()) historySignatures_.pop_front();
    }
    historySignatures_.push_back(std::move(signatures));
}

std::vector<tmultipacket> TServer::BatchPackets(int32_t a, int32_t b) {
    std::vector<tmultipacket> out;
    if (a < firstTick_) {
        a = firstTick_; // ticks older than the history are gone
    }
    while (a <= b) {
        TickBatch batch;
        batch.firstTick = a;
        batch.signer = uint8_t(std::clamp(ownSlot_, 0, kMaxPlayers - 1));
        // Every entry takes at least a byte of the batch.
        batch.ticks.reserve(size_t(std::min(b - a + 1, kBatchEntryBytes)));
        int32_t bytes = 0;
        int32_t t = a;
        for (; t <= b; ++t) {
            ttickentry* e = history_.Get(t - firstTick_);
            TickEntry entry;
            entry.empty = e->textLength == 0;
            if (!entry.empty) {
                entry.text = e->Text();
                entry.id = e->id;
                entry.time = e->time;
                entry.signatures = historySignatures_[size_t(t - firstTick_)];
            }
            int32_t size = TickEntryBytes(entry);
            if (bytes + size > kBatchEntryBytes) {
                break;
            }
            e->flag = 1;
            bytes += size;
            batch.ticks.push_back(std::move(entry));
        }
        if (t == a) {
            break; // cannot happen: every entry fits a batch on its own
        }
        out.emplace_back();
        Encode(out.back(), batch);
        SignBatch(*keyring_, out.back());
        a = t;
    }
    return out;
}

void TServer::SendTicks(const TClientInfo& c, int32_t a, int32_t b) {
    for (tmultipacket p : BatchPackets(a, b)) {
        Send(c, p);
    }
}

void TServer::HandleCommand(const Frame& f) {
    Command m;
    if (!Decode(f, m)) {
        return;
    }
    TClientInfo& c = clients_[size_t(current_)];
    // The slot part names the sender; a command under another slot is refused,
    // so the game always learns the true sender, and the slot part 0 stays the
    // server's own (server_lines.h).
    int32_t slot = int32_t(uint32_t(m.id) >> 28);
    int32_t number = m.id & 0x0FFFFFFF;
    // The byte 0x01 separates the commands of a tick: no command text holds it.
    if (slot != current_ + 1 || number != c.lastCommand + 1 || m.text.find('\x01') != std::string::npos) {
        // Its own command again (it repeats each until it sees it) is no refusal.
        if (slot != current_ + 1 || number > c.lastCommand + 1 || m.text.find('\x01') != std::string::npos) {
            refusals_.Note(TRefusal::CommandNotOwn);
        }
        return;
    }
    // The server does not judge the owner's signature: the seal proved the
    // sender, and every member checks the signature before it runs the command.
    if (AddToTicks(m.id, m.time, m.text, &m.signature)) {
        c.lastCommand = number;
    }
}

bool TServer::AddToTicks(int32_t id, int32_t time, const std::string& command, const TSignature* signature) {
    // A full history whose oldest tick has not been sent yet takes no new
    // tick: the command is refused and its sender repeats it later. A tick
    // takes a command while its text stays below 246 bytes and the entry,
    // with the owners' signatures, fits a batch.
    bool needsEntry = history_.Count() == 0 || history_.Get(history_.Count() - 1)->flag != 0;
    if (!needsEntry) {
        const ttickentry* last = history_.Get(history_.Count() - 1);
        const std::vector<TSignature>& sigs = historySignatures_.back();
        const size_t signatures = sigs.size() + (signature != nullptr ? 1 : 0);
        const size_t entryBytes = 10 + size_t(last->textLength) + 9 + command.size() + platform::kSignatureBytes * signatures;
        needsEntry = size_t(last->textLength) + command.size() >= kMergeBelow ||
                     (last->textLength > 0 && (entryBytes > size_t(kBatchEntryBytes) ||
                                               signatures > size_t(kMaxEntrySignatures)));
    }
    if (needsEntry && history_.Count() == history_.Capacity() && firstTick_ >= nextTick_) {
        return false;
    }
    if (!needsEntry) {
        ttickentry* last = history_.Get(history_.Count() - 1);
        std::string text = last->Text();
        if (text.empty()) {
            last->id = id;
            last->time = time;
            text = command;
        } else {
            AppendTickCommand(text, id, time, command);
        }
        last->SetText(text);
        if (signature != nullptr) historySignatures_.back().push_back(*signature);
        return true;
    }
    std::vector<TSignature> sigs;
    if (signature != nullptr) sigs.push_back(*signature);
    AppendHistory(id, time, command, std::move(sigs));
    return true;
}

void TServer::AddServerLines() {
    while (!serverLines_.empty() && AddToTicks(kServerLineId, 0, serverLines_.front(), nullptr)) {
        serverLines_.erase(serverLines_.begin());
    }
}

void TServer::HandleTickResend(const Frame& f) {
    int32_t requested = 0;
    if (!DecodeInt32(f, requested) || history_.Count() == 0) {
        return;
    }
    int64_t from = int64_t(requested) + 1;
    if (from >= firstTick_ && from <= int64_t(nextTick_) - 1) {
        TClientInfo& c = clients_[size_t(current_)];
        // A window of ticks at a time: the player asks again for the rest.
        if (!c.tickResends.Take(clock_.Now())) {
            refusals_.Note(TRefusal::TickResendTooSoon);
            return;
        }
        SendTicks(c, int32_t(from), int32_t(std::min<int64_t>(nextTick_ - 1, from + kResendTicks - 1)));
    }
}

void TServer::HandleSpeedStep(const Frame& f) {
    uint8_t raw = 0;
    if (!DecodeByte(f, raw)) {
        return;
    }
    int32_t speed = speed_ + 10 * int32_t(int8_t(raw));
    if (speed < kMinSpeed || speed > kMaxSpeed) {
        refusals_.Note(TRefusal::SpeedOutOfRange);
    }
    speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed);
    port_.SetTimerInterval(int32_t(std::nearbyint(1000.0 / (double(speed_) / 5.0))));
}

} // namespace korv::multiplayer
