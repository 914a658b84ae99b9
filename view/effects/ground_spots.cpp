/*
 * Keeps the craters on the ground in a fixed array of slots, together with a count of spots per
 * hex that limits crowding. New and restored spots both pass through SlotForNewSpot, which may
 * evict one, and Place, which works out pixel position, footprint and picture rectangle.
 * RemoveGroundSpot undoes all of that, so a slot must be emptied through it and not by hand. Each
 * spot remembers a fog state of its own, which the drawing uses as its mode.
 */
#include "view/effects/ground_spots.h"

#include <map>

#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "graphics/reg_pic.h"
#include "graphics/rect_manager.h"
#include "view/effects/effect_random.h"
#include "view/effects/effect_view.h"
#include "view/object_layer.h"
#include "view/sectors.h"
#include "world/rules/def_buildings.h"

namespace korv {

namespace {

TGroundSpot g_spots[kGroundSpotSlots];
// Highest sequence number handed out or reserved; a lower sequence means an older spot. Clearing
// the spots does not reset it.
int32_t g_counter = 0;
// Active spots covering each hex, by column and row. Only hexes on the map are counted, and an
// entry goes when its count reaches 0.
std::map<std::pair<int32_t, int32_t>, int32_t> g_per_hex;
// Hex offsets a spot of each kind covers, indexed by kind 1 to 4; entry 0 is unused.
std::vector<std::pair<int32_t, int32_t>> g_footprints[5];

const TPicSet* CraterSet(int32_t kind) {
    if (kind < 1 || kind > 4 || !SlotLoaded(CraterSets[kind - 1])) return nullptr;
    return CraterSets[kind - 1].get();
}

bool Covers(const TGroundSpot& s, int32_t col, int32_t row) {
    for (const auto& [c, r] : s.footprint)
        if (c == col && r == row) return true;
    return false;
}

TGroundSpot* FreeSlot() {
    for (TGroundSpot& s : g_spots)
        if (!s.active) return &s;
    return nullptr;
}

// The oldest spot among those with the highest fog state, in slot order.
int32_t EvictionVictim() {
    // Called only when every slot is active. Starting one above the counter lets any existing
    // sequence qualify.
    int32_t best = -1, best_seq = g_counter + 1, best_fog = 0;
    for (int32_t i = 0; i < kGroundSpotSlots; ++i) {
        const TGroundSpotRecord& r = g_spots[i].r;
        // A later slot takes over only if it is both older than the present choice and at least as
        // fogged.
        if (r.sequence < best_seq && r.fog >= best_fog) best = i, best_seq = r.sequence, best_fog = r.fog;
    }
    return best;
}

// The kind indexes the footprints directly, so callers check that it is 1 to 4 first.
void Place(TGroundSpot& s, const TGroundSpotRecord& r) {
    s.active = true;
    s.r = r;
    const TPoint32 p = HexCornerPixel(r.col, r.row, r.corner);
    s.x = p.x, s.y = p.y;
    s.footprint.clear();
    for (const auto& [dc, dr] : g_footprints[r.kind]) s.footprint.emplace_back(r.col + dc, r.row + dr);
    // Stays kNoRect if the picture can't be had. Otherwise the rectangle is in map pixels: x 100,
    // offset -10 and width 20 give 90 to 110.
    s.rect = kNoRect;
    if (const TPicSet* set = CraterSet(r.kind); set != nullptr && r.frame >= 1 && r.frame <= set->Count()) {
        const TPic* pic = set->GetPic(static_cast<uint32_t>(r.frame));
        if (pic != nullptr && pic->Loaded)
            s.rect = {s.x + pic->OffsetX, s.y + pic->OffsetY, s.x + pic->OffsetX + pic->Width,
                      s.y + pic->OffsetY + pic->Height};
    }
    // The footprint keeps hexes beyond the map edge, but they are never counted; removal finds no
    // entry for them and passes over them.
    for (const auto& h : s.footprint)
        if (IsHexOnMap(h.first, h.second)) ++g_per_hex[h];
    // Too many spots over the spot's own hex: one of the older ones goes.
    if (SpotCountAt(r.col, r.row) > kSpotsPerHex) {
        // The spot just placed is already active and counted, so it is among the candidates. Other
        // hexes of its footprint are not tested against the limit.
        int32_t choice = -1;
        for (int32_t i = 0; i < kGroundSpotSlots; ++i) {
            const TGroundSpot& o = g_spots[i];
            if (!o.active || !Covers(o, r.col, r.row)) continue;
            if (choice < 0 || (o.r.fog >= g_spots[choice].r.fog && o.r.sequence < g_spots[choice].r.sequence))
                choice = i;
        }
        if (choice >= 0) RemoveGroundSpot(choice);
    }
}

TGroundSpot* SlotForNewSpot() {
    TGroundSpot* s = FreeSlot();
    if (s != nullptr) return s;
    const int32_t victim = EvictionVictim();
    if (victim < 0) return nullptr;
    // Removal first, so that the victim's counts, pictures and screen area are dealt with before
    // the slot is filled again.
    RemoveGroundSpot(victim);
    return &g_spots[victim];
}

} // namespace

void InitSpotFootprints() {
    g_footprints[1] = {{0, 0}};
    const auto shape = [](int32_t kind) {
        std::vector<std::pair<int32_t, int32_t>> out;
        const thexlist& l = tdefbuildings.buildings[kind].shape;
        // Bounded by both the stated count and the real size of the list. A shape without hexes
        // falls back to the spot's own hex.
        for (int32_t i = 0; i < l.count && i < static_cast<int32_t>(l.hexes.size()); ++i) out.emplace_back(l[i].x, l[i].y);
        if (out.empty()) out.emplace_back(0, 0);
        return out;
    };
    g_footprints[2] = g_footprints[3] = shape(26);
    g_footprints[4] = shape(4);
}

void AddGroundSpot(int32_t col, int32_t row, int32_t corner, int32_t kind) {
    if (kind < 1 || kind > 4 || !IsHexOnMap(col, row)) return;
    // Kind 1 always has one offset once the footprints are set up, so an empty entry means that
    // has not happened yet.
    if (g_footprints[1].empty()) InitSpotFootprints();
    TGroundSpot* s = SlotForNewSpot();
    if (s == nullptr) return;
    const TPicSet* set = CraterSet(kind);
    TGroundSpotRecord r;
    r.sequence = ++g_counter;
    r.col = col, r.row = row, r.corner = corner, r.kind = kind;
    // The draw starts at 0, while pictures in a set count from 1.
    r.frame = EffectRandom18(set != nullptr ? set->Count() : 0) + 1;
    r.fog = GetHexFogState(col, row);
    Place(*s, r);
}

// Does nothing for an index out of range or an inactive slot, which lets ClearGroundSpots call it
// for all of them.
void RemoveGroundSpot(int32_t slot) {
    if (slot < 0 || slot >= kGroundSpotSlots) return;
    TGroundSpot& s = g_spots[slot];
    if (!s.active) return;
    for (const auto& h : s.footprint) {
        auto it = g_per_hex.find(h);
        if (it != g_per_hex.end() && --it->second <= 0) g_per_hex.erase(it);
    }
    // The old screen area is reported while the rectangle is still known; the reset below wipes
    // it.
    if (!IsBadRect(s.rect) && s.rect.Left < s.rect.Right) RectManAdd(MapToScreenRect(s.rect));
    // The slot owns both pictures. They must be deleted before the reset, which would lose the
    // pointers.
    for (TRegPic*& p : s.pics) {
        delete p;
        p = nullptr;
    }
    s = TGroundSpot{};
}

void ClearGroundSpots() {
    for (int32_t i = 0; i < kGroundSpotSlots; ++i) RemoveGroundSpot(i);
    g_per_hex.clear();
}

const TGroundSpot& GroundSpot(int32_t slot) { return g_spots[slot]; }

int32_t ActiveGroundSpotCount() {
    int32_t n = 0;
    for (const TGroundSpot& s : g_spots) n += s.active ? 1 : 0;
    return n;
}

int32_t SpotCountAt(int32_t col, int32_t row) {
    auto it = g_per_hex.find({col, row});
    return it == g_per_hex.end() ? 0 : it->second;
}

int32_t GroundSpotCounter() { return g_counter; }

bool FirstGroundSpot(int32_t& cursor, TGroundSpotRecord& out) {
    cursor = -1;
    return NextGroundSpot(cursor, out);
}

bool NextGroundSpot(int32_t& cursor, TGroundSpotRecord& out) {
    for (++cursor; cursor < kGroundSpotSlots; ++cursor)
        if (g_spots[cursor].active) {
            out = g_spots[cursor].r;
            return true;
        }
    return false;
}

bool RestoreGroundSpot(const TGroundSpotRecord& r, std::string& why) {
    if (!IsHexOnMap(r.col, r.row))
        return why = "crater hex " + std::to_string(r.col) + "," + std::to_string(r.row) + " is off the map", false;
    if (r.kind < 1 || r.kind > 4) return why = "crater kind " + std::to_string(r.kind) + " is not 1 to 4", false;
    if (r.corner < 0 || r.corner > 6) return why = "crater corner " + std::to_string(r.corner) + " is not 0 to 6", false;
    if (r.fog < 0 || r.fog > 2) return why = "crater fog state " + std::to_string(r.fog) + " is not 0 to 2", false;
    if (r.sequence < 1) return why = "crater sequence " + std::to_string(r.sequence) + " is not positive", false;
    const TPicSet* set = CraterSet(r.kind);
    // The upper limit can only be checked when the crater set is loaded.
    if (r.frame < 1 || (set != nullptr && r.frame > set->Count()))
        return why = "crater frame " + std::to_string(r.frame) + " is outside its set", false;
    if (g_footprints[1].empty()) InitSpotFootprints();
    TGroundSpot* s = SlotForNewSpot();
    if (s == nullptr) return true;
    // Keeps later craters younger than restored ones: with the counter at 3, a record of sequence
    // 7 moves it to 8 and the next new spot gets 9.
    g_counter = std::max(g_counter, r.sequence + 1);
    Place(*s, r);
    return true;
}

// A spot's fog only goes down here, and one covered hex is enough: a spot at 2 drops to 1 when any
// of its hexes reads 1, and stays there when that hex returns to 2.
void LowerSpotFogAt(int32_t col, int32_t row) {
    const int32_t fog = GetHexFogState(col, row);
    for (TGroundSpot& s : g_spots)
        if (s.active && fog < s.r.fog && Covers(s, col, row)) s.r.fog = fog;
}

void UpdateSpotFogAt(int32_t col, int32_t row) { LowerSpotFogAt(col, row); }

// Unlike the lowering above this can also raise the fog, and it looks at the spot's own hex alone.
void ResetSpotFog() {
    for (TGroundSpot& s : g_spots)
        if (s.active) s.r.fog = GetHexFogState(s.r.col, s.r.row);
}

TRegPic* DrawGroundSpot(int32_t slot, int32_t mode) {
    TGroundSpot& s = g_spots[slot];
    if (!s.active) return nullptr;
    if (s.pics[0] == nullptr) s.pics[0] = new TRegPic("flek "), s.pics[1] = new TRegPic("flek ");
    // The two pictures take turns: after the swap pics[1] holds what was built last time and
    // pics[0] is rebuilt, so that the two can be compared below.
    std::swap(s.pics[0], s.pics[1]);
    TRegPic* pic = s.pics[0];
    pic->Clear();
    pic->paletteMode = static_cast<uint8_t>(mode);
    pic->occlusionOutline = 0;
    pic->zDrawMode = 0;
    pic->skipAlpha = 0;
    // In any other mode, or out of view, the picture stays empty but is still compared with the
    // last one.
    if (mode == 0 && RectInView(s.rect))
        if (const TPicSet* set = CraterSet(s.r.kind); set != nullptr && s.r.frame <= set->Count())
            pic->AddPic(s.x, s.y, -34, set, static_cast<uint16_t>(s.r.frame), nullptr);
    CompareObjectPictures(pic, s.pics[1]);
    return pic;
}

void DrawGroundSpotsToList() {
    // The list gets a pointer to a picture the slot owns, so removing the spot makes that pointer
    // invalid.
    for (int32_t i = 0; i < kGroundSpotSlots; ++i)
        if (g_spots[i].active) AddToDrawList(DrawGroundSpot(i, g_spots[i].r.fog), 5);
}

} // namespace korv
