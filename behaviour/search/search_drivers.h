#pragma once
// The three path searches the order executor calls for a unit's first
// order: the search for ordinary orders (heuristic, deepening by 75 from the
// straight-line estimate), the search for move orders with the job choice on
// the way (deepening in fifths of the limit) and the quick search of a unit
// asked to make way (in thirds). Each returns the first moves of the
// cheapest path as a plan code (at most four moves, the lowest 16 bits),
// 0 for nothing to do or -1 for no path, and pays 1000 plus its expansions
// from the tick's search budget.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

class TStateHasher;

// The millisecond clock stamped directly before the first sweep of a search,
// for the performance meter only; the search never reads it.
extern uint32_t ExpansionStartStamp;
// The tick's totals of the searches' milliseconds up to that stamp (marking)
// and after it (expansion); the game tick clears and reads them for its meter.
extern uint32_t SearchMarkingMs, SearchExpansionMs;

int32_t SearchPathForOrder(tjednotka* u, int32_t limit);
int32_t SearchPathForMove(tjednotka* u, int32_t limit);
int32_t SearchPathQuick(tjednotka* u, int32_t limit);

// What one search leaves for the next, and the job of the last move search.
void HashSearchState(TStateHasher& h);

} // namespace korv
