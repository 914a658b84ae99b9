#pragma once
// Whether an armed object can reach a hex or attack a target from where it
// stands, and how it picks what to aim at each tick: from its first order,
// from the object it is attacking, or automatically the enemy of lowest
// attack priority within 37 hexes.
#include <cstdint>

#include "world/objects.h"

namespace korv {

// The range test of the attack kind alone, towards (x, y), with the fixed
// gun of rotate type 2 facing it.
bool IsTargetInRange(tjednotka* o, int32_t x, int32_t y);
// Visibility, the firing cones of cannons and riders, the range test of the
// attack kind and the facing of a fixed gun.
bool CanAttackTarget(tjednotka* o, tjednotka* t);
// The range test of the attack kind with the caller's ranges.
bool IsUnitInWeaponRange(tjednotka* o, tjednotka* t, int32_t min_range, int32_t range);
// Cone width of a cannon in 36ths of a turn.
int32_t GetCannonConeWidth(int32_t weapon);
pjednotka FindBestTarget(tjednotka* o);
// Sets the aim (target, hex, mode) for this tick.
void ChooseAimPoint(tjednotka* o, bool forced);

// Angles in 36 steps: v brought into 0..35, and into -17..18.
inline int32_t Mod36(int32_t v) { return ((v % 36) + 36) % 36; }
inline int32_t Fold36(int32_t v) {
    const int32_t m = Mod36(v);
    return m > 18 ? m - 36 : m;
}

} // namespace korv
