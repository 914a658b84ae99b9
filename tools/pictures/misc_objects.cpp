#include "tools/pictures/misc_objects.h"

#include <cmath>

#include "graphics/fixed_sprites.h"
#include "tools/pictures/figure_people.h"
#include "tools/pictures/object_palette.h"
#include "tools/pictures/pictograms.h"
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

// A 5 x 7 font: digits 0-9, '/', then letters A-O for the codes of the
// classes the placeholder writes.
constexpr const char* kGlyphs[26] = {
    "01110100011001110101110011000101110", "00100011000010000100001000010001110", "01110100010000100010001000100011111",
    "11110000010000101110000010000111110", "00010001100101010010111110001000010", "11111100001111000001000011000101110",
    "00110010001000011110100011000101110", "11111000010001000100010000100001000", "01110100011000101110100011000101110",
    "01110100011000101111000010001001100", "00001000100001000100010001000010000", "00000000000000000000000000000000000",
    "01110100011000111111100011000110001", "11110100011000111110100011000111110", "01110100011000010000100001000101110",
    "11100100101000110001100011001011100", "11111100001000011110100001000011111", "11111100001000011110100001000010000",
    "01110100011000010111100011000101111", "10001100011000111111100011000110001", "01110001000010000100001000010001110",
    "00111000100001000010000101001001100", "10001100101010011000101001001010001", "10000100001000010000100001000011111",
    "10001110111010110101100011000110001", "10001110011010110011100011000110001"};

// The digits the view writes over units (group numbers, a placeholder's
// codes): glyph k is frame k + 1, in palette entry 3 with a dark rim.
std::vector<enc::TFrame> Digits() {
    std::vector<enc::TFrame> frames;
    for (const char* g : kGlyphs) {
        constexpr int w = 7, h = 9;
        std::vector<uint8_t> idx(w * h, 0), depth(w * h, 1);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (g[y * 5 + x] == '1')
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            uint8_t& c = idx[static_cast<size_t>((y + 1 + dy) * w + x + 1 + dx)];
                            if (c == 0) c = Shade(kOutline, 0);
                        }
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (g[y * 5 + x] == '1') idx[static_cast<size_t>((y + 1) * w + x + 1)] = 3;
        enc::TFrame f;
        f.width = w, f.height = h, f.ox = -3, f.oy = -8, f.has_extra = true;
        f.data = enc::EncodeZ(idx, depth, w, h);
        frames.push_back(f);
    }
    return frames;
}

