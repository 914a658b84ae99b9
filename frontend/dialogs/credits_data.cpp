/*
 * Reads the credits' line table and blends the pre-rendered rows over a 16-bit background.
 * ReadCredits checks the variants' sizes and offsets against the pixel file, and the drawing
 * relies on that, since it reads rows by offset without testing them again. For a frame,
 * DrawCredits turns the scroll position into line tops, and DrawLine then chooses by screen row
 * between a fade, one rendering as it is, or a mix of both. The frame must already hold the
 * background, because fully transparent pixels are not written. The water works on the background
 * pictures instead, and nothing here keeps state between calls.
 */
#include "frontend/dialogs/credits_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korv::frontend {

namespace {

// Put together byte by byte, lowest first, so a record needs no alignment and the host's byte
// order does not matter.
int32_t ReadInt(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The cap also keeps width x height x 2 far inside 64 bits, so the sum in VariantFits cannot wrap
// round.
constexpr int32_t kMaxCreditWidth = 4096;

// Whether a variant's rows lie inside the pixel file (an empty variant does).
bool VariantFits(const TCreditLine& line, int v, size_t pixelBytes) {
    const int32_t w = line.width[v], h = line.height[v];
    // The offset of an empty variant is not looked at, as none of its pixels are read: width 0
    // with height 2000000000 fits.
    if (w == 0 || h == 0) return w >= 0 && h >= 0;
    if (w < 0 || w > kMaxCreditWidth || h < 0) return false;
    return static_cast<uint64_t>(line.offset[v]) + static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 2 <=
           pixelBytes;
}

// Ink and transmission are separate weights whose sum may pass 255, hence the clamp. Each product
// is cut to a whole number on its own: c 255 at ink 128 over b 100 at weight 127 gives 128 + 49 =
// 177.
uint8_t Mix(int32_t ink, uint8_t c, int32_t back, uint8_t b) {
    return static_cast<uint8_t>(std::clamp(c * ink / 255 + b * back / 255, 0, 255));
}

void Put(uint16_t& d, TRGB c, int32_t ink, int32_t backWeight, uint16_t back) {
    const TRGB b = Pixel16ToRGB(back);
    d = RGBToPixel16(Mix(ink, c.r, backWeight, b.r), Mix(ink, c.g, backWeight, b.g), Mix(ink, c.b, backWeight, b.b));
}

// The plain composition of one pixel.
void PlainPixel(uint16_t& d, uint16_t back, int32_t t, int32_t i, TRGB c) {
    // Full ink hides the background. Without ink the transmission alone decides: 0 gives black, 1
    // to 254 darkens, and 255 leaves d as it is, so d must hold the background beforehand.
    if (i >= 255) d = RGBToPixel16(c.r, c.g, c.b);
    else if (i > 0) Put(d, c, i, t > 0 ? t : 0, back);
    else if (t <= 0) d = 0;
    else if (t < 255) Put(d, c, 0, t, back);
}

} // namespace

TCreditsData ReadCredits(const uint8_t* table, size_t tableSize, std::vector<uint8_t> pixels) {
    TCreditsData data;
    data.pixels = std::move(pixels);
    // A cut-off record at the end is dropped: 100 bytes give two records.
    const size_t records = std::min(tableSize / kCreditRecordSize, kCreditMaxLines);
    for (size_t k = 0; k < records; ++k) {
        const uint8_t* r = table + k * kCreditRecordSize;
        if (r[0] == 0) break;
        TCreditLine line;
        line.kind = static_cast<char>(r[0]);
        line.single = r[16] == 1;
        // Both variants are read and checked even where single is set, so a second one that is not
        // drawn can still make the file bad.
        for (int v = 0; v < 2; ++v) {
            line.width[v] = ReadInt(r + 20 + 4 * v);
            line.height[v] = ReadInt(r + 28 + 4 * v);
            line.offset[v] = static_cast<uint32_t>(ReadInt(r + 36 + 4 * v));
            if (!VariantFits(line, v, data.pixels.size())) {
                data.lines.clear();
                return data; // a bad file shows nothing
            }
        }
        data.lines.push_back(line);
    }
    return data;
}

// The distances are fixed by kind and do not follow the height of the rendering. An unknown kind
// takes no room, so the next line is placed as if it were not there.
TCreditSpacing CreditSpacing(char kind) {
    switch (kind) {
    case '*': return {32, 64};
    case '+': return {32, 48};
    case '-': return {12, 36};
    case 'a':
    case '/': return {0, 24};
    case ' ': return {0, 16};
    default: return {};
    }
}

std::vector<int32_t> CreditLineTops(const std::vector<TCreditLine>& lines, int32_t s, bool modActive) {
    std::vector<int32_t> tops;
    tops.reserve(lines.size());
    // At s = -600 without a mod, a '*' line first in the table gets top 632 (600 + 32) and an 'a'
    // line after it 696 (632 + 64 + 0). No spacing is negative, so the tops never decrease, which
    // DrawCredits needs for its early stop.
    int64_t y = -static_cast<int64_t>(s);
    for (const TCreditLine& line : lines) {
        const TCreditSpacing sp = CreditSpacing(line.kind);
        y += sp.before + (modActive ? 6 : 0);
        tops.push_back(static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2)));
        y += sp.after;
    }
    return tops;
}

