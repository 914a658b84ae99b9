/*
 * Turns reported remains and battle flags, and crates passed in by the caller, into pictures made
 * of sprite items. Reports fill two maps by id, and each draw pass walks its map, works out a fog
 * mode, rebuilds the record's picture and queues it. Every picture belongs to a pair: BeginPair
 * swaps the two and clears the current one, the drawing adds items, and FinishPair compares the
 * result with the previous frame's. These steps must run in that order, once per frame. Maps own
 * the pictures and palettes of their records; a crate's pair stays with the caller.
 */
#include "view/simple_pictures.h"

#include <cmath>
#include <map>
#include <utility>

#include "graphics/color_profile.h"
#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "graphics/reg_pic.h"
#include "graphics/sprite_tables.h"
#include "view/hex_geometry.h"
#include "view/object_layer.h"
#include "view/sectors.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

template <typename Slot>
const TPicSet* SetOf(const Slot& s) {
    return SlotLoaded(s) ? s.get() : nullptr;
}

// A record's picture pair; the map is keyed by the record's id so that the
// drawing order never depends on where records live in memory.
struct TPicPair {
    TRegPic* pics[2] = {nullptr, nullptr};
};
// Neither the pair nor the record has a destructor that frees its pointers, so erasing an entry
// must be preceded by FreePair and FreeSpritePalette.
template <typename Record>
struct TRecords {
    std::map<int32_t, std::pair<Record, TPicPair>> items;
};
TRecords<TViewRemains>& Remains() {
    static TRecords<TViewRemains> r;
    return r;
}
TRecords<TViewBattleFlag>& Flags() {
    static TRecords<TViewBattleFlag> f;
    return f;
}

void FreePair(TPicPair& p) {
    delete p.pics[0];
    delete p.pics[1];
    p.pics[0] = p.pics[1] = nullptr;
}

// Both pictures are created together, so testing the first is enough. After the swap the second
// holds the previous frame, which FinishPair needs for its comparison.
TRegPic* BeginPair(TPicPair& p, const char* name, int32_t mode) {
    if (p.pics[0] == nullptr) p.pics[0] = new TRegPic(name), p.pics[1] = new TRegPic(name);
    std::swap(p.pics[0], p.pics[1]);
    TRegPic* cur = p.pics[0];
    cur->Clear();
    cur->paletteMode = static_cast<uint8_t>(mode);
    cur->zDrawMode = 1;
    return cur;
}

TRegPic* FinishPair(TPicPair& p) {
    CompareObjectPictures(p.pics[0], p.pics[1]);
    return p.pics[0];
}

// An unknown id gets a new entry. A known one keeps its picture pair, so the next comparison still
// runs against what was last drawn. The old palette is freed only when the pointer differs, as a
// repeated report may carry the same one.
template <typename Record>
void Report(TRecords<Record>& r, int32_t id, const Record& record) {
    Record& kept = r.items[id].first;
    if (kept.palette != record.palette) FreeSpritePalette(kept.palette);
    kept = record;
}

template <typename Record>
void Forget(TRecords<Record>& r, int32_t id) {
    auto it = r.items.find(id);
    if (it == r.items.end()) return;
    FreePair(it->second.second);
    FreeSpritePalette(it->second.first.palette);
    r.items.erase(it);
}

const uint16_t* OwnOr(const tspritepal* own, const tspritepal* base) {
    return PaletteColours(own != nullptr ? own : base);
}

// Null for an unknown id, and also for a record that was reported but not yet drawn.
template <typename Record>
TRegPic* PictureOf(TRecords<Record>& r, int32_t id) {
    auto it = r.items.find(id);
    return it == r.items.end() ? nullptr : it->second.second.pics[0];
}

} // namespace

