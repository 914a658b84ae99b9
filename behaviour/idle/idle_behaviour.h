#pragma once
// What units do without being told: follow a make-way link, go back to the
// place or object they guard, take up nearby work of their class, shoot at
// the aim target (armed buildings), collect and unload cargo (cargo
// vehicles), and the creatures' own moves. Every draw is stream 7.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

void IdleBehaviour(tjednotka* o);
// Always false: the unit may now have an order or an activity.
bool AutomaticAction(tjednotka* o);
void GuardBehaviour(tjednotka* o);
void AutoActionByKind(tjednotka* o);
void HumanAutoAction(tclovek* h);
void VehicleAutoAction(tvehicle* v);
void BuildingAutoAction(tbuilding* b);
// Acts on the letter and object the move search left in JobResult.
void ApplySearchedAction(tjednotka* o);
// True while the last attacker still attacks or heals the object; the
// reference is dropped otherwise.
bool HasValidAttacker(tjednotka* o);

// Neighbour finders: the match in the highest direction, or nil.
tjednotka* FindWoundedNeighbour(const tjednotka* o);
tjednotka* FindDamagedMachineNeighbour(const tjednotka* o);
tjednotka* FindImprovableBuildingNeighbour(const tjednotka* o);
tjednotka* FindConstructionNeighbour(const tjednotka* o);
tjednotka* FindAdjacentCrate(const tjednotka* o);
tjednotka* FindAdjacentDepot(const tjednotka* o);

// The creatures (creature_idle.cpp).
void FleeFromEnemies(tclovek* h);
void HumanIdle(tclovek* h);
void MountIdle(tvehicle* v);
void WeightedWander(tclovek* h);
bool Class14Idle(tclovek* h, int32_t chance, bool forced);
bool Class21Idle(tclovek* h, int32_t chance, bool forced);

} // namespace korv
