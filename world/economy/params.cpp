/*
 * Computes the derived figures of humans, vehicles and buildings, such as speed, defence, sight,
 * damage and range, from the rule tables, skills and side upgrades. RecalcObjectParams chooses the
 * routine by object type; the Get functions work out single values, and the Recalc routines store
 * them in the object. Changes spread from there: a human refreshes the vehicles it controls, and a
 * building refreshes its base. A controller's vehicle count must be stored before its vehicles are
 * recalculated, since their skill depends on it.
 */
#include "world/economy/params.h"

#include <string>
#include <vector>

#include "platform/error.h"

#include "world/economy/bases.h"
#include "world/economy/extensions.h"
#include "world/objects/contained_humans.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/params_math.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"
#include "world/units/placement.h"
#include "world/units/queries.h"
#include "world/units/visibility.h"
#include "world/economy/work_rates.h"

namespace korv {

// While this is set the three routines for humans, vehicles and buildings return at once and leave
// the old figures, so a recalculation is due after it is released. RecalcWorldState lifts it for
// its own run.
bool RecalcLock = false;

namespace {

TWorkRates g_no_rates;
TWorkRateHook* g_rates = &g_no_rates;

// Class numbers start at 1. A number outside the table gives null, which callers treat as a human
// without class bonuses or attacks.
const tdefclass* ClassOf(const tclovek* h) {
    return h->class_ >= 1 && h->class_ <= MaxClasses ? &tdefhuman.classes[h->class_] : nullptr;
}
// Attacks are counted from 1 as well. The number must fit both the count the class declares and
// the size of its array, otherwise the human has no attack.
const tdefattack* ActiveAttack(const tclovek* h) {
    const tdefclass* c = ClassOf(h);
    if (c == nullptr || c->attacks < 1 || h->active_attack < 1 || h->active_attack > c->attacks ||
        h->active_attack > MaxClassAttacks)
        return nullptr;
    return &c->attack[h->active_attack];
}
const tdefchassis* ChassisOf(const tvehicle* v) {
    return v->chassis >= 1 && v->chassis <= MaxChassis ? &tdefvehicles.chassis[v->chassis] : nullptr;
}
const tdefweapon* WeaponOf(int32_t w) { return w >= 1 && w <= MaxWeapons ? &tdefvehicles.weapons[w] : nullptr; }
// The vehicle's weapon when it counts: defined and the vehicle has fuel.
const tdefweapon* CountingWeapon(const tvehicle* v) {
    const tdefweapon* w = WeaponOf(v->weapon);
    return w != nullptr && w->has_attack && v->out_of_fuel == 0 ? w : nullptr;
}
const tdefbuilding* KindOf(const tbuilding* b) {
    return b->btype >= 1 && b->btype <= MaxBuildings ? &tdefbuildings.buildings[b->btype] : nullptr;
}

int32_t Up(int32_t u, int32_t side) { return GetUpgradeValue(u, side); }
bool OneOf(int32_t w, std::initializer_list<int32_t> l) {
    for (int32_t x : l)
        if (x == w) return true;
    return false;
}

const tclovek* Driver(const tvehicle* v) { return AsHuman(v->driver); }
const tclovek* Controller(const tvehicle* v) { return AsHuman(v->controller); }
// The remote skill of a controller: upgrade 32 + its skill value 3 less
// two for each further vehicle it controls.
int32_t RemoteSkill(const tvehicle* v, const tclovek* c) {
    // With upgrade 5, skill value 6 and three vehicles the result is 5 + 6 - 4 = 7 for each of
    // them. The cast keeps the subtraction signed.
    return Up(32, v->side) + GetSkillValue(c, 3) - 2 * (static_cast<int32_t>(c->remote_count) - 1);
}

int32_t BuildingClassOfContainer(const tclovek* h) { return BuildingClassOf(h->inside); }

// After a recalculation the link weapon rejoins its group and the
// time-lapse weapon refreshes its field.
void RelinkWeaponEffects(tjednotka* o, int32_t weapon) {
    if (weapon == 10) ObjMapHooks().LinkWeapon10Group(o);
    else if (weapon == 49) ObjMapHooks().RefreshTimeLapseField(o);
}

// The vehicle leaves the map before its figures change and returns afterwards, so removal works
// with the old figures and placement with the new ones.
void TakeOffAndRecalc(tvehicle* v, bool drop_controller) {
    RemoveUnitWithTarget(v, true);
    if (drop_controller) v->controller = nullptr;
    RecalcVehicleParams(v);
    PlaceUnitWithTarget(v, true);
}

} // namespace

void SetWorkRateHook(TWorkRateHook* hook) { g_rates = hook != nullptr ? hook : &g_no_rates; }

// Any multiplayer game counts, and so does a single-player mission that names no campaign.
// Shooting from buildings and towers gets a larger range bonus then.
bool IsFreeGame() { return MultiplayerGame != 0 || !WorldLinks().MissionNamesCampaign(); }

// --- Skills ---

int32_t GetSkillValue(const tclovek* h, int32_t s) {
    if (h == nullptr || s < 1 || s > 4) return 0;
    const int32_t v = h->skill[s - 1];
    // The skill that matches the human's class type counts double: level 4 is worth 8 to its own
    // class and 4 to the others.
    return GetHumanClassType(h) == s ? 2 * v : v;
}

int32_t GetSkillSum(const tclovek* h) {
    int32_t sum = 0;
    for (int32_t s = 1; s <= 4; ++s) sum += GetSkillValue(h, s);
    return sum;
}

// Uses the plain level of skill 4, without the doubling that GetSkillValue applies.
double GetSkill4Factor(const tclovek* h) { return F8(h != nullptr ? h->skill[3] : 0); }

// --- Humans ---

int32_t GetHumanSpeed(const tclovek* h) {
    const tdefclass* c = ClassOf(h);
    const int32_t s = h->attr[1] + (c != nullptr ? c->speed_bonus : 0);
    return s < 1 ? 1 : s;
}

int32_t GetHumanDefence(const tclovek* h) {
    const tdefclass* c = ClassOf(h);
    int32_t d = h->attr[0];
    if (HasResearched(h->side, 5) && h->nation == 2) d = UpgradeProduct(d, Up(44, h->side));
    const int32_t sum = GetSkillSum(h);
    // The skill sum counts up to 50, which is what four skills of 10 give with one doubled: 30 +
    // 20. The class armour is added after the scaling, so skills do not multiply it.
    return RoundProduct(d, F4(sum < 50 ? sum : 50)) + (c != nullptr ? c->armor_bonus : 0);
}

int32_t GetHumanSight(const tclovek* h, int32_t kind) {
    // A sight of -1 means the human sees nothing. This applies at a life of 250 or less, unless
    // wounds are ignored, and during a stun at any life.
    if ((h->life <= 250 && !IgnoresWounds(h)) || h->stun_time > 0) return -1;
    const tdefclass* c = ClassOf(h);
    int32_t s = Up(30, h->side) + (c != nullptr ? c->sight_bonus : 0);
    if (kind == 3) s += Up(20, h->side);
    if (kind == 4) s += Up(18, h->side);
    return s;
}

// Attack kind comes first because sight, damage and range depend on it. The controlled vehicles
// come after the human's own figures.
void RecalcHumanParams(tclovek* h) {
    if (RecalcLock || h == nullptr) return;
    RequestInfoRefresh(h, false);
    const tdefattack* a = ActiveAttack(h);
    const int32_t kind = a != nullptr ? a->anim[1] : 0;
    h->attack_kind = static_cast<uint8_t>(kind);
    h->speed = GetHumanSpeed(h);
    h->defence = GetHumanDefence(h);
    h->sight = GetHumanSight(h, kind);
    h->stealth = 0;
    if (h->crawl != 0) {
        h->stealth = 255;
        // Crawling costs 2 sight but does not use up the last of it: 3 becomes 1, while 2 stays 2
        // and a blind -1 is not lowered further.
        if (h->sight > 2) h->sight -= 2;
    }
    // Damage normally grows with skill 1; attack kind 26 uses skill 2 instead.
    const int32_t skill = GetSkillValue(h, kind == 26 ? 2 : 1);
    for (int32_t n = 0; n < 3; ++n) h->damage[n] = a != nullptr ? RoundProduct(a->damage[n], F8(skill)) : 0;
    if (kind == 19) {
        for (int32_t& d : h->damage) d = UpgradeProduct(d, Up(16, h->side));
    } else if (kind == 1 || kind == 5) {
        // For these kinds only the second and third damage values are upgraded; the first keeps
        // its skill-scaled value.
        h->damage[1] = UpgradeProduct(h->damage[1], Up(10, h->side));
        h->damage[2] = UpgradeProduct(h->damage[2], Up(10, h->side));
    }
    const int32_t ct = GetHumanClassType(h);
    // Class types 2 to 4 ask the hook for their rate; the rest get a fixed 1.
    h->work_rate = (ct >= 2 && ct <= 4) ? g_rates->WorkRate(h, ct) : 1;
    if (a != nullptr) {
        uint8_t range = static_cast<uint8_t>(a->range);
        h->min_range = static_cast<uint8_t>(a->min_range);
        if (kind == 3) range = static_cast<uint8_t>(range + Up(20, h->side));
        else if (kind == 4) range = static_cast<uint8_t>(range + Up(18, h->side));
        else if (kind == 1 || kind == 5) range = static_cast<uint8_t>(range + Up(9, h->side));
        // A human shooting from one of these buildings gains 4 range in a free game and 2 in the
        // campaign, so the human must be recalculated after entering or leaving.
        if (OneOf(BuildingClassOfContainer(h), {4, 5, 31, 35})) range = static_cast<uint8_t>(range + (IsFreeGame() ? 4 : 2));
        h->range = range;
    } else {
        h->min_range = h->range = 0;
        h->attack_kind = 0;
    }
    RecalcInBuildingMarks();
    // Remote control uses this human's skill 3, so a change here alters speed, defence and damage
    // of the vehicles it steers.
    if (h->remote_count > 0) RefreshControlledVehicles(h);
    if (h->class_ == 14 && h->tamer != nullptr) ObjMapHooks().RecolourToSide(h, h->tamer->side);
    RefreshObjectSight(h); // a human on the map sees with its new figures at once
}

// --- Vehicles ---

int32_t GetVehicleSpeed(const tvehicle* v) {
    // For vtype 1 the engine upgrade is applied first, then the factor of whoever or whatever
    // controls the vehicle, then the upgrade for movement 5 and 6. Each step rounds, so changing
    // the order can change the result.
    const tdefchassis* ch = ChassisOf(v);
    int32_t x = ch != nullptr ? ch->speed : 0;
    const int32_t side = v->side;
    switch (v->vtype) {
    case 1: {
        if (v->engine == 1) x = UpgradeProduct(x, Up(5, side));
        else if (v->engine == 2) x = UpgradeProduct(x, Up(4, side));
        else if (v->engine == 3) x = UpgradeProduct(x, Up(21, side));
        const tclovek* d = Driver(v);
        const tclovek* c = Controller(v);
        if (v->control == 1 && d != nullptr) x = RoundProduct(x, F2(GetSkillValue(d, 3)));
        else if (v->control == 2 && c != nullptr) x = RoundProduct(x, F2(RemoteSkill(v, c)));
        else if (v->control == 3) x = RoundProduct(x, F2(Up(27, side)));
        else if (v->control == 5) x = RoundProduct(x, F2(Up(43, side)));
        if (v->movement == 5 || v->movement == 6) x = UpgradeProduct(x, Up(28, side));
        return x;
    }
    case 2: return UpgradeProduct(x, Up(21, side));
    case 3:
        // Control 3 on this vtype has no skill behind it and is scaled as skill 0; control 4 uses
        // the driver's skill 4.
        if (v->control == 3) return RoundProduct(x, F2(0));
        if (v->control == 4 && Driver(v) != nullptr) return RoundProduct(x, F2(GetSkillValue(Driver(v), 4)));
        return x;
    default: return x;
    }
}

int32_t GetVehicleDefence(const tvehicle* v) {
    const tdefchassis* ch = ChassisOf(v);
    int32_t x = ch != nullptr ? ch->defend : 0;
    const int32_t side = v->side;
    switch (v->vtype) {
    case 1:
        if (v->movement == 5 || v->movement == 6) x = UpgradeProduct(x, Up(17, side));
        // An empty vehicle with control 1 keeps half its defence. The same missing driver leaves
        // speed unscaled, but brings damage to 0 and sight to -1.
        if (v->control == 1) return Driver(v) != nullptr ? RoundProduct(x, F6(GetSkillValue(Driver(v), 3))) : x / 2;
        if (v->control == 2) return Controller(v) != nullptr ? RoundProduct(x, F6(RemoteSkill(v, Controller(v)))) : x;
        if (v->control == 3) return RoundProduct(x, F6(Up(27, side)));
        if (v->control == 5) return RoundProduct(x, F6(Up(43, side)));
        return x;
    case 2: return RoundProduct(x, F6(Up(27, side)));
    case 3:
        if (v->control == 3) return RoundProduct(x, F6(0));
        if (v->control == 4 && Driver(v) != nullptr) return RoundProduct(x, F6(GetSkillValue(Driver(v), 4)));
        return x;
    default: return x;
    }
}

int32_t GetVehicleSight(const tvehicle* v) {
    const tdefweapon* w = WeaponOf(v->weapon);
    // Weapon numbers below 2 do not decide sight, and the vehicle then sees 9.
    int32_t s = (v->weapon >= 2 && w != nullptr) ? w->sight : 9;
    // A table value below -1 is no distance but a sign that sight comes from upgrade 31.
    if (s < -1) s = Up(31, v->side);
    if (v->life <= 250) return -1;
    if (v->vtype == 1) {
        if (v->control == 1 && Driver(v) == nullptr) return -1;
        // A controller is not enough for sight: without a working remote link the vehicle is
        // blind, even though its other figures still use the controller's skill.
        if (v->control == 2) return HasRemoteLink(v) ? s + Up(33, v->side) : -1;
        if (v->control == 3) return s + Up(26, v->side);
    } else if (v->vtype == 3) {
        if (v->control == 4 && Driver(v) == nullptr) return -1;
    }
    return s;
}

// n runs from 1 to 3, while the arrays start at 0. Without a counting weapon, which includes
// running out of fuel, the damage is 0.
int32_t GetVehicleDamage(const tvehicle* v, int32_t n) {
    const tdefweapon* w = CountingWeapon(v);
    if (w == nullptr || n < 1 || n > 3) return 0;
    int32_t x = w->attack.damage[n - 1];
    if (v->weapon == 9 || v->weapon == 10) x = UpgradeProduct(x, Up(34, v->side));
    if (v->vtype == 1) {
        if (v->control == 1) return Driver(v) != nullptr ? RoundProduct(x, F6(GetSkillValue(Driver(v), 3))) : 0;
        if (v->control == 2) return Controller(v) != nullptr ? RoundProduct(x, F6(RemoteSkill(v, Controller(v)))) : x;
        if (v->control == 3) return RoundProduct(x, F6(Up(27, v->side)));
        if (v->control == 5) return RoundProduct(x, F6(Up(43, v->side)));
        return x;
    }
    if (v->vtype == 3) {
        if (v->control == 3) return RoundProduct(x, F6(0));
        if (v->control == 4 && Driver(v) != nullptr) return RoundProduct(x, F6(GetSkillValue(Driver(v), 4)));
    }
    return x;
}

int32_t GetVehicleControlSkill(const tvehicle* v) {
    switch (v->control) {
    case 1: return Driver(v) != nullptr ? GetSkillValue(Driver(v), 3) : 0;
    case 2:
        if (Controller(v) == nullptr) return 0;
        // The same sum as RemoteSkill in another form: for three vehicles -6 + 2 is -4, two for
        // each vehicle after the first.
        return Up(32, v->side) + GetSkillValue(Controller(v), 3) - 2 * Controller(v)->remote_count + 2;
    case 3: return Up(27, v->side);
    case 4: return Driver(v) != nullptr ? GetSkillValue(Driver(v), 4) : 0;
    case 5: return Up(43, v->side);
    default: return 0;
    }
}

// Damage is computed per value first and then raised by attack kind, by vtype and by weapon. These
// upgrades stack, so a vehicle that meets several conditions is multiplied several times.
void RecalcVehicleParams(tvehicle* v) {
    if (RecalcLock || v == nullptr) return;
    RequestInfoRefresh(v, false);
    const tdefweapon* w = CountingWeapon(v);
    v->attack_kind = w != nullptr ? w->attack.anim[1] : 0;
    // Without fuel only sizes 3 and 4 still move, at 5 and 3, whatever the chassis or driver would
    // allow.
    if (v->out_of_fuel != 0) v->speed = v->size == 3 ? 5 : (v->size == 4 ? 3 : 0);
    else v->speed = GetVehicleSpeed(v);
    v->defence = GetVehicleDefence(v);
    v->sight = GetVehicleSight(v);
    v->stealth = 0;
    for (int32_t n = 1; n <= 3; ++n) v->damage[n - 1] = GetVehicleDamage(v, n);
    if (v->attack_kind == 19 || v->attack_kind == 22)
        for (int32_t& d : v->damage) d = UpgradeProduct(d, Up(16, v->side));
    if (v->vtype == 2)
        for (int32_t& d : v->damage) d = UpgradeProduct(d, Up(15, v->side));
    if (OneOf(v->weapon, {3, 5, 6, 23, 27, 44, 46}))
        for (int32_t& d : v->damage) d = UpgradeProduct(d, Up(12, v->side));
    if (w != nullptr) {
        v->min_range = static_cast<uint8_t>(w->attack.min_range);
        uint8_t range = static_cast<uint8_t>(w->attack.range);
        if (OneOf(v->weapon, {7, 28, 45})) range = static_cast<uint8_t>(range + Up(13, v->side));
        else if (OneOf(v->weapon, {8, 48})) range = static_cast<uint8_t>(UpgradeProduct(Up(48, v->side), range));
        else if (OneOf(v->weapon, {9, 10})) range = static_cast<uint8_t>(range + Up(49, v->side));
        v->range = range;
        v->attack_kind = w->attack.anim[1];
    } else {
        v->min_range = v->range = v->attack_kind = 0;
    }
    RelinkWeaponEffects(v, v->weapon);
    RefreshObjectSight(v); // a vehicle on the map sees with its new figures at once
}

// --- Buildings ---

int32_t GetBuildingDefence(const tbuilding* b) {
    const tdefbuilding* k = KindOf(b);
    // Reads the level as it stands. RecalcBuildingParams raises it by upgrade 7 during its run, so
    // a call from elsewhere gives the defence without that upgrade.
    return RoundProduct(k != nullptr ? k->defense : 0, F8(b->level));
}

// A class 33 tower fires with upgrade 27 and needs nobody inside. Class 32 depends on the skill 1
// of the occupant in the first slot and does no damage when empty; a first slot without a human
// counts as skill 0.
int32_t GetTurretDamage(const tbuilding* b, int32_t n) {
    const int32_t cls = KindClass(b);
    const tdefweapon* w = WeaponOf(b->turret_weapon);
    if ((cls != 32 && cls != 33) || w == nullptr || n < 1 || n > 3) return 0;
    const int32_t x = w->attack.damage[n - 1];
    int32_t d;
    if (cls == 33) {
        d = RoundProduct(x, F6(Up(27, b->side)));
    } else {
        const tclovek* first = b->occupant_count > 0 ? AsHuman(b->occupants[0]) : nullptr;
        if (b->occupant_count == 0) return 0;
        d = RoundProduct(x, F6(first != nullptr ? GetSkillValue(first, 1) : 0));
    }
    if (OneOf(b->turret_weapon, {3, 5, 6, 23, 27, 44, 46})) d = UpgradeProduct(d, Up(12, b->side));
    return d;
}

// The interval shrinks as the upgrade grows. For classes 26 to 28 it is 100 at the starting value
// of upgrade 3 and 50 at twice that. Class 29 with an upgrade of 200 gives 10000 / 200 = 50. An
// upgrade of 0 keeps the current duration, which avoids dividing by zero.
int32_t GetBuildingWorkInterval(const tbuilding* b) {
    const int32_t cls = KindClass(b);
    if (cls >= 26 && cls <= 28) {
        const int32_t cur = Up(3, b->side);
        if (cur == 0) return b->act_duration;
        return RoundProduct(1, static_cast<long double>(100) * RuleUpgradeLevel(3, 0) / cur);
    }
    if (cls == 29 || cls == 30) {
        const int32_t u = Up(cls == 29 ? 1 : 22, b->side);
        if (u == 0) return b->act_duration;
        return RoundProduct(1, static_cast<long double>(cls == 29 ? 10000 : 40000) / u);
    }
    return b->act_duration;
}

void RecalcBuildingParams(tbuilding* b) {
    if (RecalcLock || b == nullptr) return;
    RequestInfoRefresh(b, false);
    const tdefbuilding* k = KindOf(b);
    const int32_t cls = KindClass(b);
    const auto raise = static_cast<uint8_t>(Up(7, b->side));
    // The level is raised only for this run and lowered again near the end, so a return in between
    // would leave the upgrade in it for good. Byte arithmetic wraps both ways: 250 + 10 becomes 4,
    // and 4 - 10 is 250 again.
    b->level = static_cast<uint8_t>(b->level + raise);
    const bool tower = cls == 32 || cls == 33;
    const tdefweapon* w = tower ? WeaponOf(b->turret_weapon) : nullptr;
    b->attack_kind = w != nullptr ? w->attack.anim[1] : 0;
    b->speed = 0;
    b->defence = GetBuildingDefence(b);
    const bool manned = b->occupant_count > 0 && b->life > 250;
    if (b->activity == 56) {
        b->sight = 3;
    } else if (tower) {
        // Class 32 sees only with someone inside. Class 33 sees unmanned too, except while under
        // construction. Either needs a life above 250.
        if ((b->occupant_count > 0 || (cls == 33 && b->activity != 18)) && b->life > 250) {
            int32_t s = 5;
            if (b->turret_weapon > 1 && w != nullptr) {
                s = w->sight;
                if (s < -1) s = Up(31, b->side);
                // A tower sees one hex further than its weapon's sight of, say, 8, giving 9; a
                // sight of 0 or -1 gains nothing.
                if (s > 0) s += 1;
            }
            b->sight = s;
        } else {
            b->sight = 0;
        }
    } else {
        b->sight = manned ? 7 : 0;
    }
    // These buildings see through their occupants and replace the sight set above. Class 31 takes
    // the first occupant's sight plus 1, the others the best human's plus 1, so occupants should
    // be recalculated before the building.
    if (manned && OneOf(cls, {4, 5, 31, 35})) {
        if (cls == 31) {
            b->sight = b->occupants[0] != nullptr ? b->occupants[0]->sight + 1 : 1;
        } else {
            int32_t best = 0;
            for (int32_t i = 0; i < b->occupant_count && i < 16; ++i)
                if (AsHuman(b->occupants[i]) != nullptr && b->occupants[i]->sight > best) best = b->occupants[i]->sight;
            b->sight = best + 1;
        }
    }
    RecalcInBuildingMarks();
    for (int32_t n = 1; n <= 3; ++n) b->damage[n - 1] = GetTurretDamage(b, n);
    b->stealth = 0;
    if (k != nullptr && k->has_attack) {
        b->min_range = b->range = b->attack_kind = 0;
    } else if (tower && w != nullptr) {
        b->min_range = static_cast<uint8_t>(w->attack.min_range);
        uint8_t range = static_cast<uint8_t>(w->attack.range);
        b->attack_kind = w->attack.anim[1];
        if (OneOf(b->turret_weapon, {7, 28, 45})) range = static_cast<uint8_t>(range + Up(13, b->side));
        else if (OneOf(b->turret_weapon, {8, 48})) range = static_cast<uint8_t>(UpgradeProduct(Up(48, b->side), range));
        // The tower bonus lengthens an existing range only; a range of 0 stays 0.
        if (range > 0) range = static_cast<uint8_t>(range + (IsFreeGame() ? 3 : 1));
        if (OneOf(b->turret_weapon, {9, 10})) range = static_cast<uint8_t>(range + Up(49, b->side));
        b->range = range;
    } else {
        b->min_range = b->range = b->attack_kind = 0;
    }
    // During activity 18 the duration belongs to the construction, so the work interval must not
    // overwrite it.
    if (cls >= 26 && cls <= 30 && b->activity != 18) b->act_duration = GetBuildingWorkInterval(b);
    RecalcBase(b->base);
    RelinkWeaponEffects(b, b->turret_weapon);
    b->level = static_cast<uint8_t>(b->level - raise);
    RefreshObjectSight(b); // a building on the map sees with its new figures at once
}

// --- Dispatch ---

void RecalcObjectParams(tjednotka* o) {
    if (tclovek* h = AsHuman(o)) RecalcHumanParams(h);
    else if (tvehicle* v = AsVehicle(o)) RecalcVehicleParams(v);
    else if (tbuilding* b = AsBuilding(o)) RecalcBuildingParams(b);
}

// The human comes before its container, because a building may derive its sight from the sight of
// those inside.
void RecalcObjectParamsDeep(tjednotka* o) {
    RecalcObjectParams(o);
    if (tclovek* h = AsHuman(o); h != nullptr && h->inside != nullptr) RecalcObjectParams(h->inside);
}

void RecalcAllParams(bool humans, bool vehicles, bool buildings, int32_t side) {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        // Dead-unit copies are the interface's (and only on one machine).
        if (o == nullptr || o->dead_unit != 0 || (side != -1 && o->side != side)) continue;
        if ((o->kind == kKindHuman && humans) || (o->kind == kKindVehicle && vehicles) ||
            (o->kind == kKindBuilding && buildings))
            RecalcObjectParams(o);
    }
}

