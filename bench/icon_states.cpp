// The per-frame icon states of the command panel with 2000 objects of which
// 200 are selected (a human leader, also with Shift held over 20 queued
// orders; a building leader with occupants),
// against memcpy of a 1024 x 768 frame in the same run. The counter
// "of_60fps_frame" is the share of the 16.7 ms frame at 60 frames/s.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "behaviour/orders.h"
#include "gameui/icons/icon_states.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

constexpr double kFrame60 = 1.0 / 60.0;

void Share(benchmark::State& state) {
    state.counters["of_60fps_frame"] =
        benchmark::Counter(kFrame60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void World(uint8_t leader_kind) {
    ResetWorldGlobals();
    ClearObjectTable();
    ResetSelection();
    ResetOrderInput();
    LocalSide = 1;
    for (int32_t i = 0; i < 2000; ++i) {
        tcreateparams p;
        p.side = 1 + i % 3, p.life = 1000, p.placed = 1, p.x = 10 + i % 40, p.y = 10 + i / 40;
        const uint8_t kind = i == 0 ? leader_kind : static_cast<uint8_t>(kKindHuman + i % 3);
        pjednotka o = AllocObject(p, kind, 0);
        o->max_life = 1000;
        o->nation = 1;
    }
    int32_t selected = 0;
    for (int32_t n = 1; n <= ObjectCount && selected < 200; ++n) {
        tjednotka* o = GetObjectByNumber(n);
        if (o != nullptr && o->side == 1 && (n == 1 || o->kind != kKindBuilding)) SetUnitSelected(o, 1), ++selected;
    }
    SetLeader(GetObjectByNumber(1));
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint16_t> a(1024 * 768, 1), b(1024 * 768);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
    Share(state);
}
BENCHMARK(BM_MemcpyFrame);

void BM_IconStatesHumanLeader(benchmark::State& state) {
    World(kKindHuman);
    for (auto _ : state) {
        UpdateIconStates();
        benchmark::DoNotOptimize(SelectionIconGroup);
    }
    Share(state);
}
BENCHMARK(BM_IconStatesHumanLeader);

void BM_IconStatesBuildingLeader(benchmark::State& state) {
    World(kKindBuilding);
    for (auto _ : state) {
        UpdateIconStates();
        benchmark::DoNotOptimize(SelectionIconGroup);
    }
    Share(state);
}
BENCHMARK(BM_IconStatesBuildingLeader);

// Shift held over a human leader with 20 queued orders: the pass works on
// copies of the leader changed by each order.
void BM_IconStatesHumanLeaderWithShift(benchmark::State& state) {
    World(kKindHuman);
    static struct TShift : TIconStateHooks {
        bool ShiftHeld() override { return true; }
    } shift;
    SetIconStateHooks(&shift);
    tjednotka* lead = GetObjectByNumber(1);
    for (int32_t i = 0; i < 20; ++i) {
        torder* o = AppendOrder(lead, 1);
        o->code = i % 2 == 0 ? 'M' : '<';
        o->p1 = 10 + i, o->p2 = 12, o->p4 = 1;
    }
    for (auto _ : state) {
        UpdateIconStates();
        benchmark::DoNotOptimize(SelectionIconGroup);
    }
    ClearOrders(lead);
    SetIconStateHooks(nullptr);
    Share(state);
}
BENCHMARK(BM_IconStatesHumanLeaderWithShift);

} // namespace
} // namespace korv
