#include "behaviour/orders/executor_hooks.h"

#include "behaviour/combat/weapon_range.h"
#include "world/economy/remote_links.h"

namespace korv {
namespace {
TOrderExecutorHooks default_hooks;
TOrderExecutorHooks* hooks = &default_hooks;
} // namespace

bool TOrderExecutorHooks::CanAttackTarget(tjednotka* o, tjednotka* target) { return korv::CanAttackTarget(o, target); }
bool TOrderExecutorHooks::IsTargetInRange(tjednotka* o, int32_t x, int32_t y) { return korv::IsTargetInRange(o, x, y); }
bool TOrderExecutorHooks::LinkRemoteVehicle(tjednotka* v, tjednotka* op) { return korv::LinkRemoteVehicle(v, op); }

TOrderExecutorHooks& OrderExecutorHooks() { return *hooks; }
void SetOrderExecutorHooks(TOrderExecutorHooks* h) { hooks = h != nullptr ? h : &default_hooks; }

} // namespace korv
