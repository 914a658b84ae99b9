/*
 * Holds one pointer to the sound hooks, never null, as null brings back the silent default.
 */
#include "behaviour/combat/weapon_sounds.h"

namespace korv {
namespace {
TWeaponSoundHooks silent;
TWeaponSoundHooks* sounds = &silent;
} // namespace

TWeaponSoundHooks& WeaponSoundHooks() { return *sounds; }
void SetWeaponSoundHooks(TWeaponSoundHooks* hooks) { sounds = hooks != nullptr ? hooks : &silent; }

} // namespace korv
