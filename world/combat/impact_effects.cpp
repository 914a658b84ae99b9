// What each impact type does when it lands, and the timed charges.
#include "world/combat/impact_effects.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/random.h"
#include "world/combat/blast_speed.h"
#include "world/combat/combat_hooks.h"
#include "world/combat/damage.h"
#include "world/combat/impacts.h"
#include "world/combat/time_lapse.h"
#include "world/rules/def_terrain.h"
#include "world/units/destruction.h"
#include "world/map/envelement.h"
#include "world/units/environment.h"
#include "world/map/ground.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/economy/mapmarks.h"
#include "world/economy/params.h"
#include "world/map/movecost.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/objects.h"
#include "world/rules/params_math.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

// Resolves impacts that have come due, and runs the effects that last: radiation, time areas, the
// blast wave and its fallout. ResolveImpact is the way in; most types first collect objects in a
// THitList and then pass them to ApplyDamage with a weight for each. Lasting types count down
// their own due on each call and use param and damage as memory between calls. Some impacts start
// others: 16 starts 21, while 23 starts 24, which starts 25. CountDownMines feeds in timed charges
// as type 13.
constexpr int32_t kRadiationRadius = 10;
constexpr int32_t kRadiationPeriod = 10;
constexpr tdamagetriple kRadiationFinal{{1500, 1200, 900}};
constexpr int32_t kBlastRings = 25;
// 25 rings in 125 ticks make one ring every 5 ticks.
constexpr int32_t kBlastDuration = 125;
constexpr int32_t kBlastKillRings = 4;
constexpr tdamagetriple kBlastTriple{{2000, 20000, 17000}};
constexpr int32_t kFalloutDuration = 6000;
constexpr int32_t kFalloutRadius = 20;
constexpr int32_t kFalloutPeriod = 10;
constexpr tdamagetriple kFalloutTriple{{2000, 2000, 0}};
// Indexed by distance in hexes, so the push must reject distances over 5 before it reads this.
constexpr int32_t kPushStrength[6] = {10, 9, 8, 6, 4, 2};
constexpr int32_t kTimeLapseRadiusBase = 5;
constexpr int32_t kTimeLapseDurationBase = 200;
constexpr int32_t kUnit = 86; // distance table units per hex

int32_t R(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Objects reached by a pattern with their weights: a vehicle or building met
// on several hexes adds up, a human counts once.
class THitList {
public:
    // A human keeps the weight of its first entry, so patterns add their strongest hex first.
    // Others sum: a building on three hexes of weight 1 reaches 3.
    void Add(tjednotka* o, int32_t w) {
        if (o == nullptr) return;
        for (auto& e : items_) {
            if (e.first == o) {
                if (o->kind != kKindHuman) e.second += w;
                return;
            }
        }
        items_.emplace_back(o, w);
    }
    void AddAt(int32_t x, int32_t y, int32_t w, const tjednotka* skip = nullptr) {
        if (IsOutsideMap(x, y)) return;
        tjednotka* o = Hex(x, y).unit;
        if (o != skip) Add(o, w);
    }
    // ApplyDamage with f = w / div for each; objects that go during the walk
    // are looked up again by number first.
    void Hit(const tpendingimpact& n, double div, double e) {
        // Everything was collected before the first damage, so what one victim's end does to the
        // map cannot change who else is in the pattern.
        for (auto& [o, w] : items_) {
            if (!Alive(o)) continue;
            ApplyDamage(n.damage, o, n.source_side, w / div, n.source, e);
        }
    }
    const std::vector<std::pair<tjednotka*, int32_t>>& items() const { return items_; }

    static bool Alive(const tjednotka* o) {
        if (o == nullptr) return false;
        // The pointer is compared as well as the number, so a different object now holding that
        // number is not taken for this one.
        if (o->number > 0) return GetObjectByNumber(o->number) == o;
        for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next)
            if (n->obj == o) return true;
        return false;
    }

private:
    std::vector<std::pair<tjednotka*, int32_t>> items_;
};

