#pragma once
// The work steps: each call moves the target's life or progress by the
// worker's rate, handles completion (barks, log lines, history) and the
// revival of fallen objects, keeps the heal balance that stops a side from
// farming experience on its enemies, and awards the experience.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// The heal balance of a target worked on with amount g: between friends a
// negative balance is paid back first (true when the worker earns its
// experience); between others the balance grows.
bool ApplyHealBalance(const tjednotka* worker, tjednotka* target, int32_t g);

void HealStep(tjednotka* healer, tjednotka* patient);
void RepairVehicleStep(tjednotka* mechanic, tjednotka* vehicle);
void ConstructStep(tjednotka* worker, tjednotka* building);
void RepairBuildingStep(tjednotka* worker, tjednotka* building);
void ResearchStep(tjednotka* scientist, tjednotka* lab);
void ProduceStep(tjednotka* worker, tjednotka* factory, bool quiet);
void FinishTrainingStep(tjednotka* human);

} // namespace korv
