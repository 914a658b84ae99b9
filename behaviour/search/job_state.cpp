/*
 * Keeps the single job note of a move search: LazyReset clears the layout once, candidates then
 * mark goals, and NoteJob keeps the candidate with the lowest goal weight at the unit's own state.
 */
#include "behaviour/search/job_state.h"

#include "behaviour/search/goal_cells.h"
#include "behaviour/search/search_work.h"
#include "world/map/mapgrid.h"
#include "world/state/statehash.h"

namespace korv {

tjobresult JobResult;

TJobReach JobReachOf(const tjednotka* u, int32_t limit) {
    TJobReach r;
    r.reach = limit / 25;
    r.attack_reach = u->range + limit / 25;
    if (u->range > 1) {
        // Height adds attack reach: range 4, limit 250 and height 2 give 4 + 10 + 270 / 86 = 17.
        // SearchPathForMove repeats this sum, and the two must agree.
        const thexcell* h = HexAt(u->x, u->y);
        r.attack_reach += (24 * (h != nullptr ? h->height : 0) + 222) / 86;
    }
    return r;
}

bool UsesDualLayout(const tjednotka* u) {
    const tvehicle* v = AsVehicle(u);
    return v != nullptr && u->size >= 3 && (v->movement == 5 || v->movement == 6);
}

void LazyReset(tsearchwork& w, const tjednotka* u) {
    // A later candidate must not wipe the goals an earlier one marked.
    if (w.goals_marked) return;
    if (u->size <= 2) ResetSearchFlat(w);
    else if (UsesDualLayout(u)) ResetSearchDual(w);
    else ResetSearchFacing(w);
    w.goals_marked = true;
}

int32_t GoalAtUnit(const tsearchwork& w, const tjednotka* u) {
    if (u->size <= 2) return FlatGoalAt(w, u->x, u->y);
    return SlotGoalAt(w, u->x, u->y, u->dir % 6);
}

void NoteJob(const tsearchwork& w, const tjednotka* u, char letter, tjednotka* object) {
    const int32_t g = GoalAtUnit(w, u);
    if (g < JobResult.best_weight) {
        JobResult.letter = letter;
        JobResult.object = object;
        JobResult.best_weight = g;
    }
}

void HashJobResult(TStateHasher& h) {
    h.Add(JobResult.letter);
    h.Add(JobResult.best_weight);
}

} // namespace korv
