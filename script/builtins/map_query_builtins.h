#pragma once
// Built-ins that ask about single hexes (what stands there, whether it is
// free, which deposit a side knows of), the nearest of a list of points,
// the siberium rocket and warp effects, the game options of a multiplayer
// game and the per-side score counters of the script.
namespace korv {

void RegisterMapQueryBuiltins();

} // namespace korv
