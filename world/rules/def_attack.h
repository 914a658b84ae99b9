#pragma once
// The attack block shared by human classes, buildings and weapons.
#include <cstdint>

namespace korv {

struct tdefattack {
    int32_t min_range = 0;
    int32_t range = 0;
    int32_t damage[3] = {}; // against humans, vehicles, buildings and crates
    int32_t eff[3] = {};
    int32_t frequency[2] = {};
    uint8_t anim[3] = {}; // anim[1] is the attack kind
};

} // namespace korv
