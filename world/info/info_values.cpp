/*
 * Turns the definition tables, the side's upgrades and the skills in a record into the attack,
 * defence, weapon and combat figures; nothing is written back. A weapon figure starts as a raw
 * effect looked up with bounds checks that yield nil or 0, then takes upgrades as percent points
 * around 100 and a factor from the control skill. The combat values instead fold three effects
 * into one number for comparing units. Apart from the class and active attack lookups, the
 * functions read the record passed in without testing it for nil.
 */
#include "world/info/info_values.h"

#include <algorithm>
#include <initializer_list>

#include "world/economy/params.h"
#include "world/rules/def_people.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/params_math.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

bool OneOf(int32_t v, std::initializer_list<int32_t> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

int32_t Up(int32_t u, int32_t side) { return GetUpgradeValue(u, side); }

// The weapons that upgrade 12 strengthens.
bool DamageUpgraded(int32_t weapon) { return OneOf(weapon, {3, 5, 6, 23, 27, 44, 46}); }

// The shares of a weapon's two firing frequencies in its upgrade modifier:
// weapons 6 and 46 fire faster with upgrade 14, weapons 2, 24 and 42 with
// upgrade 11. Two frequencies summing to 0 give no modifier.
int32_t FrequencyModifier(const tdefweapon* w, int32_t weapon, int32_t side) {
    if (w == nullptr) return 0;
    const int32_t f1 = w->attack.frequency[0], f2 = w->attack.frequency[1];
    const int32_t sum = f1 + f2;
    if (sum == 0) return 0;
    // Upgrade 14 scales the second frequency, and a shorter total gives a positive modifier. With
    // frequencies 20 and 80 and an upgrade value of 75 the total falls from 100 to 80, which gives
    // 20.
    if (weapon == 6 || weapon == 46) return 100 - (f1 + Up(14, side) * f2 / 100) * 100 / sum;
    // Here the upgrade scales the first frequency and a larger total is the gain: frequencies 40
    // and 60 with an upgrade value of 150 give 120 against 100, so 20.
    if (OneOf(weapon, {2, 24, 42})) return (Up(11, side) * f1 / 100 + f2) * 100 / sum - 100;
    return 0;
}

// n counts from 1 while the table counts from 0. A nil weapon, one without an attack block or an n
// outside 1..3 gives 0, so callers may sum and scale without checks of their own.
int32_t EffOf(const tdefweapon* w, int32_t n) {
    return w != nullptr && w->has_attack && n >= 1 && n <= 3 ? w->attack.eff[n - 1] : 0;
}

int32_t EffSum(const tdefweapon* w) { return EffOf(w, 1) + EffOf(w, 2) + EffOf(w, 3); }

} // namespace

const tdefclass* InfoClassOf(const tclovek* h) {
    return h != nullptr && h->class_ >= 1 && h->class_ <= MaxClasses ? &tdefhuman.classes[h->class_] : nullptr;
}

const tdefweapon* InfoWeaponOf(int32_t weapon) {
    return weapon >= 1 && weapon <= MaxWeapons ? &tdefvehicles.weapons[weapon] : nullptr;
}

const tdefattack* InfoActiveAttack(const tclovek* h) {
    const tdefclass* c = InfoClassOf(h);
    const int32_t a = h != nullptr ? h->active_attack : 0;
    // Attacks are numbered from 1, and the number must fit both the class's own count and the size
    // of the array.
    if (c == nullptr || a < 1 || a > c->attacks || a > MaxClassAttacks) return nullptr;
    return &c->attack[a];
}

int32_t GetHumanBaseSpeed(const tclovek* h) { return h->attr[1]; }

int32_t GetHumanBaseDefence(const tclovek* h) {
    int32_t d = h->attr[0];
    if (HasResearched(h->side, 5) && h->nation == 2) d = UpgradeProduct(d, Up(44, h->side));
    return d;
}

int32_t GetHumanSkilledDefence(const tclovek* h) {
    // Skill sums above 50 bring no further defence.
    return RoundProduct(GetHumanBaseDefence(h), F4(std::min(GetSkillSum(h), 50)));
}

int32_t GetClassAttackEff(const tclovek* h, int32_t n) {
    const tdefattack* a = InfoActiveAttack(h);
    return a != nullptr && n >= 1 && n <= 3 ? a->eff[n - 1] : 0;
}

