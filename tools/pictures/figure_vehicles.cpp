#include "tools/pictures/figure_vehicles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "tools/pictures/object_palette.h"
#include "tools/pictures/scene_frames.h"
#include "tools/pictures/solid_scene.h"

namespace korv::tools::pictures {

namespace enc = korv::spriteenc;

namespace {

// How a hull frame stands: its angle of 36 and its tilt (-3..3; positive
// lowers the nose, as on a slope falling ahead).
struct TStance {
    int32_t angle = 0, tilt = 0;
};

// Hull frames 1-36 turn through the angles; 37-54 tilt the six hex angles
// by 1 to 3, 55-72 by -1 to -3.
TStance StanceOf(int32_t frame) {
    if (frame <= 36) return {frame - 1, 0};
    if (frame <= 54) return {6 * ((frame - 37) % 6), (frame - 37) / 6 + 1};
    return {6 * ((frame - 55) % 6), -((frame - 55) / 6 + 1)};
}

constexpr double kTiltStep = 6.0 * kPi / 180.0;

// Vehicles are drawn a fifth larger than their models, the better to stand
// beside the people.
constexpr double kVehicleScale = 1.2;

// The frame of a vehicle's scene (and of its parts), scaled up with the
// points of its anchors.
enc::TFrame VehicleFrame(TScene& sc, const TFrameStyle& style, std::vector<TVec> anchors, enc::TFrame* shadow = nullptr) {
    sc.Scale({kVehicleScale, kVehicleScale, kVehicleScale});
    for (TVec& a : anchors) a = a * kVehicleScale;
    return SceneFrame(sc, style, anchors, shadow);
}

// The placed frame of a hull: x forward, y to its left, z up.
TFrame3 HullFrame(TStance s) {
    const double yaw = Yaw36(s.angle), p = s.tilt * kTiltStep;
    TFrame3 f;
    f.ax = Yawed({std::cos(p), 0, -std::sin(p)}, yaw);
    f.ay = Yawed({0, 1, 0}, yaw);
    f.az = Yawed({std::sin(p), 0, std::cos(p)}, yaw);
    return f;
}

// A frame moved to a local point of another.
TFrame3 At(const TFrame3& f, TVec local) {
    TFrame3 g = f;
    g.origin = f.At(local);
    return g;
}

// A wreck's colours: the paint burnt to rust and soot, glass and lights
// dark.
struct TPaint {
    bool wreck = false;
    uint8_t operator()(uint8_t m) const {
        if (!wreck) return m;
        if (m == kSide || m == kVis || m == kWood || m == kWhite) return kSkin;
        if (m == kGlass || m == kLit || m == kSteel) return kRubber;
        return m;
    }
};

// A wheel of radius r and width w turning about the axle along side.
void Wheel(TScene& sc, const TFrame3& f, TVec centre, double r, double w, const TPaint& paint) {
    const TVec a = f.At(centre - TVec{0, w / 2, 0}), b = f.At(centre + TVec{0, w / 2, 0});
    sc.Disc(a, b, f.ax, r, r, paint(kRubber));
    const TVec hub = f.Dir({0, w / 2 + 0.1, 0}) * (centre.y >= 0 ? 1.0 : -1.0);
    sc.Disc(f.At(centre), f.At(centre) + hub, f.ax, r * 0.5, r * 0.5, paint(kSteel));
}

// One track band from x0 to x1 at side y, height h and width w, with road
// wheels on its outer face and cleats shifted by the tread phase.
void Track(TScene& sc, const TFrame3& f, double y, double len, double h, double w, double phase, const TPaint& paint) {
    const double r = h / 2;
    const TVec a{len / 2 - r, y, r}, b{-len / 2 + r, y, r};
    sc.Disc(f.At(a - TVec{0, w / 2, 0}), f.At(a + TVec{0, w / 2, 0}), f.ax, r, r, paint(kRubber));
    sc.Disc(f.At(b - TVec{0, w / 2, 0}), f.At(b + TVec{0, w / 2, 0}), f.ax, r, r, paint(kRubber));
    sc.Box(f, {0, y, r}, {len / 2 - r, w / 2, r}, paint(kRubber));
    const double out = y >= 0 ? 1 : -1;
    const int wheels = std::max(3, static_cast<int>(len / 6.5));
    for (int k = 0; k < wheels; ++k) {
        const double x = -len / 2 + r + (len - 2 * r) * k / (wheels - 1);
        sc.Disc(f.At({x, y + out * (w / 2 - 0.2), r}), f.At({x, y + out * (w / 2 + 0.35), r}), f.ax, r * 0.62,
                r * 0.62, paint(kSteel));
    }
    // Cleats across the top run, three units apart.
    for (double x = -len / 2 + r + std::fmod(phase, 1.0) * 3.0; x < len / 2 - r; x += 3.0)
        sc.Box(f, {x, y, h + 0.15}, {0.45, w / 2 + 0.05, 0.3}, paint(kGunmetal));
}

// The wheel kinds' sizes, which their chassis are built around.
struct TRunning {
    double half = 8, radius = 3.6, width = 2.6;  // axles
    double len = 28, height = 6.5;               // tracks
};
TRunning RunningOf(const std::string& symbol) {
    if (symbol == "whl_large") return {9.6, 4.6, 3.2, 0, 0};
    if (symbol == "trk_light") return {7.6, 0, 4.4, 28, 6.4};
    if (symbol == "trk_heavy") return {9.6, 0, 5.2, 33, 7.6};
    if (symbol == "legs_mech") return {8.0, 0, 2.0, 0, 5.0};
    if (symbol == "hov_skirt") return {8.5, 0, 0, 30, 3.0};
    return {};
}

// How high above its ground point a unit's anchor lies: an axle's centre,
// the middle of a track, a skirt's rim, a leg's joint.
double AnchorHeight(const std::string& symbol, int32_t kind) {
    const TRunning r = RunningOf(symbol);
    switch (kind) {
    case 1: return r.radius;
    case 2: return r.height / 2;
    case 3: return 5.0;
    case 4: return 1.5;
    default: return 1.0;
    }
}

// A chassis design: its hull, the points the view draws its parts at, and
// the running gear it is built over (for its wreck).
struct TDesign {
    TVec head{2, 0, 12}, weapon{-3, 0, 11}, control{0, -3, 11}, engine{-9, 0, 10};
    std::vector<TVec> wheels; // the ground point under each wheel unit, in the chassis's order
    double len = 26, wid = 15, deck = 10;
    std::function<void(TScene&, const TFrame3&, const TPaint&)> hull;
};

// The unit of the first wheel kind on a wreck: axles, tracks, legs or skirt.
void RunningGear(TScene& sc, const TFrame3& f, const std::string& symbol, int32_t kind, double phase, double ext,
                 double stride, const TPaint& paint) {
    const TRunning r = RunningOf(symbol);
    switch (kind) {
    case 1:
        for (int side : {-1, 1}) Wheel(sc, f, {0, side * r.half, 0}, r.radius, r.width, paint);
        sc.Cylinder(f.At({0, -r.half, 0}), f.At({0, r.half, 0}), 0.6, paint(kGunmetal));
        // Spokes showing the wheel's turn.
        for (int side : {-1, 1}) {
            const double a = phase * 2 * kPi / 3;
            const TVec o{0, side * (r.half + side * (r.width / 2 + 0.2)), 0};
            sc.Box(At(f, o), {0.45 * r.radius * std::cos(a), 0, 0.45 * r.radius * std::sin(a)}, {0.5, 0.2, 0.5},
                   paint(kGunmetal));
        }
        break;
    case 2:
        for (int side : {-1, 1}) Track(sc, f, side * r.half, r.len, r.height, r.width, phase, paint);
        break;
    case 3:
        // A leg on each side from the joint above down to its foot pad.
        for (int side : {-1, 1}) {
            const double step = std::sin(stride * 2 * kPi + (side > 0 ? 0 : kPi)) * 4.0 * (ext > 12 ? 1 : 0);
            const TVec joint{0, side * r.half, 5.0 + ext}, knee{1.5, side * (r.half + 2.2), 3.0 + ext * 0.55};
            const TVec foot{step, side * (r.half + 1.0), 1.2};
            sc.Sphere(f.At(joint), 1.6, paint(kGunmetal));
            sc.Capsule(f.At(joint), f.At(knee), 1.2, paint(kSteel));
            sc.Capsule(f.At(knee), f.At(foot), 1.0, paint(kSteel));
            sc.Ellipsoid(f, foot, {3.0, 1.9, 1.2}, paint(kRubber));
        }
        break;
    case 4: {
        // A rubber skirt under the hull, its vents lit in turn.
        TFrame3 g = f;
        sc.Disc(g.At({0, 0, 0.3}), g.At({0, 0, r.height}), g.ax, r.len / 2, r.half + 0.5, paint(kRubber));
        for (int k = 0; k < 3; ++k) {
            const double a = (k + phase / 3.0) * 2 * kPi / 3;
            sc.Sphere(g.At({r.len / 2 * 0.8 * std::cos(a), (r.half + 0.3) * std::sin(a), 1.2}), 0.8,
                      paint(k == static_cast<int>(phase) % 3 ? kGlow : kGunmetal));
        }
        break;
    }
    default: break;
    }
}

void Headlights(TScene& sc, const TFrame3& f, double x, double y, double z, const TPaint& paint) {
    for (int side : {-1, 1}) sc.Sphere(f.At({x, side * y, z}), 0.8, paint(kLit));
}

std::map<std::string, TDesign> Designs() {
    std::map<std::string, TDesign> d;
    // A light buggy: an open tub on two axles with a roll bar.
    {
        TDesign t;
        t.len = 24, t.wid = 13, t.deck = 8.5;
        t.wheels = {{8, 0, 0}, {-7.5, 0, 0}};
        t.head = {0.5, 2.2, 9.8}, t.weapon = {-6.0, 0, 9.0}, t.control = {3.5, -2.5, 9.5}, t.engine = {-9.5, -3, 8};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {0, 0, 6.0}, {11, 5.3, 2.4}, {{{1, 0, 1.4}, 14.5}}, p(kSide));
            sc.Box(f, {-7.5, 0, 8.2}, {3.2, 4.6, 1.2}, p(kGunmetal));
            sc.Box(f, {0.5, 2.2, 8.2}, {2.0, 1.8, 0.6}, p(kLeather));
            for (int side : {-1, 1}) {
                sc.Capsule(f.At({-2.5, side * 4.6, 8.2}), f.At({-2.0, side * 4.0, 13.5}), 0.55, p(kGunmetal));
                sc.Capsule(f.At({-2.0, side * 4.0, 13.5}), f.At({-2.0, -side * 4.0, 13.5}), 0.55, p(kGunmetal));
            }
            sc.Box(f, {5.5, 0, 9.2}, {0.3, 4.2, 1.3}, p(kGlass));
            Headlights(sc, f, 10.8, 3.5, 6.8, p);
        };
        d["va_buggy"] = t;
    }
    // An armoured carrier on four axles.
    {
        TDesign t;
        t.len = 36, t.wid = 17, t.deck = 13.5;
        t.wheels = {{12, 0, 0}, {4, 0, 0}, {-4, 0, 0}, {-12, 0, 0}};
        t.head = {8, 3.0, 14.8}, t.weapon = {-2, 0, 14.0}, t.control = {9.5, -3, 14}, t.engine = {-14, 0, 13.5};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {0, 0, 8.5}, {17.5, 7.4, 4.5}, {{{1, 0, 1.2}, 23.5}, {{-1, 0, 1.5}, 29.0}}, p(kSide));
            sc.Box(f, {-1, 0, 13.3}, {12, 6.0, 0.6}, p(kSide));
            sc.Cylinder(f.At({8, 3.0, 13.3}), f.At({8, 3.0, 14.2}), 2.0, p(kGunmetal));
            for (int side : {-1, 1}) {
                sc.Box(f, {11.5, side * 4.0, 11.4}, {0.3, 1.6, 0.8}, p(kGlass));
                sc.Box(f, {0, side * 7.6, 8.0}, {14, 0.35, 1.2}, p(kGunmetal));
            }
            Headlights(sc, f, 17.2, 5.2, 8.8, p);
        };
        d["va_carrier"] = t;
    }
    // A tank: a flat hull over light tracks with a turret ring.
    {
        TDesign t;
        t.len = 30, t.wid = 17, t.deck = 10.6;
        t.wheels = {{0, 0, 0}, {0, 0, 0}};
        t.head = {-7, 3.2, 11.2}, t.weapon = {-1, 0, 10.8}, t.control = {-8, -3.2, 11}, t.engine = {-12, 0, 10.4};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {0, 0, 8.0}, {14.5, 5.6, 2.7}, {{{1, 0, 1.6}, 17.5}}, p(kSide));
            for (int side : {-1, 1}) sc.Box(f, {0, side * 7.6, 6.9}, {14.0, 2.4, 0.35}, p(kSide));
            sc.Cylinder(f.At({-1, 0, 10.4}), f.At({-1, 0, 11.0}), 4.8, p(kGunmetal));
            Headlights(sc, f, 13.5, 4.4, 8.4, p);
        };
        d["va_tank"] = t;
    }
    // A siege crawler: a heavy box on an axle and heavy tracks.
    {
        TDesign t;
        t.len = 44, t.wid = 21, t.deck = 17;
        t.wheels = {{15, 0, 0}, {-7, 0, 0}, {-7, 0, 0}};
        t.head = {11, 3.0, 15.5}, t.weapon = {-7, 0, 17.2}, t.control = {12.5, -3.5, 14.5}, t.engine = {-18, 4, 16};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {-6, 0, 11.5}, {15.5, 10.4, 5.6}, {{{1, 0, 0.8}, 22}}, p(kSide));
            sc.CutBox(f, {12, 0, 10.0}, {5.5, 7.0, 4.5}, {{{1, 0, 1.0}, 11.5}}, p(kSide));
            sc.Box(f, {15.5, 0, 11.6}, {0.3, 5.0, 1.3}, p(kGlass));
            for (int side : {-1, 1}) sc.Box(f, {-6, side * 10.6, 12.0}, {13, 0.3, 1.0}, p(kVis));
            Headlights(sc, f, 17.5, 5.0, 7.5, p);
        };
        d["va_crawler"] = t;
    }
    // A skimmer: a wedge on its skirt with a canopy and fins.
    {
        TDesign t;
        t.len = 28, t.wid = 16, t.deck = 8.5;
        t.wheels = {{0, 0, 0}};
        t.head = {3.5, 0, 9.8}, t.weapon = {-5, 0, 8.8}, t.control = {-2, -3.5, 8.6}, t.engine = {-11, 0, 8.6};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {0, 0, 5.6}, {14, 7.6, 2.6}, {{{1, 0, 2.2}, 17.5}, {{1, 0.7, 0}, 15.0}, {{1, -0.7, 0}, 15.0}}, p(kSide));
            sc.CutEllipsoid(f, {4, 0, 8.0}, {4.5, 2.8, 2.2}, {{{0, 0, -1}, 0}}, p(kGlass));
            for (int side : {-1, 1}) sc.CutBox(f, {-12, side * 5.5, 9.5}, {1.8, 0.35, 2.5}, {{{1, 0, 1}, 1.0}}, p(kSide));
        };
        d["va_skim"] = t;
    }
    // A dune runner: a light frame, a small axle ahead and a large one behind.
    {
        TDesign t;
        t.len = 24, t.wid = 14, t.deck = 8.5;
        t.wheels = {{8.5, 0, 0}, {-7.5, 0, 0}};
        t.head = {0.5, 0, 10.2}, t.weapon = {-6, 0, 10.0}, t.control = {2.5, -3, 9.4}, t.engine = {-10, 0, 9};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {1, 0, 6.2}, {10, 3.6, 2.2}, {{{1, 0, 1.6}, 14.0}}, p(kSide));
            sc.Box(f, {-7.5, 0, 7.6}, {3.4, 5.2, 1.5}, p(kGunmetal));
            sc.Box(f, {-11.0, 0, 12.0}, {0.8, 6.0, 0.4}, p(kSide));
            for (int side : {-1, 1}) sc.Capsule(f.At({-10.5, side * 4.5, 8.5}), f.At({-11, side * 4.5, 11.7}), 0.5, p(kGunmetal));
            sc.Box(f, {4.5, 0, 8.8}, {0.3, 3.2, 1.2}, p(kGlass));
        };
        d["qa_runner"] = t;
    }
    // A sand hauler: a cargo body on three pairs of legs.
    {
        TDesign t;
        t.len = 32, t.wid = 16, t.deck = 16;
        t.wheels = {{10, 0, 0}, {0, 0, 0}, {-10, 0, 0}};
        t.head = {11.5, 2.5, 17.0}, t.weapon = {-4, 0, 16.2}, t.control = {12, -3, 16}, t.engine = {-15, 0, 15};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.Box(f, {-3, 0, 11.5}, {12.5, 7.2, 4.5}, p(kSide));
            sc.CutBox(f, {11.5, 0, 11.0}, {3.8, 6.5, 4.0}, {{{1, 0, 1}, 4.0}}, p(kSide));
            sc.Box(f, {13.6, 0, 13.0}, {0.3, 4.5, 1.2}, p(kGlass));
            for (int side : {-1, 1}) sc.Box(f, {-3, side * 7.3, 9.0}, {12, 0.3, 0.5}, p(kStone));
        };
        d["qa_hauler"] = t;
    }
    // A desert tank: a low rounded hull over one light track pair.
    {
        TDesign t;
        t.len = 30, t.wid = 17, t.deck = 10.5;
        t.wheels = {{0, 0, 0}};
        t.head = {-7, 3, 11.0}, t.weapon = {-1.5, 0, 10.6}, t.control = {-8, -3, 11}, t.engine = {-12.5, 0, 10};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutEllipsoid(f, {0, 0, 7.0}, {15.5, 8.8, 4.0}, {{{0, 0, -1}, 0.0}}, p(kSide));
            sc.Cylinder(f.At({-1.5, 0, 10.0}), f.At({-1.5, 0, 10.8}), 4.6, p(kGunmetal));
            Headlights(sc, f, 14.2, 4.0, 8.0, p);
        };
        d["qa_tank"] = t;
    }
    // A strider: a round cab on two legs.
    {
        TDesign t;
        t.len = 18, t.wid = 14, t.deck = 17;
        t.wheels = {{0, 0, 0}};
        t.head = {2.5, 0, 18.2}, t.weapon = {-2, 0, 17.6}, t.control = {-3, -3, 17}, t.engine = {-6, 0, 15};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.Ellipsoid(f, {0, 0, 12.5}, {8.0, 6.5, 5.0}, p(kSide));
            sc.Box(f, {5.5, 0, 13.5}, {1.2, 3.5, 1.3}, p(kGlass));
            sc.Box(f, {0, 0, 6.5}, {2.5, 8.0, 1.5}, p(kGunmetal));
        };
        d["qa_strider"] = t;
    }
    // A snow sled: a low hull on one light track pair, skis ahead.
    {
        TDesign t;
        t.len = 28, t.wid = 16, t.deck = 10;
        t.wheels = {{-1, 0, 0}};
        t.head = {3, 2.5, 11.2}, t.weapon = {-6, 0, 10.2}, t.control = {4, -3, 11}, t.engine = {-12, 0, 9.5};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {-1, 0, 7.8}, {13, 6.0, 2.2}, {{{1, 0, 1.2}, 14.0}}, p(kSide));
            sc.CutBox(f, {3.5, 0, 10.5}, {4, 5.0, 1.6}, {{{1, 0, 1}, 5.0}}, p(kSide));
            sc.Box(f, {6.5, 0, 11.0}, {0.3, 4.0, 1.0}, p(kGlass));
            for (int side : {-1, 1}) {
                sc.CutBox(f, {15.5, side * 5.5, 1.0}, {3.5, 1.0, 0.5}, {{{1, 0, -2.5}, 2.5}}, p(kSteel));
                sc.Capsule(f.At({13.5, side * 5.5, 1.5}), f.At({11.5, side * 5.0, 6.0}), 0.55, p(kSteel));
            }
        };
        d["bo_sled"] = t;
    }
    // An ice hauler: a tall cargo box with its cab ahead.
    {
        TDesign t;
        t.len = 30, t.wid = 17, t.deck = 16;
        t.wheels = {{0, 0, 0}, {0, 0, 0}};
        t.head = {9.5, 2.5, 14.6}, t.weapon = {-4, 0, 16.6}, t.control = {10, -3, 14.5}, t.engine = {-13, 4, 15};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.Box(f, {-4, 0, 11.5}, {10.5, 7.2, 5.0}, p(kSide));
            sc.CutBox(f, {10.0, 0, 10.0}, {4.0, 6.4, 3.6}, {{{1, 0, 1}, 6.0}}, p(kSide));
            sc.Box(f, {12.0, 0, 11.8}, {0.3, 4.2, 1.1}, p(kGlass));
            for (int k = 0; k < 3; ++k) sc.Box(f, {-10 + 6.5 * k, 0, 16.6}, {0.5, 7.3, 0.15}, p(kSteel));
        };
        d["bo_hauler"] = t;
    }
    // A glacier tank: an angular hull with skirts over heavy tracks.
    {
        TDesign t;
        t.len = 34, t.wid = 21, t.deck = 12.6;
        t.wheels = {{0, 0, 0}, {0, 0, 0}};
        t.head = {-8, 3.5, 13.2}, t.weapon = {-2, 0, 12.8}, t.control = {-9, -3.5, 13}, t.engine = {-14, 0, 12.4};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {0, 0, 9.6}, {16.5, 7.2, 3.0}, {{{1, 0, 1.4}, 19.5}, {{-1, 0, 2}, 21.5}}, p(kSide));
            for (int side : {-1, 1})
                sc.CutBox(f, {0, side * 9.7, 7.2}, {16.0, 2.8, 1.6}, {{{1, 0, 2}, 17.0}}, p(kSide));
            sc.Cylinder(f.At({-2, 0, 12.2}), f.At({-2, 0, 12.9}), 5.4, p(kGunmetal));
            Headlights(sc, f, 16.2, 5.5, 9.5, p);
        };
        d["bo_tank"] = t;
    }
    // A fortress walker: a heavy body on four legs.
    {
        TDesign t;
        t.len = 30, t.wid = 22, t.deck = 28;
        t.head = {7, 3.5, 28.6}, t.weapon = {-2, 0, 28.2}, t.control = {8, -3.5, 28}, t.engine = {-11, 0, 27};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {0, 0, 22.5}, {12.5, 9.0, 5.5}, {{{1, 0, 1}, 37.0}, {{-1, 0, 1}, 38.0}}, p(kSide));
            sc.Box(f, {11.5, 0, 24.0}, {0.4, 5.0, 1.4}, p(kGlass));
            for (int sx : {-1, 1})
                for (int sy : {-1, 1}) {
                    const TVec hip{sx * 8.5, sy * 8.5, 19}, knee{sx * 12.5, sy * 12.5, 14}, foot{sx * 11.0, sy * 11.5, 1.2};
                    sc.Sphere(f.At(hip), 2.6, p(kGunmetal));
                    sc.Capsule(f.At(hip), f.At(knee), 2.0, p(kSteel));
                    sc.Capsule(f.At(knee), f.At(foot), 1.7, p(kSteel));
                    sc.Ellipsoid(f, foot, {3.0, 3.0, 1.2}, p(kGunmetal));
                }
        };
        d["bo_walker"] = t;
    }
    // A behemoth's gun deck: a plated platform.
    {
        TDesign t;
        t.len = 20, t.wid = 20, t.deck = 6;
        t.head = {0, 3, 6.5}, t.weapon = {0, 0, 6.4}, t.control = {0, -4, 6.4}, t.engine = {-6, 0, 6};
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {0, 0, 3.2}, {10, 10, 3.0}, {{{1, 1, 0}, 15}, {{1, -1, 0}, 15}, {{-1, 1, 0}, 15}, {{-1, -1, 0}, 15}},
                      p(kSide));
            sc.Cylinder(f.At({0, 0, 6.0}), f.At({0, 0, 6.5}), 4.5, p(kGunmetal));
        };
        d["bo_gundeck"] = t;
    }
    return d;
}

