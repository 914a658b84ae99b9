#include "tools/sample_effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/sample_ground_anims.h"
#include "tools/sample_placement.h"
#include "tools/sprite_encode.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_sounds.h"
#include "world/rules/def_vehicles.h"

namespace korv::tools {

namespace {

namespace enc = korv::spriteenc;

constexpr double kPi = 3.14159265358979323846;

uint32_t Argb(int32_t a, int32_t r, int32_t g, int32_t b) {
    return static_cast<uint32_t>(std::clamp(a, 0, 255)) << 24 | static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16 |
           static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8 | static_cast<uint32_t>(std::clamp(b, 0, 255));
}

// A square picture of side s with its anchor in the middle.
struct TImage {
    int32_t s;
    std::vector<uint32_t> px;
    explicit TImage(int32_t side) : s(side), px(static_cast<size_t>(side * side), 0) {}
    // Blends a colour over the pixel by its alpha (the larger alpha wins).
    void Put(int32_t x, int32_t y, uint32_t c) {
        if (x < 0 || y < 0 || x >= s || y >= s) return;
        uint32_t& p = px[static_cast<size_t>(y * s + x)];
        if ((c >> 24) >= (p >> 24)) p = c;
    }
    void Disc(double cx, double cy, double r, const std::function<uint32_t(double)>& colour) {
        for (int32_t y = 0; y < s; ++y)
            for (int32_t x = 0; x < s; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d <= r) Put(x, y, colour(d / std::max(r, 0.5)));
            }
    }
    void Line(double x0, double y0, double x1, double y1, double width, uint32_t c) {
        const double len = std::max(std::hypot(x1 - x0, y1 - y0), 1.0);
        for (int32_t y = 0; y < s; ++y)
            for (int32_t x = 0; x < s; ++x) {
                const double px_ = x + 0.5, py_ = y + 0.5;
                const double t = std::clamp(((px_ - x0) * (x1 - x0) + (py_ - y0) * (y1 - y0)) / (len * len), 0.0, 1.0);
                if (std::hypot(px_ - (x0 + t * (x1 - x0)), py_ - (y0 + t * (y1 - y0))) <= width / 2) Put(x, y, c);
            }
    }
};

enc::TFrame Frame(const TImage& im, enc::Bytes data) {
    enc::TFrame f;
    f.width = static_cast<uint16_t>(im.s), f.height = static_cast<uint16_t>(im.s);
    f.ox = static_cast<int16_t>(-im.s / 2), f.oy = static_cast<int16_t>(-im.s / 2);
    f.has_extra = true;
    f.data = std::move(data);
    return f;
}

enc::TFrame AFrame(const TImage& im) { return Frame(im, enc::EncodeAFromARGB(im.px)); }

// The direction of heading frame f (72 headings, 5 degrees apart, frame 1
// pointing up the screen and turning left); y is squashed like the map.
void HeadingVector(int32_t f, double& dx, double& dy) {
    const double a = (f - 1) * 5.0 * kPi / 180;
    dx = -std::sin(a), dy = -std::cos(a) * 0.75;
}

// Projectile bodies: 72 headings of a shell of a length, with a palette of
// a ramp in the side-colour segment (1..24) and a steel grey.
void Projectile(std::map<std::string, std::vector<uint8_t>>& out, const std::string& name, double length, double width) {
    std::vector<uint16_t> pal(256, 0);
    for (int32_t k = 1; k <= 24; ++k) pal[k] = enc::ARGBTo565(Argb(255, 60 + k * 8, 60 + k * 6, 40 + k * 3));
    pal[200] = enc::ARGBTo565(Argb(255, 180, 180, 190));
    pal[201] = enc::ARGBTo565(Argb(255, 70, 70, 80));
    std::vector<enc::TFrame> frames;
    for (int32_t f = 1; f <= 72; ++f) {
        TImage im(24);
        double dx, dy;
        HeadingVector(f, dx, dy);
        const double c = 12;
        im.Line(c - dx * length / 2, c - dy * length / 2, c + dx * length / 2, c + dy * length / 2, width + 1.5,
                Argb(255, 70, 70, 80));
        im.Line(c - dx * length / 2, c - dy * length / 2, c + dx * length / 2, c + dy * length / 2, width,
                Argb(255, 180, 180, 190));
        im.Disc(c + dx * length / 2, c + dy * length / 2, width / 2 + 0.5, [](double) { return Argb(255, 200, 90, 40); });
        std::vector<uint8_t> depth(im.px.size(), 2);
        frames.push_back(Frame(im, enc::EncodeZFromARGB(im.px, depth, 24, 24, pal)));
    }
    out[name + ".gmz"] = enc::WritePicSet('Z', frames);
    out[name + ".p16"] = enc::WriteP16(pal);
}

// A glow of n frames behind a heading (a flame: two rows of 72 frames).
enc::Bytes Flame(int32_t rows, double length) {
    std::vector<enc::TFrame> frames;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t f = 1; f <= 72; ++f) {
            TImage im(24);
            double dx, dy;
            HeadingVector(f, dx, dy);
            const double l = length * (row == 0 ? 1.0 : 0.7);
            im.Disc(12 - dx * l, 12 - dy * l, 2.5 + row, [](double d) { return Argb(255 - static_cast<int32_t>(150 * d), 255, 200 - static_cast<int32_t>(120 * d), 60); });
            frames.push_back(AFrame(im));
        }
    return enc::WritePicSet('A', frames);
}

