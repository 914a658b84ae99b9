#include "ai/mc_defend.h"

#include <algorithm>

#include "ai/mc_kind_common.h"
#include "ai/mc_registry.h"
#include "ai/mc_save_helpers.h"
#include "ai/mc_tasks.h"
#include "behaviour/combat/weapon_range.h"
#include "behaviour/orders.h"
#include "core/savestream.h"
#include "world/rules/def_people.h"
#include "world/rules/rulelinks.h"
#include "world/geometry/hex.h"
#include "world/info/object_figures.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

constexpr int32_t kGroups = 6;

tmcretreat Retreat(tmcdefend& d) {
    return {&d.areaDontLeave, &d.retreatLivesPeople, &d.retreatLivesVehicles,
            &d.areaRetreatPeople, &d.areaRetreatVehicles, nullptr};
}

// The human group of a class (1..6), 0 for classes the defence does not use.
int32_t HumanGroup(int32_t cls) {
    switch (cls) {
    case 1: return 1;
    case 5: case 8: case 9: return 2;
    case 3: return 3;
    case 2: case 4: return 4;
    case 11: case 15: return 5;
    case 12: case 16: case 17: return 6;
    default: return 0;
    }
}

bool IsCombatVehicle(const tvehicle* v) {
    return v != nullptr && v->vtype == 1 && v->range > 0 && v->weapon != 17 && v->weapon != 18;
}

// Manual control with a driver, remote with a controller, computer or apeman control.
bool CanMoveNow(const tvehicle* v) {
    switch (v->control) {
    case 1: return v->driver != nullptr;
    case 2: return v->controller != nullptr;
    case 3: case 4: return true;
    default: return false;
    }
}

// One decision's working sets, filled in candidate order.
struct TPools {
    tintset outside[kGroups + 1], inside[kGroups + 1];
    tintset readyVehicles, driverless;
    tintset firing, mannedBreastworks, emptyBunkers;
    tintset emptyBreastworks, mannedTraining, freePlaces;
};

// What people are retrained as on their way (the group they join).
constexpr int32_t kToSoldiers = 1, kToMechanics = 3;
// Retrained at a barracks (an armoury only where there is no barracks) as a
// soldier or the nation's special class.
constexpr int32_t kToBarracks = 7;

TMcWeaponRangeHook default_range_hook;
TMcWeaponRangeHook* range_hook = &default_range_hook;

class TDecision {
public:
    TDecision(tmctask& t, tmcdefend& d) : t_(t), d_(d), r_(*d.registry) {}

