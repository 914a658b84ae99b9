#include "tools/pictures/solid_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korv::tools::pictures {

TVec Cross(TVec a, TVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

TVec Normalised(TVec a) {
    const double l = std::sqrt(Dot(a, a));
    return l > 0 ? a * (1.0 / l) : TVec{0, 0, 1};
}

TVec Yawed(TVec a, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c, a.z};
}

TVec Turned(TVec a, TVec k, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return a * c + Cross(k, a) * s + k * (Dot(k, a) * (1 - c));
}

TFrame3 YawFrame(TVec origin, double yaw) {
    TFrame3 f;
    f.origin = origin, f.ax = Yawed({1, 0, 0}, yaw), f.ay = Yawed({0, 1, 0}, yaw);
    return f;
}

// A solid in the local space of a placed unit shape: the points q with
// every plane n . q <= d and, for round shapes, the quadric
// qx^2 + qy^2 + qz^2 * s - (alpha + beta qz)^2 <= 0 (a sphere: s = 1,
// alpha = 1, beta = 0; a cylinder or cone: s = 0).
struct TSolid {
    // world -> local: q = m (p - t); m's rows r0..r2; local -> world: p = c q + t.
    TVec r0, r1, r2, t;
    TVec c0, c1, c2;
    bool round = false;
    double s = 0, alpha = 0, beta = 0;
    std::vector<std::pair<TVec, double>> planes;
    uint8_t material = 0;
    int16_t part = 0;
    double left = 0, top = 0, right = 0, bottom = 0; // screen box
    TVec lo, hi;                                     // world box

    TVec Local(TVec p) const {
        const TVec d = p - t;
        return {Dot(r0, d), Dot(r1, d), Dot(r2, d)};
    }
    TVec LocalDir(TVec d) const { return {Dot(r0, d), Dot(r1, d), Dot(r2, d)}; }
    // A local normal n back in the world: m^T n.
    TVec WorldNormal(TVec n) const { return Normalised(r0 * n.x + r1 * n.y + r2 * n.z); }

    // The first point of the ray o + u d inside the solid past u = umin:
    // its u (umin when the ray starts inside) and local normal; false when
    // the ray misses.
    bool Enter(TVec o, TVec d, double umin, double& u, TVec& n) const {
        constexpr double kInf = std::numeric_limits<double>::infinity();
        double lo = -kInf, hi = kInf;
        TVec lo_n{0, 0, 1};
        for (const auto& [pn, pd] : planes) {
            const double a = Dot(pn, d), b = pd - Dot(pn, o);
            if (std::fabs(a) < 1e-12) {
                if (b < 0) return false;
                continue;
            }
            const double v = b / a;
            if (a < 0) {
                if (v > lo) lo = v, lo_n = pn;
            } else if (v < hi) {
                hi = v;
            }
        }
        // The inside of the quadric along the ray: one interval, or the two
        // rays outside [u0, u1] (a cone seen along its axis).
        double spans[2][2] = {{-kInf, kInf}, {kInf, kInf}};
        if (round) {
            const double g0 = alpha + beta * o.z, h = beta * d.z;
            const double A = d.x * d.x + d.y * d.y + s * d.z * d.z - h * h;
            const double B = d.x * o.x + d.y * o.y + s * d.z * o.z - g0 * h;
            const double C = o.x * o.x + o.y * o.y + s * o.z * o.z - g0 * g0;
            if (std::fabs(A) < 1e-12) {
                if (std::fabs(B) < 1e-12) {
                    if (C > 0) return false;
                } else if (B > 0) {
                    spans[0][1] = -C / (2 * B);
                } else {
                    spans[0][0] = -C / (2 * B);
                }
            } else {
                const double disc = B * B - A * C;
                if (disc < 0) {
                    if (A > 0) return false;
                } else {
                    const double r = std::sqrt(disc);
                    const double u0 = std::min((-B - r) / A, (-B + r) / A), u1 = std::max((-B - r) / A, (-B + r) / A);
                    if (A > 0) {
                        spans[0][0] = u0, spans[0][1] = u1;
                    } else {
                        spans[0][1] = u0, spans[1][0] = u1;
                    }
                }
            }
        }
        for (const auto& span : spans) {
            const double enter = std::max(lo, span[0]), leave = std::min(hi, span[1]);
            if (enter > leave || leave <= umin) continue;
            u = std::max(enter, umin);
            if (enter == lo) {
                n = lo_n;
            } else {
                const TVec p = o + d * enter;
                const double g = alpha + beta * p.z;
                n = {p.x, p.y, s * p.z - g * beta};
            }
            return true;
        }
        return false;
    }
};

TScene::TScene() = default;
TScene::~TScene() = default;
TScene::TScene(TScene&&) noexcept = default;
TScene& TScene::operator=(TScene&&) noexcept = default;

