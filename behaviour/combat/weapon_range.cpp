#include "behaviour/combat/weapon_range.h"

#include <algorithm>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "behaviour/orders.h"
#include "behaviour/search/job_choice.h"
#include "world/combat/range_queries.h"
#include "world/rules/def_terrain.h"
#include "world/map/envelement.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objmap_hooks.h"
#include "world/economy/params.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"
#include "world/sides/sides.h"
#include "world/objects/worldlinks.h"

namespace korv {

namespace {

constexpr int32_t kTargetReach = 37;
constexpr int32_t kRiderCone = 9;

bool Placed(const tjednotka* o) { return o != nullptr && o->placed != 0; }

bool SeenBySide(const tjednotka* o, int32_t side) { return o->seen_by[GetVisionSlot(side)] > 0; }

bool ObserverMode() { return LocalSide == 0 || WorldLinks().LocalSideSeesAll(); }

// A class-11 human riding a mount: the mount.
const tjednotka* MountOf(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    if (h == nullptr || h->class_ != 11 || h->inside == nullptr || !IsMountChassis(h->inside)) return nullptr;
    return h->inside;
}

bool LineOfSightKind(int32_t k) { return k == 1 || k == 2 || k == 3 || k == 5 || k == 8; }
bool ReachKind(int32_t k) { return k == 11 || k == 12 || k == 19 || k == 26; }

bool RangeByKind(tjednotka* o, tjednotka* t, int32_t min_range, int32_t range) {
    const int32_t k = o->attack_kind;
    if (k == 0) return false;
    if (LineOfSightKind(k)) return HasLineOfSight(o, t, min_range, range);
    if (ReachKind(k)) return IsInActionReach(o, t->x, t->y);
    return IsInRangeBand(o, t->x, t->y, min_range, range);
}

bool FixedGun(const tvehicle* v) { return v != nullptr && v->rotate_type == 2; }

bool Faces(const tjednotka* o, int32_t x, int32_t y) { return GetHexDirection(o->x, o->y, x, y) == o->dir % 6; }

bool VisibleOrOwn(const tjednotka* o, const tjednotka* t) {
    return t->side == o->side || (!IsInvisible(t) && SeenBySide(t, o->side));
}

void DropReferences(tjednotka* t) { ObjMapHooks().ReplaceUnitReferences(t); }

// Bit s (1..8): side `side` (a side number) is hostile towards side s.
uint32_t EnemySides(int32_t side) {
    static_assert(kSides == 9, "sides 1..8 are the eight bytes after side 0's");
    const uint8_t* row = SideAttitude[side];
#if defined(__SSE2__)
    const __m128i others = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 1));
    const __m128i enemy = _mm_set1_epi8(static_cast<char>(kEnemy));
    const auto enemies = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(others, enemy)));
    return (enemies & 0xFFu) << 1;
#else
    uint32_t m = 0;
    for (int32_t s = 1; s < kSides; ++s) m |= static_cast<uint32_t>(row[s] == kEnemy) << s;
    return m;
#endif
}

// The aim a choice settles on. The target is written to the record once,
// when the choice is made (see ChooseAimPoint): most shooters keep their
// target from tick to tick, and every change of the field moves it in the
// record of who refers to whom.
struct TAim {
    tjednotka* o;
    tjednotka* target = nullptr;
};

void AimAt(TAim& a, tjednotka* t) { a.target = t; }
void AimAtHex(TAim& a, int32_t x, int32_t y) {
    a.target = nullptr;
    a.o->aim_x = x;
    a.o->aim_y = y;
}

// Losing an object looks for its referrers, the chooser among them as it
// stands now: without a target.
void DropReferences(TAim& a, tjednotka* t) {
    a.o->attack_target = nullptr;
    DropReferences(t);
}

bool DestroyableEnv(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    if (h == nullptr || h->env == nullptr) return true;
    const int32_t set = h->env->set;
    return set >= 1 && set <= MaxEnviroments && tdefenviroments.sets[set].destroy;
}