    void Run() {
        ClearStrength(d_.strength);
        d_.enough = 0;
        Classify();
        // Buildings that can fire now, then manned breastworks, count first.
        for (int32_t i = 0; i < pools_.firing.count && !d_.enough; ++i) {
            tjednotka* b = GetObjectByNumber(pools_.firing.values[i]);
            Add(b);
            CollectMcUnit(b);
            TakeCrew(b);
        }
        for (tintset* manned : {&pools_.mannedBreastworks, &pools_.mannedTraining})
            for (int32_t i = 0; i < manned->count && !d_.enough; ++i) {
                tjednotka* b = GetObjectByNumber(manned->values[i]);
                Add(b);
                TakeCrew(b);
            }
        SortByValue(pools_.readyVehicles);
        for (int32_t i = 0; i < pools_.readyVehicles.count && !d_.enough; ++i) {
            tjednotka* v = GetObjectByNumber(pools_.readyVehicles.values[i]);
            SendToAttack(v);
            Add(v);
            TakeCrew(v);
        }
        SortByValue(pools_.emptyBunkers);
        SortByValue(pools_.driverless);
        // Driverless vehicles: mechanics first, outside then inside; then
        // anyone, retrained as a mechanic on the way where allowed.
        static constexpr int32_t kSoldiers[] = {1}, kSpecial[] = {2}, kMechanics[] = {3};
        static constexpr int32_t kAnyone[] = {1, 2, 3, 4, 5, 6};
        for (const bool inside : {false, true}) {
            Man(pools_.emptyBunkers, kSoldiers, inside, 0);
            Man(pools_.emptyBreastworks, kSpecial, inside, 0);
            Man(pools_.freePlaces, kSpecial, inside, 0);
            Man(pools_.emptyBunkers, kSpecial, inside, 0);
            Man(pools_.emptyBreastworks, kSoldiers, inside, 0);
            Man(pools_.freePlaces, kSoldiers, inside, 0);
            Man(pools_.driverless, kMechanics, inside, 0);
        }
        const int32_t to_soldiers = d_.changeToSoldiers != 0 ? kToSoldiers : 0;
        for (const bool inside : {false, true}) {
            Man(pools_.driverless, kAnyone, inside, d_.changeToMechanics != 0 ? kToMechanics : 0);
            Man(pools_.emptyBunkers, kAnyone, inside, to_soldiers);
            Man(pools_.emptyBreastworks, kAnyone, inside, d_.changeToSoldiers != 0 ? kToBarracks : 0);
            Man(pools_.freePlaces, kAnyone, inside, 0);
        }
        // Infantry, outside then inside: fighters first, then the others.
        static constexpr int32_t kOrder[] = {5, 2, 1, 6, 3, 4};
        for (tintset* side : {pools_.outside, pools_.inside})
            for (int32_t g : kOrder)
                for (int32_t i = 0; i < side[g].count && !d_.enough; ++i) {
                    tjednotka* h = GetObjectByNumber(side[g].values[i]);
                    SendToAttack(h);
                    Add(h);
                }
    }

private:
    void Classify() {
        // The free own human on the map with the longest weapon range (the
        // first on ties) is the one tried in empty breastworks.
        for (int32_t n : d_.candidates) {
            const tclovek* h = AsHuman(GetObjectByNumber(n));
            if (h != nullptr && h->inside == nullptr && IsUnitFreeForMc(t_.id, h) && IsMcUsable(h, d_.side) &&
                (best_range_human_ == nullptr || h->range > best_range_human_->range))
                best_range_human_ = h;
        }
        for (int32_t n : d_.candidates) {
            tjednotka* o = GetObjectByNumber(n);
            if (!IsUnitFreeForMc(t_.id, o) || !IsMcUsable(o, d_.side)) continue;
            ClearOrders(o);
            if (tclovek* h = AsHuman(o)) {
                if (h->life < d_.retreatLivesPeople) {
                    AppendMcAreaMove(h, 'M', d_.areaRetreatPeople);
                    continue;
                }
                const int32_t g = HumanGroup(h->class_);
                if (g == 0) continue;
                if (h->inside == nullptr) AddToIntSet(pools_.outside[g], n);
                else if (AsBuilding(h->inside) != nullptr || !IsCombatVehicle(AsVehicle(h->inside)))
                    AddToIntSet(pools_.inside[g], n);
            } else if (tvehicle* v = AsVehicle(o); IsCombatVehicle(v)) {
                if (v->life < d_.retreatLivesVehicles) {
                    AppendMcAreaMove(v, 'M', d_.areaRetreatVehicles);
                    continue;
                }
                if (CanMoveNow(v)) AddToIntSet(pools_.readyVehicles, n);
                else if (v->control == 1) AddToIntSet(pools_.driverless, n);
            } else if (tbuilding* b = AsBuilding(o); b != nullptr && b->activity != 18) {
                const int32_t cls = BuildingClassOf(b);
                if (cls == 32 && EnemyInRange(b)) AddToIntSet(b->occupant_count > 0 ? pools_.firing : pools_.emptyBunkers, n);
                else if (cls == 33 && EnemyInRange(b)) AddToIntSet(pools_.firing, n);
                else if (cls == 31 && b->occupant_count > 0 && EnemyInRange(b->occupants[0]))
                    AddToIntSet(pools_.mannedBreastworks, n);
                else if (cls == 31 && b->occupant_count == 0 &&
                         WouldReachInside(b, best_range_human_, 1, ClassRange(1) + 1 + GetUpgradeValue(9, d_.side)))
                    AddToIntSet(pools_.emptyBreastworks, n);
                else if ((cls == 4 || cls == 5) &&
                         WouldReachInside(b, TraineeFor(b), TrainedClass(b, b->nation), TrainingRange(b))) {
                    if (b->occupant_count > 0) AddToIntSet(pools_.mannedTraining, n);
                    const int32_t free = std::min(RuleBuildingHumans(b->btype) - b->occupant_count, 5);
                    for (int32_t place = 0; place < free; ++place) AddToIntSet(pools_.freePlaces, n);
                }
            }
        }
    }

