// The unit tick on the largest map: the unit pass over 2000 idle units,
// 2000 units stepping without pause, and 100 captures in one tick (each
// rewriting the references of 2000 objects of five orders). The reference
// in the same run is a plain walk over the 2000 slots reading each record.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/large_map.h"
#include "behaviour/game_loop.h"
#include "behaviour/orders.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_pass.h"
#include "behaviour/unit_steps.h"
#include "core/random.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"

namespace {

using korv::bench::kRows;
using korv::bench::kWidth;

// Keeps every idle unit stepping: east, then west again.
class TWalkStages : public korv::TUnitStageHooks {
public:
    void ExecuteOrders(korv::tjednotka* o) override {
        if (o->activity != 0) return;
        // The unit is off the map while its step is started and goes back on afterwards, so the
        // map's entries match the changed record.
        korv::RemoveUnitFromMap(o, false);
        // remember1 counts the steps: even counts give activity 2, odd ones 5, so each unit goes
        // back and forth near its starting place.
        o->activity = (o->remember1++ % 2 == 0) ? 2 : 5;
        korv::StartNextStep(o);
        korv::PlaceUnitOnMap(o, false);
    }
    void FinishActivity(korv::tjednotka* o) override {
        // ExecuteOrders starts a step only at activity 0, so without this reset each unit would
        // stop after one step.
        o->activity = 0;
        o->act_progress = 0;
    }
};

void Prepare(int32_t units) {
    korv::ResetWorldGlobals();
    korv::SeedRandomStreams(1);
    korv::BuildMoveCostTables();
    korv::BuildSightTables();
    korv::TMapBuilder b(kWidth, kRows);
    b.Heights([](int32_t, int32_t) { return uint8_t(0); });
    b.GrassEverywhere(20, 10);
    b.Preprocess();
    korv::InstallUnitBehaviour();
    korv::ResetSearchCredits();
    for (int32_t i = 0; i < units; ++i) {
        korv::tcreateparams p;
        // Units stand 50 to a row, 4 rows and 3 columns apart, and x shifts by half of y. Unit 0
        // gets y 10 and x 15; unit 1999 gets y 166 and x 83 + 10 + 147 = 240.
        p.y = 10 + 4 * (i / 50);
        p.x = (p.y + 1) / 2 + 10 + 3 * (i % 50);
        p.side = 1 + i % 8;
        p.life = 1000;
        p.placed = 1;
        korv::pjednotka o = korv::AllocObject(p, korv::kKindHuman, 0);
        o->size = 1;
        o->sight = 0;
        o->speed = 10;
        korv::PlaceUnitOnMap(o, false);
    }
}

void Finish() {
    // The stage hooks may point to a local of the calling benchmark, so they are cleared before
    // that returns; the units and the grid go too, because each Prepare builds its world anew.
    korv::SetUnitStageHooks(nullptr);
    korv::SetObjMapHooks(nullptr);
    korv::SetWorldLinks(nullptr);
    korv::ClearObjectTable();
    korv::FreeMapGrid(korv::CurrentMap);
}

void BM_SlotWalkReference(benchmark::State& state) {
    Prepare(2000);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (const korv::tjednotka* o = korv::ObjectTable[i]; o != nullptr && o->placed != 0)
                sum += o->x + o->activity + o->idle_ticks;
        // Handing the sum on keeps the compiler from dropping the walk.
        benchmark::DoNotOptimize(sum);
    }
    Finish();
}
BENCHMARK(BM_SlotWalkReference)->Unit(benchmark::kMicrosecond);

void BM_UnitPassIdle(benchmark::State& state) {
    Prepare(2000);
    for (auto _ : state) {
        ++korv::GameTick;
        korv::UpdateAllUnits();
    }
    Finish();
}
BENCHMARK(BM_UnitPassIdle)->Unit(benchmark::kMicrosecond);

void BM_UnitPassStepping(benchmark::State& state) {
    Prepare(2000);
    TWalkStages walk;
    korv::SetUnitStageHooks(&walk);
    for (auto _ : state) {
        ++korv::GameTick;
        korv::UpdateAllUnits();
    }
    Finish();
}
BENCHMARK(BM_UnitPassStepping)->Unit(benchmark::kMicrosecond);

void BM_HundredCaptures(benchmark::State& state) {
    Prepare(2000);
    for (int32_t i = 0; i < korv::ObjectCount; ++i)
        for (int32_t k = 0; k < 5; ++k) {
            korv::torder* o = korv::AppendOrder(korv::ObjectTable[i], 0);
            o->code = 'A';
            // p3 stays within 1 to 2000, and the five orders of one object get different numbers:
            // i = 1990 gives 1991, 28, 65, 102 and 139.
            o->p3 = 1 + (i + 37 * k) % 2000;
        }
    for (auto _ : state) {
        for (int32_t n = 1; n <= 100; ++n) {
            // The captures form a chain: the new unit of one call is the old unit of the next,
            // from slots 0 and 1 up to slots 99 and 100.
            korv::pjednotka old = korv::ObjectTable[n - 1];
            korv::ReplaceUnitReferences(old, korv::ObjectTable[n], {});
        }
    }
    Finish();
}
BENCHMARK(BM_HundredCaptures)->Unit(benchmark::kMicrosecond);

} // namespace
