// Fuzz target: an install.log of any content. A log that loads must store as
// exactly the bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "installer/uninstalllist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korv::setup::TUninstallList list;
    if (list.LoadFromBuffer(data, size)) {
        const std::vector<uint8_t> stored = list.SaveToBuffer();
        if (stored.size() != size || std::memcmp(stored.data(), data, size) != 0)
            std::abort();
    }
    return 0;
}
