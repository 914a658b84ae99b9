/*
 * Draws the cursor pictures in code and returns them as encoded files held in memory. For each
 * cursor kind that has a file name, SampleCursorFiles makes six frames, each on a fresh TCanvas of
 * palette indices. Symbol draws the kind's shape from a few canvas primitives and reports its hot
 * point, then the corner arrow and the animation dot go on top. The outline comes last because it
 * is worked out from everything already drawn. The finished pixels are encoded with offsets taken
 * from the hot point, and all the files share one palette.
 */
#include "tools/sample_cursors.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "graphics/fixed_sprites.h"
#include "tools/sprite_encode.h"

namespace korv::tools {

namespace {

namespace enc = korv::spriteenc;

constexpr int32_t kSize = 32;
constexpr int32_t kHotSpot = 17, kDrawnAt = 31;
// Palette entries: the body (bright end of segment 1), its shade, white, the outline.
constexpr int16_t kBody = 22, kShade = 14, kWhite = 200, kOutline = 201;

// A square of palette indices, stored row by row, where -1 marks a pixel that nothing has drawn.
// All drawing goes through Put, which drops points outside the square, so shapes may run over the
// edge. A later shape covers an earlier one.
class TCanvas {
public:
    TCanvas() : px_(kSize * kSize, -1) {}
    void Put(int32_t x, int32_t y, int16_t c) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize) px_[y * kSize + x] = c;
    }
    // Outside the square the answer is -1, as for an empty pixel, so Outline can look past the
    // edge without a check of its own.
    int16_t At(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < kSize && y < kSize ? px_[y * kSize + x] : -1;
    }
    // The extra r / 2 rounds the shape out. Radius 0 is one pixel, radius 1 a plus of five, and
    // radius 2 a 5 x 5 square without its corners, since 2*2 + 1*1 = 5 still passes the limit of 4
    // + 1.
    void Dot(int32_t x, int32_t y, int32_t r, int16_t c) {
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r + r / 2) Put(x + dx, y + dy, c);
    }
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t w = 1, int16_t c = kBody) {
        // One step per pixel of the longer axis leaves no gaps. When both ends are the same point
        // n is 0, and the tests below avoid dividing by it while still stamping one dot.
        const int32_t n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int32_t i = 0; i <= n; ++i) {
            const int32_t x = n == 0 ? x0 : x0 + (x1 - x0) * i / n, y = n == 0 ? y0 : y0 + (y1 - y0) * i / n;
            Dot(x, y, w / 2, c);
            // An even width has no middle pixel, so the stamp is extended to the right and down.
            // Width 1 stamps single pixels.
            if (w % 2 == 0) Put(x + 1, y, c), Put(x, y + 1, c), Put(x + 1, y + 1, c);
        }
    }
    void Ring(int32_t cx, int32_t cy, int32_t r, int32_t w = 2, int16_t c = kBody) {
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                const double d = std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy)));
                // The band grows inwards from the radius: r = 9 with w = 2 takes distances above
                // 7.5 and up to 9.5.
                if (d <= r + 0.5 && d > r + 0.5 - w) Put(x, y, c);
            }
    }
    void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int16_t c = kBody) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) Put(x, y, c);
    }
    void Frame(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        Line(x0, y0, x1, y0, 2), Line(x1, y0, x1, y1, 2), Line(x1, y1, x0, y1, 2), Line(x0, y1, x0, y0, 2);
    }
    // A filled triangle.
    void Tri(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy, int16_t c = kBody) {
        // The cross product tells by its sign on which side of an edge the point lies, and is 0 on
        // the edge itself.
        const auto side = [](int32_t px, int32_t py, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
        };
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                const int32_t d1 = side(x, y, ax, ay, bx, by), d2 = side(x, y, bx, by, cx, cy),
                              d3 = side(x, y, cx, cy, ax, ay);
                // A point is outside only if it has edges on both sides of it, so the corners may
                // be given in either turning direction, and points on an edge are filled.
                const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
                if (!(neg && pos)) Put(x, y, c);
            }
    }
    // A dark outline around everything drawn, so the cursor shows on any ground.
    void Outline() {
        // The outline is written to a copy while the tests read the picture as drawn. Writing in
        // place would let new outline pixels influence the ones visited after them. Only empty
        // pixels change, and only those that touch a drawn one along a side, not at a corner.
        std::vector<int16_t> out = px_;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                if (At(x, y) != -1) continue;
                for (int32_t k = 0; k < 4; ++k) {
                    static constexpr int32_t d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    const int16_t n = At(x + d[k][0], y + d[k][1]);
                    if (n != -1 && n != kOutline) out[y * kSize + x] = kOutline;
                }
            }
        px_ = std::move(out);
    }
    const std::vector<int16_t>& Pixels() const { return px_; }

