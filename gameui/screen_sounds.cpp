/*
 * Keeps one non-null pointer to the current sound hooks, so callers need no null check.
 */
#include "gameui/screen_sounds.h"

namespace korv::gameui {

namespace {
TScreenSounds silent;
TScreenSounds* sounds = &silent;
} // namespace

TScreenSounds& ScreenSounds() { return *sounds; }
void SetScreenSounds(TScreenSounds* s) { sounds = s != nullptr ? s : &silent; }

} // namespace korv::gameui
