// The frame's present of a 1024 x 768 back buffer under SDL's driver (the
// dummy driver in CI), whole and as 20 changed rectangles, against memcpy of
// the same 1.5 MB (the budget of a frame at 60 frames/s is 16.7 ms); surface
// blits with colour key and 50 % blend against memcpy of the same block.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/layer.h"
#include "graphics/reg_back.h"
#include "platform/display.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr size_t kBytes = static_cast<size_t>(kW) * kH * 2;

void Bytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> a(kBytes, 1), b(kBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kBytes);
        benchmark::ClobberMemory();
    }
    Bytes(state, kBytes);
}
BENCHMARK(BM_MemcpyFrame);

bool OpenOnce() {
    static const bool open = [] {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
        return korv::platform::OpenDisplay("bench", kW, kH, true) == korv::platform::TDisplayFailure::None;
    }();
    return open;
}

void BM_PresentWhole(benchmark::State& state) {
    if (!OpenOnce()) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<uint16_t> frame(static_cast<size_t>(kW) * kH, 0x1234);
    for (auto _ : state) korv::platform::PresentFrame(frame.data(), kW * 2);
    Bytes(state, kBytes);
}
BENCHMARK(BM_PresentWhole)->Unit(benchmark::kMillisecond);

void BM_Present20Rects(benchmark::State& state) {
    if (!OpenOnce()) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<uint16_t> frame(static_cast<size_t>(kW) * kH, 0x1234);
    // Twenty 64 x 48 widgets spread over the screen.
    std::vector<korv::platform::TDisplayRect> rects;
    for (int i = 0; i < 20; ++i) rects.push_back({(i % 5) * 200 + 10, (i / 5) * 180 + 10, 64, 48});
    for (auto _ : state) korv::platform::PresentFrame(frame.data(), kW * 2, rects.data(), 20);
    Bytes(state, 20u * 64 * 48 * 2);
}
BENCHMARK(BM_Present20Rects)->Unit(benchmark::kMillisecond);

constexpr int kBw = 256, kBh = 256;

void BM_MemcpyBlock(benchmark::State& state) {
    std::vector<uint16_t> a(static_cast<size_t>(kBw) * kBh, 7), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::ClobberMemory();
    }
    Bytes(state, a.size() * 2);
}
BENCHMARK(BM_MemcpyBlock);

void Blit(benchmark::State& state, uint32_t mode) {
    korv::TSurf src("src", nullptr, false), dst("dst", nullptr, false);
    src.SetSize(kBw, kBh, true);
    dst.SetSize(kBw, kBh, true);
    src.FillRect(0, 0, kBw, kBh, 0x808080);
    src.FillRect(0, 0, kBw, kBh / 4, 0);
    src.SetColorKey(static_cast<int32_t>(0x80000000u));
    dst.Activate();
    for (auto _ : state) {
        korv::BltClipped(&dst, 0, 0, &src, 0, 0, kBw, kBh, mode);
        benchmark::ClobberMemory();
    }
    Bytes(state, static_cast<size_t>(kBw) * kBh * 2);
}

void BM_KeyedBlit(benchmark::State& state) { Blit(state, 0); }
BENCHMARK(BM_KeyedBlit);
void BM_HalfBlendBlit(benchmark::State& state) { Blit(state, korv::kBltBlend50); }
BENCHMARK(BM_HalfBlendBlit);
void BM_CheckerboardBlit(benchmark::State& state) { Blit(state, korv::kBltCheckerboard); }
BENCHMARK(BM_CheckerboardBlit);

} // namespace

namespace {

// A frame of the game view's background items: 1000 items (texts' boxes,
// pictures' rectangles and long lines across the view) registered, saved,
// drawn and restored on a 1024 x 768 layer, against memcpy of the layer.
void BM_RegBackFrame(benchmark::State& state) {
    korv::tlayer* layer = korv::create_layer(kW, kH, "bench");
    korv::TRegBack back;
    for (auto _ : state) {
        back.RestoreBackground();
        back.Reset();
        back.SetLayer(layer);
        for (int i = 0; i < 1000; ++i) {
            korv::TRegBackItem* item = back.NewItem();
            if (i % 10 == 0) item->SetLine(i % kW, 0, kW - 1 - i % kW, kH - 1, 0xFFFF);
            else item->SetCustom(0, korv::TRect{(i * 37) % (kW - 32), (i * 53) % (kH - 16), 0, 0});
            if (item->kind == korv::kBackWater) item->rect.Right = item->rect.Left + 32, item->rect.Bottom = item->rect.Top + 16;
            back.AddItem(item);
        }
        back.SaveBackground();
        back.DrawItems();
        benchmark::ClobberMemory();
    }
    korv::free_layer(layer);
}
BENCHMARK(BM_RegBackFrame)->Unit(benchmark::kMillisecond);

} // namespace
