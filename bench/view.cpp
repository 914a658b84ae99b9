// The map view: a full 1024 x 768 redraw of tiled ground under mixed fog and
// an 8-pixel scroll frame (the exposed strips only), each against memcpy of
// the frame's bytes in the same run; the counter "of_60fps_frame" is the
// share of the 16.7 ms frame at 60 frames/s one frame takes. And building the
// sectors and fog masks of the largest map (161 x 200). The two frames run
// without grass tufts (argument 0) and with the sample tufts (1). The object
// frame: people on every free hex of the map (about 500 of them in the
// view), all idle (argument 0, nothing repainted) or all walking (1), and the
// tick's animation of them all against the 10.4 ms tick at 96 ticks/s. The
// whole frame with fog and people also gives its median and worst frame, and
// runs once more with the caches emptied before every frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/frame_reference.h"
#include "bench/bench_people.h"
#include "bench/view_teardown.h"
#include "core/datafile.h"
#include "graphics/fixed_sprites.h"
#include "tools/sample_grass.h"
#include "tools/terrain_tile_maker.h"
#include "view/fog_copy.h"
#include "view/fog_masks.h"
#include "view/game_view.h"
#include "view/ground_layer.h"
#include "view/hex_geometry.h"
#include "view/object_layer.h"
#include "view/object_pictures.h"
#include "view/sectors.h"
#include "view/terrain_tiles.h"
#include "view/view_services.h"
#include "graphics/sprite_tables.h"
#include "tools/sprite_encode.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"
#include "world/rules/def_people.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"

