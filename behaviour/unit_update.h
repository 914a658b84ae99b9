#pragma once
// One tick of one placed object: its housekeeping (selection, timers,
// self-refuelling, smoke, memory of attackers), the end of a finished
// activity, new orders when idle, the tick work of its current activity,
// and the updates that follow a change of position.
#include "world/objects/objects.h"

namespace korv {

void UpdateUnit(pjednotka o);
// Fuel use of one tick and the recharge of engine-2 vehicles.
void ConsumeVehicleFuel(tvehicle* v);
// Moves the nine parts of a behemoth to their places around it.
void SyncLinkedUnitsPosition(tvehicle* b);

} // namespace korv
