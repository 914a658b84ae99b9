/*
 * Hands out random numbers either from the simulation's streams or from copies of their seeds that
 * advance on their own.
 */
#include "world/faces/face_random.h"

namespace korv {

namespace {
class TSimulationRandom : public TFaceRandom {
public:
    int32_t Draw(TRandomStream stream, int32_t n) override { return StreamRandom(stream, n); }
};
} // namespace

TFaceRandom& SimulationFaceRandom() {
    static TSimulationRandom r;
    return r;
}

TPresentationRandom::TPresentationRandom() {
    for (int32_t s = 1; s <= kRandomStreamCount; ++s) seeds_[s] = static_cast<uint32_t>(StreamSeed(s));
}

int32_t TPresentationRandom::Draw(TRandomStream stream, int32_t n) {
    if (stream < 1 || stream > kRandomStreamCount) stream = 1;
    // The generator of the streams, on a state of its own.
    uint32_t& s = seeds_[stream];
    s = s * 134775813u + 1u;
    // The high half of the product scales the state to 0..n-1: a state of 0x80000000 with n = 10
    // gives 5.
    return static_cast<int32_t>((static_cast<uint64_t>(s) * static_cast<uint32_t>(n < 0 ? 0 : n)) >> 32);
}

} // namespace korv
