#pragma once
// An object's side and the attack marks the sides set on it. The place index
// keeps both beside the place for the target choice, so the rules change
// them through these, which tell it.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

void SetObjectSide(tjednotka* o, int32_t side);

// The mark of side `side` (0 to kSides - 1) on the object; -1 is none.
void SetAttackMark(tjednotka* o, int32_t side, int16_t mark);

// Every side's mark taken off.
void ClearAttackMarks(tjednotka* o);

} // namespace korv
