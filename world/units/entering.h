#pragma once
// Where a human or a vehicle must stand to enter a building, to be next to
// another object or to reach the rear of a large vehicle, and how humans
// go into and come out of buildings. The tests only read the object records
// and the map's `unit` field.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

constexpr int32_t kMaxOccupants = 16;

bool IsHexNextToHuman(const tjednotka* o, const tjednotka* other);
bool IsObjectNearBigVehicle(const tjednotka* v, const tjednotka* other);
bool IsAdjacentToObject(const tjednotka* o, const tjednotka* other);
// The rear hex of a vehicle of size 3 (2 steps behind) or 4 (3 steps); false
// for any other vehicle.
bool GetVehicleRearHex(const tjednotka* v, int32_t& x, int32_t& y);
bool IsBesideVehicleRear(const tjednotka* o, const tjednotka* v);
bool IsAtVehicleRear(const tjednotka* o, const tjednotka* v);
bool IsAtBuildingEntrance(const tjednotka* o, const tjednotka* b);
// The building of lowest number at whose entrance the object stands, or nil.
pjednotka FindBuildingAtEntrance(const tjednotka* o);

// A placed human goes into a building: it leaves the map (with its sight)
// and becomes the last occupant. False, nothing changed, when the building
// already holds 16 occupants or the human is inside something.
bool EnterBuilding(tbuilding* b, tclovek* h);
// Takes h out of b's occupants (or its mason slot); raises "Leave building
// error!" when h is neither. The human stays off the map: the caller sets it down.
void RemoveFromBuilding(tbuilding* b, tclovek* h);
// Whether h is one of b's occupants or its mason.
bool HoldsHuman(const tbuilding* b, const tclovek* h);
// The world's part of boarding and leaving a vehicle (the orders, captures
// and events around them belong to the unit behaviour): a human without a
// container takes the driver's seat of a vehicle without a driver, leaving
// the map with its sight, and the vehicle takes the human's side; false,
// nothing changed, otherwise. Leaving sets the driver down on a hex where
// it fits, with its sight; false, nothing changed, when it does not fit.
bool EnterVehicle(tvehicle* v, tclovek* h);
bool LeaveVehicle(tclovek* h, int32_t x, int32_t y);

// With no occupant left, drops every order of b coded "M" or "e".
void ClearEntryOrders(tbuilding* b);

} // namespace korv
