#pragma once
// The record of an environment element (tree, boulder and the like): not an
// object, it has no number or side; it stands on one hex and, by its shape,
// may cover more.
#include <cstdint>

namespace korv {

// A registered picture of the graphics engine; owned by the view.
class TRegPic;

constexpr uint8_t kEnvShapeFootprint = 0;
constexpr uint8_t kEnvShapeSingle = 1;
constexpr uint8_t kEnvShapeSeven = 3;

struct tenvelement {
    int32_t index = 0; // 1-based position in the element list, 0 until added
    int32_t x = 0, y = 0;
    uint8_t set = 0;     // environment set 1..100
    uint8_t element = 0; // element number within the set
    uint8_t kind = 0;
    // 1 when the element blocks its hex (its set lists no footprint for it).
    // It is also the element's shape on the map: kEnvShapeFootprint covers
    // the footprint hexes, kEnvShapeSingle one hex, kEnvShapeSeven the hex
    // and its ring.
    uint8_t collides = 0;
    // Three fields every element starts with the same values in.
    uint8_t spare1 = 0;
    int16_t spare2 = 0;
    uint8_t spare3 = 1;
    // Its two pictures, both named "prekazka(" + the set's name + ")"; the
    // view makes and frees them (TObjMapHooks).
    TRegPic* picture = nullptr;
    TRegPic* picture2 = nullptr;
};

} // namespace korv

namespace korv {

constexpr int32_t kMaxEnvElements = 1500;
// The element list: slot i - 1 holds the element with index i.
extern tenvelement* EnvElements[kMaxEnvElements];
extern int32_t EnvElementCount;

} // namespace korv
