/*
 * Builds, reads and normalises 16-byte peer addresses, converting between host-order IPv4 numbers
 * and bytes stored high byte first.
 */
#include "platform/net_address.h"

#include <cstdlib>

namespace korv::platform {

NetAddress MakeIpAddress(uint32_t ipv4, uint16_t port) {
    NetAddress a;
    a.bytes[0] = uint8_t(kFamilyIp);
    a.SetPort(port);
    a.bytes[4] = uint8_t(ipv4 >> 24);
    a.bytes[5] = uint8_t(ipv4 >> 16);
    a.bytes[6] = uint8_t(ipv4 >> 8);
    a.bytes[7] = uint8_t(ipv4);
    return a;
}

bool ParseIpv4(const char* text, uint32_t& ipv4) {
    uint32_t value = 0;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (*p != '.') {
                return false;
            }
            ++p;
        }
        if (*p < '0' || *p > '9') {
            return false;
        }
        uint32_t n = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            n = n * 10 + uint32_t(*p - '0');
            // Checked after every digit, so n cannot overflow: "256" fails on its third digit and
            // "0001" on its fourth. Leading zeros are still decimal, so "010" gives 10.
            if (++digits > 3 || n > 255) {
                return false;
            }
            ++p;
        }
        value = value << 8 | n;
    }
    if (*p != 0) {
        return false;
    }
    ipv4 = value;
    return true;
}

void NormaliseAddress(NetAddress& address) {
    switch (address.Family()) {
    case kFamilyIp:
        std::memset(address.bytes + 8, 0, 8);
        break;
    case kFamilyIpx:
        std::memset(address.bytes + 14, 0, 2);
        break;
    default:
        address = NetAddress{};
        break;
    }
}

} // namespace korv::platform