// Bases are assigned before they are recalculated, since the second step works on that membership.
// The lock is lifted so that recalculations started from here take effect, and is then put back as
// it was.
void RecalcWorldState() {
    const bool old = RecalcLock;
    RecalcLock = false;
    AssignBuildingBases();
    RelinkExtensions(0);
    RecalcBase(0);
    RecalcInBuildingMarks();
    RecomputeAllVisibility();
    RecalcLock = old;
    InfoFullRefreshRequested = true;
}

// Also returns false when attack n is already the active one. A human on the map is taken off
// around the change; one inside something or not placed is only recalculated.
bool SetHumanAttack(tclovek* h, int32_t n) {
    const tdefclass* c = h != nullptr ? ClassOf(h) : nullptr;
    if (c == nullptr || n < 1 || n > c->attacks || n > MaxClassAttacks || n == h->active_attack) return false;
    const bool on_map = h->inside == nullptr && h->placed != 0;
    if (on_map) RemoveUnitFromMap(h, true);
    h->active_attack = n;
    RecalcHumanParams(h);
    if (on_map) PlaceUnitOnMap(h, true);
    return true;
}

// Returns whether the human is a remote operator, not whether something changed. The new count is
// stored before the second walk, because each vehicle's skill depends on it: going from two
// vehicles to three lowers the skill of all three by 2 against before.
bool RecountRemoteVehicles(tclovek* op) {
    if (op == nullptr) return false;
    const int32_t old = op->remote_count;
    int32_t count = 0;
    const bool is_op = IsRemoteOperator(op);
    if (is_op) {
        for (int32_t i = 0; i < ObjectCount; ++i) {
            const tvehicle* v = AsVehicle(ObjectTable[i]);
            if (v != nullptr && v->placed != 0 && v->controller == op) ++count;
        }
    }
    op->remote_count = static_cast<uint8_t>(count > 255 ? 255 : count);
    // Nothing was controlled before or now, so the second walk is skipped.
    if (count == 0 && old == 0) return is_op;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tvehicle* v = AsVehicle(ObjectTable[i]);
        // A count of 0 after an earlier one above 0 can mean that the human is no operator any
        // more; vehicles still pointing to it then lose their controller.
        if (v != nullptr && v->placed != 0 && v->controller == op) TakeOffAndRecalc(v, count == 0);
    }
    return is_op;
}

