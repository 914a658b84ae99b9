#pragma once
// Pictures loaded from data files: Windows BMP files (8, 16, 24 and 32 bits
// per pixel, uncompressed or with bit-field masks, stored bottom-up or
// top-down) decoded into one plain form that the graphics code converts to
// its display formats.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct TBitmap {
    int32_t Width = 0;
    int32_t Height = 0;
    // Bits per pixel of the file the picture came from (8, 16, 24 or 32).
    int32_t SourceBits = 0;
    // Width * Height pixels, top row first, each 0xAARRGGBB. Files without
    // an alpha channel give opaque pixels (alpha 0xFF).
    std::vector<uint32_t> Pixels;

    uint32_t Pixel(int32_t x, int32_t y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

// The largest width or height accepted.
constexpr int32_t kMaxBitmapSide = 32768;

// Decodes the bytes of a BMP file. A file that is not a BMP file this
// decoder reads, or whose sizes, offsets or colour indices do not fit the
// bytes, raises "Invalid bitmap " + name + ": " and the reason.
TBitmap DecodeBmp(const uint8_t* data, size_t size, const std::string& name);

} // namespace korv
