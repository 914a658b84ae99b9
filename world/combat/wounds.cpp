// Wounds, death and recovery, and the ageing of remains.
#include "world/combat/wounds.h"

#include "world/economy/bases.h"
#include "world/combat/combat_hooks.h"
#include "world/combat/damage.h"
#include "world/combat/remains.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_vehicles.h"
#include "world/geometry/hex.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/objects.h"
#include "world/economy/params.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"
#include "world/rules/rulelinks.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// Remains go on the ageing that takes their counter to 11000, the first value above this.
constexpr int32_t kRemainsLifetime = 10999;
// How many slots ahead the wounds walk asks for the records' lines.
constexpr int32_t kWalkAhead = 8;

// The object leaves the map under its old parameters and returns under the new ones, so that what
// is taken off matches what was put there.
void Relocate(tjednotka* o) {
    RemoveUnitFromMap(o, true);
    RecalcObjectParamsDeep(o);
    PlaceUnitOnMap(o, true);
}

// Bleeding of 2: a side that researched technology 30 (nations 0 and 3)
// bleeds only on every (100 / upgrade 36)-th period, and not at all with an
// upgrade of 0; a quotient below 1 counts as every period.
void Bleed(tclovek* h, int32_t counter, int32_t period) {
    if (h->side != 0 && HasResearched(h->side, 30) && (h->nation == 0 || h->nation == 3)) {
        const int32_t u = GetUpgradeValue(36, h->side);
        if (u <= 0) return;
        int32_t every = 100 / u;
        if (every < 1) every = 1;
        // With an upgrade of 50 and a period of 20, every is 2: counter 20 gives 1 % 2 and is
        // skipped, counter 40 gives 2 % 2 and bleeds.
        if ((counter / period) % every != 0) return;
    }
    h->life -= 2;
    if (h->life < 0) h->life = 0;
    NoteObjectChange(h);
}

// Handles only the map and the human's own state; clearing orders and raising event 59 are left to
// the caller.
void Revive(tclovek* h) {
    RemoveUnitFromMap(h, true);
    h->dying = 0;
    h->activity = 0;
    h->act_flag = 1;
    h->act_progress = 1;
    RecalcObjectParamsDeep(h);
    PlaceUnitOnMap(h, true);
}

// How many ticks apart a wounded human bleeds.
int32_t BleedPeriod(const tclovek* h) {
    const int32_t period = 2 * h->attr[0];
    return period < 1 ? 1 : period; // an attribute of 0 would divide by zero
}

// Sorts the human by dying: below 0 dead, above 0 down, 0 standing. Down with more than 250 life
// it waits for the stun to end, with less or equal it bleeds. Standing, it falls, or bleeds on its
// feet if it ignores wounds, or gets new orders if it is inside something.
void UpdateHuman(tclovek* h) {
    if (h->life > 500 && h->life < 1000 && GameTick % 20 == 0) ++h->life;
    if (h->dying < 0) {
        // Dead: waits for its removal and never falls again.
        --h->dying;
        return;
    }
    // Neither dying nor down (most humans): nothing to do.
    if (h->dying == 0 && (h->activity != 0 || (h->life > 250 && h->stun_time <= 0))) return;
    // A standing human gets this far only while idle, so one in the middle of an activity falls
    // after that ends.
    TObjMapHooks& hooks = ObjMapHooks();
    if (h->dying > 0 && h->life > 250) {
        ++h->dying;
        if (h->stun_time < 1) {
            Revive(h);
            hooks.ClearOrders(h);
            raise_event1(59, h->number);
        }
        return;
    }
    if (h->dying > 0) {
        const int32_t period = BleedPeriod(h);
        ++h->dying;
        if (tvehicle* v = AsVehicle(h->inside); v != nullptr && v->dying == 0) {
            hooks.ClearOrders(v);
            hooks.ReplaceUnitReferencesExcept(v, "");
            hooks.ClearUnitLinks(v);
        }
        if (!ActionStopped && h->dying % period == 0) {
            if (h->life < 3) {
                h->life = 0;
                NoteObjectChange(h);
                // Life may reach 0 at an early period, but death needs dying above 36: with a
                // period of 20, a life of 2 is gone at 20 and the human dies at 40.
                if (h->dying > 36) h->dying = -1;
            } else {
                Bleed(h, h->dying, period);
            }
        }
        if (h->life > 0 && IgnoresWounds(h)) {
            if (h->dying > 0) raise_event1(59, h->number);
            Revive(h);
        }
        return;
    }
    const bool ignores = IgnoresWounds(h);
    if (h->inside == nullptr || ignores) {
        if (!ignores) {
            raise_event1(h->life > 250 ? 4 : 1, h->number);
            if (h->class_ == 13) CombatHooks().PlayUnitSpecialSound(h, 7);
            // Set before the hooks run, so that they find the human already down.
            h->dying = 1;
            hooks.ClearOrders(h);
            hooks.ReplaceUnitReferencesExcept(h, "l");
            hooks.ClearUnitLinks(h);
            hooks.DropCargo(h);
            if (h->inside == nullptr) hooks.FallToNeighbourHex(h);
            CombatHooks().DropActiveUnit(h);
            if (h->class_ == 17) ApplyWeaponHit(h, nullptr, h->x, h->y, 0, true);
        } else if (const int32_t period = BleedPeriod(h); !ActionStopped && GameTick % period == 0) {
            // For a human that ignores wounds dying stays 0 here, so the game clock counts its
            // periods instead.
            Bleed(h, GameTick, period);
        }
        return;
    }
    hooks.ReplaceOrdersBy(h, h->inside->kind == kKindVehicle ? 'U' : 'u');
    if (h->inside->life == 0) {
        h->life = 1;
        NoteObjectChange(h);
    }
}