namespace korv {
namespace {

constexpr int kW = 1024, kH = 768;

const char* kMap =
    "TEST_MAP SIZE 48 48 GRASS 72 31 GRASS_KINDS 0 0 80 47 1\n"
    "HEIGHTS 8 2 20 8 2 HEIGHTS 11 3 17 7 4 HEIGHT 14 5 6\n"
    "HEIGHTS 40 10 56 22 3 GROUNDS 40 10 56 22 3\n"
    "GROUNDS 6 16 18 28 2 GROUNDS 19 16 20 28 5\n"
    "GROUNDS 24 32 44 44 5 GROUNDS 26 34 42 42 4\n"
    "END_OF_TEST_MAP\n";

TMemoryDataSource g_grass_files;

void StartView(bool grass) {
    ResetWorldGlobals();
    const int32_t colours[6] = {0, 0x305870, 0x70B0D0, 0x707070, 0x406040, 0x706050};
    for (int g = 1; g <= 5; ++g) tdefgrounds.grounds[g].dummy_color = colours[g];
    tdefgrass = tdefgrasstable{};
    if (grass) {
        tdefgrasstype& meadow = tdefgrass.types[1];
        meadow.name = "Meadow (grass_m)";
        meadow.untrampled_count = 3;
        meadow.untrampled[0] = "mead_a", meadow.untrampled[1] = "mead_b", meadow.untrampled[2] = "mead_c";
        for (auto& [name, bytes] : tools::SampleGrassFiles()) g_grass_files.Put(name, std::move(bytes));
        SetDataSources({&g_grass_files}, {});
        LoadGrassSprites();
    }
    LoadTestMapBytes(kMap, "bench.txt");
    InstallViewServices();
    LocalSide = 1;
    ViewWidth = WindowWidth = kW;
    ViewHeight = WindowHeight = kH;
    ViewLeft = 100;
    ViewTop = 100;
    InitGameView();
    const std::vector<uint8_t> file = MakeTerrainTileFile();
    TerrainLoadedForMission = true;
    LoadTerrainTileBytes(file.data(), file.size(), "bench.ter");
    BuildSectors();
    ResetGameView();
    // Mixed fog: a visible disc, a remembered ring, black outside.
    const tmapgrid* m = CurrentMap;
    for (int32_t row = m->first_row; row <= m->last_row; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col) {
            const TPoint32 p = HexToScreenFlat(col, row);
            const int64_t dx = p.x - 612, dy = p.y - 484, d = dx * dx + dy * dy;
            SetHexFogState(col, row, static_cast<uint8_t>(0x80 | (d < 250 * 250 ? 1 : d < 420 * 420 ? 2 : 4)));
        }
    DrawGameView();
}

void StopView() { bench::StopGameView(); }

void FrameCounters(benchmark::State& state) { bench::FrameShare(state, kW, kH); }

void BM_MemcpyFrame(benchmark::State& state) { bench::MemcpyFrames(state, kW, kH); }
BENCHMARK(BM_MemcpyFrame);

void BM_FullRedrawMixedFog(benchmark::State& state) {
    StartView(state.range(0) != 0);
    for (auto _ : state) {
        RequestFullRedraw();
        DrawGameView();
        benchmark::ClobberMemory();
    }
    FrameCounters(state);
    state.counters["grass_tufts"] = LastGrassTuftCount();
    StopView();
}
BENCHMARK(BM_FullRedrawMixedFog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The ground and fog of that frame alone with the caches emptied before
// each frame (as below).
void BM_FullRedrawMixedFogColdCache(benchmark::State& state) {
    StartView(false);
    bench::TimeColdFrames(state, [] {
        RequestFullRedraw();
        DrawGameView();
        benchmark::ClobberMemory();
    });
    FrameCounters(state);
    StopView();
}
BENCHMARK(BM_FullRedrawMixedFogColdCache)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Scroll8Frame(benchmark::State& state) {
    StartView(state.range(0) != 0);
    int32_t step = 8;
    for (auto _ : state) {
        ViewLeft += step;
        step = -step;
        DrawGameView();
        benchmark::ClobberMemory();
    }
    FrameCounters(state);
    state.counters["pixels_repainted"] = static_cast<double>(LastRepaintPixelCount());
    StopView();
}
BENCHMARK(BM_Scroll8Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void LoadBenchPeople() {
    SetDataSources({&g_grass_files}, {});
    bench::LoadBenchPeople(g_grass_files);
}

using bench::PlacePeople;

void BM_ObjectFrame(benchmark::State& state) {
    const bool walking = state.range(0) != 0;
    StartView(false);
    FogOffMode = 1;
    LoadBenchPeople();
    InstallObjectPictures();
    const int32_t placed = PlacePeople(walking);
    AnimateObjects();
    DrawGameView();
    int32_t progress = 1;
    for (auto _ : state) {
        if (walking) {
            progress = progress % 16 + 1;
            for (int32_t i = 0; i < ObjectCount; ++i)
                if (ObjectTable[i] != nullptr) ObjectTable[i]->act_progress = progress;
        }
        DrawGameView();
        benchmark::ClobberMemory();
    }
    FrameCounters(state);
    state.counters["placed"] = placed;
    state.counters["listed"] = DrawListCount();
    state.counters["pixels_repainted"] = static_cast<double>(LastRepaintPixelCount());
    state.counters["rects_repainted"] = LastRepaintRectCount();
    ObjectPictures().FreeAll();
    SetObjectDrawHook(nullptr);
    ClearSpriteTables();
    FogOffMode = 0;
    StopView();
}
BENCHMARK(BM_ObjectFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A whole frame drawn again with the fog shown (seen, remembered and black
// hexes) and 500 of the placed people in view, walking.
void BM_FullFrameObjectsFog(benchmark::State& state) {
    StartView(false);
    LoadBenchPeople();
    InstallObjectPictures();
    const int32_t placed = PlacePeople(true);
    AnimateObjects();
    DrawGameView();
    bench::TimeFrames(state, [] {
        RequestFullRedraw();
        DrawGameView();
        benchmark::ClobberMemory();
    });
    FrameCounters(state);
    state.counters["placed"] = placed;
    state.counters["listed"] = DrawListCount();
    ObjectPictures().FreeAll();
    SetObjectDrawHook(nullptr);
    ClearSpriteTables();
    StopView();
}
BENCHMARK(BM_FullFrameObjectsFog)->Unit(benchmark::kMillisecond);

// The same frame with the caches emptied before it (a 64 MiB read, outside
// the frame's time): what the frame costs when the other processes of the
// machine have taken the last-level cache.
void BM_FullFrameObjectsFogColdCache(benchmark::State& state) {
    StartView(false);
    LoadBenchPeople();
    InstallObjectPictures();
    PlacePeople(true);
    AnimateObjects();
    DrawGameView();
    bench::TimeColdFrames(state, [] {
        RequestFullRedraw();
        DrawGameView();
        benchmark::ClobberMemory();
    });
    FrameCounters(state);
    ObjectPictures().FreeAll();
    SetObjectDrawHook(nullptr);
    ClearSpriteTables();
    StopView();
}
BENCHMARK(BM_FullFrameObjectsFogColdCache)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AnimateObjects(benchmark::State& state) {
    StartView(false);
    InstallObjectPictures();
    const int32_t placed = PlacePeople(true);
    int32_t progress = 1;
    for (auto _ : state) {
        // Every fourth tick starts a new step.
        progress = progress % 4 + 1;
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (ObjectTable[i] != nullptr) ObjectTable[i]->act_progress = progress;
        AnimateObjects();
        benchmark::ClobberMemory();
    }
    state.counters["placed"] = placed;
    state.counters["of_96tps_tick"] = benchmark::Counter(1.0 / 96.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
    ObjectPictures().FreeAll();
    SetObjectDrawHook(nullptr);
    StopView();
}
BENCHMARK(BM_AnimateObjects)->Unit(benchmark::kMicrosecond);

void BM_SectorsAndFogMasksOfTheLargestMap(benchmark::State& state) {
    ResetWorldGlobals();
    LoadTestMapBytes("TEST_MAP SIZE 161 200 HEIGHTS 10 10 60 80 3 HEIGHTS 20 20 40 60 6 HEIGHTS 90 100 140 190 2 "
                     "GROUNDS 30 50 120 150 2 END_OF_TEST_MAP",
                     "largest.txt");
    for (auto _ : state) {
        BuildSectors();
        BuildFogMaskCache();
        benchmark::ClobberMemory();
    }
    state.counters["sectors"] = SectorColumns() * SectorRows();
    state.counters["shapes"] = FogShapeCount();
    FreeSectors();
    FreeFogMaskCache();
    FreeMapGrid(CurrentMap);
}
BENCHMARK(BM_SectorsAndFogMasksOfTheLargestMap)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korv
