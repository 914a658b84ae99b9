#include "tools/pictures/figure_buildings.h"

#include <algorithm>
#include <cmath>

#include "tools/pictures/object_palette.h"
#include "tools/pictures/scene_frames.h"
#include "tools/pictures/solid_scene.h"

namespace korv::tools::pictures {

namespace enc = korv::spriteenc;

namespace {

constexpr double kTall = 1.7;

// The world point of a hex offset from the building's hex.
TVec HexPoint(int32_t dc, int32_t dr) { return {dc * 28.0 - dr * 14.0, -dr * 24.25, 0}; }

// What one frame shows.
struct TLook {
    double built = 1;  // how far the walls have risen (construction stages)
    bool site = false; // scaffolds and a foundation
    int32_t band = 1;  // 2 damaged, 3 wrecked
    bool lit = false;  // windows lit: at work or occupied
    int32_t nation = 1;
};

// The space a kind's footprint gives: its middle, the half sizes of the
// block that fits on it, and where its door goes.
struct TSite {
    TVec centre;
    double hx = 12, hy = 10;
    int32_t hexes = 1;
    TVec door{0, -1, 0}; // the side facing the first entrance
};

TSite SiteOf(const TBuildingKind& k) {
    TSite s;
    double lx = 1e9, hx = -1e9, ly = 1e9, hy = -1e9;
    TVec sum;
    for (const auto& [c, r] : k.shape) {
        const TVec p = HexPoint(c, r);
        sum = sum + p;
        lx = std::min(lx, p.x), hx = std::max(hx, p.x), ly = std::min(ly, p.y), hy = std::max(hy, p.y);
    }
    s.hexes = std::max<int32_t>(1, static_cast<int32_t>(k.shape.size()));
    s.centre = k.shape.empty() ? TVec{} : sum * (1.0 / s.hexes);
    // Hexes are 28 wide and 24 deep; the block keeps a little inside.
    s.hx = (hx - lx) / 2 + 10.5, s.hy = (hy - ly) / 2 + 9.0;
    if (s.hexes == 7) s.hx = 30, s.hy = 27;
    if (!k.entrances.empty()) {
        const TVec e = HexPoint(k.entrances[0].first, k.entrances[0].second) - s.centre;
        s.door = std::fabs(e.x) > std::fabs(e.y) * 1.3 ? TVec{e.x > 0 ? 1.0 : -1.0, 0, 0} : TVec{0, e.y > 0 ? 1.0 : -1.0, 0};
    }
    return s;
}

// A block of walls with its roof: kind 0 flat with a parapet, 1 gabled
// along x, 2 sawtooth, 3 dome, 4 gabled along y.
struct TBlock {
    TVec c;           // the middle of its ground plan
    double hx, hy, h; // half sizes and wall height
    int32_t roof = 1;
    double roof_h = 8;
    uint8_t wall = kConcrete, top = kSide;
};

void AddBlock(TScene& sc, const TBlock& b) {
    const TFrame3 f;
    sc.Box(f, b.c + TVec{0, 0, b.h / 2}, {b.hx, b.hy, b.h / 2}, b.wall);
    // A plinth and an eave band in the side's colour.
    sc.Box(f, b.c + TVec{0, 0, 1.0}, {b.hx + 0.4, b.hy + 0.4, 1.0}, kStone);
    sc.Box(f, b.c + TVec{0, 0, b.h - 0.8}, {b.hx + 0.25, b.hy + 0.25, 0.8}, kSide);
    const double z0 = b.h, z1 = b.h + b.roof_h, e = 1.2;
    switch (b.roof) {
    case 0:
        sc.Box(f, b.c + TVec{0, 0, z0 + 0.3}, {b.hx - 0.6, b.hy - 0.6, 0.3}, b.top);
        for (int s : {-1, 1}) {
            sc.Box(f, b.c + TVec{0, s * (b.hy - 0.5), z0 + 1.0}, {b.hx, 0.5, 1.0}, b.wall);
            sc.Box(f, b.c + TVec{s * (b.hx - 0.5), 0, z0 + 1.0}, {0.5, b.hy, 1.0}, b.wall);
        }
        break;
    case 2: { // sawtooth: teeth along y, their glazed faces to the south
        const int teeth = std::max(2, static_cast<int>(b.hy / 5));
        const double d = 2 * b.hy / teeth, m = (z1 - z0) / d;
        for (int t = 0; t < teeth; ++t) {
            const double y0 = b.c.y - b.hy + t * d, y1 = y0 + d;
            sc.CutBox(f, {b.c.x, (y0 + y1) / 2, (z0 + z1) / 2}, {b.hx + e * 0.5, d / 2, (z1 - z0) / 2},
                      {{{0, m, 1}, z1 + m * y0}}, b.top);
            sc.Box(f, {b.c.x, y0 - 0.05, (z0 + z1) / 2}, {b.hx - 1.0, 0.25, (z1 - z0) / 2 - 0.6}, kGlass);
        }
        break;
    }
    case 3: // a dome
        sc.CutEllipsoid(f, b.c + TVec{0, 0, z0}, {b.hx * 0.85, b.hy * 0.85, b.roof_h}, {{{0, 0, -1}, 0}}, b.top);
        break;
    case 4: { // gabled, the ridge along y, with rows of tiles and a ridge cap
        const double m = (z1 - z0) / (b.hx + e);
        sc.CutBox(f, b.c + TVec{0, 0, (z0 + z1) / 2}, {b.hx + e, b.hy + e, (z1 - z0) / 2},
                  {{{m, 0, 1}, z1 + m * b.c.x}, {{-m, 0, 1}, z1 - m * b.c.x}}, b.top);
        for (int side : {-1, 1})
            for (double t : {0.33, 0.66}) {
                const double x = b.c.x + side * (b.hx + e) * t, z = z1 - (z1 - z0) * t + 0.15;
                sc.Capsule({x, b.c.y - b.hy - e, z}, {x, b.c.y + b.hy + e, z}, 0.3, kSlate);
            }
        sc.Capsule(b.c + TVec{0, -b.hy - e, z1}, b.c + TVec{0, b.hy + e, z1}, 0.6, kSlate);
        break;
    }
    default: { // gabled, the ridge along x
        const double m = (z1 - z0) / (b.hy + e);
        sc.CutBox(f, b.c + TVec{0, 0, (z0 + z1) / 2}, {b.hx + e, b.hy + e, (z1 - z0) / 2},
                  {{{0, m, 1}, z1 + m * b.c.y}, {{0, -m, 1}, z1 - m * b.c.y}}, b.top);
        break;
    }
    }
}

// A row of windows along the south face (y = c.y - hy) and the west and east.
void Windows(TScene& sc, const TBlock& b, double z, int32_t n, bool lit, double size = 1.6) {
    const TFrame3 f;
    const uint8_t glass = lit ? kLit : kGlass;
    for (int32_t i = 0; i < n; ++i) {
        const double x = b.c.x - b.hx + 2 * b.hx * (i + 0.5) / n;
        sc.Box(f, {x, b.c.y - b.hy - 0.2, z}, {size, 0.3, size * 0.9}, glass);
    }
    for (int s : {-1, 1})
        for (int32_t i = 0; i < std::max(1, n / 2); ++i) {
            const double y = b.c.y - b.hy + 2 * b.hy * (i + 0.5) / std::max(1, n / 2);
            sc.Box(f, {b.c.x + s * (b.hx + 0.2), y, z}, {0.3, size, size * 0.9}, glass);
        }
}

// A door on the block's side towards dir.
void Door(TScene& sc, const TBlock& b, TVec dir, double w, double h) {
    const TFrame3 f;
    const TVec at = b.c + TVec{dir.x * (b.hx + 0.3), dir.y * (b.hy + 0.3), h / 2 + 0.2};
    const TVec half = std::fabs(dir.x) > 0 ? TVec{0.4, w / 2, h / 2} : TVec{w / 2, 0.4, h / 2};
    sc.Box(f, at, half, kWood);
    sc.Box(f, at + TVec{0, 0, h / 2 + 0.4}, std::fabs(dir.x) > 0 ? TVec{0.6, w / 2 + 0.6, 0.4} : TVec{w / 2 + 0.6, 0.6, 0.4},
           kSide);
}

void Crate(TScene& sc, TVec at, double s) {
    sc.Box(TFrame3{}, at + TVec{0, 0, s}, {s, s, s}, kWood);
    sc.Box(TFrame3{}, at + TVec{0, 0, s}, {s + 0.1, 0.25, s + 0.1}, kLeather);
}

void Chimney(TScene& sc, TVec base, double h, double r) {
    sc.Cone(base, base + TVec{0, 0, h}, r * 1.15, r, kBrick);
    sc.Cylinder(base + TVec{0, 0, h - 1.2}, base + TVec{0, 0, h}, r * 1.2, kGunmetal);
}

// The kind's building: its blocks and marks, by its class.
void Build(TScene& sc, const TBuildingKind& k, const TSite& s, const TLook& look) {
    const TVec c = s.centre;
    const double hx = s.hx, hy = s.hy;
    const bool lit = look.lit;
    const uint8_t wall = kConcrete;
    // Qadiri roofs are flat, Borealan roofs steep.
    const int32_t gable = k.nation == 2 ? 0 : 1;
    const double pitch = k.nation == 3 ? 1.4 : 1.0;
    switch (k.class_) {
    case 0: // depot: a store with a wide door and crates stacked outside
    case 1: {
        const TBlock b{c + TVec{0, 5, 0}, hx * 0.86, hy * 0.6, k.class_ == 1 ? 30.0 : 26.0, gable == 0 ? 0 : 4, 10 * pitch, wall};
        AddBlock(sc, b);
        Door(sc, b, {0, -1, 0}, 16, 14);
        Windows(sc, b, b.h * 0.75, 4, lit, 2.0);
        Crate(sc, c + TVec{-hx * 0.7, -hy * 0.72, 0}, 3.0);
        Crate(sc, c + TVec{-hx * 0.7 + 6.6, -hy * 0.72, 0}, 3.0);
        Crate(sc, c + TVec{-hx * 0.7 + 3.3, -hy * 0.72, 6.0}, 3.0);
        sc.Cylinder(c + TVec{hx * 0.68, -hy * 0.72, 0}, c + TVec{hx * 0.68, -hy * 0.72, 7}, 2.6, kGunmetal);
        sc.Cylinder(c + TVec{hx * 0.68 - 5.6, -hy * 0.76, 0}, c + TVec{hx * 0.68 - 5.6, -hy * 0.76, 7}, 2.6, kGunmetal);
        break;
    }
    case 2: { // workshop: a shed with a sawtooth roof and a gear on its gable
        const TBlock b{c + TVec{0, 3, 0}, hx * 0.86, hy * 0.62, 22, 2, 7, wall};
        AddBlock(sc, b);
        Door(sc, b, s.door, 11, 10);
        Windows(sc, b, 11, 3, lit, 1.9);
        const TVec g = c + TVec{-b.hx * 0.5, 3 - b.hy - 0.6, 16};
        sc.Disc(g, g + TVec{0, -0.6, 0}, {1, 0, 0}, 3.2, 3.2, kSteel);
        sc.Disc(g + TVec{0, -0.6, 0}, g + TVec{0, -0.9, 0}, {1, 0, 0}, 1.2, 1.2, kGunmetal);
        break;
    }
    case 3: { // factory: a great hall, sawtooth roof, chimney, side annex
        const TBlock hall{c + TVec{-4, 6, 0}, hx * 0.78, hy * 0.62, 30, 2, 8, wall};
        AddBlock(sc, hall);
        const TBlock annex{c + TVec{hx * 0.66, -hy * 0.35, 0}, hx * 0.28, hy * 0.32, 18, 0, 0, kBrick};
        AddBlock(sc, annex);
        Door(sc, hall, {0, -1, 0}, 16, 15);
        Windows(sc, hall, 21.0, 4, lit, 2.2);
        Chimney(sc, c + TVec{hx * 0.62, hy * 0.45, 0}, 52, 3.2);
        break;
    }
    case 4: { // armoury: a fortress block with slits and sandbags
        const TBlock b{c + TVec{0, 2, 0}, hx * 0.84, hy * 0.64, 22, 0, 0, wall};
        AddBlock(sc, b);
        for (int i = 0; i < 4; ++i)
            sc.Box(TFrame3{}, {c.x - b.hx + 2 * b.hx * (i + 0.5) / 4, c.y + 2 - b.hy - 0.2, 15}, {2.2, 0.3, 0.6}, kRubber);
        Door(sc, b, s.door, 7, 8);
        for (int i = -2; i <= 2; ++i)
            sc.Ellipsoid({c.x + i * 4.2, c.y - b.hy - 3.5, 1.3}, {2.2, 1.4, 1.3}, 0, kCloth);
        break;
    }
    case 5: { // barracks: a long house with rows of windows
        const TBlock b{c + TVec{0, 3, 0}, hx * 0.88, hy * 0.5, 20, 4, 9 * pitch, wall};
        AddBlock(sc, b);
        Windows(sc, b, 11.0, 6, lit, 1.6);
        Door(sc, b, {0, -1, 0}, 6, 9);
        break;
    }
    case 6: case 7: case 8: { // laboratories: a house under a dome with an aerial
        const bool hall = k.class_ != 6;
        const TBlock b{c + TVec{0, 2, 0}, hx * 0.78, hy * 0.62, hall ? 24.0 : 19.0, 3, hall ? 17.0 : 13.0, kWhite};
        TBlock d = b;
        d.top = kSide;
        AddBlock(sc, d);
        Windows(sc, b, b.h * 0.6, 3, lit);
        Door(sc, b, s.door, 6, 8);
        const TVec top = c + TVec{0, 0, b.h + b.roof_h};
        sc.Cylinder(top, top + TVec{0, 0, 7}, 0.5, kSteel);
        sc.Sphere(top + TVec{0, 0, 7.3}, 0.9, kLit);
        break;
    }
    case 9: case 10: case 11: case 12: case 13: case 14: case 15: { // laboratory wings
        const TBlock b{c, 8.5, 7.5, 9, 0, 0, kWhite};
        AddBlock(sc, b);
        const TVec top = c + TVec{0, 0, 10};
        switch (k.class_) {
        case 10: sc.Cylinder(top + TVec{0, 0, 1.5}, top + TVec{9, -2, 3.5}, 1.0, kGunmetal); break;
        case 11: sc.CutBox(TFrame3{}, top + TVec{0, 0, 4}, {2.5, 2.5, 4}, {{{1, 1, 0}, 3.2}, {{-1, 1, 0}, 3.2}, {{1, -1, 0}, 3.2}, {{-1, -1, 0}, 3.2}}, kGlass); break;
        case 12: sc.Disc(top + TVec{0, 0, 5}, top + TVec{0.8, -0.5, 4.2}, {0, 1, 0}, 4.5, 4.5, kSteel); break;
        case 13: sc.CutEllipsoid(TFrame3{}, top, {6, 5, 5}, {{{0, 0, -1}, 0}}, kGlass); break;
        case 14: sc.Disc(top + TVec{0, 0, 5}, top + TVec{0, -0.8, 5}, {1, 0, 0}, 5, 5, kGunmetal); break;
        case 15: sc.Cone(top, top + TVec{0, 0, 7}, 2.5, 1.2, kSteel), sc.Sphere(top + TVec{0, 0, 7.5}, 1.8, kGlass); break;
        default: sc.Box(TFrame3{}, top + TVec{0, 0, 1}, {2, 2, 1}, kGunmetal); break;
        }
        break;
    }
    case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 24: case 25: { // factory extensions
        const TBlock b{c, 8.5, 7.5, 8, 1, 5, wall};
        AddBlock(sc, b);
        const TVec top = c + TVec{0, 0, 13};
        switch (k.class_) {
        case 16: sc.Cylinder(top, top + TVec{8, -3, 1}, 1.2, kGunmetal); break;
        case 17: for (int i = 0; i < 3; ++i) sc.Disc(c + TVec{-5.0 + 5 * i, -8.2, 3}, c + TVec{-5.0 + 5 * i, -9.2, 3}, {1, 0, 0}, 2.2, 2.2, kRubber); break;
        case 18: for (int i = 0; i < 3; ++i) sc.Cylinder(top + TVec{-3.0 + 3 * i, 0, -1}, top + TVec{-1.0 + 3 * i, -2, 5}, 0.8, kWhite); break;
        case 19: sc.CutBox(TFrame3{}, top + TVec{0, 0, 2}, {2, 2, 3}, {{{1, 1, 0}, 2.6}, {{-1, 1, 0}, 2.6}, {{1, -1, 0}, 2.6}, {{-1, -1, 0}, 2.6}}, kGlass); break;
        default: sc.Disc(top + TVec{0, 0, 3}, top + TVec{0.6, -0.6, 2.4}, {0, 1, 0}, 4, 4, kSteel); break;
        }
        break;
    }
    case 26: { // combustion plant: a boiler house, two stacks and a tank
        const TBlock b{c + TVec{-3, 2, 0}, hx * 0.6, hy * 0.6, 14, gable, 6, kBrick};
        AddBlock(sc, b);
        Door(sc, b, s.door, 6, 8);
        Windows(sc, b, 9, 2, lit);
        Chimney(sc, c + TVec{-hx * 0.35, hy * 0.45, 0}, 32, 2.4);
        Chimney(sc, c + TVec{hx * 0.05, hy * 0.5, 0}, 28, 2.2);
        sc.Cylinder(c + TVec{hx * 0.55, -hy * 0.25, 0}, c + TVec{hx * 0.55, -hy * 0.25, 10}, 5, kSteel);
        sc.CutEllipsoid(TFrame3{}, c + TVec{hx * 0.55, -hy * 0.25, 10}, {5, 5, 2.5}, {{{0, 0, -1}, 0}}, kSteel);
        break;
    }
    case 27: { // solar plant: panels tipped to the sun on their frames
        for (int i = 0; i < 2; ++i) {
            TFrame3 f;
            f.origin = c + TVec{0, -4.0 + 8 * i, 6};
            f.ay = Turned({0, 1, 0}, {1, 0, 0}, 0.55), f.az = Turned({0, 0, 1}, {1, 0, 0}, 0.55);
            sc.Box(f, {0, 0, 0}, {10, 3.4, 0.35}, kGlass);
            for (int g = -2; g <= 2; ++g) sc.Box(f, {g * 4.0, 0, 0.38}, {0.15, 3.4, 0.05}, kSteel);
            sc.Box(f, {0, 0, -0.5}, {10.2, 3.6, 0.2}, kSide);
            for (int side : {-1, 1}) sc.Cylinder(c + TVec{side * 8.0, -4.0 + 8 * i, 0}, c + TVec{side * 8.0, -4.0 + 8 * i, 6}, 0.6, kGunmetal);
        }
        break;
    }
    case 28: { // siberium reactor: a domed hall with a glowing core and a cooling tower
        const TBlock b{c + TVec{-4, -2, 0}, hx * 0.55, hy * 0.55, 12, 3, 9, wall};
        AddBlock(sc, b);
        Door(sc, b, s.door, 6, 8);
        sc.Cone(c + TVec{hx * 0.5, hy * 0.4, 0}, c + TVec{hx * 0.5, hy * 0.4, 24}, 7.5, 5.0, kConcrete);
        sc.Cylinder(c + TVec{hx * 0.5, hy * 0.4, 23.4}, c + TVec{hx * 0.5, hy * 0.4, 24.2}, 5.4, kSide);
        sc.Sphere(c + TVec{-4, -2, 12 + 9.5}, 2.2, kLit);
        break;
    }
    case 29: { // oil pump: a pumpjack on its frame
        sc.Box(TFrame3{}, c + TVec{0, 0, 0.8}, {10, 6, 0.8}, kConcrete);
        sc.Capsule(c + TVec{-2, -2.5, 1}, c + TVec{0, 0, 13}, 0.8, kGunmetal);
        sc.Capsule(c + TVec{-2, 2.5, 1}, c + TVec{0, 0, 13}, 0.8, kGunmetal);
        sc.Box(TFrame3{}, c + TVec{0, 0, 14}, {9, 1.0, 1.0}, kSide);
        sc.CutEllipsoid(TFrame3{}, c + TVec{9.2, 0, 12.0}, {1.4, 1.2, 3.6}, {{{-1, 0, 0}, 0}}, kSide);
        sc.Capsule(c + TVec{9.8, 0, 9}, c + TVec{9.8, 0, 1.5}, 0.3, kGunmetal);
        sc.Box(TFrame3{}, c + TVec{-7.5, 0, 4}, {2.5, 2.5, 2.5}, kGunmetal);
        sc.Cylinder(c + TVec{-7.5, -1.5, 7}, c + TVec{-7.5, 1.5, 7}, 3.0, kSteel);
        break;
    }
    case 30: { // siberium mine: a headframe with its wheel over a shaft house
        const TBlock b{c + TVec{0, 3, 0}, 7, 5, 8, gable, 4, wall};
        AddBlock(sc, b);
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) sc.Capsule(c + TVec{sx * 6.0, -4 + sy * 3.0, 0}, c + TVec{sx * 1.5, -4, 22}, 0.6, kGunmetal);
        sc.Disc(c + TVec{0, -4.5, 22}, c + TVec{0, -3.5, 22}, {1, 0, 0}, 3.5, 3.5, kSteel);
        for (int i = 0; i < 3; ++i)
            sc.CutBox(TFrame3{}, c + TVec{-8.0 + 3 * i, -9, 1.6}, {1.4, 1.4, 1.8},
                      {{{1, 1, 0}, 1.8}, {{-1, 1, 0}, 1.8}, {{1, -1, 0}, 1.8}, {{-1, -1, 0}, 1.8}}, kGlass);
        break;
    }
    case 31: { // bunker: a low dome of concrete with a dark slit and sandbags
        sc.CutEllipsoid(TFrame3{}, c, {12, 10, 9}, {{{0, 0, -1}, 0}}, kConcrete);
        sc.CutEllipsoid(TFrame3{}, c, {12.3, 10.3, 9.3}, {{{0, 0, -1}, -4.5}, {{0, 0, 1}, 5.8}}, kRubber);
        sc.CutEllipsoid(TFrame3{}, c + TVec{0, 0, 7.5}, {4, 4, 2.0}, {{{0, 0, -1}, 0}}, kSide);
        for (int i = -2; i <= 2; ++i) sc.Ellipsoid({c.x + i * 4.0, c.y - 11.5, 1.2}, {2.1, 1.3, 1.2}, 0, kCloth);
        break;
    }
    case 32: case 33: { // turrets: a round tower under the turret the view draws on it
        sc.Cone(c, c + TVec{0, 0, 14}, 9.5, 8.0, wall);
        sc.Cylinder(c + TVec{0, 0, 13}, c + TVec{0, 0, 15}, 8.6, kSide);
        sc.Box(TFrame3{}, c + TVec{0, -8.8, 4}, {2.4, 0.6, 3.6}, kWood);
        if (k.class_ == 33) sc.Sphere(c + TVec{6, -4, 16}, 1.5, kGlass);
        break;
    }
    case 34: { // teleport: a ring gate on its platform
        sc.Cylinder(c, c + TVec{0, 0, 2}, std::min(hx, hy) * 0.85, kConcrete);
        for (int i = 0; i < 24; ++i) {
            const double a0 = i * kPi / 12, a1 = (i + 1) * kPi / 12;
            const TVec p0 = c + TVec{12 * std::cos(a0), 0, 14 + 12 * std::sin(a0)};
            const TVec p1 = c + TVec{12 * std::cos(a1), 0, 14 + 12 * std::sin(a1)};
            if (p0.z > 1.5 || p1.z > 1.5) sc.Capsule(p0, p1, 1.8, kSide);
        }
        sc.Disc(c + TVec{0, -0.3, 14}, c + TVec{0, 0.3, 14}, {1, 0, 0}, 9.5, 9.5, kLit);
        break;
    }
    case 35: { // outpost: a hut with a lookout post
        const TBlock b{c + TVec{-2, 2, 0}, 7.5, 6, 8, 1, 6, kWood};
        AddBlock(sc, b);
        Door(sc, b, s.door, 4, 6);
        for (int sx : {-1, 1}) sc.Capsule(c + TVec{8 + sx * 2.0, -5, 0}, c + TVec{8 + sx * 1.0, -5, 16}, 0.5, kWood);
        sc.Box(TFrame3{}, c + TVec{8, -5, 16.5}, {3, 3, 0.5}, kWood);
        sc.CutBox(TFrame3{}, c + TVec{8, -5, 20}, {3.4, 3.4, 1.8}, {{{0, 0.6, 1}, 21.0 - 3}, {{0, -0.6, 1}, 21.0 + 3}}, kSide);
        break;
    }
    case 36: { // control tower: a tall tower with a glass cabin and aerials
        const TBlock b{c + TVec{-hx * 0.3, 0, 0}, hx * 0.45, hy * 0.5, 10, 0, 0, wall};
        AddBlock(sc, b);
        const TVec t = c + TVec{hx * 0.35, hy * 0.1, 0};
        sc.Cylinder(t, t + TVec{0, 0, 30}, 3.5, wall);
        sc.Cone(t + TVec{0, 0, 30}, t + TVec{0, 0, 35}, 6.0, 5.0, kGlass);
        sc.Cylinder(t + TVec{0, 0, 35}, t + TVec{0, 0, 36.5}, 6.2, kSide);
        sc.Cylinder(t + TVec{0, 0, 36.5}, t + TVec{0, 0, 44}, 0.4, kSteel);
        break;
    }
    default: {
        const TBlock b{c, hx * 0.7, hy * 0.7, 12, gable, 7, wall};
        AddBlock(sc, b);
        Door(sc, b, s.door, 6, 8);
        break;
    }
    }
}

// A foundation and scaffold poles around a site.
void Site(TScene& sc, const TSite& s, double h) {
    sc.Box(TFrame3{}, s.centre + TVec{0, 0, 0.6}, {s.hx * 0.86, s.hy * 0.78, 0.6}, kEarth);
    const double x0 = s.hx * 0.86, y0 = s.hy * 0.78;
    for (int i = 0; i <= 4; ++i) {
        const double x = -x0 + 2 * x0 * i / 4;
        for (int side : {-1, 1}) sc.Capsule(s.centre + TVec{x, side * y0, 0}, s.centre + TVec{x, side * y0, h}, 0.45, kWood);
    }
    for (int side : {-1, 1}) {
        sc.Capsule(s.centre + TVec{-x0, side * y0, h * 0.5}, s.centre + TVec{x0, side * y0, h * 0.5}, 0.4, kWood);
        sc.Capsule(s.centre + TVec{-x0, side * y0, h}, s.centre + TVec{x0, side * y0, h}, 0.4, kWood);
    }
}

// The damage of a life band: soot, a roof broken open, rubble.
void Damage(TScene& sc, const TSite& s, int32_t band, double top) {
    if (band < 2) return;
    const TVec c = s.centre;
    // The roof and the upper walls broken open from the north-east.
    if (band == 3) {
        const TVec n = Normalised({0.5, 0.25, 1.0});
        sc.Cut(n, Dot(n, c + TVec{0, 0, top * 0.5}));
    }
    const int n = band == 3 ? 7 : 4;
    for (int i = 0; i < n; ++i) {
        const double a = i * 2.4, r = 0.55 + 0.1 * (i % 3);
        sc.Sphere(c + TVec{s.hx * r * std::cos(a), -s.hy * 0.95 + (i % 2) * 2.0, top * (0.15 + 0.12 * (i % 3))}, 2.4 + (i % 2),
                  kRubber);
    }
    if (band == 3)
        for (int i = 0; i < 5; ++i)
            sc.Ellipsoid(c + TVec{-s.hx * 0.6 + s.hx * 0.3 * i, -s.hy * 0.95 - 2.0, 0.8}, {2.6, 1.8, 1.6}, i * 0.7, kEarth);
}

} // namespace

