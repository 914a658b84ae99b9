#pragma once
// The standing orders of a base's work buildings in the benchmarks: a
// factory producing the same vehicle (chassis 1, engine 1, control 1,
// weapon 1) one after the other, a laboratory researching a technology.
#include <cstdint>

#include "behaviour/orders.h"
#include "world/objects/objects.h"

namespace korv::bench {

inline void ProduceOneAfterAnother(pjednotka factory) {
    torder* j = AppendOrder(factory, 0);
    j->code = 'j';
    j->p4 = 1 + 256 * 1;
    j->p5 = 1 + 256 * 1;
    j->repeat = 1;
}

inline void Research(pjednotka lab, int32_t tech) {
    torder* r = AppendOrder(lab, 0);
    r->code = 'i';
    r->p4 = tech;
}

} // namespace korv::bench