namespace {

// A solid from its local -> world map (columns c0..c2, translation t).
TSolid Placed(TVec c0, TVec c1, TVec c2, TVec t) {
    // The inverse of the matrix with columns c0, c1, c2: rows are the
    // cross products over the determinant.
    const double det = Dot(c0, Cross(c1, c2));
    TSolid s;
    const double k = std::fabs(det) > 1e-12 ? 1.0 / det : 0;
    s.r0 = Cross(c1, c2) * k, s.r1 = Cross(c2, c0) * k, s.r2 = Cross(c0, c1) * k;
    s.t = t;
    s.c0 = c0, s.c1 = c1, s.c2 = c2;
    // The screen box of the local cube's corners.
    s.left = s.top = std::numeric_limits<double>::infinity();
    s.right = s.bottom = -std::numeric_limits<double>::infinity();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    s.lo = {kInf, kInf, kInf}, s.hi = {-kInf, -kInf, -kInf};
    for (int i = 0; i < 8; ++i) {
        const TVec p = t + c0 * (i & 1 ? 1 : -1) + c1 * (i & 2 ? 1 : -1) + c2 * (i & 4 ? 1 : -1);
        s.lo = {std::min(s.lo.x, p.x), std::min(s.lo.y, p.y), std::min(s.lo.z, p.z)};
        s.hi = {std::max(s.hi.x, p.x), std::max(s.hi.y, p.y), std::max(s.hi.z, p.z)};
        s.left = std::min(s.left, ScreenX(p)), s.right = std::max(s.right, ScreenX(p));
        s.top = std::min(s.top, ScreenY(p)), s.bottom = std::max(s.bottom, ScreenY(p));
    }
    return s;
}

void CubePlanes(TSolid& s) {
    s.planes = {{{1, 0, 0}, 1}, {{-1, 0, 0}, 1}, {{0, 1, 0}, 1}, {{0, -1, 0}, 1}, {{0, 0, 1}, 1}, {{0, 0, -1}, 1}};
}

// Two unit vectors across the direction a.
void Across(TVec a, TVec& u, TVec& w) {
    const TVec k = Normalised(a);
    u = Normalised(Cross(std::fabs(k.z) < 0.9 ? TVec{0, 0, 1} : TVec{1, 0, 0}, k));
    w = Cross(k, u);
}

} // namespace

void TScene::Add(TSolid s) { solids_.push_back(std::move(s)); }

bool TScene::Empty() const { return solids_.empty(); }

size_t TScene::Size() const { return solids_.size(); }

void TScene::Scale(TVec k) {
    const auto mul = [&](TVec v) { return TVec{v.x * k.x, v.y * k.y, v.z * k.z}; };
    for (TSolid& s : solids_) {
        TSolid p = Placed(mul(s.c0), mul(s.c1), mul(s.c2), mul(s.t));
        p.round = s.round, p.s = s.s, p.alpha = s.alpha, p.beta = s.beta;
        p.planes = std::move(s.planes), p.material = s.material, p.part = s.part;
        s = std::move(p);
    }
}

void TScene::Cut(TVec n, double d, size_t first) {
    for (size_t i = first; i < solids_.size(); ++i) {
        TSolid& s = solids_[i];
        s.planes.push_back({{Dot(s.c0, n), Dot(s.c1, n), Dot(s.c2, n)}, d - Dot(n, s.t)});
    }
}

void TScene::Box(TVec centre, TVec half, double yaw, uint8_t material, int16_t part) {
    Box(YawFrame({0, 0, 0}, yaw), Yawed(centre, -yaw), half, material, part);
}

void TScene::Box(const TFrame3& f, TVec centre, TVec half, uint8_t material, int16_t part) {
    CutBox(f, centre, half, {}, material, part);
}

void TScene::CutBox(const TFrame3& f, TVec centre, TVec half, const std::vector<std::pair<TVec, double>>& cuts,
                    uint8_t material, int16_t part) {
    TSolid s = Placed(f.Dir({half.x, 0, 0}), f.Dir({0, half.y, 0}), f.Dir({0, 0, half.z}), f.At(centre));
    CubePlanes(s);
    // A cut given in the box's own units (before the half sizes) becomes a
    // plane of the unit cube.
    for (const auto& [n, d] : cuts) {
        const TVec ln{n.x * half.x, n.y * half.y, n.z * half.z};
        s.planes.push_back({ln, d - Dot(n, centre)});
    }
    s.material = material, s.part = part;
    Add(std::move(s));
}

void TScene::Ellipsoid(TVec centre, TVec radii, double yaw, uint8_t material, int16_t part) {
    Ellipsoid(YawFrame(centre, yaw), {0, 0, 0}, radii, material, part);
}

void TScene::Ellipsoid(const TFrame3& f, TVec centre, TVec radii, uint8_t material, int16_t part) {
    CutEllipsoid(f, centre, radii, {}, material, part);
}

void TScene::CutEllipsoid(const TFrame3& f, TVec centre, TVec radii, const std::vector<std::pair<TVec, double>>& cuts,
                          uint8_t material, int16_t part) {
    TSolid s = Placed(f.Dir({radii.x, 0, 0}), f.Dir({0, radii.y, 0}), f.Dir({0, 0, radii.z}), f.At(centre));
    s.round = true, s.s = 1, s.alpha = 1, s.beta = 0;
    for (const auto& [n, d] : cuts) s.planes.push_back({{n.x * radii.x, n.y * radii.y, n.z * radii.z}, d});
    s.material = material, s.part = part;
    Add(std::move(s));
}

