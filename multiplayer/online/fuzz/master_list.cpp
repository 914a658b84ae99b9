// A master-server list as it arrives: the first byte is the seed, the rest
// the scrambled payload. It is unscrambled, split into pairs, and every
// address is read and checked as the probes do.
#include "multiplayer/online/master_server.h"
#include "multiplayer/online/web_reply.h"

#include <cstdlib>

using namespace korv::multiplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const int32_t seed = 4 + data[0] % 10;
    const std::string payload(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> list;
    SplitList(DigitShift(payload, seed, 1), list);
    for (size_t i = 0; i + 1 < list.size() && i / 2 < kMaxMasterPairs; i += 2) {
        const NetAddress a = TextToAddress(list[i]);
        if (!a.IsNone() && (a.Port() != kMasterGamePort || !a.IsIp())) {
            std::abort();
        }
        if (ProbeAllowed(a) && (a.Ipv4() >> 24) == 0) {
            std::abort();
        }
    }
    return 0;
}
