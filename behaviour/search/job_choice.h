#pragma once
// The job choice of a unit on a move order: every object within reach that
// the unit's class has a job for (attack, heal, repair, construct, collect,
// deliver, return cargo) marks its goal cells with a weight that says how
// much the unit prefers it, so that one search finds the cheapest of them;
// a unit that is hit while weak retreats instead. Also the priority of an
// attack target (lower is preferred, -1 never).
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

void MarkJobGoals(tsearchwork& w, tjednotka* u);
void MarkVehicleJobGoals(tsearchwork& w, tjednotka* u);
int32_t GetAttackPriority(const tjednotka* u, const tjednotka* t);

// The side options the job choice reads: the run-away options of the side
// option table, which command lines set alike on every machine.
bool AttackWarningSide(int32_t side);
bool WorkerWarningSide(int32_t side);

} // namespace korv
