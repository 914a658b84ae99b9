#pragma once
// The effects' own copies of random streams 18 (projectile spread, explosion
// definitions, crater frames, sparks, smoke puffs) and 20 (explosion waves):
// seeded like the streams, drawn only by the effects, so that what the local
// player happens to see never moves a simulation stream.
#include <cstdint>

namespace korv {

void SeedEffectStreams();
int32_t EffectRandom18(int32_t n);
int32_t EffectRandom20(int32_t n);

} // namespace korv
