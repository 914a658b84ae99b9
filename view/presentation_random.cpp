#include "view/presentation_random.h"

#include <iterator>
#include <vector>

#include "core/random.h"
#include "view/vehicle_bumps.h"

namespace korv {

namespace {

constexpr int32_t kCopied[] = {4, 5, 8, 9, 19};
constexpr size_t kCopies = std::size(kCopied);

TThreadRandom Fresh(size_t i) { return TThreadRandom(static_cast<uint32_t>(StreamSeed(kCopied[i]))); }

// The copies in the order of kCopied, seeded like their streams on first use.
std::vector<TThreadRandom>& Copies() {
    static std::vector<TThreadRandom> copies = [] {
        std::vector<TThreadRandom> v;
        for (size_t i = 0; i < kCopies; ++i) v.push_back(Fresh(i));
        return v;
    }();
    return copies;
}

// The copy of stream s, one of kCopied.
TThreadRandom& Generator(int32_t stream) {
    size_t i = 0;
    while (i + 1 < kCopies && kCopied[i] != stream) ++i;
    return Copies()[i];
}

} // namespace

void SeedPresentationStream() {
    for (size_t i = 0; i < kCopies; ++i) Copies()[i] = Fresh(i);
    // The bump table is drawn afresh from the game's stream 18 seed, so that
    // a game shows the same bumps however the program started.
    BuildVehicleBumpTable(static_cast<uint32_t>(StreamSeed(18)));
}

int32_t PresentationRandom4(int32_t n) { return Generator(4).Next(n); }
int32_t PresentationRandom5(int32_t n) { return Generator(5).Next(n); }
int32_t PresentationRandom8(int32_t n) { return Generator(8).Next(n); }
int32_t PresentationRandom9(int32_t n) { return Generator(9).Next(n); }
int32_t PresentationRandom19(int32_t n) { return Generator(19).Next(n); }

} // namespace korv
