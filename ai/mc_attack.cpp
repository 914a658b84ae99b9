/*
 * Runs an attack task against the enemies of a registry. Creation binds the live registry, counts
 * the task in its attackCount and takes the members. A step waits until the registry's countdown
 * is 1; one decision then sends weak members to retreat and either ends the task, lets idle
 * members roam the guarded area, or marks the enemies and sends the others towards the first one.
 * The targets list remembers whose marks to take back at the next decision or when the task is
 * freed. A save names the registry by its id, and loading binds it again.
 */
#include "ai/mc_attack.h"

#include <algorithm>
#include <cmath>

#include "ai/mc_kind_common.h"
#include "ai/mc_registry.h"
#include "ai/mc_save_helpers.h"
#include "ai/mc_tasks.h"
#include "behaviour/orders.h"
#include "core/savestream.h"
#include "script/random_hexes.h"
#include "world/info/object_figures.h"
#include "world/objects/objects.h"
#include "world/units/allegiance.h"
#include "world/units/queries.h"
#include "world/economy/script_events.h"

namespace korv {

namespace {

// The result points into the record, so the shared option, save and load helpers work on the
// task's own fields; it must not outlive the record.
tmcretreat Retreat(tmcattack& a) {
    return {&a.areaDontLeave, &a.retreatLivesPeople, &a.retreatLivesVehicles,
            &a.areaRetreatPeople, &a.areaRetreatVehicles, &a.outOfFuel};
}

// Sets the side's mark to -1 on targets that still exist and are placed, then forgets the whole
// list, so a second call changes nothing.
void ResetMarks(tmcattack& a) {
    for (int32_t n : a.targets)
        if (tjednotka* o = GetObjectByNumber(n); o != nullptr && o->placed != 0 && a.side >= 0 && a.side < kSides)
            SetAttackMark(o, a.side, -1);
    a.targets.clear();
}

// A random free hex of the guarded area: up to 100 tries.
bool RandomFreeHex(const tareaspec& area, int32_t& x, int32_t& y) {
    if (area.kind == 0) return false;
    for (int32_t i = 0; i < 100; ++i) {
        if (area.kind == 1) RandomHexInArea(area.area, x, y);
        else RandomHexInRadius(area.x, area.y, area.radius, x, y);
        if (IsMcFreeHex(x, y)) return true;
    }
    // An area with few free hexes can fail although one exists. The member then gets no move and
    // may be tried again at the next decision.
    return false;
}

// The base attack priority of a human: its importance.
int32_t BaseAttackPriority(const tclovek* h) { return h->importance; }

void Decide(tmctask& t, tmcattack& a) {
    tmcregistry& r = *a.registry;
    ResetMarks(a);
    // Able members.
    tintset usable;
    int32_t counted = 0;
    for (int32_t n : a.members) {
        tjednotka* o = GetObjectByNumber(n);
        if (!IsMcUsable(o, r.side)) continue;
        // Counted before the life limits are applied: retreating members still keep the task
        // alive, though they take no part in the fight.
        ++counted;
        const bool human = o->kind == kKindHuman;
        // The limit itself still fights: with the default of 250, a human with life 249 retreats
        // and one with 250 stays.
        if (human && o->life < a.retreatLivesPeople) {
            ClearOrders(o);
            AppendMcAreaMove(o, 'M', a.areaRetreatPeople);
            continue;
        }
        if (o->kind == kKindVehicle && o->life < a.retreatLivesVehicles) {
            ClearOrders(o);
            AppendMcAreaMove(o, 'M', a.areaRetreatVehicles);
            continue;
        }
        AddToIntSet(usable, n);
    }
    // Enemies.
    tintset enemies;
    for (int32_t i = 0; i < r.registeredCount; ++i) {
        const int32_t n = r.registered[i];
        const tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr) continue;
        AddToIntSet(enemies, n);
        if (a.murder == 0 || IsReadyForOrders(o)) a.targets.push_back(n);
    }
    // While active is 1 an empty registry just means waiting. After first contact, no registered
    // enemy or no usable member ends the task unless noStop is set. The event carries the member
    // count, so 0 tells that no usable one is left.
    if (a.active == 0 && a.noStop == 0 && (r.registeredCount == 0 || counted == 0)) {
        raise_event2(kEvMcAttackDone, a.regId, counted);
        if (a.side < kSides)
            for (int32_t i = 0; i < enemies.count; ++i)
                if (tjednotka* o = GetObjectByNumber(enemies.values[i])) SetAttackMark(o, a.side, -1);
        KillMcTask(t.id);
        return;
    }
    // A limit of -1 turns the report off. Otherwise the event is raised again at each decision
    // while the vehicle stays below the limit.
    if (a.outOfFuel != -1)
        for (int32_t i = 0; i < usable.count; ++i)
            if (const tvehicle* v = AsVehicle(GetObjectByNumber(usable.values[i])); v != nullptr && v->fuel < a.outOfFuel)
                raise_event2(kEvMcAttackOutOfFuel, a.regId, v->number);
    // First contact is final: no later decision sets active back to 1, and the fight begins within
    // this same call.
    if (a.active == 1 && r.registeredCount > 0) a.active = 0;
    if (a.active == 1) {
        for (int32_t i = 0; i < usable.count; ++i) {
            tjednotka* o = GetObjectByNumber(usable.values[i]);
            int32_t x = 0, y = 0;
            // A member that still has orders is left alone, so its walk is not cut short.
            if (o->orders == nullptr && RandomFreeHex(r.areaToGuard, x, y)) AppendMcMove(o, 'a', x, y);
        }
        return;
    }
    // Fight.
    ClearStrength(a.strength);
    for (int32_t i = 0; i < usable.count; ++i) AddUnitStrength(a.strength, GetObjectByNumber(usable.values[i]));
    double w[3];
    CompareStrength(a.strength, r.strength, w);
    std::vector<double> values, bonus;
    for (int32_t i = 0; i < enemies.count; ++i) {
        const tjednotka* e = GetObjectByNumber(enemies.values[i]);
        values.push_back(McAttackEnemyValue(e, w));
        const tclovek* h = AsHuman(e);
        bonus.push_back(h != nullptr ? std::nearbyint(BaseAttackPriority(h) / 5.0) : 0.0);
    }
    const std::vector<int32_t> marks = McAttackMarks(values, bonus);
    if (a.side < kSides)
        for (int32_t i = 0; i < enemies.count; ++i)
            SetAttackMark(GetObjectByNumber(enemies.values[i]), a.side, static_cast<int16_t>(marks[i]));
    if (enemies.count == 0 || usable.count == 0) return;
    const tjednotka* first = GetObjectByNumber(enemies.values[0]);
    for (int32_t i = 0; i < usable.count; ++i) {
        tjednotka* o = GetObjectByNumber(usable.values[i]);
        if (o->kind != kKindHuman && o->kind != kKindVehicle) continue;
        // Unlike roaming, the fight replaces the orders each time, so the members follow the first
        // listed enemy to its present hex.
        ClearOrders(o);
        AppendMcMove(o, 'a', first->x, first->y);
    }
}

} // namespace

