/*
 * Keeps the pointer to the installed hooks, which is not owned and never null.
 */
#include "graphics/desktop_hooks.h"

namespace korv {

namespace {
TDesktopHooks g_none;
TDesktopHooks* g_hooks = &g_none;
} // namespace

TDesktopHooks& DesktopHooks() { return *g_hooks; }
void SetDesktopHooks(TDesktopHooks* hooks) { g_hooks = hooks ? hooks : &g_none; }

} // namespace korv
