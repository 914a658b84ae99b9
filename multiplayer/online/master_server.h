#pragma once
// The client of the master server, the web service that lists the games open
// on the Internet. One worker thread fetches the list, probes each listed
// server with the game protocol's info query (kind 38) through the session's
// client socket, and keeps the answers (kind 39) in TMSServers, from which
// the start screen builds its Internet list. The thread sleeps on a condition
// variable while there is nothing to do. An empty URL, or DisableMaster,
// switches all of it off: no thread, no request.
#include "multiplayer/messages.h"
#include "platform/http.h"
#include "platform/net_clock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korv::multiplayer {

struct tserverentry {
    NetAddress address;
    uint32_t expiry = 0;
    int32_t players = 0, maxPlayers = 0;
    std::string hostName; // at most 20
    int32_t gameId = 0;
    uint8_t password = 0, dedicated = 0;
    std::string modName, modVersion;
    int32_t ping = 0;
    uint32_t queryTime = 0;
};

constexpr uint32_t kMasterExpiryMs = 4000;
constexpr uint32_t kReprobeGraceMs = 1000;
constexpr uint32_t kLookupWaitMs = 2000;
constexpr uint16_t kMasterGamePort = 27963;
// A master list of more pairs ends the refresh unprobed.
constexpr size_t kMaxMasterPairs = 1000;

// The table of servers found through the master server, in the order found.
// Readers and writers exclude each other.
class TMSServers {
public:
    int32_t Count();
    // Under LockRead or LockWrite only.
    int32_t CountLocked() const { return int32_t(list_.size()); }
    tserverentry& Get(int32_t index) { return list_[size_t(index)]; }
    void Delete(int32_t index) { list_.erase(list_.begin() + index); }
    int32_t IndexOf(const std::string& addressText); // under a lock
    void Add(const tserverentry& entry);
    void UpdateServer(int32_t index, int32_t maxPlayers, int32_t players, uint32_t now);
    void LockWrite() { m_.lock(); }
    void UnlockWrite() { m_.unlock(); }
    void LockRead() { m_.lock(); }
    void UnlockRead() { m_.unlock(); }
    std::vector<tserverentry> Copy();

private:
    std::mutex m_;
    std::vector<tserverentry> list_;
};

// Reads "a.b.c.d" or "a.b.c.d:27963"; anything else (another port, a
// leading zero, a missing part) gives the empty address.
NetAddress TextToAddress(const std::string& text);
// Probes go only to unicast IPv4 addresses: not 0.x, multicast, broadcast.
bool ProbeAllowed(const NetAddress& address);

struct MasterSettings {
    std::string url;
    bool disabled = false;
    // False: no worker thread; the owner runs its passes with RunPass (a
    // fuzz target that feeds the list and the replies from its input).
    bool ownThread = true;
};

class TMasterServerThread {
public:
    using ProbeSender = std::function<void(const NetAddress&)>;
    TMasterServerThread(platform::HttpClient& http, platform::MsClock& clock, const MasterSettings& settings,
                        ProbeSender sendProbe);
    ~TMasterServerThread();
    TMasterServerThread(const TMasterServerThread&) = delete;
    TMasterServerThread& operator=(const TMasterServerThread&) = delete;

    bool Enabled() const { return !settings_.disabled && !settings_.url.empty(); }
    bool Running() const { return thread_.joinable(); }
    void Stop();

    // Main thread.
    void StartRefresh();
    void StopRefresh();
    uint8_t State();
    // Any thread; "ERROR" when off or on any failure.
    std::string GetMyIP();
    std::string GetGameAddress(int32_t game);
    // The address of game number `game`, once its server answered an info
    // query within 2000 ms of the injected clock; nothing otherwise.
    std::unique_ptr<tserverentry> LookupGame(int32_t game);
    // The start screen's flag: replies count only while it is set.
    void SetMultiplayerArea(bool on);

    // Client socket thread.
    void ReplyGenericStatusMS(const NetAddress& from, const ServerInfo& info);
    void ReprobeAndExpire();

    // One pass of the worker's work, as its thread runs it when woken: ends
    // a stopped refresh, fetches the list of a new one, or probes the next
    // listed server. True when it probed (the thread waits a millisecond
    // before the next); false also when there is nothing to do.
    bool RunPass();

    TMSServers& Servers() { return servers_; }
    // An exception ends the thread; its message goes to the error slot
    // MasterServerThreadError, which the message loop raises.
    // The start screen asks for news when shown; there are none to fetch.
    void GetNewsList() {}
    // How often the thread woke up (for the idle benchmark).
    uint64_t WakeUps();

private:
    void Execute();
    void UpdateList();
    void ProcessListFromMS();
    void AddKnownServers();
    std::string Post(const std::vector<platform::FormField>& form);

    platform::HttpClient& http_;
    platform::MsClock& clock_;
    MasterSettings settings_;
    ProbeSender sendProbe_;
    std::thread thread_;
    int clockWaiter_ = 0;

    std::mutex m_; // state, listReady, stopRequested, error, waitingForReply
    std::condition_variable cv_;
    uint8_t state_ = 0, listReady_ = 0;
    bool stopRequested_ = false, waitingForReply_ = false, area_ = false;
    NetAddress lookupAddress_; // where the game looked up was probed
    uint64_t wakeUps_ = 0;

    std::mutex listBusy_; // list_, serverCount_, nextIndex_, listTime_
    std::vector<std::string> list_;
    uint16_t nextIndex_ = 0, serverCount_ = 0;
    uint32_t listTime_ = 0;

    TMSServers servers_;
};

} // namespace korv::multiplayer
