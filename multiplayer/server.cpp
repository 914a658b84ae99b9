/*
 * Runs the host's side of a multiplayer game over a datagram port. A datagram comes in through
 * DoReceive, which finds whose key opens it, stores the sender's slot in current_ and its address
 * in sender_, and passes the frame to a handler chosen by kind and by state_. The handlers change
 * the client and computer lists and the options, raise playersVersion_ or optionsVersion_, and
 * answer through the shared buffer out_. Status replies carry these versions and the message
 * count, from which a player sees what it still has to request. DoTimer expires pending joins and
 * runs the timer of the current state. A guest becomes a client in two steps: HandleJoin stores a
 * pending join, and CompleteJoin turns it into an entry once a sealed datagram opens under its
 * key.
 */
#include "multiplayer/server.h"

#include "core/random.h"
#include "multiplayer/address_text.h"
#include "multiplayer/server_lines.h"
#include "multiplayer/wire.h"

#include <algorithm>

namespace korv::multiplayer {

namespace {

// A lobby player silent for longer than this is removed by LobbyTimer without anyone asking.
constexpr uint32_t kLobbyTimeoutMs = 5000;
// This silence in a running game counts only when a player sends a drop request; HandleDrop tests
// it, no timer here does.
constexpr uint32_t kDropSilentMs = 10000;

// Host-only setting sub-kinds: 4, 10, 11, 12, 13, 14, 16.
bool GuestMayUse(uint8_t subKind) {
    // The list names what a guest may use, so a sub-kind added to HandleSetting stays with the
    // host until it is entered here too.
    return subKind <= 3 || (subKind >= 5 && subKind <= 9) || subKind == 15 || subKind == 17 || subKind == 18;
}

// Checked before a 32-bit value from the wire is narrowed to uint8_t; without it 256 would be
// stored as 0.
bool IsByte(int32_t v) { return v >= 0 && v <= 255; }

} // namespace

// Reads up to 14 numbers separated by semicolons and stops at the first bad item, keeping what
// came before. "12;7;300" gives 12 and 7, and the other twelve entries stay 0xFF because 300 does
// not fit a byte. Empty text gives 0xFF throughout.
std::array<uint8_t, 14> ParseAvatarText(const std::string& text) {
    std::array<uint8_t, 14> out;
    out.fill(0xFF);
    size_t at = 0;
    // After the last item `at` is one past the text's size, which ends the loop: for "5" it
    // becomes 2 while the size is 1.
    for (size_t i = 0; i < out.size() && at <= text.size(); ++i) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view item(text.data() + at, end - at);
        // At most three digits are let through, so the sum below cannot pass 999 and never
        // overflows.
        if (item.empty() || item.size() > 3 ||
            !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            break;
        }
        int v = 0;
        for (char c : item) {
            v = v * 10 + (c - '0');
        }
        if (v > 255) {
            break;
        }
        out[i] = uint8_t(v);
        at = end + 1;
    }
    return out;
}

// Without a keyring in the identity the server makes its own. The last initialiser reads
// identity_, so the class must declare identity_ before keyring_: members are initialised in
// declaration order, not in the order written here.
TServer::TServer(TNetPort& port, platform::MsClock& clock, ServerIdentity identity, ServerHooks* hooks)
    : port_(port), clock_(clock), identity_(std::move(identity)), hooks_(hooks), history_(kHistorySize, "TickHist"),
      keyring_(identity_.keyring ? identity_.keyring : std::make_shared<TKeyring>()) {}

int32_t TClientInfo::BehindOfWindow() const {
    int32_t sum = 0;
    for (uint16_t ms : behindMs) sum += ms;
    return sum;
}

// Puts everything a former game left back to empty before the lobby opens, so that a server object
// can be started again after DoStop.
void TServer::DoStart() {
    clients_.clear();
    clients_.reserve(size_t(kMaxPlayers)); // room for every player at once
    computers_.clear();
    history_.Clear();
    historySignatures_.clear();
    serverLines_.clear();
    handed_.clear();
    handBase_ = -1;
    takesHandOver_ = false;
    firstTick_ = nextTick_ = 0;
    pending_.clear();
    // A new secret for each start makes the join cookies of an earlier run worthless, since
    // CookieFor mixes it into the digest.
    platform::SealRandomBytes(cookieSecret_.bytes.data(), cookieSecret_.bytes.size());
    // The game identity is a fresh draw of the network thread's own generator.
    gameId_ = int32_t(uint32_t(ThreadRandom(0x10000)) << 16 | uint32_t(ThreadRandom(0x10000)));
    optionsVersion_ = 1;
    state_ = kStateLobby;
}

// Says goodbye while the client list still holds the addresses and keys, then empties the lists. A
// running game is told only if quitOnStop_ is set and more than one active player or computer is
// in it.
void TServer::DoStop() {
    if (quitOnStop_.load() && state_ == kStateRunning && ActiveCount() > 1) {
        AnnounceHostQuit();
    }
    if (state_ == kStateLobby) {
        // Datagrams can be lost, so the message goes out four times with 100 ms between the
        // rounds, which holds up the stop of a lobby for 300 ms.
        for (int round = 0; round < 4; ++round) {
            if (round > 0) {
                clock_.Pause(100);
            }
            for (const TClientInfo& c : clients_) {
                SendNotMember(c.address, c.Peer());
            }
        }
    }
    history_.Clear();
    historySignatures_.clear();
    clients_.clear();
    computers_.clear();
}

// Computer players count as active for as long as they are listed; a client stops counting when
// DropClient clears its flag.
int32_t TServer::ActiveCount() const {
    int32_t n = int32_t(computers_.size());
    for (const TClientInfo& c : clients_) {
        n += c.active;
    }
    return n;
}

// One allowance shared by all strangers bounds what the server sends to unproven addresses. Each
// call that returns true spends from it, so callers test it last, after the frame has been found
// valid.
bool TServer::MayAnswerStranger() {
    if (strangers_.Take(clock_.Now())) {
        return true;
    }
    refusals_.Note(TRefusal::StrangerTooFast);
    return false;
}

// Returns the slot that holds the address, or -1. Entries let go have the none address and are
// skipped, or a lookup of that address would find a dropped player.
int32_t TServer::ClientIndex(const NetAddress& a) const {
    for (size_t i = 0; i < clients_.size(); ++i) {
        if (!clients_[i].address.IsNone() && clients_[i].address == a) {
            return int32_t(i);
        }
    }
    return -1;
}

// Looks among the dropped players by the address LetGo kept for them, so ClientIndex and this
// method never match an entry by the same field.
int32_t TServer::FormerClientIndex(const NetAddress& a) const {
    for (size_t i = 0; i < clients_.size(); ++i) {
        if (clients_[i].dropped && !clients_[i].formerAddress.IsNone() && clients_[i].formerAddress == a) {
            return int32_t(i);
        }
    }
    return -1;
}

// Searches the clients first and then the computers. `computer` and `index` are written only when
// the id is found; on nullptr the caller must not read them as a result. The pointer is good until
// the list it points into changes.
TClientInfo* TServer::FindById(int32_t id, bool& computer, size_t& index) {
    for (size_t i = 0; i < clients_.size(); ++i) {
        if (clients_[i].id == id) {
            computer = false, index = i;
            return &clients_[i];
        }
    }
    for (size_t i = 0; i < computers_.size(); ++i) {
        if (computers_[i].id == id) {
            computer = true, index = i;
            return &computers_[i];
        }
    }
    return nullptr;
}

