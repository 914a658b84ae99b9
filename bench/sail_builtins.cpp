// The mission built-ins against plain code in the same run: FilterAllUnits
// over 2000 units with a five-test filter against a loop that makes the same
// tests; Com lines composed by a script and carried out by the command
// interpreter against the interpreter alone on the same line; and
// SortListByListAsc of 2000 elements against std::stable_sort of the same
// keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/script_bench.h"
#include "behaviour/command_interpreter.h"
#include "behaviour/command_line.h"
#include "behaviour/command_queue.h"
#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "script/builtin_call.h"
#include "script/builtin_library.h"
#include "script/bytecode.h"
#include "script/game_state.h"
#include "script/program.h"
#include "script/runtime.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

using namespace korv;

namespace {

// The benchmark library may call a benchmark function several times while it settles the iteration
// count, so the flag keeps the rules from being loaded again at each setup.
void LoadRules() {
    static bool loaded = false;
    if (!loaded) {
        // Static because its address is handed to SetDataSources and must stay valid after this
        // function returns.
        static TFolderDataSource source(platform::ProgramFolder() + "../rules");
        SetDataSources({&source}, {&source});
        LoadGameDefinitions();
        loaded = true;
    }
}

// 2000 placed humans, vehicles and buildings of two sides on a 160 x 200 map.
void World() {
    LoadRules();
    ClearObjectTable();
    ResetWorldGlobals();
    SeedRandomStreams(99);
    FreeMapGrid(CurrentMap);
    TMapBuilder(160, 200).Preprocess();
    // The positions repeat after 360 objects (the x step has period 40, the y step 180), so
    // objects 0 and 360 both get x = 110, y = 10. Several objects therefore share a hex.
    for (int32_t i = 0; i < kMaxObjects; ++i) {
        tcreateparams p;
        p.x = 110 + (i * 7) % 40;
        p.y = 10 + (i * 13) % 180;
        p.side = 1 + i % 2;
        p.life = 200 + (i * 37) % 800;
        // Of every ten objects the first eight are humans, the ninth a vehicle and the tenth a
        // building. Since the side follows the parity of i, all vehicles fall to side 1 and all
        // buildings to side 2.
        const uint8_t kind = i % 10 == 9 ? kKindBuilding : i % 10 == 8 ? kKindVehicle : kKindHuman;
        tjednotka* o = AllocObject(p, kind, 0);
        o->placed = 1;
        o->unitmode = 1;
        if (tclovek* h = AsHuman(o)) h->class_ = static_cast<uint8_t>(1 + i % 4);
    }
}

void Compile(const std::string& source, benchmark::State& state) { korv::bench::CompileScript(source, state); }

// The five tests: side 1, human, life at least 500, placed, not class 3.
bool FiveTests(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    // In World, i = 20 passes as a human of side 1 with life 940 and class 1, while i = 10 has
    // life 570 but fails on class 3.
    return o->side == 1 && o->kind == kKindHuman && o->life >= 500 && o->placed != 0 &&
           !(h != nullptr && h->class_ == 3);
}

} // namespace

// The script builds the filter once in its starting block, and the trigger re-arms itself with
// enable so that it can fire on the next tick too. In the filter, f_not negates the class test
// after it, matching the negation in FiveTests.
static void BM_FilterAllUnits_2000Units_FiveTests(benchmark::State& state) {
    World();
    Compile(R"(var r, f;
starting f := [[f_side, 1], [f_type, 1], [f_lives, 500], [f_placed], f_not, [f_class, 3]];
every 1 do begin r := FilterAllUnits(f); enable; end;)", state);
    int32_t tick = 1;
    for (auto _ : state) {
        GameTick = tick++;
        SAIL_run_tick();
    }
    // Slot 1 is r, the first variable the script declares. The size check avoids reading that slot
    // when the script has no variables loaded.
    state.counters["selected"] = module_vars.size() > 1 ? module_vars[1].small : 0;
    state.SetItemsProcessed(state.iterations() * kMaxObjects);
    SAIL_free_program();
}
BENCHMARK(BM_FilterAllUnits_2000Units_FiveTests)->Unit(benchmark::kMicrosecond);

