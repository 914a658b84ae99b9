#pragma once
// A session of the network fuzz targets joined to the server of peer 0 in a
// running game of three players, this machine in slot 1, as the server's
// join result, players list and status make it.
#include "multiplayer/fuzz/records.h"
#include "multiplayer/session.h"

#include <string>

namespace korv::multiplayer::fuzz {

constexpr int kGamePlayers = 3;

inline void JoinRunningGame(TMulti& session, TNullPort& port) {
    AnswerSessionJoin(session, port);
    PlayersList players;
    players.version = 1;
    players.count = kGamePlayers;
    players.ownIndex = 1;
    for (int i = 0; i < kGamePlayers; ++i) {
        players.players[size_t(i)].address = Peer(i);
        players.players[size_t(i)].name = "P" + std::to_string(i);
        players.players[size_t(i)].id = int16_t(i + 1);
    }
    Deliver(session, Peer(0), [&](tmultipacket& p) { Encode(p, players); });
    PlayerKeys keys;
    keys.version = 1;
    for (int i = 0; i < kGamePlayers; ++i) keys.keys[size_t(i)] = PeerKeys(i).PublicKey();
    keys.keys[1] = session.Keyring()->PublicKey();
    Deliver(session, Peer(0), [&](tmultipacket& p) { Encode(p, keys); });
    Status status;
    status.member = 1;
    status.state = kStateRunning;
    status.playersVersion = 1;
    status.activeMask = (1 << kGamePlayers) - 1;
    Deliver(session, Peer(0), [&](tmultipacket& p) { Encode(p, status); });
}

} // namespace korv::multiplayer::fuzz
