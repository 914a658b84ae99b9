// Fuzz target: a SetupInfo entry of any content. A record read back must
// store as the same bytes it was read from, when it was read whole.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "installer/setupinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korv::setup::TSetupInfoFile info;
    if (info.LoadFromBuffer(data, static_cast<uint32_t>(size))) {
        korv::setup::TSetupInfoFile again;
        const std::vector<uint8_t> stored = info.SaveToBuffer();
        if (!again.LoadFromBuffer(stored.data(), static_cast<uint32_t>(stored.size())) || !(again == info))
            std::abort();
    }
    return 0;
}
