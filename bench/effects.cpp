// The effect lists under a storm: 300 projectiles, 100 explosions, 100
// lasers, 250 link beams, 50 birds and full time-lapser spark lists over a
// 1024 x 768 view of the sample effect pictures. A frame of the storm (the
// effect pass with its background save and restore and the rectangle
// merges that follow) against memcpy of the frame's bytes in the same run,
// with the counter "of_60fps_frame" (the share of the 16.7 ms frame at 60
// frames/s one frame takes); and one tick of every list against the 10.4 ms
// tick at 96 ticks/s.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/frame_reference.h"
#include "bench/effect_storm.h"
#include "bench/effect_view.h"
#include "core/datafile.h"
#include "graphics/fixed_sprites.h"
#include "tools/sample_effects.h"
#include "tools/terrain_tile_maker.h"
#include "view/effects/birds.h"
#include "view/effects/effect_pass.h"
#include "view/effects/explosions.h"
#include "view/effects/lasers.h"
#include "view/effects/link_beams.h"
#include "view/effects/projectiles.h"
#include "view/effects/sparks.h"
#include "view/fog_copy.h"
#include "view/fog_masks.h"
#include "view/game_view.h"
#include "view/ground_layer.h"
#include "view/sectors.h"
#include "view/terrain_tiles.h"
#include "view/view_services.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"
#include "world/objects/view_state.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_sounds.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"

namespace korv {
namespace {

constexpr int kW = 1024, kH = 768;
constexpr double kFrame60 = 1.0 / 60.0, kTick96 = 1.0 / 96.0;

const char* kMap = "TEST_MAP SIZE 48 48\nHEIGHTS 8 2 20 8 2 GROUNDS 6 16 18 28 2\nEND_OF_TEST_MAP\n";

TMemoryDataSource g_files;

void StartStorm() {
    bench::StartEffectView(g_files, kMap, 1, kW, kH, 100, 60);
    bench::StageEffectStorm(true);
    DrawGameView();
}

void BM_MemcpyFrame(benchmark::State& state) { bench::MemcpyFrames(state, kW, kH); }
BENCHMARK(BM_MemcpyFrame);

void BM_StormFrame(benchmark::State& state) {
    StartStorm();
    for (auto _ : state) {
        DrawGameView();
        benchmark::ClobberMemory();
    }
    state.counters["of_60fps_frame"] =
        benchmark::Counter(kFrame60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    bench::EffectCounters(state);
    bench::StopEffectView();
}
BENCHMARK(BM_StormFrame)->Unit(benchmark::kMillisecond);

void BM_StormTick(benchmark::State& state) {
    StartStorm();
    // Off the explosions' frame ticks, so the storm keeps its size.
    GameTick = 1001;
    for (auto _ : state) {
        TickEffectLists();
        benchmark::ClobberMemory();
    }
    state.counters["explosions"] = ActiveExplosionCount();
    state.counters["of_96tps_tick"] =
        benchmark::Counter(kTick96, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    bench::StopEffectView();
}
BENCHMARK(BM_StormTick)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korv
