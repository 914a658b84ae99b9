#include "multiplayer/script_multigame.h"

#include <algorithm>

namespace korv::multiplayer {

TScriptMultiGame ScriptMultiGameOf(const tmultigame& game, int32_t gameType, bool server) {
    TScriptMultiGame m;
    m.game_type = gameType;
    m.people = game.reserved;
    m.player_side = game.ownSide;
    const bool ownSide = game.ownSide >= 1 && game.ownSide <= 8;
    m.player_team = ownSide ? game.sides[size_t(game.ownSide)].lobbyTeam : -1;
    const int32_t count = std::clamp(game.playerCount, 0, int32_t(game.players.size()));
    for (int32_t i = 0; i < count; ++i) {
        const tmultiplayer& p = game.players[size_t(i)];
        m.slot_nations.push_back(p.nation);
        m.slot_present.push_back(p.present != 0);
        TScriptMultiGame::TPlayerSlot s;
        s.name = p.name;
        s.present = p.present != 0;
        s.computer = p.computer != 0;
        s.spectator = p.spectator != 0;
        s.team = p.team;
        s.side = p.side;
        s.sex = p.sex;
        m.slots.push_back(s);
    }
    m.own_slot = game.ownSlot;
    m.i_am_server = server;
    for (size_t k = 0; k < game.options.size() && k < std::size(m.options); ++k) m.options[k] = game.options[k];
    for (int32_t side = 1; side <= 8; ++side) {
        const tmultiteam& t = game.sides[size_t(side)];
        m.side_team[side - 1] = t.lobbyTeam;
        m.side_nation[side - 1] = t.nation;
        m.side_position[side - 1] = t.startPosition;
        const int32_t members = std::clamp(t.memberCount, 0, int32_t(std::size(m.side_members[0])));
        m.side_player_count[side - 1] = members;
        for (int32_t k = 0; k < members; ++k) m.side_members[side - 1][k] = t.members[size_t(k)];
    }
    // The lobby's team table: the number of sides of each team, then its
    // sides' start positions and side colours; the scripts take the count as
    // the team's in-use word and the side colours as its members.
    for (int32_t team = 1; team <= 8; ++team) {
        const auto& row = game.teams[size_t(team)];
        m.team_in_use[team - 1] = row[0];
        for (int32_t k = 0; k < 8; ++k) m.team_members[team - 1][k] = row[size_t(9 + k)];
    }
    return m;
}

} // namespace korv::multiplayer
