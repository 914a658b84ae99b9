#include "multiplayer/lobby/start_tables_hash.h"

#include "world/state/statehash.h"

namespace korv::multiplayer {

namespace {
tmultigame installed;

void HashInstalled(TStateHasher& h) { HashStartTables(h, installed); }
} // namespace

void HashStartTables(TStateHasher& h, const tmultigame& game) {
    h.Add(game.ownSide);
    for (size_t k = 1; k < game.sides.size(); ++k) {
        const tmultiteam& s = game.sides[k];
        h.Add(static_cast<uint32_t>(s.names.size()));
        h.Bytes(s.names.data(), s.names.size());
        h.Add(s.nation), h.Add(s.lobbyTeam), h.Add(s.startPosition), h.Add(s.sub6), h.Add(s.memberCount);
        for (int32_t m : s.members) h.Add(m);
        h.Add(s.chat);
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
