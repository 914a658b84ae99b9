/*
 * Draws one scene as a set of portraits that differ in backdrop and palette. The costly ray
 * casting runs once, storing a material and a light level for nine samples per pixel, and each
 * look then only colours those stored samples. A second pass per look darkens the rim, using the
 * share of each pixel that the subject covers. Since the samples are shared, the size and scale of
 * the first look hold for the whole set, while the palette and backdrop are read from each look.
 */
#include "tools/pictures/scene_portrait.h"

#include <algorithm>
#include <cmath>

#include "tools/pictures/object_palette.h"
#include "tools/pictures/scene_frames.h"

namespace korv::tools::pictures {

namespace {

// Weighted channel sums kept as doubles, so that a blend is rounded just once, in Packed.
struct TRgbSum {
    double r = 0, g = 0, b = 0;
    void Add(uint32_t c, double k) {
        r += ((c >> 16) & 255) * k, g += ((c >> 8) & 255) * k, b += (c & 255) * k;
    }
    // The sum times k as an opaque 0xFFRRGGBB.
    uint32_t Packed(double k) const {
        const auto ch = [k](double v) { return static_cast<uint32_t>(std::clamp(static_cast<int>(std::nearbyint(v * k)), 0, 255)); };
        return 0xFF000000u | ch(r) << 16 | ch(g) << 8 | ch(b);
    }
};

// A material's colour at light level s, blended between its two nearest
// ramp entries.
uint32_t MaterialColour(const std::vector<uint32_t>& colours, uint8_t material, double s) {
    // With five ramp entries and s = 0.6, t is 2.4: 60% of the third entry and 40% of the fourth.
    // At s = 1, k stops at count - 2 and f becomes 1, so k + 1 stays inside the ramp.
    const TRamp r = RampOf(material);
    if (r.count <= 1 || material == kGlow || material == kHighlight) return colours[Shade(material, 1)];
    const double t = std::clamp(s, 0.0, 1.0) * (r.count - 1);
    const int k = std::min(static_cast<int>(t), r.count - 2);
    const double f = t - k;
    TRgbSum sum;
    sum.Add(colours[static_cast<size_t>(r.first + k)], 1 - f);
    sum.Add(colours[static_cast<size_t>(r.first + k + 1)], f);
    return sum.Packed(1);
}

} // namespace

std::vector<std::vector<uint32_t>> ScenePortraits(const TScene& scene, const std::vector<TPortraitLook>& looks) {
    if (looks.empty()) return {};
    const TPortraitLook& first = looks[0];
    const int w = first.w, h = first.h;
    double l = 0, t = 0, r = 1, b = 1;
    if (!scene.Empty()) scene.Bounds(l, t, r, b);
    // Leaves 4 pixels at each side and 5 above and below. In an 80 x 64 picture a subject 40 wide
    // and 60 high gets min(72 / 40, 54 / 60, max_scale), which is 0.9 at the default limit of 3.
    const double scale = std::min({(w - 8) / std::max(1.0, r - l), (h - 10) / std::max(1.0, b - t), first.max_scale});
    const double cx = (l + r) / 2;
    // The subject's foot on row h - 5, its middle on the middle column.
    const auto world_x = [&](double px) { return cx + (px - w / 2.0) / scale; };
    const auto world_y = [&](double py) { return b - (h - 5 - py) / scale; };
    const double light_x = w / 2.0, light_y = h - 5 - (b - t) * scale * 0.55;
    // What each sample shows, cast once for every look: a material and its
    // light, or the ground lit or in the subject's shadow (material 0).
    constexpr int kSub = 3;
    // Material 0 means ground, so a solid that has material 0 would be painted as backdrop.
    struct TSeen {
        uint8_t material = 0;
        double light = 1;
    };
    std::vector<TSeen> seen(static_cast<size_t>(w * h * kSub * kSub));
    std::vector<double> cover(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            // The ground under the pixel's middle, lit or in the subject's
            // shadow, for the samples that miss the subject.
            double ground = -1;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const double wx = world_x(x + (sx + 0.5) / kSub), wy = world_y(y + (sy + 0.5) / kSub);
                    // The nine samples of a pixel lie next to each other, in the order the
                    // colouring loop reads them with i.
                    TSeen& e = seen[static_cast<size_t>(((y * w + x) * kSub + sy) * kSub + sx)];
                    const TSample s = scene.Cast(wx, wy);
                    if (s.hit) {
                        ++hits;
                        e = {s.material, Light(s.normal)};
                        continue;
                    }
                    // Found at the first miss and reused for the pixel's other misses, so a pixel
                    // costs at most one shadow ray.
                    if (ground < 0) {
                        // u is the distance along the view ray at which it meets z = 0, using the
                        // same ray as TScene::Cast.
                        const double gx = world_x(x + 0.5), gy = world_y(y + 0.5), u = -gy * kViewCos / kViewSin;
                        ground = InShadow(scene, {gx, -gy * kViewSin + kViewCos * u, 0}) ? 0.55 : 1.0;
                    }
                    e.light = ground;
                }
            cover[static_cast<size_t>(y * w + x)] = hits / static_cast<double>(kSub * kSub);
        }
    std::vector<std::vector<uint32_t>> pictures;
    for (const TPortraitLook& look : looks) {
        std::vector<uint32_t> out(static_cast<size_t>(w * h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The backdrop: darker downwards, lighter around the subject.
                const double disc = std::max(0.0, 1.0 - std::hypot(x - light_x, (y - light_y) * 1.2) / (0.62 * w));
                // Falls from 1 at the top row to just over 0.5 at the bottom. The glow adds up to
                // 60 to each channel and, at width 80, fades out 49.6 pixels to the side.
                const double k = 1 - 0.5 * y / static_cast<double>(h);
                const double back[3] = {std::min(255.0, ((look.backdrop >> 16) & 255) * k + 60 * disc),
                                        std::min(255.0, ((look.backdrop >> 8) & 255) * k + 60 * disc),
                                        std::min(255.0, (look.backdrop & 255) * k + 60 * disc)};
                TRgbSum sum;
                for (int i = 0; i < kSub * kSub; ++i) {
                    const TSeen& e = seen[static_cast<size_t>((y * w + x) * kSub * kSub + i)];
                    if (e.material != 0) sum.Add(MaterialColour(look.colours, e.material, e.light), 1);
                    else sum.r += back[0] * e.light, sum.g += back[1] * e.light, sum.b += back[2] * e.light;
                }
                out[static_cast<size_t>(y * w + x)] = sum.Packed(1.0 / (kSub * kSub));
            }
        // The dark rim: the backdrop beside the subject darkened by how much
        // of the subject borders it.
        const uint32_t rim = look.colours[Shade(kOutline, 0)];
        // Reads cover and not the picture, so pixels already darkened do not affect their
        // neighbours.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double own = cover[static_cast<size_t>(y * w + x)];
                if (own >= 1) continue;
                double near = 0;
                for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                        near = std::max(near, cover[static_cast<size_t>((y + dy) * w + x + dx)]);
                // Only the cover a neighbour has beyond the pixel's own counts. A bare pixel
                // beside a full one becomes 70% rim colour; one with 3 of 9 samples covered gets
                // about 47%.
                const double k = std::max(0.0, near - own) * 0.7;
                if (k <= 0) continue;
                uint32_t& p = out[static_cast<size_t>(y * w + x)];
                TRgbSum sum;
                sum.Add(p, 1 - k);
                sum.Add(rim, k);
                p = sum.Packed(1);
            }
        pictures.push_back(std::move(out));
    }
    return pictures;
}

} // namespace korv::tools::pictures
