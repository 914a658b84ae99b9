// The per-frame selection work with 2000 objects and 200 selected (picking
// under the mouse, the selection change pass, the formation) and encoding a move order for 85 units, each against a plain
// reference in the same run: a loop over a bare array of anchors for the
// picking, a printf of the same three lines for the encoding.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "behaviour/command_queue.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_encoders.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_hooks.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace {

struct TBenchHooks : korv::TSelectionHooks {
    void ScreenAnchor(const korv::tjednotka* o, int32_t& px, int32_t& py) override {
        px = o->x * 28;
        py = o->y * 18;
    }
    bool HexAtPixel(int32_t px, int32_t py, int32_t& x, int32_t& y) override {
        x = px / 28;
        y = py / 18;
        return false;
    }
    bool SeenByViewSide(const korv::tjednotka*) override { return true; }
};
TBenchHooks hooks;

// 2000 humans of side 1 on a 50 x 40 grid, placed; the first `selected` selected.
void Prepare(int32_t selected) {
    korv::ClearObjectTable();
    korv::ResetWorldGlobals();
    korv::LocalSide = 1;
    korv::SetSelectionHooks(&hooks);
    korv::ResetSelection();
    for (int32_t i = 0; i < korv::kMaxObjects; ++i) {
        korv::tcreateparams p;
        p.x = i % 50;
        p.y = i / 50;
        p.side = 1;
        p.life = 1000;
        korv::tjednotka* o = korv::AllocObject(p, korv::kKindHuman, 0);
        o->placed = 1;
        o->size = 1;
    }
    for (int32_t n = 1; n <= selected; ++n) korv::SetUnitSelected(korv::GetObjectByNumber(n), 1);
    korv::SetLeader(korv::GetObjectByNumber(selected > 0 ? selected / 2 : 1));
}

void BM_Picking(benchmark::State& state) {
    Prepare(200);
    int32_t px = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(korv::ObjectAtScreenPoint(px % 1400, 360));
        px += 7;
    }
}
BENCHMARK(BM_Picking);

void BM_PickingReference(benchmark::State& state) {
    std::vector<int32_t> ax(korv::kMaxObjects), ay(korv::kMaxObjects);
    for (int32_t i = 0; i < korv::kMaxObjects; ++i) ax[i] = (i % 50) * 28, ay[i] = (i / 50) * 18;
    int32_t px = 0;
    for (auto _ : state) {
        int32_t best = -1;
        for (int32_t i = 0; i < korv::kMaxObjects; ++i) {
            const int32_t dx = px % 1400 - ax[i], dy = 360 - ay[i];
            if (dx * dx + dy * dy <= 169 && (best < 0 || ay[i] > ay[best])) best = i;
        }
        benchmark::DoNotOptimize(best);
        px += 7;
    }
}
BENCHMARK(BM_PickingReference);

void BM_SelectionChanged(benchmark::State& state) {
    Prepare(200);
    for (auto _ : state) {
        korv::SelectionChanged();
        benchmark::DoNotOptimize(korv::CountSelected());
    }
}
BENCHMARK(BM_SelectionChanged);

void BM_Formation(benchmark::State& state) {
    Prepare(200);
    for (auto _ : state) benchmark::DoNotOptimize(korv::BuildFormation());
}
BENCHMARK(BM_Formation);

void BM_EncodeMove85(benchmark::State& state) {
    Prepare(85);
    for (auto _ : state) {
        korv::PostMoveCommand(30, 21, false, false);
        korv::ClearCommandQueue();
    }
}
BENCHMARK(BM_EncodeMove85);

void BM_EncodeMove85Reference(benchmark::State& state) {
    char line[256];
    for (auto _ : state) {
        for (int32_t chunk = 0; chunk < 3; ++chunk) {
            const int32_t first = chunk * 40 + 1, count = chunk < 2 ? 40 : 5;
            int32_t n = std::snprintf(line, sizeof line, "%06d>M%04d:", 5, count);
            for (int32_t i = 0; i < count; ++i)
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), i > 0 ? ",%04d" : "%04d",
                                   first + i);
            std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " to:%04d,%04d ", 30, 21);
            benchmark::DoNotOptimize(line);
        }
    }
}
BENCHMARK(BM_EncodeMove85Reference);

} // namespace
