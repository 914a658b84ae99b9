#include "tools/sample_grass.h"

#include <algorithm>
#include <cmath>

#include "tools/sprite_encode.h"
#include "world/rules/def_terrain.h"

namespace korv::tools {

namespace {

namespace enc = korv::spriteenc;

constexpr int32_t kFrames = 4;
constexpr int32_t kShades = 16; // indices 1..16, dark to light

// A small generator of its own, so that every tuft is the same on every run.
struct TTuftRandom {
    uint32_t s;
    int32_t Next(int32_t n) {
        s = s * 1103515245u + 12345u;
        return static_cast<int32_t>((s >> 16) % static_cast<uint32_t>(n));
    }
};

struct TCanvas {
    int32_t w, h;
    std::vector<uint8_t> idx;
    TCanvas(int32_t width, int32_t height) : w(width), h(height), idx(static_cast<size_t>(width * height), 0) {}
    void Put(int32_t x, int32_t y, int32_t shade) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t& p = idx[static_cast<size_t>(y * w + x)];
        p = static_cast<uint8_t>(std::max<int32_t>(p, std::clamp(shade, 1, kShades)));
    }
};

// One blade from its foot (x0, foot row) by (dx, dy) (dy < 0 is up), darker
// at the foot and lighter at the tip.
void Blade(TCanvas& c, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t dark, int32_t light) {
    const int32_t n = std::max(std::abs(dx), std::abs(dy));
    for (int32_t t = 0; t <= n; ++t) {
        const int32_t x = x0 + (n == 0 ? 0 : dx * t / n), y = y0 + (n == 0 ? 0 : dy * t / n);
        c.Put(x, y, dark + (light - dark) * t / std::max(n, 1));
    }
}

// Frame f of size variant s (0-based) of a kind's style, upright or lying.
enc::TFrame Tuft(int32_t style, int32_t s, bool trampled, int32_t f, uint32_t seed) {
    TTuftRandom rnd{seed * 2654435761u + static_cast<uint32_t>(f) * 40503u + 7u};
    int32_t w, h;
    if (trampled) w = 14 + 4 * s, h = 5 + s;
    else if (style == 1) w = 10 + 3 * s, h = 16 + 6 * s;
    else if (style == 2) w = 10 + 4 * s, h = 6 + 2 * s;
    else w = 12 + 4 * s, h = 9 + 4 * s;
    TCanvas c(w, h);
    const int32_t foot = h - 1;
    if (trampled) {
        // Blades bent over to one side, close to the ground.
        const int32_t side = rnd.Next(2) == 0 ? 1 : -1;
        for (int32_t i = 0; i < 5 + 2 * s; ++i) {
            const int32_t x0 = w / 2 + rnd.Next(w / 2) - w / 4;
            // One draw to a statement: the order of a call's arguments is the
            // compiler's choice, and the pictures must not depend on it.
            const int32_t light = 8 + rnd.Next(4);
            const int32_t dy = -rnd.Next(h - 1);
            const int32_t dx = side * (w / 3 + rnd.Next(w / 4));
            Blade(c, x0, foot, dx, dy, 2, light);
        }
    } else if (style == 1) {
        // Reeds: a few tall stems with a darker head.
        for (int32_t i = 0; i < 3 + s; ++i) {
            const int32_t x0 = w / 2 + rnd.Next(w / 2) - w / 4, len = h * 2 / 3 + rnd.Next(h / 3);
            const int32_t dx = rnd.Next(5) - 2;
            Blade(c, x0, foot, dx, -(len - 1), 4, 15);
            c.Put(x0 + dx, foot - len + 1, 6), c.Put(x0 + dx, foot - len + 2, 6), c.Put(x0 + dx + 1, foot - len + 2, 5);
        }
    } else if (style == 2) {
        // Lichen: low round clumps of dots.
        for (int32_t i = 0; i < 3 + s; ++i) {
            const int32_t cx = 2 + rnd.Next(std::max(w - 4, 1)), cy = h / 2 + rnd.Next(h / 2);
            const int32_t r = 1 + rnd.Next(2 + s / 2);
            for (int32_t y = -r; y <= r; ++y)
                for (int32_t x = -r; x <= r; ++x) {
                    const int32_t d2 = x * x + y * y;
                    if (d2 <= r * r) c.Put(cx + x, cy + y, 14 - d2 * 8 / (r * r + 1) - (y > 0 ? 3 : 0));
                }
        }
    } else {
        // Meadow: a fan of blades leaning out from the middle.
        for (int32_t i = 0; i < 6 + 3 * s; ++i) {
            const int32_t x0 = w / 2 + rnd.Next(w / 3) - w / 6, len = h / 2 + rnd.Next(h / 2);
            const int32_t dx = (x0 - w / 2) + rnd.Next(5) - 2;
            Blade(c, x0, foot, dx, -(len - 1), 3, 13 + rnd.Next(4));
        }
    }
    enc::TFrame fr;
    fr.width = static_cast<uint16_t>(w), fr.height = static_cast<uint16_t>(h);
    // The frames sit a little apart around the node, so that the lattice of
    // the nodes does not show as rows of tufts.
    fr.ox = static_cast<int16_t>(-w / 2 + (f % 3 - 1) * 3), fr.oy = static_cast<int16_t>(-(h - 2) + (f / 2) * 2 - 1);
    fr.has_extra = true;
    fr.data = enc::EncodeZ(c.idx, std::vector<uint8_t>(c.idx.size(), 0), fr.width, fr.height);
    return fr;
}

// The colour of a kind: green blades, straw-coloured reeds, yellow-green lichen,
// and for further kinds a turn of the hue.
std::vector<uint16_t> KindPalette(int32_t kind) {
    static constexpr int32_t kBase[3][3] = {{72, 136, 40}, {150, 142, 64}, {164, 172, 84}};
    const int32_t* b = kBase[(kind - 1) % 3];
    const int32_t turn = (kind - 1) / 3;
    std::vector<uint16_t> pal(256, 0);
    for (int32_t i = 1; i <= kShades; ++i) {
        const double f = 0.45 + 0.055 * i;
        const auto ch = [&](int32_t v) { return std::clamp(static_cast<int32_t>(std::lround(v * f)), 0, 255); };
        const int32_t r = ch(b[(0 + turn) % 3]), g = ch(b[1]), bl = ch(b[(2 + 2 * turn) % 3]);
        pal[static_cast<size_t>(i)] = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (bl >> 3));
    }
    return pal;
}

} // namespace

std::map<std::string, std::vector<uint8_t>> SampleGrassFiles() {
    std::map<std::string, std::vector<uint8_t>> files;
    for (int32_t k = 1; k <= MaxGrassTypes; ++k) {
        const tdefgrasstype& g = tdefgrass.types[k];
        const int32_t style = (k - 1) % 3;
        for (int32_t t = 0; t < 2; ++t) {
            const int32_t count = std::min<int32_t>(t == 0 ? g.untrampled_count : g.trampled_count, MaxGrassPictures);
            for (int32_t v = 0; v < count; ++v) {
                const std::string& name = t == 0 ? g.untrampled[v] : g.trampled[v];
                if (name.empty() || files.count("grass\\" + name + ".gmz") != 0) continue;
                std::vector<enc::TFrame> frames;
                const uint32_t seed = static_cast<uint32_t>(k * 64 + t * 32 + v);
                for (int32_t f = 0; f < kFrames; ++f) frames.push_back(Tuft(style, std::min(v, 3), t == 1, f, seed));
                files["grass\\" + name + ".gmz"] = enc::WritePicSet('Z', frames);
                files["grass\\" + name + ".p16"] = enc::WriteP16(KindPalette(k));
            }
        }
    }
    return files;
}

} // namespace korv::tools
