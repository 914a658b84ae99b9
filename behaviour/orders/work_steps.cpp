/*
 * Turns a worker's rate into life, progress or levels on its target and pays experience for it.
 * Once its objects are known to fit, a step marks the worker as busy before it looks at the
 * target's state, so even work on a finished target resets the idle time. Healing and repair pass
 * their gain through ApplyHealBalance, which both changes the target's balance and decides whether
 * experience is due.
 */
#include "behaviour/orders/work_steps.h"

#include <algorithm>
#include <cmath>

#include "behaviour/orders.h"
#include "behaviour/unit_ai_hooks.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_links.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_vehicles.h"
#include "world/economy/experience.h"
#include "world/economy/params.h"
#include "world/rules/params_math.h"
#include "world/units/placement.h"
#include "world/units/queries.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"
#include "world/economy/work_rates.h"

namespace korv {
namespace {

void Bark(const tjednotka* o, int32_t event) { UnitInterfaceHooks().PlayExclamation(o, 2, event, false); }

void Worked(tjednotka* worker) {
    worker->idle_ticks = 0;
    InfoRefreshRequested = true;
}

// progress x 1000 / total to the nearest, halves to even.
int32_t Permille(int32_t progress, int32_t total) {
    // The long double product avoids the overflow that int32_t would hit once progress passed
    // 2,147,483. total must not be 0; ConstructStep turns such buildings away first.
    return static_cast<int32_t>(std::nearbyint(static_cast<long double>(progress) * 1000.0L / total));
}

const tdefbuilding* KindOf(const tbuilding* b) {
    return b->btype >= 1 && b->btype <= MaxBuildings ? &tdefbuildings.buildings[b->btype] : nullptr;
}

// Off the map, recomputed and back, for a revived or captured object.
void Replace(tjednotka* o) {
    const bool placed = o->placed != 0;
    if (placed) RemoveUnitFromMap(o, true);
    RecalcObjectParamsDeep(o);
    if (placed) PlaceUnitOnMap(o, true);
}

} // namespace

bool ApplyHealBalance(const tjednotka* worker, tjednotka* target, int32_t g) {
    if (GetAttitude(worker->side, target->side) == kFriend) {
        if (target->heal_balance < 0) {
            // A step that clears the debt earns nothing yet, and its surplus is lost: a balance of
            // -30 with g 50 stops at 0 and returns false.
            target->heal_balance = std::min(0, target->heal_balance + g);
            return false;
        }
        return true;
    }
    target->heal_balance += g;
    return false;
}

void HealStep(tjednotka* healer, tjednotka* patient) {
    tclovek* h = AsHuman(healer);
    if (h == nullptr || patient == nullptr) return;
    Worked(healer);
    if (patient->dying < 0 || patient->life <= 0 || patient->life >= 1000) return;
    const int32_t g = h->work_rate;
    patient->life += g;
    // Only life is capped; g stays whole for the balance and the experience, so a patient at 990
    // healed by 30 stops at 1000 but counts 30.
    if (patient->life >= 1000) {
        patient->life = 1000;
        Bark(healer, 14);
    }
    bool revived = false;
    // Life must be above 250: 240 healed by 20 revives, exactly 250 does not. The state fields are
    // reset before the recalculation so that it works from the revived state.
    if (patient->life > 250 && patient->dying > 0) {
        const bool placed = patient->placed != 0;
        if (placed) RemoveUnitFromMap(patient, true);
        patient->dying = 0;
        patient->act_flag = 1;
        patient->act_progress = 1;
        patient->activity = 0;
        RecalcObjectParamsDeep(patient);
        if (placed) PlaceUnitOnMap(patient, true);
        ClearOrders(patient);
        patient->healer = healer;
        revived = true;
    }
    if (ApplyHealBalance(healer, patient, g)) GiveHealExperience(h, g, revived);
}

void RepairVehicleStep(tjednotka* mechanic, tjednotka* vehicle) {
    tclovek* h = AsHuman(mechanic);
    tvehicle* v = AsVehicle(vehicle);
    if (h == nullptr || v == nullptr) return;
    Worked(mechanic);
    if (v->dying < 0 || v->life <= 0) return;
    // A chassis without DEFEND repairs nothing rather than dividing by it.
    const int32_t defend = v->chassis <= MaxChassis ? tdefvehicles.chassis[v->chassis].defend : 0;
    const int32_t g = defend > 0 ? h->work_rate / defend : 0;
    v->life = std::min(1000, v->life + g);
    if (v->life > 250 && v->dying > 0) {
        const bool placed = v->placed != 0;
        if (placed) RemoveUnitFromMap(v, true);
        v->dying = 0;
        RecalcObjectParamsDeep(v);
        if (placed) PlaceUnitOnMap(v, true);
        ClearOrders(v);
        raise_event1(59, v->number);
        if (h->mc_task > 0) UnitAiHooks().NotifyRepairSaved(h, v);
    }
    // Judged before the capture below: an enemy's vehicle only has its balance raised, whereas
    // after the side change the same call would see a friend. The award counts the full work_rate,
    // not the gain divided by defend.
    if (ApplyHealBalance(mechanic, v, g)) GiveVehicleRepairExperience(h, h->work_rate);
    // An enemy's manual vehicle without a driver changes hands; the number
    // it takes follows the side change's rule for a full table.
    if (GetAttitude(h->side, v->side) != kFriend && v->control == 1 && v->driver == nullptr) {
        ChangeUnitSide(h, v);
        Replace(v);
    }
}

void ConstructStep(tjednotka* worker, tjednotka* building) {
    tbuilding* b = AsBuilding(building);
    if (worker == nullptr || b == nullptr) return;
    Worked(worker);
    // A finished building stops here, so the completion messages come with the completing step
    // alone, and a duration of 0 does not reach Permille as a divisor.
    if (b->life <= 0 || b->act_progress >= b->act_duration || b->act_duration <= 0) return;
    const int32_t prev = std::max(0, b->act_progress);
    if (tclovek* h = AsHuman(worker)) {
        if (BuildingClassOf(b) == 37) {
            const int32_t a = GetMechanicBuildRate(h);
            b->act_progress += a;
            GiveBuildMechExperience(h, a);
        } else {
            const int32_t a = GetBuildRate(h);
            b->act_progress += a;
            GiveBuildExperience(h, a);
        }
    } else if (tvehicle* v = AsVehicle(worker)) {
        const int32_t a = GetVehicleBuildRate(v);
        b->act_progress += a;
        GiveCrewExperience(v, a);
    }
    const int32_t total = b->act_duration;
    if (b->act_progress >= total) {
        b->act_progress = total;
        Bark(worker, 10);
        UnitInterfaceHooks().AddHistoryEvent(1, b->side, 0);
        UnitInterfaceHooks().AddLogMessage(4, b->x, b->y, 453, {});
    }
    // Adding the difference of two rounded shares keeps rounding errors from piling up, and damage
    // taken during the work stays. With a duration of 3000, going from 1000 to 1100 adds 367 - 333
    // = 34.
    b->life += Permille(b->act_progress, total) - Permille(prev, total);
    const tdefbuilding* k = KindOf(b);
    if (k != nullptr && k->upgraded_from == -1) b->max_life = static_cast<int16_t>(Permille(b->act_progress, total));
    // The lower bound of 1 covers early progress that rounds to 0 and keeps the next clamp's
    // limits in order, which std::clamp requires.
    b->max_life = static_cast<int16_t>(std::clamp<int32_t>(b->max_life, 1, 1000));
    b->life = std::clamp<int32_t>(b->life, 1, b->max_life);
    b->dismantle_life = b->life;
}

void RepairBuildingStep(tjednotka* worker, tjednotka* building) {
    tbuilding* b = AsBuilding(building);
    if (worker == nullptr || b == nullptr) return;
    Worked(worker);
    const tdefbuilding* k = KindOf(b);
    if (b->life <= 0 || k == nullptr || k->defense <= 0) return;
    tclovek* h = AsHuman(worker);
    // An intact building is improved instead: each step adds one level, up to 10 and no higher
    // than skill[1]. From level 3 with skill 6, three steps reach 6, without experience.
    if (b->life == b->max_life && h != nullptr && b->level < 10 && b->level < h->skill[1]) {
        ++b->level;
        RecalcBuildingParams(b);
        InfoFullRefreshRequested = true;
        return;
    }
    if (h != nullptr) {
        const int32_t rate = GetBuildRate(h);
        const int32_t g = rate * 35 / k->defense;
        b->life += g;
        if (ApplyHealBalance(h, b, g)) GiveBuildExperience(h, rate);
    } else if (tvehicle* v = AsVehicle(worker)) {
        const int32_t rate = GetVehicleBuildRate(v);
        const int32_t g = rate * 35 / k->defense;
        b->life += g;
        // The driver test comes first, so a vehicle without one still repairs but leaves the heal
        // balance alone and earns nothing.
        if (v->driver != nullptr && ApplyHealBalance(v, b, g)) GiveCrewExperience(v, rate);
    }
    b->life = std::clamp<int32_t>(b->life, 1, std::max<int32_t>(1, b->max_life));
    // Repair can raise this mark but not lower it, unlike ConstructStep, which sets it to the
    // current life.
    b->dismantle_life = std::max(b->dismantle_life, b->life);
}

void ResearchStep(tjednotka* scientist, tjednotka* lab) {
    tclovek* h = AsHuman(scientist);
    if (h == nullptr || lab == nullptr) return;
    Worked(scientist);
    lab->idle_ticks = 0;
    if (lab->act_progress >= lab->act_duration) return;
    const int32_t rate = GetResearchRate(h);
    // The bonus for nation 1 in multiplayer speeds up the progress only; the experience below is
    // still given by the plain rate.
    const int32_t a = MultiplayerGame != 0 && h->nation == 1 ? RoundProduct(rate, 1.1L) : rate;
    lab->act_progress += a;
    if (lab->act_progress >= lab->act_duration) {
        lab->act_progress = lab->act_duration;
        Bark(scientist, 12);
        UnitInterfaceHooks().AddLogMessage(3, lab->x, lab->y, 462, {});
    }
    GiveResearchExperience(h, rate);
}

void ProduceStep(tjednotka* worker, tjednotka* factory, bool quiet) {
    tclovek* h = AsHuman(worker);
    if (h == nullptr || factory == nullptr) return;
    Worked(worker);
    factory->idle_ticks = 0;
    if (factory->act_progress >= factory->act_duration) return;
    const int32_t rate = GetProductionRate(h);
    factory->act_progress += rate;
    if (factory->act_progress >= factory->act_duration) {
        factory->act_progress = factory->act_duration;
        // quiet silences the announcements; the progress, its cap and the experience stay the
        // same.
        if (!quiet) {
            Bark(worker, 13);
            UnitInterfaceHooks().AddHistoryEvent(0, factory->side, 0);
            UnitInterfaceHooks().AddLogMessage(5, factory->x, factory->y, 383, {});
        }
    }
    GiveProductionExperience(h, rate);
}

void FinishTrainingStep(tjednotka* human) {
    tclovek* h = AsHuman(human);
    if (h == nullptr) return;
    Worked(human);
    // Outside a free game the step only marks the human as busy.
    if (IsFreeGame()) GiveSkill1Experience(h, 10);
}

} // namespace korv