    // Whether a listed enemy is within the weapon range of the object.
    bool EnemyInRange(const tjednotka* o) const {
        if (o == nullptr) return false;
        for (int32_t i = 0; i < r_.registeredCount; ++i)
            if (const tjednotka* e = GetObjectByNumber(r_.registered[i]);
                e != nullptr && range_hook->InWeaponRange(o, e, o->min_range, o->range))
                return true;
        return false;
    }

    // Who is tried as the trainee of a training building: the best-ranged
    // free human, else its first occupant.
    const tclovek* TraineeFor(const tbuilding* b) const {
        if (best_range_human_ != nullptr) return best_range_human_;
        return b->occupant_count > 0 ? AsHuman(b->occupants[0]) : nullptr;
    }

    // Whether the human, put into the building with the class, would have a
    // listed enemy within `range` there. A building without a gun of its own
    // has no weapon class to measure by: its occupant's class decides.
    bool WouldReachInside(const tbuilding* b, const tclovek* h, int32_t cls, int32_t range) const {
        if (h == nullptr) return false;
        bool reach = false;
        LookAtPreview(b, h, cls, [&](const tjednotka*, const tclovek* soldier) {
            if (soldier == nullptr) return;
            for (int32_t i = 0; i < r_.registeredCount && !reach; ++i)
                if (const tjednotka* e = GetObjectByNumber(r_.registered[i]); e != nullptr)
                    reach = range_hook->InWeaponRange(soldier, e, soldier->min_range, range);
        });
        return reach;
    }

    // The first attack's range of a human class in the rules, 0 without.
    static int32_t ClassRange(int32_t cls) {
        if (cls < 1 || cls > MaxClasses || tdefhuman.classes[cls].attacks < 1) return 0;
        return tdefhuman.classes[cls].attack[1].range;
    }

    // The range of a human trained at an armoury or barracks: its class's
    // range, one more, and the side's upgrade of that class.
    int32_t TrainingRange(const tbuilding* b) const {
        const int32_t cls = TrainedClass(b, b->nation);
        const int32_t upgrade = cls == 5 ? 20 : cls == 9 ? 18 : cls == 1 ? 9 : 0;
        return ClassRange(cls) + 1 + (upgrade != 0 ? GetUpgradeValue(upgrade, d_.side) : 0);
    }

    // Highest value against the enemy first; equal values keep their order.
    void SortByValue(tintset& set) {
        int64_t value[kIntSetSize];
        for (int32_t i = 0; i < set.count; ++i) {
            int32_t s[3];
            ComputeObjectStrength(GetObjectByNumber(set.values[i]), s);
            value[i] = 0;
            for (int32_t j = 0; j < 3; ++j) value[i] += static_cast<int64_t>(s[j]) * r_.strength.CEFF[j];
        }
        int32_t index[kIntSetSize];
        for (int32_t i = 0; i < set.count; ++i) index[i] = i;
        std::stable_sort(index, index + set.count, [&](int32_t a, int32_t b) { return value[a] > value[b]; });
        int32_t sorted[kIntSetSize];
        for (int32_t i = 0; i < set.count; ++i) sorted[i] = set.values[index[i]];
        std::copy(sorted, sorted + set.count, set.values);
    }

    void Add(const tjednotka* o) {
        AddUnitStrength(d_.strength, o);
        d_.enough = CompareStrength(d_.strength, r_.strength) * 100 > d_.advantage ? 1 : 0;
    }

