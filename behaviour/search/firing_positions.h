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
// While one of these lives, the rings keep what they read of each map cell
// (heights, tall ground, sight walls), so that the rings of many targets
// over the same ground read each cell once; nothing on the map may change
// meanwhile. Without one, every marking reads the map afresh.
class TFiringGroundScope {
public:
    TFiringGroundScope();
    ~TFiringGroundScope();
    TFiringGroundScope(const TFiringGroundScope&) = delete;
    TFiringGroundScope& operator=(const TFiringGroundScope&) = delete;
};

// While one of these lives, a human's rings pass every ring whole, working
// out every horizon, instead of only those its hexes ask, and take nothing
// from what is known of the ground near the target (its highest ground,
// whether anything blocks sight on it): the goals are the same, for the
// tests to compare.
class TWholeFiringRings {
public:
    TWholeFiringRings();
    ~TWholeFiringRings();
    TWholeFiringRings(const TWholeFiringRings&) = delete;
    TWholeFiringRings& operator=(const TWholeFiringRings&) = delete;
};

void MarkMeleeGoals(tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t wt, const tjednotka* target);
void MarkMeleeGoalsVehicle(tsearchwork& w, tjednotka* u, int32_t x, int32_t y, int32_t wt, const tjednotka* target);

} // namespace korv
