#include "behaviour/search/search_hooks.h"

namespace korv {
namespace {
TSearchHooks default_hooks;
TSearchHooks* search_hooks = &default_hooks;
} // namespace

TSearchHooks& SearchHooks() { return *search_hooks; }
void SetSearchHooks(TSearchHooks* hooks) { search_hooks = hooks != nullptr ? hooks : &default_hooks; }

} // namespace korv
