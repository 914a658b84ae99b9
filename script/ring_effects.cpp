// Ring effects of a siberium rocket.
#include "script/ring_effects.h"

#include <cstring>

#include "world/combat/damage.h"
#include "world/destruction.h"
#include "world/envelement.h"
#include "world/environment.h"
#include "world/ground.h"
#include "world/hex.h"
#include "world/mapgrid.h"
#include "world/objmap_hooks.h"
#include "world/objects.h"
#include "world/visibility.h"

namespace korv {

namespace {

// Applies the rings of an explosion to objects and ground. ResetRingHits marks the objects present
// and must run before the first ring; ApplyRing is then called with a growing ring number.
// ApplyRingDamage clears an object's mark as it hits it, while ApplyRingGroundEffects walks
// outward from the centre and handles each hex by its distance.
TRingDamageHook default_damage;
TRingDamageHook* damage_hook = &default_damage;
uint8_t ring_hit_marks[kMaxObjects + 1] = {};

// The tables are indexed by ring - 1: a human in ring 5 has the value 90, which becomes 900 life
// points.
constexpr int16_t kHumanDamage[kRingCount] = {-1, -1, 100, 100, 90, 80, 70, 60, 40, 20};
constexpr int16_t kVehicleDamage[kRingCount] = {-1, 100, 95, 90, 80, 60, 45, 25, 5, 0};
constexpr int16_t kBuildingDamage[kRingCount] = {-1, -1, 100, 90, 75, 55, 35, 15, 0, 0};
constexpr int16_t kWear[kRingCount] = {150, 100, 67, 44, 30, 20, 13, 9, 6, 4};
constexpr int16_t kTint[kRingCount] = {400, 360, 320, 280, 240, 200, 160, 120, 80, 40};
// 2 destroys the environment element, 1 turns it into its burnt kind, 0 leaves it.
constexpr uint8_t kEnvAction[kRingCount] = {2, 2, 1, 1, 1, 1, 1, 0, 0, 0};

uint8_t burnt_kind(uint8_t kind) {
    switch (kind) {
    case 2: return 33;
    case 3: return 34;
    case 27: return 30;
    case 28: return 31;
    case 29: return 32;
    default: return kind;
    }
}

// One visited hex of the ground walk; whether it lies within ring 10.
bool ground_effect(int32_t cx, int32_t cy, int32_t hx, int32_t hy, int32_t ring) {
    int32_t h = RingOfDistance(SightDistance(hx - cx, hy - cy));
    if (h > kRingCount) return false;
    thexcell* cell = HexAt(hx, hy);
    // A hex off the map still counts as within reach, so the walk goes on past a map edge.
    if (!cell) return true;
    if (h == ring) {
        WearHexDensity(hx, hy, kWear[ring - 1]);
        SetHexTint(hx, hy, kTint[ring - 1]);
    }
    if (cell->env) {
        uint8_t action = kEnvAction[h - 1];
        if (action == 2) {
            DestroyEnvironmentElement(cell->env);
        } else if (action == 1) {
            uint8_t kind = burnt_kind(cell->env->kind);
            // Burnt kinds map to themselves, so a later pass over the same hex loads no sprites
            // again.
            if (kind != cell->env->kind) {
                cell->env->kind = kind;
                ObjMapHooks().LoadEnvironmentSprites(cell->env);
            }
        }
    }
    return true;
}

} // namespace

void TRingDamageHook::DamageObject(tjednotka* o, int32_t amount) { korv::DamageObject(o, amount, 0, false); }

void SetRingDamageHook(TRingDamageHook* hook) { damage_hook = hook ? hook : &default_damage; }

// Each ring is 258 wide: 0 to 257 is ring 1, 258 starts ring 2, and 600 gives 200 / 86 + 1 = 3.
int32_t RingOfDistance(int32_t d) { return d / 3 / 86 + 1; }

int32_t RingDamageValue(int32_t kind, int32_t ring) {
    if (ring < 1 || ring > kRingCount) return 0;
    switch (kind) {
    case kKindHuman: return kHumanDamage[ring - 1];
    case kKindVehicle: return kVehicleDamage[ring - 1];
    case kKindBuilding: return kBuildingDamage[ring - 1];
    default: return 0;
    }
}

void ResetRingHits() {
    std::memset(ring_hit_marks, 0, sizeof ring_hit_marks);
    for (int32_t n = 1; n <= ObjectCount; ++n)
        if (GetObjectByNumber(n)) ring_hit_marks[n] = 1;
}

bool RingHitMark(int32_t number) { return number >= 1 && number <= kMaxObjects && ring_hit_marks[number] != 0; }

void ApplyRingDamage(int32_t x, int32_t y, int32_t ring) {
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        tjednotka* o = GetObjectByNumber(n);
        if (!o || !ring_hit_marks[n] || !o->placed) continue;
        int32_t own = RingOfDistance(HexPixelDistance(o->x - x, o->y - y));
        // Takes in inner rings too, so an object that has moved inward unhit is still caught, with
        // the damage of the ring it is in now.
        if (own > ring) continue;
        // Cleared even where the value is 0, such as a vehicle in ring 10: that object has had its
        // hit.
        ring_hit_marks[n] = 0;
        int32_t value = RingDamageValue(o->kind, own);
        // Destruction bypasses the hook, which sees only positive amounts.
        if (value == -1) destroy_unit(o);
        else if (value > 0) damage_hook->DamageObject(o, value * 10);
    }
}

void ApplyRingGroundEffects(int32_t x, int32_t y, int32_t ring) {
    int32_t hx = x, hy = y;
    for (int32_t k = 1;; ++k) {
        hx += HexDirX[4];
        hy += HexDirY[4];
        bool any = false;
        for (int32_t d = 0; d < 6; ++d) {
            for (int32_t s = 0; s < k; ++s) {
                // The call stands first so that it runs for every hex; after "any ||" it would be
                // skipped once one hex was in reach.
                any = ground_effect(x, y, hx, hy, ring) || any;
                hx += HexDirX[d];
                hy += HexDirY[d];
            }
        }
        // Six sides of k steps close the loop, 6 hexes for k = 1 and 12 for k = 2; the walk ends
        // at the first loop wholly beyond ring 10.
        if (!any) break;
    }
}

void ApplyRing(int32_t x, int32_t y, int32_t ring) {
    ApplyRingDamage(x, y, ring);
    ApplyRingGroundEffects(x, y, ring);
}

} // namespace korv
