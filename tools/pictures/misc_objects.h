#pragma once
// The small objects of the fixed sprite group drawn as what they are: the
// crates of the three resources in piles of one to five (crates of cans,
// oil barrels, siberium crystals) in six directions, the five artefacts,
// and the battle flag's cloth waving in the side's colour (for the battle
// flag and the flag some vehicles carry).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korv::tools::pictures {

// Their files by the names the sprite loaders ask for (misc\box1.gmz, ...).
std::map<std::string, std::vector<uint8_t>> SampleMiscObjectFiles();

} // namespace korv::tools::pictures
