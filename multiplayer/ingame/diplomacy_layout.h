#pragma once
// Which rows the diplomacy dialog shows, in which order and with which
// controls, from the game description and the local side. The plain layout
// (no side in a lobby team) lists the local side first, then every other
// side with members; the grouped layout lists the lobby teams that hold the
// local side first, then the other lobby teams with sides, each block under
// its team's name. Rows of the local side's own team show no attitudes.
#include "multiplayer/multigame.h"

#include <cstdint>
#include <vector>

namespace korv::multiplayer {

struct TDiplomacyRowPlan {
    int32_t side = 0;
    bool attitudes = false; // both attitude boxes shown
    bool recipient = true;  // the recipient box shown
    bool operator==(const TDiplomacyRowPlan&) const = default;
};

struct TDiplomacyBlock {
    int32_t team = 0; // the lobby team (0 in the plain layout: no label)
    std::vector<TDiplomacyRowPlan> rows;
};

struct TDiplomacyPlan {
    bool grouped = false;
    std::vector<TDiplomacyBlock> blocks;
    bool teamButton = true;  // 689: the other sides of the own lobby team
    bool ownSideButton = true; // 690: the local side's other members
    bool alliedVictoryBox = false;
};

// The sides of lobby team a (1..8) from the team table; numbers outside 1..8 are left out.
std::vector<int32_t> LobbyTeamSides(const tmultigame& g, int32_t team);
TDiplomacyPlan PlanDiplomacy(const tmultigame& g, int32_t localSide);

} // namespace korv::multiplayer
