// 1000 pending impacts landing in one tick on 1000 humans of the largest
// map, against a plain walk over the same 1000 nodes that subtracts their
// damage from the object on their hex (the list and lookups without the
// patterns, the defence and the hit bookkeeping).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/large_map.h"
#include "core/random.h"
#include "world/combat/impacts.h"
#include "world/mapbuilder.h"
#include "world/mapgrid.h"
#include "world/movecost.h"
#include "world/objects.h"
#include "world/placement.h"
#include "world/sides.h"
#include "world/visibility.h"

namespace {

// Times the landing of queued impacts and, for comparison, a bare walk over an identical queue.
// TField builds the world and tears it down; its Schedule refills the queue before each iteration
// while the timer is stopped. The map, the object table and the impact list are globals, so only
// one TField may exist at a time.
constexpr int32_t kImpacts = 1000;

struct TField {
    // These pointers refer to objects in the global table and are dead once the destructor has
    // cleared it.
    std::vector<korv::pjednotka> humans;
    TField() {
        korv::ResetWorldGlobals();
        korv::SeedRandomStreams(1);
        korv::BuildMoveCostTables();
        korv::BuildSightTables();
        // The map has to be ready before the loop below calls PlaceUnitOnMap.
        korv::TMapBuilder b(korv::bench::kWidth, korv::bench::kRows);
        b.Heights(korv::bench::Terrain);
        b.GrassEverywhere(20, 10);
        b.Preprocess();
        for (int32_t i = 0; i < kImpacts; ++i) {
            korv::tcreateparams p;
            // 25 rows of 40, six rows and three columns apart, so each human has a hex of its own:
            // i = 0 stands at (15, 10), i = 999 at (204, 154).
            p.y = 10 + (i / 40) * 6;
            p.x = (p.y + 1) / 2 + 10 + (i % 40) * 3;
            p.side = 1 + i % 2;
            p.life = 1000;
            p.placed = 1;
            korv::pjednotka o = korv::AllocObject(p, korv::kKindHuman, 0);
            o->size = 1;
            o->defence = 10;
            korv::PlaceUnitOnMap(o, false);
            humans.push_back(o);
        }
    }
    ~TField() {
        korv::ClearPendingImpacts();
        korv::ClearObjectTable();
        korv::FreeMapGrid(korv::CurrentMap);
    }
    void Schedule() {
        for (korv::pjednotka o : humans) {
            // Restores life on each pass; the plain walk takes 10 off per iteration and would
            // otherwise reach zero after 100.
            o->life = 1000;
            // Due in the current tick, which the benchmarks do not advance.
            korv::AddPendingImpact(korv::GameTick, 2, nullptr, korv::tdamagetriple{{10, 10, 10}}, o->x, o->y,
                                   o->number % 7, -1, -1);
        }
    }
};

void BM_ImpactsLandInOneTick(benchmark::State& state) {
    TField field;
    for (auto _ : state) {
        state.PauseTiming();
        field.Schedule();
        state.ResumeTiming();
        korv::ProcessPendingImpacts();
    }
    state.SetItemsProcessed(state.iterations() * kImpacts);
}
BENCHMARK(BM_ImpactsLandInOneTick)->Unit(benchmark::kMicrosecond);

void BM_PlainWalkOfTheSameNodes(benchmark::State& state) {
    TField field;
    for (auto _ : state) {
        state.PauseTiming();
        field.Schedule();
        state.ResumeTiming();
        // The nodes stay linked until the walk ends, so reading n->next is valid. Just the first
        // damage value is applied, and a hex without a unit is skipped.
        for (korv::tpendingimpact* n = korv::PendingImpacts; n != nullptr; n = n->next)
            if (korv::pjednotka o = korv::Hex(n->x, n->y).unit) o->life -= n->damage.v[0];
        // Part of the timed work. Without it the list would grow by 1,000 nodes per iteration.
        korv::ClearPendingImpacts();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kImpacts);
}
BENCHMARK(BM_PlainWalkOfTheSameNodes)->Unit(benchmark::kMicrosecond);

} // namespace
