#include "tools/sample_silhouettes.h"

#include <algorithm>
#include <cmath>

namespace korv::tools {

namespace {

namespace enc = korv::spriteenc;

// Palette entries of the sample palette: 1-24 the side-colour ramp, 200
// white, 201 dark outline, 202 skin, 203 roof, 204 rubble, 205 and 206
// dark and light leaves, 207 bark, 208 and 209 light and dark stone.
constexpr uint8_t kWhite = 200, kDark = 201, kSkin = 202, kRoof = 203, kRubble = 204;
constexpr uint8_t kLeafDark = 205, kLeafLight = 206, kBark = 207, kStoneLight = 208, kStoneDark = 209;

// The 3 x 5 digits.
constexpr uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

struct TCanvas {
    int32_t w, h;
    std::vector<uint8_t> idx, depth;
    TCanvas(int32_t w_, int32_t h_) : w(w_), h(h_), idx(static_cast<size_t>(w_ * h_), 0), depth(static_cast<size_t>(w_ * h_), 1) {}
    void Put(int32_t x, int32_t y, uint8_t c, uint8_t d = 1) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        idx[static_cast<size_t>(y * w + x)] = c;
        depth[static_cast<size_t>(y * w + x)] = d;
    }
    // Every pixel's depth offset becomes its height above the foot point
    // (the anchor, oy rows below the top) plus lift, at least 1: what stands
    // higher on the screen is nearer, so a person behind a building is
    // hidden by its wall and one in front of it is not, and only the feet of
    // a person in water sink under its surface.
    void Heights(int32_t oy, int32_t lift = 0) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                depth[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(std::clamp(-(oy + y) + 1 + lift, 1, 200));
    }
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) Put(x, y, c);
    }
    // The side ramp from top (dark) to bottom (light) over rows y0..y1.
    void Ramp(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                Put(x, y, static_cast<uint8_t>(4 + (y - y0) * 18 / (y1 > y0 ? y1 - y0 : 1)));
    }
    void Line(double x0, double y0, double x1, double y1, uint8_t c) {
        const int32_t n = static_cast<int32_t>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int32_t k = 0; k <= n; ++k) {
            const double t = static_cast<double>(k) / n;
            Put(static_cast<int32_t>(std::nearbyint(x0 + (x1 - x0) * t)), static_cast<int32_t>(std::nearbyint(y0 + (y1 - y0) * t)), c);
        }
    }
    // A body seen from above and flattened by the view: each pixel's place
    // (u along the facing (fx, fy), v across it (sx, sy)) from (cx, cy) gets
    // the colour shape(u, v) answers, 0 leaving it clear.
    template <typename Shape>
    void Hull(double cx, double cy, double fx, double fy, double sx, double sy, Shape shape) {
        const double det = fx * sy - fy * sx;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const double px = x - cx, py = y - cy;
                const uint8_t colour = shape((px * sy - py * sx) / det, (fx * py - fy * px) / det);
                if (colour != 0) Put(x, y, colour);
            }
    }
    void Outline() {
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
    void Number(int32_t x, int32_t y, int32_t n, uint8_t c) {
        const int32_t digits = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        for (int32_t k = digits - 1; k >= 0; --k, n /= 10) {
            const uint16_t g = kDigits[n % 10];
            for (int32_t r = 0; r < 5; ++r)
                for (int32_t q = 0; q < 3; ++q)
                    if (g & (1u << (14 - (r * 3 + q)))) Put(x + k * 4 + q, y + r, c);
        }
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

// The screen heading of angle a (36 steps; angle 0 is hex direction 0, up
// and right), in radians clockwise from the right.
double Heading(int32_t a) { return (-60.0 + 10.0 * a) * 3.14159265358979323846 / 180.0; }

} // namespace

enc::TFrame PersonFrame(int32_t i, int32_t anim_count, int32_t number, bool shadow) {
    if (anim_count < 1) anim_count = 1;
    const int32_t d = (i / anim_count) % 6, f = i % anim_count + 1;
    TCanvas c(20, 28);
    // Frames 9-24 and 33-48 walk (legs apart by the phase), 26-32 aim (the
    // gun along the facing), 50 and up work (arms raised), others stand.
    const bool walk = (f >= 9 && f <= 24) || (f >= 33 && f <= 48);
    const bool aim = f >= 26 && f <= 32;
    const bool work = f >= 50;
    const int32_t stride = walk ? ((f % 4 == 1) ? 2 : (f % 4 == 3) ? -2 : 0) : 0;
    const int32_t top = aim ? 9 : 7;
    c.Fill(7 - (stride > 0 ? stride : 0), 20, 8, 27, kDark);
    c.Fill(11, 20, 12 + (stride < 0 ? -stride : 0), 27, kDark);
    c.Ramp(6, top, 13, 20);
    c.Number(6 + (number < 10 ? 2 : 0), top + 3, number % 100, kWhite);
    // The direction mark: a white stroke from the chest along the facing.
    const double h = Heading(6 * d);
    c.Line(10, top + 2, 10 + 6 * std::cos(h), top + 2 + 5 * std::sin(h), kWhite);
    if (aim) c.Line(10, top + 4, 10 + 9 * std::cos(h), top + 4 + 6 * std::sin(h), kDark);
    if (work) c.Line(7, top, 5 + (f % 3), top - 5, kSkin), c.Line(12, top, 14 - (f % 3), top - 5, kSkin);
    // Frame marks along the feet, one to eight.
    for (int32_t m = 0; m <= (f - 1) % 8; ++m) c.Put(6 + m, 27, kWhite);
    c.Outline();
    const int16_t sx = static_cast<int16_t>(std::nearbyint(6 * std::cos(h)));
    const int16_t sy = static_cast<int16_t>(std::nearbyint(5 * std::sin(h)));
    c.Heights(-28);
    // Anchors (x, depth, y) from the foot point: head, shot, muzzle, each at
    // the depth of its height.
    const int16_t head_y = static_cast<int16_t>(top - 28 - 3), shot_y = static_cast<int16_t>(top - 26 + sy);
    return c.Frame(shadow, -10, -28, {0, static_cast<int16_t>(-head_y), head_y, sx, static_cast<int16_t>(-shot_y), shot_y,
                                     sx, static_cast<int16_t>(-shot_y), shot_y});
}

enc::TFrame FallFrame(int32_t i, bool shadow) {
    const int32_t d = (i / 12) % 6, f = i % 12 + 1;
    TCanvas c(24, 20);
    const int32_t rise = 12 - f; // the body goes down over twelve frames
    const double h = Heading(6 * d);
    c.Ramp(4, 12 - rise / 2, 19, 18 - rise / 3);
    c.Line(12, 14, 12 + 8 * std::cos(h), 14 + 4 * std::sin(h), kWhite);
    c.Fill(2, 17 - rise / 2, 5, 19 - rise / 3, kSkin);
    c.Outline();
    return c.Frame(shadow, -12, -20, {});
}

enc::TFrame HeadFrame(int32_t i, int32_t sex) {
    const int32_t d = i % 6;
    TCanvas c(7, 7);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 7; ++x)
            if ((x - 3) * (x - 3) + (y - 3) * (y - 3) <= 9) c.Put(x, y, kSkin);
    if (sex == 2) c.Fill(1, 0, 5, 1, kRoof); // hair
    const double h = Heading(6 * d);
    c.Put(3 + static_cast<int32_t>(std::nearbyint(2 * std::cos(h))), 3 + static_cast<int32_t>(std::nearbyint(2 * std::sin(h))), kDark);
    return c.Frame(false, -3, -6, {});
}

