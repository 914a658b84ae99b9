#pragma once
// What the path and target search ask of parts that are built elsewhere:
// whether a unit can attack a target from where it stands (the weapon
// engagement), the parameter record of a computer-commander task, the
// script areas, and the millisecond clock whose stamp only the performance
// meter reads. With nothing installed the weapon engagement answers the
// attack question, no task has a parameter record, there are no areas and
// the clock is the system's.
#include <cstdint>

namespace korv {

struct tjednotka;

class TSearchHooks {
public:
    virtual ~TSearchHooks() = default;
    virtual bool CanAttackTarget(const tjednotka* unit, const tjednotka* target);
    // Whether the computer-commander task of that id (a unit's mc_task) has
    // a parameter record, and the record's flag.
    virtual bool TaskHasParameters(int32_t /*task_id*/) { return false; }
    virtual bool TaskParameterFlag(int32_t /*task_id*/) { return false; }
    // Script areas 1..count: whether the hex lies in area n.
    virtual int32_t AreaCount() { return 0; }
    virtual bool InArea(int32_t /*area*/, int32_t /*x*/, int32_t /*y*/) { return false; }
    // Bounds of area n (origin and size), for walking its cells.
    virtual void AreaBounds(int32_t /*area*/, int32_t& x0, int32_t& y0, int32_t& w, int32_t& h) {
        x0 = y0 = w = h = 0;
    }
    virtual uint32_t Milliseconds();
};

TSearchHooks& SearchHooks();
void SetSearchHooks(TSearchHooks* hooks);

} // namespace korv
