// Sprite palettes: .p16 loading, copies, dimmed and red/green halves, the
// side-colour ramp, the colour transforms and the grass shade grid.
#include "graphics/sprite_palette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/datafile.h"
#include "core/log.h"
#include "graphics/color_profile.h"
#include "graphics/picset.h"
#include "graphics/pixel_format.h"
#include "graphics/software_gamma.h"

namespace korv {

namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

uint16_t PackClamped(double r, double g, double b) {
    return RGBToPixel16(ClampToByte(r), ClampToByte(g), ClampToByte(b));
}

} // namespace

// One shared table, as long as a full palette, so lookups in the dimmed half are valid too.
const uint16_t* BlackPalette() {
    static const uint16_t black[512] = {};
    return black;
}

tspritepal* LoadP16PaletteBytes(const uint8_t* bytes, size_t size, const std::string& name) {
    if (size != 512) {
        DebugLog(13, "Palette \"" + name + "\" refused: " + std::to_string(size) +
                         " bytes where a .p16 file holds 512");
        return nullptr;
    }
    auto* p = new tspritepal;
    for (int i = 0; i < 256; ++i) {
        // Built byte by byte, so the result does not depend on the machine's byte order: 0x1F,
        // 0xF8 gives 0xF81F.
        uint16_t c = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        // The layout is settled before the gamma, which then works on the colour as it will be
        // displayed.
        if (!Display565) c = Pixel565To555(c);
        ApplySoftwareGamma(c);
        p->c[i] = c;
    }
    return p;
}

tspritepal* LoadP16Palette(const std::string& name) {
    int32_t size = 0;
    auto data = LoadDataFileSized(name, size);
    if (!data) return nullptr;
    return LoadP16PaletteBytes(data->data(), data->size(), name);
}

// Copies both halves; the caller owns the copy.
tspritepal* ClonePalette(const tspritepal* p) { return p ? new tspritepal(*p) : nullptr; }

void CopyPalette(tspritepal* dst, const tspritepal* src) {
    if (dst && src) *dst = *src;
}

void FreeObjPalette(tspritepal*& slot) {
    if (slot) FreeSpritePalette(slot);
}

uint16_t DimColor16(uint16_t colour) {
    const TRGB c = Pixel16ToRGB(colour);
    // The weights add up to 10, so dividing by 30 gives a third of the weighted grey. A quarter of
    // each channel is added to it: white gives 85 + 63 = 148, so the sum fits a byte.
    const int32_t grey = (4 * c.r + 5 * c.g + c.b) / 30;
    return RGBToPixel16(static_cast<uint8_t>(grey + c.r / 4), static_cast<uint8_t>(grey + c.g / 4),
                        static_cast<uint8_t>(grey + c.b / 4));
}

// Derived from the lower half as it is now, so it has to run again after any change to those
// colours.
void BuildDimmedHalf(tspritepal* p) {
    if (!p) return;
    for (int i = 0; i < 256; ++i) p->c[256 + i] = DimColor16(p->c[i]);
}

// The original colours are lost, so a palette that is still needed should be copied first.
// Channels 90, 120, 150 give grey 120; a second run would see only the red and give 40.
void BuildRedGreenPalette(tspritepal* p) {
    if (!p) return;
    for (int i = 0; i < 256; ++i) {
        const TRGB c = Pixel16ToRGB(p->c[i]);
        const uint8_t grey = static_cast<uint8_t>((c.r + c.g + c.b) / 3);
        p->c[256 + i] = RGBToPixel16(0, grey, 0);
        p->c[i] = RGBToPixel16(grey, 0, 0);
    }
}

void ApplySideColor(tspritepal* p, int32_t first, int32_t count, TColor colour, double intensity) {
    // A range reaching past the 512 entries is refused whole, not shortened: first 500 with count
    // 24 changes nothing.
    if (!p || count <= 0 || first < 0 || first + count > 512) return;
    const TRGB rgb = TColorToRGB(colour);
    const double c[3] = {static_cast<double>(Round(rgb.r * intensity)), static_cast<double>(Round(rgb.g * intensity)),
                         static_cast<double>(Round(rgb.b * intensity))};
    // Index of the strongest channel; on a tie the earlier one stays.
    int m = 0;
    if (c[1] > c[m]) m = 1;
    if (c[2] > c[m]) m = 2;
    const double n = count;
    for (int32_t k = 0; k < count; ++k) {
        // Bends the ramp so that its middle is darker than a straight one. With count 24, entry 12
        // gets t of about 10.4 and so 48% of the colour, where a linear ramp would give 54%.
        const double t = PowerOf(k / n, 1.2) * n;
        double v[3];
        for (int i = 0; i < 3; ++i) v[i] = c[i] * (t + 1) / n;
        int32_t out[3];
        // A black colour has no strongest channel to divide by.
        if (v[m] == 0) {
            for (int i = 0; i < 3; ++i) out[i] = Round(v[i]);
        } else {
            // The exponent falls from about 2.9 at the dark end to about 1 at the bright end. A
            // channel at half the strongest one drops to 13% of it in the first entry, so dark
            // shades are more saturated; the strongest keeps its value, its ratio being 1.
            const double e = (n - t - 1) / 12 + 1;
            for (int i = 0; i < 3; ++i) out[i] = Round(PowerOf(v[i] / v[m], e) * v[m]);
        }
        p->c[first + k] = RGBToPixel16Clamped(out[0], out[1], out[2]);
    }
}

