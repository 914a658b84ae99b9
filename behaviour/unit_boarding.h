#pragma once
// Humans getting into and out of vehicles: boarding (with the capture of a
// vehicle of another side), leaving onto a hex, and the evacuation of a
// driver onto the best free hex around the vehicle.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

void BoardVehicle(tclovek* h, tvehicle* v);
// A human in a factory becomes the driver of the vehicle just produced: the
// vehicle takes his side and the selection, his orders stay his. Leaving the
// factory's occupant list is the caller's part.
void TakeProducedVehicle(tclovek* h, tvehicle* v);
void ExitToHex(tclovek* driver, int32_t x, int32_t y);
// The exit hex around a vehicle: false when none scores below 250.
bool FindExitHex(const tvehicle* v, int32_t& x, int32_t& y);
void EvacuateVehicleDriver(tvehicle* v);

} // namespace korv
