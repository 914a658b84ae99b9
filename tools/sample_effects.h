#pragma once
// The sample game's effect pictures, drawn from coordinates: projectiles in
// 72 headings with their flames, exhausts and smoke trails, the explosion
// of every definition of the rules, craters, laser segments and flashes,
// the link-beam dots, the warp, smoke puffs, time-lapser and contamination
// sparks, hex-click markers, the building effects of the rules and the two
// birds (180 frames each, with their shadows and palettes). The same build
// gives the same bytes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korv::tools {

// Data file name to its bytes; the explosion names come from the loaded rules.
std::map<std::string, std::vector<uint8_t>> SampleEffectFiles();

} // namespace korv::tools
