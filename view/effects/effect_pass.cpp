/*
 * Runs the effect lists in fixed orders and offers those sequences to the view as its effects
 * hook. InstallEffectLists registers the single TEffectLists object, which has no state of its own
 * and passes each call on to free functions here or in the lists. A frame enters through
 * DrawEffects (smoke, lists, birds) and a tick through TickEffects. InitViewEffects empties the
 * lists before it prepares crater footprints and birds.
 */
#include "view/effects/effect_pass.h"

#include "view/effects/birds.h"
#include "view/effects/effect_hooks.h"
#include "view/effects/effect_random.h"
#include "view/effects/explosions.h"
#include "view/effects/ground_spots.h"
#include "view/effects/lasers.h"
#include "view/effects/link_beams.h"
#include "view/effects/order_markers.h"
#include "view/effects/projectiles.h"
#include "view/effects/smoke.h"
#include "view/effects/sparks.h"
#include "view/effects/warps.h"
#include "view/effects/wind.h"
#include "world/map/mapgrid.h"
#include "world/objects/view_state.h"

namespace korv {

void DrawEffectLists() {
    DrawLasers();
    DrawLinkBeams();
    DrawProjectiles();
    DrawExplosions();
    DrawLapserAnims();
    DrawSibCont();
    DrawWarps();
}

void DrawEffectBirds() {
    if (effect_options[EO_Birds]) DrawBirds();
}

void TickEffectLists() {
    TickExplosions();
    StepProjectiles();
    TickLasers();
    TickLapserAnims();
    TickSibCont();
    TickLinkBeams();
    TickWarps();
    // With the option off the birds are neither drawn nor moved, so they go on from the same
    // places when it is switched on again.
    if (effect_options[EO_Birds]) TickBirds();
}

void ClearEffectLists() {
    ClearProjectiles();
    korv::ClearExplosions();
    ClearLasers();
    ClearLinkBeams();
    ClearWarps();
    ClearSibCont();
    ClearLapserAnims();
    korv::ClearOrderMarkers();
}

void TEffectLists::LoadEffectPictures() { LoadLaserPictures(); }

void TEffectLists::InitViewEffects() {
    ClearEffectLists();
    InitSpotFootprints();
    // Right and bottom below left and top make an empty area, which the birds get when there is no
    // current map.
    TRect area{0, 0, -1, -1};
    if (const tmapgrid* m = CurrentMap)
        area = {m->view_bounds.left, m->view_bounds.top, m->view_bounds.right, m->view_bounds.bottom};
    InitBirds(area);
}

void TEffectLists::ClearViewEffects() { ClearEffectLists(); }
// The korv:: is needed here and in the two methods below: the bare name would find the method
// itself and recurse without end.
void TEffectLists::ClearExplosions() { korv::ClearExplosions(); }
void TEffectLists::ClearOrderMarkers() { korv::ClearOrderMarkers(); }
void TEffectLists::AgeOrderMarkers() { korv::AgeOrderMarkers(); }

void TEffectLists::DrawEffects(tlayer* /*target*/) {
    DrawAllSmoke();
    DrawEffectLists();
    DrawEffectBirds();
}

void TEffectLists::TickEffects() { TickEffectLists(); }

TEffectLists& EffectLists() {
    static TEffectLists lists;
    return lists;
}

void InstallEffectLists() { SetViewEffectsHook(&EffectLists()); }

} // namespace korv
