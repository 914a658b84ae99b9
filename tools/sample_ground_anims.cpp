/*
 * Draws the sample's animated ground pictures and water ripples from arithmetic alone and returns
 * them as file name to bytes. SpringFrame and EmbersFrame fill a w by h array of palette indices,
 * which Write8BitBmp wraps as a bitmap; RippleSet goes another way, through the sprite encoder
 * into a picture set. No state is kept between calls: a frame depends on its number and the loop
 * length, so frames can be made in any order.
 */
#include "tools/sample_ground_anims.h"

#include <algorithm>
#include <cmath>

#include "tools/sprite_encode.h"

namespace korv::tools {

namespace {

// Ground kinds of the rule set's palette rows.
constexpr int32_t kSand = 2, kWater = 4, kAsh = 5;

// A ground's shades fill a row of 16 indices, ground 1 starting at index 0, so water (4) has 48 to
// 63. The clamp stops grain or glow from spilling into the next ground's row.
uint8_t Shade(int32_t ground, int32_t shade) {
    return static_cast<uint8_t>((ground - 1) * 16 + std::clamp(shade, 0, 15));
}

// A fixed grain of -1, 0 or 1 per pixel, as the tile maker's.
int32_t Grain(int32_t x, int32_t y) {
    // Unsigned arithmetic wraps by definition, where signed overflow would be undefined. The frame
    // number is left out, so the grain stays still while the animation plays.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int32_t>((h >> 16) % 3) - 1;
}

void Put16(std::vector<uint8_t>& b, int32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so the bytes come out little-endian as the bitmap header needs.
void Put32(std::vector<uint8_t>& b, int32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, static_cast<int32_t>(static_cast<uint32_t>(v) >> 16));
}

// Pads the number to four digits: stem "spring" and 7 give spring0007.bmp.
std::string FrameName(const std::string& stem, int32_t k) {
    std::string n = std::to_string(k);
    while (n.size() < 4) n.insert(n.begin(), '0');
    return "terrain\\anim\\" + stem + n + ".bmp";
}

// A pool in sand with rings running out from the spring in its middle.
std::vector<uint8_t> SpringFrame(int32_t frame, int32_t frames, int32_t w, int32_t h) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h));
    const double cx = w / 2.0, cy = h / 2.0, rx = w * 0.38, ry = h * 0.36;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Distances are taken from pixel centres and scaled by the radii, which makes the pool
            // an ellipse.
            const double ex = (x + 0.5 - cx) / rx, ey = (y + 0.5 - cy) / ry;
            const double d = std::sqrt(ex * ex + ey * ey); // 1 on the shore
            uint8_t v;
            if (d > 1.12) v = Shade(kSand, 7 + Grain(x, y));
            else if (d > 1.0) v = Shade(kSand, 4 + Grain(x, y)); // wet rim
            else {
                // Three rings, each moving from the spring to the shore over the loop.
                int32_t shade = 6 - static_cast<int32_t>(d * 2);
                for (int32_t ring = 0; ring < 3; ++ring) {
                    // Rings start a third of a loop apart: with 12 frames, frame 3 puts them at
                    // 0.25, 0.58 and 0.92. Frame 12 would equal frame 0, so the loop closes
                    // without a jump.
                    const double r = std::fmod((frame + ring * frames / 3.0) / frames, 1.0);
                    if (std::abs(d - r) < 0.07) shade = 13 - static_cast<int32_t>(r * 5);
                }
                // Comes after the rings so that the spring covers them. The flicker repeats every
                // 3 frames, so the loop length must be a multiple of 3 to join up.
                if (d < 0.1) shade = 14 - (frame % 3); // the welling spring
                v = Shade(kWater, shade);
            }
            px[static_cast<size_t>(y * w + x)] = v;
        }
    return px;
}

