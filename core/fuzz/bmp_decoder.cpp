// Fuzz target: the input as a BMP file. A file is either decoded into a
// picture of exactly width x height pixels or refused with an error.
#include <cstdint>
#include <cstdlib>

#include "core/bitmap.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const korv::TBitmap bmp = korv::DecodeBmp(data, size, "fuzz.bmp");
        if (bmp.Width <= 0 || bmp.Height <= 0 || bmp.Pixels.size() != size_t(bmp.Width) * size_t(bmp.Height))
            std::abort();
    } catch (const korv::Error&) {
    }
    return 0;
}