// The aim the first order gives; false when the choice is left to the
// automatic one.
bool AimFromOrder(TAim& a) {
    tjednotka* o = a.o;
    torder* t = o->orders;
    // The object the order names, looked up by the codes that name one.
    const auto named = [t] { return GetObjectByNumber(t->p3); };
    switch (t->code) {
    case 'A': {
        tjednotka* p3 = named();
        if (p3 == nullptr || (IsInvisible(p3) && p3->side != o->side)) return false;
        if (CanAttackTarget(o, p3)) {
            if (Placed(p3)) AimAt(a, p3);
            else DropReferences(a, p3);
            return true;
        }
        if (o->kind == kKindBuilding) {
            FinishOrder(o, false);
            return true;
        }
        return false;
    }
    case '|':
        if (!IsTargetInRange(o, t->p1, t->p2)) return false;
        if (!DestroyableEnv(t->p1, t->p2)) FinishOrder(o, false);
        else AimAtHex(a, t->p1, t->p2);
        return true;
    case '%':
        if (!IsTargetInRange(o, t->p1, t->p2) || !Faces(o, t->p1, t->p2)) return false;
        o->aim_mode = 2;
        AimAtHex(a, t->p1, t->p2);
        return true;
    case '&': {
        int32_t x = t->p1, y = t->p2;
        if (tjednotka* p3 = named(); p3 != nullptr) {
            if (Placed(p3)) {
                x = p3->x, y = p3->y;
            } else {
                DropReferences(a, p3);
                x = y = 0;
            }
        }
        if (!IsTargetInRange(o, x, y) || !Faces(o, x, y)) return false;
        o->aim_mode = 3;
        AimAtHex(a, x, y);
        return true;
    }
    case 'n': {
        tjednotka* p3 = named();
        if (p3 == nullptr || !CanAttackTarget(o, p3)) return false;
        if (!Placed(p3)) {
            DropReferences(a, p3);
            return false;
        }
        o->aim_mode = 2;
        AimAt(a, o->action_target);
        return true;
    }
    case 'Y':
        if (!IsInActionReach(o, t->p1, t->p2)) return false;
        if (tclovek* h = AsHuman(o)) SetHumanAttack(h, 2);
        AimAt(a, o->action_target);
        return true;
    default: return false;
    }
}

// A cannon on chassis 26 shoots at what the object in its first part slot aims at.
bool AimFromCarrier(TAim& a, const tvehicle* v) {
    tjednotka* o = a.o;
    tjednotka* carrier = v->parts[0];
    if (carrier == nullptr) return false;
    if (const torder* t = carrier->orders) {
        tjednotka* p3 = GetObjectByNumber(t->p3);
        if (t->code == 'A' && p3 != nullptr && VisibleOrOwn(o, p3) && CanAttackTarget(o, p3)) {
            AimAt(a, p3);
            return true;
        }
        if (t->code == '|' && IsTargetInRange(o, t->p1, t->p2)) {
            const thexcell* h = HexAt(t->p1, t->p2);
            if (h != nullptr && h->unit != nullptr && h->unit != o) AimAt(a, h->unit);
            else AimAtHex(a, t->p1, t->p2);
            return true;
        }
    }
    if (carrier->activity == 32 && carrier->attack_target != nullptr) {
        AimAt(a, carrier->attack_target);
        return true;
    }
    return false;
}

void AutomaticAim(TAim& a, bool forced) {
    tjednotka* o = a.o;
    tjednotka* at = o->action_target;
    if (o->activity == 32 && at != nullptr && VisibleOrOwn(o, at) && CanAttackTarget(o, at)) {
        AimAt(a, at);
        return;
    }
    if (HasWeapon49(o) || o->attack_kind == 23) return;
    if (const tvehicle* v = AsVehicle(o); v != nullptr && v->chassis == 26) {
        AimFromCarrier(a, v);
        return;
    }
    tjednotka* prev = GetObjectByNumber(o->aim_prev_target);
    const int32_t phase = o->number + GameTick;
    if (forced || Placed(prev)) {
        if (!forced && phase % 10 != 0) AimAt(a, prev);
        else AimAt(a, FindBestTarget(o));
    } else if (phase % 8 == 0) {
        AimAt(a, FindBestTarget(o));
    }
}

} // namespace

int32_t GetCannonConeWidth(int32_t weapon) {
    if (weapon == 56 || weapon == 57) return 10;
    if (weapon == 58) return 12;
    return 4;
}

