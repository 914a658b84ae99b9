// Damage arithmetic and the dispatch of a weapon hit by attack kind.
#include "world/combat/damage.h"

#include <cmath>

#include "core/random.h"
#include "world/economy/bases.h"
#include "world/combat/attack_memory.h"
#include "world/combat/battle_flags.h"
#include "world/combat/combat_hooks.h"
#include "world/combat/impacts.h"
#include "world/rules/def_people.h"
#include "world/units/destruction.h"
#include "world/rules/def_vehicles.h"
#include "world/economy/experience.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/objects.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv {

// Turns one shot into damage, either at once or through a pending impact, and works out what the
// damage does to its victim. ApplyWeaponHit picks the path by attack kind; direct kinds go
// straight to ApplyDamage, the others come back to it when their impact is resolved. ApplyDamage
// records the attacker and gives experience from the state before the hit, then scales the number
// and hands it to DamageObject, which changes life. The four switches here are shared with the
// rest of the program and are read on every hit, so a caller that sets one for a moment must put
// it back.
bool GodMode = false;
bool AutoEnemy = false;
bool ActionStopped = false;
bool DamageBarksQuiet = false;

namespace {

// Rounds by the current floating point mode, by default halves to the even neighbour: 2.5 gives 2
// and 3.5 gives 4. A plain cast would cut the fraction off and change damage results.
int32_t R(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

bool ShouldRunAway(const tjednotka* o) {
    // A hit from the object's own side never makes it run. ApplyDamage stores the attacker's side
    // before it calls DamageObject, so this reads the current hit and not the one before.
    if (o->last_attacker_side == static_cast<int8_t>(o->side)) return false;
    if (o->kind == kKindHuman) return GetSideGameOption(o->side, GO_RunAwayWounded);
    if (o->kind == kKindVehicle) return GetSideGameOption(o->side, GO_RunAwayVehicles);
    return false;
}

// The weapon of a vehicle or the turret weapon of a building; 0 otherwise.
int32_t WeaponOf(const tjednotka* o) {
    if (const tvehicle* v = AsVehicle(o)) return v->weapon;
    if (const tbuilding* b = AsBuilding(o)) return b->turret_weapon;
    return 0;
}

// Weapon numbers start at 1; 0 or a number past the table gives null, which callers turn into a
// duration of 0.
const tdefattack* WeaponAttack(int32_t weapon) {
    if (weapon < 1 || weapon > max_weapon) return nullptr;
    return &tdefvehicles.weapons[weapon].attack;
}

// Both the class and the active attack count from 1 and are checked before they index the tables.
// The attack limit is the class's own count, not the size of the array.
const tdefattack* HumanAttack(const tclovek* h) {
    if (h->class_ < 1 || h->class_ > max_class) return nullptr;
    const tdefclass& c = tdefhuman.classes[h->class_];
    const int32_t a = h->active_attack;
    if (a < 1 || a > c.attacks) return nullptr;
    return &c.attack[a];
}

// The tests run from low class numbers upwards, so each range relies on the ones above it having
// returned. Classes without a rule, such as 9 to 15, end at 0.2. For classes 4, 5 and 31 the crew
// counts: empty gives 0.7, three occupants give 1.0 + 0.3 = 1.3.
double BuildingExperienceFactor(const tbuilding* b) {
    const int32_t c = BuildingClassOf(b);
    const bool no_power = BaseLacksPower(b->base);
    const int32_t occ = b->occupant_count;
    if (c <= 1) return 0.8;
    if (c <= 3) return no_power ? 0.3 : 0.5;
    if (c == 4 || c == 5 || c == 31) return occ == 0 ? 0.7 : 1.0 + 0.1 * occ;
    if (c <= 8) return 0.6;
    if (c >= 16 && c <= 25) return no_power ? 0.3 : 0.4;
    if (c >= 26 && c <= 28) return b->base == 0 ? 0.3 : 0.5;
    if (c == 29 || c == 30) return 0.3;
    if (c == 32 || c == 33) {
        if (no_power || (c == 32 && occ == 0)) return 0.4;
        if (b->range > 0) return 1.0;
        return (b->turret_weapon == 10 || b->turret_weapon == 49) ? 0.8 : 0.4;
    }
    if (c == 34) return 0.2;
    if (c == 36) return (occ > 0 && !no_power) ? 0.7 : 0.3;
    return 0.2;
}

// Takes the category from TargetCategory. A vehicle in category 1 has no human class and so gets
// type 0, factor 1.0. Category 3 must be a building here: ApplyDamage leaves crates out before it
// asks.
double ExperienceFactor(const tjednotka* t, int32_t category) {
    if (category == 1) {
        const int32_t type = t->kind == kKindHuman ? GetHumanClassType(t) : 0;
        if (type == 0 || type == 8) return 1.0;
        if (type >= 1 && type <= 5) return 1.1;
        if (type == 6) return 0.9;
        if (type == 7) return 0.2;
        return 0.5;
    }
    if (category == 2) {
        if (t->range > 0) return 1.0;
        const int32_t w = WeaponOf(t);
        return (w == 10 || w == 31 || w == 49) ? 0.8 : 0.4;
    }
    return BuildingExperienceFactor(AsBuilding(const_cast<tjednotka*>(t)));
}

void Bark(const tjednotka* o, int32_t event) { CombatHooks().PlayExclamation(o, 7, event); }

// Called after life was lowered, so life + a stands for the life before the hit. A human going
// from 280 to 200 crosses 250 and gives event 18 without any random draw.
void DamageBarks(tclovek* h, int32_t a) {
    if (h->life < 250 && h->life + a >= 250) {
        Bark(h, 18);
        return;
    }
    // The tests are ordered so that the random number is drawn only when the earlier ones let the
    // hit through; reordering them changes how many draws the stream makes. Humans already at 250
    // or below stay quiet unless they ignore wounds, and larger hits pass the draw more often.
    if ((h->life + a <= 250 && !IgnoresWounds(h)) || a < 10 || StreamRandom6(250) >= a) return;
    if (StreamRandom6(100) < 30) {
        Bark(h, 3);
        return;
    }
    if (StreamRandom6(100) < 50 || h->life > 500) Bark(h, 17);
    else if (h->life <= 250) Bark(h, 18);
    else Bark(h, 19);
}

// Part of a crate stack hit: the stack loses items; an oil stack explodes.
void DamageCrate(tjednotka* t, int32_t m, const tjednotka* attacker) {
    // The negative dying value set below stops a stack already waiting to explode from scheduling
    // a second impact.
    if (t->dying <= -1 || t->crate_type == 4) return;
    // life belongs to the item being hit and anim2 counts the items left. With life 100, max_life
    // 300, three items and m = 500, two items go (life 400, then 700) and the last one is left
    // with 200.
    while (t->life < m && t->anim2 > 0) {
        if (t->crate_type == 2 && (attacker == nullptr || attacker->attack_kind != 12)) {
            tdamagetriple d;
            // The explosion grows with the items still in the stack: the triple is multiplied by
            // anim2, and impact 27 deals it to the neighbouring hexes 4 ticks later. Attack kind
            // 12 skips this and removes items one by one.
            for (int32_t k = 0; k < 3; ++k) {
                t->damage[k] *= t->anim2;
                d.v[k] = t->damage[k];
            }
            ScheduleImpact(4, 27, t, 0, t->x, t->y, d);
            t->dying = -1;
            return;
        }
        t->life += t->max_life;
        --t->anim2;
    }
    if (t->anim2 == 0) {
        destroy_unit(t, true, false);
        return;
    }
    t->life -= m;
    NoteObjectChange(t);
}

// Cargo is lost after a hit of more than 1000. A vehicle's total is summed again after its three
// amounts are cleared, so that the two agree. For buildings only classes 0, 1 and 35 with a base
// empty that base's store.
void HeavyHit(tjednotka* t) {
    if (tclovek* h = AsHuman(t)) {
        if (h->cargo_kind != 4) h->cargo_kind = 0;
    } else if (tvehicle* v = AsVehicle(t)) {
        for (int32_t k = 0; k < 3; ++k) v->cargo[k] = 0;
        SumVehicleCargo(v);
    } else if (tbuilding* b = AsBuilding(t)) {
        const int32_t c = BuildingClassOf(b);
        if ((c == 0 || c == 1 || c == 35) && b->base != 0) {
            if (tstore* s = GetBaseStore(b->base)) s->amount[0] = s->amount[1] = s->amount[2] = 0;
        }
    }
}

} // namespace

// The result minus 1 is the index into a damage triple, so 0 must be caught before indexing, as
// ApplyDamage does. Vehicles of vtype 3 are hurt by the value for humans and animals.
int32_t TargetCategory(const tjednotka* o) {
    if (o == nullptr) return 0;
    switch (o->kind) {
    case kKindHuman: return 1;
    case kKindVehicle: return AsVehicle(o)->vtype == 3 ? 1 : 2;
    case kKindBuilding:
    case kKindCrate: return 3;
    default: return 0;
    }
}

void DamageObject(tjednotka* o, int32_t a, int32_t s, bool stun) {
    if (o == nullptr) return;
    const int32_t l0 = o->life;
    // Life down to 250 counts as the wounded zone for those who do not ignore wounds, so only the
    // life above it resists a stun.
    const int32_t w = IgnoresWounds(o) ? 0 : 250;
    tclovek* h = AsHuman(o);
    if (stun && h != nullptr) {
        bool stunned = a >= o->life - w;
        if (!stunned) {
            const int32_t r = StreamRandom7(1000);
            // The chance of a stun is 1 - f * f, where f is the share of that life left after the
            // hit. Life 650 with a = 200 gives f = 0.5 and 750 in 1000. The certain case was taken
            // above, so the divisor is greater than a here and never zero for a hit of 0 or more.
            const double f = 1.0 - static_cast<double>(a) / (o->life - w);
            stunned = R((1.0 - f * f) * 1000.0) >= r;
        }
        if (stunned) h->stun_time = GetUpgradeValue(47, s) * 35;
    }
    // A stunning hit takes no life even when the roll failed or the target is not human.
    if (!GodMode && !stun) o->life -= a;
    if (o->life < 0) o->life = 0;
    NoteObjectChange(o);
    CombatHooks().InfoPanelDirty();
    // Compares with the life before the hit, so an order is dropped only on the hit that crosses
    // 500 and not again on each later one.
    if (l0 > 500 && o->life <= 500 && ShouldRunAway(o) && ObjMapHooks().OnlyAttackOrders(o))
        ObjMapHooks().FinishOrder(o);
    tbuilding* b = AsBuilding(o);
    // Outside a dismantling the stored value follows life, so a dismantling starts from the
    // current life.
    if (b != nullptr && b->dismantle == 0) b->dismantle_life = b->life;
    if (!(b != nullptr && b->dismantle != 0 && LocalSide != 0 && b->side == LocalSide)) CombatHooks().HitShown(o);
    if (s != 0) {
        // Damage from a side with attitude 1 lowers the balance without a floor; from others it
        // only works a positive balance off to 0, so 30 with a hit of 50 becomes 0. ApplyDamage
        // gives no experience while the balance is 1 or more.
        if (GetAttitude(s, o->side) == 1) o->heal_balance -= a;
        else if (o->heal_balance > 0) o->heal_balance = o->heal_balance > a ? o->heal_balance - a : 0;
    }
    if (h != nullptr && !DamageBarksQuiet) DamageBarks(h, a);
}

void ApplyDamage(const tdamagetriple& d, tjednotka* t, int32_t s, double f, tjednotka* a, double e) {
    if (t == nullptr) return;
    if (a != nullptr) {
        t->last_attacker = a->number;
        t->last_hit_tick = GameTick;
        // A hit without an attacker wipes the record only above 250 life. Below that the last
        // attacker stays known.
        t->last_attacker_side = static_cast<int8_t>(a->side);
    } else if (t->life > 250) {
        t->last_attacker = -1;
        t->last_hit_tick = 0;
        t->last_attacker_side = 0;
    }
    const int32_t c = TargetCategory(t);
    if (c == 0) return;
    const tclovek* ah = AsHuman(a);
    const bool stun = ah != nullptr && ah->attack_kind == 3 && ah->active_attack == 2;
    // Experience is settled before life and attitudes change, from the raw triple without the
    // target's defence. A wounded target gives a third: 30 against a class type 1 human gives 33,
    // or 11 at 250 life or less.
    if (a != nullptr && t->kind != kKindCrate && (t->seen_by[GetVisionSlot(a->side)] > 0 || LocalSide == 0) &&
        GetAttitude(a->side, t->side) != 1 && t->heal_balance < 1) {
        double g = ExperienceFactor(t, c);
        if (t->life <= 250 && !IgnoresWounds(t)) g /= 3;
        GiveDamageExperience(a, t, R(d.v[c - 1] * f * g * e));
    }
    // A triple value of 60 with factor 1 becomes 600; defence 12 leaves 50, and a crawling human
    // divides by 18 instead and takes 33. Defence 0 is handled apart to avoid the division.
    int32_t m = R(d.v[c - 1] * 10 * f);
    if (t->defence == 0) {
        m = 0;
    } else {
        const tclovek* th = AsHuman(t);
        if (th != nullptr && th->crawl != 0) m = R(m / (t->defence * 1.5));
        else m = R(static_cast<double>(m) / t->defence);
    }
    if (const tclovek* th = AsHuman(t);
        th != nullptr && t->dying > 0 && HasResearched(t->side, 30) && (t->nation == 0 || t->nation == 3))
        m = GetUpgradeValue(36, t->side) * m / 100;
    // Crates leave here, before the battle flags and the minimum of 1. Under GodMode they go on to
    // DamageObject, which leaves their life alone.
    if (t->kind == kKindCrate && !GodMode) {
        DamageCrate(t, m, a);
        return;
    }
    // Flags are numbered from 1, and several flags of the target's side multiply their effects.
    for (int32_t k = 1; k <= BattleFlagCount; ++k) {
        const tbattleflag& fl = BattleFlags[k];
        if (fl.side != t->side) continue;
        const int32_t p = BattleFlagPercent(fl, t->kind);
        if (p == 100) continue;
        const int32_t dist = HexDistance(t->x, t->y, fl.x, fl.y);
        const int32_t r = fl.settings[3];
        if (dist <= r) {
            m = R(static_cast<double>(m) * p / 100);
        } else if (dist <= 2 * r) {
            // Between r and 2r the effect fades evenly to nothing. With p = 50, r = 10 and
            // distance 15 the hit keeps 100 - 0.5 * 50 = 75 percent.
            m = r == 0 ? 0 : R((100 - (2 - static_cast<double>(dist) / r) * (100 - p)) * m / 100);
        }
    }
    // A hit on anything but a crate does at least 1, even where the defence of 0 made it nothing.
    if (m < 1) m = 1;
    const int32_t side_of_a = a != nullptr ? a->side : 0;
    DamageObject(t, m, side_of_a, stun);
    if (tbuilding* b = AsBuilding(t)) {
        // DamageObject left the stored life alone during a dismantling; here a hit lowers it too,
        // except from a human attacker of attack kind 26.
        if (!(ah != nullptr && ah->attack_kind == 26)) b->dismantle_life = b->life;
    } else if (tclovek* th = AsHuman(t)) {
        th->hit_cooldown = 250;
    }
    // The driver is hurt through the vehicle with the value against humans, without the minimum of
    // 1. In the general case the factor f is left out: 60 against vehicle defence 10 and driver
    // defence 5 gives 6 * 50 / 5 = 60.
    if (tvehicle* v = AsVehicle(t); v != nullptr && (v->control == 1 || v->control == 4) && v->driver != nullptr) {
        tjednotka* drv = v->driver;
        int32_t n = 0;
        if (drv->defence != 0) {
            if (ah != nullptr && ah->attack_kind == 3) n = R(d.v[0] * 10 * f / drv->defence / 4);
            else if (v->defence != 0) n = R(static_cast<double>(d.v[0]) / v->defence * 150 / 3 / drv->defence);
        }
        DamageObject(drv, n, side_of_a, stun);
    }
    // Comes after the damage, so this hit was still judged by the old attitude. Sides of 0 or
    // less, such as the -1 of hazards, never change attitudes.
    if (s >= 0 && AutoEnemy && t->side != s && GetAttitude(t->side, s) == 0 && t->side > 0 && s > 0) {
        SideAttitude[t->side][s] = 2;
        SideAttitude[s][t->side] = 2;
    }
    if (m > 1000) HeavyHit(t);
}

void ApplyWeaponHit(tjednotka* shooter, tjednotka* target, int32_t x, int32_t y, int32_t kind, bool first) {
    if (shooter == nullptr) return;
    // Repeated and scripted hits skip this, so one engagement gives the victim's side sight of the
    // shooter and an attack record once. With no target the object on the aimed hex stands in,
    // unless it is a crate.
    if (first) {
        tjednotka* seen = target;
        if (seen == nullptr && !IsOutsideMap(x, y)) {
            tjednotka* u = Hex(x, y).unit;
            if (u != nullptr && u->kind != kKindCrate) seen = u;
        }
        if (seen != nullptr) {
            AddTemporarySight(seen->side, shooter->x, shooter->y, 50, 1);
            RecordSideAttack(shooter->side, seen->side);
        }
    }
    if (kind == 0) kind = shooter->attack_kind;
    const int32_t dist = HexDistance(shooter->x, shooter->y, x, y);
    tdamagetriple d;
    for (int32_t k = 0; k < 3; ++k) d.v[k] = shooter->damage[k];
    switch (kind) {
    // These kinds need a target object; with none ApplyDamage returns at once. The other kinds
    // work on hexes and can be fired at empty ground.
    case 0:
    case 1:
    case 3:
    case 5:
    case 11: ApplyDamage(d, target, shooter->side, 1.0, shooter, 1.0); break;
    case 26: ApplyDamage(d, target, shooter->side, 1.0, shooter, 0.5); break;
    case 2: ScheduleImpact(dist, kind, shooter, StreamRandom11(6), x, y, d); break;
    case 4:
    case 7:
    case 15:
    case 16:
    case 23: ScheduleImpact(2 * dist, kind, shooter, StreamRandom11(6), x, y, d); break;
    case 6: {
        // With the upgrade the hit stays on the aimed hex, otherwise it may drift by one hex. A
        // drift off the map falls back to the aimed hex.
        const int32_t dir = GetUpgradeValue(19, shooter->side) > 0 ? 6 : StreamRandom11(7);
        int32_t tx = x + HexDirX[dir], ty = y + HexDirY[dir];
        if (IsOutsideMap(tx, ty)) tx = x, ty = y;
        ScheduleImpact(3 * dist, kind, shooter, 6, tx, ty, d);
        break;
    }
    case 8: ScheduleImpact(dist / 3 + 3, kind, shooter, 6, x, y, d); break;
    case 9: {
        int32_t tx = x, ty = y;
        if (target != nullptr) tx = target->x, ty = target->y;
        // Fills the shared ScatterTable, which must be read before anything scatters again.
        // Entries with x of -1 are unused.
        ScatterImpactPoints(shooter->x, shooter->y, tx, ty);
        for (const tscatterpoint& p : ScatterTable)
            if (p.x != -1) ScheduleImpact(3 * dist, 9, shooter, p.spot, p.x, p.y, d);
        break;
    }
    case 10: {
        int32_t p = GetHexDirection(shooter->x, shooter->y, x, y);
        if (dist <= 2) p += 7;
        ScheduleImpact(4 * dist + 10, kind, shooter, p, x, y, d);
        break;
    }
    case 12:
        // The aimed hex is ignored: the impact lies two hexes ahead of the shooter, and its param
        // carries the facing from which the impact finds its two side hexes.
        ScheduleImpact(1, kind, shooter, shooter->dir, shooter->x + 2 * HexDirX[shooter->dir % 7],
                       shooter->y + 2 * HexDirY[shooter->dir % 7], d);
        if (first) {
            const tdefattack* at = WeaponAttack(WeaponOf(shooter));
            shooter->activity = 39;
            shooter->act_duration = at != nullptr ? at->frequency[0] : 0;
            shooter->act_progress = 1;
            shooter->act_flag = 1;
        }
        break;
    case 17: {
        tdamagetriple q;
        // The triple is changed in a copy, so the shooter's own damage stays as it was.
        for (int32_t k = 0; k < 3; ++k) q.v[k] = 4 * d.v[k];
        ScheduleImpact(10, kind, shooter, 6, x, y, q);
        break;
    }
    case 19: ScheduleImpact(1, kind, shooter, 6, shooter->x, shooter->y, d); break;
    case 28: {
        tdamagetriple q;
        for (int32_t k = 0; k < 3; ++k) q.v[k] = d.v[k] / 4;
        ScheduleImpact(10, kind, shooter, 6, x, y, q);
        break;
    }
    default: break;
    }
    if (kind != 11 || !first) return;
    // The attack animation of kind 11.
    TCombatHooks& view = CombatHooks();
    auto animate = [&](int32_t anim, int32_t duration, int32_t sound) {
        shooter->activity = 11;
        shooter->anim1 = anim;
        shooter->act_duration = duration;
        shooter->act_progress = 1;
        shooter->act_flag = 1;
        if (sound >= 0) view.PlayUnitSpecialSound(shooter, sound);
    };
    if (tvehicle* v = AsVehicle(shooter); v != nullptr && v->chassis == 31) {
        const tdefattack* at = WeaponAttack(v->weapon);
        animate(14, at != nullptr ? at->frequency[0] + at->frequency[1] : 0, view.HitSoundPlaying(v) ? -1 : 8);
    } else if (tclovek* h = AsHuman(shooter)) {
        const tdefattack* at = HumanAttack(h);
        const int32_t dur = at != nullptr ? at->frequency[0] + at->frequency[1] : 0;
        if (h->class_ == 14) {
            // Stores the aim relative to the body within -2 to 1: direction 5 with facing 0
            // becomes -1. Values under -2 become 0.
            int32_t off = GetHexDirection(h->x, h->y, x, y) - h->dir;
            if (off > 1) off -= 6;
            if (off < -2) off = 0;
            h->aim_dir = static_cast<int8_t>(off);
            animate(19, dur, 5);
        } else if (h->class_ == 12 || h->class_ == 16) {
            animate(15, dur, 3);
        } else if (h->class_ == 11) {
            animate(22 + StreamRandom7(4), 20, 11);
        }
    }
}

void PushUnitBack(tjednotka* o) {
    if (o == nullptr) return;
    // The object is taken off the map before its coordinates change and put back at the end, also
    // when the step is refused, so the map never keeps it under its old hex.
    RemoveUnitFromMap(o, false);
    const int32_t d = (o->dir + 4) % 6;
    const int32_t cost = GetObjectMoveCost(o, o->x, o->y, d);
    if (cost > 0 && cost < kBlockedStep) {
        o->x += HexDirX[d];
        o->y += HexDirY[d];
        o->move_b = static_cast<uint8_t>(d);
    } else {
        o->move_b = 6;
    }
    PlaceUnitOnMap(o, false);
}

} // namespace korv