// With F = life x defence, G / H comes to F x G divided by the sum of the weights. Life 100,
// defence 2, attack 4, 0, 3 and weights 1, 1, 2 give F = 200, G = 10, H = 0.02 and a value of 500.
double McAttackEnemyValue(const tjednotka* enemy, const double own_weights[3]) {
    if (!HasUsableWeapon(enemy)) return -1;
    const tobjectfigures f = GetObjectParameters(enemy);
    const double F = static_cast<double>(enemy->life) * f.defence;
    if (F < 1) return 100;
    double G = 0, H = 0;
    for (int32_t j = 0; j < 3; ++j) {
        G += f.attack[j] * own_weights[j];
        H += own_weights[j] / F;
    }
    if (H == 0) return 100;
    const double v = G / H;
    // McAttackMarks looks for its best among values above 0, so an armed enemy worth 0 is lifted
    // to 1.
    return v == 0 ? 1 : v;
}

std::vector<int32_t> McAttackMarks(std::vector<double> values, const std::vector<double>& human_bonus) {
    std::vector<int32_t> marks(values.size(), 0);
    if (values.empty()) return marks;
    double bound = 0;
    size_t best = 0;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] > bound) {
            bound = values[i];
            best = i;
        }
    // Taken before unarmed values are replaced, so they all get the same one. With unarmed enemies
    // only, it is -1 and (-1 + 1) x 1.2 gives 0.
    const double best_value = values[best];
    double unarmed = 0;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == -1) {
            unarmed = (best_value + 1) * 1.2;
            values[i] = unarmed;
            best = i;
        }
    // Marks are percentages of this value. Values 50, 100 and -1 turn the last into 101 x 1.2 =
    // 121.2, and the marks without bonus are 41, 83 and 100.
    const double top = values[best];
    for (size_t i = 0; i < values.size(); ++i) {
        // Only unarmed enemies leave the best value at 0: each is as urgent
        // as the best, 100, instead of a division by zero.
        const double p = top != 0 ? std::nearbyint(100 / top * values[i]) : 100;
        const double with_bonus = p + (i < human_bonus.size() ? human_bonus[i] : 0);
        // Decide narrows the marks to int16_t, hence these bounds.
        marks[i] = static_cast<int32_t>(std::clamp(with_bonus, -32768.0, 32767.0));
    }
    return marks;
}