static void BM_Reference_PlainLoop_2000Units_FiveTests(benchmark::State& state) {
    World();
    std::vector<int32_t> out;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later passes reuse the storage that the first one grew.
        out.clear();
        for (int32_t n = 1; n <= ObjectCount; ++n) {
            // Object numbers start at 1 and table slots at 0, hence n - 1; a slot may be null.
            const tjednotka* o = ObjectTable[n - 1];
            if (o != nullptr && o->placed != 0 && FiveTests(o)) out.push_back(n);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["selected"] = static_cast<double>(out.size());
    state.SetItemsProcessed(state.iterations() * kMaxObjects);
}
BENCHMARK(BM_Reference_PlainLoop_2000Units_FiveTests)->Unit(benchmark::kMicrosecond);

namespace {
// The list holds the forty numbers 10, 20, up to 400. The loop counter i is not declared here, so
// the text compiles only after a user of it has added that declaration.
constexpr const char* kComScript = R"(var units;
starting begin units := []; for i := 1 to 40 do units := units ^ (i * 10); end;
every 1 do begin ComMoveXY(units, 130, 100); enable; end;)";
} // namespace

static void BM_ComMoveXY_40Units_EncodedAndInterpreted(benchmark::State& state) {
    World();
    // Skipping the four characters of "var " and putting "var i, " in front makes the first line
    // "var i, units;".
    Compile(std::string("var i, ") + (kComScript + 4), state);
    ClearCommandQueue();
    int32_t tick = 1;
    tcommandstring line;
    for (auto _ : state) {
        GameTick = tick++;
        // The measured pass covers both halves: the tick runs the trigger, which posts the
        // command, and the loop below carries out lines until none is due.
        SAIL_run_tick();
        while (PopDueCommand(line, kCommandLineMax)) ProcessCommand(line);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("lines");
    SAIL_free_program();
}
BENCHMARK(BM_ComMoveXY_40Units_EncodedAndInterpreted)->Unit(benchmark::kMicrosecond);

static void BM_Reference_ProcessCommandAlone_SameLine(benchmark::State& state) {
    World();
    Compile(std::string("var i, ") + (kComScript + 4), state);
    ClearCommandQueue();
    GameTick = 1;
    SAIL_run_tick();
    tcommandstring line;
    // Only the first due line is kept, as a copy in a local, so the queue can be emptied before
    // timing. If none was posted, the error makes the timed loop run no passes.
    if (!PopDueCommand(line, kCommandLineMax)) state.SkipWithError("no line posted");
    ClearCommandQueue();
    for (auto _ : state) ProcessCommand(line);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("lines");
    SAIL_free_program();
}
BENCHMARK(BM_Reference_ProcessCommandAlone_SameLine)->Unit(benchmark::kMicrosecond);

// As 7919 and 1000 share no factor, each key from 0 to 999 occurs exactly twice: i = 1 and i =
// 1001 both get 919. The lists are built once, so a tick repeats only the sort.
static void BM_SortListByListAsc_2000(benchmark::State& state) {
    Compile(R"(var v, k, r, i;
starting begin v := []; k := []; for i := 1 to 2000 do begin v := v ^ i; k := k ^ ((i * 7919) mod 1000); end; end;
every 1 do begin r := SortListByListAsc(v, k); enable; end;)", state);
    int32_t tick = 1;
    for (auto _ : state) {
        GameTick = tick++;
        SAIL_run_tick();
    }
    state.SetItemsProcessed(state.iterations() * 2000);
    SAIL_free_program();
}
BENCHMARK(BM_SortListByListAsc_2000)->Unit(benchmark::kMicrosecond);

static void BM_Reference_StableSort_2000(benchmark::State& state) {
    std::vector<std::pair<int32_t, int32_t>> keys(2000);
    for (auto _ : state) {
        // The pairs are refilled on every pass because the sort leaves them ordered; the refill is
        // part of the measured time.
        for (int32_t i = 0; i < 2000; ++i) keys[static_cast<size_t>(i)] = {((i + 1) * 7919) % 1000, i + 1};
        // Only the keys are compared, so equal keys keep their input order: key 0 belongs to 1000
        // and 2000, which become the first two results in that order.
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int32_t> out(2000);
        for (size_t i = 0; i < keys.size(); ++i) out[i] = keys[i].second;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Reference_StableSort_2000)->Unit(benchmark::kMicrosecond);