// Ash with a scatter of embers, each glowing up and down at its own phase.
std::vector<uint8_t> EmbersFrame(int32_t frame, int32_t frames, int32_t w, int32_t h) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = Shade(kAsh, 5 + Grain(x, y));
    for (int32_t e = 0; e < 14; ++e) {
        const uint32_t hsh = static_cast<uint32_t>(e + 1) * 2654435761u;
        // The margins keep the 7 by 7 window below inside the picture. The width must exceed 8 and
        // the height 6, or the remainder has no valid divisor.
        const int32_t ex = 4 + static_cast<int32_t>(hsh % static_cast<uint32_t>(w - 8));
        const int32_t ey = 3 + static_cast<int32_t>((hsh >> 11) % static_cast<uint32_t>(h - 6));
        // The remainder binds before the sum, so an ember's offset is a whole number of frames.
        const double phase = 2 * 3.14159265358979323846 * (frame + static_cast<int32_t>(hsh >> 24) % frames) / frames;
        const double glow = 0.5 + 0.5 * std::sin(phase); // 0..1
        // At most 2.8, so the window of 3 pixels either way holds the whole ember.
        const double radius = 1.2 + 1.6 * glow;
        for (int32_t y = ey - 3; y <= ey + 3; ++y)
            for (int32_t x = ex - 3; x <= ex + 3; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const double d = std::hypot(x - ex, y - ey);
                if (d > radius) continue;
                const int32_t shade = 9 + static_cast<int32_t>(std::lround((1 - d / radius) * 6 * glow));
                uint8_t& p = px[static_cast<size_t>(y * w + x)];
                // Both values lie in the ash row, so the larger index is the lighter shade and
                // overlapping embers don't darken each other.
                p = std::max(p, Shade(kAsh, shade));
            }
    }
    return px;
}

// Ripple set `set` (0-7, growing with the set): six shapes of a light ring
// flattened to the view's slant, one byte per pixel, 0 outside; the smaller
// the byte, the stronger the light.
std::vector<uint8_t> RippleSet(int32_t set) {
    namespace enc = korv::spriteenc;
    std::vector<enc::TFrame> frames;
    const int32_t w = 20 + 4 * set, h = 12 + 2 * set;
    for (int32_t shape = 1; shape <= 6; ++shape) {
        enc::TFrame f;
        f.width = static_cast<uint16_t>(w), f.height = static_cast<uint16_t>(h);
        std::vector<uint8_t> px(static_cast<size_t>(w * h), 0);
        const double r = 0.45 + 0.09 * shape, wobble = 0.06 * ((shape * 5) % 3);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const double ex = (x + 0.5 - w / 2.0) / (w / 2.0), ey = (y + 0.5 - h / 2.0) / (h / 2.0);
                const double d = std::sqrt(ex * ex + ey * ey) + wobble * ex * ey;
                const double off = std::abs(d - r) / 0.12;
                // Runs from 110 on the ring's line to just under 250 at its edge, never meeting
                // the 0 that means outside.
                if (off < 1) px[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(110 + 140 * off);
            }
        f.data = enc::EncodeE(px);
        frames.push_back(f);
    }
    return enc::WritePicSet('E', frames);
}

} // namespace

std::vector<uint8_t> Write8BitBmp(const std::vector<uint8_t>& index, int32_t w, int32_t h) {
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 50 takes 52.
    const int32_t stride = (w + 3) & ~3;
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, 54 + 1024 + stride * h);
    Put32(b, 0);
    Put32(b, 54 + 1024);
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 0);
    Put32(b, stride * h);
    Put32(b, 2835), Put32(b, 2835), Put32(b, 256), Put32(b, 0);
    // A grey ramp, so the pixel bytes carry the palette index and not the final colour.
    for (int32_t i = 0; i < 256; ++i) b.insert(b.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0});
    // A positive height in the header means the bottom row is stored first.
    for (int32_t r = h - 1; r >= 0; --r)
        for (int32_t x = 0; x < stride; ++x) b.push_back(x < w ? index[static_cast<size_t>(r * w + x)] : 0);
    return b;
}

std::map<std::string, std::vector<uint8_t>> SampleGroundAnimFiles() {
    std::map<std::string, std::vector<uint8_t>> out;
    constexpr int32_t kSpringFrames = 12, kEmberFrames = 8;
    // The size is given twice and must agree, since the writer indexes the pixels by its own width
    // and height.
    for (int32_t k = 0; k < kSpringFrames; ++k)
        out[FrameName("spring", k)] = Write8BitBmp(SpringFrame(k, kSpringFrames, 72, 44), 72, 44);
    for (int32_t k = 0; k < kEmberFrames; ++k)
        out[FrameName("embers", k)] = Write8BitBmp(EmbersFrame(k, kEmberFrames, 48, 30), 48, 30);
    for (int32_t set = 0; set < 8; ++set) out["misc\\vlnky\\vlnka_" + std::to_string(set + 2) + ".gmq"] = RippleSet(set);
    return out;
}

} // namespace korv::tools
