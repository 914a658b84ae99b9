#pragma once
// The goals of carriers: crates to pick up (next to the unit, or seen and
// near the search hex), depots to bring cargo to, and both in turn for the
// collect-and-deliver order. Where a carrier can pick a crate up from where
// it stands (FindCrateNear) belongs to the world's crates.
#include <cstdint>

#include "world/economy/crates.h"
#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

// Marks the crate's goals; false when the crate is refused.
bool MarkCrate(tsearchwork& w, tjednotka* u, tjednotka* crate, int32_t wt);
pjednotka FindCrates(tsearchwork& w, tjednotka* u, tjednotka* crate, int32_t wt, bool plan_flag, int32_t kind,
                     int32_t sx, int32_t sy);
pjednotka FindDepots(tsearchwork& w, tjednotka* u, tjednotka* depot);
void MarkCratesThenDepots(tsearchwork& w, tjednotka* u, tjednotka* crate, int32_t p5, bool plan_flag, int32_t kind,
                          int32_t sx, int32_t sy);

} // namespace korv
