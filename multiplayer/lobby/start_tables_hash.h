#pragma once
// The sides and the team table the start check wrote enter the state hash
// when the game starts: every machine derived them from the same players
// table and identity, so a machine whose tables differ shows as out of step
// from the first tick.
#include "multiplayer/multigame.h"

namespace korv {
class TStateHasher;
}

namespace korv::multiplayer {

// The state hash's section of the start tables (after the session's, 40).
constexpr uint32_t kStartTablesHashSection = 50;

// Every side (names, nation, lobby team, start position, sub-kind 6 value,
// members) and the team table, in index order; not the own side or the
// chat flags, which differ from machine to machine.
void HashStartTables(TStateHasher& h, const tmultigame& game);
// Keeps a copy of the game record's tables and registers their section;
// null removes it (when the game has ended).
void InstallStartTablesHash(const tmultigame* game);

} // namespace korv::multiplayer
