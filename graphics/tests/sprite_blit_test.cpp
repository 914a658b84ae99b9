// Every blitter against the plain reference drawing of sprite_reference.h,
// pixel for pixel and z word for z word: unclipped, clipped on each side and
// on all four, touching the clip from outside, and across the wrap of a
// floating layer, in both pixel layouts. Then the worked values of the
// encodings, checked by number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "graphics/layer.h"
#include "graphics/picset.h"
#include "graphics/raw_pic.h"
#include "graphics/sprite_blit.h"
#include "graphics/sprite_blit_runs.h"
#include "graphics/tests/sprite_reference.h"
#include "graphics/tests/test_util.h"
#include "tools/sprite_encode.h"

namespace korv {
namespace {

using namespace korv::test;
namespace enc = korv::spriteenc;

// Frame data of a kind: pixels come in segments of 1 to 9 that run on across
// row ends (transparent, one repeated value, or mixed values), and a large
// frame starts with three transparent rows (runs of more than 128 pixels).
enc::Bytes MakeFrameData(char kind, uint16_t w, uint16_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<int> type(n);      // 0 transparent, 1 drawn
    std::vector<uint32_t> val(n);  // the value of a drawn pixel
    for (size_t i = 0; i < n;) {
        const size_t len = 1 + rng() % 9;
        const uint32_t kindOfRun = rng() % 3, v = rng();
        for (size_t k = 0; k < len && i < n; ++k, ++i) {
            type[i] = kindOfRun == 0 ? 0 : 1;
            val[i] = kindOfRun == 1 ? v : rng();
        }
    }
    if (h >= 40)
        for (size_t i = 0; i < 3u * w; ++i) type[i] = 0;
    switch (kind) {
    case 'A': {
        std::vector<enc::TAPixel> px(n);
        for (size_t i = 0; i < n; ++i)
            if (type[i]) px[i] = enc::TAPixel{false, static_cast<uint8_t>(val[i] % 16), static_cast<uint16_t>(val[i] >> 8)};
        return enc::EncodeA(px);
    }
    case 'E':
    case 'Q': {
        std::vector<uint8_t> b(n);
        for (size_t i = 0; i < n; ++i) b[i] = type[i] ? static_cast<uint8_t>(1 + val[i] % 255) : 0;
        return enc::EncodeE(b);
    }
    case 'X':
    case 'C': {
        std::vector<int16_t> idx(n);
        for (size_t i = 0; i < n; ++i) idx[i] = type[i] ? static_cast<int16_t>(val[i] % 256) : int16_t{-1};
        return enc::EncodeX(idx);
    }
    case 'S':
    case 'M': {
        std::vector<bool> s(n);
        for (size_t i = 0; i < n; ++i) s[i] = type[i] != 0;
        return enc::EncodeS(s);
    }
    default: { // Z
        std::vector<uint8_t> idx(n), depth(n);
        for (size_t i = 0; i < n; ++i) {
            idx[i] = type[i] ? static_cast<uint8_t>(1 + val[i] % 255) : 0;
            depth[i] = static_cast<uint8_t>(val[i] >> 12);
        }
        return enc::EncodeZ(idx, depth, w, h);
    }
    }
}

struct VariantCase {
    Variant v;
    char kind;
    bool floating;
    const char* name;
};

const VariantCase kVariants[] = {
    {Variant::APlain, 'A', false, "A"},       {Variant::AZ, 'A', false, "A z"},
    {Variant::AZFlat, 'A', false, "A zflat"}, {Variant::E, 'E', false, "E"},
    {Variant::X, 'X', false, "X"},            {Variant::XZ, 'X', false, "X DrawZ"},
    {Variant::XHalf, 'X', false, "X half"},   {Variant::S, 'S', false, "S"},
    {Variant::SZ, 'S', false, "S z"},         {Variant::SFloat, 'S', true, "S float"},
    {Variant::Z, 'Z', false, "Z"},            {Variant::ZNoWrite, 'Z', false, "Z nowrite"},
    {Variant::ZTinted, 'Z', false, "Z tinted"}, {Variant::ZPat1, 'Z', false, "Z pattern 1"},
    {Variant::ZPat2, 'Z', false, "Z pattern 2"}, {Variant::ZPat3, 'Z', false, "Z pattern 3"},
    {Variant::ZHit, 'Z', false, "Z hit test"}, {Variant::ZFloat, 'Z', true, "Z float"},
    {Variant::Q, 'Q', false, "Q"},            {Variant::C, 'C', false, "C"},
    {Variant::M, 'M', false, "M"},
};

// Where the frame's top-left pixel lands, against the clip (3, 2)-(61, 45)
// of a 64 x 48 layer; the small frame is 37 x 23, the large one 80 x 60.
struct Place {
    const char* name;
    bool large;
    int32_t X, Y;
    bool visible;          // some part of the frame lies inside the clip
    bool whole_layer = false; // the clip is the whole layer
};

const Place kPlaces[] = {
    {"inside", false, 10, 10, true},        {"left", false, -8, 10, true},
    {"right", false, 41, 10, true},         {"top", false, 10, -7, true},
    {"bottom", false, 10, 37, true},        {"top left", false, -8, -7, true},
    {"bottom right", false, 41, 37, true},  {"all four sides", true, -5, -6, true},
    {"touching left", false, 3 - 37, 10, false}, {"touching top", false, 10, 2 - 23, false},
    {"touching right", false, 61, 10, false}, {"touching bottom", false, 10, 45, false},
    {"far away", false, 3000, -3000, false},  {"negative far", false, -70000, 10, false},
    {"larger than the whole layer", true, -5, -6, true, true},
};

constexpr uint16_t kZ = 100, kBias = 7, kTint = 0x5A5A;

std::unique_ptr<TPicSet> MakeSet(char kind, uint16_t w, uint16_t h, int16_t ox, int16_t oy, uint32_t seed) {
    enc::TFrame f;
    f.width = w;
    f.height = h;
    f.ox = ox;
    f.oy = oy;
    f.has_extra = true;
    f.data = MakeFrameData(kind, w, h, seed);
    const enc::Bytes file = enc::WritePicSet(kind, {f});
    auto set = std::make_unique<TPicSet>("", true);
    EXPECT_TRUE(set->LoadFromBytes(file.data(), file.size(), "case"));
    return set;
}

void FillLayer(tlayer* l, uint32_t seed, bool keyed) {
    std::mt19937 rng(seed);
    for (int32_t r = 0; r < l->dy; ++r) {
        for (int32_t c = 0; c < l->dx; ++c) {
            const uint32_t v = rng();
            l->Row(r)[c] = keyed && (v & 1) ? uint16_t{0x001F} : static_cast<uint16_t>(v >> 8);
            if (l->HasZ())
                l->ZRow(r)[c] = static_cast<uint16_t>((v >> 3) % 256 | ((v >> 11) % 4 == 0 ? 0xC000 : 0) |
                                                      ((v >> 13) % 8 == 0 ? 0x0100 : 0));
        }
    }
}

// Puts the chosen code path back at the end of a test.
struct BlitPathGuard {
    TBlitPath saved = CurrentBlitPath();
    ~BlitPathGuard() { SetBlitPath(saved); }
};

// The placements below run on every code path of the machine, the widest last.
TEST(SpriteBlitters, MatchTheReferenceDrawing) {
    std::vector<uint16_t> pal(512);
    std::mt19937 prng(99);
    for (auto& p : pal) p = static_cast<uint16_t>(prng());
    WaterTintColor = kTint;
    const std::vector<TBlitPath> paths = AvailableBlitPaths();
    BlitPathGuard restore;
    int cases = 0;
    for (const TBlitPath path : paths)
    for (const bool is565 : {true, false}) {
        SetBlitPath(path);
        LayoutGuard layout(is565);
        for (const VariantCase& vc : kVariants) {
            for (const Place& pl : kPlaces) {
                const uint16_t w = pl.large ? 80 : 37, h = pl.large ? 60 : 23;
                const int16_t ox = pl.large ? 0 : -3, oy = pl.large ? -40 : -20;
                const uint32_t seed = static_cast<uint32_t>(vc.kind) * 131 + (pl.large ? 7 : 0);
                const bool raw = vc.kind == 'Q' || vc.kind == 'C' || vc.kind == 'M';
                std::unique_ptr<TPicSet> set;
                enc::Bytes rawData;
                trawpic rp;
                const uint8_t* data = nullptr;
                if (raw) {
                    rawData = MakeFrameData(vc.kind, w, h, seed);
                    rp.pic_count = 1;
                    rp.kind = vc.kind;
                    rp.frames.push_back(trawframe{w, h, ox, oy, 0, rawData.data()});
                    data = rawData.data();
                } else {
                    set = MakeSet(vc.kind, w, h, ox, oy, seed);
                    ASSERT_EQ(set->Count(), 1);
                    data = set->GetPic(1)->Data.data();
                    EXPECT_EQ(set->GetPic(1)->Runs != nullptr, HasSpriteRuns(vc.kind)) << vc.name;
                }
                tlayer* layer = vc.floating ? create_float_layer(64, 48, "t") : create_layer_zbuffer(64, 48, "t");
                FillLayer(layer, seed + 5, vc.kind == 'C');
                set_new_cliper_r(layer, pl.whole_layer ? TRect{0, 0, 64, 48} : TRect{3, 2, 61, 45});
                if (vc.floating) {
                    layer->origin_x = 50;
                    layer->origin_y = 40;
                }
                const size_t bytes = static_cast<size_t>(layer->dy) * layer->pitch * 2;
                std::vector<uint8_t> ref(bytes);
                std::memcpy(ref.data(), layer->pixels, bytes);

                const int32_t x = pl.X - ox, y = pl.Y - oy;
                RefArgs a{vc.v, is565, x, y, w, h, ox, oy, kZ, kBias, pal.data(), kTint};
                int32_t refDrawn = 0, refHidden = 0;
                RefDraw(a, RefDecode(vc.kind, w, h, data), *layer, ref.data(), refDrawn, refHidden);

                // The reference itself must draw where the frame is visible
                // and nowhere else, or the comparison proves nothing.
                // (M frames ignore their offsets, so they land elsewhere.)
                if (vc.v != Variant::M) {
                    EXPECT_EQ(std::memcmp(ref.data(), layer->pixels, bytes) != 0, pl.visible)
                        << vc.name << ", " << pl.name;
                }
                int32_t drawn = -1, hidden = -1;
                const TPic* pic = set ? set->GetPic(1) : nullptr;
                switch (vc.v) {
                case Variant::APlain:
                case Variant::E:
                case Variant::X:
                case Variant::S: pic->Draw(layer, x, y, pal.data()); break;
                case Variant::AZ:
                case Variant::XZ:
                case Variant::SFloat:
                case Variant::ZFloat:
                case Variant::Z: pic->DrawZ(layer, x, y, pal.data(), kZ); break;
                case Variant::SZ: // the sign does not matter for shadows
                case Variant::AZFlat:
                case Variant::ZNoWrite: pic->DrawZ(layer, x, y, pal.data(), -kZ); break;
                case Variant::ZTinted:
                    SetZDrawMode(true);
                    pic->DrawZ(layer, x, y, pal.data(), kZ);
                    SetZDrawMode(false);
                    break;
                case Variant::XHalf: pic->DrawXBlended(layer, x, y, pal.data()); break;
                case Variant::ZPat1: pic->DrawZTest(layer, x, y, pal.data(), kZ, kBias, 1); break;
                case Variant::ZPat2: pic->DrawZTest(layer, x, y, pal.data(), kZ, kBias, 2); break;
                case Variant::ZPat3: pic->DrawZTest(layer, x, y, pal.data(), kZ, kBias, 3); break;
                case Variant::ZHit: pic->HitTestZ(layer, x, y, pal.data(), kZ, drawn, hidden); break;
                case Variant::Q:
                case Variant::C:
                case Variant::M: draw_pic(layer, x, y, &rp, 1, pal.data()); break;
                }
                const std::string what = std::string(vc.name) + ", " + pl.name + (is565 ? ", 565" : ", 555") +
                                         ", " + BlitPathName(path);
                const uint8_t* got = reinterpret_cast<const uint8_t*>(layer->pixels);
                size_t diff = 0;
                while (diff < bytes && got[diff] == ref[diff]) ++diff;
                if (diff < bytes) {
                    const size_t plane = diff / (bytes / 2), at = diff % (bytes / 2);
                    ADD_FAILURE() << what << ": first difference in the " << (plane ? "z plane" : "pixels")
                                  << " at column " << (at % layer->pitch) / 2 << ", row " << at / layer->pitch;
                }
                if (vc.v == Variant::ZHit) {
                    EXPECT_EQ(drawn, refDrawn) << what;
                    EXPECT_EQ(hidden, refHidden) << what;
                }
                free_layer(layer);
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, static_cast<int>(paths.size()) * 2 * 21 * 15);
}

// The draws of the frames with a drawing form, by their names in
// kVariants (the first letter is the kind).
const char* const kRunDraws[] = {"X",          "X half",      "Z",           "Z nowrite", "Z tinted",
                                 "Z pattern 1", "Z pattern 2", "Z pattern 3", "Z hit test", "A",
                                 "A z",        "A zflat",     "E",           "S",         "S z"};

void DrawByName(const std::string& name, const TPic& p, tlayer* l, int32_t x, int32_t y, const uint16_t* pal,
                int32_t* counts) {
    if (name == "X" || name == "A" || name == "E" || name == "S") {
        p.Draw(l, x, y, pal);
    } else if (name == "X half") {
        p.DrawXBlended(l, x, y, pal);
    } else if (name == "Z nowrite" || name == "A zflat") {
        p.DrawZ(l, x, y, pal, -60);
    } else if (name == "Z tinted") {
        SetZDrawMode(true);
        p.DrawZ(l, x, y, pal, 60);
        SetZDrawMode(false);
    } else if (name.starts_with("Z pattern")) {
        p.DrawZTest(l, x, y, pal, 60, 3, name.back() - '0');
    } else if (name == "Z hit test") {
        p.HitTestZ(l, x, y, pal, 60, counts[0], counts[1]);
    } else {
        p.DrawZ(l, x, y, pal, 60);
    }
}

// Long runs, where the wide paths do most of their work in whole groups: an
// 80 x 60 frame with a hole in every row and a transparent column, drawn by
// every variant with a drawing form at column offsets that cut each group
// differently, through every path the same as through the plain one (pixels,
// z plane and the hit test's counts).
TEST(SpriteBlitters, LongRunsAlikeOnEveryPath) {
    constexpr uint16_t w = 80, h = 60;
    std::mt19937 rng(7);
    std::vector<uint16_t> pal(256);
    for (auto& p : pal) p = static_cast<uint16_t>(rng());
    WaterTintColor = kTint;
    std::vector<int16_t> xi(w * h);
    std::vector<uint8_t> zi(w * h), zd(w * h), eb(w * h);
    std::vector<bool> sb(w * h);
    std::vector<enc::TAPixel> ap(w * h);
    for (size_t i = 0; i < xi.size(); ++i) {
        const bool hole = i % w == 37 || i % w == (i / w) % w;
        const uint32_t v = rng();
        xi[i] = hole ? int16_t{-1} : static_cast<int16_t>(v % 256);
        zi[i] = hole ? 0 : static_cast<uint8_t>(1 + v % 255);
        zd[i] = static_cast<uint8_t>(v >> 8);
        eb[i] = zi[i];
        sb[i] = !hole;
        ap[i] = enc::TAPixel{hole, static_cast<uint8_t>((v >> 16) % 16), static_cast<uint16_t>(v >> 4)};
    }
    const std::pair<char, enc::Bytes> frames[] = {{'X', enc::EncodeX(xi)}, {'Z', enc::EncodeZ(zi, zd, w, h)},
                                                  {'A', enc::EncodeA(ap)},  {'E', enc::EncodeE(eb)},
                                                  {'S', enc::EncodeS(sb)}};
    BlitPathGuard restore;
    for (const auto& [kind, data] : frames) {
        enc::TFrame f;
        f.width = w;
        f.height = h;
        f.data = data;
        const enc::Bytes file = enc::WritePicSet(kind, {f});
        for (const std::string d : kRunDraws) {
            if (d[0] != kind) continue;
            for (const int32_t x : {0, 1, 5, 17, -3, 50}) {
                std::vector<uint16_t> want;
                for (const TBlitPath path : AvailableBlitPaths()) {
                    SetBlitPath(path);
                    // A fresh set: every draw is its first (the colours of X
                    // frames are looked up, not taken from an earlier draw).
                    TPicSet set("", true);
                    ASSERT_TRUE(set.LoadFromBytes(file.data(), file.size(), "long runs"));
                    ASSERT_NE(set.GetPic(1)->Runs, nullptr) << kind;
                    tlayer* layer = create_layer_zbuffer(128, 64, "t");
                    FillLayer(layer, 11, false);
                    int32_t counts[2] = {-1, -1};
                    DrawByName(d, *set.GetPic(1), layer, x, 2, pal.data(), counts);
                    // The pixels and the z plane after them.
                    const uint16_t* px = layer->pixels;
                    std::vector<uint16_t> got(px, px + static_cast<size_t>(layer->dy) * layer->pitch);
                    got.push_back(static_cast<uint16_t>(counts[0]));
                    got.push_back(static_cast<uint16_t>(counts[1]));
                    free_layer(layer);
                    if (want.empty()) want = got;
                    else EXPECT_TRUE(got == want) << d << " at " << x << ", " << BlitPathName(path);
                }
            }
        }
    }
}

// Frames drawn again and again through a palette take their colours from
// the earlier draws only while the palette holds the same colours: a
// palette changed in place, a palette that alternates with another, and
// every palette draw on every path draws as the first draw of a fresh set does.
TEST(SpriteBlitters, RepeatedDrawsFollowThePalette) {
    constexpr uint16_t w = 40, h = 30;
    std::mt19937 rng(3);
    std::vector<int16_t> xi(w * h);
    std::vector<uint8_t> zi(w * h), zd(w * h);
    for (size_t i = 0; i < xi.size(); ++i) {
        xi[i] = i % w == 7 ? int16_t{-1} : static_cast<int16_t>(1 + rng() % 255);
        zi[i] = static_cast<uint8_t>(xi[i] < 0 ? 0 : xi[i]);
        zd[i] = static_cast<uint8_t>(rng());
    }
    std::vector<uint16_t> one(256), two(256);
    for (auto& p : one) p = static_cast<uint16_t>(rng());
    for (auto& p : two) p = static_cast<uint16_t>(rng());
    WaterTintColor = kTint;
    BlitPathGuard restore;
    for (const std::string name : kRunDraws) {
        const char kind = name[0];
        if (kind == 'A' || kind == 'S') continue; // no palette
        enc::TFrame f;
        f.width = w;
        f.height = h;
        f.data = kind == 'X' ? enc::EncodeX(xi) : kind == 'E' ? enc::EncodeE(zi) : enc::EncodeZ(zi, zd, w, h);
        const enc::Bytes file = enc::WritePicSet(kind, {f});
        // The pixels and z plane after a draw of the frame in set.
        auto draw = [&](TPicSet& set, const std::vector<uint16_t>& pal) {
            tlayer* layer = create_layer_zbuffer(64, 40, "t");
            FillLayer(layer, 2, false);
            int32_t counts[2] = {-1, -1};
            DrawByName(name, *set.GetPic(1), layer, 3, 4, pal.data(), counts);
            std::vector<uint16_t> px(layer->pixels, layer->pixels + static_cast<size_t>(layer->dy) * layer->pitch);
            px.insert(px.end(), counts, counts + 2);
            free_layer(layer);
            return px;
        };
        auto first = [&](const std::vector<uint16_t>& pal) {
            TPicSet set("", true);
            EXPECT_TRUE(set.LoadFromBytes(file.data(), file.size(), "first"));
            return draw(set, pal);
        };
        for (const TBlitPath path : AvailableBlitPaths()) {
            SetBlitPath(path);
            TPicSet set("", true);
            ASSERT_TRUE(set.LoadFromBytes(file.data(), file.size(), "again"));
            ASSERT_NE(set.GetPic(1)->Runs->colours, nullptr) << name; // the colours can be kept
            std::vector<uint16_t> pal = one;
            const char* steps[] = {"first", "second", "third", "changed in place", "again", "other", "back", "other again"};
            for (int step = 0; step < 8; ++step) {
                if (step == 3) pal[zi[0]] ^= 0x1234;
                const std::vector<uint16_t>& use = step == 5 || step == 7 ? two : pal;
                EXPECT_TRUE(draw(set, use) == first(use)) << name << ", " << steps[step] << ", " << BlitPathName(path);
            }
        }
    }
}

// The paths offered are the ones the processor has: none left out untested.
TEST(SpriteBlitters, EveryPathOfTheMachineIsOffered) {
    const std::vector<TBlitPath> paths = AvailableBlitPaths();
    auto has = [&](TBlitPath p) { return std::find(paths.begin(), paths.end(), p) != paths.end(); };
    EXPECT_EQ(paths.front(), TBlitPath::Plain);
    EXPECT_EQ(CurrentBlitPath(), paths.back());
#if defined(__x86_64__)
    EXPECT_TRUE(has(TBlitPath::Sse2));
    EXPECT_EQ(has(TBlitPath::Avx2), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"));
    EXPECT_EQ(has(TBlitPath::Avx512), __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                          __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi"));
#endif
}

// Worked values of the encodings, by number.
struct Fixture {
    tlayer* layer = create_layer_zbuffer(8, 4, "t");
    ~Fixture() { free_layer(layer); }
    uint16_t& Px(int c, int r) { return layer->Row(r)[c]; }
    uint16_t& Zw(int c, int r) { return layer->ZRow(r)[c]; }
    TBlitGeom G(uint16_t w, uint16_t h, int32_t x = 0, int32_t y = 0, int16_t ox = 0, int16_t oy = 0) {
        return MakeBlitGeom(layer, x, y, w, h, ox, oy);
    }
};

TEST(SpriteBlitters, WorkedExamples) {
    Fixture f;
    uint16_t pal[256] = {};
    for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint16_t>(0x100 + i);

    // X, w 4, h 2: 02 C2 05 06 83 07 01.
    const uint8_t x1[] = {0x02, 0xC2, 0x05, 0x06, 0x83, 0x07, 0x01};
    clear_layer(f.layer, 0xAAAA);
    blit_x(x1, f.layer->pixels, f.layer->pitch, pal, f.G(4, 2));
    const uint16_t rows[2][4] = {{0xAAAA, 0xAAAA, 0x105, 0x106}, {0x107, 0x107, 0x107, 0xAAAA}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(f.Px(c, r), rows[r][c]) << c << "," << r;

    // E byte 0x20 over 0xFFFF in 565 keeps three quarters: 0xB5D6 + palette[0x20].
    const uint8_t e1[] = {0x20};
    f.Px(0, 0) = 0xFFFF;
    blit_e565(e1, f.layer->pixels, f.layer->pitch, pal, f.G(1, 1));
    EXPECT_EQ(f.Px(0, 0), static_cast<uint16_t>(0xB5D6 + pal[0x20]));

    // X half and half over black.
    const uint8_t x2[] = {0x81, 0x00};
    uint16_t white[256] = {0xFFFF};
    f.Px(0, 0) = 0;
    blit_x565_half(x2, f.layer->pixels, f.layer->pitch, white, f.G(1, 1));
    EXPECT_EQ(f.Px(0, 0), 0x7BEF);
    white[0] = 0x7FFF;
    f.Px(0, 0) = 0;
    blit_x555_half(x2, f.layer->pixels, f.layer->pitch, white, f.G(1, 1));
    EXPECT_EQ(f.Px(0, 0), 0x3DEF);

    // A alpha 0 adds, 8 replaces, 12 keeps half.
    const uint8_t a1[] = {0x80, 0x01, 0x00, 0x88, 0x02, 0x00, 0x8C, 0x03, 0x00};
    f.Px(0, 0) = f.Px(1, 0) = f.Px(2, 0) = 0x0842;
    blit_a565(a1, f.layer->pixels, f.layer->pitch, f.G(3, 1));
    EXPECT_EQ(f.Px(0, 0), 0x0843);
    EXPECT_EQ(f.Px(1, 0), 0x0002);
    EXPECT_EQ(f.Px(2, 0), static_cast<uint16_t>(((0x0842 & 0xF7DE) >> 1) + 3));

    // zflat with z 0x0105: over 0x0204 (05 >= 04) but not over 0x0006.
    const uint8_t a2[] = {0x88, 0x34, 0x12, 0x88, 0x34, 0x12};
    f.Px(0, 0) = f.Px(1, 0) = 0;
    f.Zw(0, 0) = 0x0204;
    f.Zw(1, 0) = 0x0006;
    blit_a565_zflat(a2, f.layer->pixels, f.layer->pitch, f.layer->zoffset, f.G(2, 1), 0x0105);
    EXPECT_EQ(f.Px(0, 0), 0x1234);
    EXPECT_EQ(f.Px(1, 0), 0);

    // A shadow over a z word 0x013A that passes leaves 0x003A.
    const uint8_t s1[] = {0x81};
    f.Px(0, 0) = 0xFFFF;
    f.Zw(0, 0) = 0x013A;
    blit_s565_z(s1, f.layer->pixels, f.layer->pitch, f.layer->zoffset, f.G(1, 1), 0x0200);
    EXPECT_EQ(f.Zw(0, 0), 0x003A);
    EXPECT_EQ(f.Px(0, 0), 0x7BEF);

    // Z, w 3, h 2: row 0 = index 5 depth 0x10 then two transparent; row 1 =
    // one transparent, index 9 depth 0, index 7 depth 3.
    const uint8_t z1[] = {0, 0, 0, 0, 4, 0, 0, 0, 0x05, 0x10, 0x00, 0x02, 0x00, 0x01, 0x09, 0x00, 0x07, 0x03};
    clear_layer(f.layer, 0xAAAA);
    clear_layer_zbuffer(f.layer, 0);
    blit_z(z1, f.layer->pixels, f.layer->pitch, f.layer->zoffset, pal, f.G(3, 2), 10);
    EXPECT_EQ(f.Px(0, 0), pal[5]);
    EXPECT_EQ(f.Zw(0, 0), 0x1A);
    EXPECT_EQ(f.Px(1, 0), 0xAAAA);
    EXPECT_EQ(f.Px(0, 1), 0xAAAA);
    EXPECT_EQ(f.Px(1, 1), pal[9]);
    EXPECT_EQ(f.Zw(2, 1), 13);
    // z 0x0100: compared byte 0, written word 0x0100.
    clear_layer_zbuffer(f.layer, 0);
    f.Zw(0, 0) = 0x0001;
    const uint8_t z2[] = {0, 0, 0, 0, 0x05, 0x00};
    blit_z(z2, f.layer->pixels, f.layer->pitch, f.layer->zoffset, pal, f.G(1, 1), 0x0100);
    EXPECT_EQ(f.Zw(0, 0), 0x0001);
    f.Zw(0, 0) = 0;
    blit_z(z2, f.layer->pixels, f.layer->pitch, f.layer->zoffset, pal, f.G(1, 1), 0x0100);
    EXPECT_EQ(f.Zw(0, 0), 0x0100);
}

TEST(SpriteBlitters, PatternTwoDrawsACheckerboard) {
    Fixture f;
    uint16_t pal[256] = {0, 0x1234};
    std::vector<uint8_t> idx(32, 1), depth(32, 0);
    const enc::Bytes z = enc::EncodeZ(idx, depth, 8, 4);
    clear_layer(f.layer, 0);
    clear_layer_zbuffer(f.layer, 0);
    blit_z_pattern2(z.data(), f.layer->pixels, f.layer->pitch, f.layer->zoffset, pal, f.G(8, 4), 0, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(f.Px(c, r), (c + r) % 2 == 0 ? 0x1234 : 0) << c << "," << r;
}

} // namespace
} // namespace korv
