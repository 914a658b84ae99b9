/*
 * Keeps the running blasts in a fixed array of slots and carries each from its sound to its last
 * frame. AddExplosion takes the first free slot, plays a wave, chooses the animation and lays the
 * crater; TickExplosions then advances the frames and frees the slot after the last one, and
 * DrawExplosions queues the current frame as a back picture. LoadExplosionSounds has to run after
 * the sound hook is installed, as AddExplosion only picks from the names listed then.
 */
#include "view/effects/explosions.h"

#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "view/effects/effect_random.h"
#include "view/effects/effect_view.h"
#include "view/effects/ground_spots.h"
#include "view/fog_copy.h"
#include "view/game_view.h"
#include "view/sectors.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_sounds.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

TExplosion g_slots[kExplosionSlots];
std::vector<std::string> g_sounds[kExplosionKinds + 1];
TExplosionSoundHook g_silent;
TExplosionSoundHook* g_sound = &g_silent;

const TPicSet* SetOf(const TPicSetSlot& s) { return SlotLoaded(s) ? s.get() : nullptr; }

const TPicSet* ExplosionSet(int32_t set) {
    // kSiberiumBlast is -1 and so gives null here; that blast has its own sets and is handled
    // apart by the tick and the drawing.
    return set >= 1 && set <= MaxExplosions ? SetOf(ExplosionSets[set]) : nullptr;
}

// A random definition serving the kind: from a random start, the first whose
// kinds hold it, walking on circularly; none: definition 1.
int32_t PickDefinition(int32_t kind) {
    const int32_t n = std::min(explosion_count, MaxExplosions);
    if (n <= 0) return 1;
    const int32_t s = EffectRandom18(n);
    // Each definition is tried once at most: with n = 5 and s = 3 the order is 4, 5, 1, 2, 3.
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t d = (s + j - 1) % n + 1;
        if (explosion_table[d].types[kind]) return d;
    }
    return 1;
}

void Release(TExplosion& e) {
    e.active = false;
    e.frame = 0;
}

} // namespace

TExplosionSoundHook& ExplosionSoundHook() { return *g_sound; }
// Null brings back the silent hook, so g_sound can be used without a check. The hook is not owned
// and must outlive its use here.
void SetExplosionSoundHook(TExplosionSoundHook* hook) { g_sound = hook != nullptr ? hook : &g_silent; }

const char* ExplosionSoundFolder(int32_t kind) {
    // Indexed by kind, with entry 0 as filler. Several kinds share a folder: 3, 9 and 13 use
    // MortarHit, for example.
    static const char* const folders[kExplosionKinds + 1] = {
        "",        "VehicleExpl",  "GunHit",       "MortarHit", "Materialization", "MineExpl",  "Other",
        "SibRocketHit", "BuildingExpl", "MortarHit", "BuildingExpl",   "VehicleExpl", "MineExpl", "MortarHit"};
    return kind >= 1 && kind <= kExplosionKinds ? folders[kind] : "";
}

void LoadExplosionSounds() {
    for (int32_t k = 1; k <= kExplosionKinds; ++k)
        g_sounds[k] = g_sound->ListSounds(std::string("Effects\\Explosions\\") + ExplosionSoundFolder(k));
}

const std::vector<std::string>& ExplosionSounds(int32_t kind) {
    static const std::vector<std::string> none;
    return kind >= 1 && kind <= kExplosionKinds ? g_sounds[kind] : none;
}

