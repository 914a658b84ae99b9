/*
 * Supplies the standard answers to the executor's calls into combat, impacts, remote links, idle
 * behaviour and make-way. Many methods pass straight on to a function of those modules; a few
 * supply constants, scale damage or pick a creature's routine by class. Callers reach them through
 * one shared pointer, which starts at default_hooks and can be swapped with SetOrderExecutorHooks.
 */
#include "behaviour/orders/executor_hooks.h"

#include "behaviour/combat/weapon_range.h"
#include "behaviour/creatures/wild_animals.h"
#include "behaviour/idle/idle_behaviour.h"
#include "behaviour/idle/make_way.h"
#include "behaviour/unit_ai_hooks.h"
#include "behaviour/unit_ops.h"
#include "world/combat/damage.h"
#include "world/combat/impacts.h"
#include "world/economy/remote_links.h"
#include "world/rules/def_constants.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {
namespace {
TOrderExecutorHooks default_hooks;

// HasContaminationAt and ScheduleContamination must use the same impact kind, or the lookup would
// miss what was queued.
constexpr int32_t kContaminationImpact = 20, kSiberiumChargeImpact = 22;
constexpr int32_t kContaminationUpgrade = 25;
constexpr tdamagetriple kSiberiumChargeTriple{{1500, 250, 187}};
} // namespace

bool TOrderExecutorHooks::HasContaminationAt(int32_t x, int32_t y) {
    return HasPendingImpactAt(kContaminationImpact, x, y);
}
void TOrderExecutorHooks::FireSiberiumCharge(tjednotka* v) {
    // Due on the tick after the current one. ScheduleImpactFrom takes y before x, the reverse of
    // the hooks' own order.
    ScheduleImpactFrom(GameTick + 1, kSiberiumChargeImpact, v, 0, v->y, v->x, kSiberiumChargeTriple);
}
void TOrderExecutorHooks::ScheduleContamination(tjednotka* o, int32_t x, int32_t y) {
    const int32_t percent = GetUpgradeValue(kContaminationUpgrade, o->side);
    tdamagetriple d;
    // Multiplying before dividing keeps the percentage exact in whole numbers: 40 at 150 percent
    // is 6000 / 100 = 60.
    for (int32_t k = 0; k < 3; ++k) d.v[k] = contamination_damage[k] * percent / 100;
    ScheduleImpactFrom(contamination_duration, kContaminationImpact, nullptr, 6, y, x, d);
}
void TOrderExecutorHooks::DeliverLaunchHit(tjednotka* o, int32_t x, int32_t y) {
    ApplyWeaponHit(o, nullptr, x, y, 0, true);
}

// The korv:: prefix picks the free function; without it the name would find this method, which
// would call itself endlessly.
bool TOrderExecutorHooks::CanAttackTarget(tjednotka* o, tjednotka* target) { return korv::CanAttackTarget(o, target); }
tjednotka* TOrderExecutorHooks::AnimalFindTarget(tjednotka* tamer, tjednotka* near) {
    return korv::AnimalFindTarget(tamer, near);
}
bool TOrderExecutorHooks::IsTargetInRange(tjednotka* o, int32_t x, int32_t y) { return korv::IsTargetInRange(o, x, y); }
bool TOrderExecutorHooks::LinkRemoteVehicle(tjednotka* v, tjednotka* op) { return korv::LinkRemoteVehicle(v, op); }

void TOrderExecutorHooks::IdleBehaviour(tjednotka* o) { korv::IdleBehaviour(o); }
void TOrderExecutorHooks::NotifySkirmishUnit(tjednotka* o) { UnitAiHooks().NotifySkirmishUnit(o); }
void TOrderExecutorHooks::ActOnFoundJob(tjednotka* o) { ApplySearchedAction(o); }
void TOrderExecutorHooks::ClearBuildingSite(tjednotka* builder, int32_t x, int32_t y, int32_t kind, int32_t facing) {
    // The kind moves ahead of the coordinates here; all four values are int32_t, so a mix-up would
    // still compile.
    ClearBuildSite(builder, kind, x, y, facing);
}
void TOrderExecutorHooks::ClearBuildingExit(tjednotka* factory, int32_t ahead) { korv::ClearBuildingExit(factory, ahead); }
void TOrderExecutorHooks::ClearPlannedPath(tjednotka* o) { korv::ClearPlannedPath(o); }
void TOrderExecutorHooks::StartMountCalm(tjednotka* mount) { EndMountPose(mount); }
bool TOrderExecutorHooks::WanderStep(tjednotka* animal, int32_t chance) {
    tclovek* h = AsHuman(animal);
    if (h == nullptr) return false;
    // Only humans of class 14 or 21 have a routine here; for anything else the answer is false and
    // nothing is done.
    if (h->class_ == 14) return Class14Idle(h, chance, true);
    if (h->class_ == 21) return Class21Idle(h, chance, true);
    return false;
}

TOrderExecutorHooks* executor_hooks_detail::hooks = &default_hooks;
// Null brings the defaults back, so the pointer is never null after this call. Ownership stays
// with the caller, who must keep the object alive while it is installed.
void SetOrderExecutorHooks(TOrderExecutorHooks* h) { executor_hooks_detail::hooks = h != nullptr ? h : &default_hooks; }

} // namespace korv
