// Text, progress bars and captions on surfaces. Text output is always cut to
// the surface, wherever the caller places it.
#include <cmath>
#include <vector>

#include "graphics/font.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"

namespace korv {

// Draws nothing unless the start lies on the surface. Flag 4 allows wrapping, 8 forces the
// wrapping path, and 32 centres between y and bottom.
void TSurf::TextRect(int32_t x, int32_t y, int32_t right, int32_t bottom, uint32_t flags, const std::u16string& text,
                     uint32_t textRGB, int32_t highlightRGB, uint32_t backgroundRGB) {
    if (x < 0 || y < 0 || x >= width || y >= height || !font) return;
    const int32_t lh = font->LineHeight();
    const bool centre = (flags & 32) && bottom != 0;
    const bool wrap = (flags & 4) != 0;
    if ((font->TextWidth(text) + x <= right || !wrap) && !(flags & 8)) {
        const int32_t off = centre ? (bottom - y - lh) / 2 : 0;
        // bottom goes in as 0 because the vertical offset is already in y; otherwise flag 16 would
        // make TextOut centre it again.
        TextOut(x, y + off, right, 0, flags, font->FitText(text, right - x), textRGB, highlightRGB, backgroundRGB);
        return;
    }
    int32_t widest = 0;
    std::vector<TWrapLine> lines;
    const int32_t n = font->WrapText(text, right - x, widest, &lines);
    // Centres the block as a whole: y = 10, bottom = 70 and three lines of 12 give (60 - 36) / 2 =
    // 12.
    const int32_t off = centre ? (bottom - y - lh * n) / 2 : 0;
    for (int32_t k = 0; k < n; ++k) {
        // start counts from 1, so it is lowered to a string index.
        const std::u16string line = text.substr(lines[k].start - 1u, lines[k].length);
        TextOut(x, y + k * lh + off, right, 0, flags, line, textRGB, highlightRGB, backgroundRGB);
    }
}

void TSurf::TextOut(int32_t x, int32_t y, int32_t right, int32_t bottom, uint32_t flags, const std::u16string& text,
                    uint32_t textRGB, int32_t highlightRGB, uint32_t backgroundRGB) {
    if (!CheckLocked() || !font) return;
    const uint16_t tc = RGBTo16(textRGB);
    const uint16_t hc = RGBTo16(static_cast<uint32_t>(highlightRGB));
    uint16_t bg = RGBTo16(backgroundRGB);
    if (bg == 0) bg = 1; // never the black colour key
    const int32_t lh = font->LineHeight();
    const int32_t tw = font->TextWidth(text);
    if (flags & 16) {
        x += (right - x - tw) / 2;
        if (bottom != 0) y += (bottom - y - lh) / 2;
    }
    // Applied after the centring, so right alignment wins over it in x.
    if (flags & 1024) x = right - tw;
    const bool outline = (flags & 2) != 0;
    if (outline) x += 1;
    const bool opaque = (flags & 1) != 0;
    auto put = [&](int64_t px, int64_t py, uint16_t c) {
        if (px >= 0 && py >= 0 && px < width && py < height) pixels[py * (pitch / 2) + px] = c;
    };
    // With an outline, passes 0 to 8 draw the text in bg shifted over a 3 by 3 field, then pass 9
    // puts the real colours on top. Pass 5 shifts by (1, 0). Without an outline only pass 9 runs.
    for (int p = outline ? 0 : 9; p <= 9; ++p) {
        const int32_t ox = p < 9 ? (p % 3) - 1 : 0, oy = p < 9 ? (p / 3) - 1 : 0;
        int64_t pen = 0;
        bool highlight = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t ch = text[i];
            // The bar takes no room and highlights just the next character.
            if (ch == u'|') {
                highlight = true;
                continue;
            }
            const TGlyph& g = font->Drawn(ch);
            const uint16_t ink = p == 9 ? (highlight ? hc : tc) : bg;
            highlight = false;
            for (int32_t r = 0; r < g.height; ++r) {
                for (int32_t c = 0; c < g.width; ++c) {
                    uint8_t v = g.pixels ? g.pixels[r * g.width + c] : 0;
                    // Both flags force ink across the glyph's width, 256 in the middle row and 512
                    // in the last row of the line.
                    if ((flags & 256) && r == lh / 2) v = 1;
                    else if ((flags & 512) && r == lh - 1) v = 1;
                    const int64_t px = int64_t(x) + pen + c + ox, py = int64_t(y) + r + oy;
                    if (v) put(px, py, ink);
                    else if (opaque) put(px, py, bg);
                }
                if (opaque) put(int64_t(x) + pen + g.width + ox, int64_t(y) + r + oy, 0);
            }
            pen += font->Slot(ch).width + LetterSpacing;
            // Carries the underline over the last spacing column, which belongs to no glyph.
            if ((flags & 512) && i + 1 < text.size()) put(int64_t(x) + pen - 1 + ox, int64_t(y) + lh - 1 + oy, tc);
        }
    }
}

// The range of fraction picks the style: 0 and up is a level on black, down to -2 is an orange
// bar, and below that the offset 10 is removed first, so -10.5 fills half. With w = 102, 0.3 gives
// 30 yellow pixels.
void TSurf::DrawProgressBar(int32_t x, int32_t y, int32_t w, int32_t h, double fraction) {
    const auto bar = [&](double f) { return static_cast<int32_t>(std::nearbyint((w - 2) * f)); };
    if (fraction >= 0) {
        const uint32_t colour = fraction > 0.5 ? 0x46D646u : fraction > 0.25 ? 0xFFFF00u : 0xFF0000u;
        FillRect(x, y, w, h, 0);
        FillRect(x + 1, y + 1, w - 2, h - 2, 0);
        FillRect(x + 1, y + 1, bar(fraction), h - 2, colour);
    } else if (fraction >= -2) {
        FillRect(x + 1, y, bar(-fraction), h, 0xFAAA32u);
    } else {
        FillRect(x + 1, y, bar(-(fraction + 10)), h, 0x00B0EFu);
    }
}

// Returns '#' when there is no bar or the first bar ends the caption.
char16_t GetAccelChar(const std::u16string& caption) {
    const size_t p = caption.find(u'|');
    if (p == std::u16string::npos || p + 1 >= caption.size()) return u'#';
    return caption[p + 1];
}

} // namespace korv
