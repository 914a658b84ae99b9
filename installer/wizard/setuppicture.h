#pragma once
// Pictures of the wizard's image controls, loaded from payload bytes in
// memory by the entry name's extension: Windows bitmaps (.bmp, 1/4/8/24/32
// bits, uncompressed), icons (.ico, the largest bitmap image) and JPEG.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup {

struct TSetupPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    // 0xAARRGGBB, rows top to bottom; alpha 0 is a transparent pixel.
    std::vector<uint32_t> Pixels;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};

// False (and an empty picture) for an unknown extension or damaged data.
bool LoadSetupPicture(const std::string& name, const uint8_t* data, size_t size, TSetupPicture& picture);
bool DecodeBitmap(const uint8_t* data, size_t size, TSetupPicture& picture);
bool DecodeIcon(const uint8_t* data, size_t size, TSetupPicture& picture);
// The picture grown (or cut) to width x height and filled with copies of
// itself from the top-left corner.
void TilePicture(TSetupPicture& picture, int32_t width, int32_t height);

} // namespace korv::setup