// Tries positions upward from 0 and returns the first that no client or computer of the team
// holds: with 0 and 2 taken it is 1. The loop ends because n entries can block at most n
// positions. Dropped clients still hold theirs.
int32_t TServer::FirstFreePosition(int32_t team) const {
    for (int32_t pos = 0;; ++pos) {
        auto holds = [&](const TClientInfo& c) { return c.team == team && c.position == pos; };
        if (std::none_of(clients_.begin(), clients_.end(), holds) &&
            std::none_of(computers_.begin(), computers_.end(), holds)) {
            return pos;
        }
    }
}

// Works in three stages: prove who sent the datagram, answer the kinds a stranger may send, then
// hand a member's frame to the handlers of the state and to those shared by several states.
void TServer::DoReceive(const NetAddress& from, const uint8_t* data, int32_t length) {
    // Pending changes are applied before the datagram is looked at, so that it is handled under
    // the state they lead to. DoTimer does the same for times when nothing arrives.
    if (seedPending_.load()) {
        ApplyPendingSeed();
    }
    if (hostChangePending_.load()) {
        ApplyPendingHostChange();
    }
    Frame f;
    sender_ = from;
    // Cleared for each datagram, because the handlers index clients_ by it and a slot left from
    // the last sender would credit this one with another player's identity.
    current_ = -1;
    const TDatagramShape shape = ShapeOf(data, length);
    if (shape == TDatagramShape::Sealed) {
        // A player's datagram proves itself with the player's key; one from
        // an address no player holds can only be the host's own join.
        current_ = ClientIndex(from);
        // A player dropped from the game hears again, sealed, that it is no
        // member (the first word may have been lost).
        if (const int32_t former = current_ < 0 ? FormerClientIndex(from) : -1; former >= 0) {
            // If the old key does not open the datagram, the search goes on below: the same
            // address may by now hold a pending join.
            TClientInfo& c = clients_[size_t(former)];
            if (keyring_->Open(kRoleServer, c.Peer(), data, length, f)) {
                // The answer is paid from the dropped player's own status allowance, not from the
                // one that strangers share.
                if (c.statusReplies.Take(clock_.Now())) {
                    SendNotMember(from, c.Peer());
                } else {
                    refusals_.Note(TRefusal::StatusTooFast);
                }
                return;
            }
        }
        bool opened = current_ >= 0 && keyring_->Open(kRoleServer, clients_[size_t(current_)].Peer(), data, length, f);
        // A guest whose join was accepted proves with its first sealed
        // datagram that it holds the key it joined with.
        if (!opened && !pending_.empty()) {
            if (TPendingJoin* p = PendingAt(from);
                p != nullptr && keyring_->Open(kRoleServer, p->Peer(), data, length, f)) {
                // On success this same datagram is handled further down as the new player's first
                // one, so nothing it carries is lost. On failure CompleteJoin has already
                // answered.
                current_ = CompleteJoin(from);
                if (current_ < 0) {
                    return;
                }
                opened = true;
            }
        }
        // Only an address without an entry gets this far, and only a join is accepted under the
        // host's key; other kinds that open under it are refused like a wrong key.
        if (!opened && current_ < 0 && keyring_->Open(kRoleServer, {identity_.hostKey, kRoleSession}, data, length, f) &&
            f.kind == kJoin) {
            HandleJoin(f, true);
            return;
        }
        if (!opened) {
            refusals_.Note(TRefusal::TagFailed);
            // A stranger hears that it is no member (open: it proves nothing).
            if (current_ < 0 && MayAnswerStranger()) {
                SendNotMemberOpen(from);
            }
            current_ = -1;
            return;
        }
    } else if (shape == TDatagramShape::Open && OpenDatagram(data, length, f)) {
        // An unsealed frame may carry only the kinds OpenKind lists. Anything else is counted, and
        // a member's address gets no answer, as it is not a stranger.
        if (!OpenKind(f.kind)) {
            refusals_.Note(TRefusal::UnsealedKind);
            if (ClientIndex(from) < 0 && MayAnswerStranger()) {
                SendNotMemberOpen(from);
            }
            return;
        }
    } else {
        return;
    }
    const bool sealed = shape == TDatagramShape::Sealed;
    switch (f.kind) {
    case kLanQuery:
        if (DecodeEmpty(f) && MayAnswerStranger()) {
            SendServerInfo(kServerInfo);
        }
        return;
    case kInfoQuery:
        if (DecodeEmpty(f) && MayAnswerStranger()) {
            SendServerInfo(kInfoReply);
        }
        return;
    // Here the join can count as the host's only when it came sealed from the entry whose key is
    // the host's key; an open join is always a guest's.
    case kJoin: HandleJoin(f, sealed && current_ >= 0 && identity_.hostKey == clients_[size_t(current_)].key); return;
    case kNamesQuery:
        if (DecodeEmpty(f) && MayAnswerStranger()) {
            SendNames();
        }
        return;
    default: break;
    }
    if (!sealed || current_ < 0) {
        return; // an open kind sent by a player: nothing more to do
    }
    // LobbyTimer and HandleDrop measure silence from this moment. Only sealed frames of a member
    // reach it, so nobody can keep a player alive by sending open datagrams from its address.
    clients_[size_t(current_)].lastHeard = clock_.Now();
    switch (state_) {
    case kStateLobby:
        switch (f.kind) {
        case kPlayersRequest:
            if (DecodeEmpty(f)) {
                SendPlayers(clients_[size_t(current_)]);
            }
            break;
        case kOptionsRequest:
            if (DecodeEmpty(f)) {
                SendOptions(clients_[size_t(current_)]);
            }
            break;
        case kStart: HandleStart(f); break;
        case kSettingChange: HandleSetting(f); break;
        case kLadderNamesRequest:
            if (DecodeEmpty(f)) {
                SendLadderNames(clients_[size_t(current_)]);
            }
            break;
        case kPlayerSettingsRequest:
            if (DecodeEmpty(f)) {
                SendPlayerSettings(clients_[size_t(current_)]);
            }
            break;
        default: break;
        }
        break;
    case kStateHostChange:
        switch (f.kind) {
        case kCandidateReply: HandleCandidateReply(f); break;
        case kVote: HandleVote(f); break;
        case kTickBatch: HandleSurvivorTicks(f); break;
        default: break;
        }
        break;
    case kStateRunning:
        switch (f.kind) {
        case kTickResendRequest: HandleTickResend(f); break;
        case kCommand: HandleCommand(f); break;
        case kSpeedStep: HandleSpeedStep(f); break;
        default: break;
        }
        break;
    default: break;
    }
    // A handler above may have changed state_ or removed the sender, and the handlers below use
    // current_ as an index without testing it.
    if (state_ == kStateHostChange || current_ < 0) {
        return;
    }
    switch (f.kind) {
    case kKeepAlive: HandleKeepAlive(f); break;
    case kMessageResendRequest: HandleResendMessages(f); break;
    case kLeave:
        if (DecodeEmpty(f)) {
            HandleLeave();
        }
        break;
    case kDropUnresponsive: HandleDrop(f); break;
    case kChat: HandleChat(f); break;
    // The keys check the players' commands and the server's ticks in the
    // game too: a player that lacks them asks in any state.
    case kPlayerKeysRequest:
        if (DecodeEmpty(f)) {
            if (clients_[size_t(current_)].statusReplies.Take(clock_.Now())) {
                SendPlayerKeys(clients_[size_t(current_)]);
            } else {
                refusals_.Note(TRefusal::StatusTooFast);
            }
        }
        break;
    default: break;
    }
}

