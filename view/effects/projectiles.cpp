/*
 * Flies pictures of shots from shooter to target in a fixed slot table. LaunchProjectile turns an
 * attack kind into a flight, or into a laser beam, and fills a free slot through Setup.
 * StepProjectiles then derives position, heading and smoke trail from GameTick alone, and past the
 * end tick sets off the blast and frees the slot. DrawProjectiles shows the active ones that have
 * been seen. Slots never move, so a pointer to one stays valid, but its content may be reused once
 * active is false.
 */
#include "view/effects/projectiles.h"

#include <cmath>
#include <cstdlib>

#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "view/effects/effect_random.h"
#include "view/effects/effect_view.h"
#include "view/effects/explosions.h"
#include "view/effects/lasers.h"
#include "view/fog_copy.h"
#include "view/game_view.h"
#include "view/object_pictures.h"
#include "view/sectors.h"
#include "view/view_hooks.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

constexpr double kPi = 3.14159265358979323846;

TStrela g_slots[kProjectileSlots];

const TPicSet* SetOf(const TPicSetSlot& s) { return SlotLoaded(s) ? s.get() : nullptr; }

// A side outside 0 to 8 takes the palette of side 0.
const uint16_t* SidePalette(int32_t sided, int32_t side) {
    if (side < 0 || side > 8) side = 0;
    return PaletteColours(MissileSidePalettes[sided][side]);
}

// Takes map pixels and shifts them into the view. A missing set or a frame outside 1 to Count
// draws nothing, so callers need not check either.
void Add(const TPicSet* set, int32_t frame, const uint16_t* palette, int32_t x, int32_t y, int32_t z) {
    if (set == nullptr || frame < 1 || frame > set->Count()) return;
    AddBackPictureZ(x - ViewLeft, y - ViewTop, z, palette, static_cast<uint16_t>(frame), set);
}

// One frame per 5 degrees, counted from 1. Heading 45 with shift 72 gives (9 + 72) % 72 + 1 = 10;
// shift 138 gives 4, six frames earlier. A heading of 360 wraps to the frame of 0.
int32_t HeadingFrame(int32_t heading, int32_t shift) { return (heading * 72 / 360 + shift) % 72 + 1; }

void DrawTrail(const TStrela& s) {
    const TPicSet* smoke = SetOf(SmokeSet);
    for (int32_t i = 1; i <= kTrailPoints; ++i) {
        const TPoint3& p = s.trail[i - 1];
        if (p.x == kEmptyTrailPoint) continue;
        // Two points share a smoke frame: points 1 and 2 use frame 1, points 9 and 10 use frame 5.
        Add(smoke, (i - 1) / 2 + 1, nullptr, p.x, p.y, -p.z);
    }
}

} // namespace

TStrela::TStrela() {
    for (TPoint3& p : trail) p.x = kEmptyTrailPoint;
}

// Resets all flight data, because slots are reused, but leaves active to the caller. The spreads
// are differences of two random draws, so they fall to either side of zero; only kind 5 uses them.
void TStrela::Setup(int32_t shooter_number, const TPoint3& from, const TPoint3& to, bool seen_now, int32_t side_,
                    int32_t kind_, int32_t flight, int32_t arc_height) {
    shooter = shooter_number;
    start = pos = from;
    target = to;
    seen = seen_now;
    side = side_;
    kind = kind_;
    start_tick = GameTick;
    end_tick = GameTick + flight;
    remaining = flight;
    arc = arc_height;
    heading = 0;
    spread_x = EffectRandom18(100) - EffectRandom18(100);
    spread_y = EffectRandom18(100) - EffectRandom18(100);
    hit_kind = -1;
    hit_col = hit_row = -1;
    corner = 0;
    for (TPoint3& p : trail) p = TPoint3{kEmptyTrailPoint, 0, 0};
}

