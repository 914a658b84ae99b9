// Fuzz target: the credits files. The first two bytes give the length of
// the line table (little-endian, in records), the table follows and the
// rest is the pixel file; the lines are read and drawn at a few scroll
// positions into an 800 x 600 frame with and without the logo bar and a
// mod's bands.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/dialogs/credits_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv::frontend;
    if (size < 2) return 0;
    const size_t tableSize = std::min(size - 2, static_cast<size_t>(data[0] | (data[1] << 8)) * kCreditRecordSize);
    const TCreditsData credits =
        ReadCredits(data + 2, tableSize, std::vector<uint8_t>(data + 2 + tableSize, data + size));
    for (const TCreditLine& line : credits.lines)
        for (int v = 0; v < 2; ++v)
            if (line.height[v] > 0 && line.width[v] > 0 &&
                line.offset[v] + static_cast<uint64_t>(line.height[v]) * line.width[v] * 2 > credits.pixels.size())
                __builtin_trap(); // a variant's rows leave the pixel file (the file is bad); an empty one has none
    static std::vector<uint16_t> dest(800 * 600), back(800 * 600, 0x1234);
    TCreditFrame frame;
    frame.dest = dest.data(), frame.destPitch = 800, frame.back = back.data(), frame.backPitch = 800;
    for (int32_t s : {-600, -300, 0, 200}) {
        frame.logoBar = s < 0 ? 69 : 0;
        frame.modActive = s == 0;
        frame.bands = s == 200 ? TCreditBands{30, 20, 100, 101} : TCreditBands{};
        DrawCredits(credits, frame, s);
    }
    return 0;
}
