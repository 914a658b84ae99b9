#include "behaviour/command_hooks.h"

namespace korv {

namespace {
TCommandHooks g_none;
TCommandHooks* g_hooks = &g_none;
} // namespace

TCommandHooks& CommandHooks() { return *g_hooks; }
void SetCommandHooks(TCommandHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_none; }

} // namespace korv