// The hexes at exact distance r: from r steps in direction 4, r steps in
// each direction 0..5.
template <typename F> void ForRing(int32_t cx, int32_t cy, int32_t r, F&& f) {
    // Distance 0 needs its own case, since the walk below would visit nothing. Other rings give 6
    // * r hexes, 12 for r = 2, including hexes outside the map, which the callback must reject.
    if (r == 0) {
        f(cx, cy);
        return;
    }
    int32_t x = cx + r * HexDirX[4], y = cy + r * HexDirY[4];
    for (int32_t d = 0; d < 6; ++d)
        for (int32_t s = 0; s < r; ++s) {
            f(x, y);
            x += HexDirX[d];
            y += HexDirY[d];
        }
}

bool LivingTarget(const tjednotka* o) {
    if (o->kind == kKindHuman) return true;
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && v->vtype == 3;
}

bool InsideSomething(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->inside != nullptr;
}

// The result is in table units, 86 to a hex, so callers divide by kUnit or compare in units.
int32_t TableDistance(const tjednotka* o, int32_t x, int32_t y) { return SightDistance(o->x - x, o->y - y); }

// The radiation and fallout loops test this before they ask TableDistance, which keeps far offsets
// away from it.
bool WithinTable(const tjednotka* o, int32_t x, int32_t y) {
    return std::abs(o->x - x) <= 100 && std::abs(o->y - y) <= 100;
}

void DestroyEnvAt(int32_t x, int32_t y) {
    if (IsOutsideMap(x, y)) return;
    ClearEnvironmentAt(x, y);
}

// Hazard hit of radiation and fallout: no attacker, own cry.
void HazardHit(tjednotka* o, const tdamagetriple& d, double f) {
    // The flag must cover just this one call: left set, it would silence the barks of every later
    // hit. The side of -1 and the missing attacker mean no experience and no change of attitudes.
    DamageBarksQuiet = true;
    ApplyDamage(d, o, -1, f, nullptr, 1.0);
    DamageBarksQuiet = false;
    CombatHooks().PlayExclamation(o, 9, 31);
}

// Changes the impact's own triple, so it may run only once for an impact. With an upgrade value of
// 150, a damage of 200 becomes 300.
void ScaleBySourceUpgrade(tpendingimpact& n) {
    const int32_t u = GetUpgradeValue(16, n.source_side);
    for (int32_t& v : n.damage.v) v = u * v / 100;
}

// The centre and the two neighbours that meet at corner param each carry a third: param 2 takes
// directions 2 and 1. A vehicle or building on all three takes the full hit, a human one third.
// From param 6 the centre is listed twice, so a vehicle there takes two thirds.
void ThreeHexPattern(tpendingimpact& n, const tjednotka* skip) {
    THitList list;
    list.AddAt(n.x, n.y, 1, skip);
    if (n.param >= 6) {
        list.AddAt(n.x, n.y, 1, skip);
    } else {
        list.AddAt(n.x + HexDirX[n.param], n.y + HexDirY[n.param], 1, skip);
        const int32_t d2 = (n.param + 5) % 6;
        list.AddAt(n.x + HexDirX[d2], n.y + HexDirY[d2], 1, skip);
    }
    list.Hit(n, 3, 1.0);
}

