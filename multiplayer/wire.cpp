/*
 * Moves protocol fields in and out of packets with bounds checks. Writes end in Bytes or Zeros,
 * which throw before touching the packet when room is short, while reads go through Take, which
 * marks the reader failed instead.
 */
#include "multiplayer/wire.h"

#include "platform/error.h"

namespace korv::multiplayer {

void Writer::Bytes(const void* b, size_t n) {
    // The cursor starts at the payload; a message never passes the payload area.
    if (p_.cursor < kPacketHeaderSize || size_t(p_.cursor) + n > size_t(kPacketHeaderSize + kPacketMaxPayload)) {
        throw Error("Packet overflow");
    }
    std::memcpy(p_.data + p_.cursor, b, n);
    p_.cursor += int32_t(n);
}

void Writer::Zeros(size_t n) {
    if (p_.cursor < kPacketHeaderSize || size_t(p_.cursor) + n > size_t(kPacketHeaderSize + kPacketMaxPayload)) {
        throw Error("Packet overflow");
    }
    std::memset(p_.data + p_.cursor, 0, n);
    p_.cursor += int32_t(n);
}

void Writer::Short(std::string_view s, size_t capacity) {
    // The field fills capacity + 1 bytes whatever the text: "abc" at capacity 5 gives 3, the
    // letters and two zeros.
    size_t len = s.size() < capacity ? s.size() : capacity;
    U8(uint8_t(len));
    Bytes(s.data(), len);
    Zeros(capacity - len);
}

std::string Reader::Short(size_t capacity) {
    size_t len = U8();
    if (len > capacity || capacity > Left()) {
        ok_ = false;
        return {};
    }
    // Takes the padding too, so the next read starts at the next field.
    const uint8_t* b = Take(capacity);
    return b ? std::string(reinterpret_cast<const char*>(b), len) : std::string();
}

std::string Reader::FreeShort() {
    size_t len = U8();
    const uint8_t* b = Take(len);
    return b ? std::string(reinterpret_cast<const char*>(b), len) : std::string();
}

} // namespace korv::multiplayer
