// Layer fill, copy and half-brightness blend of a 1024 x 768 layer against
// memset/memcpy of the same bytes; a worst-case merge of 5,000 small dirty
// rectangles; 10,000 short texts drawn into a layer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/dirty_rects.h"
#include "graphics/font.h"
#include "graphics/layer.h"
#include "graphics/layer_text.h"

namespace {

// Each benchmark sets up its own layers, font or rectangle list, times the call under test in the
// state loop and then reports its rates, so the cases do not depend on run order. The layer cases
// share one size and end in Pixels, which puts them on the same scale as the raw memset and
// memcpy. The dirty rectangle cases refill a shared pool with the timer stopped. The text cases
// load a font that BenchFont assembles in memory.
constexpr int kW = 1024, kH = 768;
// Two bytes per pixel, so one pass covers 1024 * 768 * 2 = 1,572,864 bytes.
constexpr size_t kBytes = static_cast<size_t>(kW) * kH * 2;

// Call it after the loop, when iterations() holds the final count. The products start from int64_t
// because 3,000 passes of 786,432 pixels would already overflow a 32-bit int.
void Pixels(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kW * kH);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void BM_Memset(benchmark::State& state) {
    std::vector<uint8_t> buf(kBytes);
    for (auto _ : state) {
        // The repeated byte 0x5A gives the same 16-bit value, 0x5A5A, that the clear_layer cases
        // write.
        std::memset(buf.data(), 0x5A, buf.size());
        benchmark::ClobberMemory();
    }
    Pixels(state);
}
BENCHMARK(BM_Memset);

void BM_ClearLayer(benchmark::State& state) {
    korv::tlayer* l = korv::create_layer(kW, kH, "bench");
    for (auto _ : state) {
        korv::clear_layer(l, 0x5A5A);
        benchmark::ClobberMemory();
    }
    Pixels(state);
    korv::free_layer(l);
}
BENCHMARK(BM_ClearLayer);

void BM_ClearFloatingLayerWrapped(benchmark::State& state) {
    korv::tlayer* l = korv::create_float_layer(kW, kH, "bench");
    // The floating layer with an origin off zero on both axes is what sets this case apart from
    // BM_ClearLayer; size and fill value are the same.
    l->origin_x = 333;
    l->origin_y = 500;
    for (auto _ : state) {
        korv::clear_layer(l, 0x5A5A);
        benchmark::ClobberMemory();
    }
    Pixels(state);
    korv::free_layer(l);
}
BENCHMARK(BM_ClearFloatingLayerWrapped);

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> a(kBytes, 1), b(kBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    Pixels(state);
}
BENCHMARK(BM_Memcpy);

void BM_CopyLayer(benchmark::State& state) {
    korv::tlayer* s = korv::create_layer(kW, kH, "src");
    korv::tlayer* d = korv::create_layer(kW, kH, "dst");
    for (auto _ : state) {
        korv::paste_layer2layer(s, d);
        benchmark::ClobberMemory();
    }
    Pixels(state);
    korv::free_layer(s);
    korv::free_layer(d);
}
BENCHMARK(BM_CopyLayer);

void BM_CopyFloatingLayerWrapped(benchmark::State& state) {
    korv::tlayer* s = korv::create_float_layer(kW, kH, "src");
    korv::tlayer* d = korv::create_layer(kW, kH, "dst");
    s->origin_x = 333;
    s->origin_y = 500;
    for (auto _ : state) {
        // Both rectangles cover the full layer, so pixels map one to one and only the source has a
        // shifted origin.
        korv::paste_layer2layer_rect_ex({0, 0, kW, kH}, s, {0, 0, kW, kH}, d, korv::kRectCopy, 0, nullptr);
        benchmark::ClobberMemory();
    }
    Pixels(state);
    korv::free_layer(s);
    korv::free_layer(d);
}
BENCHMARK(BM_CopyFloatingLayerWrapped);

void BM_BlendHalfLayer(benchmark::State& state) {
    korv::tlayer* s = korv::create_layer(kW, kH, "src");
    korv::tlayer* d = korv::create_layer(kW, kH, "dst");
    korv::clear_layer(s, 0xFFFF);
    // The destination is not reset between iterations, so each blend starts from what the one
    // before left.
    for (auto _ : state) {
        korv::BlendLayerRect(s, d, {0, 0, kW, kH}, 0, 0);
        benchmark::ClobberMemory();
    }
    Pixels(state);
    korv::free_layer(s);
    korv::free_layer(d);
}
BENCHMARK(BM_BlendHalfLayer);

void BM_DarkenLayer(benchmark::State& state) {
    korv::tlayer* l = korv::create_layer(kW, kH, "dst");
    for (auto _ : state) {
        korv::DarkenLayerRect(l, {0, 0, kW, kH});
        benchmark::ClobberMemory();
    }
    Pixels(state);
    korv::free_layer(l);
}
BENCHMARK(BM_DarkenLayer);

// 5,000 small rectangles none of which may merge with another: every pair is
// tested once and the pass finds nothing (the most work for the least result).
void BM_MergeDirtyRects5000Disjoint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        korv::ResetDirtyRectPools();
        // Steps of 10 and sides of 3 leave gaps of 7: i = 101 gives {10, 10, 13, 13}. The 5,000
        // rectangles form 12,497,500 pairs.
        for (int i = 0; i < 5000; ++i) korv::AddOrRect({(i % 100) * 10, (i / 100) * 10, (i % 100) * 10 + 3, (i / 100) * 10 + 3});
        state.ResumeTiming();
        korv::MergeOrRects({0, 0, 100000, 100000});
        benchmark::DoNotOptimize(korv::OrRectCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 5000);
}
BENCHMARK(BM_MergeDirtyRects5000Disjoint)->Unit(benchmark::kMillisecond);

