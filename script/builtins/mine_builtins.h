#pragma once
// Mine built-ins: explosions, placing, setting off and seeing mines and
// charges, a human's remote mine, mine fields laid over an area, mines
// that units in an area stand on, and moving the units of an area out to
// another.
namespace korv {

void RegisterMineBuiltins();

} // namespace korv
