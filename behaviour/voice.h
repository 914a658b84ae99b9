#pragma once
// Voice acknowledgements of commanded humans. An unforced call rolls
// StreamRandom6(100) once for every human on every machine, so that the
// stream stays the same everywhere; only whether the bark is heard depends
// on the unit this machine has made active. A forced call always speaks
// and draws nothing. Other units never speak.
#include "world/objects/objects.h"

namespace korv {

// Speaks the bark of the order's code (nothing is played for no order,
// but the unit still counts as having spoken). True when the unit spoke.
bool PlayCommandVoice(const tjednotka* unit, const torder* order, bool force);
// Speaks the move bark.
bool PlayMoveVoice(const tjednotka* unit, bool force);

} // namespace korv