void Radiation(tpendingimpact& n) {
    const thexcell* cell = HexAt(n.x, n.y);
    const int32_t mark = cell != nullptr ? cell->mark : 0;
    // The radiation lives only as long as its map mark. If the hex has lost a mark of kind 2, due
    // drops below zero at once and the final burst below follows.
    if (mark < 1 || mark > MapMarkCount || MarkKind(MapMarks[mark - 1]) != 2) n.due = 0;
    --n.due;
    if (n.due > 0) {
        for (int32_t i = 0; i < ObjectCount; ++i) {
            tjednotka* o = ObjectTable[i];
            if (o == nullptr || o->placed == 0 || !LivingTarget(o) || !WithinTable(o, n.x, n.y)) continue;
            int32_t d = TableDistance(o, n.x, n.y) / kUnit;
            // Adding the object's number spreads the hits over ticks: each object in range is
            // struck once in 10 ticks, not all on the same one.
            if (d > kRadiationRadius || (o->number + GameTick) % kRadiationPeriod != 0) continue;
            if (d == 0) d = 1;
            // Distance 0 was raised to 1, so the factor runs from 10/11 near the centre to 1/11 at
            // 10 hexes.
            HazardHit(o, n.damage, (10.0 - d + 1) / 11);
        }
        return;
    }
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        // The last burst reaches all placed objects, buildings and crates included, but spares
        // humans inside something. It measures in hex steps, not in table units.
        if (o == nullptr || o->placed == 0 || InsideSomething(o)) continue;
        int32_t d = HexDistance(o->x, o->y, n.x, n.y);
        if (d > kRadiationRadius) continue;
        if (d == 0) d = 1;
        ApplyDamage(kRadiationFinal, o, -1, (10.0 - d + 1) / 11, nullptr, 1.0);
    }
    RemoveMapMark(n.x, n.y, 2);
    raise_event2(20, n.x, n.y);
    if (!IsOutsideMap(n.x, n.y))
        if (tjednotka* o = Hex(n.x, n.y).unit) {
            // Written directly, so defence and GodMode do not protect what stands on the centre.
            o->life = 0;
            NoteObjectChange(o);
        }
}

void DestroyOutright(tjednotka* o) {
    // The record and the events need the object's number and driver, so they come before
    // destroy_unit.
    CombatHooks().RecordBlastVictim(o);
    raise_event1(2, o->number);
    if (const tvehicle* v = AsVehicle(o); v != nullptr && v->driver != nullptr) raise_event1(2, v->driver->number);
    destroy_unit(o, true, false);
}

void BlastWave(tpendingimpact& n) {
    const int32_t c = n.due;
    TCombatHooks& view = CombatHooks();
    if (c == kBlastDuration) view.AddExplosion(7, n.x, n.y);
    // True when c is a multiple of 5: c = 125 gives ring 0, 120 ring 1 and 5 ring 24. The steps in
    // between only count down.
    if (kBlastRings * c % kBlastDuration == 0) {
        const int32_t r = (kBlastDuration - c) * kBlastRings / kBlastDuration;
        // Every side sees the growing wave; the sources are applied here and
        // undone by their removal.
        if (r == 0) {
            AddTemporarySight(-1, n.x, n.y, 0, -7);
        } else if (r == 7 || r == 14) {
            // The old sight source goes before the wider one is added, so a single source is left
            // for the last tick to remove.
            RemoveTemporarySightAt(-1, n.x, n.y);
            AddTemporarySight(-1, n.x, n.y, 0, r == 7 ? -14 : -20);
        }
        BlastRingStep(n, r);
    }
    if (c == kBlastDuration / 2) ScheduleImpactFrom(kFalloutDuration, 25, nullptr, 6, n.y, n.x, kFalloutTriple);
    // The last tick undoes what the blast set up: sight, stopped game speed and blast flag. Ending
    // the impact early would leave them in place.
    if (c == 1) {
        RemoveTemporarySightAt(-1, n.x, n.y);
        BlastSpeedHook().RestoreGameSpeed();
        view.SetBlastFlag(false);
        RefreshTerrainRings(n.x, n.y, kBlastRings);
    }
    --n.due;
    // BlastRingStep sets param to 100 when it clears the environment of a hex. The costly rebuild
    // of terrain flags, step data and visibility then runs once, after the last ring.
    if (n.due == 0 && n.param == 100) {
        InitHexTerrainFlags();
        ComputeAllStepData();
        RecomputeAllVisibility();
    }
}

