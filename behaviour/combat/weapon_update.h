#pragma once
// The weapon of each kind of armed object, once per tick: turning the gun
// in 36 steps towards the aim, counting the burst (`load1`) and the reload
// wait (`load2`), stepping the shot phase (`attack1`) and delivering the
// hits. A burst starts when the wait is 0 and fires B times in a row, each
// shot setting the wait to R + 1; a wait that runs out drops the rest of
// an unfinished burst.
#include <cstdint>

#include "world/objects.h"

namespace korv {

// Shots per burst and ticks between shots of the object's weapon (a
// human's active attack), with the side's upgrades applied.
struct tfirerate {
    int32_t burst = 0;
    int32_t reload = 0;
};
tfirerate GetFireRate(const tjednotka* o);

void UpdateHumanWeapon(tclovek* h);
void UpdateVehicleWeapon(tvehicle* v);
void UpdateBuildingWeapon(tbuilding* b);
void UpdateTurretTower(tbuilding* w);
// A behemoth (and, with is_part, one of its nine parts).
void UpdateSpecialVehicleWeapon(tvehicle* v, bool is_part);

// The fuel a vehicle burns for a burst: (B + R + 1) / 3 plus the engine's
// share of the side's upgrade.
int32_t BurstFuelCost(const tvehicle* v, int32_t burst, int32_t reload);

} // namespace korv
