#pragma once
// The goals of an attack: the cells from which a unit's weapon reaches the
// target and sees it over the terrain (rings around the target with a
// horizon of 120 sectors, as the sight scan), and, for units that fight at
// range 1, the cells next to the target they strike from.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

// Target hex (x, y), the target's own when one is given.
void MarkFiringPositions(tsearchwork& w, tjednotka* u, int32_t x, int32_t y, int32_t wt, const tjednotka* target);
void MarkFiringPositionsVehicle(tsearchwork& w, tjednotka* u, int32_t x, int32_t y, int32_t wt,
                                const tjednotka* target);
void MarkMeleeGoals(tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t wt, const tjednotka* target);
void MarkMeleeGoalsVehicle(tsearchwork& w, tjednotka* u, int32_t x, int32_t y, int32_t wt, const tjednotka* target);

} // namespace korv