void McAttackCreate(int32_t slot, const tintlist& units, int32_t reg_id, const std::vector<tmcoption>& options) {
    tmctask& t = McTaskTable[slot];
    t.attackData = std::make_unique<tmcattack>();
    tmcattack& a = *t.attackData;
    a.id = t.id;
    a.regId = reg_id;
    a.registry = LiveRegistry(reg_id);
    if (a.registry != nullptr) {
        // Balanced by the decrement in McAttackFree. Without a live registry the task is still
        // created, and its first step ends it.
        ++a.registry->attackCount;
        a.side = a.registry->side;
    }
    a.members = TakeMembers(t.id, units, a.side);
    const tmcretreat rt = Retreat(a);
    for (const tmcoption& o : options) {
        if (ApplyRetreatOption(rt, o) || o.pair) continue;
        // A positive id sets the flag and its negative clears it, so of 10 followed by -10 the
        // later one wins.
        if (o.id == 10 || o.id == -10) a.noStop = o.id > 0 ? 1 : 0;
        else if (o.id == 12 || o.id == -12) a.murder = o.id > 0 ? 1 : 0;
    }
}

void McAttackStep(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    tmcattack* a = t.attackData.get();
    if (a == nullptr) return;
    if (LiveRegistry(a->regId) == nullptr || a->registry == nullptr) {
        raise_event2(kEvMcAttackDone, t.id, -1);
        KillMcTask(t.id);
        return;
    }
    if (a->registry->countdown != 1) return;
    Decide(t, *a);
}

void McAttackFree(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    tmcattack* a = t.attackData.get();
    if (a == nullptr) return;
    // Must come before the record is dropped, since the list of marked targets goes with it.
    ResetMarks(*a);
    if (a->registry != nullptr) --a->registry->attackCount;
    t.attackData.reset();
}

void McAttackSave(const tmcattack& a) {
    using namespace mckw;
    SaveKeywordInt(IDENT, a.id);
    SaveKeywordInt(SIDE, a.side);
    SaveKeywordInt(REGID, a.regId);
    SaveKeywordList(UNITS, a.members);
    SaveKeywordList(NEW_UNITS, a.targets);
    SaveRetreatAreas(Retreat(const_cast<tmcattack&>(a)));
    SaveKeywordInt(ACTIVE, a.active);
    SaveKeywordInt(OUT_OF_FUEL, a.outOfFuel);
    SaveKeywordInt(RETREAT_LIVES_PEOPLE, a.retreatLivesPeople);
    SaveKeywordInt(RETREAT_LIVES_VEHICLES, a.retreatLivesVehicles);
    SaveKeywordInt(NOSTOP, a.noStop);
    SaveKeywordInt(DEADUNIT, a.murder);
}

std::unique_ptr<tmcattack> McAttackLoad() {
    using namespace mckw;
    // A zeroed record: what the save does not name stays 0.
    auto a = std::make_unique<tmcattack>();
    // These fields have defaults other than 0 in the type, so they are cleared by hand.
    a->active = 0;
    a->retreatLivesPeople = a->retreatLivesVehicles = 0;
    a->outOfFuel = 0;
    const tmcretreat rt = Retreat(*a);
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        if (k == END_OF_SPECS) return a;
        if (LoadRetreatRecord(rt, k)) continue;
        switch (k) {
        case IDENT: a->id = LoadReadInt(); break;
        case SIDE: a->side = LoadIntIn(0, kSides - 1); break;
        case REGID:
            a->regId = LoadReadInt();
            a->registry = BindSavedRegistry(a->regId);
            break;
        case UNITS: LoadIntList(a->members); break;
        case NEW_UNITS: LoadIntList(a->targets); break;
        case ACTIVE: a->active = LoadFlag(); break;
        case NOSTOP: a->noStop = LoadFlag(); break;
        case DEADUNIT: a->murder = LoadFlag(); break;
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

} // namespace korv
