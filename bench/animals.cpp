// The wild animals on the largest map: 200 animals (apemen, tigers,
// class-18 creatures and riderless mounts) among 2000 objects, all of their
// behaviour calls of one tick (each animal thinks on every tenth tick, so
// a tenth of them scan per tick). Orders the animals give are dropped after
// the tick, as an executor would carry them out. Against the budget of 96
// ticks a second (10417 us); the reference in the same run is a plain walk
// over the 2000 slots reading each record.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/large_map.h"
#include "behaviour/creatures/wild_animals.h"
#include "behaviour/orders.h"
#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"

namespace {

using korv::bench::kRows;
using korv::bench::kWidth;

void Prepare() {
    static korv::TFolderDataSource source(korv::platform::ProgramFolder() + "../rules");
    korv::SetDataSources({&source}, {&source});
    korv::LoadGameDefinitions();
    korv::ResetWorldGlobals();
    korv::SeedRandomStreams(1);
    korv::InitMoveCostTables();
    korv::BuildSightTables();
    korv::TMapBuilder b(kWidth, kRows);
    b.Heights([](int32_t, int32_t) { return uint8_t(0); });
    b.GrassEverywhere(20, 10);
    b.Preprocess();
    const uint8_t animal_classes[3] = {12, 14, 18};
    for (int32_t i = 0; i < 2000; ++i) {
        korv::tcreateparams p;
        p.y = 10 + 4 * (i / 50);
        p.x = (p.y + 1) / 2 + 10 + 3 * (i % 50);
        const bool animal = i % 10 == 0;
        const bool mount = animal && i % 40 == 30;
        p.side = animal ? 0 : 1 + i % 8;
        p.life = 1000;
        p.placed = 1;
        korv::pjednotka o = korv::AllocObject(p, mount ? korv::kKindVehicle : korv::kKindHuman, 0);
        o->size = 1;
        o->sight = 9;
        o->last_attacker = -1;
        if (korv::tvehicle* v = korv::AsVehicle(o)) v->chassis = 31;
        if (korv::tclovek* h = korv::AsHuman(o)) {
            h->class_ = animal ? animal_classes[(i / 10) % 3] : static_cast<uint8_t>(1 + i % 4);
            h->aggressivity = 20;
        }
        korv::PlaceUnitOnMap(o, false);
    }
}

void Finish() {
    korv::ClearObjectTable();
    korv::FreeMapGrid(korv::CurrentMap);
}

void BM_SlotWalkReference(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (const korv::tjednotka* o = korv::ObjectTable[i]; o != nullptr && o->placed != 0)
                sum += o->x + o->activity + o->life;
        benchmark::DoNotOptimize(sum);
    }
    Finish();
}
BENCHMARK(BM_SlotWalkReference)->Unit(benchmark::kMicrosecond);

void BM_AnimalsTick(benchmark::State& state) {
    Prepare();
    korv::TAnimalStages stages;
    for (auto _ : state) {
        ++korv::GameTick;
        for (int32_t i = 0; i < korv::ObjectCount; ++i) {
            korv::tjednotka* o = korv::ObjectTable[i];
            if (o == nullptr || o->side != 0) continue;
            if (korv::tclovek* h = korv::AsHuman(o)) {
                if (h->class_ == 12) stages.ApemanBehaviour(h);
                if (h->class_ == 14) stages.TigerBehaviour(h);
                if (h->class_ == 18) stages.BirdBehaviour(h);
            } else {
                stages.MastodonBehaviour(o);
            }
            korv::ClearOrders(o);
        }
    }
    state.counters["budget_us"] = 10417;
    Finish();
}
BENCHMARK(BM_AnimalsTick)->Unit(benchmark::kMicrosecond);

} // namespace
