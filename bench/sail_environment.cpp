// The fog and environment built-ins on the largest map with 2000 objects
// that see: HideArea, ShowArea and ResetFog over the whole map (each ends
// in a full recomputation of every side's sight, measured alone as the
// reference; the tick budgets are 28.6 ms at 35 ticks a second and 10.4 ms
// at 96), PlaceTreesToArea of 200 trees with radius 3 on a 64 x 64 area
// against creating 200 elements with one rebuild, and RemoveEnvironmentArea
// over the whole map against removing every element with the same rebuild.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/large_map.h"
#include "bench/script_bench.h"
#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "script/areas.h"
#include "script/builtin_library.h"
#include "script/game_state.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/value.h"
#include "world/map/envelement.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/map/preprocess.h"
#include "world/objects/objects.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/environment.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"

using namespace korv;
using korv::bench::kRows;
using korv::bench::kWidth;
using korv::bench::Terrain;

namespace {

constexpr double kBudget35Ms = 1000.0 / 35, kBudget96Ms = 1000.0 / 96;
constexpr int32_t kWholeMap = 1, kTreeArea = 2;

void LoadRules() {
    static bool loaded = false;
    if (loaded) return;
    static TFolderDataSource source(platform::ProgramFolder() + "../rules");
    SetDataSources({&source}, {&source});
    LoadGameDefinitions();
    InitMoveCostTables();
    BuildSightTables();
    loaded = true;
}

void Area(int32_t n, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    tarea* a = NewArea(n);
    a->bitmap = std::make_unique<tareabitmap>();
    a->bitmap->x0 = x0, a->bitmap->y0 = y0, a->bitmap->width = w, a->bitmap->height = h;
    a->bitmap->bytes.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 1);
}

// The largest map with 2000 humans, vehicles and buildings of eight sides
// spread over it, ten to a row, each seeing from its hex; area 1 is the
// whole map, area 2 a 64 x 64 square in its middle.
void World() {
    LoadRules();
    DestroyAllEnvironmentElements();
    ClearObjectTable();
    FreeMapGrid(CurrentMap);
    ResetWorldGlobals();
    SeedRandomStreams(99);
    TMapBuilder(kWidth, kRows).GrassEverywhere(0, 0).Heights(Terrain).Preprocess();
    const tmapgrid* m = CurrentMap;
    for (int32_t i = 0; i < kMaxObjects; ++i) {
        const int32_t row = m->first_row + i / 10;
        tcreateparams p;
        p.x = m->row_first[row] + 3 + (i % 10) * 16 + (row % 3);
        p.y = row;
        p.side = 1 + i % 8;
        p.life = 1000;
        const uint8_t kind = i % 10 == 9 ? kKindBuilding : i % 10 == 8 ? kKindVehicle : kKindHuman;
        tjednotka* o = AllocObject(p, kind, 0);
        o->size = 1;
        o->unitmode = kind == kKindBuilding ? 0 : 1;
        o->placed = 1;
        PlaceUnitOnMap(o, true);
    }
    RecomputeAllVisibility();
    DeleteAllAreas();
    Area(kWholeMap, 0, 0, kMapRowCells, kRows);
    Area(kTreeArea, 120, 68, 64, 64);
}

void Compile(const std::string& source, benchmark::State& state) { korv::bench::CompileScript(source, state); }

int32_t tick = 1;
void Tick() {
    GameTick = tick++;
    SAIL_run_tick();
}

void Budgets(benchmark::State& state) {
    state.counters["budget_ms_35tps"] = kBudget35Ms;
    state.counters["budget_ms_96tps"] = kBudget96Ms;
}

// Hides and shows the whole map for side 1 on alternate ticks.
constexpr const char* kHideShow = R"(var phase;
every 1 do begin if phase = 0 then HideArea(1, 1) else ShowArea(1, 1); phase := 1 - phase; enable; end;)";

// One hex of elements in every fourth hex of every second row: about 8000.
int32_t SpreadTrees() {
    const tmapgrid* m = CurrentMap;
    int32_t made = 0;
    for (int32_t r = m->first_row + 1; r <= m->last_row; r += 2)
        for (int32_t c = m->row_first[r] + 1; c <= m->row_last[r]; c += 4) {
            tenvcreate p;
            p.x = c, p.y = r, p.set = static_cast<uint8_t>(1 + (c / 4) % 2), p.element = 1;
            if (CanPlaceEnvironment(p) && CreateEnvironmentElement(p) != nullptr) ++made;
        }
    return made;
}

void RebuildAfterRemoval() {
    InitHexTerrainFlags();
    ComputeHexSlopes();
    RecomputeAllVisibility();
}

} // namespace

