/*
 * Steps the weapon of one human, vehicle, tower or special vehicle by one tick: count the reload
 * down, find the angle to the aim, turn the gun, then either fire or let the firing phase fall
 * back. All of them share the same state in the object: load1 is the shots left in the burst,
 * load2 the wait behind it, attack1 the phase that times the hits, and attack_value a count that
 * marks recent fire. Humans, vehicles and towers use the aim fields as they find them, while
 * special vehicles choose their aim here. Vehicles, towers and special vehicles fire through
 * FireGun, humans through FireHuman.
 */
#include "behaviour/combat/weapon_update.h"

#include <cmath>
#include <cstdlib>

#include "behaviour/combat/weapon_range.h"
#include "behaviour/combat/weapon_sounds.h"
#include "behaviour/orders.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "world/economy/bases.h"
#include "world/combat/damage.h"
#include "world/rules/def_people.h"
#include "world/rules/def_vehicles.h"
#include "world/units/environment.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/economy/params.h"
#include "world/units/queries.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// Start value of attack_value after a shot of a human, vehicle or tower. Until it is back at 0, a
// rider's aim and the guns of rotate types 2, 3 and 4 do not swing home.
constexpr int32_t kRecentFire = 10;
constexpr int32_t kBarkExclamation = 4;

// Gives 0 for an object that is neither vehicle nor building, which GetFireRate takes as having no
// weapon.
int32_t WeaponOf(const tjednotka* o) {
    if (const tvehicle* v = AsVehicle(o)) return v->weapon;
    if (const tbuilding* b = AsBuilding(o)) return b->turret_weapon;
    return 0;
}

// Hex (0, 0) stands for no aim, so an object cannot aim at that hex without a target on it.
bool HasAim(const tjednotka* o) { return o->attack_target != nullptr || o->aim_x != 0 || o->aim_y != 0; }

// During a burst load2 is above 0 as well, so load1 == 0 is what tells the wait from the burst.
bool Reloading(const tjednotka* o) { return o->load1 == 0 && o->load2 > 0; }

// When the wait runs out, shots left over from an interrupted burst are dropped, and the next shot
// starts a full burst.
void CountDownReload(tjednotka* o) {
    if (o->load2 == 0) return;
    if (--o->load2 == 0) o->load1 = 0;
}

// Starts or continues a burst: one shot more, and the wait behind it.
void TakeShot(tjednotka* o, const tfirerate& fr) {
    // The extra 1 is used up by the countdown that opens the next tick. With burst 3 and reload 5,
    // shots fall on ticks 0, 1 and 2, load2 reads 5 to 1 on ticks 3 to 7, and tick 8 fires again.
    o->load2 = static_cast<uint8_t>(fr.reload + 1);
    if (o->load1 == 0) o->load1 = static_cast<uint8_t>(fr.burst);
    o->load1 = static_cast<uint8_t>(o->load1 - 1);
}

// attack1 is a signed 8-bit phase, and FireHuman also starts it below zero to time the rest of a
// burst.
void StepPhase(tjednotka* o) { o->attack1 = static_cast<int8_t>(o->attack1 + 1); }

// Activities 32, 33 and 34 are turned back into 0, 7 and 8, and other activities are left alone.
void ResetAttackActivity(tjednotka* o) {
    if (o->activity == 32) o->activity = 0;
    else if (o->activity == 33) o->activity = 7;
    else if (o->activity == 34) o->activity = 8;
}

void CountDownRecentFire(tjednotka* o) {
    if (o->attack_value > 0) --o->attack_value;
}

// Phase 0..12 of a weapon that keeps moving after the shot.
void DriftWhilePositive(tjednotka* o, int32_t limit) {
    if (o->attack1 > 0) StepPhase(o);
    if (o->attack1 > limit) o->attack1 = 0;
}

// One step of an angle or offset nearer to the goal (the shorter way round
// for absolute angles).
int8_t TurnToward(int32_t aim, int32_t goal) {
    // A difference of 1 to 18 steps turns upwards, a larger one downwards. From 34 to 2 the
    // difference is 4, so the angle goes to 35. From 2 to 34 it is 32, so it goes to 1.
    if (aim == goal) return static_cast<int8_t>(aim);
    return static_cast<int8_t>(Mod36(aim + (Mod36(goal - aim) < 19 ? 1 : -1)));
}
// Offsets are relative to the hull and do not wrap, unlike the angles of TurnToward. The limits
// apply after the step, so an offset that starts outside them is pulled in at once.
int8_t OffsetToward(int32_t off, int32_t goal, int32_t lo, int32_t hi) {
    if (off < goal) ++off;
    else if (off > goal) --off;
    return static_cast<int8_t>(off < lo ? lo : (off > hi ? hi : off));
}

