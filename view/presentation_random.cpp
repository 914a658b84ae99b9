#include "view/presentation_random.h"

#include "core/random.h"
#include "view/vehicle_bumps.h"

namespace korv {

namespace {

TThreadRandom& Generator() {
    static TThreadRandom g(static_cast<uint32_t>(StreamSeed(4)));
    return g;
}

} // namespace

void SeedPresentationStream() {
    Generator() = TThreadRandom(static_cast<uint32_t>(StreamSeed(4)));
    // The bump table is drawn afresh from the game's stream 18 seed, so that
    // a game shows the same bumps however the program started.
    BuildVehicleBumpTable(static_cast<uint32_t>(StreamSeed(18)));
}

int32_t PresentationRandom4(int32_t n) { return Generator().Next(n); }

} // namespace korv
