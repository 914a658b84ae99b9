/*
 * Settles an object's aim for the tick, then hands it to the weapon update of its kind, and last
 * lets a beam crossing it strike. Vehicles of type 2 leave early and get neither the aim choice
 * nor the beam test here. Holders of weapon 10 strike directly and reach their update with no
 * target.
 */
#include "behaviour/combat/weapon_pass.h"

#include "behaviour/combat/weapon_range.h"
#include "behaviour/combat/weapon_update.h"
#include "behaviour/unit_pass.h"
#include "world/bases.h"
#include "world/combat/damage.h"
#include "world/combat/link_beams.h"
#include "world/combat/time_lapse.h"
#include "world/def_vehicles.h"
#include "world/queries.h"
#include "world/sides.h"

namespace korv {

namespace {

constexpr int32_t kLinkRhythm = 25;
constexpr int32_t kLinkWeapon = 10;
constexpr int32_t kLinkShotKind = 28;

void HurtOnEnemyBeam(tjednotka* o, bool dialogue_off) {
    tlinkroster roster;
    for (int32_t s = 0; s < kSides; ++s) {
        roster.units[s] = SideFacts[s].link_units;
        roster.count[s] = SideFacts[s].link_count;
    }
    tbeamhit hit;
    FindBeamOverObject(o, roster, hit);
    tjednotka* a = hit.unit;
    tjednotka* b = hit.partner;
    // Both ends must be loaded and powered. They strike together and get the same wait, so neither
    // can carry the beam again before its load2 is back at 0.
    if (a == nullptr || b == nullptr || a->load2 != 0 || b->load2 != 0 || !HasBasePower(a) || !HasBasePower(b) ||
        !dialogue_off)
        return;
    ApplyWeaponHit(a, o, o->x, o->y, 0, true);
    ApplyWeaponHit(b, o, o->x, o->y, 0, true);
    const auto wait = static_cast<uint8_t>(tdefvehicles.weapons[kLinkWeapon].attack.frequency[1]);
    a->load2 = wait;
    b->load2 = wait;
}

} // namespace

void RunWeaponStep(tjednotka* o, bool dialogue_off) {
    if (o == nullptr || o->placed == 0) return;
    tvehicle* v = AsVehicle(o);
    if (IsVehicleType2(v)) {
        UpdateSpecialVehicleWeapon(v, false);
        return;
    }
    if (HasWeapon10(o)) {
        // Adding the number spreads the shots over the ticks: object 7 may fire at ticks 18 and
        // 43.
        if (dialogue_off && HasUsableWeapon(o) && o->load2 == 0 && (o->number + GameTick) % kLinkRhythm == 0)
            ChooseAimPoint(o, true);
        else
            o->attack_target = nullptr;
        if (tjednotka* t = o->attack_target; t != nullptr && CanAttackTarget(o, t))
            ApplyWeaponHit(o, t, t->x, t->y, kLinkShotKind, true);
        o->attack_target = nullptr;
    } else if (dialogue_off && HasUsableWeapon(o)) {
        ChooseAimPoint(o, false);
    } else {
        o->attack_target = nullptr;
    }
    // The aim may have settled on something no longer placed, so it is dropped before the updates
    // below read it.
    if (o->attack_target != nullptr && o->attack_target->placed == 0) o->attack_target = nullptr;
    if (tclovek* h = AsHuman(o)) UpdateHumanWeapon(h);
    else if (v != nullptr) UpdateVehicleWeapon(v);
    else if (tbuilding* b = AsBuilding(o)) UpdateBuildingWeapon(b);
    if (LinkUnitsPresent) HurtOnEnemyBeam(o, dialogue_off);
}

// The qualifier is needed: the bare name would find this method and call itself without end.
bool TWeaponStages::AdvanceObjectTime(tjednotka* o, int32_t ticks) { return korv::AdvanceObjectTime(o, ticks != 0); }

void TWeaponStages::WeaponStep(tjednotka* o, bool choose_targets) { RunWeaponStep(o, choose_targets); }

} // namespace korv
