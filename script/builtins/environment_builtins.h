#pragma once
// Environment built-ins: placing, replacing, listing and removing the
// trees, rocks and other elements on the map, one by one, from a list or
// over a named area, and scattering trees so that they do not crowd. Each
// rebuilds the map state its change touches, once for the whole map.
namespace korv {

void RegisterEnvironmentBuiltins();

} // namespace korv