    struct TChoice {
        tclovek* human = nullptr;
        const tbuilding* school = nullptr; // where it retrains on the way
        int32_t cls = 0;                   // the class it ends with
        int32_t route = 0; // 0 on foot, 1 driving to the school, 2 driving all the way
    };

    // The hex of a human, or of what it is in.
    static void HexOf(const tclovek* h, int32_t& x, int32_t& y) {
        const tjednotka* at = h->inside != nullptr ? h->inside : h;
        x = at->x;
        y = at->y;
    }

    // The own ready building of one of the classes with the smallest detour
    // on the way from (x, y) to (tx, ty), when the detour is less than 25
    // hexes longer than the direct way; the first found on ties.
    const tbuilding* School(int32_t x, int32_t y, int32_t tx, int32_t ty, int32_t class_a, int32_t class_b) const {
        const int32_t direct = HexDistance(x, y, tx, ty);
        const tbuilding* best = nullptr;
        int32_t best_detour = 0;
        for (int32_t n = 1; n <= ObjectCount; ++n) {
            const tbuilding* b = AsBuilding(GetObjectByNumber(n));
            if (b == nullptr || b->side != d_.side || b->placed == 0 || !IsReady(b)) continue;
            const int32_t cls = BuildingClassOf(b);
            if (cls != class_a && cls != class_b) continue;
            const int32_t detour = HexDistance(x, y, b->x, b->y) + HexDistance(b->x, b->y, tx, ty);
            if (detour < direct + 25 && (best == nullptr || detour < best_detour)) {
                best = b;
                best_detour = detour;
            }
        }
        return best;
    }

    // The class a human trains to at an armoury (soldier) or a barracks (the
    // nation's special class once the side has researched it).
    int32_t TrainedClass(const tbuilding* b, int32_t nation) const {
        if (BuildingClassOf(b) != 5) return 1;
        if (nation == 1 && HasResearched(d_.side, 12)) return 5;
        if (nation == 2 && HasResearched(d_.side, 41)) return 8;
        if (nation == 3 && HasResearched(d_.side, 44)) return 9;
        return 1;
    }

