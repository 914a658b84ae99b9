#pragma once
// What the order executor asks of the unit behaviour that comes later: the
// idle behaviour (it may add orders), acting on a job the move search found
// on the way, the weapon range and attack tests, and the computer
// commander's notice of a unit that gave its order up. With nothing
// installed the idle behaviour adds nothing, no job is acted on, the weapon
// engagement answers the range and attack tests and nobody is notified.
#include <cstdint>

#include "world/objects.h"

namespace korv {

class TOrderExecutorHooks {
public:
    virtual ~TOrderExecutorHooks() = default;
    virtual void IdleBehaviour(tjednotka* /*o*/) {}
    virtual void ActOnFoundJob(tjednotka* /*o*/) {}
    virtual bool CanAttackTarget(tjednotka* o, tjednotka* target);
    virtual bool IsTargetInRange(tjednotka* o, int32_t x, int32_t y);
    virtual bool CanBoardNearVehicle(tjednotka* /*o*/) { return false; }
    virtual void NotifySkirmishUnit(tjednotka* /*o*/) {}
};

TOrderExecutorHooks& OrderExecutorHooks();
void SetOrderExecutorHooks(TOrderExecutorHooks* hooks);

} // namespace korv