// Puffs of a grey that grow and fade over n frames.
enc::Bytes Puffs(int32_t n, double r0, double r1, int32_t grey, int32_t side) {
    std::vector<enc::TFrame> frames;
    for (int32_t f = 0; f < n; ++f) {
        TImage im(side);
        const double t = n > 1 ? static_cast<double>(f) / (n - 1) : 0;
        const double r = r0 + (r1 - r0) * t;
        const int32_t alpha = static_cast<int32_t>(230 - 170 * t);
        im.Disc(side / 2.0, side / 2.0, r, [&](double d) {
            const int32_t g = grey + static_cast<int32_t>(40 * (1 - d));
            return Argb(static_cast<int32_t>(alpha * (1 - 0.6 * d)), g, g, g + 8);
        });
        frames.push_back(AFrame(im));
    }
    return enc::WritePicSet('A', frames);
}

// A fireball of n frames: a hot core that swells, reddens and turns to smoke.
enc::Bytes Fireball(int32_t n, double size, int32_t hue) {
    std::vector<enc::TFrame> frames;
    const int32_t side = static_cast<int32_t>(size * 2.4) + 4;
    for (int32_t f = 0; f < n; ++f) {
        TImage im(side);
        const double t = static_cast<double>(f) / std::max(n - 1, 1);
        const double r = size * (0.35 + 0.75 * std::sqrt(t));
        const double c = side / 2.0;
        im.Disc(c, c - t * size * 0.3, r, [&](double d) {
            const double heat = std::max(0.0, 1 - t * 1.3 - d * 0.6);
            const int32_t red = static_cast<int32_t>(90 + 165 * std::min(1.0, heat + 0.5));
            const int32_t green = static_cast<int32_t>(60 + (170 + hue) * heat);
            const int32_t blue = static_cast<int32_t>(40 + 80 * heat * heat + (hue < 0 ? -hue : 0));
            const int32_t alpha = static_cast<int32_t>(255 * (1 - 0.7 * t) * (1 - 0.5 * d * d));
            return Argb(alpha, red, green, blue);
        });
        frames.push_back(AFrame(im));
    }
    return enc::WritePicSet('A', frames);
}

