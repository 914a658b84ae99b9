#pragma once
// The job choice of a unit on a move order: every object within reach that
// the unit's class has a job for (attack, heal, repair, construct, collect,
// deliver, return cargo) marks its goal cells with a weight that says how
// much the unit prefers it, so that one search finds the cheapest of them;
// a unit that is hit while weak retreats instead. Also the priority of an
// attack target (lower is preferred, -1 never).
#include <cstdint>

#include "behaviour/search/job_state.h"
#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

void MarkJobGoals(tsearchwork& w, tjednotka* u);
// Whether the job choice of a human, asked now by a move search with the
// cost limit `limit`, is empty: it would mark no goal, take no direct job
// and flee from no attacker (no object the place index gives may take a
// job, and the human looks for no crates). Its search then finds nothing,
// whatever the map holds. While the object lives, the marking of the
// human's move search asked with the same reaches is known to be empty and
// does only what an empty choice does (once). A null unit is asked nothing.
class TEmptyJobChoice {
public:
    TEmptyJobChoice(const tjednotka* u, int32_t limit);
    ~TEmptyJobChoice();
    TEmptyJobChoice(const TEmptyJobChoice&) = delete;
    TEmptyJobChoice& operator=(const TEmptyJobChoice&) = delete;
    bool Empty() const { return empty_; }

private:
    bool empty_ = false;
    const tjednotka* previous_unit_;
    TJobReach previous_reach_;
};

// When a living TEmptyJobChoice found the human's choice empty with the
// reaches JobResult holds now: does what MarkJobGoals does for it (no goal,
// no direct job) and gives true; otherwise false, nothing done.
bool MarkKnownEmptyJobGoals(tsearchwork& w, const tjednotka* u);

void MarkVehicleJobGoals(tsearchwork& w, tjednotka* u);
int32_t GetAttackPriority(const tjednotka* u, const tjednotka* t);

// The side options the job choice reads: the run-away options of the side
// option table, which command lines set alike on every machine.
bool AttackWarningSide(int32_t side);
bool WorkerWarningSide(int32_t side);

} // namespace korv
