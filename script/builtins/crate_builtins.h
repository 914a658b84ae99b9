#pragma once
// Crate built-ins: the kind and amount of the crate on a hex, changing or
// destroying it, and the crates of one material over a named area.
namespace korv {

void RegisterCrateBuiltins();

} // namespace korv