// Applies pending changes first, then the quit request and the expiry of joins, and last the work
// of whichever state results.
void TServer::DoTimer() {
    if (seedPending_.load()) {
        ApplyPendingSeed();
    }
    if (hostChangePending_.load()) {
        ApplyPendingHostChange();
    }
    // Reading and clearing in one atomic step means each request is served once, and one set right
    // after it waits for the next timer call.
    if (quitAnnounce_.exchange(false)) {
        if (state_ == kStateRunning && ActiveCount() > 1) {
            // The host's own player needs no message to know of the quit, so its entry is marked
            // here; otherwise EveryoneAcknowledgedQuit would wait for it.
            if (ownSlot_ >= 0 && size_t(ownSlot_) < clients_.size()) {
                clients_[size_t(ownSlot_)].quitAcknowledged = 1;
            }
            quitAcknowledgedByAll_.store(EveryoneAcknowledgedQuit());
            if (!quitAcknowledgedByAll_.load()) {
                AnnounceHostQuit();
            }
        } else {
            // With no running game, or nobody else active in it, there is nothing to wait for, so
            // the quit counts as acknowledged at once.
            quitAcknowledgedByAll_.store(true);
        }
    }
    ExpirePendingJoins();
    switch (state_) {
    case kStateLobby: LobbyTimer(); break;
    case kStateLoading: LoadingTimer(); break;
    case kStateRunning: RunningTimer(); break;
    case kStateHostChange: HostChangeTimer(); break;
    default: break;
    }
}

int32_t TServer::InfoCapacity() {
    if (state_ != kStateLobby) {
        return ListCount();
    }
    // In the lobby: the players the host's map takes, as its lobby shows
    // them, once a map is chosen; a browser takes no more players than that.
    int32_t players = 0;
    {
        // The lock covers only the read of mapCapacity_; the brace ends it before the result is
        // worked out.
        std::lock_guard<std::mutex> l(mapCapacityLock_);
        // The stored capacity belongs to the map named beside it. If the choice has moved on
        // since, it is ignored and the full player limit is reported.
        if (!map_.empty() && mapCapacity_.first == map_) players = mapCapacity_.second;
    }
    // The capacity is never reported below the players already listed: a map for 4 with 6 in the
    // list gives 6. clamp needs its lower bound not above the upper, which the list limits in
    // JoinCheck and in setting 14 keep true.
    return players >= 1 ? std::clamp(players, ListCount(), kMaxPlayers) : kMaxPlayers;
}

// Answers the address in sender_, unsealed, since a browser that asks has no key with the server.
// In the lobby the count is of listed players, later of active ones.
void TServer::SendServerInfo(uint8_t kind) {
    ServerInfo m;
    bool lobby = state_ == kStateLobby;
    m.players = uint8_t(lobby ? ListCount() : ActiveCount());
    m.capacity = uint8_t(InfoCapacity());
    m.hostName = identity_.hostName;
    // The first entry is the host's own, because HandleJoin admits nobody before it.
    if (m.hostName.empty() && !clients_.empty()) {
        m.hostName = clients_[0].name;
    }
    m.gameId = gameId_;
    m.hasPassword = identity_.password.empty() ? 0 : 1;
    m.modName = identity_.modName;
    m.modVersion = identity_.modVersionText;
    Encode(out_, kind, m);
    SendOpen(sender_, out_);
}

namespace {

// The source network of an address: an IPv4 /24, else the address without its port.
NetAddress NetworkOf(const NetAddress& a) {
    NetAddress n = a;
    n.SetPort(0);
    // Bytes 4 to 7 hold the IPv4 address, so clearing byte 7 puts all hosts of one /24 under one
    // key in networkRates_.
    if (a.IsIp()) n.bytes[7] = 0;
    return n;
}

} // namespace

// The cookie is a digest of the address and the time period under the server's secret. The server
// can work it out again when it comes back, so it need not remember whom it sent one to.
std::array<uint8_t, 16> TServer::CookieFor(const NetAddress& a, uint32_t period) const {
    uint8_t data[20];
    std::copy(a.bytes, a.bytes + 16, data);
    // The period goes in low byte first, whatever the machine's own order: 0x01020304 is stored as
    // 04 03 02 01.
    for (int i = 0; i < 4; ++i) data[16 + i] = uint8_t(period >> (8 * i));
    std::array<uint8_t, 16> out{};
    platform::SealDigest16(cookieSecret_, data, sizeof data, out.data());
    return out;
}

// Decides whether a join is worth the costlier steps that follow. It passes up to three
// allowances: one for all joiners without a valid cookie, one for the address and one for its
// network.
bool TServer::MayAdmitFrom(const NetAddress& a, const std::array<uint8_t, 16>& cookie) {
    const uint32_t now = clock_.Now();
    const uint32_t period = now / kCookiePeriodMs;
    // A cookie of this period or the last one: the joiner heard this
    // server's "busy" at its address.
    const bool known = cookie == CookieFor(a, period) || cookie == CookieFor(a, period - 1);
    // A joiner with a valid cookie does not touch the common allowance, so it can still get in
    // while a flood of unknown addresses has used that up.
    if (!known && !newJoins_.Take(now)) {
        return false;
    }
    auto take = [&](std::vector<TJoinRate>& table, const NetAddress& key, int32_t burst, int32_t perMinute) {
        auto it = std::find_if(table.begin(), table.end(), [&](const TJoinRate& r) { return r.address == key; });
        if (it == table.end()) {
            if (table.size() >= kJoinRateAddresses) {
                // A full table gives up the entry used longest ago, so its size stays bounded. An
                // address that returns after that starts with a fresh allowance.
                table.erase(std::min_element(table.begin(), table.end(),
                                             [](const TJoinRate& x, const TJoinRate& y) { return x.used < y.used; }));
            }
            table.push_back(TJoinRate{key, 0, TRateLimit::PerMinute(burst, perMinute)});
            it = table.end() - 1;
        }
        // A running count orders the entries by use even when several joins arrive within the same
        // millisecond.
        it->used = ++joinRateUses_;
        return it->rate.Take(now);
    };
    // The address first, so that an address over its rate spends nothing of its network's.
    return take(joinRates_, a, kJoinBurst, kJoinsPerMinute) &&
           take(networkRates_, NetworkOf(a), kNetworkJoinBurst, kNetworkJoinsPerMinute);
}

