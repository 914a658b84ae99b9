#pragma once
// Where the face and name generators take their random numbers from. Inside
// the game tick they draw from the simulation's streams (13 faces, 14
// outfits, 16 names); screens outside the tick (the avatar editor, phrases
// of the interface) draw from a presentation copy, seeded like the streams
// but leaving them untouched.
#include <cstdint>

#include "core/random.h"

namespace korv {

class TFaceRandom {
public:
    virtual ~TFaceRandom() = default;
    // 0..n-1 from the named stream (n <= 0 gives 0).
    virtual int32_t Draw(TRandomStream stream, int32_t n) = 0;
};

// The simulation's own streams.
TFaceRandom& SimulationFaceRandom();

// Private copies of the stream seeds, taken when it is made.
class TPresentationRandom : public TFaceRandom {
public:
    TPresentationRandom();
    int32_t Draw(TRandomStream stream, int32_t n) override;

private:
    uint32_t seeds_[kRandomStreamCount + 1] = {};
};

} // namespace korv