const TDesign& DesignOf(const std::string& symbol, int32_t movement, int32_t wheel_count) {
    static const std::map<std::string, TDesign> designs = Designs();
    static std::map<std::string, TDesign> others;
    static std::mutex others_lock;
    if (auto it = designs.find(symbol); it != designs.end()) return it->second;
    // A chassis of another rule set: a plain box over its wheel anchors.
    const std::lock_guard<std::mutex> hold(others_lock);
    TDesign& t = others[symbol];
    if (!t.hull) {
        t.wheels.clear();
        for (int32_t i = 0; i < wheel_count && i < 6; ++i)
            t.wheels.push_back(movement == 1 || movement == 3 ? TVec{10.0 - 20.0 * i / std::max(1, wheel_count - 1), 0, 0}
                                                               : TVec{0, 0, 0});
        t.hull = [](TScene& sc, const TFrame3& f, const TPaint& p) {
            sc.CutBox(f, {0, 0, 8}, {13, 6.5, 3}, {{{1, 0, 1}, 14}}, p(kSide));
        };
    }
    return t;
}

// The hull's anchors at a stance: head, weapon, wheels 1-6, control part.
std::vector<TVec> HullAnchors(const TDesign& d, const TFrame3& f, const std::vector<TWheelUnit>& units) {
    std::vector<TVec> a = {f.At(d.head), f.At(d.weapon)};
    for (size_t i = 0; i < 6; ++i) {
        if (i < d.wheels.size() && i < units.size())
            a.push_back(f.At(d.wheels[i] + TVec{0, 0, AnchorHeight(units[i].symbol, units[i].kind)}));
        else
            a.push_back(f.At({0, 0, 1}));
    }
    a.push_back(f.At(d.control));
    return a;
}

