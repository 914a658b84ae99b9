#pragma once
// The weapon step of one placed object at the end of the unit pass: the
// aim for this tick, the weapon update of its kind, the 25-tick rhythm of
// link weapons and the hurt of enemy beams crossing the object. The unit
// stages installed by default carry it, together with the time accumulator
// that decides whether an object acts at all.
#include "behaviour/orders/order_executor.h"

namespace korv {

// dialogue_off is false while the dialogue mode holds the action.
void RunWeaponStep(tjednotka* o, bool dialogue_off);

class TWeaponStages : public TOrderStages {
public:
    bool AdvanceObjectTime(tjednotka* o, int32_t ticks) override;
    void WeaponStep(tjednotka* o, bool choose_targets) override;
};

} // namespace korv
