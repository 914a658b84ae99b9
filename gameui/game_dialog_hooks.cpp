/*
 * Defines the one shared hook table; its members all start empty.
 */
#include "gameui/game_dialog_hooks.h"

namespace korv::gameui {

TGameDialogHooks GameDialogHooks;

} // namespace korv::gameui
