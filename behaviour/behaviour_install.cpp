/*
 * Forwards to InstallUnitBehaviour, so callers need not include the game loop.
 */
#include "behaviour/behaviour_install.h"

#include "behaviour/game_loop.h"

namespace korv {

void InstallBehaviourHooks() { InstallUnitBehaviour(); }

} // namespace korv