// 5,000 touching rectangles added from the far end: they join into one strip.
void BM_MergeDirtyRects5000Chain(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        korv::ResetDirtyRectPools();
        // Each bottom edge is the top of the next rectangle: i = 0 spans 0 to 4, i = 1 spans 4 to
        // 8. The strip ends at 20,000, well inside the bounds given to MergeOrRects.
        for (int i = 4999; i >= 0; --i) korv::AddOrRect({0, i * 4, 4, i * 4 + 4});
        state.ResumeTiming();
        korv::MergeOrRects({0, 0, 100000, 100000});
        benchmark::DoNotOptimize(korv::OrRectCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 5000);
}
BENCHMARK(BM_MergeDirtyRects5000Chain)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> BenchFont() {
    // Glyphs of 7 x 13 pixels, about 40 % ink, for the printable ASCII codes.
    std::vector<uint8_t> f(64, 0);
    // Appends the low byte first, whatever the byte order of the host.
    auto put16 = [&](uint32_t v) {
        f.push_back(static_cast<uint8_t>(v));
        f.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Must match the loop below, which writes one record for each code from 32 to 126.
    put16(95);
    put16(10);
    put16(13);
    for (uint32_t c = 32; c < 127; ++c) {
        put16(c);
        put16(7);
        put16(13);
        put16(c);
        // One byte per pixel. As p grows the remainder cycles through all five values: c = 32
        // starts 2, 4, 1, 3, 0, so the third and fifth pixels are ink.
        for (uint32_t p = 0; p < 7 * 13; ++p) f.push_back(((p * 7 + c) % 5) < 2 ? 1 : 0);
    }
    return f;
}

void BM_LayerTextOut10000(benchmark::State& state) {
    const std::vector<uint8_t> bytes = BenchFont();
    // Declared after bytes, so the font is destroyed first and its source data outlives it.
    korv::TDXFont font;
    font.Load(bytes.data(), bytes.size(), "bench");
    korv::InitGameTextFont(&font);
    korv::tlayer* l = korv::create_layer(kW, kH, "text");
    const std::u16string texts[4] = {u"Unit 1234", u"^00FF00+25 xp", u"Base Alpha", u"Hit!"};
    for (auto _ : state) {
        // x runs from -20 to 979 and y from -6 to 773, so some texts start left of, above or below
        // the layer and exercise clipping.
        for (int i = 0; i < 10000; ++i)
            korv::LayerTextOut(l, (i * 37) % 1000 - 20, (i * 53) % 780 - 6, true, 0xFFFF, texts[i & 3]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
    korv::free_layer(l);
    // The font is a local, so the global must let go of it before this function returns.
    korv::InitGameTextFont(nullptr);
}
BENCHMARK(BM_LayerTextOut10000)->Unit(benchmark::kMillisecond);

void BM_WrapText(benchmark::State& state) {
    const std::vector<uint8_t> bytes = BenchFont();
    korv::TDXFont font;
    font.Load(bytes.data(), bytes.size(), "bench");
    std::u16string text;
    // 200 copies of 14 characters make 2,800 characters, the item count per iteration.
    for (int i = 0; i < 200; ++i) text += u"word and more ";
    std::vector<korv::TWrapLine> lines;
    for (auto _ : state) {
        int32_t widest = 0;
        benchmark::DoNotOptimize(font.WrapText(text, 300, widest, &lines));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WrapText);

} // namespace