void TScene::Cone(TVec a, TVec b, double ra, double rb, uint8_t material, int16_t part) {
    TVec u, w;
    Across(b - a, u, w);
    const double r = std::max(ra, rb);
    TSolid s = Placed(u * r, w * r, (b - a) * 0.5, (a + b) * 0.5);
    s.round = true, s.s = 0;
    // Radius at local z: (ra (1 - z) + rb (1 + z)) / 2, in units of r.
    s.alpha = (ra + rb) / (2 * r), s.beta = (rb - ra) / (2 * r);
    s.planes = {{{0, 0, 1}, 1}, {{0, 0, -1}, 1}};
    s.material = material, s.part = part;
    Add(std::move(s));
}

void TScene::Disc(TVec a, TVec b, TVec u, double ru, double r2, uint8_t material, int16_t part) {
    const TVec k = Normalised(b - a);
    const TVec uu = Normalised(u - k * Dot(u, k));
    const TVec w = Cross(k, uu);
    TSolid s = Placed(uu * ru, w * r2, (b - a) * 0.5, (a + b) * 0.5);
    s.round = true, s.s = 0, s.alpha = 1, s.beta = 0;
    s.planes = {{{0, 0, 1}, 1}, {{0, 0, -1}, 1}};
    s.material = material, s.part = part;
    Add(std::move(s));
}

void TScene::Capsule(TVec a, TVec b, double r, uint8_t material, int16_t part) {
    Sphere(a, r, material, part);
    Sphere(b, r, material, part);
    if (Dot(b - a, b - a) > 1e-9) Cylinder(a, b, r, material, part);
}

TSample TScene::Cast(double sx, double sy) const {
    TSample best;
    const TVec o{sx, -sy * kViewSin, -sy * kViewCos};
    const TVec v{0, kViewCos, -kViewSin};
    double best_u = std::numeric_limits<double>::infinity();
    for (const TSolid& s : solids_) {
        if (sx < s.left || sx > s.right || sy < s.top || sy > s.bottom) continue;
        double u;
        TVec n;
        const TVec lo = s.Local(o), ld = s.LocalDir(v);
        if (!s.Enter(lo, ld, -1e9, u, n) || u >= best_u) continue;
        best_u = u;
        best.hit = true;
        best.material = s.material, best.part = s.part;
        best.normal = s.WorldNormal(n);
        // A normal facing away from the camera belongs to a surface seen
        // edge on: turn it towards the camera.
        if (Dot(best.normal, v) > 0) best.normal = best.normal * -1;
    }
    if (best.hit) {
        best.near = -best_u;
        best.at = o + v * best_u;
    }
    return best;
}

bool TScene::Shadowed(TVec p, TVec to_light) const {
    for (const TSolid& s : solids_) {
        // The ray must pass through the solid's world box first.
        double u0 = 0, u1 = std::numeric_limits<double>::infinity();
        const double o[3] = {p.x, p.y, p.z}, d[3] = {to_light.x, to_light.y, to_light.z};
        const double lo[3] = {s.lo.x, s.lo.y, s.lo.z}, hi[3] = {s.hi.x, s.hi.y, s.hi.z};
        bool miss = false;
        for (int k = 0; k < 3 && !miss; ++k) {
            if (std::fabs(d[k]) < 1e-12) {
                miss = o[k] < lo[k] || o[k] > hi[k];
                continue;
            }
            double a = (lo[k] - o[k]) / d[k], b = (hi[k] - o[k]) / d[k];
            if (a > b) std::swap(a, b);
            u0 = std::max(u0, a), u1 = std::min(u1, b);
            miss = u0 > u1;
        }
        if (miss) continue;
        double u;
        TVec n;
        if (s.Enter(s.Local(p), s.LocalDir(to_light), 0.0, u, n)) return true;
    }
    return false;
}

void TScene::Bounds(double& l, double& t, double& r, double& b) const {
    l = t = std::numeric_limits<double>::infinity();
    r = b = -std::numeric_limits<double>::infinity();
    for (const TSolid& s : solids_) {
        l = std::min(l, s.left), t = std::min(t, s.top), r = std::max(r, s.right), b = std::max(b, s.bottom);
    }
}

void TScene::Extent(TVec& lo, TVec& hi) const {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    lo = {kInf, kInf, kInf}, hi = {-kInf, -kInf, -kInf};
    for (const TSolid& s : solids_) {
        lo = {std::min(lo.x, s.lo.x), std::min(lo.y, s.lo.y), std::min(lo.z, s.lo.z)};
        hi = {std::max(hi.x, s.hi.x), std::max(hi.y, s.hi.y), std::max(hi.z, s.hi.z)};
    }
}

} // namespace korv::tools::pictures
