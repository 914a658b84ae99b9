/*
 * Turns the game description and the local side into a plan of blocks and rows, touching no
 * control. PlanDiplomacy goes plain unless some side 1..8 has a lobby team; the plain rows come
 * from the member counts, the grouped ones from the team table through LobbyTeamSides. So in the
 * grouped layout a side missing from that table gets no row, even if it has members.
 */
#include "multiplayer/ingame/diplomacy_layout.h"

#include <algorithm>

namespace korv::multiplayer {

namespace {

bool IsSide(int32_t s) { return s >= 1 && s <= 8; }

int32_t Members(const tmultigame& g, int32_t side) { return IsSide(side) ? g.sides[size_t(side)].memberCount : 0; }

// The local side's row: no attitudes; with one member (or none) no recipient box.
TDiplomacyRowPlan OwnRow(const tmultigame& g, int32_t side) { return {side, false, Members(g, side) >= 2}; }

} // namespace

std::vector<int32_t> LobbyTeamSides(const tmultigame& g, int32_t team) {
    std::vector<int32_t> out;
    if (!IsSide(team)) return out;
    const auto& t = g.teams[size_t(team)];
    // Slot 0 holds the count and the sides start at slot 9; the clamp keeps the last index at 16
    // whatever the count says.
    const int32_t n = std::clamp(t[0], 0, 8);
    for (int32_t k = 1; k <= n; ++k)
        if (IsSide(t[size_t(8 + k)])) out.push_back(t[size_t(8 + k)]);
    return out;
}

TDiplomacyPlan PlanDiplomacy(const tmultigame& g, int32_t local) {
    TDiplomacyPlan plan;
    for (int32_t s = 1; s <= 8; ++s)
        if (g.sides[size_t(s)].lobbyTeam > 0) plan.grouped = true;
    plan.alliedVictoryBox = !plan.grouped;
    plan.ownSideButton = Members(g, local) >= 2;
    if (!plan.grouped) {
        plan.teamButton = false;
        TDiplomacyBlock block;
        // A local side outside 1..8 counts as having no members, so it gets no row here.
        if (Members(g, local) > 0) block.rows.push_back(OwnRow(g, local));
        for (int32_t s = 1; s <= 8; ++s)
            if (s != local && Members(g, s) > 0) block.rows.push_back({s, true, true});
        plan.blocks.push_back(std::move(block));
        return plan;
    }
    std::vector<int32_t> own, others;
    for (int32_t a = 1; a <= 8; ++a) {
        const std::vector<int32_t> sides = LobbyTeamSides(g, a);
        if (std::find(sides.begin(), sides.end(), local) != sides.end()) own.push_back(a);
        else if (!sides.empty()) others.push_back(a);
    }
    plan.teamButton = !own.empty();
    for (int32_t a : own) {
        const std::vector<int32_t> sides = LobbyTeamSides(g, a);
        TDiplomacyBlock block{a, {OwnRow(g, local)}};
        for (int32_t s : sides)
            if (s != local) block.rows.push_back({s, false, true});
        // The list includes the local side itself, so {3} hides the button and {1, 3} keeps it;
        // one such team among several own ones is enough to hide it.
        if (sides.size() < 2) plan.teamButton = false;
        plan.blocks.push_back(std::move(block));
    }
    for (int32_t a : others) {
        TDiplomacyBlock block{a, {}};
        for (int32_t s : LobbyTeamSides(g, a)) block.rows.push_back({s, true, true});
        plan.blocks.push_back(std::move(block));
    }
    return plan;
}

} // namespace korv::multiplayer
