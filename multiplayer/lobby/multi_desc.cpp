#include "multiplayer/lobby/multi_desc.h"

namespace korv::multiplayer {

tmultidesc MultiDesc;

} // namespace korv::multiplayer
