#include "behaviour/command_hooks.h"

#include "world/objects/object_sound_hooks.h"

namespace korv {

namespace {
TCommandHooks g_none;
TCommandHooks* g_hooks = &g_none;
} // namespace

// An order's acknowledgement is event 1 of category 1 with the order's
// letter; a group move's is category 3.
void TCommandHooks::PlayExclamation(const tjednotka* unit, int32_t kind, char code) {
    ObjectSoundHooks().PlayExclamation(kind, unit, kind == 1 ? 1 : 0, code, false);
}

TCommandHooks& CommandHooks() { return *g_hooks; }
void SetCommandHooks(TCommandHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_none; }

} // namespace korv
