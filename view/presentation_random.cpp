#include "view/presentation_random.h"

#include "core/random.h"

namespace korv {

namespace {

TThreadRandom& Generator() {
    static TThreadRandom g(static_cast<uint32_t>(StreamSeed(4)));
    return g;
}

} // namespace

void SeedPresentationStream() { Generator() = TThreadRandom(static_cast<uint32_t>(StreamSeed(4))); }

int32_t PresentationRandom4(int32_t n) { return Generator().Next(n); }

} // namespace korv
