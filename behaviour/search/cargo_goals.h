#pragma once
// The goals of carriers: crates to pick up (next to the unit, or seen and
// near the search hex), depots to bring cargo to, and both in turn for the
// collect-and-deliver order. Also where a carrier can pick a crate up from
// where it stands.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

// The crate next to the carrier it can pick up: humans look at their six
// neighbours, vehicles of size 3 and 4 behind them; nil for none.
pjednotka FindCrateNear(const tjednotka* o, int32_t type);

// Marks the crate's goals; false when the crate is refused.
bool MarkCrate(tsearchwork& w, tjednotka* u, tjednotka* crate, int32_t wt);
pjednotka FindCrates(tsearchwork& w, tjednotka* u, tjednotka* crate, int32_t wt, bool plan_flag, int32_t kind,
                     int32_t sx, int32_t sy);
pjednotka FindDepots(tsearchwork& w, tjednotka* u, tjednotka* depot);
void MarkCratesThenDepots(tsearchwork& w, tjednotka* u, tjednotka* crate, int32_t p5, bool plan_flag, int32_t kind,
                          int32_t sx, int32_t sy);

} // namespace korv
