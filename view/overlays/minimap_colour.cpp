// The colours of the minimap: the table, the colour of a hex (the object on
// it, the fog, the cached ground colour, the area colour) and the ground
// colours cached in the hexes.
#include <algorithm>

#include "graphics/colour.h"
#include "graphics/pixel_format.h"
#include "view/fog_copy.h"
#include "view/overlays/minimap.h"
#include "view/overlays/minimap_sources.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_sides.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// All zero until BuildMinimapColours has run. Before that MinimapColour returns 0, which
// PlotMinimapHex reads as "compute the colour", so marks would not show.
uint16_t g_table[kMmColourCount] = {};
// Per side: index 0 is the plain colour, index 1 the lighter one.
uint16_t g_sides[kSides][2] = {};

// The order must match TMinimapColour, whose values index this table directly.
const TColor kTableColours[kMmColourCount] = {
    RGBToTColor(255, 0, 0),     RGBToTColor(184, 232, 184), RGBToTColor(232, 224, 176), RGBToTColor(184, 224, 232),
    RGBToTColor(255, 255, 255), RGBToTColor(128, 128, 0),   RGBToTColor(255, 255, 0),   RGBToTColor(255, 0, 255),
    RGBToTColor(0, 128, 0),     RGBToTColor(0, 56, 16),     RGBToTColor(128, 128, 128),
};

// The area colour numbers that mix a colour into the hex: only 1, red.
uint16_t AreaColour(uint8_t n) { return n == 1 ? RGBToPixel16(255, 0, 0) : 0; }

uint16_t CrateColour(int32_t content) {
    switch (content) {
    case 1: return g_table[kMmLightBlue];
    case 2: return g_table[kMmTan];
    case 3: return g_table[kMmLightGreen];
    case 4: return g_table[kMmWhite];
    default: return 0;
    }
}

// Tells whether the hex lies in the part of the object that the minimap shows, by its distance
// from the object's anchor: kinds 1 and 2 fill their own hex, 3 and 4 reach one hex out, 5 reaches
// two. With the fog on the object must also be shown to the local side.
bool ShownOnHex(const tjednotka* o, int32_t col, int32_t row) {
    if (o == nullptr || (FogOffMode == 0 && !IsShownToLocalSide(o))) return false;
    const int32_t dist = HexDistance(o->x, o->y, col, row);
    switch (MinimapSources().FootprintKind(o)) {
    case 1: case 2: return dist == 0;
    case 3: case 4: return dist <= 1;
    case 5: return dist <= 2;
    default: return false;
    }
}

bool HoldsGreenElement(int32_t col, int32_t row) {
    const thexcell* h = HexAt(col, row);
    return h != nullptr && h->env != nullptr && MinimapSources().GreenElement(h->env);
}

} // namespace

extern bool g_minimap_blink;

void BuildMinimapColours() {
    for (int32_t i = 0; i < kMmColourCount; ++i) g_table[i] = TColorToPixel16(kTableColours[i]);
    for (int32_t s = 0; s < kSides; ++s) {
        const TColor c = static_cast<TColor>(tdefsides.sides[s].minimap_color);
        const TRGB rgb = TColorToRGB(c);
        g_sides[s][0] = TColorToPixel16(c);
        // Halfway to white: a channel of 0 becomes 127, one of 200 becomes 227.
        g_sides[s][1] = RGBToPixel16(static_cast<uint8_t>((rgb.r + 255) / 2), static_cast<uint8_t>((rgb.g + 255) / 2),
                                     static_cast<uint8_t>((rgb.b + 255) / 2));
    }
}

uint16_t MinimapColour(TMinimapColour c) { return c >= 0 && c < kMmColourCount ? g_table[c] : 0; }
uint16_t MinimapSideColour(int32_t side, bool lighter) {
    return side >= 0 && side < kSides ? g_sides[side][lighter ? 1 : 0] : 0;
}

uint16_t HalveMinimapColour(uint16_t c) {
    // The mask clears the lowest bit of each channel, which the shift would otherwise push into
    // the top of the channel below. In 565, white 0xFFFF becomes 0xF7DE and then 0x7BEF.
    return Display565 ? static_cast<uint16_t>((c & 0xF7DE) >> 1) : static_cast<uint16_t>((c & 0x7BDE) >> 1);
}

uint16_t MixMinimapColours(uint16_t a, uint16_t b) {
    const TRGB x = Pixel16ToRGB(a), y = Pixel16ToRGB(b);
    return RGBToPixel16(static_cast<uint8_t>((x.r + y.r) / 2), static_cast<uint8_t>((x.g + y.g) / 2),
                        static_cast<uint8_t>((x.b + y.b) / 2));
}