private:
    std::vector<int16_t> px_;
};

// It is also the hot point of every symbol except the arrow of kind 1.
constexpr int32_t C = 15; // the centre of the symbols

// The tip is at (x, y), which makes that the natural hot point. Kind 1 calls it with (1, 1) and
// size 18: the head has corners (1, 1), (1, 19) and (13, 13), and the tail runs from (7, 10) to
// (13, 19).
void Arrow(TCanvas& c, int32_t x, int32_t y, int32_t size, int16_t colour) {
    c.Tri(x, y, x, y + size, x + size * 2 / 3, y + size * 2 / 3, colour);
    c.Line(x + size / 3, y + size / 2, x + size * 2 / 3, y + size, 2, colour);
}
void Diamond(TCanvas& c) { c.Line(C, C - 8, C + 8, C, 2), c.Line(C + 8, C, C, C + 8, 2), c.Line(C, C + 8, C - 8, C, 2), c.Line(C - 8, C, C, C - 8, 2); }
// The two signs pick a corner 10 pixels from the centre, and from each corner two arms run 5
// pixels back towards the middle lines. That leaves room for a small symbol inside.
void Brackets(TCanvas& c) {
    for (int32_t sx : {-1, 1})
        for (int32_t sy : {-1, 1}) {
            c.Line(C + sx * 10, C + sy * 10, C + sx * 5, C + sy * 10, 2);
            c.Line(C + sx * 10, C + sy * 10, C + sx * 10, C + sy * 5, 2);
        }
}
// The divisions are whole-number ones. With s = 8 the walls span (7, 13) to (23, 23), and the roof
// rises from x = 6 and x = 24 to its peak at (15, 5).
void House(TCanvas& c, int32_t s) {
    c.Frame(C - s, C - s / 3, C + s, C + s);
    c.Line(C - s - 1, C - s / 3, C, C - s - 2, 2), c.Line(C, C - s - 2, C + s + 1, C - s / 3, 2);
}
// The shaded fill goes first so that the frame stays visible over it. A positive dy moves the
// crate down.
void Crate(TCanvas& c, int32_t dy) { c.Box(C - 5, C - 3 + dy, C + 5, C + 6 + dy, kShade), c.Frame(C - 5, C - 3 + dy, C + 5, C + 6 + dy); }
// A dir of -1 mirrors the arrow so that it points down. Kind 82 uses y = 21, which puts the tip at
// row 31, the last one of the canvas.
void UpArrow(TCanvas& c, int32_t y, int32_t dir) {
    c.Line(C, y - 6 * dir, C, y + 2 * dir, 2);
    c.Tri(C - 4, y - 5 * dir, C + 4, y - 5 * dir, C, y - 10 * dir, kBody);
}