TColor DarkenTColor(TColor c) {
    const TRGB rgb = TColorToRGB(c);
    return RGBToTColor(ClampToByte(rgb.r * 0.3), ClampToByte(rgb.g * 0.3), ClampToByte(rgb.b * 0.3));
}

uint8_t ClampToByte(double v) {
    // Written as a negation so that NaN gives 0 as well. With both ends handled first, the
    // conversion below sees only values between 0 and 255.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(Round(v));
}

// With x = 0.25 a channel of 100 becomes 125 and one of 220 stops at 255; a negative x darkens.
// The dimmed half is not updated.
void BrightenPalette(tspritepal* p, double x) {
    if (!p) return;
    for (int i = 0; i < 256; ++i) {
        const TRGB c = Pixel16ToRGB(p->c[i]);
        p->c[i] = PackClamped(c.r * (1 + x), c.g * (1 + x), c.b * (1 + x));
    }
}

void ScalePaletteTo(tspritepal* dst, const tspritepal* src, int32_t percent) {
    if (!dst || !src) return;
    for (int i = 0; i < 256; ++i) {
        const TRGB c = Pixel16ToRGB(src->c[i]);
        dst->c[i] = PackClamped(c.r / 100.0 * percent, c.g / 100.0 * percent, c.b / 100.0 * percent);
    }
}

// The weights need not add up to 1; a smaller sum darkens too. Channels 100, 60, 0 have grey 70,
// and weights 0.1 and 0.3 turn them into 31, 27, 21.
void DesaturatePalette(tspritepal* p, double channelWeight, double greyWeight) {
    if (!p) return;
    for (int i = 0; i < 256; ++i) {
        const TRGB c = Pixel16ToRGB(p->c[i]);
        const int32_t grey = (4 * c.r + 5 * c.g + c.b) / 10;
        p->c[i] = PackClamped(channelWeight * c.r + greyWeight * grey, channelWeight * c.g + greyWeight * grey,
                              channelWeight * c.b + greyWeight * grey);
    }
}

// x is the share of a. Each entry is read before it is written, so dst may be one of the sources.
void BlendPalettes(tspritepal* dst, const tspritepal* a, const tspritepal* b, double x) {
    if (!dst || !a || !b) return;
    for (int i = 0; i < 256; ++i) {
        const TRGB ca = Pixel16ToRGB(a->c[i]), cb = Pixel16ToRGB(b->c[i]);
        dst->c[i] = PackClamped(x * ca.r + (1 - x) * cb.r, x * ca.g + (1 - x) * cb.g, x * ca.b + (1 - x) * cb.b);
    }
}

// The centre is left out because the grid does not own it; freeing it here would leave its owner
// with a dangling pointer.
TGrassShadeGrid::~TGrassShadeGrid() {
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 7; ++c)
            if (r != 4 || c != 4) FreeObjPalette(P[r][c]);
}

void BuildTerrainShadePalettes(TGrassShadeGrid& grid) {
    auto& P = grid.P;
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 7; ++c)
            if (!P[r][c]) return; // an incomplete grid (no base palette) stays as it is
    // Changes row 1 in place, so it must hold a fresh copy of the base: a second run on the same
    // grid would desaturate it again.
    DesaturatePalette(P[1][4], 0.1, 0.3);
    // Rows 2 and 3 take a half and a quarter of row 1, the rest from the base, so row 1 has to be
    // finished first.
    BlendPalettes(P[2][4], P[1][4], P[4][4], 0.5);
    BlendPalettes(P[3][4], P[1][4], P[4][4], 0.25);
    BlendPalettes(P[5][4], P[4][4], P[7][4], 0.75);
    BlendPalettes(P[6][4], P[4][4], P[7][4], 0.5);
    // Steps of 8% around column 4; index 0 is unused, as columns count from 1.
    static constexpr int32_t kColumnPercent[8] = {0, 76, 84, 92, 100, 108, 116, 124};
    // Waits until column 4 is final in every row, since the other columns are scaled from it.
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 7; ++c)
            if (c != 4) ScalePaletteTo(P[r][c], P[r][4], kColumnPercent[c]);
    // Comes last, so that the dimmed halves match the finished colours, the base palette's
    // included.
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 7; ++c) BuildDimmedHalf(P[r][c]);
}

void RefreshTerrainPalettes(const std::vector<TGrassPaletteSource>& sources) {
    for (const TGrassPaletteSource& s : sources) {
        if (!s.grid || !s.grid->P[4][4]) continue;
        auto& P = s.grid->P;
        // For instance "Grass, trampled: dry (4)" for label "Grass" and variant name "dry".
        const std::string head = s.label + (s.trampled ? ", trampled: " : ": ") + s.variant_name;
        // The base is restored before the loop below copies it, so shades from an earlier refresh
        // do not build up.
        ResetSpritePalette(P[4][4]);
        RegisterPalette(P[4][4], 2, 4, head + " (4)", s.variant);
        for (int r = 1; r <= 7; ++r) {
            for (int c = 1; c <= 7; ++c) {
                if (r == 4 && c == 4) continue;
                // Created on the first refresh and reused afterwards, so pointers to these
                // palettes stay valid from one refresh to the next.
                if (!P[r][c]) P[r][c] = new tspritepal;
                CopyPalette(P[r][c], P[4][4]);
                if (c == 4) RegisterPalette(P[r][c], 2, r, head + " (" + std::to_string(r) + ")", s.variant);
            }
        }
        // Runs after the loops, because it returns without doing anything while a palette of the
        // grid is missing.
        BuildTerrainShadePalettes(*s.grid);
    }
}

} // namespace korv
