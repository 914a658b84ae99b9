/*
 * Hands out sound hooks through one replaceable global pointer.
 */
#include "world/objects/object_sound_hooks.h"

namespace korv {

namespace {
TObjectSoundHooks g_silent;
TObjectSoundHooks* g_hooks = &g_silent;
} // namespace

TObjectSoundHooks& ObjectSoundHooks() { return *g_hooks; }
// Installed hooks must be replaced before they are destroyed, or g_hooks dangles.
void SetObjectSoundHooks(TObjectSoundHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_silent; }

} // namespace korv
