#pragma once
// The map names of the mod's allow and disallow lists checked against the
// game data: a name that is no folder of Missions\_multiplayer (a misspelt
// map, a map the mod does not bring, or a damaged line of letters) changes
// nothing in the map lists, and an allow list of such names only leaves no
// map at all. Read after the lists are loaded (the data set-up, a mod
// switch), when the data lookup holds the mod.
#include <string>
#include <vector>

namespace korv {

// One text a name: the list's file, the name and what it does not name.
std::vector<std::string> ModListMapProblems();

} // namespace korv
