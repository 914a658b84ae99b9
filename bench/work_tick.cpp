// A tick of a full game on the largest map: 2000 objects, of which 500
// humans walk to far hexes, a base's factory produces vehicles one after
// the other and its laboratory researches, and the rest stand idle. The
// counters give the tick's median and 99th percentile in microseconds
// beside the budgets of 96 ticks a second (10417 us) and 35 (28571 us),
// and the search credits spent per tick. The reference in the same run is
// a plain walk over the 2000 slots reading each record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/base_work.h"
#include "bench/large_map.h"
#include "bench/sample_rules.h"
#include "behaviour/game_loop.h"
#include "behaviour/orders.h"
#include "behaviour/unit_pass.h"
#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "world/economy/base_services.h"
#include "world/economy/bases.h"
#include "world/units/creation.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/units/destruction.h"
#include "world/rules/definition_loader.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"
#include "world/state/world_reset.h"

namespace {

using korv::bench::kRows;
using korv::bench::kWidth;

bool LoadRules() { return korv::bench::LoadSampleRules(); }

korv::tclovek* Human(int32_t x, int32_t y, int32_t cls, int32_t skilled) {
    korv::thumancreate p;
    p.placed = 1;
    p.x = x;
    p.y = y;
    p.side = 1;
    p.nation = 1;
    p.life = 1000;
    p.class_ = static_cast<uint8_t>(cls);
    p.sex = 1;
    p.attr[0] = p.attr[1] = 12;
    if (skilled > 0) p.skill_values[skilled - 1] = 10;
    return korv::CreateHuman(p);
}

korv::tbuilding* Building(int32_t kind, int32_t x, int32_t y) {
    korv::tbuildingcreate p;
    p.kind = kind;
    p.x = x;
    p.y = y;
    p.side = 1;
    p.nation = 1;
    p.life = 1000;
    p.placed = 1;
    p.base = -1;
    return korv::CreateBuilding(p);
}

void Enter(korv::tbuilding* b, korv::tclovek* h) {
    korv::torder* e = korv::AppendOrder(h, 0);
    e->code = 'e';
    e->p3 = b->number;
}

bool Prepare() {
    if (!LoadRules()) return false;
    korv::bench::StartLargeMap([](int32_t, int32_t) { return uint8_t(0); });
    korv::InstallUnitBehaviour();
    korv::InstallBaseServices();
    korv::ResetSearchCredits();
    korv::MissionRunning = true;
    // The base: a depot with a full store, a combustion plant, a factory
    // producing one vehicle after another and a laboratory researching.
    korv::tbuilding* depot = Building(1, 40, 40);
    korv::tbuilding* plant = Building(15, 46, 44);
    korv::tbuilding* factory = Building(4, 34, 46);
    korv::tbuilding* lab = Building(7, 48, 36);
    if (depot == nullptr || plant == nullptr || factory == nullptr || lab == nullptr) return false;
    if (korv::tstore* s = korv::GetBaseStore(depot->base)) s->amount[0] = s->amount[1] = s->amount[2] = 1000000;
    Enter(factory, Human(36, 49, 3, 3));
    Enter(plant, Human(48, 47, 2, 2));
    for (int32_t i = 0; i < 4; ++i) Enter(lab, Human(50 + i, 39, 4, 4));
    korv::bench::ProduceOneAfterAnother(factory);
    korv::bench::Research(lab, 1);
    // 500 walkers crossing the map and idle humans up to 1990 objects.
    // Ten slots stay free for the vehicles the factory makes.
    for (int32_t i = 0; korv::ObjectCount < korv::kMaxObjects - 10; ++i) {
        const int32_t row = 60 + 2 * (i / 60);
        if (row >= kRows - 2) break;
        korv::tclovek* h = Human((row + 1) / 2 + 5 + 2 * (i % 60), row, 1, 0);
        if (h == nullptr) continue;
        if (i < 500) {
            korv::torder* m = korv::AppendOrder(h, 0);
            m->code = 'M';
            m->p2 = i % 2 == 0 ? 10 + i % 40 : kRows - 10 - i % 40;
            m->p1 = (m->p2 + 1) / 2 + 10 + (i * 7) % 140;
        }
    }
    korv::GameTick = 0;
    return true;
}

void Finish() {
    korv::bench::StopLargeMap();
}

void BM_SlotWalkReference(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("the sample rule set did not load");
        return;
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (const korv::tjednotka* o = korv::ObjectTable[i]; o != nullptr && o->placed != 0)
                sum += o->x + o->activity;
        benchmark::DoNotOptimize(sum);
    }
    Finish();
}
BENCHMARK(BM_SlotWalkReference)->Unit(benchmark::kMicrosecond);

void BM_WorkTick2000(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("the sample rule set did not load");
        return;
    }
    std::vector<double> us;
    int64_t credits = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++korv::GameTick;
        // The pass tops the credits up by 2000, keeping at most 2000 over.
        const int32_t before = std::min(korv::Searchcredits, 2000) + 2000;
        korv::UpdateAllUnits();
        credits += before - korv::Searchcredits;
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        state.counters["p50_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
        state.counters["budget96_us"] = 1e6 / 96;
        state.counters["budget35_us"] = 1e6 / 35;
        state.counters["credits_per_tick"] = static_cast<double>(credits) / static_cast<double>(us.size());
        state.counters["ticks"] = static_cast<double>(korv::GameTick);
        int32_t vehicles = 0;
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (korv::AsVehicle(korv::ObjectTable[i]) != nullptr) ++vehicles;
        state.counters["vehicles_made"] = vehicles;
        state.counters["research_progress"] = korv::TechState[1][1].progress;
    }
    Finish();
}
BENCHMARK(BM_WorkTick2000)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
