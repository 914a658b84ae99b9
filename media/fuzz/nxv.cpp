// NOXiX video from outside input: any bytes must load and every frame draw
// without a crash, forwards and then from the first frame again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/video/nox_video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    TNoxVideo v;
    if (!v.LoadFromBytes(data, size)) return 0;
    if (v.width <= 0 || v.height <= 0 || v.width > kMaxVideoSide || v.height > kMaxVideoSide) std::abort();
    // Large pictures are drawn into a smaller target: the copy clips.
    TLayerPtr out(create_layer(std::min(v.width, 256), std::min(v.height, 256), "fuzz"));
    const int32_t n = std::min(v.FrameCount(), 64);
    for (int32_t i = 0; i < n; ++i) v.DrawFrame(i, out.get());
    v.DrawFrame(0, out.get());
    if (v.LastApplied() != 0) std::abort();
    return 0;
}