// Craters: dark scorched ellipses with a lighter rim, n variants of a size.
enc::Bytes Craters(int32_t n, double size) {
    std::vector<enc::TFrame> frames;
    const int32_t side = static_cast<int32_t>(size * 2) + 6;
    for (int32_t f = 0; f < n; ++f) {
        TImage im(side);
        const double c = side / 2.0;
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x) {
                const double ex = (x + 0.5 - c) / size, ey = (y + 0.5 - c) / (size * 0.55);
                const double d = std::hypot(ex, ey) * (1 + 0.08 * std::sin(5 * std::atan2(ey, ex) + f * 1.7));
                if (d > 1) continue;
                const int32_t shade = d > 0.8 ? 95 : static_cast<int32_t>(30 + 40 * d);
                im.Put(x, y, Argb(d > 0.8 ? 170 : 220, shade, shade - 8, shade - 16));
            }
        frames.push_back(AFrame(im));
    }
    return enc::WritePicSet('A', frames);
}

// Laser segments of a colour: for widths 1..3, the four groups (later
// horizontal, later vertical, first horizontal, first vertical), both
// directions of the main step and cross steps -8..8. Each runs 8 pixels from
// the anchor.
enc::Bytes LaserSegments(uint32_t core, uint32_t glow) {
    std::vector<enc::TFrame> frames;
    for (int32_t w = 1; w <= 3; ++w)
        for (int32_t g = 0; g < 4; ++g)
            for (int32_t dir = 0; dir < 2; ++dir)
                for (int32_t s = -8; s <= 8; ++s) {
                    TImage im(24);
                    const double m = dir == 0 ? -8 : 8;
                    const bool vertical = g == 1 || g == 3;
                    const double x1 = 12 + (vertical ? s : m), y1 = 12 + (vertical ? m : s);
                    im.Line(12, 12, x1, y1, w + 1.5, glow);
                    im.Line(12, 12, x1, y1, std::max(1.0, w - 0.5), core);
                    frames.push_back(AFrame(im));
                }
    return enc::WritePicSet('A', frames);
}

enc::Bytes Flashes(int32_t n, uint32_t colour, double r) {
    std::vector<enc::TFrame> frames;
    for (int32_t f = 0; f < n; ++f) {
        TImage im(static_cast<int32_t>(r * 2) + 4);
        const double c = im.s / 2.0, rr = r * (0.6 + 0.4 * ((f % 3) / 2.0));
        im.Disc(c, c, rr, [&](double d) { return (colour & 0xFFFFFF) | static_cast<uint32_t>(255 * (1 - d * d)) << 24; });
        frames.push_back(AFrame(im));
    }
    return enc::WritePicSet('A', frames);
}

// The fire of a weapon of a size at its muzzle, the frame's anchor: three
// blocks of the 36 angles of the view (the fire at its height, the fire as
// it starts and dies down, the smoke it leaves), frame c + 1 of a block
// thrown out along angle c.
enc::Bytes MuzzleFire(double size) {
    std::vector<enc::TFrame> frames;
    const int32_t side = static_cast<int32_t>(size * 2.4) + 6;
    const double m = side / 2.0;
    for (int32_t block = 0; block < 3; ++block)
        for (int32_t c = 0; c < 36; ++c) {
            TImage im(side);
            const double yaw = (60.0 - 10.0 * c) * kPi / 180;
            const double dx = std::cos(yaw), dy = -std::sin(yaw) * 0.7423;
            if (block == 2) {
                im.Disc(m + dx * size * 0.7, m + dy * size * 0.7, size * 0.4 + 1, [](double d) {
                    return Argb(static_cast<int32_t>(170 * (1 - d * d)), 175, 170, 165);
                });
            } else {
                // A tongue along the shot, narrowing outwards, white hot at the muzzle;
                // the hotter discs are put last so that they stay on top.
                const double l = size * (block == 0 ? 1.0 : 0.55);
                for (int32_t k = 10; k >= 0; --k) {
                    const double t = k / 10.0, r = l * 0.34 * (1 - 0.65 * t) + 0.7;
                    im.Disc(m + dx * l * t, m + dy * l * t, r, [t](double d) {
                        const double heat = std::max(0.0, 1 - t - 0.6 * d);
                        return Argb(static_cast<int32_t>(255 * (1 - 0.6 * d * d)), 255, 120 + static_cast<int32_t>(135 * heat),
                                    30 + static_cast<int32_t>(210 * heat * heat));
                    });
                }
            }
            frames.push_back(AFrame(im));
        }
    return enc::WritePicSet('A', frames);
}

