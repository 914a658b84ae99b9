#pragma once
// The order executor: each idle object that can act carries out the head
// of its order list. Orders that no longer apply are dropped, instant
// orders act at once, moving orders ask the path search for a plan within
// the tick's search budget, act on arrival, and the next step of the plan
// starts as an activity. A target that stays unreachable is searched again
// every tick (each failure raises event 16) and given up on the 141st tick
// after the first failure.
#include <cstdint>

#include "behaviour/unit_hooks.h"
#include "world/objects/objects.h"

namespace korv {

// Whether the head order still applies (true for an empty list).
bool IsOrderValid(tjednotka* o);
void ExecuteOrders(tjednotka* o);
// An occasional spoken acknowledgement of a moving order with a plan: 5 in
// 100 (drawn from stream 6 by every unit on every machine).
void PlayOrderVoice(tjednotka* o);
// The orders of a human inside a building.
void ExecuteInsideOrders(tclovek* h);

// Ticks after the first failed search at which an order gives up.
constexpr int32_t kUnreachableGiveUp = 140;
// The wait of a unit whose "/" move found no path.
constexpr int32_t kFailedMoveWait = 35;

// The unit stages with the executor in place: the unit update's order call
// reaches ExecuteOrders, a finished activity reaches FinishActivity, the
// work of an activity its work step and a factory's finished vehicle
// FinishVehicleProduction. The animals, the weapon step and the time
// lapse stay as the base hooks leave them.
class TOrderStages : public TUnitStageHooks {
public:
    void ExecuteOrders(tjednotka* o) override;
    void FinishActivity(tjednotka* o) override;
    bool FinishVehicleProduction(tjednotka* factory) override;
    void HealStep(tjednotka* healer, tjednotka* target) override;
    void RepairVehicleStep(tjednotka* o, tjednotka* target) override;
    void ConstructStep(tjednotka* mason, tjednotka* building) override;
    void RepairBuildingStep(tjednotka* o, tjednotka* target) override;
    void FinishTrainingStep(tjednotka* occupant) override;
    void ProduceStep(tjednotka* occupant, tjednotka* building, bool quiet) override;
    void ResearchStep(tjednotka* scientist, tjednotka* lab) override;
};

} // namespace korv
