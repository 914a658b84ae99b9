/*
 * Converts rows of pixels between colour layouts, one pixel at a time from left to right, without
 * bounds checks; a count of zero or less does nothing. Words are loaded and stored in the
 * machine's byte order, so the shifts for 32-bit pixels match blue, green, red bytes on a
 * little-endian machine. Going to fewer bits drops the low ones without rounding.
 */
#include "graphics/row_convert.h"

#include <cstring>

namespace korv {

namespace {

// Copying bytes works at any address, where a cast pointer would need an aligned row.
inline uint32_t Load32(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
inline uint16_t Load16(const uint8_t* p) {
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}
inline void Store32(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }
inline void Store16(uint8_t* p, uint16_t w) { std::memcpy(p, &w, 2); }

// Takes parts of 0 to 255: red 255, green 128, blue 8 become 31, 32 and 1, packed as 0xFC01.
inline uint16_t Pack565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
inline uint16_t Pack555(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

} // namespace

void Convert555To32(const void* src, void* dst, int32_t count) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t p = Load16(s + 2 * i);
        // The missing low bits are filled with ones, so 31 becomes 255 but 0 becomes 7: black
        // turns into 0x070707. The fourth byte is 0.
        const uint32_t r = (((p >> 10) & 31) << 3) | 7, g = (((p >> 5) & 31) << 3) | 7, b = ((p & 31) << 3) | 7;
        Store32(d + 4 * i, (r << 16) | (g << 8) | b);
    }
}

void Convert565To32(const void* src, void* dst, int32_t count) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t p = Load16(s + 2 * i);
        // Green has six bits here and needs two filler bits, so black turns into 0x070307.
        const uint32_t r = (((p >> 11) & 31) << 3) | 7, g = (((p >> 5) & 63) << 2) | 3, b = ((p & 31) << 3) | 7;
        Store32(d + 4 * i, (r << 16) | (g << 8) | b);
    }
}

void Convert32To555(const void* src, void* dst, int32_t count) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t w = Load32(s + 4 * i);
        // Each shift reaches the top five bits of a byte: 19 is 16 + 3 for red, 11 is 8 + 3 for
        // green. 0xFF8040 gives 0x7E08.
        Store16(d + 2 * i, static_cast<uint16_t>((((w >> 19) & 31) << 10) | (((w >> 11) & 31) << 5) | ((w >> 3) & 31)));
    }
}

void Convert32To565(const void* src, void* dst, int32_t count) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t w = Load32(s + 4 * i);
        Store16(d + 2 * i, static_cast<uint16_t>((((w >> 19) & 31) << 11) | (((w >> 10) & 63) << 5) | ((w >> 3) & 31)));
    }
}

// The alpha bytes are read after the colours are written, so dst must not overlap src.
void Convert32To565Alpha(const void* src, void* dst, uint8_t* alpha, int32_t count) {
    Convert32To565(src, dst, count);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    for (int32_t i = 0; i < count; ++i) alpha[i] = s[4 * i + 3];
}

void Convert32To555Alpha(const void* src, void* dst, uint8_t* alpha, int32_t count) {
    Convert32To555(src, dst, count);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    for (int32_t i = 0; i < count; ++i) alpha[i] = s[4 * i + 3];
}

void Convert24To555(const void* src, void* dst, int32_t count) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (int32_t i = 0; i < count; ++i, s += 3) Store16(d + 2 * i, Pack555(s[2], s[1], s[0]));
}

void Convert24To565(const void* src, void* dst, int32_t count) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (int32_t i = 0; i < count; ++i, s += 3) Store16(d + 2 * i, Pack565(s[2], s[1], s[0]));
}

void ConvertPal8To555(const void* src, void* dst, int32_t count, const uint8_t* palette) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (int32_t i = 0; i < count; ++i) {
        // Three bytes per entry: index 255 reads bytes 765 to 767.
        const uint8_t* e = palette + 3 * s[i];
        Store16(d + 2 * i, Pack555(e[2], e[1], e[0]));
    }
}

void ConvertPal8To565(const void* src, void* dst, int32_t count, const uint8_t* palette) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = palette + 3 * s[i];
        Store16(d + 2 * i, Pack565(e[2], e[1], e[0]));
    }
}

void Convert555To565(const void* src, void* dst, int32_t bytes) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (int32_t i = 0; i + 1 < bytes; i += 2) {
        const uint16_t p = Load16(s + i);
        // Red and green move up one bit and the new low green bit is 0, so white 0x7FFF becomes
        // 0xFFDF.
        Store16(d + i, static_cast<uint16_t>(((p << 1) & 0xFFC0) | (p & 31)));
    }
}

void Convert565To555(const void* src, void* dst, int32_t bytes) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (int32_t i = 0; i + 1 < bytes; i += 2) {
        const uint16_t p = Load16(s + i);
        // The low bit of green is lost; 0xFFDF goes back to 0x7FFF.
        Store16(d + i, static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 31)));
    }
}

} // namespace korv