// The flames over a burning vehicle, flickering over n frames. The view
// draws them 45 pixels above the vehicle's ground point: their base lies 38
// pixels below the anchor, low on the vehicle's hull.
enc::Bytes BurningFlames(int32_t n) {
    constexpr int32_t kSide = 28;
    std::vector<enc::TFrame> frames;
    for (int32_t f = 0; f < n; ++f) {
        TImage im(kSide);
        // Three tongues of their own height and sway, each a column of discs
        // from its base up, red at the tips and yellow low down.
        for (int32_t tongue = 0; tongue < 3; ++tongue) {
            const double phase = 2 * kPi * f / n + tongue * 2.1;
            const double base_x = 9 + 5 * tongue, height = 14 + 6 * std::sin(phase) + 3 * (tongue == 1);
            for (int32_t k = 12; k >= 0; --k) {
                const double t = k / 12.0;
                const double x = base_x + 2.5 * t * std::sin(phase + 3 * t), y = kSide - 3 - height * t;
                im.Disc(x, y, 4.2 * (1 - 0.8 * t) + 0.5, [t](double d) {
                    const double heat = std::max(0.0, 1 - t - 0.4 * d);
                    return Argb(static_cast<int32_t>(235 * (1 - 0.5 * d * d) * (1 - 0.4 * t)), 240,
                                70 + static_cast<int32_t>(170 * heat), 20 + static_cast<int32_t>(90 * heat * heat));
                });
            }
        }
        enc::TFrame fr = AFrame(im);
        fr.oy = static_cast<int16_t>(38 - kSide); // the anchor above the picture
        frames.push_back(std::move(fr));
    }
    return enc::WritePicSet('A', frames);
}

// The ripples around a person standing in water: rings that spread and fade
// over n frames.
enc::Bytes PersonRipples(int32_t n) {
    std::vector<enc::TFrame> frames;
    for (int32_t f = 0; f < n; ++f) {
        TImage im(26);
        for (int32_t ring = 0; ring < 2; ++ring) {
            const double t = std::fmod(static_cast<double>(f) / n + ring * 0.5, 1.0), r = 4 + 8 * t;
            const int32_t alpha = static_cast<int32_t>(220 * (1 - t));
            for (int32_t y = 0; y < 26; ++y)
                for (int32_t x = 0; x < 26; ++x)
                    if (std::abs(std::hypot(x + 0.5 - 13, (y + 0.5 - 13) / 0.5) - r) < 0.9) im.Put(x, y, Argb(alpha, 200, 225, 240));
        }
        frames.push_back(AFrame(im));
    }
    return enc::WritePicSet('A', frames);
}

// Building effects. A building's picture leaves out alpha items and gives
// its effects no palette, so they are shadow sets (smoke and heat that darken
// what lies behind) or depth sets (dark moving parts). Each is anchored at its
// foot, so that an item's offset puts it on the roof; the depth sets stand in
// front of the building's walls (whose depth is their height, up to the roof).
constexpr uint8_t kOnBuildingDepth = 61;
enc::TFrame FootFrame(int32_t w, int32_t h, enc::Bytes data) {
    enc::TFrame f;
    f.width = static_cast<uint16_t>(w), f.height = static_cast<uint16_t>(h);
    f.ox = static_cast<int16_t>(-w / 2), f.oy = static_cast<int16_t>(-h);
    f.has_extra = true;
    f.data = std::move(data);
    return f;
}

// A puff that rises, grows and thins out (a checker of fewer pixels) over n
// frames; `spread` drifts it sideways.
enc::Bytes BuildingPuff(int32_t n, int32_t side, double spread) {
    std::vector<enc::TFrame> frames;
    for (int32_t f = 0; f < n; ++f) {
        const double t = n > 1 ? static_cast<double>(f) / (n - 1) : 0;
        const double r = side * (0.12 + 0.22 * t);
        const double cx = side / 2.0 + spread * t, cy = side - r - 1 - t * (side - 2 * r - 2);
        std::vector<bool> px(static_cast<size_t>(side * side), false);
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
                const bool thin = t > 0.6 && (x + y) % 2 == 0;
                if (d <= 1 && !thin) px[static_cast<size_t>(y * side + x)] = true;
            }
        frames.push_back(FootFrame(side, side, enc::EncodeS(px)));
    }
    return enc::WritePicSet('S', frames);
}

