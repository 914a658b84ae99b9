#pragma once
// The palette of the sample object sprites. Every set draws with named
// materials; each material is a ramp of palette entries from its shadow to
// its lit colour. Entries 1-24 are the side-colour segment and 25-48 the
// skin segment, which the game recolours for each object; the ramps above
// keep the colours of the set's own palette file, which may differ by
// nation (cloth, walls). Heads and fallen people have their segments 1-7
// recoloured, so their sets use only the side, skin and the ramps from
// entry 169 on.
#include <cstdint>
#include <vector>

#include "tools/sprite_encode.h"

namespace korv::tools::pictures {

enum TMaterial : uint8_t {
    kNone = 0,
    kSide,     // 1-24, the owner's colour
    kSkin,     // 25-48, the person's skin
    kConcrete, // walls, plinths
    kStone,    // sandstone, boulders
    kRoof,     // tiles
    kSlate,    // dark roofs, tarpaulins
    kWood,     // planks, scaffolds, crates
    kSheet,    // corrugated metal
    kGlass,    // windows, visors
    kLit,      // lit windows, lamps
    kBrick,
    kEarth,    // rubble, foundations
    kGunmetal, // weapons, machinery (entries 169 on)
    kSteel,
    kRubber,   // tyres, boots
    kLeather,  // belts, stocks, hair of the fallen
    kCloth,    // trousers and packs, by nation
    kWhite,    // coats, wraps
    kVis,      // hard hats, vests, hazard marks
    kOutline,  // single entries
    kHighlight,
    kGlow,
    // The whole segments 3-7 (24 entries each), which a head's palette takes
    // in the skin or the hair colour by the letters of the face code.
    kSeg3,
    kSeg4,
    kSeg5,
    kSeg6,
    kSeg7,
    kMaterialCount
};

// The palette entries of a material: first and count.
struct TRamp {
    uint8_t first = 0, count = 0;
};
TRamp RampOf(uint8_t material);
// The entry of a material at light level s (0 dark .. 1 lit).
uint8_t Shade(uint8_t material, double s);

// The look of one set's palette: the nation picks cloth and wall colours.
struct TPaletteLook {
    int nation = 1;
    bool head = false; // segment 1 dark hair, 3-7 skin, as a head's copy starts
};
spriteenc::Bytes ObjectPalette(const TPaletteLook& look);
// The same colours as 0xAARRGGBB (entry 0 clear), the side segment a ramp
// of the colour side (0xRRGGBB), for pictures drawn whole (the portraits).
std::vector<uint32_t> ObjectColours(const TPaletteLook& look, uint32_t side);

} // namespace korv::tools::pictures
