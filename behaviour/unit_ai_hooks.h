#pragma once
// What the unit behaviour asks of the computer commander's tasks: the kind
// of the task in a slot, the blocked-unit note of a move task, and the
// notice that a unit of a task captured a vehicle. The commander installs
// its answer; with nothing installed no unit belongs to a task.
#include <cstdint>

namespace korv {

struct tjednotka;

class TUnitAiHooks {
public:
    virtual ~TUnitAiHooks() = default;
    // The kind of the task in the slot (2 a move task); 0 for none.
    virtual int32_t TaskKind(int32_t /*slot*/) { return 0; }
    // The move task's blocked unit: 0 while none is noted.
    virtual int32_t McMoveState(int32_t /*slot*/) { return -1; }
    virtual void SetMcMoveState(int32_t /*slot*/, int32_t /*number*/) {}
    // A member of a move task (by its task id) is blocked at an entrance by
    // another unit.
    virtual void McMoveHandleBlocker(int32_t /*task_id*/, tjednotka* /*member*/, tjednotka* /*blocker*/) {}
    // A unit of a task (its `mc_task` not 0) captured a vehicle.
    virtual void NotifyRepairCapture(tjednotka* /*owner*/, tjednotka* /*captured*/) {}
    // A mechanic of a task brought a broken-down vehicle back to life.
    virtual void NotifyRepairSaved(tjednotka* /*mechanic*/, tjednotka* /*vehicle*/) {}
    // The order executor is done with an order of a task's unit.
    virtual void NotifySkirmishUnit(tjednotka* /*o*/) {}
    // A vehicle just produced is offered to a skirmish task.
    virtual void AdoptVehicleForSkirmish(tjednotka* /*vehicle*/) {}
};

TUnitAiHooks& UnitAiHooks();
void SetUnitAiHooks(TUnitAiHooks* hooks);

} // namespace korv
