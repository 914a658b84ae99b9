// The game screen's panels: the face work of one frame with 300 own units
// (100 each of humans, vehicles and buildings), once with nothing changed
// and once with every face changing, and one side-history sample over 2000
// objects, and a full redraw of the info panel for a selected human with the
// staged sample interface; each against memcpy of a 1024 x 768 frame in the same run. The
// counter "of_60fps_frame" is the share of the 16.7 ms frame at 60 frames/s,
// "of_96tps_tick" the share of the 10.4 ms tick at 96 ticks/s.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/datafile.h"
#include "core/lang.h"
#include "gameui/game_screen.h"
#include "gameui/panels/face_boxes.h"
#include "gameui/panels/info_panel.h"
#include "gameui/panels/portrait_images.h"
#include "gameui/panels/side_history.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_info.h"
#include "graphics/desktop_hooks.h"
#include "graphics/game_fonts.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/toolkit_hooks.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

// Both are in seconds, because the library divides rate counters by seconds.
constexpr double kFrame60 = 1.0 / 60.0, kTick96 = 1.0 / 96.0;

// The rate flag turns the period into period * iterations / time, and the invert flag flips that
// to time per iteration / period. A frame that takes 1 ms against kFrame60 therefore reads 0.06,
// and a value above 1 means the work overruns its period.
void Share(benchmark::State& state, const char* name, double period) {
    state.counters[name] =
        benchmark::Counter(period, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Empties the world first, so the object table holds just this call's units. Sides run from 1 to
// sides, and the kind cycles through three values from kKindHuman. With 8 sides, i = 45 gives side
// 6, kind kKindHuman, x 15, y 11. With one side, every unit belongs to LocalSide.
void Units(int32_t count, int32_t sides) {
    ResetWorldGlobals();
    ClearObjectTable();
    LocalSide = 1;
    for (int32_t i = 0; i < count; ++i) {
        tcreateparams p;
        p.side = 1 + i % sides, p.life = 1000, p.placed = 1, p.x = 10 + i % 40, p.y = 10 + i / 40;
        const uint8_t kind = static_cast<uint8_t>(kKindHuman + i % 3);
        pjednotka o = AllocObject(p, kind, 0);
        o->max_life = 1000;
    }
}

void BM_MemcpyFrame(benchmark::State& state) {
    // Both buffers are written here, so the first touch of their pages stays out of the timed
    // loop.
    std::vector<uint16_t> a(1024 * 768, 1), b(1024 * 768);
    for (auto _ : state) {
        // Two bytes per 16-bit pixel, 1,572,864 bytes in all.
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
    Share(state, "of_60fps_frame", kFrame60);
}
BENCHMARK(BM_MemcpyFrame);

void FaceFrame(benchmark::State& state, bool changing) {
    Units(300, 1);
    auto* panel = TDXControl::Make<TDXImage>(nullptr, 0, 0, 368, 150, u"FacePanel");
    gameui::TFacePanelSet set;
    set.Create(panel);
    set.area_x = 8, set.area_y = 8, set.area_right = 8, set.area_height = 132;
    set.splitters[0]->SetBounds(184, 8, 6, 60);
    set.splitters[1]->SetBounds(276, 8, 6, 60);
    set.Layout();
    // The first update runs before the loop, so the faces' initial work is not counted as a frame.
    set.Update(1000);
    uint32_t now = 1000;
    for (auto _ : state) {
        // Life follows the clock: now = 1000 gives 700, the next frame 716, and after 892 it drops
        // to 508. Two frames in a row thus never share a value. These writes are part of the
        // measured time.
        if (changing)
            for (int32_t i = 0; i < ObjectCount; ++i) ObjectTable[i]->life = 500 + static_cast<int32_t>(now % 400);
        // The clock advances by 16 in the unchanged case too, so only the units stay the same
        // there, not the time.
        set.Update(now += 16);
    }
    // The set was created on the panel, so it is cleared before the panel is destroyed.
    set.Clear();
    panel->Destroy();
    ClearObjectTable();
    Share(state, "of_60fps_frame", kFrame60);
}
void BM_FacesOf300UnitsUnchanged(benchmark::State& state) { FaceFrame(state, false); }
void BM_FacesOf300UnitsAllChanging(benchmark::State& state) { FaceFrame(state, true); }
BENCHMARK(BM_FacesOf300UnitsUnchanged);
BENCHMARK(BM_FacesOf300UnitsAllChanging);

void BM_HistorySampleOf2000Objects(benchmark::State& state) {
    Units(2000, 8);
    MultiplayerGame = 0;
    gameui::ResetSideHistory();
    // The call with true stays outside the loop; only calls with false are timed.
    gameui::RecordSideHistory(true);
    for (auto _ : state) gameui::RecordSideHistory(false);
    gameui::ResetSideHistory();
    ClearObjectTable();
    Share(state, "of_96tps_tick", kTick96);
}
BENCHMARK(BM_HistorySampleOf2000Objects);

// Gives an empty string when the file can't be read, so callers can append to the result without a
// check.
std::string DataText(const std::string& name) {
    const auto b = ReadDataFile(name);
    return b ? std::string(b->begin(), b->end()) : std::string();
}

// The info panel of a selected human with its parameters and skills laid out.
void BM_InfoPanelFullRedraw(benchmark::State& state) {
    TFolderDataSource data{std::string(KORV_BINARY_DIR) + "/data/stage/Data1"};
    // Must precede the DataText calls, which read through this source. The source is a local
    // passed by address, so the sources are emptied again before the function returns.
    SetDataSources({&data}, {});
    ParseUIColors(DataText("Interface\\UIColors.txt"));
    // The leading line break keeps the added blocks apart from a last line of ui.txt that has no
    // line end.
    ParseUIParameters(DataText("Interface\\ui.txt") +
                      "\r\nIP Human ParamsIcons\r\n1\r\n1\r\n8 100 100 20\r\n"
                      "\r\nIP Human ParamsValues\r\n1\r\n1\r\n8 122 100 14\r\n");
    LoadTextsBin();
    LoadGameFonts();
    TSurf back{"BenchBack", nullptr, false};
    back.SetSize(1024, 768, true);
    // The global points at a local surface, so it has to be set back to null before this function
    // ends.
    BackSurf = &back;
    ScreenWidth = 1024, ScreenHeight = 768;
    InterfaceKind = 1;
    gameui::InterfaceFolderName = "Amer\\1024\\";
    LoadInterfaceFiles();
    InstallToolkit();
    DesktopHooks().CreateDesktop(1024, 768);
    Units(1, 1);
    // A count of 1 makes only i = 0, a kKindHuman unit on the local side, which is what the
    // AsHuman calls below rely on.
    tjednotka* h = GetObjectByNumber(1);
    AsHuman(h)->class_ = 1;
    for (uint8_t& k : AsHuman(h)->skill) k = 6;
    SetUnitSelected(h, 1);
    SetLeader(h);
    ResetSelectionInfo();
    // The info is built from the selection, so the unit is selected and made leader first.
    BuildSelectionInfo();
    // 618 + 150 = 768 puts the panel at the bottom edge of the screen.
    auto* panel = TDXControl::Make<gameui::TInfoPanel>(Desktop, 0, 618, 232, 150, u"InfoPanelContent");
    for (auto _ : state) {
        panel->Paint();
        benchmark::DoNotOptimize(panel->regions.data());
    }
    // Read while the panel still exists, as the next line destroys it.
    state.counters["regions"] = static_cast<double>(panel->regions.size());
    panel->Destroy();
    ResetSelection();
    for (gameui::TPortraitImage& p : gameui::PortraitImages) gameui::FreePortraitImage(p);
    ClearObjectTable();
    FreeSurfaceList();
    UninstallToolkit();
    ClearInterfaceFiles();
    ClearUISettings();
    SetDataSources({}, {});
    BackSurf = nullptr;
    Share(state, "of_60fps_frame", kFrame60);
}
BENCHMARK(BM_InfoPanelFullRedraw);

} // namespace
} // namespace korv