enc::TFrame ChassisFrameShape(int32_t i, int32_t number, bool shadow) {
    // Frames 1-36 by angle; 37-72 the hex angles tilted up (to 54) and down.
    int32_t angle = i % 36, tilt = 0;
    if (i >= 36 && i < 72) {
        const int32_t k = (i - 36) % 6, t = (i - 36) / 6; // t 0-5: up 1..3, down 1..3
        angle = 6 * k, tilt = t < 3 ? t + 1 : -(t - 2);
    }
    TCanvas c(40, 32);
    const double h = Heading(angle);
    const double fx = std::cos(h), fy = std::sin(h) * 0.6 - tilt * 0.08;
    const double sx = -std::sin(h), sy = std::cos(h) * 0.6;
    // A hull of 26 x 14.
    c.Hull(20, 20, fx, fy, sx, sy, [](double u, double v) {
        return std::fabs(u) <= 12 && std::fabs(v) <= 7 ? static_cast<uint8_t>(10 + static_cast<int32_t>(v + 7) * 12 / 14) : 0;
    });
    c.Line(20, 20, 20 + 12 * fx, 20 + 12 * fy, kWhite);
    c.Number(15, 17, number % 100, kWhite);
    c.Outline();
    // Anchors: head, weapon, six wheels (on the hull sides), control part.
    std::vector<int16_t> a = {static_cast<int16_t>(std::nearbyint(-4 * fx)), 8, static_cast<int16_t>(std::nearbyint(-4 * fy) - 4),
                              0, 10, -6};
    for (int32_t k = 0; k < 6; ++k) {
        const double u = (k % 3 - 1) * 8.0, v = k < 3 ? 7.0 : -7.0;
        a.push_back(static_cast<int16_t>(std::nearbyint(u * fx + v * sx)));
        a.push_back(0);
        a.push_back(static_cast<int16_t>(std::nearbyint(u * fy + v * sy)));
    }
    a.insert(a.end(), {0, 6, -2});
    return c.Frame(shadow, -20, -20, a);
}

