#pragma once
// The effect lists in the frame: their pictures at view start, their reset,
// the per-tick step of every list in order, and their part of the effect
// pass (lasers, link beams, projectiles, explosions, time-lapser and
// contamination sparks, warps, then the birds), installed as the view's
// effects hook. Alone (tools, tests of the lists) they draw every vehicle's
// smoke first; the view's whole pass draws it with the object effects.
#include "view/view_hooks.h"

namespace korv {

struct tlayer;

class TEffectLists : public TViewEffectsHook {
public:
    void LoadEffectPictures() override;
    void InitViewEffects() override;
    void ClearViewEffects() override;
    void ClearExplosions() override;
    void ClearOrderMarkers() override;
    void AgeOrderMarkers() override;
    void DrawEffects(tlayer* target) override;
    void TickEffects() override;
};

// The effect lists' part of the effect pass (without the smoke) and of the
// tick (for hooks that add their own steps around them).
void DrawEffectLists();
void DrawEffectBirds();
void TickEffectLists();
// Every list emptied (view start, new map, loading, end of game).
void ClearEffectLists();

void InstallEffectLists();
TEffectLists& EffectLists();

} // namespace korv
