// Subtitle files from outside input: the bytes as UTF-16 lines; at most 500
// entries are kept and every frame's lookup and drawing stays in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/video/cap_video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    std::vector<std::u16string> lines(1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (c == u'\n') lines.emplace_back();
        else if (c != u'\r') lines.back() += c;
    }
    TCapVideo cap;
    cap.LoadFromLines(lines);
    if (cap.Count() > kMaxSubtitles) std::abort();
    // The pictures are made once: drawing only writes into them, and a
    // fresh 640 x 480 picture per input cost more than the input.
    static const TLayerPtr out(create_layer(640, 480, "fuzz"));
    static const TLayerPtr small(create_layer(100, 40, "fuzz small"));
    for (int32_t f = -2; f < 300; f += 7) {
        const int32_t e = cap.FindEntry(f);
        if (e >= cap.Count()) std::abort();
        cap.Draw(f, f % 2 ? out.get() : small.get());
    }
    return 0;
}
