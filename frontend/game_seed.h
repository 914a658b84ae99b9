#pragma once
// The random streams of a single-player game. The start-up seeds every
// stream from the clock, and each game from the menus or the MISSION switch
// draws on from the state the streams are in, so no two games play the
// same hits, faces and patrols. A test or tool that must repeat a game
// names a master seed in the environment (KORV_SEED=<n>, a decimal number
// up to 4294967295): each such game then starts from that seed, as the
// developer runs without the window (RUNMISSION) do, which take it too.
#include <cstdint>
#include <optional>

namespace korv {

// The master seed KORV_SEED names; nothing when it is unset or not a number.
std::optional<uint32_t> FixedGameSeed();

// Seeds every stream from the fixed seed when KORV_SEED gives one; the
// streams run on as they are otherwise. A single-player game's start calls it.
void SeedSinglePlayerGame();

} // namespace korv
