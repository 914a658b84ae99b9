#pragma once
// The sweep of a human over hexes (TExpansion::Flat) and the table of human
// step prices it keeps through one search.
#include <cstdint>

#include "behaviour/search/search_engine.h"
#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

// Directions of the human steps and of the steps without facing, in the
// order they are tried.
inline constexpr int32_t kFlatOrder[6] = {0, 5, 1, 3, 2, 4};

// Whether the price table is made; makes it (PrepareSearchSweeps).
bool FlatSweepsMade();
void MakeFlatSweeps();
// Starts a search's prices (BeginSearchSweeps).
void BeginFlatSweeps();
// Sweep of a human: one sweep with cost limit `limit`, the observer (nil
// for none) shown every node taken.
void SweepFlat(tsearchwork& w, tjednotka* u, int32_t limit, bool heuristic, TExpansionObserver observer);

} // namespace korv