void Fallout(tpendingimpact& n) {
    --n.due;
    if (n.due < 1) return;
    // Weakens with the square root of the time passed: on the hundredth tick the fade is 10, so an
    // object at the centre takes 21/21/10, a tenth of the triple.
    const double fade = std::sqrt(static_cast<double>(kFalloutDuration - n.due + 1));
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->placed == 0 || !LivingTarget(o) || !WithinTable(o, n.x, n.y)) continue;
        const int32_t d = TableDistance(o, n.x, n.y) / kUnit;
        if (d > kFalloutRadius || (o->number + GameTick) % kFalloutPeriod != 0) continue;
        HazardHit(o, n.damage, ((kFalloutRadius - d + 1) / 21.0) / fade);
    }
}

// Rings from..to around the impact hex, weights by ring, objects other than
// the source.
void RingBlast(tpendingimpact& n, int32_t from, int32_t to, int32_t top, int32_t div, int32_t clear_up_to,
               bool vehicle_trees) {
    THitList list;
    for (int32_t r = from; r <= to; ++r) {
        // The weight falls by ring in percent. With from 1, top 5 and div 4 the rings get 100, 75,
        // 50 and 25; a vehicle source starts one ring further out with the same weights.
        const int32_t w = R(static_cast<double>(top - r) * 100 / div);
        ForRing(n.x, n.y, r, [&](int32_t x, int32_t y) {
            if (IsOutsideMap(x, y)) return;
            if (vehicle_trees) {
                // Trees within 3 rings vanish, those further out change their set. Without
                // vehicle_trees only the rings up to clear_up_to are cleared.
                if (r > 3) TransformTreeAt(x, y);
                else ClearEnvironmentAt(x, y);
            } else if (r <= clear_up_to) {
                ClearEnvironmentAt(x, y);
            }
            list.AddAt(x, y, w, n.source);
        });
    }
    // Damage waits until every ring is collected, so an object across two rings takes one hit with
    // the summed weight. The source is not in the list.
    list.Hit(n, 100, 0.5);
}

void TimeShift(tpendingimpact& n) {
    const int32_t r = GetUpgradeValue(37, n.source_side) * kTimeLapseRadiusBase / 100;
    n.damage.v[0] = r;
    tdamagetriple d;
    // The radius travels in the triple of impact 21, so the area is later removed with the radius
    // it was added with, even if the side's upgrade changes meanwhile. A value of 150 gives radius
    // 7 and 300 ticks.
    d.v[0] = r;
    ScheduleImpactFrom(GetUpgradeValue(37, n.source_side) * kTimeLapseDurationBase / 100, 21, n.source, 6, n.y, n.x,
                       d);
    AddTimeLapseArea(n.x, n.y, r);
}

} // namespace

// A charge set by a human hits harder by the setter's skill 1 (doubled for
// a class whose main skill it is), rounded like every derived value.
int32_t GetChargeDamage(const tjednotka* owner) {
    const tclovek* h = AsHuman(owner);
    // A charge without a human owner keeps the flat 1000.
    if (h == nullptr) return 1000;
    return RoundProduct(1000, F4(GetSkillValue(h, 1)));
}