// Reads attack_target at the moment of the hit, so a caller that wants to change the target must
// do so first.
void Hit(tjednotka* o, int32_t x, int32_t y, bool first) { ApplyWeaponHit(o, o->attack_target, x, y, 0, first); }

void Bark(const tjednotka* o, bool chance) {
    if (chance) UnitInterfaceHooks().PlayExclamation(o, kBarkExclamation, 0, false);
}
bool Chance20() { return StreamRandom6(100) < 20; }

// Looks at the head order alone and finishes at most one order per call, whatever number of codes
// is given.
void FinishHeadOrderIf(tjednotka* o, const char* codes) {
    const torder* t = o->orders;
    if (t == nullptr) return;
    for (const char* c = codes; *c != 0; ++c)
        if (t->code == *c) {
            FinishOrder(o, false);
            return;
        }
}

// Where the weapon aims: the target's hex (for a target stepping, the hex
// it steps to) or the aim hex, and the angle to it (for a moving target
// between the angles to both of its hexes, by the progress of its step).
struct taim {
    int32_t x = 0, y = 0;
    int32_t angle = 0;
};

taim AimOf(const tjednotka* o) {
    taim a;
    const tjednotka* t = o->attack_target;
    if (t == nullptr) {
        a.x = o->aim_x, a.y = o->aim_y;
        // The own hex gives angle 0 without a call to GetHexAngle36.
        a.angle = a.x == o->x && a.y == o->y ? 0 : GetHexAngle36(o->x, o->y, a.x, a.y);
        return a;
    }
    a.x = t->x, a.y = t->y;
    a.angle = GetHexAngle36(o->x, o->y, t->x, t->y);
    if (t->kind != kKindCrate && t->move_flag != 0) {
        const int32_t to = GetHexAngle36(o->x, o->y, t->move_x, t->move_y);
        if (t->act_duration > 0) {
            const double share = static_cast<double>(t->act_progress) / t->act_duration;
            // Fold36 makes the angle move the shorter way. From 34 towards 4 the difference -30
            // folds to 6, so halfway through the step the angle is 34 + 3 = 37, brought back to 1.
            a.angle = Mod36(a.angle + static_cast<int32_t>(std::nearbyint(Fold36(to - a.angle) * share)));
        }
        // Only the hex changes here. The angle keeps the value reached by the progress of the
        // step.
        if (t->activity >= 1 && t->activity <= 3) a.x = t->move_x, a.y = t->move_y;
    }
    return a;
}

bool FacesHex(const tjednotka* o, int32_t x, int32_t y) { return GetHexDirection(o->x, o->y, x, y) == o->dir % 6; }

// An aim hex with an object on it turns that object into the aim target.
void TakeObjectOnAimHex(tjednotka* o) {
    if (o->attack_target != nullptr) return;
    if (const thexcell* h = HexAt(o->aim_x, o->aim_y); h != nullptr && h->unit != nullptr) o->attack_target = h->unit;
}

enum class tgun { vehicle, tower, special };

// Which attack kinds a mount can fire. The callers take the shot from the load before they get
// here, so a refused kind still uses up its burst and reload.
bool GunFiresKind(tgun gun, int32_t k) {
    switch (gun) {
    case tgun::vehicle: return true;
    case tgun::tower: return k == 1 || k == 2 || k == 4 || k == 7 || k == 8 || k == 9 || k == 10 || k == 23;
    case tgun::special: return k == 1 || k == 2 || k == 4 || k == 7 || k == 10;
    }
    return false;
}

void ShotSound(const tjednotka* o, tgun gun) {
    if (gun == tgun::tower) WeaponSoundHooks().PlayTurretShotSound(o);
    else WeaponSoundHooks().PlayVehicleShotSound(o);
}