static void BM_HideArea_WholeMap_2000Objects(benchmark::State& state) {
    World();
    Compile(kHideShow, state);
    for (auto _ : state) {
        Tick();
        state.PauseTiming();
        Tick();
        state.ResumeTiming();
    }
    Budgets(state);
    SAIL_free_program();
}
BENCHMARK(BM_HideArea_WholeMap_2000Objects)->Unit(benchmark::kMillisecond);

static void BM_ShowArea_WholeMap_2000Objects(benchmark::State& state) {
    World();
    Compile(kHideShow, state);
    for (auto _ : state) {
        state.PauseTiming();
        Tick();
        state.ResumeTiming();
        Tick();
    }
    Budgets(state);
    SAIL_free_program();
}
BENCHMARK(BM_ShowArea_WholeMap_2000Objects)->Unit(benchmark::kMillisecond);

static void BM_ResetFog_2000Objects(benchmark::State& state) {
    World();
    Compile("every 1 do begin ResetFog; enable; end;", state);
    for (auto _ : state) Tick();
    Budgets(state);
    SAIL_free_program();
}
BENCHMARK(BM_ResetFog_2000Objects)->Unit(benchmark::kMillisecond);

static void BM_Reference_RecomputeAllVisibility_2000Objects(benchmark::State& state) {
    World();
    for (auto _ : state) RecomputeAllVisibility();
    Budgets(state);
}
BENCHMARK(BM_Reference_RecomputeAllVisibility_2000Objects)->Unit(benchmark::kMillisecond);

static void BM_PlaceTreesToArea_200Trees_Radius3_64x64(benchmark::State& state) {
    World();
    Compile("every 1 do begin PlaceTreesToArea(2, [1, 2], 200, 10, 3); enable; end;", state);
    int64_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DestroyAllEnvironmentElements();
        RebuildAfterRemoval();
        SeedRandomStreams(7);
        state.ResumeTiming();
        Tick();
        made += EnvElementCount;
    }
    state.counters["trees"] = static_cast<double>(made) / static_cast<double>(state.iterations());
    SAIL_free_program();
    DestroyAllEnvironmentElements();
}
BENCHMARK(BM_PlaceTreesToArea_200Trees_Radius3_64x64)->Unit(benchmark::kMillisecond);

// The same count of elements made at fixed hexes of the area, with the
// built-in's one rebuild (terrain state and sight) after them.
static void BM_Reference_Create200Elements_OneRebuild(benchmark::State& state) {
    World();
    for (auto _ : state) {
        state.PauseTiming();
        DestroyAllEnvironmentElements();
        RebuildAfterRemoval();
        state.ResumeTiming();
        int32_t made = 0;
        for (int32_t k = 0; k < 400 && made < 200; ++k) {
            tenvcreate p;
            p.x = 120 + (k % 20) * 3, p.y = 68 + (k / 20) * 3, p.set = 1, p.element = 1;
            if (CanPlaceEnvironment(p) && CreateEnvironmentElement(p) != nullptr) ++made;
        }
        PrepareTerrainState();
        RecomputeAllVisibility();
    }
    DestroyAllEnvironmentElements();
}
BENCHMARK(BM_Reference_Create200Elements_OneRebuild)->Unit(benchmark::kMillisecond);

static void BM_RemoveEnvironmentArea_WholeMap(benchmark::State& state) {
    World();
    Compile("every 1 do begin RemoveEnvironmentArea(1); enable; end;", state);
    int64_t removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removed += SpreadTrees();
        RebuildAfterRemoval();
        state.ResumeTiming();
        Tick();
    }
    state.counters["elements"] = static_cast<double>(removed) / static_cast<double>(state.iterations());
    SAIL_free_program();
}
BENCHMARK(BM_RemoveEnvironmentArea_WholeMap)->Unit(benchmark::kMillisecond);

static void BM_Reference_DestroyAllElements_SameRebuild(benchmark::State& state) {
    World();
    for (auto _ : state) {
        state.PauseTiming();
        SpreadTrees();
        RebuildAfterRemoval();
        state.ResumeTiming();
        DestroyAllEnvironmentElements();
        RebuildAfterRemoval();
    }
}
BENCHMARK(BM_Reference_DestroyAllElements_SameRebuild)->Unit(benchmark::kMillisecond);

// The terrain state rebuild alone, the larger share of PlaceTreesToArea's rebuild.
static void BM_Reference_PrepareTerrainState_FullMap(benchmark::State& state) {
    World();
    for (auto _ : state) PrepareTerrainState();
    Budgets(state);
}
BENCHMARK(BM_Reference_PrepareTerrainState_FullMap)->Unit(benchmark::kMillisecond);
