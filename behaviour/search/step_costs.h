#pragma once
// The prices a path search pays: what standing units on a hex cost the
// searching unit (its nervousness times their state; a unit in state 4
// blocks unless the search may pass walls), the price of a human entering
// a hex, of a vehicle leaving one, and of a two-hex vehicle reversing.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

// Occupant state of the hex for U (0 none); an invisible object of a side
// that U's side does not share its vision slot with counts as none.
int32_t OccupantState(const tjednotka* u, int32_t x, int32_t y);

struct toccupants {
    int32_t state = 0;     // 0 none, 1..4 the one object's state, -1 several
    int32_t k[5] = {};     // several: the objects in states 1..4
};
// The hex's object and the objects next to it in its near_dirs directions.
toccupants OccupantStateAround(int32_t x, int32_t y);

// The occupant price of a state; false when the step is blocked.
bool OccupantPrice(const tsearchwork& w, const tjednotka* u, const toccupants& o, int32_t& price);

uint16_t StepCostFlat(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t d);
int32_t StepCostVehicle(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t d);
int32_t StepCostLong(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t f, int32_t e);

} // namespace korv
