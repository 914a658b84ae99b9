/*
 * Owns two generators that start from the seeds of streams 18 and 20; SeedEffectStreams restarts
 * both from the seeds as they stand at that moment.
 */
#include "view/effects/effect_random.h"

#include "core/random.h"

namespace korv {

namespace {

TThreadRandom& Generator(int32_t stream) {
    static TThreadRandom g18(static_cast<uint32_t>(StreamSeed(18)));
    static TThreadRandom g20(static_cast<uint32_t>(StreamSeed(20)));
    // Any number other than 18 gets the generator of stream 20.
    return stream == 18 ? g18 : g20;
}

} // namespace

void SeedEffectStreams() {
    Generator(18) = TThreadRandom(static_cast<uint32_t>(StreamSeed(18)));
    Generator(20) = TThreadRandom(static_cast<uint32_t>(StreamSeed(20)));
}

int32_t EffectRandom18(int32_t n) { return Generator(18).Next(n); }
int32_t EffectRandom20(int32_t n) { return Generator(20).Next(n); }

} // namespace korv