void ResolveImpact(tpendingimpact& n) {
    // The source may have gone since the shot. The pointer is dropped, but source_side stays, so
    // the damage still counts for that side in ApplyDamage's attitude check.
    if (n.source != nullptr && GetObjectByNumber(n.source_number) != n.source) n.source = nullptr;
    TCombatHooks& view = CombatHooks();
    switch (n.type) {
    case 2:
    case 4:
    case 8:
    case 17:
    case 28:
        ThreeHexPattern(n, nullptr);
        if (n.type == 2) view.AddExplosion(2, n.x, n.y);
        break;
    case 6: {
        THitList list;
        // Seven hexes share a divisor of 6, so a human takes a sixth and a vehicle on three of
        // them half.
        for (int32_t d = 0; d <= 6; ++d) list.AddAt(n.x + HexDirX[d], n.y + HexDirY[d], 1);
        list.Hit(n, 6, 1.0);
        break;
    }
    case 7: {
        THitList list;
        // The centre goes in first at full weight, then 67 percent for ring 1 and 33 for ring 2.
        list.AddAt(n.x, n.y, 100);
        for (int32_t r = 1; r <= 2; ++r)
            ForRing(n.x, n.y, r, [&](int32_t x, int32_t y) { list.AddAt(x, y, R((300.0 - 100 * r) / 3)); });
        list.Hit(n, 100, 1.0);
        break;
    }
    case 9:
        // Other params strike only the impact hex, at full strength, by falling into the next
        // case. Both ways leave the source out.
        if (n.param == 6) {
            ThreeHexPattern(n, n.source);
            break;
        }
        [[fallthrough]];
    case 10: {
        THitList list;
        list.AddAt(n.x, n.y, 1, n.source);
        list.Hit(n, 1, 1.0);
        break;
    }
    case 12: {
        THitList list;
        // The hexes are the centre and two beside it, turned by the facing in param. The check for
        // listed objects keeps the weight at 1, where Add alone would sum it for a vehicle on two
        // of them.
        for (int32_t d : {6, (n.param + 2) % 6, (n.param + 4) % 6})
            if (!IsOutsideMap(n.x + HexDirX[d], n.y + HexDirY[d])) {
                tjednotka* o = Hex(n.x + HexDirX[d], n.y + HexDirY[d]).unit;
                bool listed = false;
                for (const auto& e : list.items()) listed = listed || e.first == o;
                if (!listed) list.Add(o, 1);
            }
        list.Hit(n, 1, 1.0);
        break;
    }
    case 13: {
        ScaleBySourceUpgrade(n);
        THitList list;
        list.AddAt(n.x, n.y, 100);
        for (int32_t r = 1; r <= 3; ++r)
            ForRing(n.x, n.y, r, [&](int32_t x, int32_t y) {
                if (r == 1) DestroyEnvAt(x, y);
                list.AddAt(x, y, R((400.0 - 100 * r) / 3));
            });
        list.Hit(n, 100, 1.0 / 3);
        view.AddExplosion(5, n.x, n.y);
        ScorchAroundObject(nullptr, n.x, n.y);
        break;
    }
    case 15: {
        const int32_t u = GetUpgradeValue(39, n.source_side);
        for (int32_t i = 0; i < ObjectCount; ++i) {
            tjednotka* o = ObjectTable[i];
            if (o == nullptr || o->placed == 0 || o == n.source) continue;
            const int32_t d = HexDistance(n.x, n.y, o->x, o->y);
            if (d > 5) continue;
            // An object on the impact hex has no direction away from it, so one is drawn. With an
            // upgrade value of 150, an object 3 hexes away is pushed with 6 * 150 / 100 = 9.
            const int32_t dir = d == 0 ? StreamRandom7(6) : GetHexDirection(n.x, n.y, o->x, o->y);
            PushUnitAway(o, kPushStrength[d] * u / 100, dir);
        }
        break;
    }
    case 16: TimeShift(n); break;
    case 19:
    case 22: {
        tjednotka* src = n.source;
        // Both types are centred on a living source and do nothing once it is gone.
        if (src == nullptr) break;
        // A vehicle's blast starts at ring 2 instead of 1.
        const int32_t x0 = src->kind == kKindVehicle ? 1 : 0;
        if (n.type == 19) {
            RingBlast(n, x0 + 1, x0 + 4, x0 + 5, 4, 0, src->kind == kKindVehicle);
            // The event and the scorch still need the source, so they come before destroy_unit;
            // the pointer is cleared after it because the impact outlives the object.
            raise_event1(3, src->number);
            ScorchAroundObject(src, 0, 0);
            view.AddExplosion(5, n.x, n.y);
            destroy_unit(src, true, false);
            n.source = nullptr;
        } else {
            ScaleBySourceUpgrade(n);
            RingBlast(n, x0 + 1, x0 + 5, x0 + 6, 5, 3, false);
            // The source is left out of its own blast and gets life 0 here, provided the hits on
            // others did not already remove it.
            if (THitList::Alive(src)) {
                src->life = 0;
                NoteObjectChange(src);
            }
        }
        break;
    }
    case 20: Radiation(n); break;
    case 21:
        --n.due;
        if (n.due <= 0) RemoveTimeLapseArea(n.x, n.y, n.damage.v[0]);
        break;
    case 23:
        // The wave uses its own fixed triple, whatever damage the shot carried.
        ScheduleImpactFrom(kBlastDuration, 24, n.source, 6, n.y, n.x, kBlastTriple);
        if (n.source_number > 0) raise_event3(12, n.source_number, n.x, n.y);
        // Only a single player game is stopped and flagged; the last tick of BlastWave brings the
        // speed back.
        if (MultiplayerGame == 0) {
            BlastSpeedHook().SaveAndStopGameSpeed();
            view.SetBlastFlag(true);
        }
        view.CentreViewOn(n.x, n.y);
        break;
    case 24: BlastWave(n); break;
    case 25: Fallout(n); break;
    case 27: {
        view.AddExplosion(12, n.x, n.y);
        ScorchAroundObject(nullptr, n.x, n.y);
        THitList list;
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t x = n.x + HexDirX[d], y = n.y + HexDirY[d];
            if (IsOutsideMap(x, y)) continue;
            tjednotka* o = Hex(x, y).unit;
            // The impact hex itself is left out, so the exploding stack does not hit itself. A
            // neighbouring oil stack is hit without an attacker and can explode in turn.
            if (o != nullptr && !(o->kind == kKindCrate && o->crate_type == 4)) list.Add(o, 1);
        }
        for (auto& [o, w] : list.items())
            if (THitList::Alive(o)) ApplyDamage(n.damage, o, -1, 1.0, nullptr, 1.0);
        break;
    }
    default: break;
    }
}

