// The order executor on the largest map: 2000 units holding instant orders
// (a stand order each, so the validity test, the pre-conversion and the
// table lookup run and nothing is searched), against a plain walk over the
// 2000 slots reading each record in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/large_map.h"
#include "behaviour/game_loop.h"
#include "behaviour/orders.h"
#include "behaviour/orders/order_executor.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_pass.h"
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

// Builds flat ground with 2000 humans, each holding one order. The unit behaviour is installed and
// the search credits reset before the first unit exists.
void Prepare() {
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
    for (int32_t i = 0; i < 2000; ++i) {
        korv::tcreateparams p;
        p.y = 10 + 4 * (i / 50);
        // Forty rows of 50 units, three hexes apart and four rows apart. The last unit, i = 1999,
        // has y = 166 and x = 83 + 10 + 147 = 240.
        p.x = (p.y + 1) / 2 + 10 + 3 * (i % 50);
        p.side = 1 + i % 8;
        p.life = 1000;
        p.placed = 1;
        korv::pjednotka o = korv::AllocObject(p, korv::kKindHuman, 0);
        o->size = 1;
        o->sight = 0;
        o->speed = 10;
        korv::PlaceUnitOnMap(o, false);
        // Every unit must get an order, because the reference walk reads o->orders->code without a
        // null test.
        korv::AppendOrder(o, 0)->code = i % 2 == 0 ? '4' : '.';
    }
}

// The hooks and links are cleared first, so the table and the grid are taken down with neither in
// place.
void Finish() {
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
                sum += o->x + o->activity + o->orders->code;
        benchmark::DoNotOptimize(sum);
    }
    Finish();
}
BENCHMARK(BM_SlotWalkReference)->Unit(benchmark::kMicrosecond);

// The units are set up once, so each later pass works on whatever state the pass before it left.
void BM_ExecuteOrdersInstant(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (korv::pjednotka o = korv::ObjectTable[i]) korv::ExecuteOrders(o);
    }
    Finish();
}
BENCHMARK(BM_ExecuteOrdersInstant)->Unit(benchmark::kMicrosecond);

} // namespace

