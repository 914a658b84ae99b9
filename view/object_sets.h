#pragma once
// Picture sets the object drawers use beyond the sprite tables of the
// graphics layer: shot flashes by number and carried loads by nation, sex
// and load kind. The sprite loading fills them; an empty slot draws nothing.
#include <cstdint>

#include "graphics/sprite_tables.h"

namespace korv {

inline constexpr int32_t kMaxFlashSets = 16;
extern TPicSetSlot FlashSets[kMaxFlashSets + 1];
extern TPicSetSlot LoadSets[4][3][5];
extern TPicSetSlot LoadShadows[4][3][5];
extern tspritepal* LoadPalettes[4][3][5];

void ClearObjectSets();

} // namespace korv
