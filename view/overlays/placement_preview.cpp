/*
 * Draws the preview of a building about to be placed, reading PlacementState afresh on each call.
 * Placement pictures are loaded per kind on first use and cached until FreePlacementPictures drops
 * them. The pictures are added before the footprint marks, so the marks lie on top, and a hex off
 * the map is dropped before anything is added for it.
 */
#include "view/overlays/placement_preview.h"

#include <memory>

#include "graphics/color_profile.h"
#include "graphics/fixed_sprites.h"
#include "graphics/sprite_palette.h"
#include "graphics/sprite_tables.h"
#include "view/game_view.h"
#include "view/hex_geometry.h"
#include "world/geometry/hex.h"
#include "world/geometry/hexlist.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"

namespace korv {

TPlacementState PlacementState;

namespace {

// Owns its palette through a raw pointer that the destructor frees, so copying is disabled: two
// copies would free the same palette twice.
struct TPlacementPictures {
    TPicSetSlot set;
    tspritepal* palette = nullptr;
    // Set before the first load and kept after a failure, so a missing picture set is not looked
    // up again on every frame.
    bool tried = false;
    TPlacementPictures() = default;
    TPlacementPictures(const TPlacementPictures&) = delete;
    TPlacementPictures& operator=(const TPlacementPictures&) = delete;
    ~TPlacementPictures() { FreeSpritePalette(palette); }
};
std::unique_ptr<TPlacementPictures> g_pictures[MaxBuildings + 1];

// The kind's placement set, loaded on first use with its palette turned into
// a red half and a green half; nil when it is missing.
const TPlacementPictures* PicturesOf(int32_t kind) {
    if (kind < 1 || kind > MaxBuildings) return nullptr;
    std::unique_ptr<TPlacementPictures>& p = g_pictures[kind];
    if (!p) p = std::make_unique<TPlacementPictures>();
    if (!p->tried) {
        p->tried = true;
        if (EnsureGmx(PlacementPictureName(kind), p->set, p->palette) && p->palette != nullptr)
            BuildRedGreenPalette(p->palette);
    }
    // Checked on every call, not only after loading, so a failed or half-finished load gives nil
    // each time and AddPicture then draws nothing.
    return SlotLoaded(p->set) && p->palette != nullptr ? p.get() : nullptr;
}

TPoint32 ViewPoint(int32_t col, int32_t row) {
    const TPoint32 p = HexToScreen(col, row);
    return {p.x - ViewLeft, p.y - ViewTop};
}

void AddPicture(const TPlacementPictures* p, int32_t col, int32_t row, int32_t direction) {
    if (p == nullptr || !IsHexOnMap(col, row)) return;
    const TPoint32 v = ViewPoint(col, row);
    // The double remainder brings negative directions into 0..5 before frames are counted from 1:
    // direction -1 becomes 5 and picks frame 6, direction 7 becomes 1 and picks frame 2.
    const int32_t frame = ((direction % 6) + 6) % 6 + 1;
    AddBackBlendedPicture(v.x, v.y, p->set.get(), p->palette->c + 256, static_cast<uint16_t>(frame));
}

// The hex mark: the entry marker's red half on a blocked hex, its green half on a free one.
void AddMark(int32_t col, int32_t row) {
    if (!IsHexOnMap(col, row) || !SlotLoaded(BuildingEntrySet) || BuildingEntryPalette == nullptr) return;
    const TPoint32 v = ViewPoint(col, row);
    // The palette holds two halves of 256 colours, red first, so a free hex skips 256 entries to
    // reach the green one.
    const uint16_t* half = BuildingEntryPalette->c + (PlacementHexBlocked(col, row) ? 0 : 256);
    AddBackPicture(v.x, v.y, BuildingEntrySet.get(), half, 1);
}

} // namespace

std::string PlacementPictureName(int32_t kind) {
    if (kind < 1 || kind > MaxBuildings || tdefbuildings.buildings[kind].ident.empty()) return "";
    const std::string& prefix = tdefbuildings.building_symbol;
    return "buildings\\place\\" + (prefix.empty() ? std::string("b") : prefix) + "-" + tdefbuildings.buildings[kind].ident;
}

bool PlacementHexBlocked(int32_t col, int32_t row) {
    const thexcell* h = HexAt(col, row);
    // A hex without a cell counts as blocked.
    if (h == nullptr) return true;
    return h->closed != 0 || (h->unit != nullptr && h->unit->kind == kKindBuilding);
}

void DrawPlacementPreview(tlayer* /*layer*/) {
    const TPlacementState& s = PlacementState;
    if (s.mode != 1 && s.mode != 2) return;
    // These checks also guard the index into the building table below.
    if (CurrentMap == nullptr || !IsHexOnMap(s.x, s.y) || s.kind < 1 || s.kind > MaxBuildings) return;
    const tdefbuilding& def = tdefbuildings.buildings[s.kind];
    const int32_t dir = ((s.direction % 6) + 6) % 6;
    if (s.mode == 1) {
        const TPlacementPictures* building = PicturesOf(s.kind);
        const TPlacementExtension& e1 = s.extensions[0];
        const TPlacementExtension& e2 = s.extensions[1];
        const TPlacementPictures* p1 = e1.kind != 0 ? PicturesOf(e1.kind) : nullptr;
        const TPlacementPictures* p2 = e2.kind != 0 ? PicturesOf(e2.kind) : nullptr;
        // Later items draw over earlier ones: the extension behind the building first.
        const bool first_before = dir > 2;
        if (first_before) AddPicture(p1, e1.x, e1.y, e1.direction);
        else AddPicture(p2, e2.x, e2.y, e2.direction);
        AddPicture(building, s.x, s.y, dir);
        if (first_before) AddPicture(p2, e2.x, e2.y, e2.direction);
        else AddPicture(p1, e1.x, e1.y, e1.direction);
    }
    // The rotated shape belongs to the caller; the unique_ptr frees it at the end of each draw.
    std::unique_ptr<thexlist> shape(RotateShape(&def.shape, dir));
    for (int32_t i = 0; i < shape->count && i < static_cast<int32_t>(shape->hexes.size()); ++i)
        AddMark(s.x + (*shape)[i].x, s.y + (*shape)[i].y);
    // A kind without footprint hexes still marks the chosen hex.
    if (shape->count == 0) AddMark(s.x, s.y);
    if (s.style == 2) {
        // The centre of the ring itself gets no mark; only its six neighbours do.
        const int32_t cx = s.x + 5 * HexDirX[dir], cy = s.y + 5 * HexDirY[dir];
        for (int32_t d = 0; d < 6; ++d) AddMark(cx + HexDirX[d], cy + HexDirY[d]);
        for (int32_t i = 0; i < s.extra_count && i < 4; ++i) AddMark(s.extra_x[i], s.extra_y[i]);
    }
}

void FreePlacementPictures() {
    for (auto& p : g_pictures) p.reset();
}

} // namespace korv
