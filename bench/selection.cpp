// The per-frame selection work with 2000 objects and 200 selected (picking
// under the mouse, the selection change pass, the formation, the cursor's
// evaluation and its picture in the mouse layer, the selection information,
// the queued orders shown while Shift is held)
// and encoding a move order for 85 units, each against a plain reference in
// the same run: a loop over a bare array of anchors for the picking, a
// printf of the same three lines for the encoding, a copy of a 32 x 32
// picture into a cleared 64 x 64 layer for the cursor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "behaviour/command_queue.h"
#include "behaviour/orders.h"
#include "core/datafile.h"
#include "gameui/selection/game_cursor.h"
#include "gameui/selection/selection_info.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "tools/sample_cursors.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_encoders.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/projection.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_hooks.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace {

struct TBenchHooks : korv::TSelectionHooks {
    bool shift = false;
    bool ShiftHeld() override { return shift; }
    void ScreenAnchor(const korv::tjednotka* o, int32_t& px, int32_t& py) override {
        px = o->x * 28;
        py = o->y * 18;
    }
    bool HexAtPixel(int32_t px, int32_t py, int32_t& x, int32_t& y) override {
        x = px / 28;
        y = py / 18;
        return korv::CurrentMap != nullptr && !korv::IsOutsideMap(x, y);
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

void LoadSampleCursors() {
    static korv::TMemoryDataSource files;
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    for (auto& [name, bytes] : korv::tools::SampleCursorFiles()) files.Put(name, std::move(bytes));
    korv::SetDataSources({&files}, {});
    korv::LoadCursorSprites();
    korv::CreateMouseLayer();
}

// The cursor over a 50 x 40 map, the mouse moving over the crowd: the picking
// under it and the leader's default order there.
void BM_OrderCursor(benchmark::State& state) {
    Prepare(200);
    korv::tmapgrid* map = korv::AllocMapGrid(50, 40);
    korv::TOrderInput& in = korv::OrderInput();
    int32_t px = 0;
    for (auto _ : state) {
        in.mouse_x = px % 1400, in.mouse_y = 360;
        korv::UpdateOrderCursor();
        benchmark::DoNotOptimize(in.cursor_kind);
        px += 7;
    }
    korv::FreeMapGrid(map);
}
BENCHMARK(BM_OrderCursor);

void BM_CursorPicture(benchmark::State& state) {
    Prepare(200);
    LoadSampleCursors();
    korv::TOrderInput& in = korv::OrderInput();
    in.cursor_kind = 52, in.cursor_variant = 3, in.animate = 1;
    uint32_t ms = 0;
    for (auto _ : state) {
        korv::DrawSelectionFrame(ms += 16);
        benchmark::DoNotOptimize(korv::MouseLayer()->Row(31)[31]);
    }
}
BENCHMARK(BM_CursorPicture);

void BM_CursorPictureReference(benchmark::State& state) {
    korv::tlayer* layer = korv::create_layer(64, 64, "reference");
    std::vector<uint16_t> picture(32 * 32, 0x7BEF);
    for (auto _ : state) {
        korv::clear_layer(layer, 0);
        for (int32_t y = 0; y < 32; ++y) std::copy_n(&picture[static_cast<size_t>(y) * 32], 32, layer->Row(y + 14) + 14);
        benchmark::DoNotOptimize(layer->Row(31)[31]);
    }
    korv::free_layer(layer);
}
BENCHMARK(BM_CursorPictureReference);

void BM_SelectionInformation(benchmark::State& state) {
    Prepare(200);
    for (auto _ : state) {
        korv::SelectionInfoRebuild = true;
        korv::BuildSelectionInfo();
        benchmark::DoNotOptimize(korv::SelectionInfo);
    }
}
BENCHMARK(BM_SelectionInformation);

// Three queued moves for each selected unit, which follows commanded orders.
void QueueMoves(int32_t selected) {
    for (int32_t n = 1; n <= selected; ++n) {
        korv::tjednotka* o = korv::GetObjectByNumber(n);
        o->plan_flag = 1;
        for (int32_t k = 1; k <= 3; ++k) {
            korv::torder* order = korv::AppendOrder(o, 1);
            order->code = 'M', order->p1 = (n + k * 7) % 50, order->p2 = (n * 3 + k) % 40;
        }
    }
}
void ClearQueued(int32_t selected) {
    for (int32_t n = 1; n <= selected; ++n) korv::ClearOrders(korv::GetObjectByNumber(n));
}

void BM_ShiftProjection(benchmark::State& state) {
    Prepare(200);
    korv::tmapgrid* map = korv::AllocMapGrid(50, 40);
    QueueMoves(200);
    for (auto _ : state) {
        korv::ProjectSelectionLeader(true);
        benchmark::DoNotOptimize(korv::PlannedTargets().count);
    }
    ClearQueued(200);
    korv::FreeMapGrid(map);
}
BENCHMARK(BM_ShiftProjection);

// What one frame asks of the selection: the cursor's evaluation (with the
// picking under it and, Shift held, the queued orders of the 200 selected)
// and picture and the selection information (a frame at 60 frames a second
// has 16.7 ms).
void BM_FrameSelectionWork(benchmark::State& state) {
    Prepare(200);
    QueueMoves(200);
    hooks.shift = true;
    LoadSampleCursors();
    korv::tmapgrid* map = korv::AllocMapGrid(50, 40);
    korv::TOrderInput& in = korv::OrderInput();
    uint32_t ms = 0;
    int32_t px = 0;
    for (auto _ : state) {
        in.mouse_x = px % 1400, in.mouse_y = 360;
        korv::UpdateOrderCursor();
        korv::SelectionInfoRebuild = true;
        korv::BuildSelectionInfo();
        korv::DrawSelectionFrame(ms += 16);
        px += 7;
    }
    hooks.shift = false;
    ClearQueued(200);
    korv::FreeMapGrid(map);
}
BENCHMARK(BM_FrameSelectionWork);

} // namespace