bool IsTargetInRange(tjednotka* o, int32_t x, int32_t y) {
    if (o == nullptr) return false;
    const int32_t k = o->attack_kind;
    bool in;
    if (k == 0) {
        return false;
    } else if (ReachKind(k)) {
        in = IsInActionReach(o, x, y);
    } else if (LineOfSightKind(k)) {
        const thexcell* h = HexAt(x, y);
        in = h != nullptr && h->unit != nullptr && HasLineOfSight(o, h->unit, o->min_range, o->range);
    } else {
        in = IsInRangeBand(o, x, y, o->min_range, o->range);
    }
    return in && (!FixedGun(AsVehicle(o)) || Faces(o, x, y));
}

bool CanAttackTarget(tjednotka* o, tjednotka* t) {
    if (o == nullptr || t == nullptr) return false;
    if (t->kind != kKindBuilding && (MultiplayerGame != 0 || o->side == LocalSide) && !ObserverMode() &&
        !SeenBySide(t, o->side))
        return false;
    const tvehicle* v = AsVehicle(o);
    if (v != nullptr && v->chassis == 26 && v->rotate_type == 2) {
        const tvehicle* carrier = AsVehicle(v->parts[0]);
        const int32_t base = (carrier != nullptr ? carrier->aim_goal : 0) + v->specs[0];
        const int32_t a = GetHexAngle36(o->x, o->y, t->x, t->y);
        if (std::abs(Fold36(a - base)) > GetCannonConeWidth(v->weapon) / 2) return false;
    }
    if (const tjednotka* mount = MountOf(o)) {
        const int32_t a = GetHexAngle36(o->x, o->y, t->x, t->y);
        if (std::abs(Fold36(6 * (mount->dir % 6) - a)) > kRiderCone) return false;
    }
    if (!RangeByKind(o, t, o->min_range, o->range)) return false;
    return !(FixedGun(v) && v->chassis != 26 && !Faces(o, t->x, t->y));
}

bool IsUnitInWeaponRange(tjednotka* o, tjednotka* t, int32_t min_range, int32_t range) {
    return o != nullptr && t != nullptr && RangeByKind(o, t, min_range, range);
}

