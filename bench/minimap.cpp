// The minimap of the largest map (161 x 200) at zoom 8: the full hex pass
// (every hex's colour under mixed fog, plotted with its pattern) and the
// ground colour pass, each against memcpy of a 1024 x 768 frame in the same
// run; the counter "of_60fps_frame" is the share of the 16.7 ms frame at 60
// frames/s one pass takes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "view/fog_copy.h"
#include "view/overlays/minimap.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

constexpr double kFrame60 = 1.0 / 60.0;
constexpr int32_t kW = 1024, kH = 768;

uint32_t g_now = 1000000;
uint32_t Clock() { return g_now; }

void FrameCounter(benchmark::State& state) {
    state.counters["of_60fps_frame"] =
        benchmark::Counter(kFrame60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The largest map with fog in rings of visible, remembered and never seen.
void StartLargestMap() {
    ResetWorldGlobals();
    LoadTestMapBytes("TEST_MAP SIZE 161 200 HEIGHTS 10 10 60 80 3 HEIGHTS 20 20 40 60 6 HEIGHTS 90 100 140 190 2 "
                     "GROUNDS 30 50 120 150 2 END_OF_TEST_MAP",
                     "largest.txt");
    const tmapgrid* m = CurrentMap;
    for (int32_t row = m->first_row; row <= m->last_row; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col)
            Hex(col, row).fog = static_cast<uint8_t>(((col / 7 + row / 5) % 3 == 0) ? 4 : ((col + row) % 2 ? 1 : 2));
    LocalSide = 1;
    FogOffMode = 0;
    SetMinimapClock(Clock);
    CreateMinimap();
    FitMinimapToRect(1000, 1000);
    DrawMinimapTerrain();
}

void StopLargestMap() {
    FreeMinimap();
    SetMinimapClock(nullptr);
    FreeMapGrid(CurrentMap);
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> a(static_cast<size_t>(kW) * kH * 2, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    FrameCounter(state);
}
BENCHMARK(BM_MemcpyFrame);

void BM_MinimapHexPassLargestMapZoom8(benchmark::State& state) {
    StartLargestMap();
    for (auto _ : state) {
        ResetMinimapClocks(g_now); // the ground colours are not due
        RedrawMinimapHexes(0, 0, 0);
        benchmark::ClobberMemory();
    }
    state.counters["zoom"] = MinimapZoom();
    FrameCounter(state);
    StopLargestMap();
}
BENCHMARK(BM_MinimapHexPassLargestMapZoom8)->Unit(benchmark::kMicrosecond);

void BM_MinimapTerrainPassLargestMap(benchmark::State& state) {
    StartLargestMap();
    for (auto _ : state) {
        DrawMinimapTerrain();
        benchmark::ClobberMemory();
    }
    FrameCounter(state);
    StopLargestMap();
}
BENCHMARK(BM_MinimapTerrainPassLargestMap)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korv