// The running gear of a chassis, each unit from its ground point.
void AllGear(TScene& sc, const TFrame3& f, const TDesign& d, const std::vector<TWheelUnit>& units, const TPaint& paint) {
    for (size_t i = 0; i < d.wheels.size() && i < units.size(); ++i) {
        const double h = units[i].kind == 1 ? AnchorHeight(units[i].symbol, 1) : 0.0;
        RunningGear(sc, At(f, d.wheels[i] + TVec{0, 0, h}), units[i].symbol, units[i].kind, 0, 0, 0, paint);
    }
}

// The depth lift of frames drawn at an anchor (wheels, guns), so that
// their parts below the anchor keep a depth above zero; their own anchor
// carries it back.
constexpr int kPartLift = 8;

} // namespace

void ChassisFrames(const std::string& symbol, int32_t movement, const std::vector<TWheelUnit>& units,
                   std::vector<enc::TFrame>& body, std::vector<enc::TFrame>& shadows) {
    const TDesign& d = DesignOf(symbol, movement, static_cast<int32_t>(units.size()));
    for (int32_t frame = 1; frame <= 72; ++frame) {
        const TFrame3 f = HullFrame(StanceOf(frame));
        TScene hull;
        d.hull(hull, f, {});
        // The shadow falls from the hull with its running gear under it.
        TScene all;
        d.hull(all, f, {});
        AllGear(all, f, d, units, {});
        enc::TFrame shadow;
        body.push_back(VehicleFrame(hull, {}, HullAnchors(d, f, units)));
        VehicleFrame(all, {}, {}, &shadow);
        shadows.push_back(std::move(shadow));
    }
    // Frames 73-534: empty but for the burnt wreck at 89, 178, ... 534, one
    // for each direction, its running gear burnt with it.
    enc::TFrame empty;
    empty.width = empty.height = 1, empty.has_extra = true;
    empty.data = enc::EncodeZ({0}, {1}, 1, 1);
    enc::TFrame no_shadow = empty;
    no_shadow.data = enc::EncodeS({false});
    for (int32_t frame = 73; frame <= 534; ++frame) {
        if (frame % 89 != 0) {
            body.push_back(empty), shadows.push_back(no_shadow);
            continue;
        }
        TScene sc;
        // Sunk a little and tipped as it came to rest.
        TFrame3 g = HullFrame({6 * (frame / 89 - 1), 0});
        g.origin = g.origin + TVec{0, 0, -0.8};
        g.ax = Turned(g.ax, g.ay, 0.06), g.az = Turned(g.az, g.ay, 0.06);
        d.hull(sc, g, {true});
        AllGear(sc, g, d, units, {true});
        enc::TFrame shadow;
        body.push_back(VehicleFrame(sc, {}, {}, &shadow));
        shadows.push_back(shadow);
    }
}

