// Fuzz target: any bytes as a received datagram. CheckPacket must never read
// past the datagram, and what it accepts must be a whole frame.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the received size, so a read past it is caught.
    auto copy = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
    if (size > 0) std::memcpy(copy.get(), data, size);
    const bool ok = korv::CheckPacket(copy.get(), size);
    if (size <= size_t(korv::kPacketAreaSize)) {
        korv::tmultipacket p;
        korv::ClearPacket(p);
        if (size > 0) std::memcpy(p.data, data, size);
        if (korv::CheckPacket(p, static_cast<int32_t>(size)) != ok) std::abort();
        if (ok && size_t(korv::PacketWireSize(p)) != size) std::abort();
    } else if (ok) {
        std::abort();
    }
    return 0;
}