// The pool grows to frame n + 1 within 50 ticks, holds until 1000, then shrinks while the body
// sinks. With n = 12, age 3000 gives pool 7000 * 12 / 9000 + 1 = 10 and sink 2000 * 16 / 10000 =
// 3.
void RemainsPoolAndSink(int32_t a, int32_t n, int32_t& pool, int32_t& sink) {
    pool = 0, sink = 0;
    if (a < 0) a = 0;
    if (a < 50) {
        pool = (a + 1) * n / 50 + 1;
    } else if (a < 1000) {
        pool = n + 1;
    } else if (a <= 11000) {
        pool = (10000 - a) * n / 9000 + 1;
        // Past age 10000 the quotient turns negative: at 11000, n = 12 gives -1 + 1 = 0, but n =
        // 18 would give -1.
        if (pool < 0) pool = 0;
        sink = (a - 1000) * 16 / 10000;
    } else {
        sink = 16;
    }
}

bool CrateFrame(int32_t kind, int32_t amount, int32_t dir, int32_t& set, int32_t& frame) {
    if (amount < 1 || amount > 5) return false;
    if (kind >= 1 && kind <= 3) {
        // Five frames per direction, the largest amount first: direction 2 has frames 11 (amount
        // 5) to 15 (amount 1).
        set = kind, frame = dir * 5 + 6 - amount;
        return true;
    }
    if (kind == 4) {
        set = 3 + amount, frame = 1;
        return true;
    }
    return false;
}

// Height 100 gives 40 + 20 = 60 pixels.
int32_t FlagClothRise(int32_t h) { return static_cast<int32_t>(std::nearbyint(4.0 * h / 10.0)) + 20; }

void ReportRemains(int32_t id, const TViewRemains& r) { Report(Remains(), id, r); }
void ReportBattleFlag(int32_t id, const TViewBattleFlag& f) { Report(Flags(), id, f); }
void ForgetRemains(int32_t id) { Forget(Remains(), id); }
void ForgetBattleFlag(int32_t id) { Forget(Flags(), id); }
int32_t ViewRemainsCount() { return static_cast<int32_t>(Remains().items.size()); }
TRegPic* RemainsPicture(int32_t id) { return PictureOf(Remains(), id); }
TRegPic* BattleFlagPicture(int32_t id) { return PictureOf(Flags(), id); }

void ClearRemainsAndFlags() {
    for (auto& [id, r] : Remains().items) FreePair(r.second), FreeSpritePalette(r.first.palette);
    for (auto& [id, f] : Flags().items) FreePair(f.second), FreeSpritePalette(f.first.palette);
    Remains().items.clear();
    Flags().items.clear();
}

int32_t RemainsMode(const TViewRemains& r, bool fog_on) {
    return fog_on && GetHexFogState(r.col, r.row) != 0 ? 2 : 0;
}

// The hex's fog is tested first; under fog, a foreign flag still shows if the building on its hex
// has been marked seen for the local side's vision slot.
int32_t BattleFlagMode(const TViewBattleFlag& f, bool fog_on) {
    if (!fog_on || GetHexFogState(f.x, f.y) == 0 || f.side == LocalSide) return 0;
    const thexcell* h = HexAt(f.x, f.y);
    const tjednotka* b = h != nullptr && h->unit != nullptr && h->unit->kind == kKindBuilding ? h->unit : nullptr;
    return b != nullptr && b->seen_by[GetVisionSlot(LocalSide)] != 0 ? 0 : 2;
}

void DrawViewRemains(bool fog_on, int32_t tick) {
    for (auto& [id, item] : Remains().items) {
        const TViewRemains& r = item.first;
        const int32_t mode = RemainsMode(r, fog_on);
        TRegPic* pic = BeginPair(item.second, "mrtvola ", mode);
        const TRect cull{r.body_x - 200, r.body_y - 200, r.body_x + 200, r.body_y + 200};
        // A hidden or culled record skips only the items: its emptied picture is still compared
        // and queued, so the change from the previous frame is noticed.
        if ((mode == 0 || mode == 1) && RectInView(cull)) {
            int32_t pool, sink;
            RemainsPoolAndSink(tick - r.death_tick, r.blood_frames, pool, sink);
            const TPicSet* blood = r.blood_kind >= 1 && r.blood_kind <= kBloodKinds ? SetOf(BloodSets[r.blood_kind]) : nullptr;
            if (pool > 0 && blood != nullptr && pool <= blood->Count())
                pic->AddPic(r.pool_x, r.pool_y, 32, blood, static_cast<uint16_t>(pool), PaletteColours(BloodPalettes[r.blood_kind]));
            const TPicSet* body = nullptr;
            const uint16_t* pal = nullptr;
            int32_t f = 0;
            if (r.chassis >= 1 && r.chassis <= MaxChassis) {
                body = SetOf(ChassisSets[r.chassis]), pal = OwnOr(r.palette, ChassisPalettes[r.chassis]);
                // The last frame of the direction's block of 89; direction 3 gives 356. People
                // have blocks of 12 in the same way.
                f = 89 * (r.dir + 1);
            } else if (r.nation >= 0 && r.nation <= 3 && r.class_ >= 1 && r.class_ <= MaxClasses && r.sex >= 1 && r.sex <= 2) {
                body = SetOf(HumanFallSets[r.nation][r.class_][r.sex]);
                pal = OwnOr(r.palette, HumanFallPalettes[r.nation][r.class_][r.sex]);
                f = 12 * (r.dir + 1);
            }
            if (body != nullptr && f >= 1 && f <= body->Count())
                pic->AddPic(r.body_x, r.body_y + sink, 32 - sink, body, static_cast<uint16_t>(f), pal);
        }
        AddToDrawList(FinishPair(item.second), 3);
    }
}

