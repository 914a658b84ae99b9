#pragma once
// The view's own copy of random stream 4: seeded like the stream, drawn only
// by animation and drawing (step variants, vehicle bumps), so the streams of
// the simulation never move and the state hash never sees it.
#include <cstdint>

namespace korv {

// Seeds the copy, and the vehicle bump table from stream 18's seed.
void SeedPresentationStream();
int32_t PresentationRandom4(int32_t n);

} // namespace korv
