#pragma once
// The object fields the drawers read that the unit tick keeps, each through
// one accessor, so that a field that moves or is added later is pointed at
// in one place.
#include <cstdint>

#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

inline int32_t ViewTurret(const tjednotka* o) { return o->aim_dir; }
inline int32_t ViewShotPhase(const tjednotka* o) { return o->attack1; }
// The target the weapon is trained on (0 none).
inline int32_t ViewAttackTarget(const tjednotka* o) { return o->aim_prev_target; }
// The countdown after a shot that holds the aiming pose.
inline int32_t ViewAimHold(const tjednotka* o) { return o->attack_value; }
inline bool ViewAiming(const tjednotka* o) { return ViewAttackTarget(o) != 0 || ViewAimHold(o) > 0; }
// The animation variant of activity 11 (the animation number it plays).
inline int32_t ViewPlayVariant(const tjednotka* o) { return o->anim1; }
inline int32_t ViewAttackNumber(const tclovek* h) { return h->active_attack; }
inline int32_t ViewGait(const tclovek* h) { return h->gait; }
// A person lying or crawling on the map takes the prone frames and heads.
inline bool ViewMounted(const tclovek* h) { return h->crawl != 0 && h->inside == nullptr; }
// A person standing on a water hex is drawn ten pixels lower, half under
// the water.
inline bool ViewSunk(const tclovek* h) {
    const thexcell* c = h->inside == nullptr ? HexAt(h->x, h->y) : nullptr;
    return c != nullptr && c->zone == 4;
}
// The pose flag of activities 14, 44 and 47: the one it works on lies on
// the ground, so the worker kneels.
inline bool ViewPoseFlag(const tclovek* h) { return h->target_lying != 0; }
// Whether the local side sees an object that is invisible: its own and
// those of the sides that share its sight.
inline bool ViewSeesInvisible(const tjednotka* o) {
    return o->side == LocalSide || (LocalSide != 0 && GetVisionSlot(o->side) == GetVisionSlot(LocalSide));
}

} // namespace korv
