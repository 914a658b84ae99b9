#include "view/decoration_reports.h"

#include <map>

#include "graphics/object_palettes.h"
#include "graphics/sprite_tables.h"
#include "view/hex_geometry.h"
#include "view/simple_pictures.h"
#include "world/combat/battle_flags.h"
#include "world/combat/remains.h"
#include "world/geometry/hex.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// The view's id of each live remains record, given in the order the records
// are made; the map is only searched, never walked, so the address order of
// the records never reaches the drawing.
struct TRemainsIds {
    std::map<const void*, int32_t> ids;
    int32_t next = 0;
};
TRemainsIds& RemainsIds() {
    static TRemainsIds r;
    return r;
}

} // namespace

void ViewRemainsMade(const void* record) {
    const auto* r = static_cast<const tremains*>(record);
    if (r == nullptr) return;
    TRemainsIds& ids = RemainsIds();
    auto [it, fresh] = ids.ids.try_emplace(record, 0);
    if (fresh) it->second = ++ids.next;
    // The body lies on its hex, the pool one step back along its movement.
    const int32_t back = r->move_dir < 6 ? (r->move_dir + 3) % 6 : -1;
    const TPoint32 body = HexToScreen(r->x, r->y);
    const TPoint32 pool = back < 0 ? body : HexToScreen(r->x + HexDirX[back], r->y + HexDirY[back]);
    TViewRemains v;
    v.col = r->x, v.row = r->y;
    v.body_x = body.x, v.body_y = body.y;
    v.pool_x = pool.x, v.pool_y = pool.y;
    v.dir = r->dir;
    v.death_tick = GameTick - r->counter;
    v.chassis = r->chassis;
    v.nation = r->nation;
    v.sex = r->sex;
    v.class_ = r->class_;
    // The record's picture variant picks the pool, its sprite set the
    // pool's size in frames (smaller for the small animals).
    v.blood_kind = r->variant;
    v.blood_frames = r->sprite_set;
    // Remains read back from a save may be the only ones of their kind: the
    // people and vehicles that loaded these sprites are gone.
    LoadCorpseSprites(r->chassis, r->nation, r->class_, r->sex);
    v.palette = priprav_paletu_pro_mrtvolu(*r);
    ReportRemains(it->second, v);
}

void ViewRemainsFreed(const void* record) {
    TRemainsIds& ids = RemainsIds();
    auto it = ids.ids.find(record);
    if (it == ids.ids.end()) return;
    ForgetRemains(it->second);
    ids.ids.erase(it);
}

int32_t ViewRemainsId(const void* record) {
    const auto it = RemainsIds().ids.find(record);
    return it == RemainsIds().ids.end() ? 0 : it->second;
}

void ViewBattleFlagMade(int32_t k) {
    if (k < 1 || k > BattleFlagCount) return;
    const tbattleflag& f = BattleFlags[k];
    ReportBattleFlag(f.id, TViewBattleFlag{f.x, f.y, f.side, f.settings[4], PrepareFlagPalette(f.side)});
}

void ViewBattleFlagFreed(int32_t k) {
    if (k < 1 || k > BattleFlagCount) return;
    ForgetBattleFlag(BattleFlags[k].id);
}

void ForgetReportedDecorations() {
    ClearRemainsAndFlags();
    RemainsIds().ids.clear();
}

} // namespace korv