// An object wins over everything else, so neither fog nor area colour touches it. Otherwise the
// cached ground is dimmed by the fog and tinted by the area. DrawMinimapTerrain must have filled
// the cache beforehand.
uint16_t MinimapHexColour(int32_t col, int32_t row, bool& shown) {
    shown = false;
    const thexcell* h = HexAt(col, row);
    if (h == nullptr) return 0;
    const tjednotka* o = h->unit;
    if (ShownOnHex(o, col, row)) {
        shown = true;
        if (o->kind == kKindCrate) return CrateColour(o->crate_type);
        TMinimapSources& src = MinimapSources();
        if (g_minimap_blink && o->side == LocalSide && src.BlinkCounter(o) > 0) return g_table[kMmRed];
        return MinimapSideColour(o->side, src.LighterColour(o));
    }
    // The top bit is masked off before comparing. State 4 leaves the hex black, state 2 halves the
    // ground colour, and other states show it in full.
    const uint8_t fog = h->fog & 0x7F;
    uint16_t c = 0;
    if (FogOffMode != 0 || fog != 4) {
        c = static_cast<uint16_t>(h->minimap_color);
        if (FogOffMode == 0 && fog == 2) c = HalveMinimapColour(c);
    }
    // Applied after the fog, so the area tint shows even on a hidden hex: black mixed with red
    // gives a red of half strength.
    if (const uint16_t a = AreaColour(h->area_color); a != 0) c = MixMinimapColours(c, a);
    return c;
}

// Looks for an element first and falls back to the ground, whose base colour is blended towards
// the worn colour and then shaded by height and slope. The order matters, as the shading must act
// on the blended colour.
uint16_t MinimapTerrainColour(int32_t col, int32_t row) {
    const thexcell* h = HexAt(col, row);
    if (h == nullptr) return 0;
    TMinimapSources& src = MinimapSources();
    uint16_t colour = 0;
    if (!IsBlockedOrOutside(col, row) && (h->env != nullptr || src.UnderElementFootprint(col, row))) {
        if (h->env != nullptr) {
            colour = g_table[src.GreenElement(h->env) ? kMmDarkGreen : kMmGrey];
        } else {
            // The hex lies under a footprint but holds no element itself, so the owner is sought
            // among the six neighbours. If none is green, colour stays 0 and the ground is used.
            for (int32_t d = 0; d < 6; ++d)
                if (HoldsGreenElement(col + HexDirX[d], row + HexDirY[d])) {
                    colour = g_table[kMmDarkGreen];
                    break;
                }
        }
    }
    if (colour != 0) return colour;
    int32_t gx, gy;
    HexToGraphicHex(col, row, gx, gy);
    const int32_t g = std::clamp(src.GroundLevel(gx, gy), 0, 15);
    // Ground numbers start at 1; the clamp keeps a stray value inside the table.
    const int32_t kind = std::clamp<int32_t>(h->ground, 1, MaxGrounds);
    const TRGB ground = TColorToRGB(static_cast<TColor>(tdefgrounds.grounds[kind].dummy_color));
    constexpr TRGB kWorn{80, 112, 8};
    TRGB c = ground;
    if (g >= 8) {
        c = kWorn;
    } else if (g > 0) {
        // A blend in eighths. With g = 2, a ground channel of 160 and a worn one of 80 give (6 *
        // 160 + 2 * 80) >> 3 = 140.
        auto mix = [g](uint8_t a, uint8_t b) { return static_cast<uint8_t>(((8 - g) * a + g * b) >> 3); };
        c = {mix(ground.r, kWorn.r), mix(ground.g, kWorn.g), mix(ground.b, kWorn.b)};
    }
    // The height packs two values: the low three bits are the slope, the rest the level. Level 0
    // is left unshaded.
    const int32_t level = h->height >> 3, slope = h->height & 7;
    if (level > 0) {
        // Slopes 6 and 7 do not occur on a sound map: they keep the colour.
        static constexpr int32_t kSlopeFactor[8] = {160, 130, 80, 60, 80, 130, 100, 100};
        // A percentage that approaches the slope's factor as the level rises and reaches it at
        // level 6. Slope 0 at level 3 gives 100 + 60 * 3 / 6 = 130.
        const uint8_t f = static_cast<uint8_t>(100 + (kSlopeFactor[slope] - 100) * level / 6);
        auto shade = [f](uint8_t v) { return static_cast<uint8_t>(f * v / 100); };
        c = {shade(c.r), shade(c.g), shade(c.b)};
    }
    return RGBToPixel16(c.r, c.g, c.b);
}

// The cache is a signed 16-bit field, so colours from 0x8000 up are stored as negative numbers.
// MinimapHexColour casts them back to unsigned, which restores the same bits.
void DrawMinimapTerrain() {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    for (int32_t row = m->first_row; row <= m->last_row; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col)
            Hex(col, row).minimap_color = static_cast<int16_t>(MinimapTerrainColour(col, row));
}

} // namespace korv