// Looks for the nearest placed building of the vehicle's side with class 0, 1 or 35, the first in
// the table winning a tie, and pushes the vehicle towards it.
void ThrowTowardsDepot(tvehicle* v) {
    if (v->side == 0 || !HasResearched(v->side, 37) || v->nation != 3 || v->chassis == 31 || v->vtype == 2 ||
        v->life <= 0)
        return;
    const tjednotka* best = nullptr;
    int32_t best_d = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* b = ObjectTable[i];
        if (b == nullptr || b->kind != kKindBuilding || b->placed == 0 || b->side != v->side) continue;
        const int32_t c = BuildingClassOf(b);
        if (c != 0 && c != 1 && c != 35) continue;
        const int32_t d = HexDistance(v->x, v->y, b->x, b->y);
        if (best == nullptr || d < best_d) best = b, best_d = d;
    }
    const int32_t u = GetUpgradeValue(40, v->side);
    // A building nearer than half the upgrade value cancels the push: with a value of 10, a
    // distance of 4 does and 5 does not.
    if (best == nullptr || best_d < u / 2) return;
    PushUnitAway(v, u, GetHexDirection(v->x, v->y, best->x, best->y));
    raise_event1(45, v->number);
    CombatHooks().PlayUnitSpecialSound(v, 2);
}

void UpdateVehicle(tvehicle* v) {
    TObjMapHooks& hooks = ObjMapHooks();
    if (v->dying < 0) {
        --v->dying;
        return;
    }
    if (v->dying > 0 && v->life <= 250) {
        ++v->dying;
        // A chassis outside the table counts as defend 0, which makes the period 1 and costs 3
        // life each tick.
        const int32_t defend =
            v->chassis >= 1 && v->chassis <= max_chassis ? tdefvehicles.chassis[v->chassis].defend : 0;
        const int32_t p = defend / 2 + 1;
        if (!ActionStopped && v->life > 0 && v->dying % p == 0) {
            v->life = v->life < 4 ? 0 : v->life - 3;
            NoteObjectChange(v);
        }
        // Stands outside the period check, so a burning vehicle whose life was brought to 0
        // elsewhere dies on this tick, even with the action stopped.
        if (v->life == 0) v->dying = -1;
        if (VehicleHasDriver(v)) hooks.ReplaceOrdersBy(v, 'U');
        return;
    }
    if (v->dying != 0 || v->life > 250 || v->activity != 0) return;
    v->dying = 1;
    raise_event1(1, v->number);
    hooks.ClearOrders(v);
    hooks.ReplaceUnitReferencesExcept(v, "k");
    hooks.ClearUnitLinks(v);
    Relocate(v);
    // Beams and field go before the vehicle is pushed, so neither is left behind on the hexes
    // around its old place.
    if (v->weapon == 10) hooks.DropLinkBeams(v);
    else if (v->weapon == 49) hooks.DropTimeLapseField(v);
    if (VehicleHasDriver(v)) hooks.ReplaceOrdersBy(v, 'U');
    else if (v->vtype == 3) PushUnitBack(v);
    ThrowTowardsDepot(v);
    CombatHooks().DropActiveUnit(v);
}

bool DepotClass(int32_t c) { return c == 0 || c == 1 || c == 35; }

// Runs after the activity was changed, on disabling and on recovery alike, so that base and
// extensions are worked out with the new one.
void RefreshDisabled(tbuilding* b, int32_t cls) {
    if ((cls >= 2 && cls <= 3) || (cls >= 16 && cls <= 25)) ObjMapHooks().RelinkExtensions(b->side);
    if (b->base > 0) RecalcBase(b->base);
    if (b->selected != 0) CombatHooks().RefreshStateSound(b);
}

