/*
 * Keeps one replaceable blast speed hook; null restores the default that leaves the speed alone.
 */
#include "world/combat/blast_speed.h"

namespace korv {

namespace {
TBlastSpeedHook unchanged;
TBlastSpeedHook* installed = &unchanged;
} // namespace

TBlastSpeedHook& BlastSpeedHook() { return *installed; }
void SetBlastSpeedHook(TBlastSpeedHook* hook) { installed = hook != nullptr ? hook : &unchanged; }

} // namespace korv