void BlastRingStep(tpendingimpact& n, int32_t r) {
    // Objects.
    std::vector<tjednotka*> hit;
    std::vector<int32_t> weight;
    tjednotka* centre = IsOutsideMap(n.x, n.y) ? nullptr : Hex(n.x, n.y).unit;
    // With an object on the centre, ring 0 takes that object alone; otherwise it searches like the
    // other rings.
    if (r == 0 && centre != nullptr) {
        hit.push_back(centre);
        weight.push_back(1000);
    } else {
        auto consider = [&](tjednotka* o) {
            if (o == nullptr || o->placed == 0 || InsideSomething(o)) return;
            if (o->number > 0 && !WithinTable(o, n.x, n.y)) return;
            const int32_t d = TableDistance(o, n.x, n.y);
            // The bands are 86 units wide and join without overlap: ring 2 takes 130 to 215. An
            // object that stays put is therefore met by one ring only.
            if (d <= kUnit * r - 43 || d > kUnit * r + 43) return;
            hit.push_back(o);
            // Falls evenly to 0 at 25 hexes (2150 units): 430 units, about 5 hexes, give 800, a
            // factor of 0.8.
            weight.push_back(R(static_cast<double>(kBlastRings * kUnit - d) * 1000 / (kBlastRings * kUnit)));
        };
        for (int32_t i = 0; i < ObjectCount; ++i) consider(ObjectTable[i]);
        for (tnegnode* q = NegativeObjects; q != nullptr; q = q->next) consider(q->obj);
    }
    for (size_t i = 0; i < hit.size(); ++i) {
        tjednotka* o = hit[i];
        // An earlier victim in this loop may have taken others with it, so each is checked again
        // just before its turn.
        if (!THitList::Alive(o)) continue;
        if (r <= kBlastKillRings) DestroyOutright(o);
        else ApplyDamage(n.damage, o, n.source_side, weight[i] / 1000.0, n.source, 1.0);
    }
    // Terrain.
    if (r == 0) {
        if (IsOutsideMap(n.x, n.y)) return;
        if (Hex(n.x, n.y).env != nullptr) {
            ClearEnvironmentAt(n.x, n.y);
            n.param = 100;
        }
        // The blast leaves its crater on the centre's ground node.
        int32_t gx = 0, gy = 0;
        HexToGraphicHex(n.x, n.y, gx, gy);
        ClearGroundAt(gx, gy);
        return;
    }
    // The band is measured in table units while ForRing walks hex steps, so hexes up to 3 rings
    // further out can still belong to it; the same band test as for objects sorts them.
    for (int32_t q = r; q <= r + 3; ++q)
        ForRing(n.x, n.y, q, [&](int32_t x, int32_t y) {
            if (IsOutsideMap(x, y)) return;
            const int32_t e = SightDistance(x - n.x, y - n.y);
            if (e <= kUnit * r - 43 || e > kUnit * r + 43) return;
            const double h = static_cast<double>(e) / kUnit;
            // Wear and tint fade with distance: at 4 hexes the wear is 100 / 2 = 50 and the tint
            // -60000 / 17, about -3529. Ring 0 has returned, so h is never 0.
            WearHexDensity(x, y, static_cast<int32_t>(100 / std::sqrt(h)));
            AddHexTint(x, y, R(-60000 / (h * h + 1)));
            if (Hex(x, y).env == nullptr) return;
            if (r <= kBlastKillRings) {
                ClearEnvironmentAt(x, y);
                n.param = 100;
            } else if (r < 20) {
                TransformTreeAt(x, y);
            }
        });
}

