#pragma once
// Packing and unpacking of 16-bit pixels, TColor values ($00BBGGRR, red in
// the lowest byte) and HSV. Unpacking moves a field to the top of its byte
// without filling the low bits (5 bits 31 -> 248, 6 bits 63 -> 252); packing
// keeps the top bits.
#include <cstdint>
#include <string>

namespace korv {

using TColor = uint32_t;

struct TRGB {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const TRGB&, const TRGB&) = default;
};

// Fixed layouts.
inline TRGB Pixel565ToRGB(uint16_t p) {
    return {static_cast<uint8_t>(((p >> 11) & 31) << 3), static_cast<uint8_t>(((p >> 5) & 63) << 2),
            static_cast<uint8_t>((p & 31) << 3)};
}
inline TRGB Pixel555ToRGB(uint16_t p) {
    return {static_cast<uint8_t>(((p >> 10) & 31) << 3), static_cast<uint8_t>(((p >> 5) & 31) << 3),
            static_cast<uint8_t>((p & 31) << 3)};
}
inline uint16_t RGBToPixel565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
inline uint16_t RGBToPixel555(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// By the display's layout (Display565).
uint16_t RGBToPixel16(uint8_t r, uint8_t g, uint8_t b);
uint16_t RGBToPixel16Clamped(int32_t r, int32_t g, int32_t b);
// Each channel below 0 or not a number becomes 0, above 255 becomes 255, then rounded half-even.
uint16_t RGBToPixel16F(double r, double g, double b);
TRGB Pixel16ToRGB(uint16_t p);
uint16_t TColorToPixel16(TColor c);
TColor Color16ToTColor(uint16_t p);

inline TColor RGBToTColor(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
inline TRGB TColorToRGB(TColor c) {
    return {static_cast<uint8_t>(c & 255), static_cast<uint8_t>((c >> 8) & 255), static_cast<uint8_t>((c >> 16) & 255)};
}

// The same operations under the names the portrait and face code use.
inline uint16_t RGBToPixel16B(uint8_t r, uint8_t g, uint8_t b) { return RGBToPixel16(r, g, b); }
inline TColor RGBToTColorB(uint8_t r, uint8_t g, uint8_t b) { return RGBToTColor(r, g, b); }
inline TRGB IntToRGB(TColor c) { return TColorToRGB(c); }

// Appends "\" to a path that does not end in one.
std::string IncludeBackslash(const std::string& path);

struct THSV {
    int32_t hue = 0;        // 0..359
    int32_t saturation = 0; // 0..100
    int32_t value = 0;      // 0..100
    friend bool operator==(const THSV&, const THSV&) = default;
};
THSV RGBToHSV(uint8_t r, uint8_t g, uint8_t b);
TRGB HSVToRGB(int32_t hue, int32_t saturation, int32_t value);

// base raised to exponent; 0 when the base is 0.
double PowerOf(double base, double exponent);

} // namespace korv