namespace {

// A behemoth's hull at its frame: a broad hull over the seven hexes it
// stands on, its bow cut short, with heavy tracks along both sides, a
// raised bridge and the rings of its deck guns; the anchors of its own gun
// and of the six deck guns.
std::vector<TVec> PlatformHull(TScene& sc, const TFrame3& f, int32_t a) {
    sc.CutEllipsoid(f, {0, 0, 9}, {42, 30, 9}, {{{0, 0, -1}, -1.0}, {{1, 0, 0}, 35}}, kSide);
    sc.CutBox(f, {-6, 0, 17}, {16, 13, 3.0}, {{{1, 0, 1}, 18}}, kSide);
    sc.Box(f, {10, 0, 18.5}, {3, 6, 3.5}, kGunmetal);
    sc.Box(f, {13.2, 0, 20}, {0.3, 5, 1.3}, kGlass);
    for (int side : {-1, 1}) Track(sc, f, side * 26, 56, 9, 7, 0, {});
    std::vector<TVec> anchors;
    const auto deck = [&](int32_t offset, double r) {
        const double g = Yaw36(a + offset) - Yaw36(a);
        anchors.push_back(f.At({r * std::cos(g), r * std::sin(g), 18.5}));
    };
    deck(0, 30);
    for (const int32_t o : {4, 14, 22, 32}) deck(o, 24);
    for (const int32_t o : {8, 26}) deck(o, 17);
    for (size_t i = 1; i < anchors.size(); ++i) sc.Cylinder(anchors[i] - TVec{0, 0, 1}, anchors[i], 4.0, kGunmetal);
    return anchors;
}

} // namespace