void DrawViewBattleFlags(bool fog_on, int32_t tick) {
    for (auto& [id, item] : Flags().items) {
        const TViewBattleFlag& b = item.first;
        const int32_t mode = BattleFlagMode(b, fog_on);
        TRegPic* pic = BeginPair(item.second, "vlajka ", mode);
        if (mode == 0 || mode == 1) {
            const TPoint32 at = HexToScreen(b.x, b.y);
            const int32_t r = FlagClothRise(b.height);
            const TPicSet* cloth = SetOf(FlagSets[0]);
            // The count is checked before it serves as divisor. Each cloth frame lasts six ticks
            // and frames count from 1: with 8 frames, tick 200 shows 33 % 8 + 1 = 2.
            if (cloth != nullptr && cloth->Count() > 0)
                pic->AddPic(at.x, at.y - r, r + 32, cloth, static_cast<uint16_t>(tick / 6 % cloth->Count() + 1),
                            OwnOr(b.palette, FlagPalettes[0]));
            if (const TPicSet* pole = SetOf(FlagSets[1]); pole != nullptr)
                pic->AddPic(at.x, at.y, 32, pole, 1, PaletteColours(FlagPalettes[1]));
        }
        AddToDrawList(FinishPair(item.second), 4);
    }
}

TRegPic* DrawCratePicture(tjednotka* c, int32_t mode, int32_t tick, TRegPic** pair) {
    TPicPair p;
    p.pics[0] = pair[0], p.pics[1] = pair[1];
    TRegPic* pic = BeginPair(p, "bedna ", mode);
    pic->occlusionOutline = 1;
    // BeginPair may have created or swapped the pictures, so the caller's pointers are updated
    // from the local copy.
    pair[0] = p.pics[0], pair[1] = p.pics[1];
    const TPoint32 at = HexToScreen(c->x, c->y);
    const TRect cull{at.x - 80, at.y - 80, at.x + 80, at.y + 80};
    int32_t set = 0, frame = 0;
    // A non-negative anim3 is the tick from which the crate shows. CrateFrame comes last because
    // set and frame are only valid when it returns true.
    if (mode != 2 && (c->anim3 < 0 || tick >= c->anim3) && RectInView(cull) &&
        CrateFrame(c->crate_type, c->anim2, c->dir, set, frame)) {
        // Sets 4 to 8 stand for entries 1 to 5 of the artefact tables.
        const TPicSet* s = set <= 3 ? SetOf(CrateSets[set]) : SetOf(ArtefactSets[set - 3]);
        const uint16_t* pal = PaletteColours(set <= 3 ? CratePalettes[set] : ArtefactPalettes[set - 3]);
        if (s != nullptr && frame <= s->Count()) pic->AddPic(at.x, at.y, 32, s, static_cast<uint16_t>(frame), pal);
    }
    TRegPic* out = FinishPair(p);
    // Set after the comparison in FinishPair, so a requested redraw holds even when both pictures
    // are equal.
    if (c->redraw != 0) out->changed = 1;
    return out;
}

} // namespace korv
