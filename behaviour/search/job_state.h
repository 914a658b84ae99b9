#pragma once
// The job a move search leaves for the order executor (the letter, the
// object and the weight of the goal at the unit's own state), the reach the
// move search sets before the job choice, and the two steps every job
// candidate takes: the lazy reset of the layout before the first goal is
// marked, and the job note after its goals are marked.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;
class TStateHasher;

struct tjobresult {
    char letter = ' ';
    pjednotka object = nullptr;
    int32_t best_weight = 1000;
    int32_t direct_value = 1000;
    pjednotka direct_object = nullptr;
    int32_t reach = 0;
    int32_t attack_reach = 0;
};
extern tjobresult JobResult;

// The reaches a move search with the cost limit `limit` gives the job
// choice of the unit: `limit` / 25 hexes, and for attacks the unit's range
// more, with the height of its hex for a unit that shoots farther than a
// hex.
struct TJobReach {
    int32_t reach = 0;
    int32_t attack_reach = 0;
};
TJobReach JobReachOf(const tjednotka* u, int32_t limit);

// Humans search the flat layout, vehicles of movement types 5 and 6 the
// dual layout, other vehicles the facing layout.
bool UsesDualLayout(const tjednotka* u);
void LazyReset(tsearchwork& w, const tjednotka* u);
// The goal weight at the unit's own state (its hex; vehicles in their facing).
int32_t GoalAtUnit(const tsearchwork& w, const tjednotka* u);
// The candidate becomes the job when the weight at the unit's own state is
// below the best so far (the first candidate wins ties).
void NoteJob(const tsearchwork& w, const tjednotka* u, char letter, tjednotka* object);

// The job letter and weight, for the state hash (the object is a reference
// that lives only until the executor has acted on it).
void HashJobResult(TStateHasher& h);

} // namespace korv