// The shot of a vehicle, tower or behemoth by attack kind.
void FireGun(tjednotka* o, tgun gun, const taim& t, const tfirerate& fr) {
    const int32_t k = o->attack_kind;
    if (!GunFiresKind(gun, k)) return;
    switch (k) {
    case 0:
        StepPhase(o);
        // The one hit of the burst comes at seven tenths of it: with burst 10 at phase 7, with
        // burst 15 at phase 10, since the division rounds down.
        if (o->attack1 == 7 * fr.burst / 10) Hit(o, t.x, t.y, true);
        break;
    case 1: case 11:
        if (o->attack1 == 0) ShotSound(o, gun);
        StepPhase(o);
        // Hits fall on phases 1, 5, 9 and so on, and only phase 1 counts as the first. This relies
        // on DriftGun or its counterparts setting the phase to 0 between bursts.
        if (o->attack1 % 4 == 1) Hit(o, t.x, t.y, o->attack1 == 1);
        break;
    case 2: case 4: case 7: case 8: case 9:
        // Every shot restarts the phase at 1. For kinds 2 and 4 the ticks without a shot then
        // carry it up to 12 and back to 0.
        o->attack1 = 1;
        Hit(o, t.x, t.y, true);
        ShotSound(o, gun);
        break;
    case 10:
        if (o->attack1 == 0) ShotSound(o, gun);
        StepPhase(o);
        // Hits fall on the even phases 2, 4, 6 and so on, and none of them is passed as the first.
        if (o->attack1 % 2 == 0) Hit(o, t.x, t.y, false);
        break;
    case 12: {
        if (o->attack1 == 0) WeaponSoundHooks().PlayEngineSound(o);
        StepPhase(o);
        const thexcell* h = HexAt(o->aim_x, o->aim_y);
        const bool env = h != nullptr && h->env != nullptr;
        // Without a target a hit is made only while the aim hex still has environment on it.
        if (o->attack1 % 4 == 1 && (o->attack_target != nullptr || env)) Hit(o, t.x, t.y, o->attack1 == 1);
        // load1 was lowered before this call, so with burst 40 the environment goes at load1 ==
        // 10, after the 30th shot. A '|' order at the head is finished only if it names this same
        // hex.
        if (o->load1 == fr.burst / 4 && env) {
            ClearEnvironmentAt(o->aim_x, o->aim_y);
            if (o->orders != nullptr && o->orders->code == '|' && o->orders->p1 == o->aim_x &&
                o->orders->p2 == o->aim_y)
                FinishOrder(o, false);
        }
        break;
    }
    case 19: Hit(o, t.x, t.y, o->attack1 == 1); break;
    case 23:
        // No hit is made here. The shot becomes activity 55 with the aimed hex as its parameters
        // and a duration of 20, and a head order 'A' or '|' is finished at once.
        o->activity = 55;
        o->act_p1 = t.x, o->act_p2 = t.y;
        o->act_progress = 1;
        o->act_duration = 20;
        o->act_flag = 1;
        ShotSound(o, gun);
        FinishHeadOrderIf(o, "A|");
        break;
    default: break;
    }
}

// Phase drift of vehicles and towers after a tick without a shot.
void DriftGun(tjednotka* o) {
    switch (o->attack_kind) {
    case 0: case 1: case 7: case 8: case 9: case 10: case 23: o->attack1 = 0; break;
    case 2: case 4: DriftWhilePositive(o, 12); break;
    case 11: case 12:
        WeaponSoundHooks().StopShotLoop(o);
        o->attack1 = 0;
        break;
    default: break;
    }
}

// Null unless a human of class 11 is inside a mount chassis. The callers then treat the human as
// being on foot.
const tjednotka* MountOf(const tclovek* h) {
    return h->class_ == 11 && h->inside != nullptr && IsMountChassis(h->inside) ? h->inside.get() : nullptr;
}

// Whether a human in this activity may fire: any for attack kind 1, else
// idle, attacking, digging in or the attack animation.
bool HumanMayFire(const tclovek* h) {
    if (h->attack_kind == 1) return true;
    switch (h->activity) {
    case 0: case 9: case 32: case 50: return true;
    case 11: return (h->anim1 >= 14 && h->anim1 <= 16) || (h->anim1 >= 22 && h->anim1 <= 26);
    default: return false;
    }
}

