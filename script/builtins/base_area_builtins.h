#pragma once
// Built-ins over bases, battle flags and named areas: a base's build list,
// planting and changing battle flags, showing and moving areas, and what
// lies in an area (crates, resource deposits, hexes a side has seen).
namespace korv {

void RegisterBaseAreaBuiltins();

} // namespace korv
