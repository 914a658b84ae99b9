#include "multiplayer/game_server.h"

namespace korv::multiplayer {

TGameServer::TGameServer(platform::MsClock& clock, const NetSettings& settings, ServerIdentity identity,
                         ServerHooks* hooks)
    : server_(thread_, clock, std::move(identity), hooks), thread_(server_, clock, settings) {}

bool TGameServer::Start() { return thread_.Start(true, TServer::kBatchIntervalMs, false); }
bool TGameServer::StartMigration() { return thread_.Start(true, TServer::kBatchIntervalMs, true); }

void TGameServer::Stop() {
    server_.QuitOnStop();
    thread_.Stop();
}

} // namespace korv::multiplayer