// Computes everything from the ticks left, r, rather than by adding up small moves, so no rounding
// error builds up and r 0 lands a normal flight on the target.
void TStrela::Step() {
    // A flight of 0 ticks counts as 1 here, since t is a divisor below.
    const int32_t t = std::max(end_tick - start_tick, 1);
    const int32_t r = end_tick - GameTick;
    remaining = r;
    const TPoint3 d{target.x - start.x, target.y - start.y, target.z - start.z};
    // The blast comes on the first step after the end tick, so the picture gets one tick at the
    // target. The rest of the method still runs, but the slot is already free.
    if (r < 0) {
        if (hit_kind != -1) Hit();
        active = false;
    }
    // Runs from 0 at launch to pi on arrival, so the lift is 0 at both ends and reaches the full
    // arc halfway.
    const double phase = static_cast<double>(t - r) / t * kPi;
    const double lift = std::sin(phase) * arc;
    if (kind == 5) {
        if (r >= 0) {
            // 2^(t-r) / 2^t and 1.7^r / 1.7^t, as single powers so that long
            // flights do not overflow.
            const long double g = std::pow(2.0L, -r);
            // The distance left shrinks by 1.7 each tick: after 3 ticks f is about 0.2, so some
            // 80% of the way is covered. The spread works the other way, as g doubles each tick up
            // to 1 on arrival.
            const long double f = std::pow(1.7L, r - t);
            const int32_t up = RoundEven(static_cast<double>(60 * g));
            pos.x = RoundEven(static_cast<double>(target.x - d.x * f + spread_x * g / 2));
            pos.y = RoundEven(static_cast<double>(target.y - d.y * f + spread_y * g / 4 - up));
            pos.z = RoundEven(static_cast<double>(target.z - d.z * f + spread_y * g / 4 - up));
        }
    } else {
        // With start 0, target 100, t 10 and r 3 this gives 100 - 30 = 70.
        pos = {target.x - d.x * r / t, target.y - d.y * r / t, target.z - d.z * r / t};
        const int32_t a = RoundEven(lift);
        pos.y -= a;
        pos.z += a;
    }
    // vx and vy point against the motion: vx above 0 means flying left, vy above 0 flying up the
    // screen.
    double vx = -static_cast<double>(d.x) / t;
    double vy = -static_cast<double>(d.y) / t + std::cos(phase) * arc / (10 * kPi);
    // Keeps the sign but avoids a division by zero in the angle.
    if (std::abs(vx) < 0.0001) vx = vx < 0 ? -0.0001 : 0.0001;
    if (std::abs(vy) < 0.0001) vy = vy < 0 ? -0.0001 : 0.0001;
    const int32_t angle = RoundEven(std::atan(std::abs(vy / vx)) * 180 / kPi);
    // Degrees run clockwise from up the screen: 90 is right, 180 down, 270 left. Flying right and
    // up at a slope of 45 gives 90 - 45 = 45.
    if (vx > 0) heading = vy > 0 ? 270 + angle : 270 - angle;
    else heading = vy > 0 ? 90 - angle : 90 + angle;
    if (kind == 1 || kind == 7 || kind == 8 || kind == 9) {
        for (int32_t i = 1; i <= kTrailPoints; ++i) {
            TPoint3& p = trail[i - 1];
            // Trail point i is where the shot was i ticks ago; before launch there is no such
            // place, so it is marked empty.
            if (t < r + i) {
                p = TPoint3{kEmptyTrailPoint, 0, 0};
                continue;
            }
            const double k_t = static_cast<double>(r + i) / t;
            p.x = RoundEven(target.x - d.x * k_t);
            p.y = RoundEven(target.y - d.y * k_t - lift);
            p.z = RoundEven(target.z - d.z * k_t + lift);
            // One tick later the same puff has i and GameTick both one higher, so k and its
            // pseudo-random value stay the same. Its offset therefore only grows with i instead of
            // jittering. Unsigned arithmetic lets the products wrap without undefined behaviour.
            const uint32_t k = static_cast<uint32_t>(i - GameTick);
            const int32_t h = static_cast<int32_t>((((k * k * 34421231u) & k) * k) ^ k);
            p.y += ((h % 5) - 2) * i / 2;
        }
    }
    // Once set, seen stays set, so a shot that flies back into fog is still drawn.
    if (!seen && IsPixelInSectorGrid(pos.x, pos.y) &&
        (FogOffMode == 2 || (GetSectorFogAt(pos.x, pos.y) & kFogVisible) != 0))
        seen = true;
}