void BuildingFrames(const TBuildingKind& k, std::vector<enc::TFrame>& body, std::vector<enc::TFrame>& shadows) {
    const TSite s = SiteOf(k);
    std::vector<TLook> looks;
    for (const TBuildingKind::TState& st : k.states) {
        TLook l;
        l.nation = k.nation;
        if (st.stage) {
            // Stage n of s rises from a foundation (n = 1) to the walls and
            // roof in their scaffold (n = s); the same pictures stand for
            // the building damaged.
            const int32_t n = std::max(1, k.stages);
            l.site = true;
            l.built = 0.2 + 0.8 * std::min(1.0, static_cast<double>(st.number) / n);
        } else {
            l.band = st.number;
            l.lit = !st.idle && (st.working || st.occupied);
        }
        looks.push_back(l);
    }
    TLook whole;
    whole.nation = k.nation;
    looks.push_back(whole);
    for (const TLook& l : looks) {
        TScene sc;
        Build(sc, k, s, l);
        // Buildings stand taller than their plan: their storeys over the
        // people beside them.
        sc.Scale({1, 1, kTall});
        TVec lo, hi;
        sc.Extent(lo, hi);
        const double top = std::max(4.0, hi.z);
        if (l.site && l.built < 1.0) sc.Cut({0, 0, 1}, top * l.built);
        Damage(sc, s, l.band, top);
        if (l.site) Site(sc, s, std::min(top, top * l.built + 4.0));
        // The anchor: the middle of the building's top as far as it has risen.
        const double risen = l.site ? std::min(top, top * l.built + 4.0) : top;
        enc::TFrame shadow;
        body.push_back(SceneFrame(sc, {}, {s.centre + TVec{0, 0, risen}}, &shadow));
        shadows.push_back(shadow);
    }
}

