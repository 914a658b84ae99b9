#pragma once
// The developer switch that plays a mission without a window:
//
//   KorvFull RUNMISSION <mission> [ticks] [TRACE] [SAVEAT <tick> <folder>]
//                       [LOADFROM <folder>] [SAVEGAME <tick> <name>]
//                       [LOADGAME <name> <tick>] [COMMANDS <file>]
//                       [CHOICES <file>] [UNITS] [CAMPAIGN <save>]
//                       [RESTART <tick>] [QUICKRESTART <tick>] [PEOPLE]
//
// loads the mission by its folder name below "Missions\" (Sample,
// _Multiplayer\Skirmish), runs game ticks up to the given tick (600 when
// none is given) with its scripts, the computer commander and the units,
// and prints the tick it stopped at, the end kind (0 while the mission
// runs on) and the state hash. TRACE also prints the state hash after every
// tick. The run stops early when the mission ends. The random streams
// start from fixed seeds: two runs print the same.
//
// SAVEAT writes the game state into the folder after the given tick (see
// headless_state.h) and runs on. LOADFROM starts from such a folder instead
// of the mission's map and runs on from the tick it was written at; its
// hashes from there on are those of the run that wrote it. SAVEGAME and
// LOADGAME do the same through a real saved game of the profile's
// GameSaves folder (the name a plain save name; LOADGAME is told the tick
// the save was made at, and its mission comes from the save).
//
// CAMPAIGN starts the mission that follows a campaign save of the profile
// (the side, "Am", for the campaign's start) as the campaign screen does,
// and prints the campaign save its victory wrote. RESTART and QUICKRESTART
// end the game after the tick and start it again, from the mission start
// (with the fixed seeds again) or from the quick-restart save the mission's
// script made; the run then counts on from tick 0, or from the tick after
// which that save was made.
//
// COMMANDS posts the lines of a command log (command_log.h) after as many
// ticks as the game that wrote it had run (after a restart, again from the
// point the game went back to, as a player gives the orders again); CHOICES answers the team
// selection and skill increase screens the script opens from a file of
// choices (headless_choices.h); UNITS prints every unit and
// building at the end (number, side, kind, hex, life), PEOPLE every human
// with what a campaign hands on (name, side, life, voice, character letter,
// face code, skill levels with their experience).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv {

// The fixed seed of the random streams of a developer run of a mission.
inline constexpr uint32_t kDeveloperMissionSeed = 20261217;

// The exit codes besides 0 for a run that went to its end.
inline constexpr int kExitNoMission = 1; // the mission cannot be loaded
inline constexpr int kExitUsage = 2;     // the switch's words do not fit
inline constexpr int kExitBadState = 3;  // the LOADFROM folder or the LOADGAME save cannot be loaded
// 4: the SAVEAT folder or the SAVEGAME save cannot be written, or a
// quick-restart save or the victory's campaign files were not written.
inline constexpr int kExitNoWrite = 4;

// The one-time set-up of the game module that a run without the window
// needs (unit behaviour, computer commander, script machine with its
// built-ins, the session's share of the state hash), and the end of such a
// run (the program and every object freed).
void InstallHeadlessGameModule();
void EndHeadlessRun();

// The buildings of every side that has any, as " side:all/finished" pairs
// (" none" without buildings): what the developer runs print.
std::string BuildingsBySide();

// Runs the switch when the command line holds it and gives its exit code.
// Nothing when the command line does not ask for it.
std::optional<int> RunHeadlessMission(const std::vector<std::string>& args);

} // namespace korv
