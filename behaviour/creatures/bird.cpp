/*
 * Lets a bird add up the fear of what is near on its thinking tick, then flee or settle. Being
 * attacked makes flight certain once fear exceeds aggressivity, until the bird calms down and
 * forgets the attacker.
 */
#include "behaviour/creatures/wild_animals.h"
#include "behaviour/orders.h"
#include "core/random.h"

namespace korv {

void BirdBehaviour(tclovek* a) {
    if (!IsAnimalThinkingTick(a)) return;
    TNearObjects near;
    CollectNearObjects(a, 7, near);
    int32_t fear = 0;
    for (int32_t i = 0; i < near.count; ++i) {
        const tjednotka* q = near.items[i];
        if (const tclovek* h = AsHuman(q)) {
            // A class 18 neighbour frightens only after it has been attacked itself, which lets
            // alarm spread. Two other humans and one driven vehicle of a side above 0 make 90.
            if (!(h->class_ == 18 && h->last_attacker == -1)) fear += 20;
        } else if (const tvehicle* v = AsVehicle(q); v != nullptr && v->side > 0 && v->driver != nullptr) {
            fear += 50;
        }
    }
    bool flee = false;
    if (fear > a->aggressivity) {
        const int32_t r = StreamRandom7(3000);
        // At aggressivity 40 the limit is 910 of 3000, so about 30 percent.
        flee = r < (a->aggressivity + 51) * 10 || a->last_attacker != -1;
    }
    if (flee) {
        if (a->orders == nullptr || a->plan_flag == 0) {
            ClearOrders(a);
            AnimalFlee(a, near);
        }
    } else if (StreamRandom7(1000) < 30 && a->orders != nullptr && a->plan_flag == 0) {
        ClearOrders(a);
        a->last_attacker = -1;
    }
}

} // namespace korv
