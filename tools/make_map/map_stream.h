#pragma once
// Writes a map source as the text form of the game-state stream, through
// the save stream's writer: MAIN_DEFINITIONS, HEXES, ENVIROMENT (when the
// map has environment elements), ATTITUDES, SPECS, BASES, RANDOMS,
// NEW_UNITS and AREAS, each followed by an empty line. What a new mission
// does not set (research, restrictions, objectives, the interface, the AI
// tasks, effects) is left out: the reader keeps its start values.
#include <cstdint>
#include <string>

#include "tools/make_map/map_source.h"

namespace korv::mapsrc {

// The seed of random stream `stream` (1..22) for a map seed.
uint32_t StreamSeed(uint32_t seed, int32_t stream);

// Writes the stream to the disk file `path` in the text form.
void WriteMapStream(const TMapSource& map, const std::string& path);

} // namespace korv::mapsrc