void PlatformFrames(const std::string&, std::vector<enc::TFrame>& body, std::vector<enc::TFrame>& shadows) {
    for (int32_t a = 0; a < 36; ++a) {
        TScene sc;
        const std::vector<TVec> anchors = PlatformHull(sc, HullFrame({a, 0}), a);
        enc::TFrame shadow;
        body.push_back(VehicleFrame(sc, {}, anchors, &shadow));
        shadows.push_back(shadow);
    }
}

void WheelFrames(const std::string& symbol, int32_t kind, std::vector<enc::TFrame>& frames) {
    const int32_t count = kind == 3 ? 576 : 216;
    for (int32_t i = 0; i < count; ++i) {
        TScene sc;
        TFrame3 f;
        double phase = 0, ext = 0, stride = 0;
        double lift_z = 0; // the unit's own anchor above its origin
        if (kind == 1) {
            f = HullFrame({i % 36, 0});
            phase = (i / 36) % 3;
        } else if (kind == 3) {
            // Pads as the hull frames 1-216 (three tread phases), the leg
            // pushed out 3 and 6 pixels, then striding on its full leg.
            if (i < 216) {
                f = HullFrame(StanceOf(i % 72 + 1)), phase = i / 72;
            } else if (i < 360) {
                f = HullFrame(StanceOf((i - 216) % 72 + 1)), ext = i < 288 ? 4.5 : 9.0;
            } else {
                f = HullFrame({(i - 360) % 36, 0}), ext = 15.0, stride = ((i - 360) / 36) / 6.0;
            }
            lift_z = 5.0;
        } else {
            f = HullFrame(StanceOf(i % 72 + 1));
            phase = i / 72;
        }
        // Units other than axles are drawn from their ground point, below
        // their anchor (a leg's joint rises as it pushes out).
        if (kind != 1 && kind != 3) lift_z = AnchorHeight(symbol, kind);
        TFrame3 g = f;
        g.origin = f.At({0, 0, -lift_z});
        RunningGear(sc, g, symbol, kind, phase, ext, stride, {});
        TFrameStyle style;
        style.lift = kPartLift;
        frames.push_back(VehicleFrame(sc, style, {{0, 0, kind == 3 ? ext : 0.0}}));
    }
}

