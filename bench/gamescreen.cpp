// The game window's paint at 1024 x 768 (a 1024 x 618 map view): the full
// repaint of the view layer and a frame that scrolled 8 pixels (the still
// valid part moved in the back buffer, the map under the overlays
// repainted), against a plain memcpy of the view layer as the reference;
// and the game screen's per-frame update with ticks and drawing that do
// nothing (the pacing, the overlays, the selection information), against
// the 16.7 ms of a frame at 60 frames a second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "gameui/game_screen.h"
#include "gameui/game_window.h"
#include "gameui/session_link.h"
#include "graphics/change_list.h"
#include "graphics/desktop_hooks.h"
#include "graphics/layer.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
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

// A running game whose ticks and frame step do nothing.
class TIdleSession : public gameui::TSessionLink {
public:
    bool GameRunning() override { return true; }
    bool GameFinished() override { return false; }
    void GameTick() override {}
    void GameFrameStep() override {}
    void ScrollGameView(int32_t) override {}
    int32_t TickCounter() override { return 100; }
};

uint32_t bench_clock = 100000;

std::string SourceText(const std::string& rel) {
    std::ifstream in(std::string(KORV_SOURCE_DIR) + "/" + rel, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_GameScreenUpdateWithoutTicks(benchmark::State& state) {
    TWindowBench b;
    TIdleSession session;
    ParseUIColors(SourceText("data/interface/UIColors.txt"));
    gameui::SetSessionLink(&session);
    gameui::PacingNow = [] { return bench_clock; };
    gameui::PacingSleep1 = [] { ++bench_clock; };
    gameui::TGameScreen* screen = gameui::CreateGameScreen();
    screen->Show();
    ActiveForm = screen;
    int64_t ticks = 0;
    for (auto _ : state) {
        bench_clock += 29; // one tick a frame at the default speed
        screen->Update();
        ticks += screen->LastFrame.ticks;
    }
    state.counters["ticks/frame"] = benchmark::Counter(static_cast<double>(ticks) / state.iterations());
    gameui::FreeGameScreen();
    gameui::SetSessionLink(nullptr);
    ClearUISettings();
}
BENCHMARK(BM_GameScreenUpdateWithoutTicks);

} // namespace
} // namespace korv
