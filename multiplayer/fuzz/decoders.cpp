// Every decoder over arbitrary bytes: the bytes are taken as a datagram (and,
// with a fresh frame around them, as the payload of each kind); whatever a
// decoder accepts must re-encode without error.
#include "multiplayer/messages.h"

#include <cstring>

using namespace korv;
using namespace korv::multiplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Frame f;
    tmultipacket out{};
    if (OpenDatagram(data, int32_t(size > 100000 ? 100000 : size), f)) {
        Recode(f, out);
    }
    if (size > size_t(kPacketMaxPayload)) {
        return 0;
    }
    for (uint8_t kind : kAllKinds) {
        f.kind = kind;
        f.payload = data;
        f.length = int32_t(size);
        if (Recode(f, out)) {
            SealPacket(out);
        }
    }
    return 0;
}