namespace {

// A gun on its ring: the frame's x along the barrel; the muzzles it fires from.
std::vector<TVec> Gun(TScene& sc, const TFrame3& f, const std::string& s, bool firing, double spin) {
    const auto barrel = [&](TVec from, double len, double r) {
        const TVec to = from + TVec{len, 0, 0};
        sc.Cylinder(f.At(from), f.At(to), r, kGunmetal);
        return f.At(to);
    };
    std::vector<TVec> muzzles;
    const bool borealan = s.rfind("bo_", 0) == 0, qadiri = s.rfind("qa_", 0) == 0;
    if (s.find("mgun") != std::string::npos) { // twin light barrels on a pintle behind a shield
        sc.Cylinder(f.At({0, 0, 0}), f.At({0, 0, 2.0}), 1.4, kGunmetal);
        sc.Box(f, {0.5, 0, 3.0}, {2.0, 1.6, 1.1}, kSide);
        sc.Box(f, {2.6, 0, 3.4}, {0.3, 2.6, 1.8}, kSide);
        muzzles.push_back(barrel({2.5, 0.8, 3.0}, 7.0, 0.45));
        muzzles.push_back(barrel({2.5, -0.8, 3.0}, 7.0, 0.45));
    } else if (s.find("rocket") != std::string::npos) { // a box of tubes tipped up
        TFrame3 g = f;
        g.ax = Turned(f.ax, f.ay, -0.25), g.az = Turned(f.az, f.ay, -0.25);
        sc.Cylinder(f.At({0, 0, 0}), f.At({0, 0, 1.6}), 2.8, kGunmetal);
        sc.Box(g, {0.5, 0, 4.0}, {4.5, 3.6, 2.4}, kSide);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                const TVec m{5.1, c ? 1.7 : -1.7, r ? 5.2 : 2.8};
                sc.Disc(g.At(m - TVec{0.2, 0, 0}), g.At(m), g.ay, 1.0, 1.0, kRubber);
                muzzles.push_back(g.At(m));
            }
    } else if (s.find("mortar") != std::string::npos) { // a fat tube raised high
        sc.Cylinder(f.At({0, 0, 0}), f.At({0, 0, 2.0}), 3.2, kSide);
        const TVec top{4.0, 0, 9.0};
        sc.Cylinder(f.At({0, 0, 2.0}), f.At(top), 1.8, kGunmetal);
        muzzles.push_back(f.At(top));
    } else if (s.find("flamer") != std::string::npos) { // a wide nozzle over a fuel tank
        sc.Cylinder(f.At({-3.5, 0, 2.5}), f.At({-3.5, 0, 6.0}), 2.2, kVis);
        sc.Cylinder(f.At({0, 0, 0}), f.At({0, 0, 2.0}), 2.6, kSide);
        sc.Cone(f.At({0, 0, 3.0}), f.At({8.0, 0, 3.0}), 1.0, 1.7, kGunmetal);
        muzzles.push_back(f.At({8.5, 0, 3.0}));
    } else if (s.find("radar") != std::string::npos) { // a dish on a mast, turning
        const double mast = qadiri ? 9.0 : 5.0;
        sc.Cylinder(f.At({0, 0, 0}), f.At({0, 0, mast}), 0.7, kSteel);
        TFrame3 g = f;
        g.origin = f.At({0, 0, mast + 1.5});
        g.ax = Yawed(f.ax, spin), g.ay = Yawed(f.ay, spin);
        sc.Disc(g.At({0.6, 0, 0}), g.At({-0.2, 0, 0}), g.ay, 4.0, 2.6, kSteel);
        muzzles.push_back(g.At({1, 0, 0}));
    } else if (s.find("crane") != std::string::npos || s.find("builder") != std::string::npos) {
        // A boom raised over the deck with its hook.
        sc.Cylinder(f.At({0, 0, 0}), f.At({0, 0, 1.8}), 3.0, kGunmetal);
        sc.Box(f, {0, 0, 3.0}, {2.2, 1.8, 1.2}, kVis);
        const TVec tip{12.0, 0, 10.0};
        sc.Capsule(f.At({0, 0, 3.5}), f.At(tip), 0.9, kVis);
        sc.Capsule(f.At(tip), f.At(tip + TVec{0, 0, -6.0}), 0.2, kGunmetal);
        sc.Box(f, tip + TVec{0, 0, -6.6}, {0.7, 0.4, 0.6}, kSteel);
        muzzles.push_back(f.At(tip));
    } else if (s.find("relay") != std::string::npos || s.find("link") != std::string::npos) {
        sc.Cylinder(f.At({0, 0, 0}), f.At({0, 0, 10.0}), 0.6, kSteel);
        for (int k = 0; k < 3; ++k) sc.Box(f, {0, 0, 4.0 + 2.5 * k}, {0.3, 3.0 - 0.7 * k, 0.25}, kSteel);
        sc.Sphere(f.At({0, 0, 10.5}), 0.9, kLit);
        muzzles.push_back(f.At({0, 0, 10.5}));
    } else if (s.find("sibrocket") != std::string::npos) { // a great rocket on its rail
        sc.Box(f, {-2, 0, 1.2}, {9, 1.8, 1.2}, kGunmetal);
        sc.Cylinder(f.At({-9, 0, 4.2}), f.At({7, 0, 4.2}), 2.2, kWhite);
        sc.Cone(f.At({7, 0, 4.2}), f.At({11, 0, 4.2}), 2.2, 0.3, kSide);
        for (int k = 0; k < 6; ++k) muzzles.push_back(f.At({-9.5, 1.6 * std::cos(k * kPi / 3), 4.2 + 1.6 * std::sin(k * kPi / 3)}));
    } else if (s.find("crusher") != std::string::npos) { // jaws ahead of the hull
        for (int side : {-1, 1}) sc.CutBox(f, {4.0, side * 3.0, 1.5}, {4.5, 0.8, 2.4}, {{{1, side * 0.6, 0}, 3.5}}, kSteel);
        muzzles.push_back(f.At({8.0, 0, 1.5}));
    } else if (s.find("lapser") != std::string::npos || s.find("bite") != std::string::npos) {
        sc.Sphere(f.At({0, 0, 2}), 2.0, kGlass);
        muzzles.push_back(f.At({2, 0, 2}));
    } else {
        // A turret with its gun: light or heavy, round for the Qadiri,
        // angular for the Borealans.
        const bool heavy = s.find("hgun") != std::string::npos || s.find("hcannon") != std::string::npos ||
                           s.find("deckgun") != std::string::npos;
        const double r = heavy ? 5.6 : 4.4, h = heavy ? 3.6 : 3.0, len = heavy ? 13.5 : 9.5;
        if (qadiri) {
            sc.CutEllipsoid(f, {0, 0, 0.2}, {r * 1.05, r, h + 0.8}, {{{0, 0, -1}, -0.2}}, kSide);
        } else if (borealan) {
            sc.CutBox(f, {-0.5, 0, h / 2 + 0.2}, {r, r * 0.85, h / 2}, {{{1, 0, 1}, r + 0.6}, {{-1, 0, 1}, r + 1.2}}, kSide);
        } else {
            sc.Cone(f.At({0, 0, 0.2}), f.At({0, 0, h}), r, r * 0.8, kSide);
            sc.Box(f, {-r * 0.9, 0, h * 0.6}, {1.3, r * 0.6, h * 0.4}, kSide);
        }
        sc.Box(f, {r * 0.85, 0, h * 0.6}, {0.9, 1.5, 1.0}, kGunmetal);
        muzzles.push_back(barrel({r * 0.9, 0, h * 0.6}, len, heavy ? 1.05 : 0.75));
        if (heavy) sc.Cylinder(muzzles.back() - f.Dir({1.5, 0, 0}), muzzles.back(), 1.35, kGunmetal);
    }
    if (firing)
        for (const TVec& m : muzzles) sc.Sphere(m + f.Dir({0.8, 0, 0}), 1.2, kGlow);
    return muzzles;
}

} // namespace

