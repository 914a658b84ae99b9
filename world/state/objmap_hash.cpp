/*
 * Adds the environment elements and the linked list of sight sources to the state hash, field by
 * field.
 */
#include "world/state/objmap_hash.h"

#include "world/map/envelement.h"
#include "world/objects/hasher.h"
#include "world/units/visibility.h"

namespace korv {

void HashEnvironmentAndSight(TStateHasher& h) {
    h.Add(EnvElementCount);
    for (int32_t i = 0; i < EnvElementCount && i < kMaxEnvElements; ++i) {
        const tenvelement* e = EnvElements[i];
        // Hashing the presence byte makes an empty slot count too, so the same elements in
        // different slots feed different data.
        h.Add(static_cast<uint8_t>(e != nullptr));
        if (e == nullptr) continue;
        h.Add(e->index), h.Add(e->x), h.Add(e->y), h.Add(e->set), h.Add(e->element), h.Add(e->kind);
        h.Add(e->collides);
    }
    int32_t sources = 0;
    for (const tsightsource* s = SightSources; s != nullptr; s = s->next, ++sources) {
        h.Add(s->side), h.Add(s->x), h.Add(s->y), h.Add(s->radius), h.Add(s->ticks);
        h.AddArray(s->side_radius);
    }
    // The length is known only after the walk, so it follows the entries.
    h.Add(sources);
}

} // namespace korv
