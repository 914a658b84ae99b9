#include "tools/pictures/misc_objects.h"

#include <cmath>

#include "tools/pictures/object_palette.h"
#include "tools/pictures/scene_frames.h"
#include "tools/pictures/solid_scene.h"

namespace korv::tools::pictures {

namespace enc = korv::spriteenc;

namespace {

// Where the pieces of a pile of n (1-5) lie: a row of three, then two on top.
TVec PileSpot(int32_t i) {
    constexpr double kSpots[5][3] = {{0, 0, 0}, {6.5, 0.5, 0}, {-6.5, -0.5, 0}, {3.2, 0.2, 1}, {-3.2, -0.2, 1}};
    return {kSpots[i][0], kSpots[i][1], kSpots[i][2]};
}

// A pile of amount pieces of a resource (1 crates, 2 barrels, 3 crystals).
void Pile(TScene& sc, int32_t resource, int32_t amount, double yaw) {
    const TFrame3 f = YawFrame({0, 0, 0}, yaw);
    for (int32_t i = 0; i < amount; ++i) {
        const TVec s = PileSpot(i);
        switch (resource) {
        case 2: { // an oil barrel with its hoops
            const TVec base = s + TVec{0, 0, s.z * 6.5};
            sc.Cylinder(f.At(base), f.At(base + TVec{0, 0, 6.5}), 2.8, kGunmetal);
            for (double h : {1.5, 5.0}) sc.Cylinder(f.At(base + TVec{0, 0, h}), f.At(base + TVec{0, 0, h + 0.5}), 2.95, kVis);
            break;
        }
        case 3: { // a crystal of siberium
            const TVec base = s + TVec{0, 0, s.z * 5.0};
            TFrame3 g = YawFrame(f.At(base + TVec{0, 0, 3.5}), yaw + 0.4 * i);
            sc.CutBox(g, {0, 0, 0}, {2.2, 2.2, 3.6}, {{{1, 1, 0.6}, 3.0}, {{-1, 1, 0.6}, 3.0}, {{1, -1, 0.6}, 3.0}, {{-1, -1, 0.6}, 3.0},
                                                    {{1, 1, -0.6}, 3.0}, {{-1, 1, -0.6}, 3.0}, {{1, -1, -0.6}, 3.0}, {{-1, -1, -0.6}, 3.0}},
                      kGlass);
            break;
        }
        default: { // a crate of cans, banded
            const TVec c = s + TVec{0, 0, s.z * 6.0 + 3.0};
            sc.Box(f, c, {3.0, 3.0, 3.0}, kWood);
            sc.Box(f, c, {3.1, 0.4, 3.1}, kLeather);
            sc.Box(f, c, {0.4, 3.1, 3.1}, kLeather);
            break;
        }
        }
    }
}

// An artefact: a stone of power on its plinth, its glow pulsing by the frame.
void Artefact(TScene& sc, int32_t kind, int32_t frame) {
    sc.Cylinder({0, 0, 0}, {0, 0, 2.0}, 4.0, kStone);
    const bool glow = frame % 4 < 2;
    switch (kind) {
    case 1: sc.Sphere({0, 0, 5.5}, 3.2, glow ? kLit : kGlass); break;
    case 2:
        sc.CutBox(TFrame3{}, {0, 0, 6}, {2.4, 2.4, 4}, {{{1, 1, 0}, 2.8}, {{-1, 1, 0}, 2.8}, {{1, -1, 0}, 2.8}, {{-1, -1, 0}, 2.8}},
                  glow ? kGlow : kGlass);
        break;
    case 3: sc.Disc({0, -0.6, 6.5}, {0, 0.6, 6.5}, {1, 0, 0}, 4.0, 4.0, glow ? kLit : kSteel); break;
    case 4: sc.Cone({0, 0, 2}, {0, 0, 11}, 3.0, 0.4, glow ? kGlow : kGunmetal); break;
    default:
        for (int k = 0; k < 3; ++k) sc.Sphere({2.2 * std::cos(k * 2.1), 2.2 * std::sin(k * 2.1), 4.5 + k}, 1.6, glow ? kLit : kGlass);
        break;
    }
}

// The flag's cloth waving on its mast top, the mast's head at the frame's
// anchor; at angle a (36) for a flag carried on a vehicle.
void Cloth(TScene& sc, int32_t phase, double yaw) {
    const TFrame3 f = YawFrame({0, 0, 0}, yaw);
    sc.Cylinder(f.At({0, 0, -4}), f.At({0, 0, 1}), 0.4, kSteel);
    for (int k = 0; k < 7; ++k) {
        const double x0 = 0.5 + k * 1.5;
        const double w = 1.2 * std::sin(phase * kPi / 6 + k * 0.8);
        sc.Box(f, {x0 + 0.75, w, -2.2 - 0.08 * k}, {0.8, 0.35, 2.6}, kSide);
    }
}

void Put(std::map<std::string, std::vector<uint8_t>>& out, const std::string& name, const std::vector<enc::TFrame>& frames,
         const std::vector<enc::TFrame>& shadows) {
    out[name + ".gmz"] = enc::WritePicSet('Z', frames);
    out[name + ".p16"] = ObjectPalette({1});
    if (!shadows.empty()) out[name + ".gms"] = enc::WritePicSet('S', shadows);
}

} // namespace

std::map<std::string, std::vector<uint8_t>> SampleMiscObjectFiles() {
    std::map<std::string, std::vector<uint8_t>> out;
    // Crates: frame d x 5 + 6 - amount of direction d.
    for (int32_t r = 1; r <= 3; ++r) {
        std::vector<enc::TFrame> frames;
        for (int32_t d = 0; d < 6; ++d)
            for (int32_t k = 0; k < 5; ++k) {
                TScene sc;
                Pile(sc, r, 5 - k, Yaw36(6 * d));
                frames.push_back(SceneFrame(sc, {}, {}));
            }
        Put(out, "misc\\box" + std::to_string(r), frames, {});
    }
    for (int32_t a = 1; a <= 5; ++a) {
        std::vector<enc::TFrame> frames;
        for (int32_t i = 0; i < 8; ++i) {
            TScene sc;
            Artefact(sc, a, i);
            frames.push_back(SceneFrame(sc, {}, {}));
        }
        Put(out, "misc\\art" + std::to_string(a), frames, {});
    }
    for (const char* name : {"misc\\vlajka-vlajka", "misc\\vlajka-zerd"}) {
        std::vector<enc::TFrame> frames;
        for (int32_t i = 0; i < 12; ++i) {
            TScene sc;
            Cloth(sc, i, Yaw36(9));
            frames.push_back(SceneFrame(sc, {}, {}));
        }
        Put(out, name, frames, {});
    }
    std::vector<enc::TFrame> carried;
    for (int32_t a = 0; a < 36; ++a) {
        TScene sc;
        Cloth(sc, a % 12, Yaw36(a + 18));
        TFrameStyle style;
        style.lift = 6;
        carried.push_back(SceneFrame(sc, style, {}));
    }
    Put(out, "misc\\vlajka-wenna", carried, {});
    return out;
}

} // namespace korv::tools::pictures
