#pragma once
// What a finished activity was for: a building completed, research done,
// a vehicle or a building weapon produced, a class changed, a building or
// a vehicle captured, a charge laid, invisibility kept or lost, a vehicle
// recycled. Most activities end with the object idle; some restart while
// their order lasts.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

void FinishActivity(tjednotka* o);
// Puts the factory's finished vehicle out of its exit; false while the
// exit is blocked (the factory tries again 10 ticks later).
bool FinishVehicleProduction(tjednotka* factory);
void SetHumanClass(tclovek* h, int32_t cls);
// The object becomes idle: activity 0, progress 0, started, state 3 for a
// ready unit in unit mode, else 4.
void MakeIdle(tjednotka* o);
// Starts an activity with its progress and duration, started.
void BeginActivity(tjednotka* o, int32_t activity, int32_t progress, int32_t duration);

// Work points of one hacking spell and the site-preparing limit.
constexpr int32_t kHackPoints = 10;
constexpr int32_t kRecycleFuelPerOil = 3334;

} // namespace korv
