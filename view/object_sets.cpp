/*
 * Defines the shared tables of flash sets, load sets, load shadows and load palettes, and empties
 * them together: the slots by reset, the plain palette pointers through FreeSpritePalette.
 */
#include "view/object_sets.h"

#include "graphics/color_profile.h"

namespace korv {

TPicSetSlot FlashSets[kMaxFlashSets + 1];
TPicSetSlot LoadSets[4][3][5];
TPicSetSlot LoadShadows[4][3][5];
tspritepal* LoadPalettes[4][3][5] = {};

void ClearObjectSets() {
    for (auto& s : FlashSets) s.reset();
    for (auto& n : LoadSets)
        for (auto& x : n)
            for (auto& s : x) s.reset();
    for (auto& n : LoadShadows)
        for (auto& x : n)
            for (auto& s : x) s.reset();
    for (auto& n : LoadPalettes)
        for (auto& x : n)
            for (auto& p : x) FreeSpritePalette(p);
}

} // namespace korv
