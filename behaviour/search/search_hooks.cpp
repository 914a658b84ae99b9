#include "behaviour/search/search_hooks.h"

#include "behaviour/combat/weapon_range.h"
#include "platform/sync.h"

namespace korv {
namespace {
TSearchHooks default_hooks;
TSearchHooks* search_hooks = &default_hooks;
} // namespace

// The search asks about objects it does not change itself; the answer may
// still turn a class-14 human back to bring a target in front of it.
bool TSearchHooks::CanAttackTarget(const tjednotka* unit, const tjednotka* target) {
    return korv::CanAttackTarget(const_cast<tjednotka*>(unit), const_cast<tjednotka*>(target));
}

// Every search call reads the clock twice for the meter, thousands of calls
// in a tick when a crowd looks for work: the coarse clock costs a third.
uint32_t TSearchHooks::Milliseconds() { return platform::CoarseTickCount(); }

TSearchHooks& SearchHooks() { return *search_hooks; }
void SetSearchHooks(TSearchHooks* hooks) { search_hooks = hooks != nullptr ? hooks : &default_hooks; }

} // namespace korv
