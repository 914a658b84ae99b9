#pragma once
// The entries of Interface\ui.txt the game screen cannot open a game
// without (its panels, the minimap, the command buttons and hints, the
// message log). A file cut short at the end of an entry reads without a
// fault, so the cut would show only as the game screen opens: the start-up
// names each such entry the file lacks.
#include <string>
#include <vector>

namespace korv::gameui {

const std::vector<std::string>& GameScreenUIEntries();
// One problem text naming the lacking entries; none while no ui.txt has
// been read.
std::vector<std::string> MissingGameScreenUIEntries();

} // namespace korv::gameui
