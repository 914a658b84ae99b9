#pragma once
// The sample placement pictures: for every building kind of the loaded
// rules "buildings\place\b-<ident>" (.gmx and .p16), six frames (one a
// direction) of a grey block with its door on the side it faces, drawn
// around the hex centre. The grey palette becomes red and green when the
// view loads it. The same rules give the same bytes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korv::tools {

std::map<std::string, std::vector<uint8_t>> SamplePlacementFiles();

} // namespace korv::tools
