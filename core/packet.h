#pragma once
// The framed, checksummed datagram of the game protocol. On the wire a
// datagram is the first 8 + length bytes of the frame, little-endian:
//   0  4  crc      CRC-32 (BufferCRC32) of bytes 4 .. 8 + length - 1
//   4  2  length   signed 16-bit payload size, 0..600
//   6  1  version  always 1
//   7  1  kind     the message kind, set by the sender
//   8     payload  written by the sender through the write cursor
// What the kinds mean belongs to the multiplayer session.
#include <cstddef>
#include <cstdint>

namespace korv {

constexpr int32_t kPacketAreaSize = 609;   // bytes of the datagram area
constexpr int32_t kPacketHeaderSize = 8;   // crc, length, version, kind
constexpr int32_t kPacketMaxPayload = 600; // the cursor stays before offset 609
constexpr uint8_t kPacketVersion = 1;

struct tmultipacket {
    uint8_t data[kPacketAreaSize];
    // The write cursor as an offset into data; 0 means not set. Never sent.
    int32_t cursor;
};

// Sets every byte of the frame to 0 and the cursor to not set.
void ClearPacket(tmultipacket& packet);

// Clears the frame, sets its kind and puts the write cursor at the payload.
void StartPacket(tmultipacket& packet, uint8_t kind);

// Appends n bytes of payload at the write cursor. A payload that would pass
// 600 bytes, or a cursor that is not set, raises korv::Error.
void PacketWrite(tmultipacket& packet, const void* bytes, size_t n);

// Seals the frame for sending: length from the cursor, version 1, crc.
// A cursor outside the payload area raises korv::Error. Returns
// CheckPacket(packet, length + 8), true for a frame sealed this way.
bool SealPacket(tmultipacket& packet);

// The number of bytes to send for a sealed frame: 8 + length.
int32_t PacketWireSize(const tmultipacket& packet);

// True exactly when a received datagram of `received` bytes is a whole frame:
// at least the 8 header bytes, a length of 0..600, received equal to
// length + 8, version 1 and a matching crc. Reads nothing before the size
// checks and nothing past `received` bytes; never raises. The receiver drops
// datagrams that fail.
bool CheckPacket(const void* datagram, size_t received);
bool CheckPacket(const tmultipacket& packet, int32_t received);

// Header fields of a frame (little-endian on the wire).
uint32_t PacketCRC(const tmultipacket& packet);
int16_t PacketLength(const tmultipacket& packet);
inline uint8_t PacketVersion(const tmultipacket& packet) { return packet.data[6]; }
inline uint8_t PacketKind(const tmultipacket& packet) { return packet.data[7]; }
inline void SetPacketKind(tmultipacket& packet, uint8_t kind) { packet.data[7] = kind; }
inline const uint8_t* PacketPayload(const tmultipacket& packet) { return packet.data + kPacketHeaderSize; }

} // namespace korv