int32_t GetHumanAttackValue(const tclovek* h, int32_t n) {
    int32_t e = GetClassAttackEff(h, n);
    // Effects 2 and 3 take upgrade 10 as a percentage, cut to a whole number before the skill
    // factor: 33 at 110 becomes 36.
    if (n != 1) e = e * Up(10, h->side) / 100;
    return RoundProduct(e, F8(GetSkillValue(h, 1)));
}

int32_t GetTurretControlSkill(const tbuilding* b) {
    switch (BuildingClassOf(b)) {
    case 32: return b->occupant_count > 0 ? GetSkillValue(AsHuman(b->occupants[0]), 1) : 0;
    case 33: return Up(27, b->side);
    default: return 0;
    }
}

int32_t GetVehicleWeaponParam(const tvehicle* v, int32_t n) {
    return v->weapon != 0 ? EffOf(InfoWeaponOf(v->weapon), n) : 0;
}

int32_t GetBuildingWeaponParam(const tbuilding* b, int32_t n) {
    return b->turret_weapon != 0 ? EffOf(InfoWeaponOf(b->turret_weapon), n) : 0;
}

// Each upgrade contributes its distance from 100, so a value of 120 adds 20 points and several
// upgrades add up instead of multiplying.
int32_t GetVehicleWeaponModifier(const tvehicle* v) {
    int32_t w = FrequencyModifier(InfoWeaponOf(v->weapon), v->weapon, v->side);
    if (DamageUpgraded(v->weapon)) w += Up(12, v->side) - 100;
    if (v->vtype == 2) w += Up(15, v->side) - 100;
    return w;
}

int32_t GetVehicleWeaponValue(const tvehicle* v, int32_t n) {
    const int32_t b = GetVehicleWeaponParam(v, n);
    int32_t d = FrequencyModifier(InfoWeaponOf(v->weapon), v->weapon, v->side);
    if (DamageUpgraded(v->weapon)) d += Up(12, v->side) - 100;
    if (v->vtype == 2) d = Up(15, v->side) - 100;
    // The skill factor enters as points too: a factor of 1.2 adds 20. Effects above 700 take no
    // share from the control skill.
    if (b > 0 && b <= 700) d += RoundProduct(100, static_cast<long double>(F6(GetVehicleControlSkill(v))) - 1.0L);
    // The product is taken in 64 bits before the division. An effect of 40 with 25 points gives 40
    // * 125 / 100 = 50.
    return static_cast<int32_t>(static_cast<int64_t>(b) * (d + 100) / 100);
}

int32_t GetBuildingWeaponValue(const tbuilding* b, int32_t n) {
    const int32_t w = GetBuildingWeaponParam(b, n);
    return w > 0 && w < 700 ? RoundProduct(w, F6(GetTurretControlSkill(b))) : w;
}

// Uses the class's first attack whichever one a human has active, and doubles the level before the
// skill curve. Class 17 counts half.
int32_t GetClassCombatValue(int32_t human_class, int32_t level) {
    if (human_class < 1 || human_class > MaxClasses) return 0;
    const tdefattack& a = tdefhuman.classes[human_class].attack[1];
    const int32_t s = RoundProduct(a.eff[0] + a.eff[1] + a.eff[2], F8(2 * level));
    return human_class == 17 ? s / 2 : s;
}

int32_t GetVehicleCombatValue(const tvehicle* v) {
    int32_t s = v->weapon != 0 ? EffSum(InfoWeaponOf(v->weapon)) : 0;
    if (s > 0) {
        // Very large sums are quartered and skip the skill factor and the weapon 29 halving: 2400
        // becomes 600. The halving for weapon 10 comes last and applies to either path.
        if (s >= 2100) {
            s /= 4;
        } else {
            if (v->control == 3 || v->control == 5) s = RoundProduct(s, F6(GetVehicleControlSkill(v)));
            if (v->weapon == 29) s /= 2;
        }
    }
    return v->weapon == 10 ? s / 2 : s;
}

int32_t GetBuildingCombatValue(const tbuilding* b) {
    int32_t s = b->turret_weapon != 0 ? EffSum(InfoWeaponOf(b->turret_weapon)) : 0;
    if (s > 0) {
        // Only class 33 is scaled by its control skill; the occupant's skill in a class 32 turret
        // does not change this value.
        if (s >= 2100) s /= 4;
        else if (BuildingClassOf(b) == 33) s = RoundProduct(s, F6(GetTurretControlSkill(b)));
    }
    return b->turret_weapon == 10 ? s / 2 : s;
}

} // namespace korv
