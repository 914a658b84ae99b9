#include "multiplayer/lobby/start_check.h"

namespace korv::multiplayer {

TStartCheckLimits UnboundedStartCheckLimits() {
    TStartCheckLimits limits;
    limits.drawBudget = -1;
    limits.skipHopeless = false;
    return limits;
}

} // namespace korv::multiplayer
