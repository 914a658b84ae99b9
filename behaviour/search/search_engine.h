#pragma once
// Node expansion of the path search: the step of a human over hexes, the
// moves of a vehicle over hex and facing (four-move close mode and
// seven-move far mode, where moves out of a node reached by seven moves go
// without facing) and the same for vehicles that switch between two drives.
// A sweep expands nodes until the current list is empty or the search has
// used its 36,000 expansions.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

constexpr int32_t kExpansionCap = 36000;

enum class TExpansion : uint8_t { Flat, Facing4, Facing7, Dual4, Dual7 };

// Observes every node taken for expansion (the reproducibility checks hash
// the order); nil for none.
using TExpansionObserver = void (*)(const tjednotka* unit, int32_t x, int32_t y, int32_t facing, int32_t gear,
                                    int32_t cost);
void SetExpansionObserver(TExpansionObserver observer);

// Makes the tables the searches keep their step prices in, and has the
// search work record's memory mapped, so that the first search of a game
// (in its first tick) does not pay for them; what they hold is unchanged.
// Done with every new world; only the first call does anything.
void PrepareSearchSweeps();

// Starts a search: the step prices its sweeps keep (nothing on the map
// moves while one search runs) are those of this search from here on. Every
// search calls it before its first sweep.
void BeginSearchSweeps();

// One sweep with cost limit `limit`; with the heuristic on, a state goes to
// the current list when its cost plus the weighted distance to the target is
// within the limit.
void Sweep(tsearchwork& w, tjednotka* u, TExpansion kind, int32_t limit, bool heuristic);

} // namespace korv
