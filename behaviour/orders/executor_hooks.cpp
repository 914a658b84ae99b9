#include "behaviour/orders/executor_hooks.h"

#include "behaviour/combat/weapon_range.h"
#include "behaviour/creatures/wild_animals.h"

namespace korv {
namespace {
TOrderExecutorHooks default_hooks;
TOrderExecutorHooks* hooks = &default_hooks;
} // namespace

bool TOrderExecutorHooks::CanAttackTarget(tjednotka* o, tjednotka* target) { return korv::CanAttackTarget(o, target); }
tjednotka* TOrderExecutorHooks::AnimalFindTarget(tjednotka* tamer, tjednotka* near) {
    return korv::AnimalFindTarget(tamer, near);
}
bool TOrderExecutorHooks::IsTargetInRange(tjednotka* o, int32_t x, int32_t y) { return korv::IsTargetInRange(o, x, y); }

TOrderExecutorHooks& OrderExecutorHooks() { return *hooks; }
void SetOrderExecutorHooks(TOrderExecutorHooks* h) { hooks = h != nullptr ? h : &default_hooks; }

} // namespace korv
