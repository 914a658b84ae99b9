#pragma once
// The one check value of the world's state: the object table, the map
// cells, the sides and the simulation's random streams, in a fixed order.
// A fixed scenario run twice gives the same value at every tick; two
// machines of a multiplayer game give the same value at the same tick.
// Parts that add state of their own add one call to ComputeStateHash.
#include <cstdint>

#include "world/objects/hasher.h"

namespace korv {

void HashObjectTable(TStateHasher& h);
void HashMapCells(TStateHasher& h);
void HashSides(TStateHasher& h);
// The streams that the simulation draws from. The streams of the view
// alone (2, 5, 8, 9, 10, 19, 21) and the shared working state, which every
// draw of any stream leaves behind, are not part of the check.
void HashRandomStreams(TStateHasher& h);

uint64_t ComputeStateHash();

// Libraries above the world model add their state through extensions: each
// registers once at start-up under a section tag of its own, and
// ComputeStateHash runs them in ascending tag order after the world's parts.
// Registering a tag again replaces its function; null removes it.
using TStateHashExtension = void (*)(TStateHasher&);
void RegisterStateHashExtension(uint32_t section, TStateHashExtension hash);
void HashStateExtensions(TStateHasher& h);

} // namespace korv