void TServer::SendJoinBusy(const JoinRequest& req) {
    refusals_.Note(TRefusal::JoinBusy);
    if (!MayAnswerStranger()) {
        return;
    }
    // Open and small (no larger than the request): it costs the server no
    // key exchange and proves nothing but that the joiner's nonce was heard.
    JoinResult busy;
    busy.result = kJoinBusy;
    busy.joinerNonce = req.nonce;
    // The cookie travels in the server nonce field, and the joiner sends it back as req.cookie.
    // MayAdmitFrom accepts the current period and the one before, so a cookie lasts at least one
    // full period and less than two.
    busy.serverNonce = CookieFor(sender_, clock_.Now() / kCookiePeriodMs);
    Encode(out_, busy);
    SendOpen(sender_, out_);
}

// Expired joins go first, so the result is never one that is past its time. The pointer is into
// pending_ and is void after the next insertion or removal there, including another call that
// expires something.
TServer::TPendingJoin* TServer::PendingAt(const NetAddress& a) {
    ExpirePendingJoins();
    for (TPendingJoin& p : pending_) {
        if (p.address == a) return &p;
    }
    return nullptr;
}

void TServer::ExpirePendingJoins() {
    const uint32_t now = clock_.Now();
    std::erase_if(pending_, [&](const TPendingJoin& p) {
        // Unsigned subtraction gives the right age even when the clock wraps: since 0xFFFFFFFB and
        // now 5 make 10 ms.
        if (now - p.since <= kPendingJoinMs) return false;
        refusals_.Note(TRefusal::JoinUnproven);
        // The key's link in the keyring has to go with the entry, or joins that were never
        // completed would pile up there.
        keyring_->Forget(kRoleServer, p.Peer());
        return true;
    });
}

// Returns the first reason that applies, so the order decides what a joiner is told: differences
// of program and mod come before the state of the lobby, and the password comes last.
uint8_t TServer::JoinCheck(const JoinRequest& req, bool replacing) const {
    if (req.protocol != kProtocolVersion) return kJoinProtocol;
    if (req.modName != identity_.modName) return kJoinOtherMod;
    if (req.modVersion != identity_.modVersion) return kJoinModVersion;
    if (req.modChecksum != identity_.modChecksum) return kJoinModChecksum;
    if (state_ != kStateLobby) return kJoinNotInLobby;
    // A join that takes over an existing entry adds nobody to the list, so it is let in even when
    // the list is full.
    if (!replacing && ListCount() >= kMaxPlayers) return kJoinFull;
    if (locked_) return kJoinLocked;
    // Only the first 25 characters of the server's password are compared: a joiner to a server
    // with a 30-character password must send exactly the first 25.
    if (req.password != identity_.password.substr(0, 25)) return kJoinPassword;
    return kJoinAccepted;
}

// Builds the entry from the request and from sender_, so sender_ must be the joiner's address when
// this is called. The reference returned points into clients_ and is void once entries are erased.
TClientInfo& TServer::AddClient(const JoinRequest& req, const TPeerKey& peer) {
    TClientInfo c;
    c.address = sender_;
    c.publicAddress = sender_;
    c.addressText = AddressText(sender_, false);
    c.key = peer.key;
    c.binding = peer.binding;
    c.lastHeard = clock_.Now();
    c.name = req.name;
    c.id = int16_t(++nextPlayerId_);
    c.team = 0;
    // Chosen before the entry is in the list, so that it does not count as holding a place itself.
    c.position = uint8_t(FirstFreePosition(0));
    clients_.push_back(std::move(c));
    if (clients_.size() > 1 && clients_[0].address.IsIp() && req.server.IsIp()) {
        // Other players reach the host at the address this player used.
        std::copy(req.server.bytes + 4, req.server.bytes + 8, clients_[0].publicAddress.bytes + 4);
    }
    // A raised version is how the other players find out: their next status shows it, and they ask
    // for the list again.
    ++playersVersion_;
    return clients_.back();
}

// Turns the pending join of the address into a member and returns its slot, or -1 if it may no
// longer join. It is called after a datagram has opened under the pending key.
int32_t TServer::CompleteJoin(const NetAddress& a) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const TPendingJoin& p) { return p.address == a; });
    if (it == pending_.end()) {
        return -1;
    }
    // Copied out because the erase on the next line destroys the entry the iterator points to.
    const TPendingJoin p = *it;
    pending_.erase(it);
    const int32_t old = ClientIndex(a);
    // The game may have filled, locked or started since the answer, and a
    // key is one player's however many joins carried it.
    const bool held = std::any_of(clients_.begin(), clients_.end(), [&](const TClientInfo& c) { return c.key == p.request.key; });
    // A refused join gets its notice first and only then loses its key, since the notice is sealed
    // under it.
    if (held || JoinCheck(p.request, old >= 0) != kJoinAccepted) {
        SendNotMember(a, p.Peer());
        keyring_->Forget(kRoleServer, p.Peer());
        return -1;
    }
    if (old >= 0) {
        // A player's program started again on the same address: the new key
        // has proved itself, so it takes over the entry (slot, team and
        // place), and the new session starts from nothing.
        TClientInfo& c = clients_[size_t(old)];
        // The old link is forgotten before the key changes, because c.Peer() names it by the key
        // and binding still in the entry.
        keyring_->Forget(kRoleServer, c.Peer());
        c.key = p.request.key;
        c.binding = p.Peer().binding;
        c.name = p.request.name;
        c.lastHeard = clock_.Now();
        // The versions, sequence numbers and message list restart together. If one kept its old
        // value, the restarted program, which counts from 0, would have its chat lines or settings
        // ignored.
        c.playersVersion = c.optionsVersion = c.shownPlayersVersion = 0;
        c.loaded = c.ready = 0;
        c.lastCommand = c.lastSetting = 0;
        c.messagesBefore = 0;
        c.messages.clear();
        c.chatAccepted = 0;
        ++playersVersion_;
        Announce(kMsgJoined, p.request.name, 0);
        return old;
    }
    // AddClient takes the address from sender_, so it is set here to the address the join belongs
    // to.
    sender_ = a;
    AddClient(p.request, p.Peer());
    Announce(kMsgJoined, p.request.name, 0);
    return int32_t(clients_.size()) - 1;
}

