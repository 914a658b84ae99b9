#include "gameui/selection/placement.h"

#include <memory>

#include "gameui/selection/order_encoders.h"
#include "gameui/selection/order_input.h"
#include "view/game_view.h"
#include "view/hex_geometry.h"
#include "view/overlays/placement_preview.h"
#include "world/economy/bases.h"
#include "world/economy/extensions.h"
#include "world/faces/face_random.h"
#include "world/geometry/hex.h"
#include "world/geometry/hexlist.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/queries.h"

namespace korv {

namespace {

constexpr int32_t kTextDepotTooClose = 458, kTextNoBase = 459;
constexpr int32_t kDepotSpacing = 26;
constexpr int32_t kPlacementMessageTime = 200;

const tdefbuilding* KindOf(int32_t n) {
    return n >= 1 && n <= MaxBuildings ? &tdefbuildings.buildings[n] : nullptr;
}

// The placement record as the world model's check takes it.
tbuildingcreate PlacementRecord(int32_t x, int32_t y) {
    tbuildingcreate p;
    p.placed = 1;
    p.life = 1000;
    p.kind = BuildPlacement.kind;
    p.side = BuildPlacement.side;
    p.nation = BuildPlacement.nation;
    p.x = x;
    p.y = y;
    p.dir = BuildPlacement.direction;
    return p;
}

bool CanStand(int32_t x, int32_t y, const tjednotka* placing) {
    tbuildingcreate p = PlacementRecord(x, y);
    int32_t code = 0;
    const int32_t slot = GetVisionSlot(LocalSide);
    return CanPlaceBuilding(p, false, code, true, placing, slot);
}

constexpr int32_t kClassWorkshop = 2, kClassFirstExtension = 16, kClassLastExtension = 25;
constexpr int32_t kClassBasicWing = 9;

bool IsLaboratoryClass(int32_t cls) { return cls >= 6 && cls <= 8; }

// Whether an extension can go to (x, y) facing `facing`: a probe extension
// of the first nation could be placed there, or an extension already stands
// with its anchor there and that facing.
bool ExtensionFits(int32_t x, int32_t y, int32_t facing, const tjednotka* placing) {
    if (const tbuilding* b = AsBuilding(HexAt(x, y)->unit); b != nullptr && b->x == x && b->y == y &&
                                                           b->dir == facing) {
        const int32_t cls = BuildingClassOf(b);
        if (cls >= kClassFirstExtension && cls <= kClassLastExtension) return true;
    }
    tbuildingcreate p = PlacementRecord(x, y);
    p.kind = GetNationBuildingKind(kClassFirstExtension, 1);
    p.nation = 1;
    p.dir = facing;
    if (KindOf(p.kind) == nullptr) return false;
    int32_t code = 0;
    return CanPlaceBuilding(p, false, code, true, placing, GetVisionSlot(LocalSide));
}

// The back hex, a workshop's extension spots and a laboratory's add-on
// spots for the building at (x, y).
void UpdatePlacementSpots(int32_t x, int32_t y, int32_t cls, const tjednotka* placing) {
    TBuildPlacement& b = BuildPlacement;
    const int32_t d = ((b.direction % 6) + 6) % 6;
    b.back_free = IsBackHexFree(x, y, d);
    for (auto& s : b.extension_spots) s = {};
    for (auto& s : b.addon_spots) s = {};
    if (cls == kClassWorkshop) {
        for (int32_t i = 1; i <= 5; ++i) {
            int32_t sx = x, sy = y, facing = d;
            GetAttachOffset(sx, sy, facing, i);
            TBuildPlacement::TSpot& s = b.extension_spots[i - 1];
            if (!IsHexOnMap(sx, sy)) continue;
            s = {sx, sy, ExtensionFits(sx, sy, facing, placing) ? 1 : 0};
        }
    } else if (IsLaboratoryClass(cls)) {
        // Where the new laboratory will put its wings.
        for (int32_t wing = 0; wing < 2; ++wing) {
            int32_t wx = 0, wy = 0;
            LabWingHex(x, y, d, wing, wx, wy);
            b.addon_spots[wing] = {wx, wy, LabWingFacing(d, wing)};
        }
    }
}

// The random facing of a building without entrances comes from the
// interface's copy of stream 6, so the simulation's draws stay as they are.
TFaceRandom& PlacementRandom() {
    static TPresentationRandom random;
    return random;
}

} // namespace

void BeginBuildingPlacement(tjednotka* acting, int32_t building_class, uint8_t flags) {
    if (acting == nullptr) return;
    TOrderInput& in = OrderInput();
    in.mode = kInputPending;
    in.pending = 5;
    OrderFlags = flags;
    int32_t x = 0, y = 0;
    HexAtScreenPoint(in.mouse_x, in.mouse_y, x, y);
    BuildPlacement.kind = GetNationBuildingKind(building_class, acting->nation);
    BuildPlacement.side = acting->side;
    BuildPlacement.nation = acting->nation;
    BuildPlacement.placing = acting->number;
    BuildPlacement.x = x;
    BuildPlacement.y = y;
    const tdefbuilding* kind = KindOf(BuildPlacement.kind);
    BuildPlacement.direction = kind != nullptr && kind->entrances.count > 0 ? 2 : PlacementRandom().Draw(6, 6);
    // A laboratory is placed with its nation's basic wings.
    const int32_t wing = IsLaboratoryClass(building_class) ? GetNationBuildingKind(kClassBasicWing, acting->nation) : 0;
    BuildPlacement.addon_kinds[0] = BuildPlacement.addon_kinds[1] = wing;
    BuildPlacement.validity = CurrentMap != nullptr && CanStand(x, y, acting) ? 1 : 2;
    if (building_class == 37) in.pending = 41;
}

void EvaluatePlacement(const tjednotka* acting, int32_t x, int32_t y, bool on_map) {
    if (acting == nullptr || acting->number != BuildPlacement.placing) {
        EndPendingOrder();
        return;
    }
    BuildPlacement.x = x;
    BuildPlacement.y = y;
    BuildPlacement.validity = on_map && CanStand(x, y, acting) ? 1 : 2;
    const tdefbuilding* kind = KindOf(BuildPlacement.kind);
    const int32_t cls = kind != nullptr ? kind->building_class : -1;
    if (on_map) UpdatePlacementSpots(x, y, cls, acting);
    if (BuildPlacement.validity != 1 || !on_map) return;
    if (cls == 0 || cls == 1 || cls == 35) {
        if (GetNearestBaseDistance(BuildPlacement.side, x, y) < kDepotSpacing) {
            BuildPlacement.validity = 2;
            ShowSideMessageId(LocalSide, kTextDepotTooClose, kPlacementMessageTime, 0);
        }
    } else if (GetBaseForNewBuilding(BuildPlacement.kind, BuildPlacement.direction, BuildPlacement.side, y, x) == 0) {
        BuildPlacement.validity = 2;
        ShowSideMessageId(LocalSide, kTextNoBase, kPlacementMessageTime, 0);
    }
}

void UpdatePlacementPreview() {
    const TOrderInput& in = OrderInput();
    TPlacementState& state = PlacementState;
    state = TPlacementState{};
    if (in.mode != kInputPending || (in.pending != 5 && in.pending != 41) || BuildPlacement.validity == 0) return;
    const tdefbuilding* kind = KindOf(BuildPlacement.kind);
    if (kind == nullptr || CurrentMap == nullptr) return;
    // The view draws the building's placement picture, a laboratory's wings
    // at their hexes, and the footprint's marks; a workshop's extension
    // hexes (the first four that fit) are marked with them. An extension or
    // a wing goes where its factory or laboratory puts it, not under the
    // mouse: it shows the marks alone.
    const int32_t cls = kind->building_class;
    state.mode = cls >= kClassBasicWing && cls <= kClassLastExtension ? 2 : 1;
    state.kind = BuildPlacement.kind;
    state.x = BuildPlacement.x, state.y = BuildPlacement.y;
    state.direction = ((BuildPlacement.direction % 6) + 6) % 6;
    for (int32_t i = 0; i < 2; ++i) {
        const TBuildPlacement::TSpot& s = BuildPlacement.addon_spots[i];
        if (BuildPlacement.addon_kinds[i] != 0 && (s.x != 0 || s.y != 0))
            state.extensions[i] = {BuildPlacement.addon_kinds[i], s.x, s.y, s.usable};
    }
    for (const TBuildPlacement::TSpot& s : BuildPlacement.extension_spots)
        if (s.x != 0 && s.usable != 0 && state.extra_count < 4) {
            state.style = 2;
            state.extra_x[state.extra_count] = s.x, state.extra_y[state.extra_count] = s.y;
            ++state.extra_count;
        }
}

void DrawPlacementPreview() {
    const TPlacementState& state = PlacementState;
    if (state.mode == 0) return;
    const tdefbuilding* kind = KindOf(state.kind);
    if (kind == nullptr || CurrentMap == nullptr) return;
    const int32_t dir = state.direction;
    // The facing: a line from the building's hex to its entrance.
    static constexpr int32_t kCorner[6][2] = {{0, -12}, {14, -6}, {14, 6}, {0, 12}, {-14, 6}, {-14, -6}};
    const auto outline = [&](int32_t col, int32_t row, uint16_t c) {
        if (!IsHexOnMap(col, row)) return;
        const TPoint32 p = HexToScreen(col, row);
        const int32_t cx = p.x - ViewLeft, cy = p.y - ViewTop;
        for (int32_t i = 0; i < 6; ++i) {
            const int32_t* a = kCorner[i];
            const int32_t* b = kCorner[(i + 1) % 6];
            AddBackLine(cx + a[0], cy + a[1], cx + b[0], cy + b[1], c);
        }
    };
    std::unique_ptr<thexlist> doors(RotateShape(&kind->entrances, dir));
    if (doors->count > 0 && !doors->hexes.empty()) {
        const int32_t ex = state.x + doors->hexes[0].x, ey = state.y + doors->hexes[0].y;
        if (IsHexOnMap(state.x, state.y) && IsHexOnMap(ex, ey)) {
            const TPoint32 a = HexToScreen(state.x, state.y), b = HexToScreen(ex, ey);
            AddBackLine(a.x - ViewLeft, a.y - ViewTop, b.x - ViewLeft, b.y - ViewTop, 0xFFFF);
            outline(ex, ey, 0xFFFF);
        }
    }
}

} // namespace korv
