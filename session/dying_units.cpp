#include "session/dying_units.h"

#include <vector>

#include "world/combat/combat_hooks.h"
#include "world/combat/impact_effects.h"
#include "world/combat/remains.h"
#include "world/economy/bases.h"
#include "world/economy/crates.h"
#include "world/economy/script_events.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"
#include "world/units/destruction.h"
#include "world/units/queries.h"

namespace korv::session {

namespace {

TDyingUnitHooks no_hooks;
TDyingUnitHooks* hooks = &no_hooks;

// Script events told of a removal.
constexpr int32_t kEventUnitDestroyed = 2, kEventHumanDestroyed = 26, kEventVehicleDestroyed = 27;
// Explosion kinds: a vehicle, and the two destruction styles of buildings.
constexpr int32_t kVehicleExplosion = 1, kBuildingStyle1Explosion = 10, kBuildingStyle2Explosion = 8;
// A vehicle of this type leaves a wreck and goes at once.
constexpr uint8_t kWreckVehicleType = 3;
// A human's dying counter while the scripts hear of its death.
constexpr int32_t kDyingWhileTold = 37;
// A dismantling this far along blows nothing up.
constexpr int32_t kQuietDismantle = 1000;
// The extra cans a dismantled building gives back.
constexpr int32_t kDismantleBonus = 5;
// How many slots ahead the walk over the table asks for the records' lines.
constexpr int32_t kWalkAhead = 16;

struct TCrates {
    bool due = false;
    tscatteramounts amounts;
    int32_t radius = 0;
};

// Records, tells the scripts, destroys and scatters what the object leaves.
void Remove(pjednotka o, const TCrates& crates) {
    hooks->RecordUnitEvent(o, o->last_attacker_side);
    const int32_t number = o->number, x = o->x, y = o->y;
    if (tclovek* h = AsHuman(o)) {
        RecordHumanKilled(o->last_attacker_side);
        h->dying = kDyingWhileTold;
        raise_event8(kEventHumanDestroyed, number, h->side, h->nation, x, y, h->dir, h->sex, h->class_);
    } else if (const tvehicle* v = AsVehicle(o)) {
        raise_event10(kEventVehicleDestroyed, number, v->side, v->nation, x, y, v->dir, v->chassis, v->control,
                      v->engine, v->weapon);
    }
    raise_event1(kEventUnitDestroyed, number);
    // A handler may have destroyed the object already: then only the crates are left to do.
    const bool present = GetObjectByNumber(number) == o;
    if (present) {
        if (const tvehicle* v = AsVehicle(o); v != nullptr && v->driver != nullptr)
            raise_event1(kEventUnitDestroyed, v->driver->number);
    }
    if (present && GetObjectByNumber(number) == o) {
        if (o->kind == kKindHuman) o->dying = -1;
        destroy_unit(o, true, false);
    }
    if (crates.due) {
        tscatteramounts a = crates.amounts;
        ScatterCrates(a, x, y, crates.radius);
    }
}

void HumanDies(pjednotka o) {
    if (o->dying != -1) return;
    const tclovek* h = AsHuman(o);
    if (h->inside == nullptr) CreateHumanRemains(o);
    Remove(o, {});
}

void VehicleDies(pjednotka o) {
    const tvehicle* v = AsVehicle(o);
    if (o->dying == -1) {
        if (v->vtype == kWreckVehicleType) {
            MakeVehicleRemainsParams(o);
            Remove(o, {});
            return;
        }
        CombatHooks().AddExplosion(kVehicleExplosion, o->x, o->y);
    }
    if (v->vtype != kWreckVehicleType && o->dying < -kWreckTicks) {
        ScorchAroundObject(o, 0, 0);
        Remove(o, {});
    }
}

void BuildingDies(pjednotka o) {
    const tbuilding* b = AsBuilding(o);
    const bool dismantled = b->dismantle != 0;
    if (o->dying == -1 && !(dismantled && b->dismantle_life >= kQuietDismantle)) {
        const int32_t style = b->btype >= 1 && b->btype <= MaxBuildings ? tdefbuildings.buildings[b->btype].flek_type : 0;
        if (style == 1) CombatHooks().AddExplosion(kBuildingStyle1Explosion, o->x, o->y);
        else if (style == 2) CombatHooks().AddExplosion(kBuildingStyle2Explosion, o->x, o->y);
    }
    if (o->dying >= -kWreckTicks && !dismantled) return;
    TCrates crates;
    const int32_t cls = BuildingClassOf(o);
    if ((cls > 1 && cls != 35) || b->base <= 0) {
        if (dismantled) {
            int32_t cost[5] = {};
            GetBuildingRefund(o, cost, 0.5L);
            crates.due = true;
            crates.amounts.amount[1] = cost[1] + kDismantleBonus;
            crates.amounts.amount[2] = cost[2];
            crates.amounts.amount[3] = cost[3];
            crates.radius = 1;
        }
    } else if (const tstore* store = GetBaseStore(b->base)) {
        crates.due = true;
        for (int32_t r = 0; r < 3; ++r) crates.amounts.amount[r + 1] = store->amount[r];
        CapScatterAmounts(crates.amounts);
        crates.radius = 2;
    }
    if (!dismantled) ScorchAroundObject(o, 0, 0);
    Remove(o, crates);
}

} // namespace

void SetDyingUnitHooks(TDyingUnitHooks* h) { hooks = h != nullptr ? h : &no_hooks; }

void ProcessDyingUnits() {
    // The slots in order; a removal may make a body copy at the end of the table, which is alive.
    for (int32_t i = 0; i < ObjectCount; ++i) {
        if (i + kWalkAhead < ObjectCount) PrefetchTickLines(ObjectTable[i + kWalkAhead], 1);
        pjednotka o = ObjectTable[i];
        if (o == nullptr || o->placed == 0 || o->life != 0) continue;
        switch (o->kind) {
        case kKindHuman: HumanDies(o); break;
        case kKindVehicle: VehicleDies(o); break;
        case kKindBuilding: BuildingDies(o); break;
        default: break;
        }
    }
    std::vector<pjednotka> gone;
    for (tnegnode* n = NegativeObjects; n != nullptr; n = n->next) {
        if (n->obj->dying >= 0) continue;
        --n->obj->dying;
        if (n->obj->dying < -kLooseDeadTicks) gone.push_back(n->obj);
    }
    for (pjednotka o : gone) destroy_unit(o, true, false);
}

} // namespace korv::session
