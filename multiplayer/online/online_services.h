#pragma once
// The program's online services in one place, built from its settings at
// start and ended at shut-down: the HTTP client that the ladder and the
// game announce share, the ladder client, the master-server thread (probing
// through the session's client socket) and the lobby chat. With the default
// settings none of them connects anywhere.
#include "multiplayer/online/internet_list.h"
#include "multiplayer/online/irc_chat.h"
#include "multiplayer/online/ladder_client.h"
#include "multiplayer/online/master_server.h"

#include <memory>
#include <string>

namespace korv::multiplayer {

class TOnlineServices {
public:
    // session: where probes go out (may be null until the session exists;
    // probes are then dropped). The session is built with Hooks().
    TOnlineServices(const std::string& programFolder, platform::MsClock& clock, IrcHooks chatHooks);
    ~TOnlineServices();
    TOnlineServices(const TOnlineServices&) = delete;
    TOnlineServices& operator=(const TOnlineServices&) = delete;

    void SetSession(TMulti* session) { session_.store(session); }
    MasterListHooks& Hooks() { return hooks_; }
    platform::HttpClient& Http() { return http_; }
    TLadderClient& Ladder() { return ladder_; }
    TMasterServerThread& Master() { return *master_; }
    TIRCThread& Chat() { return *chat_; }

private:
    platform::HttpClient http_;
    platform::HttpClient masterHttp_; // the list thread's own client
    TLadderClient ladder_;
    MasterListHooks hooks_;
    std::atomic<TMulti*> session_{nullptr};
    std::unique_ptr<TMasterServerThread> master_;
    std::unique_ptr<TIRCThread> chat_;
};

} // namespace korv::multiplayer
