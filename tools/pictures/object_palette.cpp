/*
 * Turns material numbers into palette entries and builds the 256 colours that stand behind them.
 * RampOf fixes which entries a material owns, and both Shade, which picks one entry by light, and
 * PaletteColours, which fills them, go through it, so drawn pixels and palette stay in step.
 * PaletteColours works in unrounded colour; ObjectPalette packs its result to 16 bits for a
 * palette file, while ObjectColours repaints the side segment and gives 32-bit colours.
 */
#include "tools/pictures/object_palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korv::tools::pictures {

namespace {

// Channels run 0-255 but stay fractional, so rounding happens once, at packing.
struct TRgb {
    double r, g, b;
};

// Each channel is scaled to its own bit width and rounded: {250, 165, 30} becomes 30, 41 and 4,
// packed as 0xF524.
uint16_t To565(TRgb c) {
    const auto ch = [](double v, int bits) {
        const int m = (1 << bits) - 1;
        return static_cast<uint16_t>(std::clamp(static_cast<int>(std::nearbyint(v / 255.0 * m)), 0, m));
    };
    return static_cast<uint16_t>(ch(c.r, 5) << 11 | ch(c.g, 6) << 5 | ch(c.b, 5));
}

// A ramp from the shadow of a colour (a third of it, a little bluer) to
// the colour a little lifted.
void FillRamp(std::vector<TRgb>& pal, TRamp r, TRgb c) {
    for (int k = 0; k < r.count; ++k) {
        // A ramp of one entry takes the lit end, which also avoids dividing by zero.
        const double t = r.count > 1 ? static_cast<double>(k) / (r.count - 1) : 1.0;
        // The factor runs from 0.32 to 1.18, so bright colours pass 255 at the lit end and are
        // capped below: a red of 255 would reach 300.9.
        const double f = 0.32 + 0.86 * t;
        const double cool = (1 - t) * 10;
        pal[r.first + k] = {std::min(255.0, c.r * f), std::min(255.0, c.g * f), std::min(255.0, c.b * f + cool)};
    }
}

} // namespace

// Ramps are computed from a material's place in TMaterial, so reordering the enum moves its
// entries.
TRamp RampOf(uint8_t m) {
    switch (m) {
    case kSide: return {1, 24};
    case kSkin: return {25, 24};
    case kOutline: return {253, 1};
    case kHighlight: return {254, 1};
    case kGlow: return {255, 1};
    case kSeg3: case kSeg4: case kSeg5: case kSeg6: case kSeg7:
        // These five segments cover entries 49-168, the same ones as the ten ramps from kConcrete
        // to kEarth, so one set cannot use both with separate colours.
        return {static_cast<uint8_t>(49 + 24 * (m - kSeg3)), 24};
    default: break;
    }
    // Ten ramps of twelve from entry 49, seven from entry 169.
    if (m >= kConcrete && m <= kEarth) return {static_cast<uint8_t>(49 + 12 * (m - kConcrete)), 12};
    if (m >= kGunmetal && m <= kVis) return {static_cast<uint8_t>(169 + 12 * (m - kGunmetal)), 12};
    // Anything else, kNone included, falls back to the outline's entry, so count is at least 1.
    return {253, 1};
}

// Light outside 0-1 is clamped. For kSteel (entries 181-192) a light of 0.5 gives 5.5, rounded to
// 6, hence entry 187.
uint8_t Shade(uint8_t material, double s) {
    const TRamp r = RampOf(material);
    const int k = static_cast<int>(std::nearbyint(std::clamp(s, 0.0, 1.0) * (r.count - 1)));
    return static_cast<uint8_t>(r.first + k);
}

