/*
 * Keeps the remembered buildings and crates in one flat list and mirrors it in the map, where each
 * covered hex carries a fog_objects mark, so that a lookup can turn away an unmarked hex without
 * scanning. The Add functions clear older entries from the hexes, build a private record and two
 * pictures, and hand the entry to Push, which sets the marks. Removal runs through RemoveAt, which
 * clears the marks while the entry still knows its hexes. The list has no lasting order, since
 * removal fills the gap with the last entry.
 */
#include "view/fog_objects.h"

#include "graphics/dirty_rects.h"
#include "graphics/object_palettes.h"
#include "graphics/reg_pic.h"
#include "view/effects/ground_spots.h"
#include "view/hex_geometry.h"
#include "view/object_pictures.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

std::vector<TFogObject> g_fog;

void Invalidate(TRegPic* p) {
    if (p == nullptr) return;
    const TRect r = p->GetDirtyRect();
    if (!IsNoRect(r)) AddOrRect(r);
}

// Hexes for which HexAt finds no cell are passed over, so a footprint may reach beyond the map.
void MarkHexes(const TFogObject& f, uint8_t value) {
    for (const thexoffset& h : f.hexes)
        if (thexcell* c = HexAt(h.x, h.y)) c->fog_objects = value;
}

bool Covers(const TFogObject& f, int32_t col, int32_t row) {
    for (const thexoffset& h : f.hexes)
        if (h.x == col && h.y == row) return true;
    return false;
}

void RemoveAt(size_t i) {
    MarkHexes(g_fog[i], 0);
    // The move assignment first releases what slot i held, which repaints its pictures' areas.
    // With five entries, removing 2 puts entry 4 there; the last entry skips the move and is
    // destroyed by pop_back.
    if (i + 1 != g_fog.size()) g_fog[i] = std::move(g_fog.back());
    g_fog.pop_back();
}

// A copy of a building with every reference into the game state cleared;
// its footprint stays as offsets from its hex.
std::unique_ptr<tjednotka> CopyBuilding(const tbuilding& b) {
    // The plain copy still points at live orders, targets and occupants; all these are cleared so
    // that the memory never follows an object that has since changed or gone.
    auto c = std::make_unique<tbuilding>(b);
    c->orders = nullptr;
    c->request = c->serve_request = nullptr;
    c->attack_target = c->action_target = c->healer = c->transport = nullptr;
    for (auto& l : c->links) l = tlinkslot{};
    c->mason = nullptr;
    c->occupant_count = 0;
    for (auto& o : c->occupants) o = nullptr;
    c->entrances = c->footprint_ring = nullptr;
    for (auto& e : c->ext) e = nullptr;
    // The copy needs a shape of its own because Release frees the record's shape; sharing it would
    // free the live building's footprint.
    c->shape = b.shape != nullptr ? TranslateShape(b.shape, 0, 0) : nullptr;
    c->redraw = 0;
    PrepareObjectPalettes(c.get());
    return c;
}

void NewPictures(TFogObject& f, const char* name) {
    f.pictures[0] = new TRegPic(name);
    f.pictures[1] = new TRegPic(name);
}

void Push(TFogObject&& f) {
    MarkHexes(f, 1);
    g_fog.push_back(std::move(f));
}

} // namespace

// The default member values are set before the assignment runs, so its Release finds null pictures
// and no record.
TFogObject::TFogObject(TFogObject&& o) noexcept { *this = std::move(o); }

TFogObject& TFogObject::operator=(TFogObject&& o) noexcept {
    if (this == &o) return *this;
    Release();
    kind = o.kind, x = o.x, y = o.y;
    hexes = std::move(o.hexes);
    record = std::move(o.record);
    pictures[0] = o.pictures[0], pictures[1] = o.pictures[1];
    // The pictures are raw owning pointers, so the source must let go of them or its destructor
    // would delete them a second time.
    o.pictures[0] = o.pictures[1] = nullptr;
    dir = o.dir, amount = o.amount, resource = o.resource, highest_life = o.highest_life;
    return *this;
}

TFogObject::~TFogObject() { Release(); }

void TFogObject::Release() {
    for (TRegPic*& p : pictures) {
        // The area has to be read from the picture before it is deleted.
        Invalidate(p);
        delete p;
        p = nullptr;
    }
    if (record) {
        // Palette copies and shape are reached through the record, so they are freed before it.
        FreeObjectPaletteCopies(record.get());
        FreeShape(record->shape);
        record.reset();
    }
    hexes.clear();
}

int32_t FogObjectCount() { return static_cast<int32_t>(g_fog.size()); }
// The pointer leads into the vector and holds only until an entry is next added or removed.
TFogObject* GetFogObject(int32_t i) {
    return i >= 0 && i < FogObjectCount() ? &g_fog[static_cast<size_t>(i)] : nullptr;
}

void RememberBuilding(const tjednotka* b) {
    if (b == nullptr) return;
    // Adding would clear the hexes too, but it refuses a full list before doing so. Removing first
    // lets a building replace its own old entry even at the limit.
    RemoveFogObjectsUnder(b);
    AddBuildingFogObject(b);
}

void RememberCrate(const tjednotka* c) {
    if (c == nullptr) return;
    RemoveFogObjectsAt(c->x, c->y);
    AddCrateFogObject(c);
}

