#pragma once
// The display's hardware gamma ramp: a logarithmic curve bent by the gamma
// setting and shifted by the brightness, the same for red, green and blue.
#include <array>
#include <cstdint>

namespace korv {

struct TGammaRamp {
    std::array<uint16_t, 256> red{}, green{}, blue{};
};

// The profile's settings ("Gamma", "Brightness"), and the values last applied.
extern int32_t Gamma;
extern int32_t Brightness;
extern int32_t LastBrightness;
extern int32_t LastGamma;

// The display's gamma control: hands the ramp to the screen. Installed by the
// display when its primary surface offers gamma control; with none installed
// ApplyGammaRamp does nothing.
using TGammaRampSetter = void (*)(const TGammaRamp& ramp);
extern TGammaRampSetter GammaRampSetter;

// The ramp for a brightness and gamma (pure).
TGammaRamp BuildGammaRamp(int32_t brightness, int32_t gamma);

// Builds the ramp and hands it to the display; -1 for either argument stands
// for the value last applied. Failures of the display are swallowed.
void ApplyGammaRamp(int32_t brightness, int32_t gamma);

} // namespace korv