TRGB CreditTint(size_t k, int32_t y, bool studioSet, bool modActive) {
    if (modActive || !studioSet || k != 18 || y <= 380 || y >= 420) return {255, 255, 255};
    // Green and blue are lowest at y 400, where the cosine is 1 and g is 127; at y 381 g is 208.
    // The tint therefore sets in with a step from 255, not smoothly.
    const double g = (1 - std::cos((y - 400) / 25.0 * std::numbers::pi / 2)) * 128 + 127;
    const uint8_t gg = static_cast<uint8_t>(std::clamp(std::lround(g), 0L, 255L));
    return {255, gg, gg};
}

void ComposeCreditRow(uint16_t* dest, const uint16_t* back, const uint8_t* ti, int32_t width, TRGB c) {
    for (int32_t x = 0; x < width; ++x) PlainPixel(dest[x], back[x], ti[2 * x], ti[2 * x + 1], c);
}

void ComposeCreditRowFaded(uint16_t* dest, const uint16_t* back, const uint8_t* ti, int32_t width, TRGB c,
                           double f) {
    for (int32_t x = 0; x < width; ++x) {
        const int32_t i = static_cast<int32_t>(std::lround(f * ti[2 * x + 1]));
        // The fade scales the darkening (255 less the transmission), not the transmission itself,
        // so f = 0 leaves the background and f = 1 equals the plain row. Transmission 55 and ink
        // 200 at f = 0.5 give ink 100 and background weight 155.
        const int32_t k = static_cast<int32_t>(std::lround(f * (255 - ti[2 * x])));
        if (i >= 255) dest[x] = RGBToPixel16(c.r, c.g, c.b);
        else if (i <= 0) {
            if (k >= 255) dest[x] = 0;
            else if (k > 0) Put(dest[x], c, 0, 255 - k, back[x]);
        } else Put(dest[x], c, i, 255 - k > 0 ? 255 - k : 0, back[x]);
    }
}

int32_t ComposeCreditRowMorphed(uint16_t* dest, const uint16_t* back, const uint8_t* ti1, int32_t width1,
                                const uint8_t* ti2, int32_t width2, TRGB c, double w) {
    const int32_t width = static_cast<int32_t>(std::lround(w * width1 + (1 - w) * width2));
    if (width <= 0 || width1 <= 0 || width2 <= 0) return 0;
    // Starting at half a source width samples at pixel centres. Widths 200 and 100 at w = 0.5 give
    // 150 pixels; the last one reads source pixels 199 and 99. The result is not cut to a frame,
    // so dest and back need room for the whole width.
    int64_t acc1 = width1 / 2, acc2 = width2 / 2;
    for (int32_t x = 0; x < width; ++x) {
        const int32_t s1 = static_cast<int32_t>(std::min<int64_t>(acc1 / width, width1 - 1));
        const int32_t s2 = static_cast<int32_t>(std::min<int64_t>(acc2 / width, width2 - 1));
        acc1 += width1, acc2 += width2;
        const int32_t i = static_cast<int32_t>(std::lround(w * ti1[2 * s1 + 1] + (1 - w) * ti2[2 * s2 + 1]));
        const int32_t t = static_cast<int32_t>(std::lround(w * ti1[2 * s1] + (1 - w) * ti2[2 * s2]));
        PlainPixel(dest[x], back[x], t, i, c);
    }
    return width;
}

