/*
 * Runs the server logic on its own socket thread and, on an orderly stop, first tries to tell the
 * players.
 */
#include "multiplayer/game_server.h"

namespace korv::multiplayer {

// Members are built in declaration order, so server_ is handed thread_ before that is constructed.
TGameServer::TGameServer(platform::MsClock& clock, const NetSettings& settings, ServerIdentity identity,
                         ServerHooks* hooks)
    : clock_(clock), server_(thread_, clock, std::move(identity), hooks), thread_(server_, clock, settings) {}

bool TGameServer::Start() { return thread_.Start(true, TServer::kBatchIntervalMs, false); }
bool TGameServer::StartMigration() { return thread_.Start(true, TServer::kBatchIntervalMs, true); }

void TGameServer::Stop() {
    if (thread_.Ready() && !thread_.Failed()) {
        for (int32_t sent = 0; sent < kQuitAnnouncements && !server_.QuitAcknowledgedByAll(); ++sent) {
            server_.RequestQuitAnnounce();
            thread_.Wake();
            // Without acknowledgement the caller waits 20 x 2 x 50 ms = 2 seconds.
            for (int32_t look = 0; look < 2 && !server_.QuitAcknowledgedByAll(); ++look) clock_.Pause(kQuitLookMs);
        }
    }
    server_.QuitOnStop();
    thread_.Stop();
}

} // namespace korv::multiplayer