enc::TFrame PlatformFrameShape(int32_t i, int32_t number, bool shadow) {
    const int32_t angle = i % 36;
    TCanvas c(104, 72);
    const double h = Heading(angle);
    const double fx = std::cos(h), fy = std::sin(h) * 0.6;
    const double sx = -std::sin(h), sy = std::cos(h) * 0.6;
    // A broad hull of 80 x 56 with its bow cut short, over the seven hexes it
    // stands on.
    c.Hull(52, 40, fx, fy, sx, sy, [](double u, double v) {
        return u * u / (40.0 * 40.0) + v * v / (28.0 * 28.0) <= 1.0 && u <= 34
                   ? static_cast<uint8_t>(6 + static_cast<int32_t>(v + 28) * 16 / 56)
                   : 0;
    });
    c.Line(52, 40, 52 + 36 * fx, 40 + 36 * fy, kWhite);
    c.Number(46, 37, number % 100, kWhite);
    c.Outline();
    // Anchors: the hull's own gun at the bow, then the guns of its parts on
    // the rim, each in the direction its part turns from the hull (four,
    // then two, in the order of the part list).
    std::vector<int16_t> a;
    const auto at = [&](int32_t offset, double r) {
        const double g = Heading(angle + offset);
        const double x = r * std::cos(g), y = r * std::sin(g) * 0.6;
        a.push_back(static_cast<int16_t>(std::nearbyint(x)));
        a.push_back(static_cast<int16_t>(8 + std::nearbyint(y / 4)));
        a.push_back(static_cast<int16_t>(std::nearbyint(y) - 6));
    };
    at(0, 30);
    for (const int32_t offset : {4, 14, 22, 32}) at(offset, 26);
    for (const int32_t offset : {8, 26}) at(offset, 20);
    return c.Frame(shadow, -52, -40, a);
}

enc::TFrame WeaponFrameShape(int32_t i, int32_t number) {
    const int32_t angle = i % 36;
    const bool firing = i >= 216;
    TCanvas c(32, 24);
    const double h = Heading(angle);
    const double ex = 16 + 11 * std::cos(h), ey = 12 + 7 * std::sin(h);
    c.Fill(13, 10, 18, 14, kRoof);
    c.Put(15, 12, static_cast<uint8_t>(12 + number % 8));
    c.Line(16, 12, ex, ey, kDark);
    c.Line(16, 11, ex, ey - 1, kWhite);
    if (firing) c.Fill(static_cast<int32_t>(ex) - 1, static_cast<int32_t>(ey) - 1, static_cast<int32_t>(ex) + 1, static_cast<int32_t>(ey) + 1, kWhite);
    const int16_t ax = static_cast<int16_t>(std::nearbyint(ex - 16)), ay = static_cast<int16_t>(std::nearbyint(ey - 12));
    // Flash points: the muzzle and one a little to the side.
    return c.Frame(false, -16, -12, {ax, 4, ay, static_cast<int16_t>(ax - 2), 4, static_cast<int16_t>(ay + 2)});
}

enc::TFrame BuildingFrame(int32_t state, int32_t stage_count, bool stage, int32_t band, int32_t number, bool shadow) {
    TCanvas c(64, 56);
    int32_t top = 14;
    if (stage && stage_count > 0) top = 50 - 36 * state / stage_count; // rising with its stage
    c.Ramp(10, top, 53, 51);
    if (!stage || state >= stage_count) c.Fill(8, top - 6, 55, top - 1, kRoof);
    // Damage: rubble holes in bands 2 and 3.
    if (band >= 2)
        for (int32_t k = 0; k < band * 4; ++k) c.Fill(12 + (k * 11) % 38, top + 4 + (k * 7) % 28, 15 + (k * 11) % 38, top + 6 + (k * 7) % 28, kRubble);
    if (stage) // scaffold poles
        for (int32_t x = 10; x <= 53; x += 8) c.Line(x, 51, x, 14, kDark);
    c.Number(26, top + 8 < 44 ? top + 8 : 44, number % 100, kWhite);
    c.Outline();
    c.Heights(-48);
    return c.Frame(shadow, -32, -48, {0, 30, static_cast<int16_t>(top - 48)});
}

enc::TFrame PartFrame(int32_t i, int32_t size, int32_t lift) {
    TCanvas c(size, size);
    const double h = Heading(i % 36);
    const int32_t m = size / 2;
    c.Fill(m - 1, m - 1, m + 1, m + 1, static_cast<uint8_t>(10 + i % 10));
    c.Line(m, m, m + (m - 1) * std::cos(h), m + (m - 1) * std::sin(h), kWhite);
    for (uint8_t& d : c.depth) d = static_cast<uint8_t>(d + lift);
    // A turret's second anchor seats its gunner.
    const int16_t l = static_cast<int16_t>(lift);
    return c.Frame(false, -m, -m, {0, static_cast<int16_t>(2 + l), 0, 0, static_cast<int16_t>(4 + l), -2});
}