// Handles a join in order of cost: malformed and forbidden requests, repeats of an accepted or
// pending join, the rate limits, and only then a new nonce and a sealed answer. byHost says that
// the request was sealed under the host's key.
void TServer::HandleJoin(const Frame& f, bool byHost) {
    JoinRequest req;
    if (!Decode(f, req)) {
        // A program of another protocol version learns so in the answer of
        // its own version (a result byte and an empty mod name).
        Reader r(f.payload, f.length);
        // The protocol number is the first field of the request, so it can be read even when the
        // rest has a layout Decode does not know.
        const int32_t protocol = r.I32();
        if (f.kind == kJoin && r.Ok() && protocol != kProtocolVersion && !clients_.empty() && MayAnswerStranger()) {
            StartPacket(out_, kJoinResult);
            Writer w(out_);
            w.U8(kJoinProtocol);
            w.Zeros(21);
            SendOpen(sender_, out_);
        }
        return;
    }
    // The host flag is the host's own program's: only a join sealed under its
    // key carries it, never one from the network.
    if (req.host && !byHost) {
        refusals_.Note(TRefusal::HostFlagFromNetwork);
        return;
    }
    if (byHost && req.key != identity_.hostKey) {
        refusals_.Note(TRefusal::JoinOtherKey);
        return;
    }
    // The host's own client always comes first: before it, nobody is answered.
    if (clients_.empty() && !byHost) {
        return;
    }
    // Without a binding this names the host's link. A guest's link is also bound to the nonces of
    // both sides, as TPendingJoin's Peer() gives it.
    const TPeerKey joiner{req.key, kRoleSession};
    if (!joiner.Known()) {
        return; // no key to answer under
    }
    JoinResult answer;
    answer.key = keyring_->PublicKey();
    answer.joinerNonce = req.nonce;
    const int32_t member = ClientIndex(sender_);
    if (member >= 0 && clients_[size_t(member)].key == req.key) {
        // Another try of a player's join whose answer was lost: the same
        // answer again, under the player's link.
        const TClientInfo& c = clients_[size_t(member)];
        // The first 16 bytes of a binding are the joiner's nonce. Another nonce under the same key
        // means a different attempt, whose answer this binding would not fit; it gets no reply.
        const bool sameJoin = !c.Peer().Bound() || std::equal(req.nonce.begin(), req.nonce.end(), c.binding.begin());
        if (state_ == kStateLobby && sameJoin) {
            // The second half of the binding is the server's nonce, so the first answer can be
            // rebuilt without having been stored.
            std::copy(c.binding.begin() + 16, c.binding.end(), answer.serverNonce.begin());
            answer.result = kJoinAccepted;
            Encode(out_, answer);
            Send(c, out_);
        }
        return;
    }
    // A key is one player's: a stranger that joins under a player's public
    // key (which every player reads) would have the server seal for it what
    // the player takes as its own.
    if (std::any_of(clients_.begin(), clients_.end(), [&](const TClientInfo& c) { return c.key == req.key; })) {
        refusals_.Note(TRefusal::JoinKeyHeld);
        return;
    }
    if (byHost) {
        // The host's own join, sealed under its key pair.
        answer.result = JoinCheck(req, false);
        if (answer.result == kJoinAccepted) {
            // The entry is made first and the answer sent next; the joined message follows the
            // answer, so that the host's client learns of its admission before it gets messages.
            AddClient(req, joiner);
        }
        Encode(out_, answer);
        Send(sender_, joiner, out_);
        if (answer.result == kJoinAccepted) {
            Announce(kMsgJoined, req.name, 0);
        }
        return;
    }
    if (member == 0) {
        refusals_.Note(TRefusal::JoinOtherKey); // the host's entry is the host program's
        return;
    }
    // Key and nonce must both match for a repeat. It returns before the rate limits, so a joiner
    // whose answer was lost does not use up its allowance by asking again.
    if (TPendingJoin* p = PendingAt(sender_); p != nullptr && p->request.key == req.key && p->request.nonce == req.nonce) {
        // Another try of a pending join: its answer again.
        if (MayAnswerStranger()) {
            answer.serverNonce = p->serverNonce;
            answer.result = kJoinAccepted;
            Encode(out_, answer);
            Send(sender_, p->Peer(), out_);
        }
        return;
    }
    // This stands before the random nonce and the sealing, so a join over its rate costs the
    // server little more than a small open answer.
    if (!MayAdmitFrom(sender_, req.cookie)) {
        SendJoinBusy(req);
        return;
    }
    platform::SealRandomBytes(answer.serverNonce.data(), answer.serverNonce.size());
    // An address that already has an entry is checked as a replacement. Its old entry stays
    // untouched until the new key has proved itself.
    answer.result = JoinCheck(req, member >= 0);
    // The mod's name is added only for this refusal, where the joiner runs a different mod.
    if (answer.result == kJoinOtherMod) {
        answer.modName = identity_.modName;
    }
    if (answer.result != kJoinAccepted) {
        // A refusal, sealed under a binding used once: it leaves no link.
        uint8_t sealed[kMaxSealedDatagram];
        Encode(out_, answer);
        const TPeerKey once{req.key, kRoleSession, JoinBinding(req.nonce, answer.serverNonce)};
        if (const int32_t n = keyring_->SealOnce(kRoleServer, once, out_, sealed); n > 0) {
            port_.SendRaw(sender_, sealed, n);
        }
        return;
    }
    // A new try from the address replaces its pending join; a full table
    // takes no more until one proves itself or goes.
    if (TPendingJoin* p = PendingAt(sender_)) {
        // Forget comes before the erase, because p points into pending_ and would dangle
        // afterwards.
        keyring_->Forget(kRoleServer, p->Peer());
        std::erase_if(pending_, [&](const TPendingJoin& x) { return x.address == sender_; });
    }
    if (pending_.size() >= kMaxPendingJoins) {
        SendJoinBusy(req);
        return;
    }
    // The server nonce is kept with the request, so that the link's binding stays the same and a
    // repeated request gets an identical answer. The joiner takes no place in clients_ yet.
    pending_.push_back(TPendingJoin{sender_, req, answer.serverNonce, clock_.Now()});
    Encode(out_, answer);
    Send(sender_, pending_.back().Peer(), out_);
}

// Joins the clients' names with a carriage return after each and cuts the whole at 255 characters,
// so the last name may be shortened or missing.
void TServer::SendNames() {
    std::string text;
    for (const TClientInfo& c : clients_) {
        text += c.name;
        text += '\r';
    }
    Names m;
    m.text = text.substr(0, 255);
    Encode(out_, m);
    SendOpen(sender_, out_);
}

// A default Status has no member mark, and that alone tells the receiver it does not belong to the
// game; SendStatus is where the mark is set.
void TServer::SendNotMember(const NetAddress& to, const TPeerKey& peer) {
    Status s;
    Encode(out_, s);
    Send(to, peer, out_);
}

void TServer::SendNotMemberOpen(const NetAddress& to) {
    Status s;
    Encode(out_, s);
    SendOpen(to, out_);
}

// Tells a player the state, the current versions and how far its settings, chat lines and messages
// have been taken, so that it can repeat or request what is missing.
void TServer::SendStatus(const TClientInfo& c) {
    Status s;
    s.member = 1;
    s.state = state_;
    s.playersVersion = playersVersion_;
    s.optionsVersion = optionsVersion_;
    // Five ticks fall into one timer interval: an interval of 200 ms gives 40 ms per tick.
    s.msPerTick = port_.TimerInterval() / 5;
    int32_t i = 0;
    for (const TClientInfo& x : clients_) {
        if (x.active) {
            // Bit i stands for slot i, clients first and computers after them. Clients active,
            // dropped, active and then one computer set bits 0, 2 and 3, which is 13.
            s.activeMask = uint16_t(s.activeMask | (1u << i));
        }
        ++i;
    }
    for (size_t k = 0; k < computers_.size() && i < kMaxPlayers; ++k, ++i) {
        s.activeMask = uint16_t(s.activeMask | (1u << i));
    }
    s.settingAck = c.lastSetting;
    s.messagesQueued = int32_t(c.MessageCount());
    s.chatAccepted = c.chatAccepted;
    s.paused = paused_ ? 1 : 0;
    Encode(out_, s);
    Send(c, out_);
}