bool AddBuildingFogObject(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr || FogObjectCount() >= kMaxFogObjects) return false;
    TFogObject f;
    f.kind = 1;
    f.x = b->x;
    f.y = b->y;
    // Offsets become absolute hexes: a building at (10, 20) with offset (1, -1) covers (11, 19).
    // Without a shape it covers its own hex alone.
    if (b->shape != nullptr)
        for (int32_t i = 0; i < b->shape->count && i < static_cast<int32_t>(b->shape->hexes.size()); ++i)
            f.hexes.push_back({static_cast<int16_t>(b->x + (*b->shape)[i].x), static_cast<int16_t>(b->y + (*b->shape)[i].y)});
    else
        f.hexes.push_back({static_cast<int16_t>(b->x), static_cast<int16_t>(b->y)});
    // An older entry goes entirely as soon as it shares one hex with the new footprint.
    for (const thexoffset& h : f.hexes) RemoveFogObjectsAt(h.x, h.y);
    f.record = CopyBuilding(*b);
    f.highest_life = ObjectPictures().HighestLife(b);
    NewPictures(f, "fogobj - budova");
    Push(std::move(f));
    return true;
}

bool AddCrateFogObject(const tjednotka* c) {
    if (c == nullptr || FogObjectCount() >= kMaxFogObjects) return false;
    TFogObject f;
    f.kind = 2;
    f.x = c->x;
    f.y = c->y;
    f.dir = c->dir;
    f.amount = c->anim2;
    f.resource = c->crate_type;
    f.hexes.push_back({static_cast<int16_t>(c->x), static_cast<int16_t>(c->y)});
    RemoveFogObjectsAt(c->x, c->y);
    f.record.reset(NewObjectRecord(kKindCrate));
    f.record->x = f.x, f.record->y = f.y, f.record->dir = f.dir, f.record->crate_type = f.resource;
    f.record->anim2 = f.amount;
    NewPictures(f, "fogobj - bedna");
    Push(std::move(f));
    return true;
}

bool RemoveFogObjectsAt(int32_t col, int32_t row) {
    thexcell* h = HexAt(col, row);
    if (h == nullptr) return false;
    // A crater made out of sight shows from the moment its hex is seen.
    LowerSpotFogAt(col, row);
    if (h->fog_objects == 0) return false;
    bool any = false;
    // Walking backwards keeps the scan complete: RemoveAt fills slot i with the last entry, which
    // has already been checked.
    for (size_t i = g_fog.size(); i-- > 0;)
        if (Covers(g_fog[i], col, row)) {
            RemoveAt(i);
            any = true;
        }
    // Cleared even when no entry was found, so a leftover mark does not cause another scan.
    h->fog_objects = 0;
    return any;
}

void RemoveFogObjectsUnder(const tjednotka* o) {
    if (o == nullptr) return;
    if (o->shape == nullptr) {
        RemoveFogObjectsAt(o->x, o->y);
        return;
    }
    for (int32_t i = 0; i < o->shape->count && i < static_cast<int32_t>(o->shape->hexes.size()); ++i)
        RemoveFogObjectsAt(o->x + (*o->shape)[i].x, o->y + (*o->shape)[i].y);
}

bool FindCrateFogObject(int32_t col, int32_t row) {
    const thexcell* h = HexAt(col, row);
    if (h == nullptr || h->fog_objects == 0) return false;
    // The mark does not tell a crate from a building, so the kind has to be looked up in the list.
    for (const TFogObject& f : g_fog)
        if (f.kind == 2 && f.x == col && f.y == row) return true;
    return false;
}

void ClearFogObjects() {
    ResetSpotFog();
    while (!g_fog.empty()) RemoveAt(g_fog.size() - 1);
}

// Rebuilds what follows from the saved values: footprint, pictures and, for a crate, the record. A
// full list, a building without a record or an unknown kind leaves the list unchanged.
void RestoreFogObject(TFogObject&& f) {
    if (FogObjectCount() >= kMaxFogObjects) return;
    if (f.kind == 1 && f.record) {
        f.x = f.record->x, f.y = f.record->y;
        f.hexes.clear();
        if (const thexlist* s = f.record->shape)
            for (int32_t i = 0; i < s->count && i < static_cast<int32_t>(s->hexes.size()); ++i)
                f.hexes.push_back({static_cast<int16_t>(f.x + (*s)[i].x), static_cast<int16_t>(f.y + (*s)[i].y)});
        else
            f.hexes.push_back({static_cast<int16_t>(f.x), static_cast<int16_t>(f.y)});
        // The highest life never lies below the remembered life: a saved 0 with a life of 300
        // becomes 300.
        if (f.highest_life < f.record->life) f.highest_life = f.record->life;
        NewPictures(f, "fogobj - budova");
    } else if (f.kind == 2) {
        f.hexes.assign(1, {static_cast<int16_t>(f.x), static_cast<int16_t>(f.y)});
        if (!f.record) {
            f.record.reset(NewObjectRecord(kKindCrate));
            f.record->x = f.x, f.record->y = f.y, f.record->dir = f.dir, f.record->crate_type = f.resource;
            f.record->anim2 = f.amount;
        }
        NewPictures(f, "fogobj - bedna");
    } else {
        return;
    }
    Push(std::move(f));
}

} // namespace korv