// A three-bladed vane turning over n frames.
enc::Bytes BuildingVane(int32_t n) {
    std::vector<enc::TFrame> frames;
    constexpr int32_t kSide = 13;
    for (int32_t f = 0; f < n; ++f) {
        std::vector<uint8_t> idx(kSide * kSide, 0), depth(kSide * kSide, kOnBuildingDepth);
        for (int32_t b = 0; b < 3; ++b) {
            const double a = 2 * kPi * (b / 3.0 + static_cast<double>(f) / (3 * n));
            for (double k = 0; k <= 6; k += 0.5) {
                const int32_t x = static_cast<int32_t>(std::nearbyint(6 + k * std::cos(a)));
                const int32_t y = static_cast<int32_t>(std::nearbyint(6 + k * std::sin(a) * 0.7));
                idx[static_cast<size_t>(y * kSide + x)] = 201;
            }
        }
        frames.push_back(FootFrame(kSide, kSide, enc::EncodeZ(idx, depth, kSide, kSide)));
    }
    return enc::WritePicSet('Z', frames);
}

// A beacon on a short post whose head opens and shuts over n frames.
enc::Bytes BuildingBeacon(int32_t n) {
    std::vector<enc::TFrame> frames;
    constexpr int32_t kW = 7, kH = 12;
    for (int32_t f = 0; f < n; ++f) {
        std::vector<uint8_t> idx(kW * kH, 0), depth(kW * kH, kOnBuildingDepth);
        for (int32_t y = 5; y < kH; ++y) idx[static_cast<size_t>(y * kW + 3)] = 201;
        const int32_t r = f < n / 2 ? 3 : 1;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < kW; ++x)
                if ((x - 3) * (x - 3) + (y - 3) * (y - 3) <= r * r) idx[static_cast<size_t>(y * kW + x)] = 201;
        frames.push_back(FootFrame(kW, kH, enc::EncodeZ(idx, depth, kW, kH)));
    }
    return enc::WritePicSet('Z', frames);
}

// A bird seen from above: two wings on a body, spread by the wing frame.
void Birds(std::map<std::string, std::vector<uint8_t>>& out, const std::string& name, int32_t tint) {
    std::vector<uint16_t> pal(256, 0);
    for (int32_t k = 1; k <= 16; ++k) pal[k] = enc::ARGBTo565(Argb(255, 30 + k * 6 + tint, 25 + k * 5, 20 + k * 4));
    std::vector<enc::TFrame> body, shadow;
    for (int32_t f = 1; f <= 180; ++f) {
        int32_t heading = 0, wing = 8;
        if (f <= 36) heading = (f - 1) * 10;
        else heading = (f - 37) / 24 * 60, wing = (f - 37) % 24;
        const double a = heading * kPi / 180;
        const double fx = std::sin(a), fy = -std::cos(a) * 0.7; // forward on the screen
        const double sx = -fy, sy = fx;                         // sideways
        const double span = 5 + 4 * std::cos(wing * 2 * kPi / 24);
        TImage im(24);
        const double c = 12;
        im.Line(c - fx * 4, c - fy * 4, c + fx * 4, c + fy * 4, 2.2, Argb(255, 90, 70, 50));
        im.Line(c, c, c + sx * span - fx * 2, c + sy * span - fy * 2, 1.6, Argb(255, 60, 48, 36));
        im.Line(c, c, c - sx * span - fx * 2, c - sy * span - fy * 2, 1.6, Argb(255, 60, 48, 36));
        std::vector<int16_t> idx(im.px.size(), -1);
        for (size_t i = 0; i < im.px.size(); ++i)
            if ((im.px[i] >> 24) >= 128) idx[i] = static_cast<int16_t>(enc::NearestIndex(pal, enc::ARGBTo565(im.px[i]), 1, 16));
        body.push_back(Frame(im, enc::EncodeX(idx)));
        shadow.push_back(Frame(im, enc::EncodeSFromARGB(im.px)));
    }
    out[name + ".gmx"] = enc::WritePicSet('X', body);
    out[name + ".gms"] = enc::WritePicSet('S', shadow);
    out[name + ".p16"] = enc::WriteP16(pal);
}

