#pragma once
// Picture sets the object drawers use beyond the sprite tables of the
// graphics layer: shot flashes by number, carried loads by nation, sex and
// load kind, blood pools by kind and the pole of battle flags. The sprite
// loading fills them; an empty slot draws nothing.
#include <cstdint>

#include "graphics/sprite_tables.h"

namespace korv {

inline constexpr int32_t kMaxFlashSets = 16;
inline constexpr int32_t kMaxBloodKinds = 8;
extern TPicSetSlot FlashSets[kMaxFlashSets + 1];
extern TPicSetSlot LoadSets[4][3][5];
extern TPicSetSlot LoadShadows[4][3][5];
extern tspritepal* LoadPalettes[4][3][5];
extern TPicSetSlot BloodSets[kMaxBloodKinds + 1];
extern tspritepal* BloodPalettes[kMaxBloodKinds + 1];
extern TPicSetSlot FlagPoleSet;
extern tspritepal* FlagPolePalette;

void ClearObjectSets();

} // namespace korv
