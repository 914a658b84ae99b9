#pragma once
// The multiplayer game description as the mission scripts read it: the
// players, the options, the sides with their teams, nations, start positions
// and member slots, and the lobby's team table, copied from the game
// description when a game starts. Every machine copies the same description,
// so the scripts see the same values everywhere; only the own slot and side
// and whether this machine hosts differ.
#include "multiplayer/multigame.h"
#include "script/session_info.h"

namespace korv::multiplayer {

// The game description of `game` for the scripts; gameType is the chosen
// map description's game type.
TScriptMultiGame ScriptMultiGameOf(const tmultigame& game, int32_t gameType, bool server);

} // namespace korv::multiplayer
