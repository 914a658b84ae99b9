// The computer commander on the largest map with 2000 objects: one registry
// scan, UpdateMcTasks for 9 sides each with a registry, a defence, an attack
// and a patrol (mean and worst tick over 1000 ticks against the 10.4 ms of
// one tick at 96 ticks per second), and CompareStrength per call. The
// reference in the same run is a plain walk over the 2000 slots reading
// each record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "ai/mc_attack.h"
#include "ai/mc_defend.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/mc_tasks.h"
#include "bench/large_map.h"
#include "bench/mc_side_tasks.h"
#include "behaviour/game_loop.h"
#include "core/random.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/units/placement.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"
#include "world/state/world_reset.h"

namespace {

using korv::bench::kRows;
using korv::bench::kWidth;

// 2000 armed vehicles of sides 0..8 in rows of 50.
void Prepare() {
    korv::ResetWorldGlobals();
    korv::SeedRandomStreams(1);
    korv::BuildMoveCostTables();
    korv::BuildSightTables();
    korv::TMapBuilder b(kWidth, kRows);
    b.Heights([](int32_t, int32_t) { return uint8_t(0); });
    b.GrassEverywhere(20, 10);
    b.Preprocess();
    korv::InitSideAttitudes();
    korv::InstallUnitBehaviour();
    korv::ResetMcTasks();
    for (int32_t i = 0; i < korv::kMaxObjects; ++i) {
        korv::tcreateparams p;
        p.y = 10 + 4 * (i / 50);
        p.x = (p.y + 1) / 2 + 10 + 3 * (i % 50);
        p.side = i % 9;
        p.life = 1000;
        korv::pjednotka o = korv::AllocObject(p, korv::kKindVehicle, 0);
        o->size = 1;
        o->placed = 1;
        o->speed = 20;
        o->sight = 10;
        o->range = 10;
        o->defence = 1 + i % 5;
        o->damage[i % 3] = 2;
        for (auto& m : o->unsuitable) m = -1;
        korv::tvehicle* v = korv::AsVehicle(o);
        v->control = 3;
        v->vtype = 1;
        v->weapon = 2;
        v->fuel = 100;
        korv::PlaceUnitOnMap(o, false);
    }
}

void Finish() {
    korv::KillAllMcTasks();
    korv::ResetMcTasks();
    korv::SetObjMapHooks(nullptr);
    korv::SetWorldLinks(nullptr);
    korv::ClearObjectTable();
    korv::FreeMapGrid(korv::CurrentMap);
}

void BM_SlotWalkReference(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (const korv::tjednotka* o = korv::ObjectTable[i]; o != nullptr && o->placed != 0)
                sum += o->x + o->activity + o->idle_ticks;
        benchmark::DoNotOptimize(sum);
    }
    Finish();
}
BENCHMARK(BM_SlotWalkReference)->Unit(benchmark::kMicrosecond);

void BM_RegistryScan2000(benchmark::State& state) {
    Prepare();
    const int32_t reg = korv::bench::NewTask(korv::kMcRegistry, 0);
    korv::McRegistryCreate(reg, 1, {korv::McFlag(7), korv::McPairList(2, {90, 60, 40})});
    korv::tmcregistry& r = *korv::McTaskTable[reg].registryData;
    for (auto _ : state) benchmark::DoNotOptimize(korv::McRegistryScan(r));
    state.counters["listed"] = r.registeredCount;
    Finish();
}
BENCHMARK(BM_RegistryScan2000)->Unit(benchmark::kMicrosecond);

// One iteration is 1000 ticks; the counters give the mean and the worst tick.
void BM_UpdateMcTasks9Sides1000Ticks(benchmark::State& state) {
    Prepare();
    korv::bench::MakeSideTasks();
    double worst = 0, total = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        for (int32_t t = 0; t < 1000; ++t) {
            const auto start = std::chrono::steady_clock::now();
            korv::UpdateMcTasks();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, ms);
            total += ms;
            ++ticks;
            ++korv::GameTick;
        }
    }
    state.counters["mean_tick_ms"] = total / static_cast<double>(ticks);
    state.counters["worst_tick_ms"] = worst;
    state.counters["tick_budget_ms"] = 1000.0 / 96;
    Finish();
}
BENCHMARK(BM_UpdateMcTasks9Sides1000Ticks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompareStrength(benchmark::State& state) {
    korv::tstrength a, b;
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j) {
            a.REFF[i][j] = 10 + 7 * i + j;
            b.REFF[i][j] = 30 - 5 * j + i;
            a.SUM += a.REFF[i][j];
            b.SUM += b.REFF[i][j];
        }
    double w[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(korv::CompareStrength(a, b, w));
    }
}
BENCHMARK(BM_CompareStrength);

} // namespace
