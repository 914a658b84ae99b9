#include "view/overlays/object_effects.h"

#include <algorithm>

#include "view/effects/effect_view.h"
#include "view/effects/smoke.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv {

void VisitObjectEffectObjects(void (*f)(const tjednotka*, void*), void* data) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    const int32_t r0 = ViewTop / 18 - 10, r1 = r0 + ViewHeight / 18 + 15;
    for (int32_t row = std::max<int32_t>(r0, m->first_row); row <= std::min<int32_t>(r1, m->last_row); ++row) {
        const int32_t c0 = (row + 1) / 2 + ViewLeft / 28 - 10, c1 = c0 + ViewWidth / 28 + 15;
        for (int32_t col = c0; col <= c1; ++col) {
            const thexcell* h = HexAt(col, row);
            if (h == nullptr || h->unit == nullptr || h->unit->x != col || h->unit->y != row) continue;
            f(h->unit, data);
        }
    }
}

void DrawObjectEffects() {
    VisitObjectEffectObjects(
        [](const tjednotka* o, void*) {
            if (o->kind == kKindVehicle && o->placed != 0 && ObjectSeenNow(o)) DrawSmoke(o);
        },
        nullptr);
}

} // namespace korv
