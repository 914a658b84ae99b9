#pragma once
// The start check: whether the lobby's players table can be turned into a
// game on the chosen map. It groups the players into sides, checks them
// against the map description, chooses missing side colours, map teams,
// start positions and nations with random stream 22 seeded by the game's
// identity (so every machine makes the same choices), and writes the sides
// and the team table into the game description. Every draw loop and the
// attempts are bounded by count, the same on every machine.
#include "multiplayer/lobby/multi_desc.h"
#include "multiplayer/multigame.h"

#include <array>
#include <cstdint>
#include <string>

namespace korv::multiplayer {

// The language texts of the check.
constexpr int32_t kTextNoPositionForNation = 864; // %s player, %s nation
constexpr int32_t kTextNoPosition = 865;          // %s player
constexpr int32_t kTextPositionNotInTeam = 866;   // %s position, %s map team
constexpr int32_t kTextPositionTaken = 867;       // %s position
constexpr int32_t kTextNationNotAtPosition = 868; // %s nation, %s position
constexpr int32_t kTextColourTaken = 869;
constexpr int32_t kTextMapTeamTaken = 870;
constexpr int32_t kTextNotReady = 871;
constexpr int32_t kTextReadyToStart = 872;
constexpr int32_t kTextOnePlayer = 875;
constexpr int32_t kTextPositionNoNation = 878; // %s position
constexpr int32_t kTextTooManySides = 882;
constexpr int32_t kTextTooFewSides = 894;  // %d
constexpr int32_t kTextTooManySidesLimit = 895; // %d
constexpr int32_t kTextTooFewInMapTeam = 896;  // %d, %s map team
constexpr int32_t kTextTooManyInMapTeam = 897; // %d, %s map team
constexpr int32_t kTextTooFewTeams = 898;  // %d
constexpr int32_t kTextTooManyTeams = 899; // %d

// The bounds of one check. Each draw loop has its own count (1000 draws for
// a start position, 999 for a map team or a nation, (teams + 10) × (teams +
// 1) × 10 attempts); on top, the whole check draws at most drawBudget
// numbers: when that runs out the check blocks with the best text so far.
// With skipHopeless a draw loop that can find nothing (no free map team, no
// position the side may take) blocks at once instead of drawing its count.
struct TStartCheckLimits {
    int64_t drawBudget = 200000;
    bool skipHopeless = true;
};
// The bounds the check was first written with: no overall budget, every
// loop drawing its full count. For comparison only.
TStartCheckLimits UnboundedStartCheckLimits();

struct TStartCheckResult {
    bool ok = false;          // the game can start
    bool blocked = false;     // a step blocked; text says why
    std::u16string text;      // the status line: the blocking text, or text 872
    int32_t blockingIdent = 0; // the ident of the blocking text (0: a description error)
    int32_t attempts = 0;     // random map team attempts made
    int64_t draws = 0;        // numbers drawn from stream 22
    // The map team (team flag) each lobby team 1..8 played with in the
    // placement that succeeded, random ones drawn; the players' own team
    // locations stay as they were.
    std::array<uint8_t, 9> mapTeams{};
};

// Runs the check on the game description (sides, team table, own side are
// rewritten; the players' team locations are not) against the map
// description. Stream 22 is seeded from the game identity first.
TStartCheckResult StartCheck(tmultigame& game, const tmultidesc& desc, const TStartCheckLimits& limits = {});

} // namespace korv::multiplayer