void WeaponFrames(const std::string& symbol, int32_t rotate_type, int32_t discharge, std::vector<enc::TFrame>& frames) {
    // Frames by what the view asks of each rotation type: the body's 72
    // frames (fixed), 36 turret angles (gyro, spinning, and the kinds it
    // does not draw), angles with tilted rings from 73 (free), angles with
    // firing blocks 216 and 432 further (limited).
    int32_t count = 36;
    if (rotate_type == 1) count = 72;
    if (rotate_type == 3) count = 288;
    if (rotate_type == 2) count = 252 + (discharge == 2 ? 432 : discharge == 1 ? 216 : 0);
    for (int32_t i = 0; i < count; ++i) {
        TFrame3 f;
        bool firing = false;
        double spin = 0;
        if (rotate_type == 1) {
            f = HullFrame(StanceOf(i + 1));
        } else if (rotate_type == 3 && i >= 72) {
            // The ring tips down towards hex direction q.
            const int32_t q = (i - 72) / 36, g = (i - 72) % 36;
            f = HullFrame({g, 0});
            const TVec down = Yawed({1, 0, 0}, Yaw36(6 * q)), axis = Cross({0, 0, 1}, down);
            f.ax = Turned(f.ax, axis, 2 * kTiltStep), f.ay = Turned(f.ay, axis, 2 * kTiltStep);
            f.az = Turned(f.az, axis, 2 * kTiltStep);
        } else if (rotate_type == 7) {
            f = HullFrame({0, 0});
            spin = Yaw36(i) - Yaw36(0);
        } else {
            f = HullFrame({(i % 252) % 36, 0});
            firing = rotate_type == 2 && i >= 252;
        }
        TScene sc;
        const std::vector<TVec> muzzles = Gun(sc, f, symbol, firing, spin);
        TFrameStyle style;
        style.lift = 2;
        std::vector<TVec> anchors = muzzles;
        if (anchors.size() < 2) anchors.push_back(anchors.empty() ? TVec{0, 0, 1} : anchors[0]);
        frames.push_back(VehicleFrame(sc, style, anchors));
    }
}

