#pragma once
// Sight, fog and teleport exit built-ins: what a side sees and has
// explored, sight sources placed by the script, hidden areas, and where a
// teleport sends its passengers.
namespace korv {

void RegisterSightBuiltins();

} // namespace korv