// The shot of a human by attack kind.
void FireHuman(tclovek* h, const taim& t, const tfirerate& fr) {
    TWeaponSoundHooks& s = WeaponSoundHooks();
    switch (h->attack_kind) {
    case 1:
        if (h->attack1 == 0) s.PlayHumanShotSound(h);
        StepPhase(h);
        if (h->attack1 % 4 == 1) Hit(h, t.x, t.y, h->attack1 == 1);
        Bark(h, StreamRandom6(300) == 0);
        break;
    case 3:
        StepPhase(h);
        // With burst 40 the hit falls on phase 10. The phase then jumps to -30, and the remaining
        // 30 shots bring it to 0 just as the burst ends, so the hit cannot come twice in one
        // burst.
        if (h->attack1 == fr.burst - 30) {
            // In aim mode 2 the hit is made between the switch to attack 2 and the return to
            // attack 1 below. The caller read fr before this, so the burst keeps the rate it
            // started with.
            if (h->aim_mode == 2) SetHumanAttack(h, 2);
            Hit(h, t.x, t.y, true);
            s.PlayHumanShotSound(h);
            h->attack1 = -30;
            if (h->aim_mode == 2) {
                if (h->orders != nullptr && h->orders->code == 'n') {
                    // Looked up after the hit, so a stun caused by this shot already counts. For a
                    // vehicle with a driver, the driver is the one who must be stunned for the 'n'
                    // order to finish.
                    const tjednotka* v = GetObjectByNumber(h->orders->p3);
                    const tvehicle* vv = AsVehicle(v);
                    const tclovek* victim = vv != nullptr && vv->driver != nullptr ? AsHuman(vv->driver) : AsHuman(v);
                    if (victim != nullptr && victim->stun_time > 0) FinishOrder(h, false);
                }
                SetHumanAttack(h, 1);
            }
        }
        if (h->attack1 == 1) Bark(h, Chance20());
        break;
    case 4:
        h->attack1 = 1;
        // Aim modes 2 and 3 double as the number of the attack used for this one hit. Attack 1 is
        // set again below, after a head order '%' or '&' has been finished.
        if (h->aim_mode == 2 || h->aim_mode == 3) SetHumanAttack(h, h->aim_mode);
        Hit(h, t.x, t.y, true);
        s.PlayHumanShotSound(h);
        Bark(h, Chance20());
        if (h->aim_mode == 2 || h->aim_mode == 3) {
            FinishHeadOrderIf(h, "%&");
            SetHumanAttack(h, 1);
        }
        break;
    case 5:
        StepPhase(h);
        // Works like kind 3 with a tail of 10: with burst 25 the hit falls on phase 15, and the 10
        // shots left bring the phase from -10 to 0.
        if (h->attack1 == fr.burst - 10) {
            Hit(h, t.x, t.y, true);
            s.PlayHumanShotSound(h);
            h->attack1 = -10;
        }
        if (h->attack1 == 1) Bark(h, Chance20());
        break;
    case 6:
        h->attack1 = 1;
        Hit(h, t.x, t.y, true);
        s.PlayHumanShotSound(h);
        Bark(h, Chance20());
        break;
    case 11:
        if (h->attack1 == 0) s.PlayHumanShotSound(h);
        StepPhase(h);
        if (h->attack1 % 4 == 1) Hit(h, t.x, t.y, h->attack1 == 1);
        Bark(h, Chance20());
        break;
    case 19:
        s.PlayHumanShotSound(h);
        StepPhase(h);
        Bark(h, Chance20());
        Hit(h, t.x, t.y, h->attack1 == 1);
        break;
    case 26:
        h->attack1 = 1;
        Hit(h, t.x, t.y, true);
        break;
    default: break;
    }
}

void HumanReset(tclovek* h) {
    ResetAttackActivity(h);
    CountDownRecentFire(h);
    const tjednotka* mount = MountOf(h);
    // A rider's aim goes home only without a target and once the recent fire has run out.
    if (mount == nullptr || h->attack_target != nullptr || h->attack_value != 0) return;
    const int32_t a = mount->activity;
    if (a == 7 || a == 8 || a == 33 || a == 34) return;
    // One of the six hex directions is 6 angle steps, so direction 2 is angle 12. The aim moves
    // one step per call.
    h->aim_dir = TurnToward(h->aim_dir, 6 * (mount->dir % 6));
}

void HumanDrift(tclovek* h) {
    switch (h->attack_kind) {
    case 1: case 3: case 11: h->attack1 = 0; break;
    case 2:
        StepPhase(h);
        if (h->attack1 > 12) h->attack1 = 0;
        break;
    case 4: DriftWhilePositive(h, 12); break;
    case 5: h->attack1 = h->attack1 == 1 ? 2 : 0; break;
    case 6: DriftWhilePositive(h, 20); break;
    default: break;
    }
}

