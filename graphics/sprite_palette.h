#pragma once
// Sprite palettes: 256 colours in the display's layout for the index values
// of X, E and Z frames, then their 256 dimmed forms. Palettes come from .p16
// files (256 little-endian 565 words); objects get copies with side-colour
// ramps; grass gets a grid of 7 x 7 shaded palettes.
//
// A missing palette is nullptr: every routine here accepts it, and drawing
// through a missing palette uses BlackPalette().
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/colour.h"

namespace korv {

struct tspritepal {
    uint16_t c[512] = {};
};

// 512 black entries, for drawing when a palette is missing.
const uint16_t* BlackPalette();
// The colours of a palette, or the black palette for nullptr.
inline const uint16_t* PaletteColours(const tspritepal* p) { return p ? p->c : BlackPalette(); }

// A .p16 file through the data files; nullptr when it is missing or is not
// 512 bytes long (the refusal is logged on channel 13). Converted to 555 on a
// 555 display, then through the software gamma; the dimmed half stays 0.
tspritepal* LoadP16Palette(const std::string& name);
tspritepal* LoadP16PaletteBytes(const uint8_t* bytes, size_t size, const std::string& name);

tspritepal* ClonePalette(const tspritepal* p);
void CopyPalette(tspritepal* dst, const tspritepal* src);
// Removes the palette's colour-profile registrations, frees it, sets the slot to nullptr.
void FreeObjPalette(tspritepal*& slot);

uint16_t DimColor16(uint16_t colour);
void BuildDimmedHalf(tspritepal* p);
// Entries 0..255 red grey, 256..511 green grey.
void BuildRedGreenPalette(tspritepal* p);
// The side-colour ramp of count entries from first (count 24 and intensity 1 in the game).
void ApplySideColor(tspritepal* p, int32_t first, int32_t count, TColor colour, double intensity);

TColor DarkenTColor(TColor c);
uint8_t ClampToByte(double v);
void BrightenPalette(tspritepal* p, double x);
void ScalePaletteTo(tspritepal* dst, const tspritepal* src, int32_t percent);
void DesaturatePalette(tspritepal* p, double channelWeight, double greyWeight);
void BlendPalettes(tspritepal* dst, const tspritepal* a, const tspritepal* b, double x);

// The shade grid of one grass kind, trample state and variant: P[row][column]
// for row and column 1..7; P[4][4] is the base palette (owned by the sprite
// tables), the other 48 are owned by the grid.
struct TGrassShadeGrid {
    tspritepal* P[8][8] = {};
    TGrassShadeGrid() = default;
    TGrassShadeGrid(const TGrassShadeGrid&) = delete;
    TGrassShadeGrid& operator=(const TGrassShadeGrid&) = delete;
    ~TGrassShadeGrid();
};

// Builds the shades from column 4 of every row (rows 1-3 and 5-6 from rows
// 1, 4 and 7), then the other columns, then every dimmed half.
void BuildTerrainShadePalettes(TGrassShadeGrid& grid);

// One grid to refresh, with what names its registrations: the grass kind's
// label, the trample state and the variant.
struct TGrassPaletteSource {
    std::string label;
    bool trampled = false;
    int32_t variant = 0;
    std::string variant_name;
    TGrassShadeGrid* grid = nullptr;
};
// Restores every base palette, registers it and its row copies with the
// colour profile and rebuilds the shades. The world view hands in the grass
// kinds of the rule set.
void RefreshTerrainPalettes(const std::vector<TGrassPaletteSource>& sources);

} // namespace korv
