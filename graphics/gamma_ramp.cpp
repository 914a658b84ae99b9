/*
 * Computes a display gamma ramp from two settings and passes it to the installed setter,
 * remembering the values used.
 */
#include "graphics/gamma_ramp.h"

#include <cmath>

namespace korv {

int32_t Gamma = 0;
int32_t Brightness = 0;
int32_t LastBrightness = 0;
int32_t LastGamma = 0;
TGammaRampSetter GammaRampSetter = nullptr;

TGammaRamp BuildGammaRamp(int32_t brightness, int32_t gamma) {
    const double e = std::exp(1.0);
    // Rounding makes small steps vanish: gamma 4 gives 0.49 and k = 0, a straight line, while
    // gamma 10 gives 1.72 and k = 2.
    const double k = std::nearbyint(std::exp(gamma / 10.0) - 1.0);
    const double d = std::log(k + e) - 1.0;
    TGammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        double v = i;
        // k = 0 would make d zero, hence the guard.
        if (k != 0) v = std::nearbyint((std::log(k * i / 255.0 + e) - 1.0) / d * 255.0);
        v += brightness;
        if (!(v >= 0)) v = 0; // also catches a curve that is not a number
        if (v > 255) v = 255;
        const uint16_t w = static_cast<uint16_t>(static_cast<int>(v) << 8);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = w;
    }
    return ramp;
}

void ApplyGammaRamp(int32_t brightness, int32_t gamma) {
    if (!GammaRampSetter) return;
    if (brightness == -1) brightness = LastBrightness;
    if (gamma == -1) gamma = LastGamma;
    // Stored before the call, so they stay even when the setter throws.
    LastBrightness = brightness;
    LastGamma = gamma;
    try {
        GammaRampSetter(BuildGammaRamp(brightness, gamma));
    } catch (...) {
    }
}

} // namespace korv
