#pragma once
// The standard reflected CRC-32 (IEEE 802.3), used to fingerprint files,
// archive members and datagrams.
#include <cstddef>
#include <cstdint>
#include <string>

namespace korv {

// Updates crc over length bytes, with no inversion inside: callers start with
// 0xFFFFFFFF and invert the result themselves.
uint32_t UpdateCRC32(uint32_t crc, const void* data, size_t length);

// The same update by table lookups only. UpdateCRC32 uses carry-less multiply
// where the processor has it; the two always agree.
uint32_t UpdateCRC32Portable(uint32_t crc, const void* data, size_t length);

// The standard CRC-32 of a memory block.
inline uint32_t BufferCRC32(const void* data, size_t length) {
    return ~UpdateCRC32(0xFFFFFFFFu, data, length);
}

// Reads the disk file whole and sets crc to its standard CRC-32. An empty
// file returns true and leaves crc untouched; any error returns false.
bool FileCRC32(const std::string& path, uint32_t& crc);

} // namespace korv