    // The walking cost of a human to the target, through the school when
    // there is one; -1 for a human that cannot walk (speed 0), who is skipped.
    // A human in a vehicle that moves also weighs driving legs (130 per hex
    // over the vehicle's speed and 50 for each leg): by vehicle to the school
    // and on foot from there, or by vehicle all the way; the cheapest route
    // wins, the earlier on ties.
    static int32_t Cost(const tclovek* h, const tbuilding* school, int32_t tx, int32_t ty, int32_t& route) {
        route = 0;
        if (h->speed <= 0) return -1;
        int32_t x = 0, y = 0;
        HexOf(h, x, y);
        auto walk = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
            return HexDistance(ax, ay, bx, by) * 100 / h->speed;
        };
        const tvehicle* car = AsVehicle(h->inside);
        const int32_t car_speed = car != nullptr ? car->speed : 0;
        auto drive = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
            return HexDistance(ax, ay, bx, by) * 130 / car_speed + 50;
        };
        int32_t best = school == nullptr ? walk(x, y, tx, ty)
                                         : walk(x, y, school->x, school->y) + walk(school->x, school->y, tx, ty);
        if (car_speed <= 0) return best;
        if (school != nullptr) {
            const int32_t by_car_first = drive(x, y, school->x, school->y) + walk(school->x, school->y, tx, ty);
            if (by_car_first < best) {
                best = by_car_first;
                route = 1;
            }
        }
        const int32_t by_car = school == nullptr ? drive(x, y, tx, ty)
                                                 : drive(x, y, school->x, school->y) + drive(school->x, school->y, tx, ty);
        if (by_car < best) {
            best = by_car;
            route = 2;
        }
        return best;
    }

    // The cheapest member of the groups (outside or inside) for the target;
    // it leaves its group.
    template <size_t N>
    TChoice Choose(const tjednotka* target, const int32_t (&groups)[N], bool inside, int32_t retrain) {
        tintset* side = inside ? pools_.inside : pools_.outside;
        TChoice best;
        int32_t bound = 1000000, best_group = 0, best_index = -1;
        for (int32_t g : groups)
            for (int32_t i = 0; i < side[g].count; ++i) {
                tclovek* h = AsHuman(GetObjectByNumber(side[g].values[i]));
                if (h == nullptr) continue;
                TChoice c;
                c.human = h;
                c.cls = h->class_;
                const int32_t target_class = BuildingClassOf(target);
                if (target_class == 4 || target_class == 5) {
                    // A free place: the human enters and becomes a soldier there.
                    c.school = AsBuilding(target);
                    c.cls = 1;
                } else if (retrain == kToBarracks && g >= 5) {
                    continue; // apes and desert warriors train at no barracks
                } else if (retrain != 0 && g != (retrain == kToBarracks ? kToSoldiers : retrain) && g <= 4) {
                    int32_t x = 0, y = 0;
                    HexOf(h, x, y);
                    if (retrain == kToMechanics) {
                        c.school = School(x, y, target->x, target->y, 2, 3);
                        if (c.school != nullptr) c.cls = 3;
                    } else if (retrain == kToBarracks) {
                        c.school = School(x, y, target->x, target->y, 5, 5);
                        if (c.school == nullptr) c.school = School(x, y, target->x, target->y, 4, 4);
                        if (c.school != nullptr) c.cls = TrainedClass(c.school, c.school->nation);
                    } else {
                        c.school = School(x, y, target->x, target->y, 4, 5);
                        if (c.school != nullptr) c.cls = 1;
                    }
                }
                const int32_t cost = Cost(h, c.school, target->x, target->y, c.route);
                if (cost < 0 || cost >= bound) continue;
                bound = cost;
                best = c;
                best_group = g;
                best_index = i;
            }
        if (best_index >= 0) {
            tintset& set = side[best_group];
            set.values[best_index] = set.values[set.count - 1];
            --set.count;
        }
        return best;
    }

    // Walk the targets in order, each with the cheapest human; the walk
    // stops at the first target nobody can man. The manned ones leave the
    // front of the list.
    template <size_t N>
    void Man(tintset& targets, const int32_t (&groups)[N], bool inside, int32_t retrain) {
        int32_t manned = 0;
        for (; manned < targets.count && !d_.enough; ++manned) {
            tjednotka* v = GetObjectByNumber(targets.values[manned]);
            const TChoice c = Choose(v, groups, inside, retrain);
            if (c.human == nullptr) break;
            CollectMcUnit(c.human);
            CrewOrders(c, v);
            const tobjectfigures f = PreviewObjectParameters(v, c.human, c.cls != c.human->class_ ? c.cls : 0);
            AddStrengthOf(d_.strength, GetObjectCategory(v), UnitFigures(v->life, f));
            d_.enough = CompareStrength(d_.strength, r_.strength) * 100 > d_.advantage ? 1 : 0;
        }
        for (int32_t i = 0; i < manned; ++i) RemoveIntSetAt(1, targets);
    }

    // On foot to the target, through the school when there is one.
    static void Order(tjednotka* o, char code, int32_t target = 0, int32_t p4 = 0) {
        torder* order = AppendOrder(o, 1);
        order->code = code;
        order->p3 = target;
        order->p4 = p4;
    }

    // A drive to the hex five steps in front of the object, then out.
    static void DriveUpTo(tjednotka* o, const tjednotka* place) {
        const int32_t d = place->dir % 6;
        AppendMcMove(o, 'M', place->x + 5 * HexDirX[d], place->y + 5 * HexDirY[d]);
        Order(o, 'U');
    }

    // Orders to the human, or to its vehicle when it sits in one.
    static void CrewOrders(const TChoice& c, const tjednotka* target) {
        tclovek* h = c.human;
        tjednotka* car = AsVehicle(h->inside);
        tjednotka* o = car != nullptr ? car : static_cast<tjednotka*>(h);
        ClearOrders(o);
        if (c.route == 0 && car != nullptr) Order(o, 'U');
        else if (AsBuilding(h->inside) != nullptr) Order(o, 'u');
        if (c.school != nullptr) {
            if (c.route != 0) DriveUpTo(o, c.school);
            Order(o, 'e', c.school->number);
            if (c.cls != h->class_) Order(o, '!', 0, c.cls);
            if (c.school == target) return;
            Order(o, 'u');
            if (c.route == 2) Order(o, 'E', car->number);
        }
        if (c.route == 2) DriveUpTo(o, target);
        Order(o, AsBuilding(target) != nullptr ? 'e' : 'E', target->number);
    }

    // The crew still in one of the groups is taken and leaves its group: a
    // vehicle's driver, a building's occupants but the one in its sixth place.
    void TakeCrew(tjednotka* o) {
        if (tvehicle* v = AsVehicle(o)) {
            TakeFromGroups(v->driver);
        } else if (tbuilding* b = AsBuilding(o)) {
            for (int32_t i = 0; i < b->occupant_count && i < 16; ++i)
                if (i != 5) TakeFromGroups(b->occupants[i]);
        }
    }

    void TakeFromGroups(tjednotka* h) {
        if (h == nullptr) return;
        for (tintset* side : {pools_.outside, pools_.inside})
            for (int32_t g = 1; g <= kGroups; ++g)
                for (int32_t i = 0; i < side[g].count; ++i)
                    if (side[g].values[i] == h->number) {
                        CollectMcUnit(h);
                        side[g].values[i] = side[g].values[side[g].count - 1];
                        --side[g].count;
                        return;
                    }
    }

    // Takes the unit and sends it at the nearest listed enemy.
    void SendToAttack(tjednotka* o) {
        CollectMcUnit(o);
        ClearOrders(o);
        const tclovek* h = AsHuman(o);
        if (h != nullptr && AsBuilding(h->inside) != nullptr) AppendOrder(o, 1)->code = 'u';
        int32_t x = o->x, y = o->y;
        if (h != nullptr && h->inside != nullptr) {
            x = h->inside->x;
            y = h->inside->y;
        }
        const tjednotka* nearest = nullptr;
        int32_t best = 0;
        for (int32_t i = 0; i < r_.registeredCount; ++i) {
            const tjednotka* e = GetObjectByNumber(r_.registered[i]);
            if (e == nullptr) continue;
            const int32_t dist = HexDistance(x, y, e->x, e->y);
            if (nearest == nullptr || dist < best) {
                nearest = e;
                best = dist;
            }
        }
        if (nearest == nullptr) return;
        // People who are no fighters train on the way when a school is near it.
        const int32_t cls = h != nullptr ? h->class_ : 0;
        if (h != nullptr && cls != 1 && cls != 5 && cls != 8 && cls != 9 && cls != 15) {
            if (const tbuilding* school = School(x, y, nearest->x, nearest->y, 4, 5)) {
                torder* enter = AppendOrder(o, 1);
                enter->code = 'e';
                enter->p3 = school->number;
                const int32_t trained = TrainedClass(school, h->nation);
                if (trained != cls) {
                    torder* change = AppendOrder(o, 1);
                    change->code = '!';
                    change->p4 = trained;
                }
                return;
            }
        }
        AppendMcMove(o, 'a', nearest->x, nearest->y);
    }

    tmctask& t_;
    tmcdefend& d_;
    tmcregistry& r_;
    TPools pools_;
    const tclovek* best_range_human_ = nullptr;
};

} // namespace

