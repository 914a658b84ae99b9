#pragma once
// What the order executor asks of the unit behaviour that comes later: the
// idle behaviour (it may add orders), acting on a job the move search found
// on the way, the weapon range and attack tests, and the computer
// commander's notice of a unit that gave its order up. With nothing
// installed the idle behaviour, the job acting, the make-way requests and
// the wandering steps of behaviour/idle answer, the weapon engagement
// answers the range and attack tests, the contaminating, charge and launch
// orders lay their impacts and nobody is notified.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

class TOrderExecutorHooks {
public:
    virtual ~TOrderExecutorHooks() = default;
    virtual void IdleBehaviour(tjednotka* o);
    virtual void ActOnFoundJob(tjednotka* o);
    virtual bool CanAttackTarget(tjednotka* o, tjednotka* target);
    virtual bool IsTargetInRange(tjednotka* o, int32_t x, int32_t y);
    virtual bool CanBoardNearVehicle(tjednotka* /*o*/) { return false; }
    // By default the commander hears of it (the unit AI hook).
    virtual void NotifySkirmishUnit(tjednotka* o);
    // Units standing on a building site or before a factory's exit are
    // asked to make way (nobody moves until the make-way requests come).
    virtual void ClearBuildingSite(tjednotka* builder, int32_t x, int32_t y, int32_t kind, int32_t facing);
    virtual void ClearBuildingExit(tjednotka* factory, int32_t ahead);
    // A new plan: the units standing on the hexes it will pass are asked to
    // make way.
    virtual void ClearPlannedPath(tjednotka* o);
    // Remote links: linking a vehicle to its operator (false: not linked);
    // the default is the world's link.
    virtual bool LinkRemoteVehicle(tjednotka* vehicle, tjednotka* op);
    // Taming: the animal found near the target (nil for none).
    virtual tjednotka* AnimalFindTarget(tjednotka* tamer, tjednotka* near);
    // Impacts: whether a contamination (a pending impact of type 20) lies on
    // the hex, and the siberium charge fired from a vehicle's hex (type 22,
    // due next tick).
    virtual bool HasContaminationAt(int32_t x, int32_t y);
    virtual void FireSiberiumCharge(tjednotka* vehicle);
    // A finished contamination lays its continuous impact (type 20) at the
    // hex; a launch delivers its hit there (no target object).
    virtual void ScheduleContamination(tjednotka* o, int32_t x, int32_t y);
    virtual void DeliverLaunchHit(tjednotka* o, int32_t x, int32_t y);
    // The creatures: a rearing mount calms down (the default ends its
    // rearing pose), an animal may take a wandering step (true when it did).
    virtual void StartMountCalm(tjednotka* mount);
    virtual bool WanderStep(tjednotka* animal, int32_t chance);
};

namespace executor_hooks_detail {
extern TOrderExecutorHooks* hooks; // never nil: SetOrderExecutorHooks puts the defaults back
} // namespace executor_hooks_detail
// Asked for every idle unit in every tick: inline.
inline TOrderExecutorHooks& OrderExecutorHooks() { return *executor_hooks_detail::hooks; }
void SetOrderExecutorHooks(TOrderExecutorHooks* hooks);

} // namespace korv
