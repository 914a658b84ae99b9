/*
 * Copies the view's live state into plain stream records and back again. The code works in pairs:
 * one function walks a live table and returns its contents as a list, and its partner checks or
 * converts such a list and puts the entries back. Values travel by position in small arrays, so
 * both halves of a pair must agree on the order. When an entry is refused, BadRecord throws, and
 * nothing here takes back the entries restored before it. g_water is the one variable held here;
 * the rest lives in the view's own modules.
 */
#include "view/state/view_stream_hooks.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "graphics/colour.h"
#include "graphics/sprite_blit.h"
#include "platform/error.h"
#include "session/stream/game_state_file.h"
#include "view/effects/birds.h"
#include "view/effects/explosions.h"
#include "view/effects/ground_spots.h"
#include "view/effects/lasers.h"
#include "view/effects/projectiles.h"
#include "view/effects/smoke.h"
#include "view/effects/sparks.h"
#include "view/effects/wind.h"
#include "view/fog_objects.h"
#include "view/overlays/ground_anims.h"
#include "view/overlays/water_anims.h"
#include "view/terrain_tiles.h"
#include "world/geometry/hexlist.h"
#include "world/objects/objects.h"

namespace korv {

using namespace session;

namespace {

const std::string kTileFolder = "groundbi\\";

// The water colours as the mission gave them: the ripple look is taken from
// the first number and the colour after it, the rest is written back as read.
int32_t g_water[5] = {0xE8E860, 3, 0xFFE0D0, 3, 0xFFE0D0};

// Stream colours are $00BBGGRR; the ripple tint is $00RRGGBB.
uint32_t SwapRedBlue(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

[[noreturn]] void BadRecord(const char* table, const std::string& why) {
    throw Error(std::string("Load ") + table + " error: " + why);
}

} // namespace

// ---- the map settings ----

TStreamViewSettings ViewStreamSettings() {
    TStreamViewSettings s;
    // An empty slot answers null and is left out, so each record has to carry its slot number for
    // ApplyViewStreamSettings to fill the same slot again.
    for (int32_t slot = 0; slot < kGroundAnimSlots; ++slot)
        if (const tanimground* a = GroundAnimSlot(slot)) s.ground_anims.push_back({slot, a->name, a->x, a->y});
    // With no tiles asked for the name is empty, and ApplyViewStreamSettings then skips the load.
    // A name whose file was refused is still kept by LoadTerrainTiles, so it is saved as well.
    const std::string& tiles = TerrainTileName();
    if (tiles.starts_with(kTileFolder)) s.tile_file = tiles.substr(kTileFolder.size());
    else s.tile_file = tiles;
    GetBirdSettings(s.birds, s.bird_percent);
    s.waves = WantedWaterAnims();
    // The loop has to come first: entries 1 and 2 are then overwritten with the live divisor and
    // tint, while 0, 3 and 4 keep what g_water holds.
    for (int32_t i = 0; i < 5; ++i) s.water[i] = g_water[i];
    s.water[1] = WaterDivisor();
    // The swap is its own inverse on the low 24 bits: 0xFFE0D0 becomes 0xD0E0FF and back. Bits
    // above them are dropped.
    s.water[2] = static_cast<int32_t>(SwapRedBlue(WaterTint()));
    return s;
}

void ApplyViewStreamSettings(const TStreamViewSettings& s) {
    // Emptied before the loop, so a slot that the new settings do not name ends up empty instead
    // of keeping the last map's animation.
    FreeGroundAnims();
    const bool old_map = StreamExtras().old_scale;
    for (const TStreamGroundAnim& a : s.ground_anims) LoadGroundAnim(a.slot, a.name, a.a, a.b, old_map);
    // The result is not looked at: a missing or refused tile file does not fail the load, it only
    // leaves the map without tiles.
    if (!s.tile_file.empty()) LoadTerrainTiles(kTileFolder + s.tile_file);
    SetBirdSettings(s.birds, s.bird_percent);
    SetWantedWaterAnims(s.waves);
    for (int32_t i = 0; i < 5; ++i) g_water[i] = s.water[i];
    SetWaterLook(SwapRedBlue(static_cast<uint32_t>(s.water[2])), s.water[1]);
    // What shows through the water of the tiles: its first colour.
    WaterTintColor = TColorToPixel16(static_cast<TColor>(s.water[0] & 0xFFFFFF));
}

// ---- wind and smoke ----

TStreamWind ViewStreamWind() {
    const TWind& w = Wind();
    TStreamWind s;
    s.time[0] = w.start, s.time[1] = w.current, s.time[2] = w.end;
    s.strength[0] = w.previous, s.strength[1] = w.strength, s.strength[2] = w.target;
    s.scatter = w.scatter;
    return s;
}

void SetViewStreamWind(const TStreamWind& s) {
    TWind w;
    w.start = s.time[0], w.current = s.time[1], w.end = s.time[2];
    w.previous = s.strength[0], w.strength = s.strength[1], w.target = s.strength[2];
    w.scatter = s.scatter;
    RestoreWind(w);
}

std::array<int32_t, 3> ViewSmokeIntensity(const tvehicle* v) {
    const TSmokeRing* r = SmokeRingOf(v);
    if (r == nullptr) return {0, 0, 0};
    return {r->min_delay, r->max_delay, r->life};
}

std::vector<TStreamSmokeElement> ViewSmokeRing(const tvehicle* v) {
    std::vector<TStreamSmokeElement> out;
    const TSmokeRing* r = SmokeRingOf(v);
    if (r == nullptr) return out;
    // Goes from the head up to, but not including, the tail, wrapping at the end of the array: in
    // a ring of 8 with head 6 and tail 1 it visits 6, 7 and 0. Equal head and tail mean an empty
    // ring, so it holds at most kSmokeRing - 1 puffs.
    for (int32_t i = r->head; i != r->tail; i = (i + 1) % kSmokeRing) {
        const TSmokePuff& p = r->puffs[i];
        TStreamSmokeElement e;
        e.life = p.age;
        // A puff whose age is zero or below sends its age alone; SetViewSmokeRing tests the same
        // sign and ignores the other values there.
        if (p.age > 0) e.values[0] = p.size, e.values[1] = p.x, e.values[2] = p.y, e.values[3] = p.dx, e.values[4] = p.dy;
        out.push_back(e);
    }
    return out;
}

// Converts the full list before it touches the vehicle, so an age or drift out of range throws
// while the old ring is still whole. The vehicle's smoke_state must already be set, since its
// three numbers go into the restore.
void SetViewSmokeRing(tvehicle* v, const std::vector<TStreamSmokeElement>& ring) {
    std::vector<TSmokePuff> puffs;
    for (const TStreamSmokeElement& e : ring) {
        // Tested ahead of the cast to int8_t, which would quietly turn 200 into -56.
        if (e.life < -128 || e.life > 127) BadRecord("smoke", "puff age " + std::to_string(e.life) + " is not -128 to 127");
        TSmokePuff p;
        p.age = static_cast<int8_t>(e.life);
        if (e.life > 0) {
            // Entries 3 and 4 are the drift, narrowed to 16 bits below; the position in 1 and 2 is
            // copied without a cast and needs no such test.
            for (int32_t k : {3, 4})
                if (e.values[k] < -32768 || e.values[k] > 32767) BadRecord("smoke", "puff drift out of range");
            // Sizes 2 and 3 are kept and anything else becomes 0, so 1 or 7 is accepted as size 0
            // and is not an error.
            p.size = static_cast<uint8_t>(e.values[0] == 3 ? 3 : e.values[0] == 2 ? 2 : 0);
            p.x = e.values[1], p.y = e.values[2];
            p.dx = static_cast<int16_t>(e.values[3]), p.dy = static_cast<int16_t>(e.values[4]);
        }
        puffs.push_back(p);
    }
    std::string why;
    if (!RestoreSmokeRing(v, v->smoke_state[0], v->smoke_state[1], v->smoke_state[2], puffs, why))
        BadRecord("smoke", why);
}

// ---- fog objects ----

std::vector<TStreamFogObject> ViewFogObjects() {
    std::vector<TStreamFogObject> out;
    for (int32_t i = 0; i < FogObjectCount(); ++i) {
        const TFogObject* f = GetFogObject(i);
        if (f == nullptr) continue;
        TStreamFogObject s;
        s.x = f->x, s.y = f->y;
        if (f->kind == 2) {
            s.building = false;
            s.dir = f->dir, s.amount = f->amount, s.crate_type = f->resource;
            out.push_back(std::move(s));
            continue;
        }
        const tbuilding* b = AsBuilding(f->record.get());
        if (b == nullptr) continue;
        s.type = b->btype, s.level = b->level, s.base = b->base;
        s.dir = b->dir, s.side = b->side, s.nation = b->nation, s.hp = b->life;
        // From here on the array indices are the format: RestoreViewFogObject reads each one back
        // into the same field, so a change of order must be made in both places.
        s.action[0] = b->activity, s.action[1] = b->act_flag, s.action[2] = b->act_duration, s.action[3] = b->act_progress;
        s.move[0] = b->move_x, s.move[1] = b->move_y, s.move[2] = b->move_dir, s.move[3] = b->move_b, s.move[4] = b->move_flag;
        s.state[0] = b->state, s.state[1] = b->nervousness;
        s.loading[0] = b->load1, s.loading[1] = b->load2;
        s.attack[0] = b->attack1, s.attack[1] = b->aim_dir, s.attack[2] = b->attack_flag, s.attack[3] = b->attack_value;
        s.plan[0] = b->plan, s.plan[1] = b->plan_flag;
        s.anim[0] = b->anim1, s.anim[1] = b->anim2, s.anim[2] = b->anim3, s.anim[3] = b->anim4;
        s.dying = b->dying;
        s.draw[0] = b->draw_a, s.draw[1] = b->draw_b, s.draw[2] = b->draw_c;
        s.turret = b->turret_weapon;
        if (b->shape != nullptr)
            for (int32_t k = 0; k < b->shape->count; ++k) s.shape.push_back({(*b->shape)[k].x, (*b->shape)[k].y});
        out.push_back(std::move(s));
    }
    return out;
}

// RestoreViewFogObject only hands over one object and clears nothing itself, so replacing the
// whole list takes this call first.
void ClearViewFogObjects() { ClearFogObjects(); }

void RestoreViewFogObject(const TStreamFogObject& s) {
    TFogObject f;
    f.x = s.x, f.y = s.y, f.dir = static_cast<uint8_t>(s.dir);
    if (!s.building) {
        f.kind = 2;
        f.amount = s.amount;
        f.resource = static_cast<uint8_t>(s.crate_type);
        RestoreFogObject(std::move(f));
        return;
    }
    f.kind = 1;
    // Owned by the unique_ptr from the start, so it is freed if something below throws. b only
    // borrows it and must not be used once record has been moved into f and f handed on.
    std::unique_ptr<tjednotka> record(NewObjectRecord(kKindBuilding));
    tbuilding* b = AsBuilding(record.get());
    b->btype = static_cast<uint8_t>(s.type), b->level = static_cast<uint8_t>(s.level);
    b->base = static_cast<int16_t>(s.base);
    b->x = s.x, b->y = s.y, b->dir = static_cast<uint8_t>(s.dir);
    b->side = static_cast<uint8_t>(s.side), b->nation = static_cast<uint8_t>(s.nation), b->life = s.hp;
    b->activity = s.action[0], b->act_flag = static_cast<uint8_t>(s.action[1]);
    b->act_duration = s.action[2], b->act_progress = s.action[3];
    b->move_x = s.move[0], b->move_y = s.move[1], b->move_dir = static_cast<uint8_t>(s.move[2]);
    b->move_b = static_cast<uint8_t>(s.move[3]), b->move_flag = static_cast<uint8_t>(s.move[4]);
    b->state = static_cast<uint8_t>(s.state[0]), b->nervousness = s.state[1];
    b->load1 = static_cast<uint8_t>(s.loading[0]), b->load2 = static_cast<uint8_t>(s.loading[1]);
    b->attack1 = static_cast<int8_t>(s.attack[0]), b->aim_dir = static_cast<int8_t>(s.attack[1]);
    b->attack_flag = static_cast<uint8_t>(s.attack[2]), b->attack_value = s.attack[3];
    b->plan = s.plan[0], b->plan_flag = static_cast<uint8_t>(s.plan[1]);
    b->anim1 = s.anim[0], b->anim2 = s.anim[1], b->anim3 = s.anim[2], b->anim4 = s.anim[3];
    b->dying = s.dying;
    b->draw_a = s.draw[0], b->draw_b = s.draw[1], b->draw_c = static_cast<uint8_t>(s.draw[2]);
    b->turret_weapon = static_cast<uint8_t>(s.turret);
    // An empty list leaves the shape as NewObjectRecord made it, which also covers a building
    // saved with no shape. Each entry is x, then y.
    if (!s.shape.empty()) {
        b->shape = NewShape(static_cast<int32_t>(s.shape.size()));
        for (int32_t k = 0; k < b->shape->count; ++k)
            (*b->shape)[k] = {static_cast<int16_t>(s.shape[static_cast<size_t>(k)][0]),
                              static_cast<int16_t>(s.shape[static_cast<size_t>(k)][1])};
    }
    f.record = std::move(record);
    RestoreFogObject(std::move(f));
}

// ---- the effect tables ----

std::vector<TStreamMissile> ViewMissiles() {
    std::vector<TStreamMissile> out;
    int32_t cursor = -1;
    for (const TStrela* p = FirstProjectile(cursor); p != nullptr; p = NextProjectile(cursor)) {
        TStreamMissile m;
        const int32_t params[14] = {p->kind,     p->start_tick, p->end_tick, p->remaining, p->arc,
                                    p->heading,  p->hit_kind,   p->hit_col,  p->hit_row,   p->corner,
                                    p->spread_x, p->spread_y,   p->side,     p->seen ? 1 : 0};
        std::copy(params, params + 14, m.params);
        const TPoint3* pts[3] = {&p->pos, &p->start, &p->target};
        // Three points are laid flat as x, y, z in turn: start, the second, lands in draw[3],
        // draw[4] and draw[5].
        for (int32_t i = 0; i < 3; ++i) m.draw[3 * i] = pts[i]->x, m.draw[3 * i + 1] = pts[i]->y, m.draw[3 * i + 2] = pts[i]->z;
        for (int32_t i = 0; i < kTrailPoints; ++i)
            m.smoke[i][0] = p->trail[i].x, m.smoke[i][1] = p->trail[i].y, m.smoke[i][2] = p->trail[i].z;
        out.push_back(m);
    }
    return out;
}

void SetViewMissiles(const std::vector<TStreamMissile>& list) {
    ClearProjectiles();
    for (const TStreamMissile& m : list) {
        TStrela r;
        const int32_t* p = m.params;
        r.kind = p[0], r.start_tick = p[1], r.end_tick = p[2], r.remaining = p[3], r.arc = p[4], r.heading = p[5];
        r.hit_kind = p[6], r.hit_col = p[7], r.hit_row = p[8], r.corner = p[9], r.spread_x = p[10], r.spread_y = p[11];
        r.side = p[12], r.seen = p[13] != 0;
        TPoint3* pts[3] = {&r.pos, &r.start, &r.target};
        for (int32_t i = 0; i < 3; ++i) *pts[i] = {m.draw[3 * i], m.draw[3 * i + 1], m.draw[3 * i + 2]};
        for (int32_t i = 0; i < kTrailPoints; ++i) r.trail[i] = {m.smoke[i][0], m.smoke[i][1], m.smoke[i][2]};
        std::string why;
        if (!RestoreProjectile(r, why)) BadRecord("missiles", why);
    }
}

std::vector<std::array<int32_t, 6>> ViewExplosions() {
    std::vector<std::array<int32_t, 6>> out;
    int32_t cursor = -1;
    TExplosion e;
    for (bool ok = FirstExplosion(cursor, e); ok; ok = NextExplosion(cursor, e))
        out.push_back({e.col, e.row, e.corner, e.set, e.frame, e.depth_mode});
    return out;
}

void SetViewExplosions(const std::vector<std::array<int32_t, 6>>& list) {
    ClearExplosions();
    for (const auto& v : list) {
        TExplosion e;
        e.col = v[0], e.row = v[1], e.corner = v[2], e.set = v[3], e.frame = v[4], e.depth_mode = v[5];
        std::string why;
        if (!RestoreExplosion(e, why)) BadRecord("explosions", why);
    }
}

std::vector<std::array<int32_t, 7>> ViewGroundSpots() {
    std::vector<std::array<int32_t, 7>> out;
    int32_t cursor = -1;
    TGroundSpotRecord r;
    for (bool ok = FirstGroundSpot(cursor, r); ok; ok = NextGroundSpot(cursor, r))
        out.push_back({r.sequence, r.col, r.row, r.corner, r.kind, r.frame, r.fog});
    return out;
}

void SetViewGroundSpots(const std::vector<std::array<int32_t, 7>>& list) {
    ClearGroundSpots();
    for (const auto& v : list) {
        // Filled by position: the list in ViewGroundSpots names the fields in this order, and it
        // has to match the order in which TGroundSpotRecord takes them.
        const TGroundSpotRecord r{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        std::string why;
        if (!RestoreGroundSpot(r, why)) BadRecord("craters", why);
    }
}

std::vector<std::array<int32_t, 4>> ViewLapserAnims() {
    std::vector<std::array<int32_t, 4>> out;
    for (int32_t n = 0; n < LapserAnimCount(); ++n) {
        int32_t x, y, countdown, set;
        GetLapserAnim(n, x, y, countdown, set);
        // The getter gives the countdown before the set, but the record stores the set first;
        // SetViewLapserAnims passes the values on in the record's order.
        out.push_back({x, y, set, countdown});
    }
    return out;
}

void SetViewLapserAnims(const std::vector<std::array<int32_t, 4>>& list) {
    ClearLapserAnims();
    for (const auto& v : list) {
        std::string why;
        if (!RestoreLapserAnim(v[0], v[1], v[2], v[3], why)) BadRecord("time-lapser sparks", why);
    }
}

std::vector<std::array<int32_t, 10>> ViewLasers() {
    std::vector<std::array<int32_t, 10>> out;
    for (int32_t n = 0; n < LaserCount(); ++n) {
        const TLaser& l = GetLaser(n);
        // A beam has three start coordinates but only two for its end, so strength sits at index 5
        // and kind at 9.
        out.push_back({l.start_x, l.start_y, l.start_z, l.end_x, l.end_y, l.strength, l.duration, l.shooter, l.age, l.kind});
    }
    return out;
}

void SetViewLasers(const std::vector<std::array<int32_t, 10>>& list) {
    ClearLasers();
    for (const auto& v : list) {
        const TLaser l{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
        std::string why;
        if (!RestoreLaser(l, why)) BadRecord("lasers", why);
    }
}

} // namespace korv
