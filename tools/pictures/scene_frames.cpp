/*
 * Turns a scene of solids into sprite frames by casting one view ray through the centre of each
 * pixel. SceneFrame collects the samples of the whole frame before it shades them, because
 * outlines and creases depend on neighbouring pixels. Light and DepthOf turn a sample's normal and
 * height into a palette shade and a depth offset, and AddAnchor follows the same depth rule so
 * that anchors and pixels agree. ShadowOf builds the ground mask with a light direction of its
 * own, which InShadow shares with other callers.
 */
#include "tools/pictures/scene_frames.h"

#include <algorithm>
#include <cmath>

#include "tools/pictures/object_palette.h"

namespace korv::tools::pictures {

namespace enc = korv::spriteenc;

namespace {

// Light from the upper left and a little from the viewer, for the surfaces;
// the shadows fall to the right.
const TVec kLight = Normalised({-0.5, -0.35, 0.8});
const TVec kShadowLight = Normalised({-0.36, 0.14, 1.0});


// The ground shadow of a scene, cast away from the light onto the plane
// z = 0, over the ground the scene's box can shade.
enc::TFrame ShadowOf(const TScene& scene) {
    enc::TFrame f;
    f.has_extra = true;
    TVec lo, hi;
    scene.Extent(lo, hi);
    // The extent of an empty scene is infinite, so return before it is turned into pixel counts.
    if (scene.Empty()) {
        f.width = f.height = 1;
        f.data = enc::EncodeS({false});
        return f;
    }
    // The box's top casts the longest shadow: at height 10 it reaches 3.6 right and 1.4 nearer.
    // The mask covers the box's footprint joined with that shifted footprint.
    const double k = std::max(0.0, hi.z) / kShadowLight.z;
    const double sx = -kShadowLight.x * k, sy = -kShadowLight.y * k;
    const double gx0 = std::min(lo.x, lo.x + sx), gx1 = std::max(hi.x, hi.x + sx);
    const double gy0 = std::min(lo.y, lo.y + sy), gy1 = std::max(hi.y, hi.y + sy);
    const int left = static_cast<int>(std::floor(gx0)) - 1, right = static_cast<int>(std::ceil(gx1)) + 1;
    const int top = static_cast<int>(std::floor(-gy1 * kViewSin)) - 1;
    const int bottom = static_cast<int>(std::ceil(-gy0 * kViewSin)) + 1;
    const int w = std::max(1, right - left), h = std::max(1, bottom - top);
    std::vector<bool> shadow(static_cast<size_t>(w * h), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            shadow[static_cast<size_t>(y * w + x)] =
                scene.Shadowed({left + x + 0.5, -(top + y + 0.5) / kViewSin, 0.0}, kShadowLight);
    f.width = static_cast<uint16_t>(w), f.height = static_cast<uint16_t>(h);
    f.ox = static_cast<int16_t>(left), f.oy = static_cast<int16_t>(top);
    f.data = enc::EncodeS(shadow);
    return f;
}

} // namespace

double Light(TVec n) {
    const double d = std::max(0.0, Dot(n, kLight));
    return std::clamp(0.2 + 0.72 * d + 0.12 * std::max(0.0, n.z), 0.0, 1.0);
}

bool InShadow(const TScene& scene, TVec p) { return scene.Shadowed(p, kShadowLight); }

// Never returns 0, even below the ground, so SceneFrame can use 0 for "no neighbour found".
int DepthOf(double z, int lift) {
    return std::clamp(static_cast<int>(std::nearbyint(z * kViewCos)) + 1 + lift, 1, 255);
}

// Takes off the one that DepthOf adds, so a ground point without lift has depth 0.
void AddAnchor(std::vector<int16_t>& out, TVec p, int lift) {
    out.push_back(static_cast<int16_t>(std::nearbyint(ScreenX(p))));
    out.push_back(static_cast<int16_t>(DepthOf(p.z, lift) - 1));
    out.push_back(static_cast<int16_t>(std::nearbyint(ScreenY(p))));
}

enc::TFrame SceneFrame(const TScene& scene, const TFrameStyle& style, const std::vector<TVec>& anchors,
                       enc::TFrame* shadow) {
    enc::TFrame f;
    f.has_extra = true;
    for (const TVec& a : anchors) AddAnchor(f.anchors, a, style.lift);
    double l, t, r, b;
    scene.Bounds(l, t, r, b);
    // The anchors are already in the frame here, so even an empty picture carries them.
    if (scene.Empty() || !(r > l)) {
        // Nothing to draw: one clear pixel.
        f.width = f.height = 1;
        f.data = enc::EncodeZ({0}, {1}, 1, 1);
        if (shadow != nullptr) *shadow = ShadowOf(scene);
        return f;
    }
    const int m = style.margin;
    const int left = static_cast<int>(std::floor(l)) - m, top = static_cast<int>(std::floor(t)) - m;
    const int w = std::max(1, static_cast<int>(std::ceil(r)) + m - left);
    const int h = std::max(1, static_cast<int>(std::ceil(b)) + m - top);
    std::vector<TSample> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TSample s = scene.Cast(left + x + 0.5, top + y + 0.5);
            // Filtering after the cast keeps the other parts as occluders: a pixel where one of
            // them is nearer stays clear.
            if (s.hit && style.only_part >= 0 && s.part != style.only_part) s.hit = false;
            px[static_cast<size_t>(y * w + x)] = s;
        }
    std::vector<uint8_t> idx(px.size(), 0), depth(px.size(), 1);
    const auto at = [&](int x, int y) -> const TSample* {
        if (x < 0 || y < 0 || x >= w || y >= h) return nullptr;
        const TSample& s = px[static_cast<size_t>(y * w + x)];
        return s.hit ? &s : nullptr;
    };
    constexpr int kNext[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y * w + x);
            const TSample& s = px[i];
            if (!s.hit) {
                if (!style.outline) continue;
                // Clear pixels beside the silhouette take the outline, at
                // the depth of the surface they border.
                int d = 0;
                // The deepest offset among the four neighbours wins, each with its own part's
                // lift.
                for (const auto& k : kNext)
                    if (const TSample* n = at(x + k[0], y + k[1])) d = std::max(d, DepthOf(n->at.z, style.LiftOf(n->part)));
                if (d > 0) idx[i] = Shade(kOutline, 0), depth[i] = static_cast<uint8_t>(d);
                continue;
            }
            double light = Light(s.normal);
            // Each neighbour more than 2 units nearer along the view ray darkens again, so two of
            // them leave 0.36 of the light.
            if (style.creases)
                for (const auto& k : kNext)
                    if (const TSample* n = at(x + k[0], y + k[1]); n != nullptr && n->near > s.near + 2.0) light *= 0.6;
            // These three materials ignore the light and take their shade at full level.
            idx[i] = s.material == kOutline || s.material == kGlow || s.material == kHighlight ? Shade(s.material, 1)
                                                                                             : Shade(s.material, light);
            depth[i] = static_cast<uint8_t>(DepthOf(s.at.z, style.LiftOf(s.part)));
        }
    f.width = static_cast<uint16_t>(w), f.height = static_cast<uint16_t>(h);
    f.ox = static_cast<int16_t>(left), f.oy = static_cast<int16_t>(top);
    f.data = enc::EncodeZ(idx, depth, f.width, f.height);
    if (shadow != nullptr) *shadow = ShadowOf(scene);
    return f;
}

} // namespace korv::tools::pictures
