#pragma once
// Built-ins over single units: skills and the best of a list at one,
// activity, order lists read, copied and written, combat figures as they
// are and as they would be with a human inside, cargo room, teleporting,
// experience, names, who shot last and the shown number.
namespace korv {

void RegisterUnitQueryBuiltins();

} // namespace korv
