#include "gameui/selection/game_cursor.h"

#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/placement.h"
#include "gameui/selection/projection.h"
#include "gameui/selection/selection.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "graphics/picset.h"
#include "graphics/sprite_palette.h"
#include "script/game_state.h"
#include "toolkit/mouse_cursor.h"
#include "view/game_view.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

constexpr int32_t kLayerSize = TMouseCursor::kSize;
// Where a cursor picture is drawn in the layer; the pictures' offsets put
// their hot point on the program cursor's hot spot.
constexpr int32_t kPictureAt = 31;

tlayer* g_layer = nullptr;
TDrawnCursor g_drawn;
std::vector<TFormationGhost> g_ghosts;

bool Animated(int32_t kind) { return (kind >= 2 && kind <= 12) || (kind >= 14 && kind <= 18) || (kind >= 20 && kind <= 30); }

const TPicSet* CursorSet(int32_t kind) { return kind >= 1 && kind <= MaxCursors ? CursorSets[kind].get() : nullptr; }
// The colours of a kind's variant (the first colours for a variant it lacks).
const uint16_t* CursorColours(int32_t kind, int32_t variant) {
    const int32_t v = variant >= 0 && variant <= 4 ? variant : 1;
    return PaletteColours(CursorPalettes[kind][v] != nullptr ? CursorPalettes[kind][v] : CursorPalettes[kind][0]);
}

// The picture of (kind, variant, frame) into the layer, and the layer to the program's cursor.
void PaintCursor(int32_t kind, int32_t variant, int32_t frame, bool draw) {
    if (g_layer == nullptr) return;
    clear_layer(g_layer, 0);
    const TPicSet* set = CursorSet(kind);
    if (set != nullptr && (frame < 1 || frame > set->Count())) frame = 1;
    const int32_t v = variant >= 0 && variant <= 4 ? variant : 1;
    if (draw && set != nullptr && set->Count() >= 1)
        set->Draw(g_layer, kPictureAt, kPictureAt, static_cast<uint16_t>(frame), CursorColours(kind, variant));
    g_drawn = {kind, v, frame};
    TMouseCursor& cursor = MouseCursor();
    cursor.GameCursorLayer = g_layer;
    // One system cursor per picture: kind and variant, and the frame.
    cursor.GameCursorKey = {draw ? kind * 8 + v : 0, draw ? frame : 0};
}

// The ground height of a hex in pixels, 0 off the map's rows and columns.
int32_t GroundLift(int32_t x, int32_t y) { return IsOutsideMap(x, y) ? 0 : 3 * HexAt(x, y)->height; }

} // namespace

void DrawFormationPreview(int32_t frame) {
    g_ghosts.clear();
    TOrderInput& in = OrderInput();
    int32_t x = 0, y = 0;
    if (!HexAtScreenPoint(in.mouse_x, in.mouse_y, x, y)) return;
    const std::vector<TFormationEntry>& f = MapMouse().formation;
    if (f.empty()) {
        in.mode = kInputSelect;
        return;
    }
    const int32_t kind = in.cursor_kind;
    const TPicSet* set = CursorSet(kind);
    const uint16_t* palette = set != nullptr ? CursorColours(kind, in.cursor_variant) : nullptr;
    if (set != nullptr && (frame < 1 || frame > set->Count())) frame = 1;
    // A picture drawn at a point shows its hot point this far up and left of it.
    constexpr int32_t kHotShift = kPictureAt - TMouseCursor::kHotSpot;
    const int32_t lift = GroundLift(x, y);
    g_ghosts.push_back({in.mouse_x, in.mouse_y});
    for (size_t i = 1; i < f.size() && g_ghosts.size() < kFormationGhostMax; ++i) {
        const int32_t sx = f[i].dx * 28 - f[i].dy * 14;
        const int32_t sy = f[i].dy * 18 + lift - GroundLift(x + f[i].dx, y + f[i].dy);
        const int32_t gx = in.mouse_x + sx, gy = in.mouse_y + sy;
        g_ghosts.push_back({gx, gy});
        if (set != nullptr && set->Count() >= 1)
            AddBackPicture(gx + kHotShift - ViewLeft, gy + kHotShift - ViewTop, set, palette, static_cast<uint16_t>(frame));
    }
}

const std::vector<TFormationGhost>& FormationGhosts() { return g_ghosts; }

void CreateMouseLayer() {
    if (g_layer == nullptr) g_layer = create_layer(kLayerSize, kLayerSize, "mouse");
}

tlayer* MouseLayer() { return g_layer; }

void DrawSelectionFrame(uint32_t ms) {
    TOrderInput& in = OrderInput();
    const TMapMouse& mouse = MapMouse();
    if (in.mode == kInputSelect && mouse.dragging != 0) {
        const int32_t x1 = mouse.drag_x - ViewLeft, y1 = mouse.drag_y - ViewTop;
        const int32_t x2 = in.mouse_x - ViewLeft, y2 = in.mouse_y - ViewTop;
        AddBackLine(x1, y1, x2, y1, 0xFFFF);
        AddBackLine(x2, y1, x2, y2, 0xFFFF);
        AddBackLine(x2, y2, x1, y2, 0xFFFF);
        AddBackLine(x1, y2, x1, y1, 0xFFFF);
    }
    DrawPlacementPreview();
    DrawInputIndicator();
    int32_t frame = 1;
    if (in.mode == kInputFormation) {
        in.cursor_kind = 3;
        frame = CursorAnimationFrame(ms);
        DrawFormationPreview(frame);
    } else if (!(in.mode == kInputSelect && mouse.pressed != 0 && (OrderFlags & kFlagLeft) != 0) &&
               Animated(in.cursor_kind)) {
        frame = CursorAnimationFrame(ms);
    }
    in.cursor_frame = frame;
    PaintCursor(in.cursor_kind, in.cursor_variant, frame, !ScriptGameState.ingame_video);
}

void DrawGameCursor() { PaintCursor(1, 1, 1, true); }

TDrawnCursor LastDrawnCursor() { return g_drawn; }

void ReleaseGameCursor() {
    TMouseCursor& cursor = MouseCursor();
    if (cursor.GameCursorLayer == nullptr) return;
    cursor.GameCursorLayer = nullptr;
    cursor.SelectCursorImage(0);
}

} // namespace korv
