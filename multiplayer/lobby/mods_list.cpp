#include "multiplayer/lobby/mods_list.h"

namespace korv::multiplayer {

std::vector<TMMList> InstalledMods;

} // namespace korv::multiplayer
