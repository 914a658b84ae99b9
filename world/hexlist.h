#pragma once
// A list of hex offsets from an anchor hex: footprints, entrances, rings.
#include <cstdint>
#include <vector>

namespace korv {

// The most pairs one hex list may hold.
constexpr int32_t MaxHexListCount = 1000;

struct thexoffset {
    int16_t x = 0; // column offset
    int16_t y = 0; // row offset
};

struct thexlist {
    int32_t count = 0;
    std::vector<thexoffset> hexes; // count pairs
};

} // namespace korv
