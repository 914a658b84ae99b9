/*
 * Maps 16-bit pixels through a table that is derived from a 256-entry curve for one channel. The
 * first ApplySoftwareGamma call builds both, so later changes of the settings take effect only
 * after a reset or another build.
 */
#include "graphics/software_gamma.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/regtree.h"
#include "graphics/colour.h"

namespace korv {

TSoftwareGammaReader SoftwareGammaReader = nullptr;

namespace {
bool g_built = false;
int32_t g_value = 0;
uint8_t g_channel[256];
std::vector<uint16_t> g_pixel;
} // namespace

void BuildSoftwareGamma() {
    TSoftwareGammaSettings s;
    if (SoftwareGammaReader) {
        s = SoftwareGammaReader();
    } else if (GameRegTree) {
        s.value = GameRegTree->ReadInteger("Software gamma", 100);
        s.type = GameRegTree->ReadInteger("Software gamma type", 0);
    }
    g_value = s.value;
    for (int i = 0; i < 256; ++i) {
        // The additive type shifts each level: a value of 20 turns 250 into 270, which is capped
        // at 255 below.
        double v = s.type != 0 ? static_cast<double>(i) + s.value
                               : std::nearbyint(PowerOf(i / 255.0, s.value / 100.0) * 255.0);
        // Written as a negated comparison so that NaN also becomes 0; converting it to a byte
        // would be undefined.
        if (!(v >= 0)) v = 0;
        g_channel[i] = static_cast<uint8_t>(std::min(v, 255.0));
    }
    g_pixel.resize(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
        const TRGB c = Pixel16ToRGB(static_cast<uint16_t>(p));
        g_pixel[p] = RGBToPixel16(g_channel[c.r], g_channel[c.g], g_channel[c.b]);
    }
    g_built = true;
}

void ApplySoftwareGamma(uint16_t& pixel) {
    if (!g_built) BuildSoftwareGamma();
    if (g_value != 0) pixel = g_pixel[pixel];
}

void ResetSoftwareGamma() {
    g_built = false;
    g_pixel.clear();
}

} // namespace korv
