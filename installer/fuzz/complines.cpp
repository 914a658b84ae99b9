// Fuzz target: a CompiledLines entry of any content. What the loader takes
// must store as exactly the bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "installer/complines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korv::setup::TCompLines lines;
    if (lines.LoadFromBuffer(data, static_cast<uint32_t>(size))) {
        const std::vector<uint8_t> stored = lines.SaveToBuffer();
        if (stored.size() != size || std::memcmp(stored.data(), data, size) != 0)
            std::abort();
    }
    return 0;
}
