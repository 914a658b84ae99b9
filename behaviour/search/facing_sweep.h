#pragma once
// The sweep of a vehicle over hex-and-facing states (TExpansion::Facing4
// and Facing7) for a vehicle that may take all six moves, and the table of
// its step prices kept through one search. Vehicles that switch between two
// drives or only drive straight on take the sweep of search_engine.
#include <cstdint>

#include "behaviour/search/search_engine.h"
#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

// Whether the unit's facing searches take SweepFacing.
bool TakesFacingSweep(const tjednotka* u);

// Whether the price table is made; makes it (PrepareSearchSweeps); starts
// a search's prices (BeginSearchSweeps).
bool FacingSweepsMade();
void MakeFacingSweeps();
void BeginFacingSweeps();

// One sweep with cost limit `limit`, seven-move plans or four, the
// observer (nil for none) shown every node taken.
void SweepFacing(tsearchwork& w, tjednotka* u, bool seven, int32_t limit, bool heuristic,
                 TExpansionObserver observer);

} // namespace korv
