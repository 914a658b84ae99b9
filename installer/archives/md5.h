/*
 * Declares an MD5 hasher that takes its input in pieces, and a one-call form for data already in
 * memory.
 */
#pragma once
// MD5 message digest, fed in pieces.
#include <array>
#include <cstddef>
#include <cstdint>

namespace korv::setup {

class TMd5 {
public:
    TMd5();
    void Update(const uint8_t* data, size_t size);
    std::array<uint8_t, 16> Final();

private:
    void Block(const uint8_t* p);

    uint32_t state_[4];
    uint64_t length_ = 0;
    uint8_t buffer_[64];
    // Bytes waiting in buffer_, 0 to 63 between calls.
    size_t used_ = 0;
};

std::array<uint8_t, 16> Md5Of(const uint8_t* data, size_t size);

} // namespace korv::setup