namespace {

// The palette's colours before they are packed into 16 bits.
std::vector<TRgb> PaletteColours(const TPaletteLook& look) {
    std::vector<TRgb> pal(256, TRgb{0, 0, 0});
    // The side segment as the game would colour it for a neutral grey-blue,
    // the skin segment for a fair skin.
    for (int k = 0; k < 24; ++k) {
        // Starting at 1/24 keeps the darkest side entry just above black.
        const double t = (k + 1) / 24.0;
        pal[1 + k] = {110 * t, 125 * t, 150 * t};
        // Blue falls off fastest and red slowest, so skin shadows turn redder.
        pal[25 + k] = {225 * (0.35 + 0.65 * t), 170 * (0.3 + 0.7 * t), 130 * (0.25 + 0.75 * t)};
    }
    struct TNationColours {
        TRgb cloth, concrete, stone;
    };
    // Valerians olive drab and grey concrete; the Qadiri sand and warm
    // stone; the Borealans blue-grey and pale timber walls; the wilds brown.
    const TNationColours n[4] = {
        {{120, 95, 70}, {150, 145, 135}, {170, 140, 100}},
        {{105, 112, 72}, {165, 165, 160}, {175, 150, 110}},
        {{190, 165, 115}, {205, 180, 135}, {215, 180, 125}},
        {{120, 130, 150}, {185, 190, 200}, {160, 150, 140}},
    };
    // A nation out of range takes the nearest row; row 0 is the brown of the wilds.
    const TNationColours& c = n[std::clamp(look.nation, 0, 3)];
    FillRamp(pal, RampOf(kConcrete), c.concrete);
    FillRamp(pal, RampOf(kStone), c.stone);
    FillRamp(pal, RampOf(kRoof), {170, 80, 55});
    FillRamp(pal, RampOf(kSlate), {85, 90, 100});
    FillRamp(pal, RampOf(kWood), {160, 115, 70});
    FillRamp(pal, RampOf(kSheet), {130, 140, 130});
    FillRamp(pal, RampOf(kGlass), {90, 150, 200});
    FillRamp(pal, RampOf(kLit), {255, 220, 120});
    FillRamp(pal, RampOf(kBrick), {165, 90, 70});
    FillRamp(pal, RampOf(kEarth), {120, 100, 80});
    FillRamp(pal, RampOf(kGunmetal), {80, 85, 95});
    FillRamp(pal, RampOf(kSteel), {175, 180, 185});
    FillRamp(pal, RampOf(kRubber), {45, 45, 48});
    FillRamp(pal, RampOf(kLeather), {120, 80, 45});
    FillRamp(pal, RampOf(kCloth), c.cloth);
    FillRamp(pal, RampOf(kWhite), {225, 225, 220});
    FillRamp(pal, RampOf(kVis), {250, 165, 30});
    // This must follow the ramps, since it overwrites entries 49-168 with copies of the skin; of
    // the nation's colours only the cloth survives.
    if (look.head) {
        for (int k = 0; k < 24; ++k) {
            const double t = (k + 1) / 24.0;
            pal[1 + k] = {96 * t, 48 * t, 48 * t};
            for (int seg = 3; seg <= 7; ++seg) pal[24 * (seg - 1) + 1 + k] = pal[25 + k];
        }
    }
    pal[253] = {24, 22, 26};
    pal[254] = {255, 255, 255};
    pal[255] = {255, 240, 150};
    return pal;
}

} // namespace

spriteenc::Bytes ObjectPalette(const TPaletteLook& look) {
    std::vector<uint16_t> pal;
    for (const TRgb& c : PaletteColours(look)) pal.push_back(To565(c));
    pal[0] = 0;
    return spriteenc::WriteP16(pal);
}

std::vector<uint32_t> ObjectColours(const TPaletteLook& look, uint32_t side) {
    std::vector<TRgb> pal = PaletteColours(look);
    // Replaces whatever segment 1 held, a head's dark hair included.
    FillRamp(pal, RampOf(kSide), {static_cast<double>((side >> 16) & 255), static_cast<double>((side >> 8) & 255),
                                  static_cast<double>(side & 255)});
    std::vector<uint32_t> out(pal.size(), 0);
    const auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(static_cast<int>(std::nearbyint(v)), 0, 255)); };
    // Starts at 1 so that entry 0 keeps zero alpha.
    for (size_t i = 1; i < pal.size(); ++i) out[i] = 0xFF000000u | ch(pal[i].r) << 16 | ch(pal[i].g) << 8 | ch(pal[i].b);
    return out;
}

} // namespace korv::tools::pictures
