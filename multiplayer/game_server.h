#pragma once
// The hosted game server: the server logic on its own socket thread on the
// fixed server port with a 150 ms timer.
#include "multiplayer/server.h"

#include <memory>

namespace korv::multiplayer {

class TGameServer {
public:
    TGameServer(platform::MsClock& clock, const NetSettings& settings, ServerIdentity identity,
                ServerHooks* hooks = nullptr);
    ~TGameServer() { Stop(); }

    // Binds the server port and starts; false when it cannot be bound.
    bool Start();
    // A migration server: on the settings' server port (where the players
    // expect this player's, migration_address.h), paused until SetDelivering.
    bool StartMigration();
    // Ends the thread without telling anyone (a migration server that lost
    // the election).
    void StopQuietly() { thread_.Stop(); }
    // Announces the host's quit when a game with other players runs, every
    // 100 ms (looking every 50 ms), at most 20 times, until every player has
    // acknowledged it; then ends the thread.
    void Stop();
    static constexpr int32_t kQuitAnnouncements = 20;
    static constexpr uint32_t kQuitLookMs = 50;
    // The address under which this machine reaches the server.
    NetAddress OwnAddress() const { return thread_.OwnAddress(); }
    TSockThread& Thread() { return thread_; }
    // Read only while the thread is not running, or from the thread itself.
    TServer& Server() { return server_; }

private:
    platform::MsClock& clock_;
    TServer server_;
    TSockThread thread_;
};

} // namespace korv::multiplayer