// Without a free slot or a hex on the map nothing happens at all: no sound, no crater. The sound
// and the crater both come before the fog check, so a blast the viewer can't see may still be
// heard and leave its mark.
void AddExplosion(int32_t col, int32_t row, int32_t corner, bool no_fog_check, int32_t start_frame, int32_t depth_mode,
                  int32_t kind) {
    if (kind < 1 || kind > kExplosionKinds) return;
    TExplosion* e = nullptr;
    for (TExplosion& s : g_slots)
        if (!s.active) {
            e = &s;
            break;
        }
    const thexcell* hex = HexAt(col, row);
    if (e == nullptr || hex == nullptr) return;
    const std::vector<std::string>& waves = g_sounds[kind];
    if (!waves.empty()) {
        const std::string& file = waves[static_cast<size_t>(EffectRandom20(static_cast<int32_t>(waves.size())))];
        const TPoint32 at = HexToScreen(col, row);
        g_sound->PlayExplosionSound(std::string("Effects\\Explosions\\") + ExplosionSoundFolder(kind) + "\\" + file,
                                    kind != 4, at.x, at.y);
    }
    *e = TExplosion{true, col, row, corner, 1, start_frame, depth_mode};
    // On ground 4 and 5 kinds 2 and 3 use other definitions, lie flat and leave no crater.
    const bool soft = hex->ground == 4 || hex->ground == 5;
    int32_t crater = 0;
    // The number given to PickDefinition is an index into a definition's types and often differs
    // from the explosion kind: kind 4 asks for type 6, kind 5 for type 1. Kinds 1, 4, 7, 8 and 10
    // keep the caller's depth mode, the others that animate replace it.
    switch (kind) {
    case 1: e->set = PickDefinition(1), crater = 2; break;
    case 2:
        if (soft) e->set = PickDefinition(3), e->depth_mode = 0;
        else e->set = PickDefinition(2), e->depth_mode = 1, crater = 1;
        break;
    case 3:
        if (soft) e->set = PickDefinition(5), e->depth_mode = 0;
        else e->set = PickDefinition(4), e->depth_mode = 1, crater = 1;
        break;
    case 4: e->set = PickDefinition(6); break;
    case 5: e->set = PickDefinition(1), e->depth_mode = 0, crater = 2; break;
    // Kind 6 is sound only, so the slot just filled is given back.
    case 6: Release(*e); return;
    case 7: e->set = kSiberiumBlast, crater = 4; break;
    case 8: e->set = PickDefinition(8), crater = 4; break;
    case 10: e->set = PickDefinition(10), crater = 3; break;
    case 11: e->set = PickDefinition(11), e->depth_mode = 0, crater = 2; break;
    case 12: e->set = PickDefinition(12), e->depth_mode = 0, crater = 2; break;
    default: e->set = PickDefinition(kind), e->depth_mode = 0; break; // 9, 13
    }
    if (crater != 0) AddGroundSpot(col, row, corner, crater);
    if (no_fog_check || FogOffMode == 2) return;
    // Under fog the animation stays only if the viewer sees the unit on the hex; a hex without a
    // unit counts as unseen.
    if (GetHexFogState(col, row) != 0 && !ObjectSeenNow(hex->unit)) Release(*e);
}

void AddSmallExplosion(int32_t col, int32_t row, bool no_fog_check) { AddExplosion(col, row, 6, no_fog_check, 0, 0, 4); }

void TickExplosions() {
    for (int32_t i = 0; i < kExplosionSlots; ++i) {
        TExplosion& e = g_slots[i];
        if (!e.active) continue;
        if (e.set == kSiberiumBlast) {
            // One frame every 4 ticks up to 30; the tick after that frees the slot.
            if (e.frame < 30) {
                if (GameTick % 4 == 0) ++e.frame;
            } else {
                Release(e);
            }
            continue;
        }
        // Spreads the work by slot index: slot 0 is looked at on ticks 0, 3 and 6, slot 1 on ticks
        // 2, 5 and 8.
        if ((i + GameTick) % 3 != 0) continue;
        const TPicSet* set = ExplosionSet(e.set);
        // A set that is not loaded counts 0 frames, so its explosion is released here. It also
        // keeps the table lookup below in range, as only a valid set index can have frames.
        const int32_t frames = set != nullptr ? set->Count() : 0;
        if (e.frame < frames) {
            // The speed is a divisor in the next line, so 0 must become 1.
            const int32_t speed = std::max(explosion_table[e.set].speed, 1);
            if (GameTick % speed == 0) ++e.frame;
        } else {
            Release(e);
        }
    }
}

