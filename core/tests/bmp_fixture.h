#pragma once
// Small BMP files written byte by byte for the bitmap tests.
#include <cstdint>
#include <vector>

namespace korv::test {

struct BmpSpec {
    uint16_t bits = 24;
    uint32_t compression = 0; // 0 plain, 3 bit fields
    uint32_t infoSize = 40;
    bool topDown = false;
    uint32_t masks[4] = {};   // red, green, blue, alpha for bit fields
};

inline void PutLE(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One channel of an 8-bit value packed under a mask (exact for 0 and 255).
inline uint32_t PackChannel(uint32_t v8, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return (v8 * (mask >> shift) / 255) << shift;
}

// A BMP file of w x h pixels given as 0xAARRGGBB, top row first. An 8-bit
// file gets a palette of the distinct colours in order of first use.
inline std::vector<uint8_t> MakeBmp(const BmpSpec& s, int32_t w, int32_t h, const std::vector<uint32_t>& argb) {
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    if (s.bits == 8) {
        for (uint32_t c : argb) {
            size_t i = 0;
            while (i < palette.size() && palette[i] != c) ++i;
            if (i == palette.size()) palette.push_back(c);
            indices.push_back(static_cast<uint8_t>(i));
        }
    }
    const bool fields = s.compression == 3;
    const uint32_t extra = fields && s.infoSize == 40 ? 12 : 0;
    const uint32_t offset = 14 + s.infoSize + extra + 4 * static_cast<uint32_t>(palette.size());
    const uint32_t stride = (static_cast<uint32_t>(w) * s.bits + 31) / 32 * 4;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    PutLE(b, offset + stride * static_cast<uint32_t>(h), 4);
    PutLE(b, 0, 4);
    PutLE(b, offset, 4);
    PutLE(b, s.infoSize, 4);
    PutLE(b, static_cast<uint32_t>(w), 4);
    PutLE(b, static_cast<uint32_t>(s.topDown ? -h : h), 4);
    PutLE(b, 1, 2);
    PutLE(b, s.bits, 2);
    PutLE(b, s.compression, 4);
    PutLE(b, stride * static_cast<uint32_t>(h), 4);
    PutLE(b, 2835, 4);
    PutLE(b, 2835, 4);
    PutLE(b, static_cast<uint32_t>(palette.size()), 4);
    PutLE(b, 0, 4);
    if (s.infoSize > 40 || extra) {
        for (int i = 0; i < (s.infoSize > 40 ? 4 : 3); ++i) PutLE(b, s.masks[i], 4);
    }
    b.resize(14 + s.infoSize + extra, 0);
    for (uint32_t c : palette) PutLE(b, c & 0xFFFFFF, 4);
    for (int32_t r = 0; r < h; ++r) {
        const int32_t y = s.topDown ? r : h - 1 - r;
        const size_t start = b.size();
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = argb[size_t(y) * size_t(w) + size_t(x)];
            if (s.bits == 8) {
                b.push_back(indices[size_t(y) * size_t(w) + size_t(x)]);
            } else if (s.bits == 24) {
                PutLE(b, c & 0xFFFFFF, 3);
            } else {
                uint32_t v = c & 0xFFFFFF;
                if (fields)
                    v = PackChannel(c >> 16 & 0xFF, s.masks[0]) | PackChannel(c >> 8 & 0xFF, s.masks[1]) |
                        PackChannel(c & 0xFF, s.masks[2]) | PackChannel(c >> 24, s.masks[3]);
                else if (s.bits == 16)
                    v = (c >> 19 & 0x1F) << 10 | (c >> 11 & 0x1F) << 5 | (c >> 3 & 0x1F);
                PutLE(b, v, s.bits / 8);
            }
        }
        b.resize(start + stride, 0);
    }
    return b;
}

} // namespace korv::test
