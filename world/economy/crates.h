#pragma once
// Crates on the map: putting a carrier's cargo down as crates around it,
// scattering the crates of wreckage, where a carrier can pick one up from
// where it stands, and counting the crates under a planned building. A crate
// holds 1..5 units of one type (1 cans, 2 oil, 3 siberium, 4 the special
// kind); one unit is 10 of the cargo that carriers load.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tbuildingcreate;

constexpr int32_t kCrateMaxUnits = 5;
constexpr int32_t kCrateSpecial = 4;

// Amounts per crate type at [1..4]; [0] is unused.
struct tscatteramounts {
    int32_t amount[5] = {};
};

// Puts the cargo of a human or vehicle down as crates around it, merging
// into crates below 5 units of the same type.
void DropCargo(tjednotka* o);
// A type-4 crate of `units` at the hex when a crate may stand there.
tcrate* DropSpecialCrate(int32_t x, int32_t y, int32_t units);
// Halves or fifths large amounts, then caps cans at 300 and oil at 110.
void CapScatterAmounts(tscatteramounts& a);
// Scatters the amounts as crates near (x, y) within radius r: up to 100
// draws of stream 7, each crate's facing from stream 16.
void ScatterCrates(tscatteramounts& a, int32_t x, int32_t y, int32_t r);
// The crate next to the carrier it can pick up: humans look at their six
// neighbours, vehicles of size 3 and 4 behind them; nil for none.
pjednotka FindCrateNear(const tjednotka* o, int32_t type);
// values[t] for t = 1..3: 10 x the units of the type-t crates on the
// footprint of the planned building; values[0] and values[4] are 0.
void GetCratesUnderBuilding(const tbuildingcreate& p, int32_t values[5]);

} // namespace korv
