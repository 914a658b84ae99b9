#pragma once
// The whole effect pass of the view after the water ripples, in order: the
// object effects (smoke), the effect lists (beams, projectiles, explosions,
// sparks, warps), the area markers, the birds and the unit overlays; and the
// minimap's refresh after the frame. Installed by InstallViewServices.
#include "view/effects/effect_pass.h"

namespace korv {

class TViewEffectPass : public TEffectLists {
public:
    void DrawEffects(tlayer* target) override;
    void RefreshMinimap(bool full) override;
};

TViewEffectPass& ViewEffectPass();

} // namespace korv
