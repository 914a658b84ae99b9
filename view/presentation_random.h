#pragma once
// The view's own copies of the random streams its drawing uses: 4 (step
// variants, vehicle bumps), 5 (the wind), 8 (the water animations), 9 (the
// birds) and 19 (the radio noise over a speaker's face).
// Each is seeded like its stream and drawn only by the view, so the streams
// of the simulation never move for what a player happens to draw, and
// neither the state hash nor the multiplayer check value sees them.
#include <cstdint>

namespace korv {

// Seeds the copies from the streams' seeds now, and the vehicle bump table
// from stream 18's seed.
void SeedPresentationStream();
int32_t PresentationRandom4(int32_t n);
int32_t PresentationRandom5(int32_t n);
int32_t PresentationRandom8(int32_t n);
int32_t PresentationRandom9(int32_t n);
int32_t PresentationRandom19(int32_t n);

} // namespace korv