// Aiming of a human: whether it is ready to fire at t.
bool HumanAims(tclovek* h, const taim& t) {
    if (const tjednotka* mount = MountOf(h)) {
        const int32_t f = mount->dir % 6;
        // A rider turns only towards targets within 9 steps of the mount's heading. With the mount
        // at direction 1, angle 6, a target at angle 14 is followed and one at 16 is not. An aim
        // that already matches stays ready even outside this cone.
        if (h->aim_dir != t.angle && std::abs(Fold36(6 * f - t.angle)) < 10) h->aim_dir = TurnToward(h->aim_dir, t.angle);
        return h->aim_dir == t.angle;
    }
    if (h->class_ == 14) return true;
    // On foot the human must face the aimed hex, except when crawling with a target.
    if (!FacesHex(h, t.x, t.y) && !(h->crawl != 0 && h->attack_target != nullptr)) return false;
    // On foot the aim jumps to the angle in one go. Aiming at the own hex has no direction, so the
    // old one is kept.
    if (!(h->attack_target == nullptr && t.x == h->x && t.y == h->y)) h->aim_dir = static_cast<int8_t>(Mod36(t.angle));
    return true;
}

} // namespace

// Classes, attacks and weapons are numbered from 1. A number outside the tables leaves the default
// tfirerate, so callers may ask for objects without a weapon.
tfirerate GetFireRate(const tjednotka* o) {
    tfirerate fr;
    if (const tclovek* h = AsHuman(o)) {
        if (h->class_ >= 1 && h->class_ <= MaxClasses && h->active_attack >= 1 && h->active_attack <= MaxClassAttacks) {
            const tdefattack& a = tdefhuman.classes[h->class_].attack[h->active_attack];
            fr = {a.frequency[0], a.frequency[1]};
        }
        return fr;
    }
    const int32_t w = WeaponOf(o);
    if (w < 1 || w > MaxWeapons) return fr;
    const tdefattack& a = tdefvehicles.weapons[w].attack;
    fr = {a.frequency[0], a.frequency[1]};
    // Upgrades are percentages rounded down: a burst of 20 at 150 becomes 30, and a reload of 25
    // at 80 becomes 20.
    if (w == 2 || w == 24 || w == 42) fr.burst = fr.burst * GetUpgradeValue(11, o->side) / 100;
    if (w == 6 || w == 46) fr.reload = fr.reload * GetUpgradeValue(14, o->side) / 100;
    return fr;
}

// Charges for a whole cycle at once. Burst 10 and reload 19 give n = 30 and a cost of 10, and an
// upgrade value of 2 for engine 1 or 2 adds 2 * 30 / 3 = 20.
int32_t BurstFuelCost(const tvehicle* v, int32_t burst, int32_t reload) {
    const int32_t n = burst + reload + 1;
    int32_t cost = n / 3;
    if (v->engine == 2) cost += GetUpgradeValue(2, v->side) * n / 3;
    else if (v->engine == 1) cost += GetUpgradeValue(3, v->side) * n / 3;
    return cost;
}

// A shot ends the step early, so the reset and the drift run only in ticks without one.
void UpdateHumanWeapon(tclovek* h) {
    if (h == nullptr) return;
    h->attack_flag = 0;
    CountDownReload(h);
    bool reset = true;
    if (!HasUsableWeapon(h)) {
        h->attack1 = 0;
        h->load1 = 0;
        // With no usable weapon the burst is dropped, but load2 goes on counting.
        h->aim_prev_target = 0;
    } else if (h->range != 0 && HasAim(h) && (h->crawl == 0 || h->activity == 0 || h->activity == 32)) {
        const taim t = AimOf(h);
        if (HumanAims(h, t) && HumanMayFire(h)) {
            // The rate reads the class and its attack alone, which the aim leaves alone.
            const tfirerate fr = GetFireRate(h);
            h->attack_flag = 1;
            if (!Reloading(h)) {
                TakeShot(h, fr);
                FireHuman(h, t, fr);
                h->attack_value = kRecentFire;
                return;
            }
            // True on the first tick of the wait only, so the attack activity is reset once per
            // reload and the later ticks just drift the phase.
            reset = h->load2 == fr.reload;
        }
    }
    if (reset) HumanReset(h);
    HumanDrift(h);
}