void ScorchAroundObject(tjednotka* o, int32_t x, int32_t y) {
    int32_t cx = x, cy = y;
    // Without an object the small scorch mark of a crate is used. Position (0, 0) means the
    // object's own place, so a call without an object must give real coordinates.
    int32_t kind = kKindCrate;
    if (o != nullptr) {
        kind = o->kind;
        if (x == 0 && y == 0) cx = o->x, cy = o->y;
    }
    // Flat damage straight through DamageObject, so defence and battle flags do not count and
    // nobody gets experience. It runs for each hex, so a building across two scorched hexes loses
    // 50 twice.
    auto scorch_hit = [&](int32_t hx, int32_t hy) {
        if (IsOutsideMap(hx, hy)) return;
        tjednotka* t = Hex(hx, hy).unit;
        if (t == nullptr || t == o) return;
        if (t->kind == kKindHuman) DamageObject(t, 100, 0, false);
        else if (t->kind == kKindVehicle || t->kind == kKindBuilding) DamageObject(t, 50, 0, false);
    };
    if (kind == kKindHuman || kind == kKindCrate) {
        WearHexDensity(cx, cy, 20);
        AddHexTint(cx, cy, -300);
        for (int32_t d = 0; d < 6; ++d) {
            WearHexDensity(cx + HexDirX[d], cy + HexDirY[d], 10);
            AddHexTint(cx + HexDirX[d], cy + HexDirY[d], -300);
        }
        RefreshTerrainRings(cx, cy, 1);
    } else if (kind == kKindVehicle) {
        WearHexDensity(cx, cy, 50);
        AddHexTint(cx, cy, -300);
        for (int32_t r = 1; r <= 2; ++r)
            ForRing(cx, cy, r, [&](int32_t hx, int32_t hy) {
                // Ring 1 wears by 20 and ring 2 by 10.
                WearHexDensity(hx, hy, 20 / r);
                AddHexTint(hx, hy, -300);
                scorch_hit(hx, hy);
            });
        RefreshTerrainRings(cx, cy, 2);
    } else if (kind == kKindBuilding) {
        ForEachCoveredHex(o, [&](int32_t hx, int32_t hy) {
            // Covers the building's own hexes; the building is skipped by scorch_hit, so only
            // others standing on them are hurt.
            WearHexDensity(hx, hy, 10);
            AddHexTint(hx, hy, -300);
            scorch_hit(hx, hy);
        });
        RefreshTerrainRings(cx, cy, 6);
    }
}