bool TMcWeaponRangeHook::InWeaponRange(const tjednotka* o, const tjednotka* target, int32_t min_range,
                                       int32_t range) {
    return IsUnitInWeaponRange(const_cast<tjednotka*>(o), const_cast<tjednotka*>(target), min_range, range);
}

void SetMcWeaponRangeHook(TMcWeaponRangeHook* hook) { range_hook = hook != nullptr ? hook : &default_range_hook; }

void McDefendCreate(int32_t slot, const tintlist& units, int32_t reg_id, const std::vector<tmcoption>& options) {
    tmctask& t = McTaskTable[slot];
    t.defendData = std::make_unique<tmcdefend>();
    tmcdefend& d = *t.defendData;
    d.id = t.id;
    d.regId = reg_id;
    d.registry = LiveRegistry(reg_id);
    if (d.registry != nullptr) {
        ++d.registry->defendCount;
        d.side = d.registry->side;
    }
    for (int32_t n : units) {
        const tjednotka* o = GetObjectByNumber(n);
        if (o != nullptr && o->placed != 0 && o->side == d.side && d.candidates.size() < kIntSetSize)
            d.candidates.push_back(n);
    }
    const tmcretreat rt = Retreat(d);
    for (const tmcoption& o : options) {
        if (ApplyRetreatOption(rt, o)) continue;
        if (o.pair && o.has_value && o.id == 1) d.advantage = o.Int();
        else if (!o.pair && (o.id == 3 || o.id == -3)) d.changeToSoldiers = o.id > 0 ? 1 : 0;
        else if (!o.pair && (o.id == 4 || o.id == -4)) d.changeToMechanics = o.id > 0 ? 1 : 0;
    }
}

