// The unit pass over 2000 idle units in unit mode at home on the largest
// map, with the order executor and the idle behaviour on (guards at home,
// every fourth tick a wander or turn draw per unit). The references in the
// same run: the same pass with the executor but units that hold still, and
// the bare unit pass without an executor.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/large_map.h"
#include "behaviour/game_loop.h"
#include "behaviour/orders/executor_hooks.h"
#include "behaviour/orders/order_executor.h"
#include "behaviour/search/search_hooks.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"

namespace {

struct TStandStill : korv::TOrderExecutorHooks {
    void IdleBehaviour(korv::tjednotka*) override {}
};

void PrepareGuards() {
    korv::ResetWorldGlobals();
    korv::SeedRandomStreams(1);
    korv::BuildMoveCostTables();
    korv::BuildSightTables();
    korv::TMapBuilder b(korv::bench::kWidth, korv::bench::kRows);
    b.Heights([](int32_t, int32_t) { return uint8_t(0); });
    b.GrassEverywhere(20, 10);
    b.Preprocess();
    korv::InstallUnitBehaviour();
    korv::ResetSearchCredits();
    for (int32_t i = 0; i < 2000; ++i) {
        korv::tcreateparams p;
        p.y = 10 + 4 * (i / 50);
        p.x = (p.y + 1) / 2 + 10 + 3 * (i % 50);
        p.side = 1 + i % 8;
        p.life = 1000;
        p.placed = 1;
        korv::pjednotka o = korv::AllocObject(p, korv::kKindHuman, 0);
        o->size = 1;
        o->sight = 0;
        o->speed = 10;
        o->unitmode = 1;
        o->goal_x = o->x;
        o->goal_y = o->y;
        korv::PlaceUnitOnMap(o, false);
    }
}

void Run(benchmark::State& state, korv::TUnitStageHooks* stages, korv::TOrderExecutorHooks* hooks) {
    PrepareGuards();
    korv::SetUnitStageHooks(stages);
    korv::SetOrderExecutorHooks(hooks);
    for (auto _ : state) {
        ++korv::GameTick;
        korv::UpdateAllUnits();
    }
    korv::SetOrderExecutorHooks(nullptr);
    korv::SetUnitStageHooks(nullptr);
    korv::SetObjMapHooks(nullptr);
    korv::SetWorldLinks(nullptr);
    korv::ClearObjectTable();
    korv::FreeMapGrid(korv::CurrentMap);
}

void BM_UnitPassNoExecutor(benchmark::State& state) { Run(state, nullptr, nullptr); }
BENCHMARK(BM_UnitPassNoExecutor)->Unit(benchmark::kMicrosecond);

void BM_UnitPassIdleOff(benchmark::State& state) {
    korv::TOrderStages stages;
    TStandStill still;
    Run(state, &stages, &still);
}
BENCHMARK(BM_UnitPassIdleOff)->Unit(benchmark::kMicrosecond);

void BM_UnitPassIdleOn(benchmark::State& state) {
    korv::TOrderStages stages;
    Run(state, &stages, nullptr);
}
BENCHMARK(BM_UnitPassIdleOn)->Unit(benchmark::kMicrosecond);

} // namespace
