#pragma once
// The software gamma applied to loaded images and palettes: one lookup per
// pixel in a 65536-entry table built once per run, on first use.
#include <cstdint>

namespace korv {

struct TSoftwareGammaSettings {
    int32_t value = 100; // "Software gamma"
    int32_t type = 0;    // "Software gamma type": 0 power curve, else additive
};

// Reads the two settings; with none installed they come from the game's
// global settings tree ("Software gamma", "Software gamma type"), and without
// that the defaults hold.
using TSoftwareGammaReader = TSoftwareGammaSettings (*)();
extern TSoftwareGammaReader SoftwareGammaReader;

void BuildSoftwareGamma();
// Replaces the pixel by its gamma-corrected form (nothing when the value is 0).
void ApplySoftwareGamma(uint16_t& pixel);
// Forgets the tables so that the next use builds them again (tests, a new layout).
void ResetSoftwareGamma();

} // namespace korv