enc::TFrame LegFrame(int32_t i) {
    // Frames 1-216 stand on a pad, 217-288 and 289-360 push the leg out
    // three and six pixels, 361-576 walk on it ten pixels long, the foot
    // striding through six blocks of 36.
    const int32_t length = i < 216 ? 0 : i < 288 ? 3 : i < 360 ? 6 : 10;
    constexpr int32_t kStride[6] = {0, 2, 3, 2, 0, -2};
    const int32_t dx = i < 360 ? 0 : kStride[((i - 360) / 36) % 6];
    TCanvas c(11, 18);
    c.Line(5 + dx, 15, 5, 15 - length, kDark);
    c.Line(6 + dx, 15, 6, 15 - length, kDark);
    c.Fill(3 + dx, 15, 7 + dx, 16, static_cast<uint8_t>(8 + (i / 36) % 6));
    c.Put(5, 15 - length, kWhite);
    c.Outline();
    // The anchor is the joint the chassis holds, above the foot.
    return c.Frame(false, -5, -15, {0, 2, static_cast<int16_t>(-length)});
}

// A building's own animation items stand on its walls and roof: they are
// lifted in front of the building's own heights, and so is a turret's gun.
constexpr int32_t kItemLift = 60;

enc::TFrame BuildingItemFrame(int32_t i, int32_t animation) {
    if (animation == 2) return PartFrame(i, 11, kItemLift);
    TCanvas c(16, 20);
    if (animation == 1) {
        // A mast with a flag whose cloth waves: its rows shift by the frame.
        c.Line(2, 19, 2, 0, kDark);
        for (int32_t y = 1; y <= 7; ++y) {
            const int32_t wave = static_cast<int32_t>(std::nearbyint(1.5 * std::sin((y + i) * 0.9)));
            c.Line(3, y + wave * 0.5, 13 + wave, y + wave * 0.5, static_cast<uint8_t>(6 + y * 2));
        }
        c.Put(13, 2, kWhite);
    } else {
        // An arm on a post, its end swinging from level to raised over the
        // frames.
        const double a = -(3.14159265358979323846 / 2) * (i % 36) / 35.0;
        c.Fill(1, 12, 3, 19, kDark);
        c.Line(2, 12, 2 + 12 * std::cos(a), 12 + 10 * std::sin(a), static_cast<uint8_t>(14));
        c.Line(2, 11, 2 + 12 * std::cos(a), 11 + 10 * std::sin(a), kWhite);
    }
    c.Outline();
    for (uint8_t& d : c.depth) d = static_cast<uint8_t>(d + kItemLift);
    return c.Frame(false, -2, -19, {});
}

enc::TFrame EnvironmentFrame(int32_t kind, int32_t height, int32_t phase, bool broad, int32_t variant, bool shadow) {
    const int32_t h = std::clamp(height, 8, 120);
    if (kind == 2) {
        const int32_t w = broad ? h * 3 / 4 : h / 2 + 4;
        TCanvas c(w, h);
        const int32_t mid = w / 2, trunk = std::max(2, w / 8);
        const int32_t crown_bottom = h - std::max(4, h / 5);
        c.Fill(mid - trunk / 2, crown_bottom - 2, mid + (trunk - 1) / 2, h - 1, kBark);
        // The crown leans by the phase: 0, 1, 0, -1 pixels at the top.
        const int32_t sway = phase % 4 == 1 ? 1 : phase % 4 == 3 ? -1 : 0;
        for (int32_t y = 0; y < crown_bottom; ++y) {
            const double t = static_cast<double>(y) / std::max(1, crown_bottom - 1);
            const int32_t half = broad ? static_cast<int32_t>(std::nearbyint((w / 2 - 1) * std::sqrt(std::max(0.0, 1.0 - (2 * t - 1) * (2 * t - 1)))))
                                       : static_cast<int32_t>(std::nearbyint((w / 2 - 1) * t));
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
                if (y < (x * 3 + variant) % 4) continue;
                c.Put(x, y, x < w / 3 ? kStoneLight : kStoneDark);
                continue;
            }
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 1.6) / (h / 1.6);
            if (dx * dx + dy * dy > 1.0 || y >= h) continue;
            c.Put(x, y, dy < -0.3 && dx < 0.2 ? kStoneLight : kStoneDark);
        }
    c.Outline();
    return c.Frame(shadow, -w / 2, 0, {});
}

} // namespace korv::tools