// Writes the clients and then the computers, cut to the size of the record. The names, settings
// and activity mask use the same order, so a position in one means the same player in the others.
void TServer::SendPlayers(const TClientInfo& to) {
    PlayersList m;
    m.version = playersVersion_;
    m.count = uint8_t(ListCount());
    size_t i = 0;
    auto put = [&](const TClientInfo& c) {
        if (i >= m.players.size()) {
            return;
        }
        PlayerRecord& r = m.players[i++];
        // A computer has no address. A client is listed with its public address, which for the
        // host may differ from the one its own datagrams come from.
        r.address = c.computer ? NetAddress{} : c.publicAddress;
        r.name = c.name;
        r.id = c.id;
        r.nation = c.nation, r.team = c.team, r.position = c.position;
        r.sub2 = c.sub2, r.sub5 = c.sub5, r.sub6 = c.sub6;
        r.rowLocked = c.rowLocked, r.sub8 = c.sub8, r.computer = c.computer;
    };
    for (size_t k = 0; k < clients_.size(); ++k) {
        // The receiver is recognised by its place in memory, so `to` must refer to the entry in
        // clients_; a copy would never match.
        if (&clients_[k] == &to) {
            m.ownIndex = uint8_t(k);
        }
        put(clients_[k]);
    }
    for (const TClientInfo& c : computers_) {
        put(c);
    }
    Encode(out_, m);
    Send(to, out_);
}

void TServer::SendOptions(const TClientInfo& to) {
    Options m;
    m.version = optionsVersion_;
    m.map = map_.substr(0, 128);
    m.gameId = gameId_;
    m.locked = locked_;
    for (size_t i = 0; i < 30; ++i) {
        // Setting 11 accepts only values from -128 to 127, so this narrowing loses nothing for
        // options set there.
        m.options[i] = int8_t(options_[i]);
    }
    // Teams 1 to 8 are sent as entries 0 to 7; team 0 has no location on the wire.
    for (size_t t = 1; t <= 8; ++t) {
        m.teamLocations[t - 1] = teamLocations_[t];
    }
    m.ladder = ladder_;
    Encode(out_, m);
    Send(to, out_);
}

// Carries the players' version, not one of its own, since a change of a ladder name raises
// playersVersion_.
void TServer::SendLadderNames(const TClientInfo& to) {
    LadderNames m;
    m.version = playersVersion_;
    size_t i = 0;
    for (const auto* list : {&clients_, &computers_}) {
        for (const TClientInfo& c : *list) {
            if (i < size_t(kMaxPlayers)) {
                m.names[i] = c.ladderName;
                m.users[i] = c.ladderUser;
                ++i;
            }
        }
    }
    Encode(out_, m);
    Send(to, out_);
}

void TServer::SendPlayerSettings(const TClientInfo& to) {
    PlayerSettings m;
    m.version = playersVersion_;
    size_t i = 0;
    for (const auto* list : {&clients_, &computers_}) {
        for (const TClientInfo& c : *list) {
            if (i < size_t(kMaxPlayers)) {
                m.slots[i].avatar = c.avatar;
                m.slots[i].sex = c.sex;
                m.slots[i].spectator = c.spectator;
                ++i;
            }
        }
    }
    Encode(out_, m);
    Send(to, out_);
}

// Only clients have keys. They come first in the slot order, so entry i is the key of slot i, and
// the entries of computers keep their default.
void TServer::SendPlayerKeys(const TClientInfo& to) {
    PlayerKeys m;
    m.version = playersVersion_;
    for (size_t i = 0; i < clients_.size() && i < m.keys.size(); ++i) m.keys[i] = clients_[i].key;
    Encode(out_, m);
    Send(to, out_);
}

void TServer::HandleKeepAlive(const Frame& f) {
    KeepAlive k;
    if (!Decode(f, k)) {
        return;
    }
    TClientInfo& c = clients_[size_t(current_)];
    // What the player reports is stored before the rate limit is tested, so a report counts even
    // when no status goes back.
    c.playersVersion = k.playersVersion;
    c.optionsVersion = k.optionsVersion;
    c.shownPlayersVersion = k.shownPlayersVersion;
    c.loaded = k.loaded;
    c.ready = k.ready;
    // A negative backlog from the wire is taken as 0.
    c.backlog = std::max(k.backlog, 0);
    if (k.hostChange) {
        // In a keep-alive this flag is the player's answer to the host's quit message, and the
        // last one to arrive completes the acknowledgement.
        c.quitAcknowledged = 1;
        quitAcknowledgedByAll_.store(EveryoneAcknowledgedQuit());
    }
    if (!c.statusReplies.Take(clock_.Now())) {
        refusals_.Note(TRefusal::StatusTooFast);
        return;
    }
    SendStatus(c);
}

void TServer::HandleResendMessages(const Frame& f) {
    int32_t from = 0;
    if (!DecodeInt32(f, from) || from < 0) {
        return;
    }
    TClientInfo& c = clients_[size_t(current_)];
    // The player asks from an index it has not received yet, so an index at or past the end means
    // there is nothing to send.
    if (size_t(from) >= c.MessageCount()) {
        return;
    }
    // A few at a time: the player asks again with its next status.
    if (!c.messageResends.Take(clock_.Now())) {
        refusals_.Note(TRefusal::MessageResendTooSoon);
        return;
    }
    const size_t end = std::min(c.MessageCount(), size_t(from) + size_t(kResendMessages));
    for (size_t i = size_t(from); i < end; ++i) {
        ServerMessage m;
        m.index = int32_t(i);
        // Indexes count from the start of the session, but forgotten messages are gone from the
        // vector. With messagesBefore 3, index 2 is sent empty and index 3 is messages[0].
        if (i >= size_t(c.messagesBefore)) m.message = c.messages[i - size_t(c.messagesBefore)];
        Encode(out_, m);
        Send(c, out_);
    }
}

// Takes the entry out for good, which moves every later client down one slot and voids references
// to it and to those after it. Callers must copy what they still need, such as the name,
// beforehand.
void TServer::RemoveClient(size_t index) {
    // The player learns that it is no member any more while the server still
    // knows its key.
    SendNotMember(clients_[index].address, clients_[index].Peer());
    keyring_->Forget(kRoleServer, clients_[index].Peer());
    clients_.erase(clients_.begin() + std::ptrdiff_t(index));
    // current_ has to follow the shift: removing slot 1 while current_ is 3 makes it 2, and
    // removing the sender itself makes it -1, which later code tests.
    if (current_ == int32_t(index)) {
        current_ = -1;
    } else if (current_ > int32_t(index)) {
        --current_;
    }
}

// Ends the traffic with a player but keeps its entry and key, so that FormerClientIndex can still
// find it and a late datagram can be answered sealed. A second call changes nothing but the
// already empty address.
void TServer::LetGo(TClientInfo& c) {
    if (!c.address.IsNone()) {
        SendNotMember(c.address, c.Peer());
        c.formerAddress = c.address;
    }
    c.address = NetAddress{};
}