// The symbol of a cursor kind; false for a kind without a picture.
bool Symbol(int32_t kind, TCanvas& c, int32_t& hx, int32_t& hy) {
    // Set before the switch, so only a case with another hot point has to change it. Within a case
    // the order of the calls matters, as white details must follow the shapes they lie on.
    hx = hy = C;
    switch (kind) {
    case 1: Arrow(c, 1, 1, 18, kBody); hx = hy = 1; return true;
    case 2: c.Ring(C, C, 9), c.Line(C, C - 13, C, C - 6, 2), c.Line(C, C + 6, C, C + 13, 2),
            c.Line(C - 13, C, C - 6, C, 2), c.Line(C + 6, C, C + 13, C, 2); return true;
    case 3: Diamond(c), c.Dot(C, C, 2, kWhite); return true;
    case 4: c.Box(C - 2, C - 9, C + 2, C + 9), c.Box(C - 9, C - 2, C + 9, C + 2); return true;
    case 5: c.Ring(C - 4, C - 4, 5), c.Line(C - 1, C - 1, C + 9, C + 9, 3); return true;
    case 6: c.Tri(C - 7, C - 9, C + 7, C - 9, C, C), c.Tri(C - 7, C + 9, C + 7, C + 9, C, C, kShade); return true;
    case 7: c.Box(C - 8, C - 9, C + 8, C - 5), c.Line(C, C - 5, C, C + 10, 3); return true;
    case 8: c.Dot(C, C, 5, kBody), c.Line(C - 10, C, C + 10, C, 1), c.Line(C, C - 10, C, C + 10, 1); return true;
    case 9: House(c, 8), c.Line(C - 3, C + 3, C + 4, C + 3, 2, kWhite); return true;
    case 10: c.Ring(C - 2, C - 3, 7), c.Line(C + 3, C + 2, C + 10, C + 11, 2); return true;
    case 11: c.Dot(C, C + 3, 6, kBody), c.Tri(C - 5, C + 1, C + 5, C + 1, C, C - 10); return true;
    case 12: c.Frame(C - 7, C - 10, C + 7, C + 10), c.Dot(C + 3, C, 1, kWhite); return true;
    case 14: c.Dot(C, C - 6, 3, kBody), c.Dot(C - 6, C + 5, 3, kBody), c.Dot(C + 6, C + 5, 3, kBody); return true;
    case 15: c.Dot(C, C + 4, 5, kBody), c.Dot(C - 7, C - 4, 2, kBody), c.Dot(C, C - 8, 2, kBody),
             c.Dot(C + 7, C - 4, 2, kBody); return true;
    case 16: c.Ring(C, C, 8), c.Tri(C + 4, C - 12, C + 4, C - 4, C + 10, C - 8), c.Tri(C - 4, C + 12, C - 4, C + 4, C - 10, C + 8); return true;
    case 17: c.Line(C - 9, C - 8, C - 1, C, 2), c.Line(C - 1, C, C - 9, C + 8, 2), c.Line(C + 1, C - 8, C + 9, C, 2),
             c.Line(C + 9, C, C + 1, C + 8, 2); return true;
    case 18: Crate(c, 3), UpArrow(c, C - 2, 1); return true;
    case 19: Diamond(c), c.Line(C - 8, C - 8, C + 8, C + 8, 2, kWhite), c.Line(C + 8, C - 8, C - 8, C + 8, 2, kWhite); return true;
    case 20: Brackets(c), c.Dot(C, C, 1, kWhite); return true;
    case 21: c.Ring(C, C, 10), c.Ring(C, C, 5); return true;
    case 22: c.Ring(C, C, 10), c.Ring(C, C, 5), c.Dot(C, C, 2, kWhite); return true;
    case 23: c.Line(C - 8, C - 9, C, C - 2, 2), c.Line(C, C - 2, C + 8, C - 9, 2), c.Line(C - 8, C + 1, C, C + 8, 2),
             c.Line(C, C + 8, C + 8, C + 1, 2); return true;
    case 24: c.Ring(C, C, 10), c.Line(C - 6, C - 6, C + 6, C + 6, 2), c.Line(C + 6, C - 6, C - 6, C + 6, 2); return true;
    case 25: c.Line(C - 11, C, C, C - 6, 2), c.Line(C, C - 6, C + 11, C, 2), c.Line(C + 11, C, C, C + 6, 2),
             c.Line(C, C + 6, C - 11, C, 2), c.Dot(C, C, 3, kShade); return true;
    case 26: Brackets(c), c.Dot(C, C, 3, kBody); return true;
    case 27: Brackets(c), House(c, 5); return true;
    case 28: Brackets(c), c.Ring(C, C, 5), c.Dot(C, C, 1, kWhite); return true;
    case 29: Brackets(c), c.Dot(C, C - 4, 2, kBody), c.Line(C, C - 2, C, C + 5, 2); return true;
    case 30: Brackets(c), c.Box(C - 3, C - 3, C + 3, C + 3, kShade); return true;
    case 74: c.Ring(C, C, 9), c.Ring(C, C, 4, 1); return true;
    case 81: Crate(c, 3), UpArrow(c, C - 2, 1), c.Dot(C - 8, C - 8, 1, kWhite); return true;
    case 82: Crate(c, -3), UpArrow(c, C + 6, -1); return true;
    case 83: Crate(c, 3), c.Line(C - 9, C - 6, C + 5, C - 6, 2), c.Tri(C + 4, C - 10, C + 4, C - 2, C + 10, C - 6); return true;
    case 85: c.Ring(C, C, 10), c.Line(C, C, C, C - 7, 2, kWhite), c.Line(C, C, C + 5, C, 2, kWhite); return true;
    default: break;
    }
    // The kinds a right click gives by default: their symbol with the corner arrow.
    static constexpr int32_t kDefaults[][2] = {{52, 2},  {53, 3},  {54, 4},  {55, 5},  {57, 7},  {59, 9},
                                               {60, 10}, {61, 11}, {62, 12}, {65, 15}, {66, 16}, {67, 17},
                                               {68, 18}, {72, 22}, {73, 23}, {84, 19}};
    // Each second number in the table has a case of its own above, so the call goes one level
    // deep. Kind 53, for example, draws the symbol of kind 3. A new pair must keep to this,
    // because a pair that led back to itself would never end.
    for (const auto& d : kDefaults)
        if (d[0] == kind) return Symbol(d[1], c, hx, hy);
    return false;
}

