// Sprite blitters: pixels per second per frame kind and variant, unclipped
// and heavily clipped, beside memcpy of the same number of bytes (the
// counter vs_memcpy is the ratio), and a scene of 2,000 sprites of 64 x 48
// in a 1024 x 768 layer (time per iteration = time per frame) per kind,
// variant and code path and through the stream blitters, beside memcpy of
// the frame at the same places.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/layer.h"
#include "graphics/picset.h"
#include "graphics/sprite_blit_runs.h"
#include "tools/sprite_encode.h"

namespace {

using namespace korv;
namespace enc = korv::spriteenc;

constexpr uint16_t kW = 64, kH = 48;

// A round figure: opaque inside an ellipse (about 3/4 of the frame), soft
// at its rim, transparent in the corners, with a few colours in bands.
std::vector<uint32_t> Figure() {
    std::vector<uint32_t> argb(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double dx = (x - kW / 2 + 0.5) / (kW / 2), dy = (y - kH / 2 + 0.5) / (kH / 2);
            const double d = dx * dx + dy * dy;
            const uint32_t alpha = d < 0.85 ? 255 : d < 1.0 ? 128 : 0;
            const uint32_t rgb = 0x203040u + static_cast<uint32_t>((x / 8) * 0x101010 + (y / 6) * 0x080402);
            argb[static_cast<size_t>(y) * kW + x] = (alpha << 24) | (rgb & 0xFFFFFF);
        }
    return argb;
}

std::unique_ptr<TPicSet> MakeSet(char kind) {
    const auto argb = Figure();
    const auto pal = enc::BuildPalette({&argb});
    enc::TFrame f;
    f.width = kW;
    f.height = kH;
    switch (kind) {
    case 'A': f.data = enc::EncodeAFromARGB(argb); break;
    case 'E': f.data = enc::EncodeEFromARGB(argb, enc::BuildEPalette({&argb})); break;
    case 'S': f.data = enc::EncodeSFromARGB(argb); break;
    case 'X': f.data = enc::EncodeXFromARGB(argb, pal); break;
    default: {
        std::vector<uint8_t> depth(argb.size());
        for (size_t i = 0; i < depth.size(); ++i) depth[i] = static_cast<uint8_t>(i % 48);
        f.data = enc::EncodeZFromARGB(argb, depth, kW, kH, pal);
    }
    }
    const enc::Bytes file = enc::WritePicSet(kind, {f});
    auto set = std::make_unique<TPicSet>("", true);
    set->LoadFromBytes(file.data(), file.size(), "bench");
    return set;
}

uint16_t* Palette() {
    static uint16_t pal[512];
    for (int i = 0; i < 512; ++i) pal[i] = static_cast<uint16_t>(i * 97);
    return pal;
}

// memcpy of n pixels, row by row as a sprite would be drawn, in pixels per second.
double MemcpyPixelsPerSecond() {
    static double rate = 0;
    if (rate > 0) return rate;
    std::vector<uint16_t> src(static_cast<size_t>(kW) * kH, 0x1234);
    tlayer* l = create_layer(256, 256, "bench");
    // Thread CPU time, as the benchmarks' own figures.
    timespec t0{}, t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    constexpr int kRounds = 200000;
    for (int k = 0; k < kRounds; ++k) {
        for (int y = 0; y < kH; ++y) std::memcpy(l->Row(y + (k & 63)) + (k & 127), &src[static_cast<size_t>(y) * kW], kW * 2);
        benchmark::ClobberMemory();
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    const double s = static_cast<double>(t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) * 1e-9;
    free_layer(l);
    rate = static_cast<double>(kRounds) * kW * kH / s;
    return rate;
}

enum Variant { kPlain, kDepth, kTinted, kShadow, kBlended, kFloat };

void Sprite(benchmark::State& state, char kind, Variant v, bool clipped) {
    auto set = MakeSet(kind);
    const TPic* p = set->GetPic(1);
    tlayer* layer = v == kFloat ? create_float_layer(256, 256, "bench") : create_layer_zbuffer(256, 256, "bench");
    if (v == kFloat) {
        // The sprite lands across the right and bottom edges.
        layer->origin_x = 130;
        layer->origin_y = 130;
    }
    clear_layer_zbuffer(layer, 0);
    // Heavily clipped: a 16 x 12 window of the frame is inside the clip.
    if (clipped) set_new_cliper_r(layer, TRect{100, 100, 116, 112});
    const int32_t x = clipped ? 100 - 24 : 100, y = clipped ? 100 - 18 : 100;
    const uint16_t* pal = Palette();
    SetZDrawMode(v == kTinted);
    for (auto _ : state) {
        switch (v) {
        case kPlain:
        case kShadow: p->Draw(layer, x, y, pal); break;
        case kBlended: p->DrawXBlended(layer, x, y, pal); break;
        default: p->DrawZ(layer, x, y, pal, 40); break;
        }
        benchmark::ClobberMemory();
    }
    SetZDrawMode(false);
    const double pixels = clipped ? 16.0 * 12.0 : static_cast<double>(kW) * kH;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
    state.counters["Mpix/s"] = benchmark::Counter(state.iterations() * pixels / 1e6, benchmark::Counter::kIsRate);
    // Our pixels per second over memcpy's: the figure that counts.
    state.counters["vs_memcpy"] =
        benchmark::Counter(state.iterations() * pixels / MemcpyPixelsPerSecond(), benchmark::Counter::kIsRate);
    free_layer(layer);
}

void Memcpy(benchmark::State& state) {
    std::vector<uint16_t> src(static_cast<size_t>(kW) * kH, 0x1234);
    tlayer* l = create_layer(256, 256, "bench");
    for (auto _ : state) {
        for (int y = 0; y < kH; ++y) std::memcpy(l->Row(y + 100) + 100, &src[static_cast<size_t>(y) * kW], kW * 2);
        benchmark::ClobberMemory();
    }
    state.counters["Mpix/s"] = benchmark::Counter(state.iterations() * double(kW) * kH / 1e6, benchmark::Counter::kIsRate);
    free_layer(l);
}
BENCHMARK(Memcpy);

#define SPRITE_BENCH(name, kind, variant)                                                  \
    void name(benchmark::State& s) { Sprite(s, kind, variant, false); }                    \
    void name##_Clipped(benchmark::State& s) { Sprite(s, kind, variant, true); }           \
    BENCHMARK(name);                                                                       \
    BENCHMARK(name##_Clipped)

SPRITE_BENCH(A_Plain, 'A', kPlain);
SPRITE_BENCH(A_Depth, 'A', kDepth);
SPRITE_BENCH(E_Plain, 'E', kPlain);
SPRITE_BENCH(X_Plain, 'X', kPlain);
SPRITE_BENCH(X_Blended, 'X', kBlended);
SPRITE_BENCH(S_Shadow, 'S', kShadow);
SPRITE_BENCH(S_ShadowDepth, 'S', kDepth);
SPRITE_BENCH(S_ShadowFloat, 'S', kFloat);
SPRITE_BENCH(Z_Depth, 'Z', kDepth);
SPRITE_BENCH(Z_Tinted, 'Z', kTinted);
SPRITE_BENCH(Z_Float, 'Z', kFloat);

// How a scene draws its sprites.
// TwoPalettes, DepthTwoPalettes: drawn with two palettes in turn, so that
// no draw finds its colours from the draw before and every one looks them up.
enum class SceneDraw { Plain, TwoPalettes, Depth, DepthTwoPalettes, Flat, Half, Tinted, Pattern, HitTest };

struct SceneCase {
    const char* name;
    char kind;
    SceneDraw draw;
};

const SceneCase kSceneCases[] = {
    {"X", 'X', SceneDraw::Plain},          {"X_TwoPalettes", 'X', SceneDraw::TwoPalettes},
    {"Z", 'Z', SceneDraw::Depth},          {"Z_TwoPalettes", 'Z', SceneDraw::DepthTwoPalettes},
    {"A", 'A', SceneDraw::Plain},          {"E", 'E', SceneDraw::Plain},
    {"S", 'S', SceneDraw::Plain},          {"S_Depth", 'S', SceneDraw::Depth},
    {"A_Depth", 'A', SceneDraw::Depth},    {"A_Flat", 'A', SceneDraw::Flat},
    {"X_Half", 'X', SceneDraw::Half},      {"Z_NoWrite", 'Z', SceneDraw::Flat},
    {"Z_Tinted", 'Z', SceneDraw::Tinted},  {"Z_Pattern", 'Z', SceneDraw::Pattern},
    {"Z_HitTest", 'Z', SceneDraw::HitTest},
};

// 2,000 sprites of 64 x 48 at scattered places (some across the edges) in a
// 1024 x 768 layer; one iteration is one frame.
// stream: through the blitters of the encoded frame data, as every frame
// was drawn before it had a drawing form.
void Scene(benchmark::State& state, const SceneCase& sc, bool stream = false) {
    auto set = MakeSet(sc.kind);
    TPic* p = set->GetPic(1);
    if (stream) p->Runs.reset();
    tlayer* layer = create_layer_zbuffer(1024, 768, "bench");
    std::mt19937 rng(5);
    std::vector<std::pair<int32_t, int32_t>> at(2000);
    for (auto& a : at) a = {static_cast<int32_t>(rng() % 1088) - 32, static_cast<int32_t>(rng() % 816) - 24};
    const uint16_t* pal = Palette();
    std::vector<uint16_t> other(pal, pal + 512);
    for (auto& c : other) c = static_cast<uint16_t>(~c);
    SetZDrawMode(sc.draw == SceneDraw::Tinted);
    int64_t shown = 0;
    for (auto _ : state) {
        clear_layer_zbuffer(layer, 0);
        int32_t z = 0;
        for (const auto& a : at) {
            const int32_t zz = (z++ & 127) + 10;
            switch (sc.draw) {
            case SceneDraw::Plain: p->Draw(layer, a.first, a.second, pal); break;
            case SceneDraw::TwoPalettes: p->Draw(layer, a.first, a.second, (z & 1) ? other.data() : pal); break;
            case SceneDraw::Depth:
            case SceneDraw::Tinted: p->DrawZ(layer, a.first, a.second, pal, zz); break;
            case SceneDraw::DepthTwoPalettes:
                p->DrawZ(layer, a.first, a.second, (z & 1) ? other.data() : pal, zz);
                break;
            case SceneDraw::Flat: p->DrawZ(layer, a.first, a.second, pal, -zz); break;
            case SceneDraw::Half: p->DrawXBlended(layer, a.first, a.second, pal); break;
            case SceneDraw::Pattern:
                p->DrawZTest(layer, a.first, a.second, pal, static_cast<uint16_t>(zz), 3, 2);
                break;
            case SceneDraw::HitTest: {
                int32_t drawn = 0, hidden = 0;
                p->HitTestZ(layer, a.first, a.second, pal, static_cast<uint16_t>(zz), drawn, hidden);
                shown += drawn;
                break;
            }
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(shown);
    SetZDrawMode(false);
    state.counters["sprites/s"] = benchmark::Counter(state.iterations() * 2000.0, benchmark::Counter::kIsRate);
    free_layer(layer);
}
// The same 2,000 places, each a memcpy of the frame's rows (clipped as the
// sprite is): the bound the scenes are measured against.
void Scene2000_Memcpy(benchmark::State& state) {
    std::vector<uint16_t> src(static_cast<size_t>(kW) * kH, 0x1234);
    tlayer* layer = create_layer_zbuffer(1024, 768, "bench");
    std::mt19937 rng(5);
    std::vector<std::pair<int32_t, int32_t>> at(2000);
    for (auto& a : at) a = {static_cast<int32_t>(rng() % 1088) - 32, static_cast<int32_t>(rng() % 816) - 24};
    for (auto _ : state) {
        clear_layer_zbuffer(layer, 0);
        for (const auto& a : at) {
            const int32_t l = std::max(a.first, 0), r = std::min(a.first + kW, 1024);
            for (int32_t y = std::max(a.second, 0); y < std::min(a.second + kH, 768); ++y)
                std::memcpy(layer->Row(y) + l, &src[static_cast<size_t>(y - a.second) * kW + (l - a.first)],
                            static_cast<size_t>(r - l) * 2);
        }
        benchmark::ClobberMemory();
    }
    free_layer(layer);
}
BENCHMARK(Scene2000_Memcpy)->Unit(benchmark::kMillisecond);

// The scenes on every code path of the machine, and through the stream blitters.
const bool kScenes = [] {
    for (const SceneCase& sc : kSceneCases) {
        for (const TBlitPath path : AvailableBlitPaths()) {
            const std::string name = std::string("Scene2000_") + sc.name + "/" + BlitPathName(path);
            benchmark::RegisterBenchmark(name.c_str(), [path, &sc](benchmark::State& s) {
                const TBlitPath saved = CurrentBlitPath();
                SetBlitPath(path);
                Scene(s, sc);
                SetBlitPath(saved);
            })->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark((std::string("Scene2000_") + sc.name + "/stream").c_str(),
                                     [&sc](benchmark::State& s) { Scene(s, sc, true); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
