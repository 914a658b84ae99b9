#pragma once
// The object fields the drawers read that the unit tick keeps, each through
// one accessor, so that a field that moves or is added later is pointed at
// in one place. Fields the records do not hold yet answer their neutral value.
#include <cstdint>

#include "world/objects/objects.h"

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
// The highest life a building reached: its maximum until the record keeps it.
inline int32_t ViewHighestLife(const tbuilding* b) { return b->max_life; }
// A rider's mount: no record field holds it yet.
inline bool ViewMounted(const tclovek* /*h*/) { return false; }
// Standing sunk in water: no record field holds it yet.
inline bool ViewSunk(const tclovek* /*h*/) { return false; }
// The side whose alliance sees invisible people: none until the viewer's
// alliance is reachable from the view.
inline bool ViewSeesInvisible(const tjednotka* /*o*/) { return false; }

} // namespace korv
