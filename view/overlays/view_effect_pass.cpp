/*
 * Runs the view's effect drawing steps in a fixed order on one shared pass object.
 */
#include "view/overlays/view_effect_pass.h"

#include "view/overlays/area_markers.h"
#include "view/overlays/minimap.h"
#include "view/overlays/object_effects.h"
#include "view/overlays/unit_overlays.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv {

void TViewEffectPass::DrawEffects(tlayer* target) {
    DrawObjectEffects();
    DrawEffectLists();
    DrawAreaMarkers(target, TRect{ViewLeft, ViewTop, ViewLeft + ViewWidth, ViewTop + ViewHeight});
    DrawEffectBirds();
    DrawUnitOverlays(target);
}

// The korv:: prefix reaches the free function; without it the name would find this method and
// recurse without end.
void TViewEffectPass::RefreshMinimap(bool full) { korv::RefreshMinimap(full); }

TViewEffectPass& ViewEffectPass() {
    static TViewEffectPass pass;
    return pass;
}

} // namespace korv
