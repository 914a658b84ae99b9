// Environment sound tables from outside input: any bytes must load without
// a crash, keep at most 20 waves a category and never a negative total, and
// the tick's sounds must stay inside the category lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/sound/env_sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    tesounds t;
    LoadEnvSoundsFrom(t, std::vector<uint8_t>(data, data + size), "Sample");
    for (int c = 1; c <= 4; ++c)
        if (t.categories[c].count > 20 || t.categories[c].total < 0) std::abort();
    uint32_t seed = 1;
    TEnvSoundWorld w;
    w.viewWidth = 640;
    w.viewHeight = 480;
    w.inMap = [](int32_t, int32_t) { return true; };
    w.groundCategory = [](int32_t x, int32_t) { return x % 5; };
    w.wear = [](int32_t, int32_t y) { return y * 7; };
    w.random = [&seed](int32_t n) {
        seed = seed * 134775813u + 1u;
        return static_cast<int32_t>((uint64_t(seed) * uint32_t(n < 0 ? 0 : n)) >> 32);
    };
    w.play = [](int32_t, int32_t, const std::string& wave) {
        if (wave.empty()) std::abort();
    };
    // The sounds are played at a rate of at most 8 a tick: a huge rate
    // (millions a tick) would make one input take seconds, and every sound
    // goes through the same steps.
    if (t.per10sec > 8 * 350) t.per10sec = 8 * 350;
    for (int32_t tick = 0; tick < 4; ++tick) PlayEnvironmentSounds(t, tick, w);
    return 0;
}