// A ring that closes on its centre (the hex-click marker), n frames.
enc::Bytes Rings(int32_t n, uint32_t colour) {
    std::vector<enc::TFrame> frames;
    for (int32_t f = 0; f < n; ++f) {
        TImage im(28);
        const double r = 12 - f * 10.0 / n;
        for (int32_t y = 0; y < 28; ++y)
            for (int32_t x = 0; x < 28; ++x) {
                const double d = std::hypot((x + 0.5 - 14) / 1.0, (y + 0.5 - 14) / 0.6);
                if (std::abs(d - r) < 1.2) im.Put(x, y, colour);
            }
        frames.push_back(AFrame(im));
    }
    return enc::WritePicSet('A', frames);
}

// The warp: a T frame that swirls the saved background around its centre.
enc::Bytes Warp(int32_t n) {
    std::vector<enc::TFrame> frames;
    const int32_t w = 32, h = 40;
    for (int32_t f = 0; f < n; ++f) {
        std::vector<int32_t> idx(static_cast<size_t>(w * h), -1);
        const double turn = 0.6 * std::sin(kPi * (f + 1) / (n + 1));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const double dx = x - w / 2.0, dy = (y - h / 2.0) * 0.8, d = std::hypot(dx, dy);
                if (d > w / 2.0) continue;
                const double a = std::atan2(dy, dx) + turn * (1 - d / (w / 2.0));
                const int32_t sx = std::clamp(static_cast<int32_t>(w / 2.0 + d * std::cos(a)), 0, w - 1);
                const int32_t sy = std::clamp(static_cast<int32_t>(h / 2.0 + d * std::sin(a) / 0.8), 0, h - 1);
                idx[static_cast<size_t>(y * w + x)] = sy * w + sx;
            }
        enc::TFrame fr;
        fr.width = w, fr.height = h, fr.ox = -w / 2, fr.oy = -h / 2;
        fr.has_extra = true;
        fr.data = enc::EncodeT(idx, w, h);
        frames.push_back(fr);
    }
    return enc::WritePicSet('T', frames);
}

} // namespace

