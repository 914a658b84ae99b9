#include "view/overlays/object_effects.h"

#include "view/effects/effect_view.h"
#include "view/effects/smoke.h"
#include "view/overlays/unit_overlays.h"
#include "world/objects/objects.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv {

void VisitObjectEffectObjects(void (*f)(const tjednotka*, void*), void* data) {
    VisitViewHexObjects({10, 15, 10, 15}, f, data);
}

void DrawObjectEffects() {
    VisitObjectEffectObjects(
        [](const tjednotka* o, void*) {
            if (o->kind == kKindVehicle && o->placed != 0 && ObjectSeenNow(o)) DrawSmoke(o);
        },
        nullptr);
}

} // namespace korv
