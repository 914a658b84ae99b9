#include "multiplayer/lobby/start_tables_hash.h"

#include "world/state/statehash.h"

namespace korv::multiplayer {

namespace {
tmultigame installed;

void HashInstalled(TStateHasher& h) { HashStartTables(h, installed); }
} // namespace

void HashStartTables(TStateHasher& h, const tmultigame& game) {
    // The own side and the sides' chat flags are each machine's own (the
    // local player, the recipients it ticked): every machine hashes the rest
    // alike.
    for (size_t k = 1; k < game.sides.size(); ++k) {
        const tmultiteam& s = game.sides[k];
        h.Add(static_cast<uint32_t>(s.names.size()));
        h.Bytes(s.names.data(), s.names.size());
        h.Add(s.nation), h.Add(s.lobbyTeam), h.Add(s.startPosition), h.Add(s.sub6), h.Add(s.memberCount);
        for (int32_t m : s.members) h.Add(m);
    }
    for (size_t e = 1; e < game.teams.size(); ++e)
        for (int32_t v : game.teams[e]) h.Add(v);
}

void InstallStartTablesHash(const tmultigame* game) {
    if (!game) {
        RegisterStateHashExtension(kStartTablesHashSection, nullptr);
        return;
    }
    installed = *game;
    RegisterStateHashExtension(kStartTablesHashSection, HashInstalled);
}

} // namespace korv::multiplayer
