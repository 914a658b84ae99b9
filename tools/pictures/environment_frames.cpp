/*
 * Paints trees and stones pixel by pixel as palette indices and packs the result into one sprite
 * frame. EnvironmentFrame sizes a canvas from the height, fills it, outlines it and encodes it
 * last; that order matters because the encoding takes the canvas as it stands, outline included,
 * for the picture and the shadow alike. A picture and its shadow come from two calls that differ
 * only in the shadow flag, so their sizes and offsets agree.
 */
#include "tools/pictures/environment_frames.h"

#include <algorithm>
#include <cmath>

namespace korv::tools {

namespace {

namespace enc = korv::spriteenc;

// Entries of the fixed group's sample palette: 201 dark outline, 205 and
// 206 dark and light leaves, 207 bark, 208 and 209 light and dark stone.
constexpr uint8_t kDark = 201;
constexpr uint8_t kLeafDark = 205, kLeafLight = 206, kBark = 207, kStoneLight = 208, kStoneDark = 209;

// Index 0 means an empty pixel: Outline may only fill those, and the shadow is cast by all others.
struct TCanvas {
    int32_t w, h;
    std::vector<uint8_t> idx, depth;
    TCanvas(int32_t w_, int32_t h_) : w(w_), h(h_), idx(static_cast<size_t>(w_ * h_), 0), depth(static_cast<size_t>(w_ * h_), 1) {}
    void Put(int32_t x, int32_t y, uint8_t c, uint8_t d = 1) {
        // Clipping here lets callers draw past the edge. A broad crown 30 wide that sways right
        // reaches column 16 + 14 = 30, one beyond the last.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        idx[static_cast<size_t>(y * w + x)] = c;
        depth[static_cast<size_t>(y * w + x)] = d;
    }
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) Put(x, y, c);
    }
    void Outline() {
        // Neighbours are read from idx and the line goes into a copy, so a new outline pixel
        // cannot grow a further one and the line stays one pixel thick.
        std::vector<uint8_t> out = idx;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (idx[static_cast<size_t>(y * w + x)] != 0) continue;
                const auto at = [&](int32_t px, int32_t py) {
                    return px >= 0 && py >= 0 && px < w && py < h && idx[static_cast<size_t>(py * w + px)] != 0 &&
                           idx[static_cast<size_t>(py * w + px)] != kDark;
                };
                if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)) out[static_cast<size_t>(y * w + x)] = kDark;
            }
        idx = out;
    }
    enc::TFrame Frame(bool shadow, int32_t ox, int32_t oy, std::vector<int16_t> anchors) const {
        enc::TFrame f;
        f.width = static_cast<uint16_t>(w), f.height = static_cast<uint16_t>(h);
        f.ox = static_cast<int16_t>(ox), f.oy = static_cast<int16_t>(oy);
        f.has_extra = true;
        f.anchors = std::move(anchors);
        if (shadow) {
            // The silhouette squashed to the ground, leaning right.
            std::vector<bool> s(static_cast<size_t>(w * h), false);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    if (idx[static_cast<size_t>(y * w + x)] != 0) {
                        // The bottom row stays in place, which keeps the shadow attached to the
                        // foot. With h 40, row 9 is 30 above the bottom and lands on row 29,
                        // shifted right by 10.
                        const int32_t sy = h - 1 - (h - 1 - y) / 3, sx = x + (h - 1 - y) / 3;
                        if (sx < w) s[static_cast<size_t>(sy * w + sx)] = true;
                    }
            f.data = enc::EncodeS(s);
        } else {
            f.data = enc::EncodeZ(idx, depth, static_cast<uint16_t>(w), static_cast<uint16_t>(h));
        }
        return f;
    }
};

} // namespace

enc::TFrame EnvironmentFrame(int32_t kind, int32_t height, int32_t phase, bool broad, int32_t variant, bool shadow) {
    const int32_t h = std::clamp(height, 8, 120);
    if (kind == 2) {
        const int32_t w = broad ? h * 3 / 4 : h / 2 + 4;
        TCanvas c(w, h);
        const int32_t mid = w / 2, trunk = std::max(2, w / 8);
        const int32_t crown_bottom = h - std::max(4, h / 5);
        // The bark starts two rows inside the crown so that no gap opens between them. At height
        // 40, not broad, w is 24 and the trunk covers columns 11 to 13 and rows 30 to 39.
        c.Fill(mid - trunk / 2, crown_bottom - 2, mid + (trunk - 1) / 2, h - 1, kBark);
        // The crown leans by the phase: 0, 1, 0, -1 pixels at the top.
        const int32_t sway = phase % 4 == 1 ? 1 : phase % 4 == 3 ? -1 : 0;
        for (int32_t y = 0; y < crown_bottom; ++y) {
            const double t = static_cast<double>(y) / std::max(1, crown_bottom - 1);
            // t runs from 0 at the top to 1 at the bottom. A broad crown is an ellipse, widest at
            // t 0.5; the other is a cone that widens evenly. The max keeps rounding from putting a
            // negative number under the root.
            const int32_t half = broad ? static_cast<int32_t>(std::nearbyint((w / 2 - 1) * std::sqrt(std::max(0.0, 1.0 - (2 * t - 1) * (2 * t - 1)))))
                                       : static_cast<int32_t>(std::nearbyint((w / 2 - 1) * t));
            // Rounding makes the shift a whole pixel in the upper half and none in the lower, so
            // the crown stays joined to the trunk.
            const int32_t cx = mid + static_cast<int32_t>(std::nearbyint(sway * (1.0 - t)));
            for (int32_t x = cx - half; x <= cx + half; ++x)
                c.Put(x, y, ((x + y + variant) % 5 == 0 || x < cx - half / 2) ? kLeafDark : kLeafLight);
        }
        c.Outline();
        return c.Frame(shadow, -w / 2, 0, {});
    }
    const int32_t w = broad ? std::max(8, h / 3) : h * 2 + 4;
    TCanvas c(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (broad) { // a pillar: a column with a broken top
                // Cuts 0 to 3 pixels off each column: with variant 0 the first four lose 0, 3, 2
                // and 1.
                if (y < (x * 3 + variant) % 4) continue;
                c.Put(x, y, x < w / 3 ? kStoneLight : kStoneDark);
                continue;
            }
            // The ellipse is centred at h / 1.6 with that same radius, so it starts at the top row
            // and would end below the canvas. At h 40 it spans 0 to 50 and is cut at 40, which
            // gives the boulder a flat base.
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 1.6) / (h / 1.6);
            if (dx * dx + dy * dy > 1.0 || y >= h) continue;
            c.Put(x, y, dy < -0.3 && dx < 0.2 ? kStoneLight : kStoneDark);
        }
    c.Outline();
    return c.Frame(shadow, -w / 2, 0, {});
}

} // namespace korv::tools