void DrawExplosions() {
    for (int32_t i = kExplosionSlots - 1; i >= 0; --i) {
        const TExplosion& e = g_slots[i];
        // Frame 0 is not started yet: a blast added with start frame 0 first shows after a tick
        // has advanced it.
        if (!e.active || e.frame <= 0) continue;
        const TPoint32 p = HexCornerPixel(e.col, e.row, e.corner);
        const int32_t x = p.x - ViewLeft, y = p.y - ViewTop;
        if (e.set == kSiberiumBlast) {
            // The blast counts on to 30, but only frames 1 to 28 have something to show.
            if (e.frame >= 29) continue;
            const TPicSet* set = SetOf(SiberiumSets[e.frame]);
            if (set == nullptr) continue;
            // All pictures of the set belong to the one frame and are queued together at the same
            // spot, in order.
            for (int32_t f = 1; f <= set->Count(); ++f) AddBackPicture(x, y, set, nullptr, static_cast<uint16_t>(f));
            continue;
        }
        const TPicSet* set = ExplosionSet(e.set);
        // A restored record may hold a frame up to 255, beyond the end of its set.
        if (set == nullptr || e.frame > set->Count()) continue;
        const uint16_t f = static_cast<uint16_t>(e.frame);
        if (e.depth_mode == 1) AddBackPictureZ(x, y, 40, nullptr, f, set);
        else if (e.depth_mode == 2) AddBackPictureZ(x, y, -40, nullptr, f, set);
        else AddBackPicture(x, y, set, nullptr, f);
    }
}

void ClearExplosions() {
    for (TExplosion& e : g_slots) e = TExplosion{};
}

// The index is not checked; callers keep it within 0 to kExplosionSlots - 1.
const TExplosion& ExplosionSlot(int32_t i) { return g_slots[i]; }

int32_t ActiveExplosionCount() {
    int32_t n = 0;
    for (const TExplosion& e : g_slots) n += e.active ? 1 : 0;
    return n;
}

bool FirstExplosion(int32_t& cursor, TExplosion& out) {
    cursor = -1;
    return NextExplosion(cursor, out);
}

bool NextExplosion(int32_t& cursor, TExplosion& out) {
    // The cursor holds the slot returned last, so it moves on before looking; -1 therefore starts
    // at slot 0.
    for (++cursor; cursor < kExplosionSlots; ++cursor)
        if (g_slots[cursor].active) {
            out = g_slots[cursor];
            return true;
        }
    return false;
}

// Each failed check uses the comma operator to fill why and still return false. No sound is played
// and no crater laid for a restored explosion.
bool RestoreExplosion(const TExplosion& r, std::string& why) {
    if (!IsHexOnMap(r.col, r.row))
        return why = "explosion hex " + std::to_string(r.col) + "," + std::to_string(r.row) + " is off the map", false;
    if (r.corner < 0 || r.corner > 6) return why = "explosion corner " + std::to_string(r.corner) + " is not 0 to 6", false;
    if (r.set != kSiberiumBlast && (r.set < 1 || r.set > MaxExplosions))
        return why = "explosion set " + std::to_string(r.set) + " is not -1 or 1 to 50", false;
    if (r.frame < 0 || r.frame > 255) return why = "explosion frame " + std::to_string(r.frame) + " is not 0 to 255", false;
    if (r.depth_mode < 0 || r.depth_mode > 2)
        return why = "explosion depth mode " + std::to_string(r.depth_mode) + " is not 0 to 2", false;
    for (TExplosion& e : g_slots)
        if (!e.active) {
            e = r;
            // The record's own active flag is not trusted to be set; a restored slot must run.
            e.active = true;
            return true;
        }
    return true;
}

} // namespace korv
