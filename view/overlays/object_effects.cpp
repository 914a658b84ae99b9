#include "view/overlays/object_effects.h"

#include <cstdlib>

#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "view/effects/effect_view.h"
#include "view/effects/smoke.h"
#include "view/game_view.h"
#include "view/overlays/overlay_screen.h"
#include "view/overlays/unit_overlays.h"
#include "world/objects/objects.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// A vehicle burns while it is down (its dying counter runs) at a quarter of
// its life or less: the flames flicker with the counter, 45 pixels over it.
void DrawFlames(const tvehicle* v) {
    if (v->vtype == 3 || v->dying == 0 || v->life > 250 || !SlotLoaded(FlameSet)) return;
    const TPicSet* set = FlameSet.get();
    if (set->Count() <= 0) return;
    const TOverlayPoint at = OverlayScreenHook().ScreenPosition(v);
    AddBackPicture(at.x - ViewLeft, at.y - 45 - ViewTop, set, nullptr,
                   static_cast<uint16_t>(std::abs(v->dying) / 3 % set->Count() + 1));
}

} // namespace

void VisitObjectEffectObjects(void (*f)(const tjednotka*, void*), void* data) {
    VisitViewHexObjects({10, 15, 10, 15}, f, data);
}

void DrawObjectEffects() {
    VisitObjectEffectObjects(
        [](const tjednotka* o, void*) {
            const tvehicle* v = AsVehicle(o);
            if (v == nullptr || v->placed == 0 || !ObjectSeenNow(v)) return;
            DrawFlames(v);
            DrawSmoke(v);
        },
        nullptr);
}

} // namespace korv
