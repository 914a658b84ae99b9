#pragma once
// Unit property built-ins: a mission script reads and changes single
// properties of objects directly (position, direction, life, side, skills,
// fuel, levels, marks, work progress) and asks yes-or-no questions about
// them. A number that names no object gives each getter's own default.
namespace korv {

void RegisterUnitPropertyBuiltins();

} // namespace korv
