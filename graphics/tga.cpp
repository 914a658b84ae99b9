/*
 * Checks the header of an uncompressed TGA held in memory and points the image at the palette and
 * pixels inside the caller's buffer. Nothing is copied, so the buffer must outlive the image.
 */
#include "graphics/tga.h"

namespace korv {

namespace {
// Low byte first: the bytes 3, 1 give 3 + 256 = 259.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
} // namespace

// Checks neither the type nor the pixels; on failure width and height stay untouched.
bool TgaHeaderSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
    if (!data || size < kTgaHeaderSize) return false;
    width = Get16(data + 12);
    height = Get16(data + 14);
    return true;
}

bool ParseTga(const uint8_t* data, size_t size, TTgaImage& image, std::string& error) {
    image = TTgaImage{};
    if (!data || size < kTgaHeaderSize) {
        error = "the file is shorter than a TGA header";
        return false;
    }
    const uint8_t idLength = data[0];
    const uint8_t type = data[2];
    const int32_t depth = data[16];
    if (idLength != 0) {
        error = "TGA images with an ID field are not read";
        return false;
    }
    if (type != 1 && type != 2) {
        error = "TGA image type " + std::to_string(type) + " is not an uncompressed picture";
        return false;
    }
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        error = "TGA depth of " + std::to_string(depth) + " bits is not read";
        return false;
    }
    if ((depth == 8) != (type == 1)) {
        error = "TGA image type " + std::to_string(type) + " does not go with " + std::to_string(depth) + " bits";
        return false;
    }
    image.width = Get16(data + 12);
    image.height = Get16(data + 14);
    image.depth = depth;
    image.topDown = (data[17] & 0x20) != 0;
    if (image.width == 0 || image.height == 0) {
        error = "TGA size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " is empty";
        return false;
    }
    size_t offset = kTgaHeaderSize;
    if (depth == 8) {
        image.palette = data + offset;
        offset += 768;
    }
    image.rowBytes = image.width * (depth / 8);
    // For 3 x 2 at 24 bits this is 18 + 9 * 2 = 36. The sum needs 64 bits: 65535 x 65535 pixels of
    // 4 bytes take about 17 billion bytes.
    const uint64_t need = offset + static_cast<uint64_t>(image.rowBytes) * static_cast<uint64_t>(image.height);
    if (need > size) {
        error = "TGA pixels need " + std::to_string(need) + " bytes, the file has " + std::to_string(size);
        // Drops the sizes and the palette pointer set above, since the data may end before the
        // palette does.
        image = TTgaImage{};
        return false;
    }
    image.pixels = data + offset;
    return true;
}

} // namespace korv
