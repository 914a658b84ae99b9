#pragma once
// A read cursor over a memory block it neither copies nor frees. A read that
// the block cannot fully supply gets the bytes that are left and never reads
// beyond the block: missing bytes of a number read as zero, a cut text ends
// at the block's end.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup {

class TBufferManager {
public:
    TBufferManager(const uint8_t* block, uint32_t size) : block_(block), size_(block ? size : 0) {}
    // min(n, bytes left) bytes in new memory; empty when nothing is left.
    std::vector<uint8_t> ReadAlloc(uint32_t n);
    // Copies min(n, bytes left) bytes and advances; returns the count copied.
    uint32_t ReadInto(uint32_t n, void* destination);
    void Seek(uint32_t position) { position_ = position; }
    uint32_t Position() const { return position_; }
    uint32_t Size() const { return size_; }
    uint32_t Left() const { return position_ < size_ ? size_ - position_ : 0; }
    bool AtEnd() const { return Left() == 0; }

private:
    const uint8_t* block_;
    uint32_t position_ = 0;
    uint32_t size_;
};

std::string BufferReadString16(TBufferManager& reader);
int32_t BufferReadInt(TBufferManager& reader);
uint16_t BufferReadWord(TBufferManager& reader);
uint8_t BufferReadByte(TBufferManager& reader);

} // namespace korv::setup