TScene BuildingScene(const TBuildingKind& k) {
    TLook whole;
    whole.nation = k.nation;
    whole.lit = true;
    TScene sc;
    Build(sc, k, SiteOf(k), whole);
    sc.Scale({1, 1, kTall});
    return sc;
}

void BuildingItemFrames(int32_t animation, std::vector<enc::TFrame>& frames) {
    // Items stand on the building's walls and roof: their depths are lifted
    // in front of the building's own.
    constexpr int kItemLift = 36;
    for (int32_t i = 0; i < 36; ++i) {
        TScene sc;
        std::vector<TVec> anchors;
        if (animation == 1) {
            // A flag on its mast, its cloth waving by the frame.
            sc.Cylinder({0, 0, 0}, {0, 0, 22}, 0.45, kSteel);
            for (int k = 0; k < 6; ++k) {
                const double x0 = 0.4 + k * 1.6, x1 = x0 + 1.6;
                const double w0 = 1.1 * std::sin(i * 0.35 + k * 0.9), w1 = 1.1 * std::sin(i * 0.35 + (k + 1) * 0.9);
                sc.Box(TFrame3{}, {(x0 + x1) / 2, (w0 + w1) / 2, 18.5 - k * 0.15}, {0.8, 0.35, 3.0}, kSide);
            }
        } else if (animation == 2) {
            // A turret ring turned to angle i, with the gun's anchor on top
            // and the gunner's seat behind.
            const TFrame3 f = YawFrame({0, 0, 0}, Yaw36(i));
            sc.Cylinder(f.At({0, 0, 0}), f.At({0, 0, 3}), 7.0, kSide);
            sc.Box(f, {-4, 0, 3.8}, {2.4, 3.6, 1.0}, kGunmetal);
            anchors = {f.At({1, 0, 3.2}), f.At({-4.5, 0, 4.6})};
        } else {
            // A crane arm on its post, swinging up from level over the frames.
            const double a = (kPi / 2) * (i % 36) / 35.0;
            sc.Cylinder({0, 0, 0}, {0, 0, 10}, 0.9, kGunmetal);
            const TVec tip{14 * std::cos(a), 0, 10 + 14 * std::sin(a)};
            sc.Capsule({0, 0, 10}, tip, 0.8, kVis);
            sc.Capsule(tip, tip - TVec{0, 0, 5}, 0.2, kGunmetal);
        }
        TFrameStyle style;
        style.lift = kItemLift;
        frames.push_back(SceneFrame(sc, style, anchors));
    }
}

} // namespace korv::tools::pictures
