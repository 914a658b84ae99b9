/*
 * Defines the one MultiStart object the front end's screens and dialogs share.
 */
#include "multiplayer/start/dialogs/start_state.h"

namespace korv::multiplayer {

TMultiStartState MultiStart;

} // namespace korv::multiplayer
