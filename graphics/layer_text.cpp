/*
 * Draws, measures and wraps single lines of text with one shared font and ink colour, and halves
 * the colours of layer rectangles. InitGameTextFont sets both shared values and has to run before
 * text can appear. In the text a '^' and the six characters after it form a colour escape; drawing
 * applies it, while TextExtent and TextFitIndex skip it without width, so the three must keep the
 * same parsing. Each glyph advances by its width plus one pixel.
 */
#include "graphics/layer_text.h"

#include <algorithm>

#include "graphics/colour.h"
#include "graphics/font.h"
#include "graphics/layer.h"
#include "graphics/pixel_format.h"
#include "graphics/span_ops.h"

namespace korv {

// Only the pointer is kept, so the font must outlive every use of it here.
const TDXFont* GameTextFont = nullptr;
uint16_t GameTextColour = 0;

void InitGameTextFont(const TDXFont* font) {
    GameTextFont = font;
    GameTextColour = RGBToPixel16(255, 0, 0);
}

namespace {

// Characters that are not hex digits are skipped, not refused: "1G2" gives 0x12. Beyond eight
// digits the leading ones are shifted out.
template <typename Str>
uint32_t HexDigits(const Str& text) {
    uint32_t v = 0;
    for (auto ch : text) {
        const uint32_t c = static_cast<uint32_t>(ch);
        if (c >= '0' && c <= '9')
            v = (v << 4) | (c - '0');
        else if (c >= 'A' && c <= 'F')
            v = (v << 4) | (c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            v = (v << 4) | (c - 'a' + 10);
    }
    return v;
}

// Sets the ink pixels of a glyph whose cell starts at (x, y), inside the area.
void DrawGlyph(tlayer& l, const TGlyph& g, int32_t x, int32_t y, const TRect& area, uint16_t colour) {
    if (!g.pixels || g.width <= 0 || g.height <= 0) return;
    const TRect cell{x, y, x + g.width, y + g.height};
    const TRect r = IntersectRects(cell, area);
    if (RectIsEmpty(r)) return;
    for (int32_t py = r.Top; py < r.Bottom; ++py) {
        // Glyph rows are packed, one byte per pixel. The offset skips what the area cuts off: a
        // cell at y = -3 starts with its fourth row.
        const uint8_t* src = g.pixels + static_cast<size_t>(py - y) * static_cast<size_t>(g.width) + (r.Left - x);
        uint16_t* dst = l.Row(py) + r.Left;
        for (int32_t i = 0, n = r.Right - r.Left; i < n; ++i)
            if (src[i]) dst[i] = colour;
    }
}

} // namespace

uint32_t HexToInt(const std::u16string& text) { return HexDigits(text); }
uint32_t HexToInt(const std::string& text) { return HexDigits(text); }

// Colour 0 keeps the current ink. A colour passed in or set by an escape stays in GameTextColour
// for later calls, and escapes take effect even with a null layer.
void LayerTextOut(tlayer* layer, int32_t x, int32_t y, bool clip, uint16_t colour, const std::u16string& text) {
    if (colour != 0) GameTextColour = colour;
    const TRect bounds = layer ? TRect{0, 0, layer->dx, layer->dy} : TRect{};
    const TRect area = layer && clip ? IntersectRects(layer->clip, bounds) : bounds;
    // Far outside the layer nothing can show; this also keeps the cell edges within 32 bits.
    const bool drawable = layer && y < INT32_MAX - 65536 && y > INT32_MIN + 65536;
    int64_t a = 0;
    int escape = 0;
    std::u16string escapeText;
    for (char16_t ch : text) {
        if (escape > 0) {
            escapeText += ch;
            // Applied only once all six characters are in; an escape cut short by the end of the
            // text changes nothing.
            if (--escape == 0) GameTextColour = TColorToPixel16(HexToInt(escapeText));
            continue;
        }
        if (ch == u'^') {
            escapeText.clear();
            escape = 6;
            continue;
        }
        if (!GameTextFont) continue;
        const TGlyph& g = GameTextFont->Drawn(ch);
        const int64_t gx = x + a;
        if (drawable && gx < INT32_MAX - 65536 && gx > INT32_MIN + 65536)
            DrawGlyph(*layer, g, static_cast<int32_t>(gx), y, area, GameTextColour);
        a += g.width + 1;
    }
}

// The right edge includes the gap after the last glyph: widths 5 and 7 give 14. The height is that
// of the tallest glyph, and empty text gives an empty rectangle at (x, y).
TRect TextExtent(int32_t x, int32_t y, const std::u16string& text) {
    TRect r{x, y, x, y};
    int skip = 0;
    for (char16_t ch : text) {
        if (skip > 0) {
            --skip;
            continue;
        }
        if (ch == u'^') {
            skip = 6;
            continue;
        }
        if (!GameTextFont) continue;
        const TGlyph& g = GameTextFont->Drawn(ch);
        r.Right += g.width + 1;
        r.Bottom = std::max(r.Bottom, y + g.height);
    }
    return r;
}

// Returns -1 if everything fits, else the index of the last space so far, or of the overflowing
// character if there was none. With an advance of 6 per character and width 20, "ab cd" overflows
// at index 3 (sum 24) and returns 2.
int32_t TextFitIndex(const std::u16string& text, int32_t width) {
    int64_t sum = 0;
    int32_t lastBreak = -1;
    int skip = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (skip > 0) {
            --skip;
            continue;
        }
        if (ch == u'^') {
            skip = 6;
            continue;
        }
        sum += (GameTextFont ? GameTextFont->Drawn(ch).width : 0) + 1;
        if (ch == u' ') lastBreak = static_cast<int32_t>(i);
        if (sum > width) return lastBreak >= 0 ? lastBreak : static_cast<int32_t>(i);
    }
    return -1;
}

void WrapTextLine(std::u16string& text, std::u16string& rest, int32_t width) {
    const int32_t at = TextFitIndex(text, width);
    if (at < 0) {
        rest.clear();
        return;
    }
    if (at == 0) {
        text.clear();
        rest.clear();
        return;
    }
    // Spaces and control characters at the break go to neither part: "ab cd" cut at 2 leaves "ab"
    // and "cd". The rest is taken before text is shortened.
    size_t from = static_cast<size_t>(at);
    while (from < text.size() && text[from] < 33) ++from;
    rest = text.substr(from);
    text.resize(static_cast<size_t>(at));
}

void DarkenLayerRect(tlayer* layer, const TRect& rect) {
    if (!layer) return;
    const uint16_t half = PixelMasks(Display565).half;
    const TRect r = IntersectRects(IntersectRects(rect, layer->clip), TRect{0, 0, layer->dx, layer->dy});
    if (RectIsEmpty(r)) return;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint16_t* p = layer->Row(y) + r.Left;
        HalveSpan16(p, p, r.Right - r.Left, half);
    }
}

void BlendLayerRect(const tlayer* src, tlayer* dst, const TRect& srcRect, int32_t dx, int32_t dy) {
    if (!src || !dst) return;
    const uint16_t half = PixelMasks(Display565).half;
    // Kept inside both layers.
    TRect s = IntersectRects(srcRect, TRect{0, 0, src->dx, src->dy});
    // Clipping at the destination must also move the source: for columns 0 to 10 drawn at dx = -4,
    // d becomes 0 to 6 and s, shifted back from d, 4 to 10.
    const TRect d = IntersectRects(OffsetRectBy(s, dx - srcRect.Left, dy - srcRect.Top), TRect{0, 0, dst->dx, dst->dy});
    s = OffsetRectBy(d, srcRect.Left - dx, srcRect.Top - dy);
    if (RectIsEmpty(d)) return;
    const int32_t n = d.Right - d.Left;
    for (int32_t i = 0; i < d.Bottom - d.Top; ++i) {
        const uint16_t* sp = src->Row(s.Top + i) + s.Left;
        uint16_t* dp = dst->Row(d.Top + i) + d.Left;
        HalveSpan16(sp, dp, n, half);
    }
}

} // namespace korv
