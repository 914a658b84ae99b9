/*
 * Hands out the active hooks through a pointer that null resets to the default.
 */
#include "world/objmap_hooks.h"

namespace korv {

namespace {
TObjMapHooks g_none;
TObjMapHooks* g_hooks = &g_none;
} // namespace

TObjMapHooks& ObjMapHooks() { return *g_hooks; }
void SetObjMapHooks(TObjMapHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_none; }

} // namespace korv
