/*
 * Keeps one seed per stream and lends the shared state to whichever stream draws: the seed is
 * copied into SharedRandSeed, the generator steps, and the new state is copied back. These are
 * plain globals without a lock, so they belong to one thread; ThreadRandom serves the others from
 * a thread-local generator. Repeatable draws need the same master seed given to SeedRandomStreams
 * first.
 */
#include "core/random.h"

#include <chrono>
#include <random>

#include "platform/error.h"

namespace korv {

uint32_t SharedRandSeed = 0;

namespace {
int32_t g_seeds[kRandomStreamCount] = {};
}

void RandomizeShared() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    // The remainder stays below 86400000, so it fits the 32-bit seed.
    const auto ms = duration_cast<milliseconds>(now).count() % 86400000LL;
    SharedRandSeed = static_cast<uint32_t>(ms);
}

static void CheckStream(TRandomStream stream) {
    if (stream < 1 || stream > kRandomStreamCount) throw Error("Range check error");
}

int32_t StreamSeed(TRandomStream stream) {
    CheckStream(stream);
    return g_seeds[stream - 1];
}

void SetStreamSeed(TRandomStream stream, int32_t seed) {
    CheckStream(stream);
    g_seeds[stream - 1] = seed;
}

int32_t StreamRandom(TRandomStream stream, int32_t n) {
    CheckStream(stream);
    return detail::StreamDraw(stream, n);
}

int32_t detail::StreamDraw(TRandomStream stream, int32_t n) {
    // Nothing is checked here: a stream outside 1..22 would index outside g_seeds, so callers
    // check it or pass a constant.
    int32_t& seed = g_seeds[stream - 1];
    SharedRandSeed = static_cast<uint32_t>(seed);
    const int32_t r = SharedRandom(n);
    seed = static_cast<int32_t>(SharedRandSeed);
    return r;
}

void SeedRandomStreams(uint32_t master) {
    SharedRandSeed = master;
    // Each draw steps the shared state, so stream k receives the k-th draw after the master seed,
    // within 0..2147483646.
    for (int i = 0; i < kRandomStreamCount; ++i) g_seeds[i] = SharedRandom(2147483647);
    SharedRandSeed = static_cast<uint32_t>(g_seeds[0]);
}

TThreadRandom TThreadRandom::Fresh() {
    uint32_t seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device rd;
        seed ^= rd();
    } catch (...) {
        // No entropy source: the clock alone seeds the generator.
    }
    return TThreadRandom(seed);
}

int32_t ThreadRandom(int32_t n) {
    thread_local TThreadRandom r = TThreadRandom::Fresh();
    return r.Next(n);
}

void SaveRandSeed() { g_seeds[0] = static_cast<int32_t>(SharedRandSeed); }
void RestoreRandSeed() { SharedRandSeed = static_cast<uint32_t>(g_seeds[0]); }

} // namespace korv
