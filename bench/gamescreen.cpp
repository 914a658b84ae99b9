// The game window's paint at 1024 x 768 (a 1024 x 618 map view): the full
// repaint of the view layer and a frame that scrolled 8 pixels (the still
// valid part moved in the back buffer, the map under the overlays
// repainted), against a plain memcpy of the view layer as the reference.
#include <benchmark/benchmark.h>

#include <cstring>

#include "gameui/game_window.h"
#include "graphics/change_list.h"
#include "graphics/desktop_hooks.h"
#include "graphics/layer.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "toolkit/form.h"
#include "toolkit/toolkit_hooks.h"

namespace korv {
namespace {

constexpr int kW = 1024, kH = 768, kViewH = 618;

struct TWindowBench {
    TWindowBench() {
        back.SetSize(kW, kH, true);
        back.FillRect(0, 0, kW, kH, 0);
        BackSurf = &back;
        ScreenWidth = kW;
        ScreenHeight = kH;
        InstallToolkit();
        DesktopHooks().CreateDesktop(kW, kH);
        form = TDXControl::Make<TDXForm>(Desktop, 0, 0, kW, kH, u"Form");
        form->Show();
        ActiveForm = form;
        window = TDXControl::Make<gameui::TGameWindow>(form, 0, 0, kW, kViewH, u"GameWindow");
        layer = create_layer(kW, kViewH, "view");
        for (int y = 0; y < kViewH; ++y)
            for (int x = 0; x < kW; ++x) layer->Row(y)[x] = static_cast<uint16_t>(x * 31 + y * 7);
        ChangeListInit(kW, kViewH);
        Windowed = true;
    }
    ~TWindowBench() {
        free_layer(layer);
        window->Destroy();
        form->Destroy();
        UninstallToolkit();
        BackSurf = nullptr;
    }
    TSurf back{"BenchBack", nullptr, false};
    TDXForm* form = nullptr;
    gameui::TGameWindow* window = nullptr;
    tlayer* layer = nullptr;
};

void BM_PaintGameWindowFull(benchmark::State& state) {
    TWindowBench b;
    for (auto _ : state) {
        b.window->FullRedraw = 1;
        gameui::PaintGameWindow(b.window, b.layer);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kViewH * 2);
}
BENCHMARK(BM_PaintGameWindowFull);

void BM_PaintGameWindowScroll8(benchmark::State& state) {
    TWindowBench b;
    for (auto _ : state) {
        SetFrameMove(8, 0);
        ChangeListAdd(TRect{kW - 8, 0, kW, kViewH});
        gameui::PaintGameWindow(b.window, b.layer);
        SwapChangeLists();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kViewH * 2);
}
BENCHMARK(BM_PaintGameWindowScroll8);

void BM_MemcpyOfTheView(benchmark::State& state) {
    TWindowBench b;
    for (auto _ : state) {
        for (int y = 0; y < kViewH; ++y) std::memcpy(b.back.Memory() + y * kW, b.layer->Row(y), kW * 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kW} * kViewH * 2);
}
BENCHMARK(BM_MemcpyOfTheView);

} // namespace
} // namespace korv