void UpdateVehicleWeapon(tvehicle* v) {
    if (v == nullptr) return;
    v->attack_flag = 0;
    CountDownReload(v);
    // Kind 14 borrows the target of the current action, so that the HasAim test below can pass.
    if (v->attack_kind == 14 && v->attack_target == nullptr && (v->activity == 19 || v->activity == 20))
        v->attack_target = v->action_target;
    // 0 idle aim, then reset and drift; 1 reset and drift; 2 drift only.
    int32_t from = 0;
    // Asked once: nothing below writes what it reads (life, activity, fuel,
    // weapon, control) but the shot, which ends the step.
    const bool usable = HasUsableWeapon(v);
    if (usable && v->range != 0 && HasAim(v)) {
        // The rate reads the weapon and the side's upgrades, which the aim leaves alone.
        const tfirerate fr = GetFireRate(v);
        const taim t = AimOf(v);
        const int32_t a = v->activity;
        const int32_t facing = v->dir % 6;
        // Rotate types without a case keep may true and fire without a turning test. Only type 6
        // sets idle, which sends the gun home instead of just resetting.
        bool may = true, idle = false;
        switch (v->rotate_type) {
        case 1:
            // Type 1 takes the angle at once. Kinds 7 and 23 also need the hull to face the hex.
            v->aim_dir = static_cast<int8_t>(t.angle);
            may = (!(v->attack_kind == 7 || v->attack_kind == 23) || FacesHex(v, t.x, t.y)) &&
                  (a == 0 || a == 9 || a == 32);
            break;
        case 2:
            may = FacesHex(v, t.x, t.y);
            // Type 2 keeps aim_dir as an offset from the hull, within 2 steps either side. The
            // shot needs only the hull's facing and does not wait for the offset to arrive.
            if (may) v->aim_dir = OffsetToward(v->aim_dir, Fold36(t.angle - 6 * facing), -2, 2);
            break;
        case 3: case 4: case 7:
            // These types keep an absolute angle and turn one step per tick, so a half turn takes
            // 18 ticks. They fire only on an exact match.
            v->aim_dir = TurnToward(v->aim_dir, t.angle);
            may = v->aim_dir == t.angle;
            break;
        case 5: may = a == 0 || a == 9 || a == 32 || a == 39 || a == 40; break;
        case 6: {
            const int32_t ax = v->x + HexDirX[facing], ay = v->y + HexDirY[facing];
            const thexcell* ahead = HexAt(ax, ay);
            // A target standing on the hex straight ahead needs no angle test. Otherwise the
            // target must lie within 5 steps of the hull's heading.
            if (ahead != nullptr && (v->attack_target == nullptr || ahead->unit != v->attack_target)) {
                const int32_t d = Fold36(t.angle - 6 * facing);
                if (std::abs(d) > 5) may = false;
                else v->aim_dir = OffsetToward(v->aim_dir, d, -5, 5);
            }
            if (!(a == 0 || a == 9 || a == 11 || a == 32)) {
                may = false;
                idle = true;
            }
            break;
        }
        default: break;
        }
        if (may) {
            bool fire = false;
            if (v->attack_target != nullptr) {
                v->attack_flag = 1;
                // The first tick of the wait also resets the activity, the later ones only drift.
                // Aiming at a bare hex, in the branch below, resets on every tick of the wait.
                if (Reloading(v)) from = v->load2 == fr.reload ? 1 : 2;
                else if (CanAttackTarget(v, v->attack_target)) fire = true;
                else from = 1;
            } else if (Reloading(v)) {
                from = 1;
            } else {
                fire = true;
            }
            if (fire) {
                // Does the same as TakeShot, but written out because the start of a burst also
                // pays for fuel.
                v->load2 = static_cast<uint8_t>(fr.reload + 1);
                if (v->load1 == 0) {
                    v->load1 = static_cast<uint8_t>(fr.burst);
                    // The whole cycle is paid for with the first shot, and vehicles with fuel_max
                    // 0 pay nothing. If the tank runs dry here, this shot is still fired, since
                    // usable was asked before.
                    if (v->fuel_max > 0) {
                        v->fuel -= BurstFuelCost(v, fr.burst, fr.reload);
                        if (v->fuel <= 0) {
                            v->fuel = 0;
                            v->out_of_fuel = 1;
                            RecalcVehicleParams(v);
                        }
                    }
                }
                v->load1 = static_cast<uint8_t>(v->load1 - 1);
                // Must come before FireGun, which passes attack_target on with the hit. The aim t
                // was worked out earlier and does not change.
                TakeObjectOnAimHex(v);
                FireGun(v, tgun::vehicle, t, fr);
                v->attack_value = kRecentFire;
                return;
            }
        } else {
            from = idle ? 0 : 1;
        }
    } else if (!usable) {
        v->attack1 = 0;
        v->load1 = 0;
        v->aim_prev_target = 0;
    }
    if (from == 0) {
        // A vehicle with no usable weapon swings its gun home on one tick in twelve, spread by its
        // number: number 5 does it on ticks 8, 20, 32 and so on.
        if (usable || (GameTick + v->number) % 12 == 1 || v->attack_kind == 14) {
            const int32_t a = v->activity;
            if (v->rotate_type == 6 || (v->rotate_type == 2 && v->attack_value == 0))
                v->aim_dir = OffsetToward(v->aim_dir, 0, -18, 18);
            else if ((v->rotate_type == 3 || v->rotate_type == 4) && v->attack_value == 0 &&
                     !(a == 1 || a == 3 || a == 4 || a == 6))
                v->aim_dir = TurnToward(v->aim_dir, 6 * (v->dir % 6));
        }
        v->attack_flag = 0;
    }
    if (from <= 1) {
        ResetAttackActivity(v);
        CountDownRecentFire(v);
    }
    DriftGun(v);
    // Comes on top of the count in the reset above, so attack_value falls by two in a tick that
    // resets and by one while only drifting.
    CountDownRecentFire(v);
}

