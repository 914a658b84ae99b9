/*
 * Keeps the list of internet games by fetching addresses from the master server, probing each one
 * and recording the answers. StartRefresh sets state 1; RunPass then fetches the list once and
 * probes one entry per pass, until state 2 marks the end and the next pass returns to 0. Answers
 * enter through ReplyGenericStatusMS, which either completes a waiting LookupGame or updates the
 * shared server list. The thread's m_ guards the state and the lookup, listBusy_ the fetched list,
 * and servers_ has its own lock; probes and posts go out with none of them held.
 */
#include "multiplayer/online/master_server.h"

#include "core/random.h"
#include <utility>
#include "multiplayer/online/web_reply.h"
#include "toolkit/error_slots.h"

namespace korv::multiplayer {

int32_t TMSServers::Count() {
    std::lock_guard<std::mutex> l(m_);
    return int32_t(list_.size());
}

// Takes no lock itself: the caller holds the list's lock, as ReplyGenericStatusMS does with
// LockRead. Returns -1 when no entry has this text.
int32_t TMSServers::IndexOf(const std::string& addressText) {
    for (size_t i = 0; i < list_.size(); ++i) {
        if (AddressText(list_[i].address) == addressText) {
            return int32_t(i);
        }
    }
    return -1;
}

void TMSServers::Add(const tserverentry& entry) {
    std::lock_guard<std::mutex> l(m_);
    list_.push_back(entry);
}

void TMSServers::UpdateServer(int32_t index, int32_t maxPlayers, int32_t players, uint32_t now) {
    std::lock_guard<std::mutex> l(m_);
    // The index was found under an earlier lock, and the list may have become shorter since; an
    // index past the end is ignored.
    if (index < 0 || size_t(index) >= list_.size()) {
        return;
    }
    tserverentry& e = list_[size_t(index)];
    e.maxPlayers = maxPlayers;
    e.players = players;
    e.expiry = now + kMasterExpiryMs;
    // A queryTime other than 0 means a probe is waiting for its answer. Probed at 10000 and
    // answered at 10045 gives ping 45; an answer with no probe outstanding keeps the old ping.
    // Clearing queryTime below is what saves the entry from removal in ReprobeAndExpire.
    if (e.queryTime != 0) {
        e.ping = int32_t(now - e.queryTime);
    }
    e.queryTime = 0;
}

std::vector<tserverentry> TMSServers::Copy() {
    std::lock_guard<std::mutex> l(m_);
    return list_;
}

// Reads "a.b.c.d", with or without the game port, and returns an empty address for text in another
// form.
NetAddress TextToAddress(const std::string& text) {
    std::string rest = text, parts[4];
    for (int i = 0; i < 3; ++i) {
        // The copy of rest is passed because rest is also the output; without it the input could
        // change while it is being split.
        SplitAt('.', std::string(rest), parts[i], rest);
    }
    std::string port;
    SplitAt(':', std::string(rest), parts[3], port);
    uint32_t ipv4 = 0;
    std::string back;
    for (int i = 0; i < 4; ++i) {
        int32_t n = 0;
        if (!ParseInt32(parts[i], n)) {
            n = 0;
        }
        ipv4 = ipv4 << 8 | (uint32_t(n) & 0xFF);
        back += (i ? "." : "") + std::to_string(n);
    }
    if (text != back && text != back + ":" + std::to_string(kMasterGamePort)) {
        return NetAddress{};
    }
    return platform::MakeIpAddress(ipv4, kMasterGamePort);
}

bool ProbeAllowed(const NetAddress& address) {
    if (!address.IsIp()) {
        return false;
    }
    uint32_t a = address.Ipv4();
    return (a >> 24) != 0 && (a >> 28) != 0xE && (a >> 28) != 0xF;
}

TMasterServerThread::TMasterServerThread(platform::HttpClient& http, platform::MsClock& clock,
                                         const MasterSettings& settings, ProbeSender sendProbe)
    : http_(http), clock_(clock), settings_(settings), sendProbe_(std::move(sendProbe)) {
    clockWaiter_ = clock_.AddWaiter([this] {
        { std::lock_guard<std::mutex> l(m_); }
        cv_.notify_all();
    });
    // Without a thread of its own, the refresh advances only when RunPass is called from outside.
    if (Enabled() && settings_.ownThread) {
        thread_ = std::thread([this] { Execute(); });
    }
}

TMasterServerThread::~TMasterServerThread() {
    // The thread must be joined before the clock waiter goes and the members it uses are
    // destroyed.
    Stop();
    clock_.RemoveWaiter(clockWaiter_);
}

void TMasterServerThread::Stop() {
    {
        std::lock_guard<std::mutex> l(m_);
        stopRequested_ = true;
    }
    cv_.notify_all();
    // The joinable test makes a second Stop harmless, such as the destructor's after an explicit
    // one. The join waits for a post in progress to finish.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TMasterServerThread::StartRefresh() {
    if (!Enabled()) {
        return;
    }
    {
        std::lock_guard<std::mutex> l(m_);
        state_ = 1;
        // Clearing listReady_ makes the next pass fetch again, even when a refresh is already
        // probing.
        listReady_ = 0;
    }
    cv_.notify_all();
}

void TMasterServerThread::StopRefresh() {
    if (!Enabled()) {
        return;
    }
    std::lock_guard<std::mutex> l(m_);
    // Only a running refresh is ended; an idle one stays at 0. No notify is needed, since the
    // thread does not sleep for long while the state is not 0.
    if (state_ == 1) {
        state_ = 2;
    }
}

uint8_t TMasterServerThread::State() {
    std::lock_guard<std::mutex> l(m_);
    return state_;
}

void TMasterServerThread::SetMultiplayerArea(bool on) {
    std::lock_guard<std::mutex> l(m_);
    area_ = on;
}

uint64_t TMasterServerThread::WakeUps() {
    std::lock_guard<std::mutex> l(m_);
    return wakeUps_;
}

// Does one step of the refresh. True means a list entry was handled and the caller should pause
// before the next; false means there is nothing to space out.
bool TMasterServerThread::RunPass() {
    bool fetch = false;
    {
        std::lock_guard<std::mutex> l(m_);
        if (state_ == 0) {
            return false;
        }
        if (state_ == 2) {
            state_ = 0;
            return false;
        }
        fetch = listReady_ == 0;
    }
    if (fetch) {
        UpdateList();
        return false;
    }
    ProcessListFromMS();
    return true;
}

void TMasterServerThread::Execute() {
    try {
        for (;;) {
            {
                std::unique_lock<std::mutex> l(m_);
                // Sleeps without polling while the state is 0. In states 1 and 2 the condition
                // already holds and the loop runs straight on.
                cv_.wait(l, [&] { return stopRequested_ || state_ != 0; });
                ++wakeUps_;
                if (stopRequested_) {
                    return;
                }
            }
            if (RunPass()) {
                // Probes go out about one a millisecond, as the datagrams
                // should not leave in one burst.
                std::unique_lock<std::mutex> l(m_);
                cv_.wait_for(l, std::chrono::milliseconds(1), [&] { return stopRequested_; });
            }
        }
    } catch (const std::exception& e) {
        // The message loop raises it as "MasterServer thread error:  " + text.
        MasterServerThreadError.Publish(e.what());
        std::lock_guard<std::mutex> l(m_);
        // Back to idle, so that State() does not go on reporting a refresh after the failure.
        state_ = 0;
    }
}

std::string TMasterServerThread::Post(const std::vector<platform::FormField>& form) {
    platform::HttpReply reply = http_.PostForm(settings_.url, form);
    // A failed post becomes an empty body, so callers need only the one IsOkReply check for
    // network and service failures alike.
    return reply.Ok() ? reply.body : std::string();
}

void TMasterServerThread::UpdateList() {
    // The seed is sent with the request and needed again to decode the reply, so both uses must
    // take the same value.
    const int32_t seed = 4 + ThreadRandom(10);
    const std::string reply = Post({{"ACTION", "GETLIST"},
                                    {"PVER", std::to_string(kProtocolVersion)},
                                    {"GETTYPE", "LIST"},
                                    {"SEED", std::to_string(seed)},
                                    {"KEEPALIVE", std::to_string(ThreadRandom(100000))}});
    bool ended = true;
    {
        std::lock_guard<std::mutex> l(listBusy_);
        if (IsOkReply(reply)) {
            SplitList(DigitShift(reply.substr(3), seed, 1), list_);
        } else {
            list_.clear();
        }
        AddKnownServers();
        // The list holds pairs of address and host name, so an odd count means a damaged reply.
        // Known servers are added as whole pairs and cannot hide that: 5 items and one known
        // server make 7, still odd, and serverCount_ becomes 0.
        if (list_.size() % 2 == 0 && !list_.empty() && list_.size() / 2 <= kMaxMasterPairs) {
            nextIndex_ = 0;
            serverCount_ = uint16_t(list_.size() / 2);
            listTime_ = clock_.Now();
            // After a failed fetch the list holds just the known servers. Their answers can still
            // be matched, but the refresh ends without probing them.
            ended = !IsOkReply(reply);
        } else {
            serverCount_ = 0;
        }
    }
    std::lock_guard<std::mutex> l(m_);
    if (ended) {
        // Set to 2 so the next pass goes idle. If StopRefresh already changed the state during the
        // post, the branch below leaves the list unready and no probe is sent.
        state_ = 2;
    } else if (state_ == 1) {
        listReady_ = 1;
    }
}

// Called with listBusy_ held. It works on a copy, so the servers' lock is not kept during the
// comparison.
void TMasterServerThread::AddKnownServers() {
    std::vector<tserverentry> known = servers_.Copy();
    for (const tserverentry& e : known) {
        const std::string text = AddressText(e.address);
        bool listed = false;
        for (size_t i = 0; i < list_.size(); i += 2) {
            listed = listed || list_[i] == text;
        }
        if (!listed) {
            list_.push_back(text);
            list_.push_back(e.hostName);
        }
    }
}

void TMasterServerThread::ProcessListFromMS() {
    NetAddress to;
    bool last = false;
    {
        std::lock_guard<std::mutex> l(listBusy_);
        // With three servers, the passes take index 0, 1 and 2, and the third already sets last.
        // This branch covers an index at or past the end, where to stays empty.
        if (nextIndex_ >= serverCount_) {
            last = true;
        } else {
            to = TextToAddress(list_[size_t(nextIndex_) * 2]);
            ++nextIndex_;
            last = nextIndex_ >= serverCount_;
        }
    }
    if (ProbeAllowed(to)) {
        sendProbe_(to);
    }
    if (last) {
        std::lock_guard<std::mutex> l(m_);
        // Checked again because the state may have changed while the probe was sent; only a
        // refresh still in state 1 is moved to 2.
        if (state_ == 1) {
            state_ = 2;
        }
    }
}

// Takes every status answer. Outside the multiplayer area all are dropped, including the one a
// LookupGame waits for.
void TMasterServerThread::ReplyGenericStatusMS(const NetAddress& from, const ServerInfo& info) {
    {
        std::lock_guard<std::mutex> l(m_);
        if (!area_) {
            return;
        }
        // The game looked up answers from the address it was probed at.
        if (waitingForReply_ && from == lookupAddress_) {
            // The lookup's answer only wakes the waiting thread; it is not entered in the server
            // list.
            waitingForReply_ = false;
            cv_.notify_all();
            return;
        }
    }
    // Refuses answers with another protocol version or impossible numbers, so that more players
    // than places, or more than 12 places, never reach the list.
    if (info.protocol != kProtocolVersion || info.players > info.capacity || info.capacity > 12) {
        return;
    }
    const std::string text = AddressText(from);
    const uint32_t now = clock_.Now();
    tserverentry entry;
    bool found = false;
    {
        std::lock_guard<std::mutex> l(listBusy_);
        // Bounded by serverCount_ rather than the list's size, because a damaged list has count 0
        // and may lack the host name at k * 2 + 1.
        for (size_t k = 0; k < serverCount_; ++k) {
            // An item with ":27963" written out is the same server.
            if (list_[k * 2] == text || TextToAddress(list_[k * 2]) == from) {
                found = true;
                entry.address = from;
                entry.players = info.players;
                entry.maxPlayers = info.capacity;
                entry.gameId = info.gameId;
                entry.password = info.hasPassword;
                entry.dedicated = info.dedicated;
                entry.modName = info.modName;
                entry.modVersion = info.modVersion;
                entry.hostName = list_[k * 2 + 1].substr(0, 20);
                // Probes from the list carry no time of their own, so the first ping counts from
                // when the list was ready: 5000 to 5080 gives 80.
                entry.ping = int32_t(now - listTime_);
                entry.queryTime = 0;
                entry.expiry = now + kMasterExpiryMs;
            }
        }
    }
    servers_.LockRead();
    const int32_t index = servers_.IndexOf(text);
    servers_.UnlockRead();
    // A known server is refreshed even if the fetched list lacks it. An unknown one is added only
    // when that list named it, so an unasked answer creates no entry.
    if (index >= 0) {
        servers_.UpdateServer(index, info.capacity, info.players, now);
    } else if (found) {
        servers_.Add(entry);
    }
}

void TMasterServerThread::ReprobeAndExpire() {
    const uint32_t now = clock_.Now();
    std::vector<NetAddress> probes;
    servers_.LockWrite();
    for (int32_t i = 0; i < servers_.CountLocked();) {
        tserverentry& e = servers_.Get(i);
        // The signed difference stays right when the 32-bit clock wraps: expiry 0xFFFFFFF0 and now
        // 0x10 give 32, not a huge negative number.
        const int32_t late = int32_t(now - e.expiry);
        // First stage: an expired entry is probed once and stays listed. An answer sets queryTime
        // to 0 and a new expiry through UpdateServer; without one, the next branch removes it
        // after the grace time.
        if (late >= 0 && e.queryTime == 0) {
            e.queryTime = now;
            probes.push_back(e.address);
        } else if (late > int32_t(kReprobeGraceMs) && e.queryTime != 0) {
            // Unanswered: gone. The walk goes on at the entry that moved up.
            servers_.Delete(i);
            continue;
        }
        ++i;
    }
    servers_.UnlockWrite();
    // Sent after the unlock, so the list is not blocked while datagrams go out.
    for (const NetAddress& a : probes) {
        if (ProbeAllowed(a)) {
            sendProbe_(a);
        }
    }
}

std::string TMasterServerThread::GetMyIP() {
    if (!Enabled()) {
        return "ERROR";
    }
    const std::string reply = Post({{"ACTION", "GETMYIP"}});
    return IsOkReply(reply) ? reply.substr(3) : "ERROR";
}

// Returns the decoded address text, or "ERROR" when the service is off or the request fails.
std::string TMasterServerThread::GetGameAddress(int32_t game) {
    if (!Enabled()) {
        return "ERROR";
    }
    const int32_t seed = 4 + ThreadRandom(10);
    const std::string reply = Post({{"ACTION", "GETLIST"},
                                    {"GETTYPE", "IP"},
                                    {"SEED", std::to_string(seed)},
                                    {"GID", std::to_string(game)}});
    return IsOkReply(reply) ? DigitShift(reply.substr(3), seed, 1) : "ERROR";
}

// Blocks the caller until the game answers, the time is over or Stop is called; the last two give
// null. The entry returned has only its address filled. One flag and one address serve the wait,
// so there is room for one lookup at a time.
std::unique_ptr<tserverentry> TMasterServerThread::LookupGame(int32_t game) {
    if (!Enabled()) {
        return nullptr;
    }
    const std::string text = GetGameAddress(game);
    if (text == "ERROR" || text == "TIMEOUT") {
        return nullptr;
    }
    const NetAddress to = TextToAddress(text);
    if (!ProbeAllowed(to)) {
        return nullptr;
    }
    const uint32_t start = clock_.Now();
    {
        std::lock_guard<std::mutex> l(m_);
        // Set before the probe leaves; otherwise a quick answer would find no lookup waiting and
        // be treated as an ordinary status.
        waitingForReply_ = true;
        lookupAddress_ = to;
    }
    sendProbe_(to);
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
        // Tested before the time limit, so an answer that came in just before the wait ran out
        // still counts.
        if (!waitingForReply_) {
            auto entry = std::make_unique<tserverentry>();
            entry->address = to;
            return entry;
        }
        const uint32_t waited = clock_.Now() - start;
        if (waited > kLookupWaitMs || stopRequested_) {
            waitingForReply_ = false;
            return nullptr;
        }
        // The extra 1 ms is needed because the limit test is "greater than": waking at exactly
        // kLookupWaitMs would not end the wait. A negative timeout means waiting for a notify,
        // which the clock waiter from the constructor also gives.
        const int timeout = clock_.PollTimeout(int32_t(kLookupWaitMs - waited + 1));
        if (timeout < 0) {
            cv_.wait(l);
        } else {
            cv_.wait_for(l, std::chrono::milliseconds(timeout));
        }
    }
}

} // namespace korv::multiplayer
