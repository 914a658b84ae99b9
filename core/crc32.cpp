#include "core/crc32.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KORV_CRC_CLMUL 1
#endif

namespace korv {
namespace {

// Slicing-by-16 tables: t[0] is the standard 256-word table of the reflected
// polynomial 0xEDB88320; t[s][i] is the register after i is followed by s zero bytes.
struct CrcTables {
    std::array<std::array<uint32_t, 256>, 16> t{};
    constexpr CrcTables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int s = 1; s < 16; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};

constexpr CrcTables kTables;

inline uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

#ifdef KORV_CRC_CLMUL
// Carry-less multiply folding: four 128-bit accumulators run over the data 64
// bytes at a time, each step replacing an accumulator A by A * x^512 mod P
// (split in two 64-bit halves) xor the next block. The fold keeps the CRC of
// the data seen so far equal to the CRC of the accumulated bytes, so the last
// 16-byte accumulator and the tail are finished with the table.
// The constants are x^(k) mod P for the fold distances, bit-reflected: a
// fold by D bits multiplies the low half by x^(D+32) and the high half by
// x^(D-32) (each reflected and shifted left by one).
#define KORV_CLMUL_TARGET __attribute__((target("pclmul,sse2")))

KORV_CLMUL_TARGET inline __m128i Fold(__m128i a, __m128i k, __m128i next) {
    const __m128i lo = _mm_clmulepi64_si128(a, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(a, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

KORV_CLMUL_TARGET inline __m128i Load128(const uint8_t* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

KORV_CLMUL_TARGET inline __m128i K128() { return _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL); } // fold by 128 bits

// Folds the rest's 16-byte blocks into the last accumulator a and finishes
// it and the last bytes with the table.
KORV_CLMUL_TARGET uint32_t FinishClmul(__m128i a, const uint8_t* p, size_t length) {
    const __m128i k128 = K128();
    while (length >= 16) {
        a = Fold(a, k128, Load128(p));
        p += 16;
        length -= 16;
    }
    alignas(16) uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), a);
    return UpdateCRC32Portable(UpdateCRC32Portable(0, rest, 16), p, length);
}

KORV_CLMUL_TARGET uint32_t UpdateClmul(uint32_t crc, const uint8_t* p, size_t length) {
    const __m128i k512 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL); // fold by 4 x 128 bits
    const __m128i k128 = K128();
    __m128i x0 = _mm_xor_si128(Load128(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = Load128(p + 16), x2 = Load128(p + 32), x3 = Load128(p + 48);
    p += 64;
    length -= 64;
    while (length >= 64) {
        x0 = Fold(x0, k512, Load128(p));
        x1 = Fold(x1, k512, Load128(p + 16));
        x2 = Fold(x2, k512, Load128(p + 32));
        x3 = Fold(x3, k512, Load128(p + 48));
        p += 64;
        length -= 64;
    }
    x0 = Fold(x0, k128, x1);
    x0 = Fold(x0, k128, x2);
    x0 = Fold(x0, k128, x3);
    return FinishClmul(x0, p, length);
}

#define KORV_VCLMUL_TARGET __attribute__((target("vpclmulqdq,pclmul,avx2")))

KORV_VCLMUL_TARGET inline __m256i Fold256(__m256i a, __m256i k, __m256i next) {
    const __m256i lo = _mm256_clmulepi64_epi128(a, k, 0x00);
    const __m256i hi = _mm256_clmulepi64_epi128(a, k, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(lo, hi), next);
}

KORV_VCLMUL_TARGET inline __m256i Load256(const uint8_t* q) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}

// The same fold on 256-bit registers, two 128-bit lanes in each: four
// accumulators take 128 bytes a step (each lane folded by 1024 bits), and
// the eight lanes are then folded into one in their order. For length >= 128.
KORV_VCLMUL_TARGET uint32_t UpdateWideClmul(uint32_t crc, const uint8_t* p, size_t length) {
    const __m256i k1024 = _mm256_set_epi64x(0x14a7fe880LL, 0x1e88ef372LL, 0x14a7fe880LL, 0x1e88ef372LL);
    const __m128i k128 = K128();
    __m256i x0 = _mm256_xor_si256(Load256(p), _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(crc))));
    __m256i x1 = Load256(p + 32), x2 = Load256(p + 64), x3 = Load256(p + 96);
    p += 128;
    length -= 128;
    while (length >= 128) {
        x0 = Fold256(x0, k1024, Load256(p));
        x1 = Fold256(x1, k1024, Load256(p + 32));
        x2 = Fold256(x2, k1024, Load256(p + 64));
        x3 = Fold256(x3, k1024, Load256(p + 96));
        p += 128;
        length -= 128;
    }
    __m128i a = Fold(_mm256_castsi256_si128(x0), k128, _mm256_extracti128_si256(x0, 1));
    for (const __m256i& x : {x1, x2, x3}) {
        a = Fold(a, k128, _mm256_castsi256_si128(x));
        a = Fold(a, k128, _mm256_extracti128_si256(x, 1));
    }
    return FinishClmul(a, p, length);
}

bool HasWideClmul() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("pclmul") &&
               __builtin_cpu_supports("avx2");
    }();
    return has;
}

bool HasClmul() {
    static const bool has = [] {
        __builtin_cpu_init(); // the first call may come from a static initializer
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    }();
    return has;
}
#endif

} // namespace

uint32_t UpdateCRC32Portable(uint32_t crc, const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    const auto& t = kTables.t;
    while (length >= 16) {
        const uint32_t a = crc ^ Load32(p), b = Load32(p + 4), c = Load32(p + 8), d = Load32(p + 12);
        crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
              t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
              t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
              t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
        p += 16;
        length -= 16;
    }
    while (length--) crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t UpdateCRC32(uint32_t crc, const void* data, size_t length) {
#ifdef KORV_CRC_CLMUL
    if (length >= 128 && HasWideClmul()) return UpdateWideClmul(crc, static_cast<const uint8_t*>(data), length);
    if (length >= 64 && HasClmul()) return UpdateClmul(crc, static_cast<const uint8_t*>(data), length);
#endif
    return UpdateCRC32Portable(crc, data, length);
}

bool FileCRC32(const std::string& path, uint32_t& crc) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint32_t running = 0xFFFFFFFFu;
    size_t total = 0;
    std::vector<uint8_t> buf(1 << 16);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
        running = UpdateCRC32(running, buf.data(), n);
        total += n;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return false;
    if (total > 0) crc = ~running;
    return true;
}

} // namespace korv
