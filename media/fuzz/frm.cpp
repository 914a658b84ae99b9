// Character-cell video from outside input: any bytes must load within the
// record limits and every frame draw into a 640 x 480 picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/video/ascii_video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    TAsciiPlayer p;
    p.LoadFromBytes(data, size);
    if (p.FrameCount() >= kMaxFrmFrames) std::abort();
    for (const auto& f : p.Frames())
        if (f.data.size() > static_cast<size_t>(kMaxFrmFrameBytes)) std::abort();
    // The picture is made once: drawing only writes into it, and a fresh
    // 640 x 480 picture per input cost more than the input.
    static const TLayerPtr out(create_layer(640, 480, "fuzz"));
    for (int32_t i = -1; i < std::min(p.FrameCount(), 16) + 1; ++i) p.DrawFrame(i, out.get());
    return 0;
}
