#pragma once
// The work orders the executor hands on: building, upgrading, producing
// and research of buildings (instant), carrying, refuelling, teleporting
// and hacking on arrival (reach), building sites, recycling and the
// special class orders once the unit stands where it acts (final), and
// the class change of a human inside a building.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// Each returns true when it took the head order.
bool InstantWorkOrder(tjednotka* o);
bool ReachWorkOrder(tjednotka* o);
bool FinalWorkOrder(tjednotka* o);
void ChangeClassInside(tclovek* h);
// Whether a placed crate lies on the hex.
bool CrateOnHex(int32_t x, int32_t y);

// A rule percentage used as a divisor: 0 counts as 100.
int32_t DivisorUpgrade(int32_t upgrade, int32_t side);
// Ticks of a building's construction: TIME x 20 x 100 / upgrade 6.
int32_t ConstructionDuration(int32_t kind, int32_t side);
// Ticks of producing the design in a factory of the class.
int32_t ProductionDuration(int32_t factory_class, int32_t side, int32_t chassis, int32_t engine, int32_t control,
                           int32_t weapon);

// Attempts a builder makes to clear its site before it gives up.
constexpr int32_t kSiteClearAttempts = 35;
// The wait of a factory that cannot pay, between its tries.
constexpr int32_t kUnpaidRetry = 35;
// Fuel of one unit of oil.
constexpr int32_t kFuelPerOil = 3334;

} // namespace korv
