#pragma once
// The tick work of the long activities of buildings and of a vehicle that
// drives into one: production (23), research (26), the pause of either
// (30), a vehicle entering a building (51) and an assembled behemoth (53).
#include "world/objects/objects.h"

namespace korv {

void ProductionTick(tbuilding* b);
void ResearchTick(tbuilding* b);
void PausedTick(tbuilding* b);
// Both end the update of the object (its closing steps do not run); after
// the behemoth tick the object is gone.
void VehicleEntersTick(tvehicle* v);
void BehemothAssembledTick(pjednotka o);

} // namespace korv
