#pragma once
// TGA files built in code for the surface and image tests.
#include <cstdint>
#include <vector>

namespace korv::test {

// An uncompressed TGA: type 2 (type 1 with a grey palette for 8 bits),
// rows bottom-up; pixel(x, y) gives the bytes of the pixel at (x, y) counted from the top.
template <typename F>
std::vector<uint8_t> MakeTga(int w, int h, int depth, F pixel) {
    std::vector<uint8_t> out(18, 0);
    out[2] = depth == 8 ? 1 : 2;
    out[12] = static_cast<uint8_t>(w);
    out[13] = static_cast<uint8_t>(w >> 8);
    out[14] = static_cast<uint8_t>(h);
    out[15] = static_cast<uint8_t>(h >> 8);
    out[16] = static_cast<uint8_t>(depth);
    if (depth == 8)
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k) out.push_back(static_cast<uint8_t>(i));
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const std::vector<uint8_t> p = pixel(x, y);
            out.insert(out.end(), p.begin(), p.end());
        }
    return out;
}

} // namespace korv::test
