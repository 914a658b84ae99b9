#include "view/object_sets.h"

#include "graphics/color_profile.h"

namespace korv {

TPicSetSlot FlashSets[kMaxFlashSets + 1];
TPicSetSlot LoadSets[4][3][5];
TPicSetSlot LoadShadows[4][3][5];
tspritepal* LoadPalettes[4][3][5] = {};
TPicSetSlot BloodSets[kMaxBloodKinds + 1];
tspritepal* BloodPalettes[kMaxBloodKinds + 1] = {};
TPicSetSlot FlagPoleSet;
tspritepal* FlagPolePalette = nullptr;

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
    for (auto& s : BloodSets) s.reset();
    for (auto& p : BloodPalettes) FreeSpritePalette(p);
    FlagPoleSet.reset();
    FreeSpritePalette(FlagPolePalette);
}

} // namespace korv
