#pragma once
// The sample game's grass tufts: for every grass kind and picture name of
// the loaded rules, a picture set of four tufts (kind Z, index 0
// transparent) and its palette, a ramp of the kind's colour. Untrampled
// pictures stand upright and grow with their place in the kind's list (the
// size variants); trampled ones lie flat. Kinds look different by their
// number: meadow-like blades, tall reeds, low round clumps.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korv::tools {

// Data file name ("grass\" + picture name + ".gmz" or ".p16") to its bytes.
std::map<std::string, std::vector<uint8_t>> SampleGrassFiles();

} // namespace korv::tools