namespace {

// A row of width pixels centred on the frame, cut to it.
struct TSpan {
    // x is the first column in the frame, skip the source pixels left out on the left, count the
    // pixels to draw.
    int32_t x = 0, skip = 0, count = 0;
};
TSpan Centre(int32_t frameWidth, int32_t width) {
    TSpan s;
    s.x = (frameWidth - width) / 2;
    s.count = width;
    if (s.x < 0) s.skip = -s.x, s.count = std::min(width - s.skip, frameWidth), s.x = 0;
    return s;
}

void DrawLine(const TCreditsData& data, const TCreditFrame& f, size_t k, int32_t y, bool& onlyBlank) {
    const TCreditLine& line = data.lines[k];
    // In the change band a row is read from both renderings, so only rows that both have may be
    // visited.
    const int32_t rows = line.single ? line.height[0] : std::min(line.height[0], line.height[1]);
    // The tint follows the line's top, so all its rows share one colour.
    const TRGB c = CreditTint(k, y, f.studioSet, f.modActive);
    const TCreditBands& b = f.bands;
    const uint8_t* px = data.pixels.data();
    std::vector<uint16_t> morph;
    // Only the rows between the dark band and the logo bar are drawn: the
    // others are not visited (an empty variant may claim two billion rows).
    const int64_t first = std::max<int64_t>(0, std::max<int64_t>(b.dark2, 0) - int64_t{y});
    // With height 600 and a logo bar of 69, a line with its top at 500 ends after 31 rows, at
    // screen row 530.
    const int64_t last = std::min<int64_t>(rows, int64_t{f.height} - f.logoBar - int64_t{y});
    for (int32_t r = static_cast<int32_t>(std::min<int64_t>(first, rows)); r < last; ++r) {
        const int64_t e64 = static_cast<int64_t>(y) + r;
        const int32_t e = static_cast<int32_t>(e64);
        // Rows of kind '/' are drawn but do not count as visible, so the caller may take the
        // credits as finished while such a line still shows.
        if (line.kind != '/') onlyBlank = false;
        uint16_t* dest = f.dest + static_cast<size_t>(e) * f.destPitch;
        const uint16_t* back = f.back + static_cast<size_t>(e) * f.backPitch;
        auto rowOf = [&](int v) { return px + line.offset[v] + static_cast<size_t>(r) * line.width[v] * 2; };
        auto faded = [&](int v, double factor) {
            const TSpan s = Centre(f.width, line.width[v]);
            if (s.count > 0)
                ComposeCreditRowFaded(dest + s.x, back + s.x, rowOf(v) + 2 * s.skip, s.count, c, factor);
        };
        auto plain = [&](int v) {
            const TSpan s = Centre(f.width, line.width[v]);
            if (s.count > 0) ComposeCreditRow(dest + s.x, back + s.x, rowOf(v) + 2 * s.skip, s.count, c);
        };
        // The top fade is tested first and so wins where bands overlap. dark2 is the row where it
        // starts and dark1 its height: with 0 and 50, row 25 is drawn at 0.5.
        if (e - b.dark2 < b.dark1) faded(line.single ? 0 : 1, std::max(0.0, double(e - b.dark2) / b.dark1));
        else if (e > 550 - f.logoBar) faded(0, 1 - double(e + f.logoBar - 550) / (f.logoBar + 50));
        else if (line.single || e >= b.change2) plain(0);
        else if (e > b.change1) {
            // The first rendering's share grows downwards: with the band 340 to 360, row 350 gives
            // 0.5. The two tests before this ensure change2 is above change1, so the divisor is
            // not zero.
            const double w = double(e - b.change1) / (b.change2 - b.change1);
            // Composed into a row of its own first, then centred and cut.
            const int32_t width = static_cast<int32_t>(std::lround(w * line.width[0] + (1 - w) * line.width[1]));
            if (width <= 0) continue;
            const TSpan s = Centre(f.width, width);
            morph.assign(static_cast<size_t>(width), 0);
            std::vector<uint16_t> under(static_cast<size_t>(width), 0);
            for (int32_t x = 0; x < s.count; ++x) {
                // The row starts from what the frame holds, because the composition skips
                // transparent pixels; left at 0 they would be copied back as black.
                morph[s.skip + x] = dest[s.x + x];
                under[s.skip + x] = back[s.x + x];
            }
            ComposeCreditRowMorphed(morph.data(), under.data(), rowOf(0), line.width[0], rowOf(1), line.width[1], c,
                                    w);
            std::copy_n(morph.data() + s.skip, s.count, dest + s.x);
        } else plain(1);
    }
}

} // namespace

// Without lines, as after a bad file, the result is true.
bool DrawCredits(const TCreditsData& data, const TCreditFrame& frame, int32_t s) {
    bool onlyBlank = true;
    const std::vector<int32_t> tops = CreditLineTops(data.lines, s, frame.modActive);
    for (size_t k = 0; k < data.lines.size(); ++k) {
        // Blank lines are skipped only here, after their spacing has counted in the tops.
        if (data.lines[k].kind == ' ') continue;
        if (tops[k] >= frame.height) break; // every later line is lower still
        DrawLine(data, frame, k, tops[k], onlyBlank);
    }
    return onlyBlank;
}

void AnimateCreditWater(uint16_t* a, uint16_t* b, int32_t pitch, const uint16_t* mask, int32_t maskPitch,
                        int32_t width, int32_t height, int32_t phase, int32_t t) {
    for (int32_t y = 100; y < std::min(height, 600); ++y) {
        if (y % 3 != phase) continue;
        const double amp = 0.15 * std::sin((y + t) / 13.0);
        // The factor stays between 0.7 and 1.3, as amp is at most 0.15 either way and is
        // multiplied by 0 to 2. It is applied to the mask's colour, not to the last result, so the
        // brightness does not build up from call to call.
        const double h = std::sin((y + t) / 5.0) * amp + amp + 1;
        const uint16_t* m = mask + static_cast<size_t>(y) * maskPitch;
        for (int32_t x = 0; x < std::min(width, 800); ++x) {
            if (m[x] <= 0x8FF) continue;
            const TRGB c = Pixel16ToRGB(m[x]);
            const uint16_t p = RGBToPixel16Clamped(static_cast<int32_t>(c.r * h), static_cast<int32_t>(c.g * h),
                                                   static_cast<int32_t>(c.b * h));
            a[static_cast<size_t>(y) * pitch + x] = p;
            b[static_cast<size_t>(y) * pitch + x] = p;
        }
    }
}

} // namespace korv::frontend
