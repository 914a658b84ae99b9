// The program's start-up to its first main-menu frame: KorvFull started in
// its window under SDL's dummy drivers from a copy of the built game folder,
// timed from the start of the process to the moment its input script's step
// on the first presented frame leaves a file (the program quits a frame
// later, untimed). References in the same run: reading the bytes of the
// game's data paks, and the same program ending at once at a bad argument
// (the cost of starting the process alone).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace korv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The built game folder copied once into a folder of this run, so that the
// profiles, settings and logs the program writes stay out of the build.
struct TGameCopy {
    TGameCopy() {
        root = fs::temp_directory_path() / ("korv_bench_startup_" + std::to_string(Clock::now().time_since_epoch().count()));
        fs::create_directories(root / "config");
        fs::create_directories(root / "user");
        fs::copy(fs::path(KORV_BINARY_DIR) / "game", root / "game", fs::copy_options::recursive);
        script = root / "script.txt";
        marker = root / "first_frame";
        std::ofstream(script) << "1 touch " << marker.string() << "\n";
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "user").c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("KORV_HEADLESS", "1", 1);
        ::setenv("KORV_INPUT_SCRIPT", script.c_str(), 1);
        ::setenv("KORV_QUIT_AFTER_FRAMES", "2", 1);
    }
    ~TGameCopy() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string Program() const { return (root / "game" / "KorvFull").string(); }
    std::string Folder() const { return (root / "game").string(); }
    fs::path root, script, marker;
};

TGameCopy& Game() {
    static TGameCopy copy;
    return copy;
}

// Waits for the child's end, polling every half millisecond; its exit code.
int WaitForEnd(platform::TChildProcess& child) {
    while (child.Running()) std::this_thread::sleep_for(std::chrono::microseconds(500));
    return child.ExitCode();
}

void BM_StartupToFirstMenuFrame(benchmark::State& state) {
    TGameCopy& g = Game();
    for (auto _ : state) {
        std::error_code ec;
        fs::remove(g.marker, ec);
        platform::TChildProcess child;
        child.RedirectOutput((g.root / "output.txt").string());
        const Clock::time_point start = Clock::now();
        if (!child.Start(g.Program(), {"WINDOW"}, g.Folder())) {
            state.SkipWithError("KorvFull did not start");
            return;
        }
        // Half a millisecond of resolution, against start-ups of hundreds.
        bool reached = false;
        while (!(reached = fs::exists(g.marker)) && child.Running())
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const int code = WaitForEnd(child);
        if (!reached || code != 0) {
            state.SkipWithError("KorvFull did not reach its first main-menu frame (see output.txt)");
            return;
        }
    }
}
BENCHMARK(BM_StartupToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReferenceProcessAtABadArgument(benchmark::State& state) {
    TGameCopy& g = Game();
    for (auto _ : state) {
        platform::TChildProcess child;
        child.RedirectOutput((g.root / "output_bad.txt").string());
        const Clock::time_point start = Clock::now();
        if (!child.Start(g.Program(), {"CUSTOMRES", "x"}, g.Folder())) {
            state.SkipWithError("KorvFull did not start");
            return;
        }
        const int code = WaitForEnd(child);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (code != 2) {
            state.SkipWithError("KorvFull did not end at the bad argument");
            return;
        }
    }
}
BENCHMARK(BM_ReferenceProcessAtABadArgument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReferenceReadDataPaks(benchmark::State& state) {
    std::vector<fs::path> paks;
    for (const auto& e : fs::directory_iterator(fs::path(KORV_BINARY_DIR) / "game"))
        if (e.is_regular_file() && (e.path().extension() == ".KVP" || e.path().extension() == ".kvp"))
            paks.push_back(e.path());
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const fs::path& p : paks) {
            std::ifstream in(p, std::ios::binary);
            const std::vector<char> all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            bytes += static_cast<int64_t>(all.size());
            benchmark::DoNotOptimize(all.data());
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["paks"] = static_cast<double>(paks.size());
}
BENCHMARK(BM_ReferenceReadDataPaks)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korv
