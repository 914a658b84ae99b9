// The desync instruments over 2000 placed objects: the per-tick state
// snapshot into the ring (budget: 1 ms a tick, no allocation per line) and
// the check value. Reference in the same run: the same snapshot lines built
// as std::string values, one allocation or more each.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "multiplayer/desync.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace {

// Fills the global object table with 2000 synthetic objects and times the snapshot, a string-built
// counterpart and the check value over them. The operator new below adds to this counter for the
// whole program, and BM_StateSnapshot2000 reads it before and after each call to get the
// allocations per line. Each benchmark makes its own TWorld2000; since the table is global, only
// one may exist at a time.
std::atomic<int64_t> g_allocations{0};

} // namespace

// Array new is counted too, since by default it calls this one. A size of 0 asks malloc for 1
// byte, because malloc(0) may return null, which would be taken for a failure here.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// gcc pairs the free below with the allocation of its own operator new, not
// with the replacement above, and warns about a mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// The memory comes from malloc above, so both forms must give it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace korv;

// The objects belong to owned, while ObjectTable holds plain pointers to them. orders gets its
// 2000 elements at once and is not resized later, so the pointers the objects keep into it stay
// valid.
struct TWorld2000 {
    std::vector<std::unique_ptr<tjednotka>> owned;
    std::vector<torder> orders = std::vector<torder>(2000);
    TWorld2000() {
        ClearObjectTable();
        for (int32_t i = 0; i < kMaxObjects; ++i) {
            std::unique_ptr<tjednotka> o;
            const int kind = i < 800 ? kKindHuman : i < 1400 ? kKindVehicle : i < 1900 ? kKindBuilding : kKindCrate;
            if (kind == kKindHuman) o = std::make_unique<tclovek>();
            else if (kind == kKindVehicle) o = std::make_unique<tvehicle>();
            else if (kind == kKindBuilding) o = std::make_unique<tbuilding>();
            else o = std::make_unique<tjednotka>();
            o->kind = uint8_t(kind);
            o->number = int16_t(i + 1);
            o->placed = 1;
            o->side = uint8_t(1 + i % 8);
            // For i = 1234 this gives x 34, y 6 and life 1000 - 34 = 966.
            o->x = i % 200, o->y = i / 200, o->life = 1000 - i % 300;
            o->activity = i % 3;
            o->act_p1 = i, o->act_p2 = 2 * i;
            orders[size_t(i)].code = 'M';
            o->orders = &orders[size_t(i)];
            ObjectTable[i] = o.get();
            owned.push_back(std::move(o));
        }
        ObjectCount = kMaxObjects;
        for (int s = 1; s < kSides; ++s) PlayedSides[s] = 1;
        GameTick = 500;
    }
    ~TWorld2000() {
        // orders is declared after owned and so is destroyed first. Clearing the pointers here
        // keeps the objects from holding dangling ones while they are destroyed in turn.
        for (int32_t i = 0; i < ObjectCount; ++i) ObjectTable[i]->orders = nullptr, ObjectTable[i] = nullptr;
        ObjectCount = 0;
    }
};

void BM_StateSnapshot2000(benchmark::State& state) {
    TWorld2000 world;
    multiplayer::ClearDesyncRing();
    multiplayer::WriteStateSnapshot(); // the ring's slots exist from here on
    int64_t allocations = 0, lines = 0;
    for (auto _ : state) {
        const int64_t before = g_allocations.load();
        multiplayer::WriteStateSnapshot();
        allocations += g_allocations.load() - before;
        // Counted by hand as 3 + 2 x 1900 + 100 = 3903 lines a snapshot, where 1900 is the number
        // of objects before the 100 crates. If the snapshot writes more or fewer lines, this sum
        // has to follow, or allocs_per_line is wrong.
        lines += 3 + 2 * 1900 + 100;
    }
    state.counters["allocs_per_line"] = double(allocations) / double(lines);
    state.counters["lines"] = double(lines) / double(state.iterations());
}
BENCHMARK(BM_StateSnapshot2000)->Unit(benchmark::kMicrosecond);

void BM_ReferenceStringLines2000(benchmark::State& state) {
    TWorld2000 world;
    std::vector<std::string> out;
    out.reserve(4000);
    for (auto _ : state) {
        // Keeps the vector's capacity but destroys the strings, so each iteration builds all 4000
        // anew. The object at i = 7 gives "500: Object 8 /8; XYS:7,0; L993" and "500:  1.14.7 |0".
        out.clear();
        for (int32_t i = 0; i < ObjectCount; ++i) {
            const tjednotka* o = ObjectTable[i];
            out.push_back(std::to_string(GameTick) + ": Object " + std::to_string(o->number) + " /" +
                          std::to_string(o->side) + "; XYS:" + std::to_string(o->x) + "," + std::to_string(o->y) +
                          "; L" + std::to_string(o->life));
            out.push_back(std::to_string(GameTick) + ":  " + std::to_string(o->activity) + "." +
                          std::to_string(o->act_p2) + "." + std::to_string(o->act_p1) + " |0");
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReferenceStringLines2000)->Unit(benchmark::kMicrosecond);

void BM_ComputeCheckValue2000(benchmark::State& state) {
    TWorld2000 world;
    for (auto _ : state) benchmark::DoNotOptimize(multiplayer::ComputeCheckValue());
}
BENCHMARK(BM_ComputeCheckValue2000)->Unit(benchmark::kMicrosecond);

} // namespace
