// The commands packed in tick entries, from the server's datagrams to the
// game: a session of three players (this machine slot 1) in a running game
// takes the server's tick batches and the game's lockstep hooks run the
// ticks as they arrive, the server's own lines (a player who left) included.
// The input is records (records.h), sealed unless bit 5 of the selector
// says otherwise, all from the server; bit 6 of the selector runs the
// session's timer first, bit 7 lets the game run the ticks that arrived.
#include "multiplayer/fuzz/running_game.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/session.h"
#include "platform/error.h"
#include "platform/net_socket.h"
#include "script/game_state.h"
#include "script/session_info.h"
#include "world/sides/sides.h"

using namespace korv;
using namespace korv::multiplayer;
using namespace korv::multiplayer::fuzz;

namespace {

// The ticks the game runs at most each time it is let run.
constexpr int kTicksARun = 16;

// The players of the game as the game starts them: every slot present.
void StartGame() {
    GameTick = 1;
    ScriptGameState.end_of_mission = 0;
    GamePlayers.assign(kGamePlayers, TGamePlayer{});
    ScriptMultiGame.slot_present.assign(kGamePlayers, true);
    ScriptMultiGame.slots.assign(kGamePlayers, TScriptMultiGame::TPlayerSlot{});
    for (auto& s : ScriptMultiGame.slots) s.present = true;
}

// The game's side of the ticks: each tick that has arrived is waited for,
// its lines taken one by one, and the next tick follows. The game stops at
// the first tick that has not arrived (where it would wait for the
// network).
void RunArrivedTicks(TMulti& session, TMultiGameHooks& hooks) {
    for (int n = 0; n < kTicksARun && session.LastTickReceived() >= GameTick; ++n) {
        try {
            if (!hooks.MultiWaitForTick()) return;
        } catch (const Error&) {
            return; // the lockstep fault the game reports: the ticks came out of order
        }
        tcommandstring line;
        int32_t slot = 0;
        while (hooks.NextCommand(line, slot)) {
        }
        ++GameTick;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No socket binds: a host change's migration server fails to start.
    platform::SetLoopbackOnly(true);
    StartInput();
    StartGame();
    platform::ManualMsClock clock;
    TNullPort port;
    TMulti session(clock, NetSettings{}, FuzzSessionHooks());
    session.OpenNetworkOn(port);
    JoinRunningGame(session, port);
    const std::unique_ptr<TLockstepLink> link = MultiLink(session);
    TMultiGameHooks hooks(*link, clock);
    TRecords records(data, size);
    uint8_t selector = 0;
    while (records.Next(selector)) {
        if (selector & 0x40) {
            clock.Advance(100);
            session.DoTimer();
        }
        records.DeliverTo(session, Peer(0));
        if (selector & 0x80) RunArrivedTicks(session, hooks);
    }
    RunArrivedTicks(session, hooks);
    session.CloseNetwork();
    return 0;
}
