#pragma once
// The two 16-bit pixel layouts of every picture in memory, chosen once when
// the display is made: 565 (red 5, green 6, blue 5 bits) or 555 (5 bits each,
// the top bit unused). RGB values are $00RRGGBB.
#include <cstdint>

namespace korv {

// True for 565, false for 555. Every routine that makes 16-bit pixels reads it.
extern bool Display565;

// The current screen size (set by the screen-mode selection).
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;

inline uint16_t RGBTo16In(bool is565, uint32_t rgb) {
    return is565 ? static_cast<uint16_t>(((rgb & 0xF80000u) >> 8) + ((rgb & 0xFC00u) >> 5) + ((rgb & 0xF8u) >> 3))
                 : static_cast<uint16_t>(((rgb & 0xF80000u) >> 9) + ((rgb & 0xF800u) >> 6) + ((rgb & 0xF8u) >> 3));
}

// An RGB value as a pixel of the current layout (no software gamma).
inline uint16_t RGBTo16(uint32_t rgb) { return RGBTo16In(Display565, rgb); }

inline uint32_t MakeRGB(uint32_t red, uint32_t green, uint32_t blue) {
    return (red << 16) + (green << 8) + blue;
}

// An RGB value of three random bytes 0..254 from random stream 21.
uint32_t RandomColor();

inline bool PtInBox(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height) {
    return left <= x && x < left + width && top <= y && y < top + height;
}

// Masks of one layout: the fields, and the field masks without the lowest
// one, two or three bits of every field, so that one and and one shift give
// half, a quarter or an eighth of every channel at once.
struct TPixelMasks {
    uint16_t red, green, blue;
    uint16_t half;    // (p & half) >> 1
    uint16_t quarter; // (p & quarter) >> 2
    uint16_t eighth;  // (p & eighth) >> 3
};
inline TPixelMasks PixelMasks(bool is565) {
    return is565 ? TPixelMasks{0xF800, 0x07E0, 0x001F, 0xF7DE, 0xE79C, 0xC718}
                 : TPixelMasks{0x7C00, 0x03E0, 0x001F, 0x7BDE, 0x739C, 0x6318};
}

} // namespace korv
