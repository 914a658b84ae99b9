#pragma once
// The game state of a headless run kept in a folder of its own, so that a
// later process can take the game up where the run left it:
//
//   map.bin    the game-state stream in binary form
//   nodes.bin  the graphic hexes beside it
//   sail.txt   the script machine
//   run.txt    how many game ticks the run had made (the tick counter
//              stands still while a script stops the action)
//
// The folder is a path on this machine (not a data name).
#include <cstdint>
#include <string>

namespace korv {

inline constexpr char kStateStreamFile[] = "map.bin";
inline constexpr char kStateNodesFile[] = "nodes.bin";
inline constexpr char kStateScriptFile[] = "sail.txt";
inline constexpr char kStateRunFile[] = "run.txt";

// Writes the running game into folder, creating it when missing. Writing
// changes nothing of the game. Raises korv::Error when a file cannot be
// written.
void WriteHeadlessState(const std::string& folder, int32_t runTicks);

// Starts the mission (its description and scripts, not its map) and loads
// the game from folder over it. A missing, damaged or foreign file raises
// korv::Error naming the file and what is wrong with it; the game is left
// empty then. Gives the run's tick count.
int32_t LoadHeadlessState(const std::string& mission, const std::string& folder);

} // namespace korv
