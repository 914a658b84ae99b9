/*
 * Turns socket addresses into a protocol name or a readable text, with AddressToText doing the
 * formatting and the two string-returning functions built on top of it.
 */
#include "multiplayer/address_text.h"

#include <cstdio>

namespace korv::multiplayer {

using platform::NetAddress;

void AddressFamilyName(const NetAddress& address, std::string& name) {
    if (address.Family() == platform::kFamilyIpx) {
        name = "IPX/SPX";
    } else if (address.Family() == platform::kFamilyIp) {
        name = "TCP/IP";
    }
}

void AddressToText(const NetAddress& address, bool withPort, std::string& text) {
    char buf[48];
    const uint8_t* b = address.bytes;
    if (address.IsNone()) {
        bool allZero = true;
        for (uint8_t x : address.bytes) {
            allZero = allZero && x == 0;
        }
        // Only an address with nothing but zero bytes clears the text; one that counts as none but
        // still holds other bytes leaves it alone.
        if (allZero) {
            text.clear();
        }
        return;
    }
    if (address.IsIp()) {
        int n = std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", b[4], b[5], b[6], b[7]);
        if (withPort) {
            std::snprintf(buf + n, sizeof buf - size_t(n), ":%u", unsigned(address.Port()));
        }
        text = buf;
    } else if (address.Family() == platform::kFamilyIpx) {
        int n = std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X%02X%02X", b[6], b[7], b[8], b[9], b[10], b[11]);
        if (withPort) {
            // The two port bytes are joined high byte first: 8 and 1 give 8 * 256 + 1 = 2049.
            std::snprintf(buf + n, sizeof buf - size_t(n), ":%u", unsigned(b[12] << 8 | b[13]));
        }
        text = buf;
    }
}

std::string AddressText(const NetAddress& address, bool withPort) {
    std::string text;
    AddressToText(address, withPort, text);
    return text;
}

std::string MaskedAddressText(const NetAddress& address) {
    std::string text = AddressText(address, false);
    size_t dot = text.find('.');
    // An empty text has no dot, so the result is just "***".
    if (dot != std::string::npos) {
        text.resize(dot + 1);
    }
    return text + "***";
}

} // namespace korv::multiplayer
