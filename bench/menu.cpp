// The main menu over the desktop image at 800 x 600, from the staged sample
// interface: one frame repainted whole (the menu invalidates itself every
// frame), against a full fill of the back buffer as the reference; a frame
// at 60 frames/s has 16.7 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/datafile.h"
#include "core/lang.h"
#include "frontend/menu/desktop_image.h"
#include "frontend/menu/main_menu.h"
#include "graphics/desktop_hooks.h"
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

struct TMenuScreen {
    TMenuScreen() {
        SetDataSources({&data}, {});
        std::ifstream in(std::string(KORV_SOURCE_DIR) + "/data/interface/UIColors.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ParseUIColors(text.str());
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
        FreeAllElementPieces();
        FreeSurfaceList();
        UninstallToolkit();
        ClearInterfaceFiles();
        ClearUISettings();
        SetDataSources({}, {});
        BackSurf = nullptr;
    }
    TFolderDataSource data{std::string(KORV_BINARY_DIR) + "/data/stage/Data1"};
    TSurf back{"BenchBack", nullptr, false};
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

} // namespace
} // namespace korv