void McDefendStep(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    tmcdefend* d = t.defendData.get();
    if (d == nullptr) return;
    if (LiveRegistry(d->regId) == nullptr || d->registry == nullptr) {
        const int32_t id = t.id;
        KillMcTask(id);
        raise_event2(kEvMcDone, id, kMcDoneKilledByReg);
        return;
    }
    if (d->registry->countdown != 1) return;
    BeginMcUnitRefresh(slot);
    if (d->registry->strength.SUM > 0) TDecision(t, *d).Run();
    EndMcUnitRefresh(slot);
}

void McDefendFree(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    tmcdefend* d = t.defendData.get();
    if (d == nullptr) return;
    if (d->registry != nullptr) --d->registry->defendCount;
    t.defendData.reset();
}

void McDefendSave(const tmcdefend& d) {
    using namespace mckw;
    SaveKeywordInt(IDENT, d.id);
    SaveKeywordInt(SIDE, d.side);
    SaveKeywordInt(REGID, d.regId);
    SaveKeywordList(UNITS, d.candidates);
    SaveStrength(d.strength);
    SaveKeywordInt(ENOUGH, d.enough);
    SaveKeywordInt(ADVANTAGE, d.advantage);
    SaveKeywordInt(CHANGE_TO_SOLDIERS, d.changeToSoldiers);
    SaveKeywordInt(CHANGE_TO_MECHANICS, d.changeToMechanics);
    SaveRetreatAreas(Retreat(const_cast<tmcdefend&>(d)));
    SaveKeywordInt(RETREAT_LIVES_PEOPLE, d.retreatLivesPeople);
    SaveKeywordInt(RETREAT_LIVES_VEHICLES, d.retreatLivesVehicles);
}

std::unique_ptr<tmcdefend> McDefendLoad() {
    using namespace mckw;
    auto d = std::make_unique<tmcdefend>();
    d->advantage = 0;
    d->changeToSoldiers = d->changeToMechanics = 0;
    d->retreatLivesPeople = d->retreatLivesVehicles = 0;
    const tmcretreat rt = Retreat(*d);
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        if (k == END_OF_SPECS) return d;
        if (LoadRetreatRecord(rt, k)) continue;
        switch (k) {
        case IDENT: d->id = LoadReadInt(); break;
        case SIDE: d->side = LoadIntIn(0, kSides - 1); break;
        case REGID:
            d->regId = LoadReadInt();
            d->registry = BindSavedRegistry(d->regId);
            break;
        case UNITS: LoadIntList(d->candidates); break;
        case STRENGTH: LoadStrength(d->strength); break;
        case ENOUGH: d->enough = LoadFlag(); break;
        case ADVANTAGE: d->advantage = LoadReadInt(); break;
        case CHANGE_TO_SOLDIERS: d->changeToSoldiers = LoadFlag(); break;
        case CHANGE_TO_MECHANICS: d->changeToMechanics = LoadFlag(); break;
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

} // namespace korv