// Works on the range and not on the table above, so kinds 74 and 81 to 83, which have symbols of
// their own, get the arrow too.
bool HasCornerArrow(int32_t kind) { return kind >= 52 && kind <= 84 && kind != 85; }

// The palette: the first segment a light ramp (the plain colour), white and the outline.
std::vector<uint16_t> CursorPalette() {
    std::vector<uint16_t> pal(256, 0x8410);
    for (int32_t k = 1; k <= 24; ++k) {
        // Multiplying before dividing keeps the steps even: the ramp runs from 125 at entry 1 to
        // 255 at entry 24. The shade, entry 14, gets 198 and the body, entry 22, gets 243.
        const int32_t v = 120 + k * 135 / 24;
        pal[k] = enc::ARGBTo565(0xFF000000u | static_cast<uint32_t>(v) << 16 | static_cast<uint32_t>(v) << 8 |
                                static_cast<uint32_t>(v * 9 / 10));
    }
    // White and the outline lie outside entries 1 to 24, so a change to the ramp leaves them
    // alone.
    pal[kWhite] = 0xFFFF;
    pal[kOutline] = 0x2104;
    return pal;
}

} // namespace

std::map<std::string, std::vector<uint8_t>> SampleCursorFiles() {
    std::map<std::string, std::vector<uint8_t>> out;
    const std::vector<uint8_t> palette = enc::WriteP16(CursorPalette());
    for (int32_t kind = 1; kind <= MaxCursors; ++kind) {
        const std::string& file = CursorFileName(kind);
        // A kind without a file name produces no files.
        if (file.empty()) continue;
        std::vector<enc::TFrame> frames;
        for (int32_t f = 1; f <= kCursorFrames; ++f) {
            TCanvas c;
            int32_t hx = 0, hy = 0;
            // A named kind without a picture falls back to the arrow of kind 1. The second call
            // also replaces the hot point, which the failed one had left at the centre.
            if (!Symbol(kind, c, hx, hy)) Symbol(1, c, hx, hy);
            if (HasCornerArrow(kind)) Arrow(c, 0, 0, 9, kWhite);
            if (f >= 2) {
                // The animation: a dot circling the symbol, a sixth of a turn a frame.
                const double a = (f - 2) * 3.14159265358979 / 3.0;
                // Frame 2 has angle 0, which puts the dot at (28, 15), to the right of the centre.
                // As y grows downwards, later frames move it clockwise.
                c.Dot(C + static_cast<int32_t>(std::lround(13 * std::cos(a))),
                      C + static_cast<int32_t>(std::lround(13 * std::sin(a))), 1, kWhite);
            }
            // Has to follow the corner arrow and the dot, so that they get a dark edge as well.
            c.Outline();
            enc::TFrame fr;
            fr.width = kSize, fr.height = kSize;
            // The offset cancels the hot point's place in the picture. For a centred symbol it is
            // 17 - 31 - 15 = -29, so drawing at 31 puts the left edge at 2 and column 15 at 17.
            // For kind 1 it is -15, and column 1 lands on 17 as well.
            fr.ox = static_cast<int16_t>(kHotSpot - kDrawnAt - hx);
            fr.oy = static_cast<int16_t>(kHotSpot - kDrawnAt - hy);
            fr.has_extra = true;
            fr.data = enc::EncodeX(c.Pixels());
            frames.push_back(std::move(fr));
        }
        // Picture set and palette share a base name. If two kinds have the same file name, the
        // later one replaces the earlier.
        out["cursors\\" + file + ".gmx"] = enc::WritePicSet('X', frames);
        out["cursors\\" + file + ".p16"] = palette;
    }
    return out;
}

} // namespace korv::tools
