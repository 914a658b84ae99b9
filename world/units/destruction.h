#pragma once
// The only way objects go away. destroy_unit undoes creation in a fixed
// order and leaves no reference to the destroyed record anywhere: not in
// the map, not in another object, not in the interface's focus. An object
// whose update is running is only marked and destroyed when its update ends.
#include <cstdint>

#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

void destroy_unit(pjednotka o, bool CreateDeadUnit = true, bool Force = false);
void destroy_unit_structure(pjednotka o);

// The unit update brackets its work with these: while it runs, destroying
// the object is deferred to EndObjectUpdate. They run for every object in
// every tick, and almost never destroy: inline, the destruction apart.
inline void BeginObjectUpdate(const tjednotka* o) { UpdatingObjectNumber = o != nullptr ? o->number : 0; }
void DestroyDeferredObject(int32_t number);
inline void EndObjectUpdate() {
    const int32_t n = UpdatingObjectNumber;
    UpdatingObjectNumber = 0;
    if (n != 0 && DeferredDestroyNumber == n) DestroyDeferredObject(n);
}

// Every reference to the object held by another object (targets, links,
// drivers, containers, occupants, parts, make-way links) and by the focus of
// the interface becomes nil.
void DropReferencesTo(const tjednotka* o);

} // namespace korv
