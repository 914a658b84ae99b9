// Interface images from outside: any bytes must either be refused or convert
// every row without reading past the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surf.h"
#include "graphics/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the given size, so that any read past it is seen.
    std::vector<uint8_t> bytes(data, data + size);
    korv::TTgaImage image;
    std::string error;
    if (!korv::ParseTga(bytes.data(), bytes.size(), image, error)) return 0;
    if (static_cast<int64_t>(image.width) * image.height > (1 << 22)) return 0;
    std::vector<uint16_t> pixels(static_cast<size_t>(image.width) * image.height);
    std::vector<uint8_t> alpha(pixels.size());
    korv::ConvertImageTo16(image, pixels.data(), image.width * 2, alpha.data());
    return 0;
}
