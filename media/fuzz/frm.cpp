// Character-cell video from outside input: any bytes must load within the
// record limits and every frame draw into a 640 x 480 picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/video/ascii_video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    // The player and the picture are made once: loading frees the last
    // input's frames, drawing only writes into the picture, and a fresh
    // glyph table and 640 x 480 picture per input cost more than the input.
    static TAsciiPlayer p;
    static const TLayerPtr out(create_layer(640, 480, "fuzz"));
    p.LoadFromBytes(data, size);
    const int32_t count = p.FrameCount();
    if (count >= kMaxFrmFrames) std::abort();
    for (const auto& f : p.Frames())
        if (f.data.size() > static_cast<size_t>(kMaxFrmFrameBytes)) std::abort();
    // The first 16 frames once each, the first through a number below the
    // list and, in a longer list, the last through one past it.
    p.DrawFrame(-1, out.get());
    for (int32_t i = 1; i < std::min(count, 16); ++i) p.DrawFrame(i, out.get());
    if (count > 16) p.DrawFrame(count, out.get());
    return 0;
}