std::map<std::string, std::vector<uint8_t>> SampleEffectFiles() {
    std::map<std::string, std::vector<uint8_t>> out;
    const std::string m = "efects\\missiles\\projektil_";
    Projectile(out, m + "bazooka_us", 14, 3.5);
    Projectile(out, m + "mortar", 5, 3.5);
    Projectile(out, m + "balista", 12, 1.5);
    for (const char* s : {"w-u-srock", "w-r-srock", "w-u-rocket", "w-r-rocket", "w-a-rocket", "us", "ar", "ru"})
        Projectile(out, m + s, 11, 3);
    out[m + "end.gma"] = Flame(2, 6);
    out[m + "srock_end.gma"] = Flame(1, 7);
    out[m + "srock_start.gma"] = Flame(1, 3);
    out["efects\\missiles\\oblacky.gma"] = Puffs(5, 1.5, 4, 150, 12);
    out["efects\\missiles\\plamenomet.gma"] = Fireball(16, 5, 20);
    for (int32_t k = 1; k <= explosion_count && k <= MaxExplosions; ++k)
        if (!explosion_table[k].name.empty())
            out["efects\\explosions\\" + explosion_table[k].name] = Fireball(10 + 2 * (k % 4), 14 + 4 * (k % 4), k % 3 == 0 ? -40 : 0);
    for (int32_t i = 0; i < 30; ++i) out["efects\\sib\\sib_new_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".gma"] =
        Flashes(1, 0x60FF90, 4 + i);
    const char* craters[4] = {"rocket", "car", "building_small", "building_big"};
    const double sizes[4] = {9, 12, 16, 22};
    for (int32_t i = 0; i < 4; ++i) out[std::string("efects\\craters\\craters_") + craters[i] + ".gma"] = Craters(4, sizes[i]);
    const uint32_t cores[3] = {0xFFFFE0E0, 0xFFE0FFE0, 0xFFE0E8FF}, glows[3] = {0xA0FF3020, 0xA030FF40, 0xA04060FF};
    for (int32_t k = 1; k <= 3; ++k) {
        out["efects\\lasers\\lasseg_" + std::to_string(k) + ".gma"] = LaserSegments(cores[k - 1], glows[k - 1]);
        out["efects\\lasers\\lasseg_end_" + std::to_string(k) + ".gma"] = Flashes(6, glows[k - 1], 5);
    }
    out["efects\\lasers\\dlaser.gma"] = Flashes(3, 0x80FFFF, 3);
    out["efects\\warp\\warp2.gmt"] = Warp(10);
    for (int32_t i = 0; i < 3; ++i) out["efects\\ohen\\obl" + std::to_string(i) + ".gma"] = Puffs(16, 3 + i, 7 + 3 * i, 150, 32);
    // The sparks of time lapsers and siberium, eight kinds of each (the view
    // picks one at random) of their own size and shade.
    for (int32_t k = 0; k < 8; ++k) {
        out["efects\\lapser\\time_lapser_" + std::to_string(k) + ".gma"] = Flashes(6, 0xC080FF - 0x100810 * (k % 4), 2.5 + 0.4 * k);
        out["efects\\sibcont\\sibcont_" + std::to_string(k) + ".gma"] = Flashes(6, 0x60FF60 - 0x101008 * (k % 4), 2.5 + 0.4 * k);
    }
    // The fires of the weapons by the rules' fire kinds, larger for the
    // large and the rocket fires; the flames of burning vehicles.
    for (int32_t k = 1; k <= MaxFireSymbols; ++k) {
        const std::string& name = tdefvehicles.fire_symbols[k];
        if (name.empty()) continue;
        const double size = name.find("large") != std::string::npos ? 9 : name.find("rocket") != std::string::npos ? 8 : 5.5;
        out["efects\\fires\\" + name + ".gma"] = MuzzleFire(size);
    }
    out["efects\\ohen\\plamen.gma"] = BurningFlames(8);
    out["misc\\vlnky_clovicka.gma"] = PersonRipples(8);
    out["misc\\kliknahex_g.gma"] = Rings(8, 0xFF40FF40);
    out["misc\\kliknahex_r.gma"] = Rings(8, 0xFFFF4040);
    out["misc\\kliknahex_y.gma"] = Rings(8, 0xFFFFFF40);
    // The building effects of the rules, by their file names: depth sets
    // alternate vanes and beacons, shadow sets are puffs of smoke, larger and
    // drifting for the smoke entries (K), small for the lights (P).
    for (int32_t k = 0, z = 0; k <= MaxBuildingEffects; ++k) {
        const tbuildingeffect& e = tdefbuildings.effects[k];
        const size_t dot = e.picture_set.rfind('.');
        if (dot == std::string::npos) continue;
        const std::string name = "buildings\\efects\\" + e.picture_set, ext = e.picture_set.substr(dot);
        if (ext == ".gmz") out[name] = z++ % 2 == 0 ? BuildingVane(12) : BuildingBeacon(8);
        else if (ext == ".gms") out[name] = e.effect_kind == 2 ? BuildingPuff(12, 24, 3 + k % 3) : BuildingPuff(6, 10, 0);
    }
    Birds(out, "enviroment\\ptak1", 0);
    Birds(out, "enviroment\\ptak2", 40);
    out.merge(SampleGroundAnimFiles());
    out.merge(SamplePlacementFiles());
    return out;
}

} // namespace korv::tools
