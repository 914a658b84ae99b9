/*
 * The one shared set of form hooks, empty until something is assigned.
 */
#include "gameui/ingame_form_hooks.h"

namespace korv::gameui {

TInGameFormHooks InGameFormHooks;

} // namespace korv::gameui
