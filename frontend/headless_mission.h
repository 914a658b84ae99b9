#pragma once
// The developer switch that plays a mission without a window:
//
//   KorvFull RUNMISSION <mission> [ticks] [TRACE]
//
// loads the mission by its folder name below "Missions\" (Sample,
// _Multiplayer\Skirmish), runs the given number of game ticks (600 when
// none is given) with its scripts, the computer commander and the units,
// and prints the tick it stopped at, the end kind (0 while the mission
// runs on) and the state hash. TRACE also prints the state hash after every
// tick. The run stops early when the mission ends. The random streams
// start from fixed seeds: two runs print the same.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv {

// The fixed seed of the random streams of a developer run of a mission.
inline constexpr uint32_t kDeveloperMissionSeed = 20261217;

// Runs the switch when the command line holds it; the exit code is 0 after
// the run and 1 when the mission cannot be loaded. Nothing when the
// command line does not ask for it.
std::optional<int> RunHeadlessMission(const std::vector<std::string>& args);

} // namespace korv