void TransformTreeAt(int32_t x, int32_t y) {
    if (IsOutsideMap(x, y)) return;
    tenvelement* e = Hex(x, y).env;
    // The range tests must come before the table is read. Sets not marked as destroyable keep
    // their look.
    if (e == nullptr || e->set < 1 || e->set > MaxEnviroments || !tdefenviroments.sets[e->set].destroy) return;
    uint8_t to = 45;
    switch (e->set) {
    case 4: to = 5; break;
    case 10: to = 31; break;
    case 22: to = 23; break;
    case 24: to = 25; break;
    default: break;
    }
    e->set = to;
    NoteSightTerrainChange();
    const int32_t frames = tdefenviroments.sets[to].count;
    // Elements count from 1, and a set without frames still yields element 1. The sprites are
    // loaded afterwards because set and element choose them.
    e->element = static_cast<uint8_t>(StreamRandom16(frames > 0 ? frames : 1) + 1);
    ObjMapHooks().LoadEnvironmentSprites(e);
    RemoveTemporarySightAt(-1, x, y);
}

void AddTimeLapseArea(int32_t x, int32_t y, int32_t r) {
    NoteTimeFieldsOnMap();
    for (int32_t q = 0; q <= r; ++q)
        ForRing(x, y, q, [](int32_t hx, int32_t hy) {
            // Each hex counts the areas over it, so overlapping areas can end one by one. The
            // count stops at 255 to stay within its field, and hexes off the map are passed over.
            if (thexcell* c = HexAt(hx, hy); c != nullptr && c->timelapse_sources < 255) ++c->timelapse_sources;
        });
}

void RemoveTimeLapseArea(int32_t x, int32_t y, int32_t r) {
    // Must get the same centre and radius as the matching add, or hexes keep a count that nothing
    // takes away.
    for (int32_t q = 0; q <= r; ++q)
        ForRing(x, y, q, [](int32_t hx, int32_t hy) {
            if (thexcell* c = HexAt(hx, hy); c != nullptr && c->timelapse_sources > 0) --c->timelapse_sources;
        });
}

void CountDownMines() {
    if (ActionStopped) return;
    int32_t k = 0;
    // The walk ends at the first mark of positive kind, so it relies on the timed marks standing
    // at the front of the list.
    while (k < MapMarkCount && MarkKind(MapMarks[k]) <= 0) {
        thexmark& m = MapMarks[k];
        const int8_t kind = MarkKind(m);
        if (kind >= -100 && kind <= -1) {
            // The timer is a negative kind counting up to 0: a mark at -2 becomes -1, then 0, and
            // goes off on the third call. Kinds below -100 do not count and stay as they are.
            m.kind = static_cast<uint8_t>(kind + 1);
            ++k;
            continue;
        }
        if (kind < -100) {
            ++k;
            continue;
        }
        // Kind 0: the charge goes off.
        const int32_t x = m.x, y = m.y;
        tjednotka* owner = GetObjectByNumber(m.owner);
        ResetHexGround(x, y);
        const int32_t v = GetChargeDamage(owner);
        ScheduleImpact(1, 13, owner, 6, x, y, tdamagetriple{{v, v, v}});
        const int32_t before = MapMarkCount;
        // RemoveMine counts from 1. When the mark goes, k stays, since the next one has moved into
        // its slot.
        ObjMapHooks().RemoveMine(k + 1);
        if (MapMarkCount == before) ++k; // never loop on a mark that stays
    }
}

} // namespace korv