void UpdateBuilding(tbuilding* b) {
    TObjMapHooks& hooks = ObjMapHooks();
    if (b->life < 0) b->life = 0;
    // Comes before the check for a dead building, so occupants still get their order and lose life
    // after its death.
    if (b->occupant_count > 0 && (b->life < 251 || b->activity == 18)) {
        for (int32_t i = 0; i < b->occupant_count && i < 16; ++i) {
            tjednotka* o = b->occupants[i];
            if (o == nullptr) continue;
            if (o->orders == nullptr) o->plan_flag = 0;
            // An order 'u' already in front is not inserted again on the next tick.
            if (o->orders == nullptr || o->orders->code != 'u') hooks.InsertOrderFirst(o, 'u');
            if (b->life < 1) {
                // Takes 20 a tick but stops at 1: a life of 45 goes to 25, 5 and then 1.
                o->life = o->life - 20 > 1 ? o->life - 20 : 1;
                NoteObjectChange(o);
            }
        }
    }
    if (b->dying < 0) {
        --b->dying;
        return;
    }
    const int32_t cls = BuildingClassOf(b);
    const bool not_upgrade = b->btype < 1 || b->btype > MaxBuildings || tdefbuildings.buildings[b->btype].upgraded_from == -1;
    // With activity 18 a building counts as working down to life 1 unless its type is an upgrade
    // of another; with dismantle set it does so at any life.
    const bool working = b->life > 250 || (b->activity == 18 && b->life > 0 && not_upgrade) || b->dismantle != 0;
    tbase* base = b->base > 0 ? GetBase(b->base) : nullptr;
    if (working) {
        if (b->dying != 0) {
            b->dying = 0;
            if (cls == 33) Relocate(b);
            raise_event1(59, b->number);
            if (DepotClass(cls) && base != nullptr) {
                // Another building may have become the depot meanwhile and then keeps the place.
                if (base->depot == nullptr) base->depot = b;
                RecountBaseMembers(b->base);
            }
        }
        if (b->activity == 29) {
            b->activity = b->saved_activity;
            NoteActivitySet(b);
            if (b->act_duration == 0) b->act_duration = 1;
            RefreshDisabled(b, cls);
        }
        return;
    }
    if (b->dying == 0) {
        b->dying = 1;
        if (cls == 33 || b->occupant_count > 0) Relocate(b);
        raise_event1(1, b->number);
        hooks.ReplaceUnitReferencesExcept(b, "Y");
        if (DepotClass(cls) && base != nullptr) {
            if (base->depot == b) base->depot = nullptr;
            if (LocalSide != 0 && b->side == LocalSide) CombatHooks().ShowHexHint(387, b->x, b->y, 30000, 2);
        }
    }
    // Checked apart from dying, so an activity set while the building is down is saved in turn and
    // replaced by 29; 29 itself is never saved.
    if (b->activity != 29) {
        b->saved_activity = b->activity;
        if (b->activity == 0) {
            b->act_progress = 1;
            b->act_duration = 2;
        }
        b->activity = 29;
        RefreshDisabled(b, cls);
    }
    if (b->dying > 0) {
        // Runs in the tick of the fall too, which therefore ends with dying at 2. With defence 100
        // the period is 51 ticks, at 4 life each.
        ++b->dying;
        const int32_t p = b->defence / 2 + 1;
        if (!ActionStopped && b->life > 0 && b->dying % p == 0) b->life = b->life < 5 ? 0 : b->life - 4;
        if (b->life == 0) b->dying = -1;
    }
}

} // namespace

void UpdateWoundsAndDeaths() {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        // A human's wounds read the common line and its own.
        if (i + kWalkAhead < ObjectCount) {
            // Only asks for memory ahead of its use; the bound keeps the index inside the table.
            PrefetchTickLines(ObjectTable[i + kWalkAhead], 1);
            PrefetchKindLine(ObjectTable[i + kWalkAhead]);
        }
        tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->placed == 0) continue;
        if (tclovek* h = AsHuman(o)) {
            if (h->hit_cooldown > 0) --h->hit_cooldown;
            UpdateHuman(h);
        } else if (tvehicle* v = AsVehicle(o)) {
            UpdateVehicle(v);
        } else if (tbuilding* b = AsBuilding(o)) {
            UpdateBuilding(b);
        }
    }
}

void AgeRemains() {
    for (tremains* r = RemainsList; r != nullptr; r = r->next) {
        ++r->counter;
        if (r->counter > kRemainsLifetime) {
            RemoveRemains(r);
            // The walk does not go on from a removed entry, so one call takes away at most one.
            return;
        }
    }
}

} // namespace korv