pjednotka FindBestTarget(tjednotka* o) {
    if (o == nullptr) return nullptr;
    // Without an attack kind the attack test fails for every target.
    if (o->attack_kind == 0) return nullptr;
    const int32_t side = o->side, slot = GetVisionSlot(side), ox = o->x, oy = o->y;
    // Whose objects can be enemies at all: those of side 0 (asked in full),
    // and of another side only when the attitude towards it is hostile.
    // (GetAttitude's answers, read from the table once the shooter's side
    // is known to be one.)
    // Bit s: side s can be an enemy.
    uint32_t hostile_sides = 1;
    if (IsSideNumber(side)) hostile_sides |= EnemySides(side);
    // The objects that stand within reach by the place index, in table
    // order, of a hostile side or marked by the shooter's, that the side
    // sees (the index keeps all three beside the place); each is tested with
    // its own record.
    // A target farther than the weapon's band reaches fails the attack test
    // (the close reach of the blade and flame kinds is not bounded so);
    // those of a class-14 human are all asked, as its test may turn it.
    const bool always_test = IsClass14(o);
    TSlotClause within;
    within.reach = always_test || ReachKind(o->attack_kind)
                       ? kTargetReach
                       : std::min(kTargetReach, BandReachHexes(o, o->range));
    within.sides = static_cast<uint16_t>(hostile_sides);
    within.marked = side >= 0 && side < kSides ? static_cast<uint16_t>(1u << side) : 0;
    within.seen = static_cast<uint16_t>(1u << slot);
    TSlotAnswer near[kMaxObjects];
    const int32_t n = SlotsMatching(ox, oy, within, near);
    if (n == 0) return nullptr;
    // The record's tests before the attack test, the cheap ones first: the
    // rows apart (the distance is at least that), the reach, what the side
    // sees, the side, inside something, invisible, an enemy.
    const auto candidate = [&](const tjednotka* p) {
        const int32_t dy = p->y - oy;
        if (dy > kTargetReach || dy < -kTargetReach) return false;
        if (p == o || p->placed == 0 || p->x < 0) return false;
        if (HexDistance(ox, oy, p->x, p->y) > kTargetReach || p->seen_by[slot] == 0) return false;
        const bool marked = side >= 0 && side < kSides && p->unsuitable[side] >= 0;
        if (!marked && (p->side >= kSides || (hostile_sides >> p->side & 1u) == 0)) return false;
        if (const tclovek* h = AsHuman(p); h != nullptr && h->inside != nullptr) return false;
        if (IsInvisible(p)) return false;
        return marked || IsEnemyOf(o, p);
    };
    // The target's priority, or -1 when it is none.
    const auto priority = [&](tjednotka* p) { return candidate(p) ? GetAttackPriority(o, p) : -1; };
    pjednotka best = nullptr;
    int32_t best_p = -1;
    if (always_test) {
        // The attack test of a class-14 human may turn it (a step back): it
        // is asked, in table order, of every object that passes the cheap
        // tests, better or not, and of no other; a better one is taken.
        for (int32_t k = 0; k < n; ++k) {
            tjednotka* p = ObjectTable[near[k].slot];
            if (!candidate(p) || !CanAttackTarget(o, p)) continue;
            const int32_t pr = GetAttackPriority(o, p);
            if (pr < 0 || (best != nullptr && pr >= best_p)) continue;
            best = p;
            best_p = pr;
        }
        return best;
    }
    // The best target is the one of the lowest priority that the attack
    // test (which changes nothing) passes, the first in table order among
    // equals. A priority is the target's distance or more unless an attack
    // mark gives it: the marked ones are asked first, then the others from
    // the nearest on, and the search ends at the distance past the best
    // priority found; the records of the farther ones are not read.
    int32_t first_of[kTargetReach + 3] = {};
    int32_t farthest = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t d = near[k].marked ? 0 : 1 + std::min<int32_t>(near[k].distance, kTargetReach + 1);
        ++first_of[d + 1];
        farthest = std::max(farthest, d);
    }
    // Past the farthest key the starts are not read.
    for (int32_t d = 1; d <= farthest; ++d) first_of[d] += first_of[d - 1];
    uint16_t order[kMaxObjects];
    for (int32_t k = 0; k < n; ++k) {
        const int32_t d = near[k].marked ? 0 : 1 + std::min<int32_t>(near[k].distance, kTargetReach + 1);
        order[first_of[d]++] = static_cast<uint16_t>(k);
    }
    int32_t best_slot = kMaxObjects;
    constexpr int32_t kAhead = 4;
    for (int32_t j = 0; j < n; ++j) {
        if (j + kAhead < n) {
            const tjednotka* q = ObjectTable[near[order[j + kAhead]].slot];
            __builtin_prefetch(&q->x);
            __builtin_prefetch(&q->seen_by[slot]);
        }
        const TSlotAnswer& a = near[order[j]];
        if (best != nullptr && !a.marked) {
            if (a.distance > best_p) break;
            if (a.distance == best_p && a.slot > best_slot) continue;
        }
        tjednotka* p = ObjectTable[a.slot];
        const int32_t pr = priority(p);
        if (pr < 0 || (best != nullptr && (pr > best_p || (pr == best_p && a.slot > best_slot)))) continue;
        if (!CanAttackTarget(o, p)) continue;
        best = p;
        best_p = pr;
        best_slot = a.slot;
    }
    return best;
}

void ChooseAimPoint(tjednotka* o, bool forced) {
    if (o == nullptr) return;
    // The choice starts from no target; nothing it asks reads the chooser's
    // own target but the loss of an object (DropReferences above), so the
    // field is written only with what it settles on.
    TAim a{o};
    o->aim_x = o->aim_y = 0;
    o->aim_mode = 1;
    tclovek* h = AsHuman(o);
    if (h != nullptr && MountOf(h) != nullptr) SetHumanAttack(h, 2);
    bool done = false;
    if (o->orders != nullptr) {
        if (h != nullptr) o->aim_mode = static_cast<uint8_t>(h->active_attack);
        done = AimFromOrder(a);
    }
    if (!done) AutomaticAim(a, forced);
    o->attack_target = a.target;
    o->aim_prev_target = a.target != nullptr ? a.target->number : 0;
}

} // namespace korv
