#pragma once
// The sample game's selection pictures ("misc\selekce\"): the corner
// brackets around selected people, vehicles and buildings (white for the
// focused object, green for the others, red for enemies), the health bars
// of people (their wounded frames redder), vehicles and buildings from
// empty to full, the progress and fuel bars, the cargo marks and the
// partner mark, numbered as the world view picks their frames. Kind X with
// one palette for all. The same build gives the same bytes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korv::tools {

// Data file name ("misc\selekce\" + name + ".gmx" or ".p16") to its bytes.
std::map<std::string, std::vector<uint8_t>> SampleSelectionFiles();

} // namespace korv::tools
