/*
 * Builds and checks datagrams in place in a tmultipacket. A sender calls StartPacket, then
 * PacketWrite as often as needed, then SealPacket, and sends PacketWireSize bytes; the cursor
 * carries the payload's length between these calls. A receiver passes the raw bytes to CheckPacket
 * before it reads any field. Misuse by the sender raises an error, while bad received data only
 * gives false.
 */
#include "core/packet.h"

#include <cstring>

#include "core/crc32.h"
#include "platform/error.h"

namespace korv {
namespace {

[[noreturn]] void AssertionFailed(const char* what) { throw Error(std::string("Assertion failed: ") + what); }

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The sign is kept: bytes FF FF read as -1, which CheckPacket then refuses.
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(uint16_t(p[0] | p[1] << 8)); }

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool CursorInPayload(int32_t cursor) {
    // Offset 608 is allowed: it is the cursor of a full payload, where only a write of 0 bytes
    // still fits.
    return cursor >= kPacketHeaderSize && cursor <= kPacketHeaderSize + kPacketMaxPayload;
}

} // namespace

void ClearPacket(tmultipacket& packet) {
    std::memset(packet.data, 0, sizeof(packet.data));
    packet.cursor = 0;
}

void StartPacket(tmultipacket& packet, uint8_t kind) {
    ClearPacket(packet);
    SetPacketKind(packet, kind);
    packet.cursor = kPacketHeaderSize;
}

void PacketWrite(tmultipacket& packet, const void* bytes, size_t n) {
    // The cursor is tested first; past the end, the subtraction would go negative and turn into a
    // huge size_t.
    if (!CursorInPayload(packet.cursor) || n > size_t(kPacketHeaderSize + kPacketMaxPayload - packet.cursor))
        AssertionFailed("packet payload overflow");
    if (n > 0) std::memcpy(packet.data + packet.cursor, bytes, n);
    packet.cursor += static_cast<int32_t>(n);
}

bool SealPacket(tmultipacket& packet) {
    if (!CursorInPayload(packet.cursor)) AssertionFailed("packet cursor outside the buffer");
    const int32_t length = packet.cursor - kPacketHeaderSize;
    packet.data[4] = static_cast<uint8_t>(length);
    packet.data[5] = static_cast<uint8_t>(length >> 8);
    packet.data[6] = kPacketVersion;
    // The crc comes last because it covers the length, version and kind bytes as well as the
    // payload. With 10 payload bytes it runs over 14 bytes.
    Put32(packet.data, BufferCRC32(packet.data + 4, size_t(length) + 4));
    return CheckPacket(packet, length + kPacketHeaderSize);
}

int32_t PacketWireSize(const tmultipacket& packet) { return PacketLength(packet) + kPacketHeaderSize; }

bool CheckPacket(const void* datagram, size_t received) {
    if (datagram == nullptr || received < size_t(kPacketHeaderSize)) return false;
    const auto* p = static_cast<const uint8_t*>(datagram);
    const int32_t length = Get16(p + 4);
    if (length < 0 || length > kPacketMaxPayload) return false;
    if (received != size_t(length) + size_t(kPacketHeaderSize)) return false;
    if (p[6] != kPacketVersion) return false;
    return BufferCRC32(p + 4, size_t(length) + 4) == Get32(p);
}

bool CheckPacket(const tmultipacket& packet, int32_t received) {
    if (received < 0 || received > kPacketAreaSize) return false;
    return CheckPacket(packet.data, size_t(received));
}

uint32_t PacketCRC(const tmultipacket& packet) { return Get32(packet.data); }
int16_t PacketLength(const tmultipacket& packet) { return Get16(packet.data + 4); }

} // namespace korv