void TStrela::Hit() {
    int32_t kind_of_blast = 0;
    const thexcell* h = HexAt(hit_col, hit_row);
    // Only a vehicle or building counts as solid and changes the blast of hit kinds 1 and 2; a
    // human in the hex does not.
    const bool solid = h != nullptr && h->unit != nullptr &&
                       (h->unit->kind == kKindVehicle || h->unit->kind == kKindBuilding);
    switch (hit_kind) {
    case 1: kind_of_blast = solid ? 13 : 2; break;
    case 2: kind_of_blast = solid ? 13 : 3; break;
    case 3: kind_of_blast = 9; break;
    case 4: kind_of_blast = 11; break;
    default: return;
    }
    // The ground at the hit node is bared by the world's own crater impact
    // at this tick (the simulation's, never the picture's). The blast shows
    // wherever the shell lands, seen or not.
    AddExplosion(hit_col, hit_row, corner, true, 0, 0, kind_of_blast);
}

void TStrela::Draw() const {
    // Height is stored upwards positive and handed to the picture list negated, as in DrawTrail.
    const int32_t x = pos.x, y = pos.y, z = -pos.z;
    switch (kind) {
    case 1: {
        const int32_t f = HeadingFrame(heading, 72);
        Add(SetOf(MissileSets[5]), f, PaletteColours(MissilePalettes[5]), x, y, z);
        // This set is used as two banks of 72 frames that alternate every tick.
        Add(SetOf(MissileSets[11]), f + 72 * (GameTick % 2), nullptr, x, y, z);
        DrawTrail(*this);
        break;
    }
    case 2: case 3: {
        const int32_t n = kind == 2 ? 9 : 10;
        Add(SetOf(MissileSets[n]), HeadingFrame(heading, 72), PaletteColours(MissilePalettes[n]), x, y, z);
        break;
    }
    case 4: case 6: {
        const int32_t sided = kind == 4 ? 1 : 0;
        const TPicSet* set = SetOf(MissileSets[sided]);
        const int32_t g = HeadingFrame(heading, 138);
        Add(set, g, SidePalette(sided, side), x, y, z);
        int32_t ex, ey, ez;
        // The second picture uses the same heading frame and is shifted by the anchor found in the
        // first.
        FrameAnchor(set, g, 1, ex, ey, ez);
        Add(SetOf(MissileSets[13]), g, nullptr, x + ex, y + ey, z - ez);
        break;
    }
    case 5: {
        // Spreads 16 frames over the flight. With 15 ticks, tick 8 shows frame 9 and tick 15 frame
        // 16; the + 1 in the divisor keeps the result within 16.
        const int32_t f = (GameTick - start_tick) * 16 / (end_tick - start_tick + 1) + 1;
        Add(SetOf(FlameThrowerSet), f, nullptr, x, y, z);
        break;
    }
    case 7: case 8: case 9: {
        const int32_t sided = kind == 7 ? 2 : kind == 8 ? 3 : 4;
        Add(SetOf(MissileSets[sided]), HeadingFrame(heading, 138), SidePalette(sided, side), x, y, z);
        DrawTrail(*this);
        break;
    }
    default: break;
    }
}

void LaunchProjectile(tjednotka* shooter, int32_t flight, int32_t col, int32_t attack_kind, int32_t corner, int32_t row) {
    if (shooter == nullptr) return;
    if (attack_kind == -1) attack_kind = shooter->attack_kind;
    const TPoint32 p = HexCornerPixel(col, row, corner);
    // Lasers branch off before a slot is requested, so a full projectile table does not stop them.
    if (attack_kind == 8 || attack_kind == 17 || attack_kind == 28) {
        if (ObjectSeenNow(shooter)) {
            const int32_t laser = attack_kind == 8 ? 1 : attack_kind == 17 ? 3 : 2;
            // A beam grows for half its duration, so twice the flight makes it reach the target
            // when the shot is due: flight 10 gives duration 20 and full length at age 10.
            AddLaser(shooter->number, p.x, p.y - 45, laser, 2 * flight, 77);
        }
        return;
    }
    TStrela* s = GetFreeProjectile();
    if (s == nullptr) return;
    TObjectDrawHook& hook = ObjectDrawHook();
    hook.UpdateObjectScreenPos(shooter);
    tjednotka* from = shooter;
    // A human in a building fires from the building's shot point, and the building decides whether
    // the shot is seen. Number, nation and side still come from the human.
    if (const tclovek* h = AsHuman(shooter); h != nullptr && h->inside != nullptr && h->inside->kind == kKindBuilding) {
        from = h->inside;
        hook.UpdateObjectScreenPos(from);
    }
    const TShotPoint sp = ObjectPictures().ShotPoint(from);
    const bool seen = ObjectSeenNow(from);
    // Kind 0 means no picture and ends the launch below; hit -1 means the flight ends without a
    // blast.
    int32_t kind = 0, hit = -1, arc = 10;
    switch (attack_kind) {
    case 4: kind = 1, hit = 1; break;
    case 6: kind = 2, hit = 2, arc = 85; break;
    case 7: kind = shooter->nation == 1 ? 7 : shooter->nation == 2 ? 9 : shooter->nation == 3 ? 8 : 0, hit = 4; break;
    case 9: kind = 3; break;
    case 10: kind = 5; break;
    case 15: kind = 1; break;
    case 16: kind = 1, hit = 3; break;
    case 23: kind = shooter->nation == 1 ? 4 : 6, arc = 85; break;
    default: break;
    }
    if (kind == 0) return;
    const int32_t side = attack_kind == 7 || attack_kind == 23 ? shooter->side : 0;
    // The target takes the start's height, so only the arc changes z during the flight.
    s->Setup(shooter->number, TPoint3{sp.x, sp.y, sp.z}, TPoint3{p.x, p.y, sp.z}, seen, side, kind, flight, arc);
    // A shot at a hex off the map still flies, but without a blast.
    if (hit != -1 && IsHexOnMap(col, row)) {
        s->hit_kind = hit;
        s->hit_col = col, s->hit_row = row;
        s->corner = corner;
    }
    // Only this claims the slot; the early return above leaves it free.
    s->active = true;
}

