/*
 * Defines the display globals and makes random colours.
 */
#include "graphics/pixel_format.h"

#include "core/random.h"

namespace korv {

bool Display565 = true;
int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;

uint32_t RandomColor() {
    // Separate statements fix the order of the stream draws: red, green, blue.
    const uint32_t r = static_cast<uint32_t>(StreamRandom21(255));
    const uint32_t g = static_cast<uint32_t>(StreamRandom21(255));
    const uint32_t b = static_cast<uint32_t>(StreamRandom21(255));
    return MakeRGB(r, g, b);
}

} // namespace korv