// Marks the player as gone without erasing the entry, so the slots of the others stay as the
// running game knows them. c must be an element of clients_, because its slot is worked out from
// its place in the vector.
void TServer::DropClient(TClientInfo& c, uint8_t messageKind) {
    // Announced before the address is cleared, so the player that goes is sent the message too.
    Announce(messageKind, c.name, 0);
    c.active = 0;
    c.dropped = 1;
    // The player hears it first, sealed, while its key is still known.
    LetGo(c);
    // Every machine of a loading or running game marks the slot absent at the
    // same tick: the server says so in the tick stream.
    if (state_ == kStateLoading || state_ == kStateRunning) {
        serverLines_.push_back(PlayerLeftLine(int32_t(&c - clients_.data())));
    }
}

// In the lobby the entry is removed, as slots may still shift there. In a running game the player
// is only marked dropped. In any other state it just gets the notice and its entry stays.
void TServer::HandleLeave() {
    if (state_ == kStateLobby) {
        Announce(kMsgLeft, clients_[size_t(current_)].name, 0);
        RemoveClient(size_t(current_));
        ++playersVersion_;
        return;
    }
    if (state_ == kStateRunning) {
        DropClient(clients_[size_t(current_)], kMsgLeft);
        return;
    }
    const TClientInfo& c = clients_[size_t(current_)];
    SendNotMember(c.address, c.Peer());
}

void TServer::HandleDrop(const Frame& f) {
    uint8_t seen = 0;
    // The request names the state its sender saw. One that arrives after the state has changed is
    // ignored, so a request meant for loading cannot drop players from the running game.
    if (!DecodeByte(f, seen) || seen != state_) {
        return;
    }
    uint32_t now = clock_.Now();
    for (size_t i = 0; i < clients_.size(); ++i) {
        TClientInfo& c = clients_[i];
        // The server's own player is no one's to drop: a lagging host is
        // declared lost by the players (host lost) instead.
        if (c.dropped || int32_t(i) == ownSlot_) {
            continue;
        }
        // A player that the server shows lagging by its backlog counts as silent.
        const bool silent = now - c.lastHeard > kDropSilentMs || c.BehindOfWindow() >= kBehindShownMs;
        // What counts as unresponsive depends on the state: not ready in team selection, not
        // loaded while loading, silent or lagging in the running game. In other states nobody is
        // dropped.
        bool drop = (state_ == kStateTeamSelection && !c.ready) || (state_ == kStateLoading && !c.loaded) ||
                    (state_ == kStateRunning && silent);
        if (drop) {
            DropClient(c, kMsgDropped);
        }
    }
}

void TServer::LobbyTimer() {
    uint32_t now = clock_.Now();
    for (size_t i = 0; i < clients_.size();) {
        if (now - clients_[i].lastHeard > kLobbyTimeoutMs) {
            // The name is copied because RemoveClient destroys the entry, and the announcement
            // comes after it so that it goes to those who remain.
            std::string name = clients_[i].name;
            RemoveClient(i);
            ++playersVersion_;
            Announce(kMsgTimedOut, name, 0);
            // The removal has shifted the list, so the scan starts again from the front; it ends
            // because each restart has one client fewer.
            i = 0;
        } else {
            ++i;
        }
    }
}

// Appends a message to each recipient's list and sends it at once. A lost datagram is made good
// later: the status shows the count, and the player asks for the missing indexes.
void TServer::Announce(uint8_t kind, const std::string& text, int32_t sender) {
    std::string t = text.substr(0, 127);
    std::string recipients;
    bool separated = false;
    // Text before the separator lists the receiving slots as characters. "02", the separator and
    // "hello" sends "hello" to slots 0 and 2.
    size_t sep = t.find('\x01');
    if (sep != std::string::npos) {
        recipients = t.substr(0, sep);
        t = t.substr(sep + 1);
        separated = true;
    }
    MessageRecord record;
    record.kind = kind;
    record.sender = kind == kMsgChat ? sender : 0;
    record.text = t;
    for (size_t i = 0; i < clients_.size(); ++i) {
        // Messages other than chat go to everyone. A chat line goes to the slots it names and,
        // without a separator, to no one. Slots from 10 on continue in character order after '9',
        // so slot 10 is ':'.
        if (kind == kMsgChat && (!separated || recipients.find(char('0' + i)) == std::string::npos)) {
            continue;
        }
        TClientInfo& c = clients_[i];
        // A full list forgets its oldest message (a resend gives it empty):
        // whatever filled it, the next message still reaches the player.
        if (c.messages.size() >= size_t(kMaxMessages)) {
            refusals_.Note(TRefusal::RecipientListFull);
            c.messages.erase(c.messages.begin());
            ++c.messagesBefore;
        }
        c.messages.push_back(record);
        ServerMessage m;
        m.index = int32_t(c.MessageCount()) - 1;
        m.message = record;
        Encode(out_, m);
        // A dropped player still gets the message in its list, but there is no address to send it
        // to.
        if (!c.address.IsNone()) {
            Send(c, out_);
        }
    }
}

// Dropped players count as having acknowledged, since they will not answer any more; with no
// clients at all the result is true.
bool TServer::EveryoneAcknowledgedQuit() const {
    return std::all_of(clients_.begin(), clients_.end(),
                       [](const TClientInfo& c) { return c.dropped != 0 || c.quitAcknowledged != 0; });
}

void TServer::AnnounceHostQuit() {
    for (const TClientInfo& c : clients_) {
        if (!c.address.IsNone()) {
            EncodeEmpty(out_, kHostQuits);
            Send(c, out_);
        }
    }
}

void TServer::HandleChat(const Frame& f) {
    Chat m;
    if (!Decode(f, m)) {
        return;
    }
    TClientInfo& c = clients_[size_t(current_)];
    // Only the next expected line is taken. With 4 accepted, sequence 4 passes, while a repeated 3
    // or an early 5 is ignored, so lines are neither doubled nor reordered.
    if (m.sequence != c.chatAccepted) {
        return;
    }
    // Not acknowledged: the player sends it again later.
    if (!c.chatLines.Take(clock_.Now())) {
        refusals_.Note(TRefusal::ChatTooFast);
        return;
    }
    // The new count reaches the player in its next status and tells it to stop repeating the line.
    // Pause texts count as lines too.
    ++c.chatAccepted;
    if (m.text == "#PAUSE#" || m.text == "#UNPAUSE#") {
        bool pause = m.text == "#PAUSE#";
        // The new state is sent out only when it really changes, so a repeated pause causes no
        // traffic. A player that misses it sees the paused flag in its status.
        if (pause != paused_) {
            paused_ = pause;
            for (const TClientInfo& x : clients_) {
                if (!x.address.IsNone()) {
                    EncodeByte(out_, kPauseState, paused_ ? 1 : 0);
                    Send(x, out_);
                }
            }
        }
        return;
    }
    Announce(kMsgChat, m.text, current_);
}

