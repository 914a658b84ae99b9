#pragma once
// The list editors, the dialogue and in-game modes, the script's random
// numbers and random hexes, and the defaults of the creation records.
#include <cstdint>

namespace korv {

// The highest position Replace and Insert fill up to; a position beyond it
// is a run-time fault and leaves the list unchanged.
constexpr int32_t kMaxListEditPosition = 65536;

// Binds Replace, Insert, Delete, DialogueOn, DialogueOff, InGameOn,
// InGameOff, Rand, Prob, MultiRand, RandHex, RandHexArea, RandHexXYR,
// InitUc, InitHc, InitVc and InitBc.
void RegisterListModeBuiltins();

} // namespace korv
