// The water path reader over arbitrary bytes: it must refuse or accept
// without reading outside the buffer, and every kept path is long enough to
// carry a ripple and names one of the eight ripple sets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "view/overlays/water_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    std::vector<TWaterPath> paths;
    std::string error;
    if (!ParseWaterPaths(data, size, paths, error)) return 0;
    for (const TWaterPath& p : paths) {
        if (p.StepCount() <= kMinWaterStretch + 1 || p.ripple_set < 0 || p.ripple_set >= kWaterRippleSets) std::abort();
        int32_t dx, dy;
        for (uint8_t s : p.steps) WaterStepMove(s, dx, dy);
    }
    return 0;
}