// Leaves the count alone and only passes on changed skills, unlike RecountRemoteVehicles.
void RefreshControlledVehicles(tclovek* op) {
    if (op == nullptr) return;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tvehicle* v = AsVehicle(ObjectTable[i]);
        if (v != nullptr && v->placed != 0 && v->controller == op) TakeOffAndRecalc(v, false);
    }
}

namespace {

// The class of the building the human is in (BuildingClassOf) read in place.
uint8_t InBuildingMarkOf(const tclovek* h) {
    const tbuilding* b = AsBuilding(h->inside);
    const tdefbuilding* k = b != nullptr ? KindOf(b) : nullptr;
    const int32_t cls = k != nullptr ? k->building_class : -1;
    return cls == 31 ? 1 : (cls == 4 || cls == 5 || cls == 35 ? 2 : 0);
}

bool InObjectTable(const tclovek* h) {
    // Object numbers start at 1. Comparing the pointer as well rejects a human whose number now
    // belongs to a different object.
    return h->number >= 1 && h->number <= ObjectCount && ObjectTable[h->number - 1] == h;
}

bool g_check_marks = false;

} // namespace

void CheckInBuildingMarks(bool on) { g_check_marks = on; }

// Every placed human of the table takes the mark of its container's class;
// the others keep theirs. Only a listed human can be in something or carry
// a mark (container_slot.h): the others are placed with mark 0 or skipped.
// A listed human leaves the list once it is in nothing and its mark is 0;
// one that is not placed, or not in the table, stays on it.
void RecalcInBuildingMarks() {
    std::vector<uint8_t> whole;
    // In checking mode the expected marks are worked out over the whole table before the list is
    // settled, since settling overwrites marks. A human that is not placed is expected to keep its
    // old one. A difference afterwards throws an error.
    if (g_check_marks) {
        whole.resize(static_cast<size_t>(ObjectCount));
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (const tclovek* h = AsHuman(ObjectTable[i]))
                whole[static_cast<size_t>(i)] = h->placed != 0 ? InBuildingMarkOf(h) : h->in_building_mark;
    }
    SettleContainedHumans([](tclovek* h) {
        // Returning false keeps the human on the list, so one that is not placed yet gets its mark
        // at a later call.
        if (h->kind != kKindHuman || h->placed == 0 || !InObjectTable(h)) return false;
        h->in_building_mark = InBuildingMarkOf(h);
        return h->inside == nullptr && h->in_building_mark == 0;
    });
    if (g_check_marks) {
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (const tclovek* h = AsHuman(ObjectTable[i]);
                h != nullptr && h->in_building_mark != whole[static_cast<size_t>(i)])
                throw Error("in-building mark of object " + std::to_string(h->number) + " is " +
                            std::to_string(h->in_building_mark) + ", the whole walk gives " +
                            std::to_string(whole[static_cast<size_t>(i)]));
    }
}

} // namespace korv
