#pragma once
// A player who has left a multiplayer game. The network's lockstep layer
// calls this when the tick that carries the server's line about the player
// runs, so every machine marks the slot absent at the same tick: the
// synchronisation check no longer awaits its reports, the majority of a
// lost synchronisation leaves it out, and the scripts' questions about
// present players (MultiplayerSideAlive, the player counts) no longer count
// it. The player's side stays on the map as it is; nobody commands it.
#include <cstdint>

namespace korv::session {

// Marks player slot `slot` (0-based) absent; a slot outside the game's
// players changes nothing.
void MarkPlayerAbsent(int32_t slot);

} // namespace korv::session
