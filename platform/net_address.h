#pragma once
// The 16-byte socket address every peer is known by. The layout is fixed and
// compared byte for byte:
//   IP:  uint16 family 2, uint16 port (network order), 4 address bytes, 8 zero bytes
//   IPX: uint16 family 6, 4-byte network, 6-byte node, uint16 socket (network order), 2 zero
//   family 0 (all zero): no address
// The family is stored in host order, as the system's own socket address does.
#include <cstdint>
#include <cstring>

namespace korv::platform {

constexpr uint16_t kFamilyNone = 0;
constexpr uint16_t kFamilyIp = 2;
constexpr uint16_t kFamilyIpx = 6;

struct NetAddress {
    uint8_t bytes[16] = {};

    uint16_t Family() const { return uint16_t(bytes[0] | (bytes[1] << 8)); }
    bool IsNone() const { return Family() == kFamilyNone; }
    bool IsIp() const { return Family() == kFamilyIp; }
    // Port of an IP address in host order.
    uint16_t Port() const { return uint16_t((bytes[2] << 8) | bytes[3]); }
    void SetPort(uint16_t port) { bytes[2] = uint8_t(port >> 8), bytes[3] = uint8_t(port); }
    // IPv4 address of an IP address in host order (a.b.c.d is a << 24 | ...).
    uint32_t Ipv4() const {
        return uint32_t(bytes[4]) << 24 | uint32_t(bytes[5]) << 16 | uint32_t(bytes[6]) << 8 | bytes[7];
    }
    bool operator==(const NetAddress& o) const { return std::memcmp(bytes, o.bytes, 16) == 0; }
};
static_assert(sizeof(NetAddress) == 16);

// An IP address; ipv4 in host order (127.0.0.1 is 0x7F000001).
NetAddress MakeIpAddress(uint32_t ipv4, uint16_t port);
// Parses a dotted address "a.b.c.d"; false for anything else.
bool ParseIpv4(const char* text, uint32_t& ipv4);
// Clears the bytes that carry nothing for the family (the 8 trailing bytes of
// an IP address, the 2 of an IPX one), so one sender always gives the same 16
// bytes. Other families become the empty address.
void NormaliseAddress(NetAddress& address);
inline bool SameAddress(const NetAddress& a, const NetAddress& b) { return a == b; }

constexpr uint32_t kLoopbackIpv4 = 0x7F000001;

} // namespace korv::platform
