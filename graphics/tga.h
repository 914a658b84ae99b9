#pragma once
// Uncompressed TGA images as the interface pictures are stored: an 18-byte
// header (width in bytes 12-13, height in 14-15, bits per pixel in byte 16),
// for 8-bit images a 768-byte palette of blue, green, red, then the pixel
// rows, bottom-up unless the header's top-down bit is set. 16-bit pixels are
// 555; 24- and 32-bit pixels are blue, green, red (and alpha).
//
// The reader checks the file before any pixel is touched: image type 1
// (palette, 8-bit only) or 2 (true colour), depth 8, 16, 24 or 32, no ID
// field, a size of at least 1 x 1, and the pixels inside the file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace korv {

struct TTgaImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;                 // bits per pixel
    bool topDown = false;
    const uint8_t* palette = nullptr;  // 8-bit images: 256 entries of blue, green, red
    const uint8_t* pixels = nullptr;   // the first row in the file
    int32_t rowBytes = 0;
    // Row y of the picture counted from the top.
    const uint8_t* Row(int32_t y) const {
        const int32_t fileRow = topDown ? y : height - 1 - y;
        return pixels + static_cast<ptrdiff_t>(fileRow) * rowBytes;
    }
};

inline constexpr size_t kTgaHeaderSize = 18;

// Fills image with pointers into data. False with the reason in error when
// the file is refused.
bool ParseTga(const uint8_t* data, size_t size, TTgaImage& image, std::string& error);

// The size from the header alone (the first 18 bytes); false when too short.
bool TgaHeaderSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

} // namespace korv
