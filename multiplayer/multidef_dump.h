#pragma once
// The developers' dump of the network game's description, written to log
// channel 7 as a game starts (only with the LOG switch, as every channel
// but the crash log).
#include <string>
#include <vector>

#include "multiplayer/multigame.h"

namespace korv::multiplayer {

// The lines of the dump: per side its settings and player slots, per lobby
// team its side count, start places and colours, then the map's parameters.
std::vector<std::string> MultiDefLines(const tmultigame& game);
void DumpMultiDef(const tmultigame& game);

} // namespace korv::multiplayer
