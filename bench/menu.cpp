// The main menu over the desktop image at 800 x 600, from the staged sample
// interface: one frame repainted whole (the menu invalidates itself every
// frame), against a full fill of the back buffer as the reference; a frame
// at 60 frames/s has 16.7 ms. And the start-up's reading of korv.ini and of
// the game's fonts, against reading the same bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/screen_bench.h"
#include "core/datafile.h"
#include "core/inifile.h"
#include "core/lang.h"
#include "frontend/menu/desktop_image.h"
#include "frontend/menu/main_menu.h"
#include "graphics/desktop_hooks.h"
#include "graphics/font.h"
#include "graphics/game_fonts.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/screen_modes.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/element_pieces.h"
#include "toolkit/form.h"
#include "toolkit/interface_files.h"
#include "toolkit/message_loop.h"
#include "toolkit/toolkit_hooks.h"

namespace korv {
namespace {

constexpr int32_t kW = 800, kH = 600;

struct TMenuScreen : bench::TScreenBench {
    TMenuScreen() {
        LoadTextsBin();
        LoadGameFonts();
        back.SetSize(kW, kH, true);
        BackSurf = &back;
        ScreenModes[1] = {kW, kH};
        SelectScreenMode(1);
        InstallToolkit();
        DesktopHooks().CreateDesktop(kW, kH);
        frontend::CreateDesktopImage();
        frontend::MainMenu = TDXControl::Make<frontend::TMainMenu_ver2>(Desktop, 0, 0, kW, kH, u"MainMenu");
        frontend::ShowMainMenu();
    }
    ~TMenuScreen() {
        frontend::MainMenu->Hide();
        frontend::DesktopImg->Hide();
    }
};

void BM_ReferenceFullFill800(benchmark::State& state) {
    TSurf back{"BenchBack", nullptr, false};
    back.SetSize(kW, kH, true);
    for (auto _ : state) back.FillRect(0, 0, kW, kH, 0x336699);
}
BENCHMARK(BM_ReferenceFullFill800)->Unit(benchmark::kMicrosecond);

void BM_MainMenuFrame(benchmark::State& state) {
    TMenuScreen s;
    for (auto _ : state) {
        frontend::DesktopImg->Invalidate();
        frontend::MainMenu->Update();
        Desktop->Draw();
    }
    state.counters["frame_budget_ms"] = 16.7;
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

std::string GameFile(const std::string& name) { return std::string(KORV_BINARY_DIR) + "/game/" + name; }

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_ReadKorvIni(benchmark::State& state) {
    const std::string path = GameFile("korv.ini");
    for (auto _ : state) {
        TIniFile ini(path);
        benchmark::DoNotOptimize(ini.ReadString("Main", "Language", ""));
    }
}
BENCHMARK(BM_ReadKorvIni)->Unit(benchmark::kMicrosecond);

void BM_ReferenceReadKorvIniBytes(benchmark::State& state) {
    const std::string path = GameFile("korv.ini");
    for (auto _ : state) benchmark::DoNotOptimize(FileBytes(path));
}
BENCHMARK(BM_ReferenceReadKorvIniBytes)->Unit(benchmark::kMicrosecond);

// Every font of the game folder parsed from its bytes.
std::vector<std::vector<uint8_t>> FontFiles() {
    std::vector<std::vector<uint8_t>> files;
    for (const auto& e : std::filesystem::directory_iterator(GameFile("fonts")))
        if (e.is_regular_file()) files.push_back(FileBytes(e.path().string()));
    return files;
}

void BM_LoadGameFontFiles(benchmark::State& state) {
    const auto files = FontFiles();
    for (auto _ : state)
        for (const auto& f : files) {
            TDXFont font;
            benchmark::DoNotOptimize(font.Load(f.data(), f.size(), "bench"));
        }
    state.counters["fonts"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadGameFontFiles)->Unit(benchmark::kMicrosecond);

void BM_ReferenceCopyFontBytes(benchmark::State& state) {
    const auto files = FontFiles();
    for (auto _ : state)
        for (const auto& f : files) benchmark::DoNotOptimize(std::vector<uint8_t>(f));
}
BENCHMARK(BM_ReferenceCopyFontBytes)->Unit(benchmark::kMicrosecond);

// What a glyph table indexed by every 16-bit code costs before any glyph loads.
void BM_ReferenceWholeCodeTable(benchmark::State& state) {
    const auto files = FontFiles();
    for (auto _ : state)
        for (size_t i = 0; i < files.size(); ++i) benchmark::DoNotOptimize(std::vector<TGlyph>(65536));
}
BENCHMARK(BM_ReferenceWholeCodeTable)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korv