// Applies one setting in three steps: the sequence and permission checks, the change itself, which
// notes whether the players or the options were touched, and then the new versions, the shared
// side and the replies.
void TServer::HandleSetting(const Frame& f) {
    SettingChange s;
    if (!Decode(f, s)) {
        return;
    }
    TClientInfo& me = clients_[size_t(current_)];
    // Settings are taken strictly one after another; a repeat or one that skips ahead is ignored
    // until the expected number comes.
    if (s.sequence != me.lastSetting + 1) {
        return;
    }
    // Acknowledged before the permission and range checks, so that a refused setting is not
    // repeated forever and does not block the ones after it.
    me.lastSetting = s.sequence;
    bool host = current_ == 0;
    if (!host && !GuestMayUse(s.subKind)) {
        return;
    }
    bool players = false, options = false;
    TClientInfo* subject = &me; // whose team and position decide the shared side
    // Sets a field only if the value fits a byte and differs, so that a setting without effect
    // does not raise the version and make everyone fetch the list again.
    auto setByte = [&](uint8_t& field, int32_t v) {
        if (IsByte(v) && field != uint8_t(v)) {
            field = uint8_t(v);
            players = true;
        }
    };
    switch (s.subKind) {
    case 0:
        if (me.name != s.text.substr(0, 20)) {
            me.name = s.text.substr(0, 20);
            players = true;
        }
        break;
    case 1: setByte(me.nation, s.a); break;
    case 2: setByte(me.sub2, s.a); break;
    case 3: {
        // A guest always moves itself; the host may move any player by id.
        TClientInfo* who = &me;
        // Targets 0 and -1 both mean the sender. An unknown id makes `who` null, and the move is
        // dropped below.
        if (host && s.target != 0 && s.target != -1) {
            bool computer = false;
            size_t index = 0;
            who = FindById(s.target, computer, index);
        }
        if (who == nullptr || s.a < 0 || s.a > 8) {
            break;
        }
        // Both -1 and 0xFF ask the server to pick the first free position in the team.
        int32_t pos = s.b == -1 || s.b == 0xFF ? -1 : s.b;
        if (pos < -1 || pos >= kMaxPlayers) {
            break;
        }
        if (pos == -1) {
            pos = FirstFreePosition(s.a);
        }
        if (who->team != s.a || who->position != pos) {
            who->team = uint8_t(s.a);
            who->position = uint8_t(pos);
            players = true;
        }
        // The mover, not the sender, now decides which side is brought into line after the switch.
        subject = who;
        break;
    }
    case 5: setByte(me.sub5, s.a); break;
    case 6: setByte(me.sub6, s.a); break;
    case 7: setByte(me.rowLocked, s.a); break;
    case 8: setByte(me.sub8, s.a); break;
    case 9:
        if (s.a >= 1 && s.a <= 8 && IsByte(s.b) && teamLocations_[size_t(s.a)] != uint8_t(s.b)) {
            teamLocations_[size_t(s.a)] = uint8_t(s.b);
            // A new location for a team puts its clients' nation and sub2 back to their starting
            // values, which is why the players' version is raised along with the options'.
            for (TClientInfo& c : clients_) {
                if (c.team == s.a) {
                    c.sub2 = 0;
                    c.nation = 1;
                }
            }
            players = options = true;
        }
        break;
    case 10:
        if (map_ != s.text) {
            map_ = s.text;
            // A new map makes the old sides meaningless: the clients go to team 0, each at the
            // position of its own slot, so no two of them share one.
            for (size_t i = 0; i < clients_.size(); ++i) {
                clients_[i].team = 0;
                clients_[i].position = uint8_t(i);
                clients_[i].sub2 = 0;
            }
            players = options = true;
        }
        break;
    case 11:
        // The limits match the 30 entries and the signed byte that SendOptions writes.
        if (s.a >= 0 && s.a < 30 && s.b >= -128 && s.b <= 127 && options_[size_t(s.a)] != s.b) {
            options_[size_t(s.a)] = s.b;
            options = true;
            // Changes to these two options also raise the players' version, so the player lists
            // are sent again with them.
            players = s.a == 27 || s.a == 28;
        }
        break;
    case 12:
        if (IsByte(s.a) && locked_ != uint8_t(s.a)) {
            locked_ = uint8_t(s.a);
            options = true;
        }
        break;
    case 13: {
        bool computer = false;
        size_t index = 0;
        TClientInfo* who = FindById(s.a, computer, index);
        if (who == nullptr || (!computer && index == 0)) {
            break; // the host does not remove itself
        }
        if (computer) {
            computers_.erase(computers_.begin() + std::ptrdiff_t(index));
        } else {
            std::string name = who->name;
            // Announced while the player is still listed, so it hears of its own removal. The name
            // is a copy because the entry is about to go.
            Announce(kMsgRemoved, name, 0);
            // Only the host gets here and its slot 0 is never removed, so `me` and `subject` still
            // point to a live entry afterwards; `who` does not.
            RemoveClient(index);
        }
        players = true;
        break;
    }
    case 14:
        if (s.a >= 0 && s.a <= 8 && ListCount() < kMaxPlayers) {
            TClientInfo c;
            c.computer = 1;
            c.rowLocked = 1;
            c.sub8 = 1;
            c.team = uint8_t(s.a);
            c.position = uint8_t(FirstFreePosition(0));
            c.name = std::string("COMP").append(std::to_string(computers_.size()));
            // Ids come from the same counter as those of the clients, which lets FindById search
            // both lists by one number.
            c.id = int16_t(++nextPlayerId_);
            computers_.push_back(std::move(c));
            players = true;
        }
        break;
    case 15:
        if (me.ladderName != s.text.substr(0, 32) || me.ladderUser != s.a) {
            me.ladderName = s.text.substr(0, 32);
            me.ladderUser = s.a;
            players = true;
        }
        break;
    case 16:
        if (IsByte(s.a) && ladder_ != uint8_t(s.a)) {
            ladder_ = uint8_t(s.a);
            options = true;
        }
        break;
    case 17:
        // Text that does not parse leaves entries at 0xFF. The version is raised even if nothing
        // differs, as no comparison is made here.
        me.avatar = ParseAvatarText(s.text);
        me.sex = uint8_t(s.a);
        players = true;
        break;
    case 18: setByte(me.spectator, s.a); break;
    default: break;
    }
    if (options) {
        // Raised once per setting, after the switch, however many fields changed.
        ++optionsVersion_;
    }
    if (players) {
        ++playersVersion_;
    }
    if (current_ < 0) {
        return; // the sender is gone
    }
    TClientInfo& sender = clients_[size_t(current_)];
    if (options) {
        SendOptions(sender);
    }
    if (players) {
        // Players with the same team and position share a side and must have the same nation and
        // sub values. A move with target -1 adopts those already there; any other change passes on
        // the subject's. A mover with nation 2 joining a side with nation 5 becomes 5 in the first
        // case and turns the side to 2 in the second.
        bool takeOthers = s.subKind == 3 && s.target == -1;
        for (TClientInfo& c : clients_) {
            if (&c == subject || c.team != subject->team || c.position != subject->position) {
                continue;
            }
            TClientInfo& from = takeOthers ? c : *subject;
            TClientInfo& to = takeOthers ? *subject : c;
            to.nation = from.nation, to.sub2 = from.sub2, to.sub5 = from.sub5, to.sub6 = from.sub6;
        }
        // Sent after the sides are brought into line, so the sender gets the final values. The
        // other players learn of the raised version from their next status.
        SendPlayers(sender);
        SendLadderNames(sender);
        SendPlayerSettings(sender);
    }
}

} // namespace korv::multiplayer
