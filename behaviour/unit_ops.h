#pragma once
// Small operations on units that the executor, boarding and the creatures
// share: a falling human landing beside his hex, one turning step towards
// an object, the carrying pose of riding animals, the upgrades a new
// technology brings to units that exist, the sight of class-4 humans and
// the tick stamp.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// The fall entry of a human's class for its nation and gender: 0..5 a turn
// of the facing before the fall, 6 falling where he stands.
int32_t FallDirectionOf(const tclovek* h);
// A falling human lands in a neighbouring hex he can enter (one draw of
// stream 7 chooses which way to look first), or where he stands.
void FallToNeighbourHex(tclovek* h);
// True when the unit faces the target; else an idle unit starts one turning
// step towards it that lasts `duration` ticks.
bool TurnToFaceUnit(pjednotka o, const tjednotka* target, int32_t duration);
void StartMountPose(pjednotka animal);
void EndMountPose(pjednotka animal);
// The units of the side take up what the technology's upgrade levels change.
void ApplyTechUpgrades(int32_t tech, int32_t side);
// Removes and adds again the sight of the placed class-4 humans of a side
// (of every side for 0 or less).
void RefreshClass4Sights(int32_t side);
// The tick stamp: the game tick, less its importance for a human.
void SetUnitTickStamp(pjednotka o);

} // namespace korv