void UpdateBuildingWeapon(tbuilding* b) {
    if (b == nullptr) return;
    const int32_t cls = BuildingClassOf(b);
    if (cls == 32 || cls == 33) UpdateTurretTower(b);
}

void UpdateTurretTower(tbuilding* w) {
    if (w == nullptr) return;
    const tfirerate fr = GetFireRate(w);
    const int32_t wp = w->turret_weapon;
    const int32_t rt = wp >= 1 && wp <= MaxWeapons ? tdefvehicles.weapons[wp].rotate_type : 0;
    bool turn = false;
    // A tower turns only with at least 250 life and a powered base, on every 8th tick for rotate
    // types 1 and 2 and every 2nd for 3 and 4. The power roll is made on those ticks alone.
    if (w->life >= 250 && w->base != 0 && HasBasePower(w)) {
        const bool due = ((rt == 1 || rt == 2) && GameTick % 8 == 0) || ((rt == 3 || rt == 4) && GameTick % 2 == 0);
        turn = due && RollPowerSupply(w->base);
    }
    // The wait shortens only in ticks where the power roll succeeds, so a tower may reload more
    // slowly than its fire rate says.
    if (w->load2 > 0 && RollPowerSupply(w->base)) CountDownReload(w);
    // 5 idle sweep, 6 reset, 7 drift, 8 the busy flag only.
    int32_t from = 5;
    if (!HasUsableWeapon(w)) {
        w->attack1 = 0;
        w->load1 = 0;
        w->aim_prev_target = 0;
    } else if (w->range != 0 && HasAim(w)) {
        const taim t = AimOf(w);
        if (turn) w->aim_dir = TurnToward(w->aim_dir, t.angle);
        w->attack_flag = w->aim_dir == t.angle ? 1 : 0;
        if (!Reloading(w)) {
            // The angle must match exactly, and the base needs power at the moment of the shot
            // too.
            if (IsTargetInRange(w, t.x, t.y) && w->aim_dir == t.angle && HasBasePower(w)) {
                TakeShot(w, fr);
                TakeObjectOnAimHex(w);
                FireGun(w, tgun::tower, t, fr);
                w->attack_value = kRecentFire;
                from = 8;
            } else {
                from = 6;
            }
        } else {
            // When a power roll fails load2 stays as it was, so the reset may repeat for several
            // ticks here.
            from = w->load2 == fr.reload ? 6 : 7;
        }
    }
    if (from == 5) {
        w->attack_flag = 0;
        if (HasUsableWeapon(w) && rt != 1) {
            if (w->sight < 0) {
                w->move_b = 1;
            } else if (wp != 0) {
                // Draws of 10 to 15 stop the sweep by setting move_b to 6, and only a draw of 50
                // or 51 starts it again in a newly drawn direction. Direction 1 turns upwards, any
                // other value but 6 downwards.
                const int32_t r = StreamRandom7(100);
                if (r >= 10 && r <= 15) w->move_b = 6;
                else if (r >= 50 && r <= 51 && w->move_b == 6) w->move_b = static_cast<uint8_t>(StreamRandom7(2) + 1);
            }
            if (w->move_b != 6 && turn) w->aim_dir = static_cast<int8_t>(Mod36(w->aim_dir + (w->move_b == 1 ? 1 : -1)));
        }
    }
    if (from <= 6) {
        ResetAttackActivity(w);
        CountDownRecentFire(w);
    }
    if (from <= 7) {
        switch (w->attack_kind) {
        case 1: case 7: case 8: case 9: case 10: case 23: w->attack1 = 0; break;
        case 2: case 4: DriftWhilePositive(w, 12); break;
        default: break;
        }
        CountDownRecentFire(w);
    }
    const uint8_t busy = w->load1 == 0 && w->load2 == 0 ? 0 : 1;
    // The base is recalculated only when the tower changes between loaded or waiting and fully at
    // rest, not on every tick.
    if (busy != w->weapon_busy) {
        w->weapon_busy = busy;
        RecalcBase(w->base);
    }
}

