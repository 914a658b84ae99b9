/*
 * Computes a 16-byte MD5 digest of input given in pieces of any size. Update mixes full 64-byte
 * blocks into the four state words and keeps the remainder in the buffer for the next call. Final
 * sends padding and length through Update as well, then writes out the state. An object gives one
 * digest, since Final does not restore the starting state.
 */
#include "installer/archives/md5.h"

#include <cstring>

namespace korv::setup {
namespace {

constexpr uint32_t kK[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The shifts in kShift run from 4 to 23, so neither shift here reaches the undefined width of 32.
inline uint32_t Rotl(uint32_t x, int n) { return x << n | x >> (32 - n); }

} // namespace

TMd5::TMd5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void TMd5::Block(const uint8_t* p) {
    uint32_t m[16];
    // Assembled byte by byte as little-endian, so the digest does not depend on the host's byte
    // order or on the alignment of p.
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16 |
               uint32_t(p[4 * i + 3]) << 24;
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The old d is kept because the next line overwrites it, and it becomes the new a.
        const uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kK[i] + m[g], kShift[i]);
        a = t;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void TMd5::Update(const uint8_t* data, size_t size) {
    length_ += size;
    if (used_ > 0) {
        const size_t n = size < 64 - used_ ? size : 64 - used_;
        std::memcpy(buffer_ + used_, data, n);
        used_ += n;
        data += n;
        size -= n;
        if (used_ < 64)
            return;
        Block(buffer_);
        used_ = 0;
    }
    // Full blocks are hashed straight from the input; under 64 bytes remain to be buffered, which
    // keeps used_ below 64 between calls.
    for (; size >= 64; data += 64, size -= 64)
        Block(data);
    std::memcpy(buffer_, data, size);
    used_ = size;
}

std::array<uint8_t, 16> TMd5::Final() {
    // Taken before the padding, because Update adds the padding to length_ too.
    const uint64_t bits = length_ * 8;
    static const uint8_t kPad[64] = {0x80};
    // Pads up to 56 bytes into a block: 3 used bytes take 53 more, while 60 take 60 and run into a
    // second block.
    Update(kPad, used_ < 56 ? 56 - used_ : 120 - used_);
    uint8_t len[8];
    for (int i = 0; i < 8; ++i)
        len[i] = static_cast<uint8_t>(bits >> (8 * i));
    // These 8 bytes complete the block, so Update hashes it and nothing stays buffered.
    Update(len, 8);
    std::array<uint8_t, 16> out;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            out[4 * i + k] = static_cast<uint8_t>(state_[i] >> (8 * k));
    return out;
}

std::array<uint8_t, 16> Md5Of(const uint8_t* data, size_t size) {
    TMd5 md5;
    md5.Update(data, size);
    return md5.Final();
}

} // namespace korv::setup
