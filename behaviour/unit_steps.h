#pragma once
// Starting activities: the step, turn or mode switch that the executor has
// put into a unit's activity field (its step target, facing and duration,
// and what a blocked way does to the unit), the work activities, and the
// two ways carried goods reach a base.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// The relative step code a (1..6) of a unit facing f moves in direction
// (f + a + 4) mod 6.
inline int32_t RelativeStepDirection(int32_t facing, int32_t code) { return (facing + code + 4) % 6; }

void StartNextStep(tjednotka* o);
void StartHealing(tjednotka* healer, tjednotka* patient);
void StartVehicleHandling(tjednotka* h, tjednotka* vehicle);
void StartVehicleRepair(tjednotka* mechanic, tjednotka* vehicle);
void StartBuildingRepair(tjednotka* o, tjednotka* building);
void StartHelpBuild(tjednotka* o, tjednotka* building);
void StartBuildingWork(tjednotka* o, tjednotka* building);
void StartAttack(tjednotka* o, tjednotka* target);
bool StartAttackPlace(tjednotka* o, int32_t x, int32_t y);
// Duration of a spell of work in a building by its class and the worker's skill 2.
int32_t BuildingWorkDuration(int32_t building_class, int32_t skill);

// A human's goods go into the depot's base; a depot without base keeps
// nothing and changes nothing but the transport link.
void DeliverCargo(tclovek* h, tjednotka* depot);
// A vehicle's cargo of kinds 1..3 goes into the depot's base. A depot
// without base leaves the cargo in the vehicle and logs the refusal.
void DropCargoAtDepot(tvehicle* v, tjednotka* depot);

// Sub-state durations of the animations of creatures and mounts (1..27).
int32_t AnimationSubStateDuration(int32_t sub_state);

// The first direction of facing, facing - 1, facing + 1, facing - 2,
// facing + 2, facing - 3 whose neighbour the unit can enter; the last tried
// when none fits (fits false).
int32_t FindFreeDirection(const tjednotka* o, bool& fits);

} // namespace korv
