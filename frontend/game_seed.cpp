/*
 * Reads an optional seed from the environment and applies it to the random streams.
 */
#include "frontend/game_seed.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "core/random.h"

namespace korv {

std::optional<uint32_t> FixedGameSeed() {
    const char* text = std::getenv("KORV_SEED");
    if (text == nullptr || *text == 0) return std::nullopt;
    uint32_t seed = 0;
    const char* end = text + std::strlen(text);
    const auto r = std::from_chars(text, end, seed, 10);
    // Trailing characters refuse the whole text: "12x" stops at the x, and 4294967296 fails as out
    // of range.
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return seed;
}

void SeedSinglePlayerGame() {
    if (const std::optional<uint32_t> seed = FixedGameSeed()) SeedRandomStreams(*seed);
}

} // namespace korv
