#pragma once
// The program-wide values of the multiplayer front end: the game password,
// the typed join address, whether the start screen opened the network, the
// wait-for dialog's permission and the Internet game of the start-up's link.
// Main thread only. The password is never written to a log.
#include "multiplayer/online/master_server.h"

#include <string>

namespace korv::multiplayer {

inline constexpr size_t kMaxGamePassword = 20;

struct TMultiStartState {
    std::string GamePassword; // empty: none
    bool JoinByAddress = false;
    NetAddress JoinAddress;
    bool NetworkOpened = false;
    bool MayShowWait = false;
    bool UseLinkEntry = false;
    tserverentry LinkEntry;
    // A join is to be repeated under the server's mod: the typed address or
    // the link survives the screen's next showing.
    bool RejoinPending = false;
};

extern TMultiStartState MultiStart;

} // namespace korv::multiplayer
