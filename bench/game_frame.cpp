// A whole frame of the game screen on the sample mission at 1024 x 768, as
// the program runs it: the per-frame update (the pacing, the overlays, the
// panels, the frame step that draws the map view), then the idle frame that
// paints the form tree from the desktop and presents it. The game is paused,
// so no tick runs. The program starts in this process from the staged game
// folder under SDL's dummy video driver and plays the mission until it runs;
// then the benchmark takes over the message loop's frames (the program
// starts once in a process, so the case runs once). The reference in
// the same run is a memcpy of the 1024 x 768 frame; the counter
// "of_60fps_frame" is the share of the 16.7 ms frame at 60 frames/s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frontend/startup.h"
#include "gameui/game_screen.h"
#include "gameui/pause_flags.h"
#include "gameui/session_link.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "platform/paths.h"
#include "toolkit/message_loop.h"

namespace korv {
namespace {

constexpr double kFrame60 = 1.0 / 60.0;
constexpr int kW = 1024, kH = 768;
// Frames of the running game before the measuring starts (the loading
// form's frames come before them).
constexpr int kWarmFrames = 60;

void Share(benchmark::State& state, const char* name, double period) {
    state.counters[name] =
        benchmark::Counter(period, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}


benchmark::State* g_state = nullptr;
int g_frames = 0;
bool g_measured = false;

// The innermost frame of the program's loop: plain frames until the game
// has run a while, then the measured frames, then the quit.
bool BenchFrame() {
    gameui::TGameScreen* screen = gameui::GameScreen;
    const bool running = screen != nullptr && screen->Visible && gameui::Session().GameRunning();
    if (g_measured || !running || ++g_frames < kWarmFrames) return IdleFrame();
    g_measured = true;
    gameui::Paused = true;
    benchmark::State& state = *g_state;
    for (auto _ : state) {
        IdleFrame();
        ProcessVisibleForms();
    }
    state.counters["width"] = ScreenWidth;
    state.counters["height"] = ScreenHeight;
    state.counters["ticks_run"] = static_cast<double>(screen->TickCount);
    state.counters["game_screen_active"] = ActiveForm == screen ? 1 : 0;
    gameui::Paused = false;
    QuitGame();
    return IdleFrame();
}

void BM_GameScreenFrameSampleMission(benchmark::State& state) {
    const std::string root = (std::filesystem::temp_directory_path() / "korv_bench_game_frame").string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/config/korvath");
    // The player without the automatic objectives window, which would wait for a click.
    std::filesystem::copy_file(std::string(KORV_SOURCE_DIR) + "/frontend/tests/quiet_objectives_registry.txt",
                               root + "/config/korvath/registry.txt");
    std::filesystem::create_directories(root + "/user");
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/user").c_str(), 1);
    ::setenv("KORV_HEADLESS", "1", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("KORV_SOUND", "absent", 1);
    platform::OverrideFolders(KORV_GAME_DIR, root + "/user");
    std::filesystem::current_path(KORV_GAME_DIR);
    g_state = &state;
    g_frames = 0;
    g_measured = false;
    IdleProcedure = BenchFrame;
    std::vector<std::string> args = {"KorvFull", "WINDOW", "MISSION", "Sample"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = RunKorvFull(static_cast<int>(args.size()), argv.data());
    if (!g_measured) state.SkipWithError(("the sample mission did not run (exit " + std::to_string(rc) + ")").c_str());
    Share(state, "of_60fps_frame", kFrame60);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_GameScreenFrameSampleMission)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint16_t> a(static_cast<size_t>(kW) * kH, 0x1234), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
    Share(state, "of_60fps_frame", kFrame60);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korv