namespace {

// An open bay over a hull's rear deck with its load of crates; the anchor
// of its middle.
TVec CargoBay(TScene& sc, const TFrame3& f, const TDesign& d) {
    const double l = d.len * 0.22, w = d.wid * 0.4, z = d.weapon.z;
    const TVec c{d.weapon.x, 0, z + 1.5};
    for (int side : {-1, 1}) sc.Box(f, c + TVec{0, side * w, 0}, {l, 0.35, 1.6}, kSide);
    for (int end : {-1, 1}) sc.Box(f, c + TVec{end * l, 0, 0}, {0.35, w, 1.6}, kSide);
    sc.Box(f, c + TVec{0, 0, -1.3}, {l, w, 0.3}, kGunmetal);
    sc.Box(f, c + TVec{-l * 0.4, w * 0.35, 0.6}, {l * 0.45, w * 0.5, 1.4}, kWood);
    sc.Box(f, c + TVec{l * 0.45, -w * 0.3, 0.3}, {l * 0.4, w * 0.45, 1.1}, kWood);
    return f.At(c);
}

} // namespace

void ChassisWeaponFrames(const std::string& weapon, const std::string& chassis, std::vector<enc::TFrame>& frames) {
    const TDesign& d = DesignOf(chassis, 1, 0);
    (void)weapon;
    for (int32_t frame = 1; frame <= 72; ++frame) {
        const TFrame3 f = HullFrame(StanceOf(frame));
        TScene sc;
        const TVec anchor = CargoBay(sc, f, d);
        frames.push_back(VehicleFrame(sc, {}, {anchor}));
    }
}

void EngineFrames(const std::string& chassis, const std::string& engine, std::vector<enc::TFrame>& frames) {
    const TDesign& d = DesignOf(chassis, 1, 0);
    for (int32_t i = 0; i < 216; ++i) {
        const TFrame3 f = HullFrame(StanceOf(i % 72 + 1));
        const int32_t phase = i / 72;
        TScene sc;
        const TVec e = d.engine;
        if (engine.find("sun") != std::string::npos) { // a solar panel tipped to the sky
            TFrame3 g = At(f, e + TVec{0, 0, 1.5});
            g.ax = Turned(g.ax, g.ay, -0.35), g.az = Turned(g.az, g.ay, -0.35);
            sc.Box(g, {0, 0, 0}, {3.0, d.wid * 0.3, 0.3}, kGlass);
            sc.Box(g, {0, 0, 0.32}, {0.15, d.wid * 0.3, 0.05}, kSteel);
            if (phase == 1) sc.Sphere(g.At({1.0, 1.5, 0.4}), 0.5, kHighlight);
        } else if (engine.find("sib") != std::string::npos) { // a crystal glowing in its cage
            sc.Cylinder(f.At(e), f.At(e + TVec{0, 0, 4.0}), 1.9, kGunmetal);
            sc.CutBox(At(f, e + TVec{0, 0, 3.0}), {0, 0, 0}, {1.4, 1.4, 2.4},
                      {{{1, 1, 0}, 1.8}, {{-1, 1, 0}, 1.8}, {{1, -1, 0}, 1.8}, {{-1, -1, 0}, 1.8}}, phase == 1 ? kLit : kGlass);
        } else { // an exhaust stack, its mouth glowing as it runs
            const TVec top = e + TVec{-0.5, 0, 5.0};
            sc.Cylinder(f.At(e), f.At(top), 0.9, kGunmetal);
            sc.Cylinder(f.At(top), f.At(top + TVec{0, 0, 0.4}), 1.1, phase == 2 ? kGlow : kRubber);
        }
        TFrameStyle style;
        style.lift = 1; // over the hull it stands on
        frames.push_back(VehicleFrame(sc, style, {}));
    }
}

void ControlFrames(const std::string& chassis, const std::string& control, std::vector<enc::TFrame>& frames) {
    const TDesign& d = DesignOf(chassis, 1, 0);
    for (int32_t i = 0; i < 216; ++i) {
        const TFrame3 f = HullFrame(StanceOf(i % 72 + 1));
        const int32_t phase = i / 72;
        TScene sc;
        const TVec c = d.control;
        if (control.find("rem") != std::string::npos) { // a whip aerial on its box
            sc.Box(f, c + TVec{0, 0, 0.8}, {1.2, 1.0, 0.8}, kGunmetal);
            sc.Capsule(f.At(c + TVec{0, 0, 1.5}), f.At(c + TVec{-1.5, 0, 9.0}), 0.25, kSteel);
            sc.Sphere(f.At(c + TVec{-1.5, 0, 9.2}), 0.6, phase == 1 ? kGlow : kLit);
        } else if (control.find("cpu") != std::string::npos || control.find("drone") != std::string::npos) {
            // A sensor dome with a lamp.
            sc.CutEllipsoid(f, c, {2.0, 2.0, 1.8}, {{{0, 0, -1}, 0}}, kGlass);
            sc.Sphere(f.At(c + TVec{0, 0, 2.0}), 0.5, phase == 2 ? kGlow : kLit);
        } else if (control.find("man") != std::string::npos) { // the driver's hatch ring
            sc.Cylinder(f.At(d.head + TVec{0, 0, -0.6}), f.At(d.head + TVec{0, 0, 0.2}), 2.6, kGunmetal);
        }
        TFrameStyle style;
        style.lift = 1;
        frames.push_back(VehicleFrame(sc, style, {f.At(c)}));
    }
}

TScene VehicleScene(const TVehicleModel& m, int32_t angle) {
    TScene sc;
    const TFrame3 f = HullFrame({angle, 0});
    TVec gun_at;
    if (m.platform) {
        gun_at = PlatformHull(sc, f, angle)[0];
    } else {
        const TDesign& d = DesignOf(m.chassis, m.movement, static_cast<int32_t>(m.units.size()));
        d.hull(sc, f, {});
        AllGear(sc, f, d, m.units, {});
        if (m.cargo_bay) CargoBay(sc, f, d);
        gun_at = f.At(d.weapon);
    }
    // The view draws no gun for the kinds that turn with the driver's head
    // or push as a blade.
    if (!m.weapon.empty() && !m.cargo_bay && m.rotate_type != 5 && m.rotate_type != 6) {
        TFrame3 g = f;
        g.origin = gun_at;
        Gun(sc, g, m.weapon, false, 0);
    }
    sc.Scale({kVehicleScale, kVehicleScale, kVehicleScale});
    return sc;
}

} // namespace korv::tools::pictures
