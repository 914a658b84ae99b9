#pragma once
// JPEG pictures through libjpeg-turbo: decoding from memory to 8-bit RGB and
// encoding RGB for the tools that draw sample pictures.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korv::platform {

struct TRgbPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Rgb; // Width * Height * 3, rows top to bottom
};

// False for data that is not a whole JPEG picture, or one larger than
// maxPixels; the picture is then left empty.
bool DecodeJpeg(const uint8_t* data, size_t size, TRgbPicture& picture, size_t maxPixels = size_t{1} << 26);
// Baseline JPEG of the given quality (1-100); empty on failure.
std::vector<uint8_t> EncodeJpeg(const TRgbPicture& picture, int quality);

} // namespace korv::platform