// The letters of the input indicator, frames 1-6 of its set: L (left
// released), D (a drag ended), R (right released), s, c and a (Shift, Ctrl
// and Alt held), in yellow with a dark rim, each 9 pixels high so that a
// column of them stacks 10 pixels apart.
std::vector<enc::TFrame> ClickLetters() {
    constexpr const char* kLetters[6] = {
        "10000100001000010000100001000011111", "11100100101000110001100011001011100",
        "11110100011000111110101001001010001", "00000000000111010000011100000111110",
        "00000000000111010000100001000101110", "00000000000111000001011111000101111"};
    std::vector<enc::TFrame> frames;
    for (const char* g : kLetters) {
        constexpr int w = 7, h = 9;
        std::vector<uint32_t> px(w * h, 0);
        const auto on = [&](int x, int y) { return x >= 0 && y >= 0 && x < 5 && y < 7 && g[y * 5 + x] == '1'; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool rim = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) rim = rim || on(x - 1 + dx, y - 1 + dy);
                if (on(x - 1, y - 1)) px[static_cast<size_t>(y * w + x)] = 0xFFFFE466;
                else if (rim) px[static_cast<size_t>(y * w + x)] = 0xC0181410;
            }
        enc::TFrame f;
        f.width = w, f.height = h, f.ox = -3, f.oy = -h;
        f.data = enc::EncodeAFromARGB(px);
        frames.push_back(f);
    }
    return frames;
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
    // The loads people carry in their hands, the same for every carrier kind.
    for (int32_t load = 1; load <= 4; ++load) {
        std::vector<enc::TFrame> frames, shadows;
        LoadFrames(load, frames, shadows);
        for (int32_t k = 0; k < 7; ++k) Put(out, CarriedBoxSpriteName(k, load), frames, shadows);
    }
    // The marks over units and buildings: each logo the pictogram of what
    // it tells, pulsing over its eight frames; the waypoint flag and the
    // speech bubble.
    const struct {
        const char* logo;
        const char* pictogram;
        uint32_t ink;
    } logos[] = {{"sib", "@siberium", 0xFF64E1EB},        {"ropa", "@oil", 0xFF505058},
                 {"lab", "@science", 0xFFE8E8F0},         {"mech", "@mechanics", 0xFFE0E0E0},
                 {"mina", "PlaceExp", 0xFFE06040},        {"mina_remote", "PlaceDelayedCharge", 0xFFE06040},
                 {"exten", "FactoryAddExtension", 0xFFE0E0E0}, {"teleportexit", "PlaceTeleportExit", 0xFFB080F0},
                 {"teleport", "B_Teleport", 0xFFB080F0},  {"power_0", "@energy", 0xFF606060},
                 {"power_1", "@energy", 0xFFC0A030},      {"power_2", "@energy", 0xFFF0D040},
                 {"power_3", "@energy", 0xFFFFF080},      {"benzin", "@oil", 0xFFD09030},
                 {"area_0", "Hold", 0xFFE0E0E0},          {"area_1", "Hold", 0xFF80E080},
                 {"area_2", "Hold", 0xFFE0E080},          {"area_3", "Hold", 0xFFE0A060},
                 {"area_4", "Hold", 0xFFE06060},          {"auto", "Maintenance", 0xFFE0E0E0},
                 {"remote", "LinkToCT", 0xFFE0E0E0},      {"weapon", "Attack", 0xFFE0E0E0},
                 {"ape", "LR_ApeLang", 0xFFC08850},       {"biodetect", "LR_BioDet", 0xFF80D070},
                 {"sibdetect", "LR_SibDet", 0xFF64E1EB}};
    const auto marks = [&](const std::string& name, const char* pictogram, uint32_t ink, int size) {
        std::vector<enc::TFrame> frames;
        for (int32_t i = 0; i < 8; ++i) {
            const double s = size - 2 + 2 * std::fabs(std::sin(i * kPi / 8));
            const std::vector<uint32_t> px = PictogramPicture(pictogram, size + 4, size + 4, s, ink, 0xFFFAB43C);
            enc::TFrame f;
            f.width = f.height = static_cast<uint16_t>(size + 4);
            f.ox = f.oy = static_cast<int16_t>(-(size + 4) / 2);
            f.data = enc::EncodeAFromARGB(px);
            frames.push_back(f);
        }
        out[name + ".gma"] = enc::WritePicSet('A', frames);
    };
    for (const auto& l : logos) marks(std::string("misc\\loga\\logo_") + l.logo, l.pictogram, l.ink, 16);
    marks("misc\\talk", "@talk", 0xFFF4F4F0, 14);
    out["misc\\textiky.gma"] = enc::WritePicSet('A', ClickLetters());
    Put(out, "people\\sada", Digits(), {});
    // The entrance of a building being placed: a ring on its hex around a
    // step, in greys the game turns red or green.
    {
        constexpr int w = 26, h = 16;
        std::vector<uint32_t> px(static_cast<size_t>(w * h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
                const double r = std::sqrt(dx * dx + dy * dy);
                if (r > 0.72 && r <= 1.0) px[static_cast<size_t>(y * w + x)] = 0xFFE8E8E8;
                else if (std::fabs(dx) < 0.3 && std::fabs(dy) < 0.35) px[static_cast<size_t>(y * w + x)] = 0xFFB0B0B0;
            }
        const std::vector<uint16_t> palette = enc::BuildPalette({&px});
        enc::TFrame f;
        f.width = w, f.height = h, f.ox = -w / 2, f.oy = -h / 2, f.has_extra = true;
        f.data = enc::EncodeXFromARGB(px, palette);
        out["misc\\b-enter.gmx"] = enc::WritePicSet('X', {f});
        out["misc\\b-enter.p16"] = enc::WriteP16(palette);
    }
    marks("misc\\vlajka", "@flag", 0xFFE04040, 14);
    return out;
}

} // namespace korv::tools::pictures
