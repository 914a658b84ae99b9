#pragma once
// Base store, cargo, research and interface permission built-ins.
namespace korv {

void RegisterEconomyBuiltins();

} // namespace korv
