/*
 * Holds the one shared ladder hook set, both functions initially empty.
 */
#include "gameui/ladder_game_hooks.h"

namespace korv::gameui {

TLadderGameHooks LadderGameHooks;

} // namespace korv::gameui
