/*
 * Reads bytes, little-endian numbers and texts from a memory block in sequence. They all go
 * through ReadInto, which limits the count to what is left and advances the position by that much.
 */
#include "installer/buffermanager.h"

#include <algorithm>
#include <cstring>

namespace korv::setup {

uint32_t TBufferManager::ReadInto(uint32_t n, void* destination) {
    const uint32_t count = std::min(n, Left());
    if (count > 0) {
        std::memcpy(destination, block_ + position_, count);
        position_ += count;
    }
    return count;
}

std::vector<uint8_t> TBufferManager::ReadAlloc(uint32_t n) {
    std::vector<uint8_t> out(std::min(n, Left()));
    if (!out.empty())
        ReadInto(static_cast<uint32_t>(out.size()), out.data());
    return out;
}

uint8_t BufferReadByte(TBufferManager& reader) {
    // Preset because ReadInto leaves the bytes it cannot supply untouched.
    uint8_t b = 0;
    reader.ReadInto(1, &b);
    return b;
}

uint16_t BufferReadWord(TBufferManager& reader) {
    uint8_t b[2] = {0, 0};
    reader.ReadInto(2, b);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// With only FF 01 left, the upper bytes stay zero and the result is 511.
int32_t BufferReadInt(TBufferManager& reader) {
    uint8_t b[4] = {0, 0, 0, 0};
    reader.ReadInto(4, b);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

std::string BufferReadString16(TBufferManager& reader) {
    const uint16_t n = BufferReadWord(reader);
    // Limited before allocating: a stored length of 10 with 4 bytes left gives 4 characters.
    std::string text(std::min<uint32_t>(n, reader.Left()), '\0');
    reader.ReadInto(static_cast<uint32_t>(text.size()), text.data());
    return text;
}

} // namespace korv::setup
