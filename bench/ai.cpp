// The computer commander on the largest map with 2000 objects: one registry
// scan, UpdateMcTasks for 9 sides each with a registry, a defence, an attack
// and a patrol, and again with every task kind running (mean and worst tick
// over 1000 ticks against the 10.4 ms of one tick at 96 ticks per second),
// one working repair step of 300 jobs and 200 candidates, one active
// skirmish step for a side of 60 units, and CompareStrength per call. The
// reference in the same run is a plain walk over the 2000 slots reading
// each record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "ai/mc_attack.h"
#include "ai/mc_base.h"
#include "ai/mc_defend.h"
#include "ai/mc_move.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/mc_repair.h"
#include "ai/mc_skirmish.h"
#include "ai/mc_tasks.h"
#include "ai/mc_withdraw.h"
#include "bench/large_map.h"
#include "bench/sample_rules.h"
#include "bench/mc_side_tasks.h"
#include "behaviour/game_loop.h"
#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "world/economy/bases.h"
#include "world/rules/definition_loader.h"
#include "world/rules/def_buildings.h"
#include "world/units/creation.h"
#include "world/units/queries.h"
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

bool LoadRules() { return korv::bench::LoadSampleRules(); }

// `total` objects of sides 0..8 in rows of 50: the first `humans` are
// humans of classes 2, 3 and 4 in turn, the rest armed vehicles.
void Prepare(int32_t humans = 0, int32_t total = korv::kMaxObjects) {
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
    for (int32_t i = 0; i < total; ++i) {
        korv::tcreateparams p;
        p.y = 10 + 4 * (i / 50);
        p.x = (p.y + 1) / 2 + 10 + 3 * (i % 50);
        p.side = i % 9;
        p.life = 1000;
        korv::pjednotka o = korv::AllocObject(p, i < humans ? korv::kKindHuman : korv::kKindVehicle, 0);
        o->size = 1;
        o->placed = 1;
        o->speed = 20;
        o->sight = 10;
        o->range = 10;
        o->defence = 1 + i % 5;
        o->damage[i % 3] = 2;
        for (auto& m : o->unsuitable) m = -1;
        if (korv::tvehicle* v = korv::AsVehicle(o)) {
            v->control = 3;
            v->vtype = 1;
            v->weapon = 2;
            v->fuel = 100;
        }
        if (korv::tclovek* h = korv::AsHuman(o)) {
            h->class_ = static_cast<uint8_t>(2 + i % 3);
            h->nation = 1;
            h->skill[1] = h->skill[2] = h->skill[3] = static_cast<uint8_t>(i % 7);
        }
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

using korv::bench::NewTask;

// A script list of numbers.
korv::tmcsvalue Items(const std::vector<int32_t>& v) {
    std::vector<korv::tmcsvalue> e;
    for (int32_t n : v) e.push_back(korv::tmcsvalue::Num(n));
    return korv::tmcsvalue::List(std::move(e));
}

// Every other kind per side, on the side's vehicles after the first 80: a
// base builder, a group move, a skirmish task of five cranes with a
// strategy, a repair task of five cranes over twenty damaged vehicles and a
// withdrawal of twenty vehicles, some below their low mark.
void MakeOtherKinds() {
    for (int32_t side = 0; side < 9; ++side) {
        std::vector<int32_t> own;
        for (int32_t n = 1 + side; n <= korv::kMaxObjects; n += 9) own.push_back(n);
        auto span = [&](size_t from, size_t count) { return korv::tintlist(own.begin() + from, own.begin() + from + count); };
        for (size_t i = 90; i < 100; ++i) korv::AsVehicle(korv::GetObjectByNumber(own[i]))->weapon = 13;
        for (size_t i = 100; i < 140; ++i) korv::GetObjectByNumber(own[i])->life = i % 4 == 0 ? 300 : 600;
        const int32_t base = NewTask(korv::kMcBase, 2);
        korv::SetMcTaskUnits(base, span(80, 5), false);
        const korv::tjednotka* at = korv::GetObjectByNumber(own[80]);
        korv::SetBaseBuildList(base, {{4, at->x + 1, at->y + 2, 0}, {6, at->x + 4, at->y + 2, 1}});
        korv::McMoveCreate(NewTask(korv::kMcMove, 1), span(85, 5), {{at->x + 10, at->y + 2}, {at->x + 20, at->y + 2}});
        const int32_t sk = NewTask(korv::kMcSkirmish, 0);
        korv::SetMcTaskUnits(sk, span(90, 5), false);
        korv::McSkirmishCreate(sk);
        using V = korv::tmcsvalue;
        korv::SetSkirmishPosList(sk, V::List({V::List({V::Num(1), Items({at->x + 2, at->y + 2, 0})}),
                                              V::List({V::Num(3), Items({at->x + 6, at->y + 2, 0})})}));
        korv::SetSkirmishStrategy(sk, V::List({Items({korv::kMcsKwBuild, 0, 1}), Items({korv::kMcsKwBuild, 2, 1}),
                                                Items({korv::kMcsKwTech, 7}), Items({korv::kMcsKwMat, 100})}));
        korv::McRepairCreate(NewTask(korv::kMcRepair, 6), span(95, 5), span(100, 20));
        korv::McWithdrawCreate(NewTask(korv::kMcWithdraw, 7), span(120, 20), 0);
    }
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
    const int32_t reg = NewTask(korv::kMcRegistry, 0);
    korv::McRegistryCreate(reg, 1, {korv::McFlag(7), korv::McPairList(2, {90, 60, 40})});
    korv::tmcregistry& r = *korv::McTaskTable[reg].registryData;
    for (auto _ : state) benchmark::DoNotOptimize(korv::McRegistryScan(r));
    state.counters["listed"] = r.registeredCount;
    Finish();
}
BENCHMARK(BM_RegistryScan2000)->Unit(benchmark::kMicrosecond);

// One iteration is 1000 ticks; the counters give the mean and the worst tick.
void RunTicks(benchmark::State& state) {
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
}

void BM_UpdateMcTasks9Sides1000Ticks(benchmark::State& state) {
    Prepare();
    korv::bench::MakeSideTasks();
    RunTicks(state);
    Finish();
}
BENCHMARK(BM_UpdateMcTasks9Sides1000Ticks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UpdateMcTasksAllKinds9Sides1000Ticks(benchmark::State& state) {
    LoadRules();
    Prepare();
    korv::bench::MakeSideTasks();
    MakeOtherKinds();
    RunTicks(state);
    int32_t live = 0;
    for (int32_t s = 0; s < korv::McTaskHighWater; ++s) live += korv::McTaskTable[s].kind != korv::kMcFree ? 1 : 0;
    state.counters["tasks"] = live;
    Finish();
}
BENCHMARK(BM_UpdateMcTasksAllKinds9Sides1000Ticks)->Unit(benchmark::kMillisecond)->Iterations(3);

// 200 worker candidates (humans 1..200), 200 wounded humans and 300 damaged
// vehicles of one side as patients: 400 needs, of which the 300 highest are
// served. Every iteration is one working step.
void BM_RepairStep300Jobs200Candidates(benchmark::State& state) {
    LoadRules();
    Prepare(400);
    for (int32_t n = 1; n <= 700; ++n) {
        korv::tjednotka* o = korv::GetObjectByNumber(n);
        o->side = 1;
        if (n > 200) o->life = n <= 400 ? 300 + n % 200 : 400 + n % 300;
    }
    korv::tintlist workers, patients;
    for (int32_t n = 1; n <= 200; ++n) workers.push_back(n);
    for (int32_t n = 201; n <= 700; ++n) patients.push_back(n);
    const int32_t slot = NewTask(korv::kMcRepair, 0);
    korv::McRepairCreate(slot, workers, patients);
    korv::tmcrepair& r = *korv::McTaskTable[slot].repairData;
    for (auto _ : state) {
        r.counter = 8;
        korv::McRepairStep(slot);
    }
    state.counters["members"] = korv::McTaskTable[slot].unitCount;
    Finish();
}
BENCHMARK(BM_RepairStep300Jobs200Candidates)->Unit(benchmark::kMicrosecond);

// A skirmish side of 60 humans with a depot, a workshop and a laboratory,
// ten crates known and a strategy of nine items. Every iteration is one
// active step: the planning and the orders.
void BM_SkirmishStep60Units(benchmark::State& state) {
    if (!LoadRules()) {
        state.SkipWithError("no rules");
        return;
    }
    Prepare(60, korv::kMaxObjects - 3); // room for the three buildings
    korv::tintlist team;
    for (int32_t n = 1; n <= 60; ++n) {
        korv::GetObjectByNumber(n)->side = 2;
        team.push_back(n);
    }
    auto building = [](int32_t cls, int32_t x, int32_t y) {
        korv::tbuildingcreate p;
        p.kind = korv::FindBuildingKind(cls, 1);
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = 2;
        p.nation = 1;
        p.life = 1000;
        p.base = static_cast<int16_t>(cls == 0 ? -1 : 0);
        return korv::CreateBuilding(p);
    };
    // Rows 12 and 16 lie between the rows of objects.
    korv::tbuilding* depot = building(0, 40, 12);
    if (depot != nullptr && depot->base == 0) korv::CreateBaseForDepot(depot);
    building(2, 50, 12);
    building(6, 60, 12);
    korv::AssignBuildingBases();
    if (depot != nullptr && depot->base > 0) korv::GetBaseStore(depot->base)->amount[0] = 500;
    const int32_t slot = NewTask(korv::kMcSkirmish, 0);
    korv::SetMcTaskUnits(slot, team, false);
    korv::McSkirmishCreate(slot);
    using V = korv::tmcsvalue;
    korv::SetSkirmishPosList(slot, V::List({V::List({V::Num(1), Items({40, 12, 0})}),
                                            V::List({V::Num(3), Items({50, 12, 0}), Items({70, 16, 0})}),
                                            V::List({V::Num(4), Items({60, 12, 0})}),
                                            V::List({V::Num(5), Items({80, 16, 0})})}));
    const korv::tintlist one{1}, two{2};
    korv::SetSkirmishVehicles(slot, 0, &two, &one, &two, &one, -1);
    korv::SetSkirmishStrategy(slot, V::List({Items({korv::kMcsKwBuild, 0, 1}), Items({korv::kMcsKwBuild, 26, 1}),
                                             Items({korv::kMcsKwBuild, 2, 1}), Items({korv::kMcsKwBuild, 6, 1}),
                                             Items({korv::kMcsKwTech, 7}), Items({korv::kMcsKwVeh, 1, 2}),
                                             Items({korv::kMcsKwBlank, 2}), Items({korv::kMcsKwBuild, 2, 2}),
                                             Items({korv::kMcsKwMat, 100})}));
    korv::tmcskirmish& s = *korv::McTaskTable[slot].skirmishData;
    for (int32_t i = 0; i < 10; ++i) korv::AddToIntSet(s.crateSets[4], korv::SkirmishHexKey(30 + 3 * i, 16));
    for (auto _ : state) {
        s.tickCounter = 14;
        korv::McSkirmishStep(slot);
    }
    int32_t ordered = 0;
    for (int32_t n : team) ordered += korv::GetObjectByNumber(n)->orders != nullptr ? 1 : 0;
    state.counters["depot"] = s.depot;
    state.counters["units_with_orders"] = ordered;
    Finish();
}
BENCHMARK(BM_SkirmishStep60Units)->Unit(benchmark::kMicrosecond);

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