namespace {

// The outcome decides the clean-up in SpecialWeapon: idle swings the gun home, idle and aiming
// reset the activity, and anything but fired lets the phase drift.
enum class tspecial { idle, aiming, reloading, fired };

tspecial SpecialWeaponState(tvehicle* v, const tvehicle* body, bool is_part, const tfirerate& fr) {
    // The life tested is that of the body, so all parts stop together once it is at 250 or less.
    // The target is then forgotten, while a dialogue only pauses the weapon and keeps it.
    if (DialogueMode || body->life <= 250) {
        if (!DialogueMode) {
            v->attack_target = nullptr;
            v->aim_prev_target = 0;
        }
        return tspecial::idle;
    }
    ChooseAimPoint(v, false);
    if (!HasAim(v)) return tspecial::idle;
    const taim t = AimOf(v);
    if (v->rotate_type == 2) {
        // The cannon's rest angle is base, and aim_dir is an offset from it of at most half the
        // cone. With base 30 and a target at angle 34 the offset climbs to 4, one step every
        // second tick, and the gun is then on target.
        const int32_t base = Mod36(v->aim_goal + v->specs[0]);
        const int32_t w = GetCannonConeWidth(v->weapon) / 2;
        if (GameTick % 2 == 0 && t.angle != Mod36(v->aim_dir + base)) {
            const int32_t d = Fold36(t.angle - base);
            if (std::abs(d) > w) return tspecial::aiming;
            v->aim_dir = OffsetToward(v->aim_dir, d, -w, w);
        }
        if (t.angle != Mod36(v->aim_dir + base)) return tspecial::aiming;
    } else if (v->rotate_type == 3 || v->rotate_type == 4 || v->rotate_type == 7) {
        if (GameTick % 3 == 0) v->aim_dir = TurnToward(v->aim_dir, t.angle);
        if (v->aim_dir != t.angle) return tspecial::aiming;
    }
    v->attack_flag = 1;
    // The first tick of the wait is reported as aiming, so that the activity is reset once per
    // reload.
    if (Reloading(v)) return v->load2 == fr.reload ? tspecial::aiming : tspecial::reloading;
    if (v->attack_target != nullptr && !CanAttackTarget(v, v->attack_target)) return tspecial::aiming;
    TakeShot(v, fr);
    TakeObjectOnAimHex(v);
    FireGun(v, tgun::special, t, fr);
    // Higher than kRecentFire, and counted down only in idle ticks, so the gun holds its direction
    // longer after a fight.
    v->attack_value = is_part ? 20 : 50;
    return tspecial::fired;
}

void SpecialWeapon(tvehicle* v, const tvehicle* body, bool is_part) {
    const tfirerate fr = GetFireRate(v);
    v->attack_flag = 0;
    CountDownReload(v);
    const tspecial state = SpecialWeaponState(v, body, is_part, fr);
    if (state == tspecial::idle) {
        const int32_t a = v->activity;
        if (v->rotate_type == 2 && GameTick % 2 == 0 && v->attack_value == 0)
            v->aim_dir = OffsetToward(v->aim_dir, 0, -18, 18);
        else if ((v->rotate_type == 3 || v->rotate_type == 4) && !(a == 7 || a == 8 || a == 33 || a == 34) &&
                 v->attack_value == 0 && GameTick % 3 == 0)
            v->aim_dir = TurnToward(v->aim_dir, 6 * (v->dir % 6));
        v->attack_flag = 0;
        CountDownRecentFire(v);
    }
    if (state == tspecial::idle || state == tspecial::aiming) ResetAttackActivity(v);
    if (state != tspecial::fired) {
        switch (v->attack_kind) {
        case 1: case 7: case 10: case 23: v->attack1 = 0; break;
        case 2: case 4: DriftWhilePositive(v, 12); break;
        default: break;
        }
    }
}

} // namespace

// With is_part set, v serves as its own body and its parts are not visited.
void UpdateSpecialVehicleWeapon(tvehicle* v, bool is_part) {
    if (v == nullptr) return;
    SpecialWeapon(v, v, is_part);
    if (is_part) return;
    for (pjednotka p : v->parts) {
        tvehicle* part = AsVehicle(p);
        if (part == nullptr) continue;
        // Copied before the part's own step. The body has already had its step, which may have
        // turned activity 32 into 0, and then nothing is passed on.
        if (v->activity == 32 && v->action_target != nullptr) {
            part->activity = v->activity;
            part->action_target = v->action_target;
        }
        SpecialWeapon(part, v, true);
    }
}

} // namespace korv