void StepProjectiles() {
    for (TStrela& s : g_slots)
        if (s.active) s.Step();
}

void DrawProjectiles() {
    for (const TStrela& s : g_slots)
        if (s.active && s.seen) s.Draw();
}

// Frees the slots without setting off blasts; the old data stays until the next Setup.
void ClearProjectiles() {
    for (TStrela& s : g_slots) s.active = false;
}

TStrela& ProjectileSlot(int32_t i) { return g_slots[i]; }

int32_t ActiveProjectileCount() {
    int32_t n = 0;
    for (const TStrela& s : g_slots) n += s.active ? 1 : 0;
    return n;
}

TStrela* FirstProjectile(int32_t& cursor) {
    cursor = -1;
    return NextProjectile(cursor);
}

// Searches on from the slot after the cursor. Since slots do not move, the returned projectile may
// be switched off during the walk.
TStrela* NextProjectile(int32_t& cursor) {
    for (++cursor; cursor < kProjectileSlots; ++cursor)
        if (g_slots[cursor].active) return &g_slots[cursor];
    return nullptr;
}

// Does not reserve the slot: a second call before active is set returns the same one.
TStrela* GetFreeProjectile() {
    for (TStrela& s : g_slots)
        if (!s.active) return &s;
    return nullptr;
}

bool ProjectileRecordValid(const TStrela& r, std::string& why) {
    if (r.kind < 1 || r.kind > 9) return why = "projectile kind " + std::to_string(r.kind) + " is not 1 to 9", false;
    if (r.hit_kind != -1 && (r.hit_kind < 1 || r.hit_kind > 4))
        return why = "projectile hit kind " + std::to_string(r.hit_kind) + " is not -1 or 1 to 4", false;
    // The hex matters only when there is a blast, so a shot without one may keep -1,-1.
    if (r.hit_kind != -1 && !IsHexOnMap(r.hit_col, r.hit_row))
        return why = "projectile hit hex " + std::to_string(r.hit_col) + "," + std::to_string(r.hit_row) +
                     " is off the map", false;
    if (r.corner < 0 || r.corner > 5) return why = "projectile corner " + std::to_string(r.corner) + " is not 0 to 5", false;
    if (r.end_tick < r.start_tick) return why = "projectile ends before it starts", false;
    if (r.side < 0 || r.side > 8) return why = "projectile side " + std::to_string(r.side) + " is not 0 to 8", false;
    return true;
}

// Takes the record whole, with its trail and seen flag. Its ticks are absolute, so the flight
// resumes correctly only if GameTick goes on from the saved value.
bool RestoreProjectile(const TStrela& r, std::string& why) {
    if (!ProjectileRecordValid(r, why)) return false;
    TStrela* s = GetFreeProjectile();
    if (s == nullptr) return why = "more than 300 projectiles", false;
    *s = r;
    s->active = true;
    return true;
}

} // namespace korv
