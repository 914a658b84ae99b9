/*
 * Converts colours between the display's 16-bit pixels, TColor, RGB bytes and HSV. The pixel
 * functions look up Display565 at each call, so a pixel must be unpacked under the same layout it
 * was packed with.
 */
#include "graphics/colour.h"

#include <algorithm>
#include <cmath>

#include "graphics/pixel_format.h"

namespace korv {

uint16_t RGBToPixel16(uint8_t r, uint8_t g, uint8_t b) {
    return Display565 ? RGBToPixel565(r, g, b) : RGBToPixel555(r, g, b);
}

uint16_t RGBToPixel16Clamped(int32_t r, int32_t g, int32_t b) {
    auto c = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    return RGBToPixel16(c(r), c(g), c(b));
}

uint16_t RGBToPixel16F(double r, double g, double b) {
    auto c = [](double v) {
        // Written as a negation because NaN fails every comparison: it becomes 0 here instead of
        // reaching the integer cast, which is undefined for it.
        if (!(v > 0)) return uint8_t{0};
        if (v > 255) return uint8_t{255};
        return static_cast<uint8_t>(std::nearbyint(v));
    };
    return RGBToPixel16(c(r), c(g), c(b));
}

TRGB Pixel16ToRGB(uint16_t p) { return Display565 ? Pixel565ToRGB(p) : Pixel555ToRGB(p); }

uint16_t TColorToPixel16(TColor c) {
    const TRGB v = TColorToRGB(c);
    return RGBToPixel16(v.r, v.g, v.b);
}

TColor Color16ToTColor(uint16_t p) {
    const TRGB v = Pixel16ToRGB(p);
    return RGBToTColor(v.r, v.g, v.b);
}

std::string IncludeBackslash(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path;
    return path + '\\';
}

// Hue is a 60-degree sector chosen by the largest channel and placed by the middle one. (255, 128,
// 0) gives x = 60 - 30 = 30, so hue 30, saturation 100, value 100. Greys keep hue 0.
THSV RGBToHSV(uint8_t r, uint8_t g, uint8_t b) {
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const int mid = r + g + b - mx - mn;
    THSV out;
    if (mx != mn) {
        const int x = 60 - static_cast<int>(std::nearbyint(static_cast<double>(mx - mid) / (mx - mn) * 60.0));
        // Ties go to red, then green. The modulo keeps hue below 360: (255, 0, 1) rounds to x = 0
        // and gives 0, not 360.
        if (r == mx)
            out.hue = g == mid ? x : (360 - x) % 360;
        else if (g == mx)
            out.hue = b == mid ? 120 + x : 120 - x;
        else
            out.hue = r == mid ? (240 + x) % 360 : 240 - x;
    }
    out.saturation = mx == 0 ? 0 : 100 - static_cast<int>(std::nearbyint(static_cast<double>(mn) / mx * 100.0));
    out.value = static_cast<int>(std::nearbyint(mx / 255.0 * 100.0));
    return out;
}

// Accepts any hue, negative ones included, by wrapping it. Hue 30 at full saturation and value has
// v = 255, m = 0, f = 30 and mm = 255 - 128 = 127, so (255, 127, 0): a round trip can be off by
// one.
TRGB HSVToRGB(int32_t hue, int32_t saturation, int32_t value) {
    const int h = ((hue % 360) + 360) % 360;
    const int v = static_cast<int>(std::nearbyint(value / 100.0 * 255.0));
    const int m = static_cast<int>(std::nearbyint((1.0 - saturation / 100.0) * v));
    const int f = std::abs(60 - (h % 120));
    const int mm = v - static_cast<int>(std::nearbyint(f / 60.0 * (v - m)));
    auto c = [](int x) { return static_cast<uint8_t>(std::clamp(x, 0, 255)); };
    switch (h / 60) {
    case 0: return {c(v), c(mm), c(m)};
    case 1: return {c(mm), c(v), c(m)};
    case 2: return {c(m), c(v), c(mm)};
    case 3: return {c(m), c(mm), c(v)};
    case 4: return {c(mm), c(m), c(v)};
    default: return {c(v), c(m), c(mm)};
    }
}

double PowerOf(double base, double exponent) {
    // The logarithm of 0 is minus infinity, so 0 is answered first, even for exponent 0.
    if (base == 0) return 0;
    return std::exp(exponent * std::log(base));
}

} // namespace korv
