// The 8-bit bitmap reader of the animated ground over arbitrary bytes: it
// must refuse or accept without reading outside the buffer, and an accepted
// picture holds exactly its width times height pixels.
#include <cstddef>
#include <cstdint>

#include "platform/error.h"
#include "view/overlays/indexed_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    try {
        TLayer256Ptr l = ReadIndexedBmp(data, size, "fuzz");
        uint32_t sum = 0;
        for (int32_t y = 0; y < l->height; ++y)
            for (int32_t x = 0; x < l->width; ++x) sum += l->Row(y)[x];
        (void)sum;
    } catch (const Error&) {
    }
    return 0;
}
