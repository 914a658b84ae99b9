/*
 * Holds the current sound hook; null brings back the silent default, so callers need no check.
 */
#include "view/view_sounds.h"

namespace korv {

namespace {
TViewSoundHook g_silent;
TViewSoundHook* g_hook = &g_silent;
} // namespace

TViewSoundHook& ViewSoundHook() { return *g_hook; }
void SetViewSoundHook(TViewSoundHook* hook) { g_hook = hook != nullptr ? hook : &g_silent; }

} // namespace korv
