/*
 * Carries out the work side of the order list: building, upgrading, research, production, cargo
 * runs, refuelling, teleporting, boarding and the like. Three dispatchers switch on the code of
 * the head order and return whether that order was dealt with at this stage; the handlers behind
 * them then check their conditions, pay, change the objects and start an activity. A handler ends
 * its order with Finish, leaves it at the head so that it can run again, or rewrites its code to
 * turn it into another order. The handlers share the order list, the activity fields of the
 * objects and the stores of the bases, so payment comes before the change it pays for. The
 * dispatchers read o->orders at once and must not be called with an empty list.
 */
#include "behaviour/orders/work_orders.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "behaviour/orders.h"
#include "behaviour/orders/executor_hooks.h"
#include "behaviour/orders/finish_activity.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_ops.h"
#include "behaviour/search/cargo_goals.h"
#include "behaviour/unit_pass.h"
#include "behaviour/unit_steps.h"
#include "core/lang.h"
#include "world/combat/combat_hooks.h"
#include "world/economy/bases.h"
#include "world/economy/crates.h"
#include "world/units/buildingchange.h"
#include "world/units/creation.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_terrain.h"
#include "world/map/envelement.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_vehicles.h"
#include "world/units/destruction.h"
#include "world/units/entering.h"
#include "world/economy/experience.h"
#include "world/economy/extensions.h"
#include "world/geometry/hex.h"
#include "world/geometry/hexlist.h"
#include "world/map/mapgrid.h"
#include "world/economy/mapmarks.h"
#include "world/economy/params.h"
#include "world/rules/params_math.h"
#include "world/units/placement.h"
#include "world/units/queries.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv {
namespace {

constexpr int32_t kClassBasicWing = 9;
constexpr int32_t kTextCannotBuild = 443;
constexpr int32_t kTextCannotBuildBig = 442;
constexpr int32_t kTextTeleportBlocked = 445;
constexpr int32_t kTextNoExitMark = 446;
constexpr int32_t kTextContaminated = 447;
constexpr int32_t kTextNoCameraSite = 448;
constexpr int32_t kTextNoExit = 449;
constexpr int32_t kTextNoResources = 455;
constexpr int32_t kTextTooClose = 458;
constexpr int32_t kTextNoBase = 459;
constexpr int32_t kTextNoAnimal = 460;
constexpr int32_t kTextNoFactoryBase = 470;
// The special sound of a unit that jumps through a teleporter.
constexpr int32_t kTeleportSound = 1;

// Gives nullptr for a kind outside 1..MaxBuildings, so a result has to be tested before it is
// used.
const tdefbuilding* Kind(int32_t kind) { return kind >= 1 && kind <= MaxBuildings ? &tdefbuildings.buildings[kind] : nullptr; }
// Class 0 counts as a depot too, so a class left at zero by mistake would pass this test.
bool IsDepotClass(int32_t c) { return c == 0 || c == 1 || c == 35; }

void Message(const tjednotka* o, int32_t text, int32_t ms) { ShowSideMessageId(o->side, text, ms, 0); }

// Unlike Message, which passes the unit's side on, this checks the side here and shows the hint to
// the local player alone.
void LocalHint(const tjednotka* o, int32_t text, int32_t ms) {
    if (o->side == LocalSide) UnitInterfaceHooks().ShowGameHint(text, ms, 0, o->number);
}

// A reached side limit (kind 2 remote, 3 computer): the limit's text with
// its magnitude, as a hint and a side message to the local side.
void LimitMessage(const tjednotka* o, int32_t limit_kind) {
    if (o->side != LocalSide) return;
    // The sign of the limit picks the text and its magnitude is the number printed. A remote limit
    // of -4 shows text 414 with 4, a limit of 4 shows text 413 with 4.
    const int32_t limit = GetSideLimit(o->side, limit_kind);
    const int32_t id = limit_kind == 2 ? (limit < 0 ? 414 : 413) : (limit < 0 ? 412 : 411);
    std::u16string text;
    FormatTextById(id, {TFormatArg(std::abs(limit))}, text);
    UnitInterfaceHooks().ShowGameHint(id, 10000, 0, o->number);
    ShowSideMessage(o->side, text, 5000, 0);
}

void Wait(tjednotka* o, int32_t ticks) { BeginActivity(o, 9, 1, ticks); }

// Handlers call this first when the unit is to pause whatever the outcome; those that succeed may
// then start another activity over it.
void WaitCannot(tjednotka* o) {
    o->state = 2;
    BeginActivity(o, 9, 0, micrologic.wait_cannot);
}

// The handlers read nothing from their order after this call, and that has to stay so: the head of
// the list may have changed, as DeliverAndFetch shows by testing o->orders for null right after
// it.
void Finish(tjednotka* o) { FinishOrder(o, false); }

// Accepts a null human, so callers can pass the result of AsHuman untested.
bool HumanCarries(const tclovek* h, int32_t kind) { return h != nullptr && h->cargo_kind == kind && h->cargo_amount > 0; }

// Gives nullptr for anything that is not a building and for a building with base 0 or below, so
// callers test the result before touching amounts.
tstore* StoreOf(const tjednotka* b) {
    const tbuilding* bb = AsBuilding(b);
    return bb != nullptr && bb->base > 0 ? GetBaseStore(bb->base) : nullptr;
}

// --- Instant orders of buildings ---

void RebuildTower(tbuilding* b, char code) {
    // An occupied tower is not rebuilt. Its first occupant gets a 'u' order in front of its own
    // list, and the tower's order stays at the head to be tried again.
    if (b->occupant_count > 0) {
        if (pjednotka h = b->occupants[0]; h != nullptr) InsertOrderFirst(h, h->plan_flag)->code = 'u';
        return;
    }
    // Code '2' leads to class 32 and code '3' to class 33, in the form of the tower's own nation.
    // Class 33 alone is held against side limit 3 here.
    const int32_t cls = code == '2' ? 32 : 33;
    const int32_t kind = GetNationBuildingKind(cls, b->nation);
    if (cls == 33 && !IsUnderSideLimit(b->side, 3)) {
        LimitMessage(b, 3);
        Finish(b);
        return;
    }
    // Half the value of the old tower counts towards the new one. The refund array has five
    // entries, of which 1 to 3 are the three resources, hence the shift to held[0..2].
    int32_t refund[5] = {};
    GetBuildingRefund(b, refund, 0.5L);
    int32_t held[3] = {refund[1], refund[2], refund[3]};
    if (Kind(kind) != nullptr && PayBuildingCost(kind, b->base, held, false)) {
        PayBuildingCostNow(kind, b->base, held);
        // The kind changes in place, so the object and its number survive. Life and max_life of 1
        // put the tower back to the start of construction, and the base is recalculated once the
        // new state is complete.
        ChangeBuildingKind(b, kind);
        b->act_flag = 1;
        b->state = 4;
        b->act_duration = ConstructionDuration(kind, b->side);
        b->act_progress = 1;
        b->life = 1;
        b->max_life = 1;
        InfoRefreshRequested = true;
        RecalcBase(b->base);
    } else {
        Message(b, kTextNoResources, 3000);
        UnitInterfaceHooks().StampUnpaid(b);
    }
    Finish(b);
}

void Upgrade(tbuilding* b, const torder& t) {
    const tdefbuilding* k = Kind(b->btype);
    if (k == nullptr || k->upgraded_to == -1) {
        Finish(b);
        return;
    }
    const int32_t cls = KindClass(b);
    // Classes 6 to 8 can be upgraded in more than one way, so for them the order's p4 names the
    // goal; other classes follow the fixed upgraded_to of their kind. Both are then mapped to the
    // building's nation.
    const int32_t kind = GetNationBuildingKind(cls >= 6 && cls <= 8 ? t.p4 : k->upgraded_to, b->nation);
    // Nothing is held against the cost of an upgrade, so the store of the base has to cover all of
    // it.
    int32_t held[3] = {};
    if (Kind(kind) != nullptr && PayBuildingCostNow(kind, b->base, held)) {
        UpgradeBuildingKind(b, t.p4);
        b->redraw = 1;
        b->act_p3 = 0;
        b->act_flag = 1;
        b->state = 4;
        // btype is read again because UpgradeBuildingKind runs first. The time is 20 ticks per
        // unit without the divisor that ConstructionDuration applies: a time of 30 gives 600
        // ticks.
        b->act_duration = Kind(b->btype)->time * 20;
        b->act_progress = 0;
        InfoRefreshRequested = true;
    } else {
        LocalHint(b, kTextNoResources, 10000);
        Message(b, kTextNoResources, 3000);
        UnitInterfaceHooks().StampUnpaid(b);
    }
    Finish(b);
}

void Research(tbuilding* b, const torder& t) {
    // Activity 18 is what Build starts on a new site. The order is not finished, so research
    // begins once the laboratory stands.
    if (b->activity == 18) return;
    const int32_t tech = t.p4;
    bool ok = tech >= 1 && tech <= MaxTechs && IsSideNumber(b->side);
    if (ok) {
        const int32_t lab = tech_table[tech].lab;
        // A technology of lab class 9 can be researched in any laboratory; another one needs a
        // wing of its class in either addon slot.
        ok = lab == 9 || (b->addon1 != 0 && GetBuildingClass(b->addon1) == lab) ||
             (b->addon2 != 0 && GetBuildingClass(b->addon2) == lab);
        // Zero entries in the required list are empty slots and are skipped; one missing
        // requirement is enough to refuse the research.
        for (uint8_t r : tech_table[tech].required)
            if (r != 0 && !HasResearched(b->side, r)) ok = false;
    }
    if (ok) {
        b->redraw = 1;
        b->research = static_cast<uint8_t>(tech);
        ttechstate& s = TechState[tech][b->side];
        // Progress is kept per technology and side, so interrupted research resumes where it
        // stopped. A first start is lifted from 0 to 1.
        s.progress = std::max(1, s.progress);
        // A time of 40 lasts 40 * 50 = 2000 ticks, counted from the stored progress and not from
        // zero.
        BeginActivity(b, 26, s.progress, tech_table[tech].time * 50);
        RecalcBase(b->base);
        raise_event2(57, tech, b->number);
    }
    Finish(b);
}

void Produce(tbuilding* b, torder& t) {
    // Each order field packs two parts, the first in the low byte and the second in the next one.
    // A p4 of 770 is 3 * 256 + 2, so chassis 2 and engine 3. Chassis 0 means that a weapon alone
    // is made.
    const int32_t chassis = t.p4 & 255, engine = (t.p4 >> 8) & 255, control = t.p5 & 255, weapon = (t.p5 >> 8) & 255;
    b->construct[0] = chassis;
    b->construct[1] = engine;
    b->construct[2] = control;
    b->construct[3] = weapon;
    // Control values 2 and 3 serve directly as the limit kinds, so the same number is passed to
    // the limit test and to its message.
    if ((control == 2 || control == 3) && !IsUnderSideLimit(b->side, control)) {
        LimitMessage(b, control);
        FinishOrder(b, true);
        return;
    }
    const int32_t cls = KindClass(b);
    if (chassis != 0) {
        if (PayVehicleCost(chassis, engine, control, b->base, weapon)) {
            b->action_target = nullptr;
            BeginActivity(b, 23, 1, ProductionDuration(cls, b->side, chassis, engine, control, weapon));
            // p1 marks that the lack of resources has been reported. Clearing it before the order
            // is finished lets a repeated order report the next shortage.
            t.p1 = 0;
            Finish(b);
            RecalcBase(b->base);
            raise_event5(6, b->number, chassis, engine, control, weapon);
            // The vehicle is counted when production starts, not when it is finished, so vehicles
            // still in the factory are already part of the counts.
            if (IsSideNumber(b->side)) {
                if (control == 2) ++SideFacts[b->side].remote_count;
                if (control == 3) ++SideFacts[b->side].computer_count;
            }
            return;
        }
        // Said once per order; the factory tries again after its wait.
        if (t.p1 == 0) {
            // The hint stays twice as long when the order repeats or others wait behind it, since
            // the shortage then holds up more than one vehicle.
            LocalHint(b, kTextNoResources, t.repeat != 0 || t.next != nullptr ? 20000 : 10000);
            Message(b, kTextNoResources, 3000);
            UnitInterfaceHooks().StampUnpaid(b);
            t.p1 = 1;
        }
        // The order is kept at the head. Activity 60 spaces the attempts by kUnpaidRetry, where an
        // unpaid weapon further down ends its order at once.
        BeginActivity(b, 60, 1, kUnpaidRetry);
        return;
    }
    if (PayWeaponCost(weapon, b->base)) {
        // p3 names the object the weapon is meant for. OrderVehicle sets it to the building that
        // placed the order.
        b->action_target = GetObjectByNumber(t.p3);
        BeginActivity(b, 23, 1, ProductionDuration(cls, b->side, 0, 0, 0, weapon));
        raise_event5(6, b->number, 0, 0, 0, weapon);
        FinishOrder(b, true);
        RecalcBase(b->base);
        return;
    }
    LocalHint(b, kTextNoResources, 10000);
    Message(b, kTextNoResources, 3000);
    UnitInterfaceHooks().StampUnpaid(b);
    Finish(b);
}

// Passes a production order from a building to a factory: the one named by p3 or, failing that,
// one found in the base for the weapon in the second byte of p5. The parts are copied unchanged
// into a 'j' order, which Produce unpacks.
void OrderVehicle(tbuilding* b, const torder& t) {
    tbuilding* f = AsBuilding(GetObjectByNumber(t.p3));
    if (f == nullptr) f = FindBaseFactory(b, t.p5 / 256);
    if (f == nullptr) {
        Message(b, kTextNoResources, 3000);
        Finish(b);
        return;
    }
    torder* j = AppendOrder(f, 0);
    j->code = 'j';
    j->p4 = t.p4;
    j->p5 = t.p5;
    // The ordering building is stored as the target; Produce reads it when the order is for a
    // weapon alone.
    j->p3 = b->number;
    b->action_target = f;
    BeginActivity(b, 37, 1, 35);
    Finish(b);
}

// The base's own depot has to give this order; for any other building it ends without effect.
void JoinBase(tbuilding* b, const torder& t) {
    tbuilding* other = AsBuilding(GetObjectByNumber(t.p3));
    const tbase* base = GetBase(b->base);
    if (other != nullptr && base != nullptr && base->depot == b && CanJoinBase(other, b->base)) {
        // The old base number is saved before it is overwritten, because the base that loses the
        // building must be recalculated as well as the one that gains it.
        const int32_t old = other->base;
        other->base = b->base;
        // The extensions of a class 3 building move with it; otherwise they would stay in the base
        // their factory has left.
        if (KindClass(other) == 3)
            for (pjednotka e : other->ext)
                if (tbuilding* eb = AsBuilding(e)) eb->base = b->base;
        RecalcBase(old);
        RecalcBase(b->base);
    }
    Finish(b);
}

// --- Reach orders ---

// Kinds fetched from a depot's store: min(capacity, store) of one kind.
int32_t Take(tstore* s, int32_t kind, int32_t room) {
    // kind must be 1 to 3, as it indexes the store directly. With room 10 and a stock of 7 the
    // result is 7 and the store is left at 0.
    const int32_t n = std::min(room, s->amount[kind - 1]);
    s->amount[kind - 1] -= n;
    return n;
}

// Unloads first and loads second, so that the old load is in the store before the new one is
// chosen. Returns false until the unit stands at the entrance.
bool DeliverAndFetch(tjednotka* o, tbuilding* depot, torder& t) {
    if (!IsAtBuildingEntrance(o, depot)) return false;
    tclovek* h = AsHuman(o);
    tvehicle* v = AsVehicle(o);
    if (depot->base > 0 && CanCarryCargo(o)) {
        if (h != nullptr && h->cargo_kind != 0) DeliverCargo(h, depot);
        else if (v != nullptr) DropCargoAtDepot(v, depot);
    }
    int32_t kind = t.p4;
    // An order without a kind takes the depot's own setting, but only if the depot has an onward
    // destination. Kind 5 means any resource and gives way to the depot's setting when there is
    // one.
    if (kind == 0) kind = depot->transport != nullptr ? depot->fuel_kind : 0;
    if (kind == 5 && depot->fuel_kind != 0) kind = depot->fuel_kind;
    tstore* s = StoreOf(depot);
    int32_t carried = 0;
    if (s != nullptr) {
        // A named kind is fetched only from a stock of at least 10, a full load for a human. A
        // vehicle takes up to 100.
        if (kind >= 1 && kind <= 3 && s->amount[kind - 1] > 9) {
            if (h != nullptr) {
                h->cargo_amount = Take(s, kind, 10);
                h->cargo_kind = kind;
            } else if (v != nullptr) {
                v->cargo[kind - 1] = Take(s, kind, 100);
                v->cargo_total = v->cargo[kind - 1];
            }
            carried = kind;
        }
        // The mixed load also serves as a fallback when kind 5 was ordered and the depot's chosen
        // kind was too scarce.
        if (kind == 5 || (t.p4 == 5 && carried == 0)) {
            for (int32_t k = 1; k <= 3; ++k) {
                if (h != nullptr && h->cargo_amount == 0 && s->amount[k - 1] > 0) {
                    h->cargo_amount = Take(s, k, 10);
                    h->cargo_kind = k;
                    carried = k;
                } else if (v != nullptr && v->cargo_total < 100 && s->amount[k - 1] > 0) {
                    // The vehicle fills up kind by kind to a total of 100. Stocks of 30, 50 and 90
                    // give it 30, 50 and 20, and carried ends as 3, the last kind taken.
                    const int32_t n = Take(s, k, 100 - v->cargo_total);
                    v->cargo[k - 1] += n;
                    v->cargo_total += n;
                    carried = k;
                }
            }
        }
    }
    tjednotka* onward = depot->transport;
    // Remembers where the load came from; PickUpCrates compares this with the last order of a
    // round trip.
    if (carried != 0) o->transport = depot;
    const bool go_on = carried != 0 && onward != nullptr && (depot->fuel_kind == 5 || depot->fuel_kind == carried);
    Finish(o);
    // The onward trip is added only when no order is left, so a player's further orders take
    // precedence. The 'v' order ends in PickUpCrates, which unloads at the next depot.
    if (go_on && o->orders == nullptr) {
        torder* n = InsertOrderFirst(o, o->plan_flag);
        n->code = 'v';
        n->p3 = onward->number;
        n->p1 = onward->x;
        n->p2 = onward->y;
    }
    return true;
}

// The fuel is capped at fuel_max. Parameters are recalculated only when a stranded vehicle gets
// going again.
void Refuelled(tvehicle* v, int32_t units) {
    v->fuel = std::min(v->fuel_max, v->fuel + units * kFuelPerOil);
    if (v->fuel > 0 && v->out_of_fuel != 0) {
        v->out_of_fuel = 0;
        RecalcVehicleParams(v);
    }
}

// Pours one unit per call and keeps the order at the head until the carrier is empty or the tank
// is full. Oil is cargo kind 2, which is cargo[1] in a vehicle.
bool PourOil(tjednotka* o, tvehicle* target) {
    if (target == nullptr || !IsAdjacentToObject(o, target)) return false;
    tclovek* h = AsHuman(o);
    tvehicle* v = AsVehicle(o);
    const bool has_oil = HumanCarries(h, 2) || (v != nullptr && v->cargo[1] > 0);
    if (!has_oil || target->fuel >= target->fuel_max) {
        Finish(o);
        return true;
    }
    // With the flag already cleared, Refuelled skips its own recalculation, so the explicit call
    // below is the one that refreshes the vehicle's parameters.
    target->out_of_fuel = 0;
    Refuelled(target, 1);
    RecalcVehicleParams(target);
    if (h != nullptr) {
        if (h->cargo_amount <= 1) {
            h->cargo_amount = 0;
            h->cargo_kind = 0;
            h->transport = nullptr;
            Finish(o);
        } else {
            --h->cargo_amount;
        }
    } else {
        // The slot and the total have to fall together, because cargo_total is kept as a separate
        // sum.
        --v->cargo[1];
        --v->cargo_total;
        if (v->cargo[1] == 0) {
            v->transport = nullptr;
            Finish(o);
        }
    }
    return true;
}

// The reverse of PourOil: the vehicle draws from another vehicle or from the store of a building
// that belongs to a base, one unit per call. The order ends when the tank is full or the source is
// dry.
bool FillUp(tjednotka* o, tjednotka* from) {
    tvehicle* v = AsVehicle(o);
    const tbuilding* fb = AsBuilding(from);
    tvehicle* fv = AsVehicle(from);
    if (v == nullptr || (fv == nullptr && (fb == nullptr || fb->base == 0))) {
        Finish(o);
        return true;
    }
    if (!IsObjectNearBigVehicle(v, from)) return false;
    // Rounded up, so a gap smaller than one unit still asks for one: a gap of 1 needs 1, a full
    // tank needs 0 and ends the order.
    const int32_t need = (v->fuel_max - v->fuel + kFuelPerOil - 1) / kFuelPerOil;
    int32_t* stock = fv != nullptr ? &fv->cargo[1] : (StoreOf(fb) != nullptr ? &StoreOf(fb)->amount[1] : nullptr);
    const int32_t n = stock != nullptr ? std::min({1, need, *stock}) : 0;
    if (n <= 0) {
        Finish(o);
        return true;
    }
    *stock -= n;
    if (fv != nullptr) fv->cargo_total -= n;
    Refuelled(v, n);
    return true;
}

// A vehicle uses a teleporter from two hexes away, with the anchor exactly in line with its
// facing; being near it is not enough.
bool FacesWithAnchorTwoAhead(const tjednotka* v, const tjednotka* b) {
    const int32_t d = v->dir % 6;
    return v->x + 2 * HexDirX[d] == b->x && v->y + 2 * HexDirY[d] == b->y;
}

bool Teleport(tjednotka* o, tbuilding* tp) {
    if (tp == nullptr || KindClass(tp) != 34) {
        Finish(o);
        return true;
    }
    const bool at = o->kind == kKindHuman ? IsAtBuildingEntrance(o, tp)
                                           : o->kind == kKindVehicle && FacesWithAnchorTwoAhead(o, tp);
    if (!at) return false;
    // The unit has arrived but the teleporter is recharging or too damaged. True without Finish
    // keeps the order, so the unit waits here for its turn.
    if (tp->activity == 48 || tp->life <= 250) return true;
    // A refusal flashes the teleporter without an exit, or the unit whose
    // exit is blocked.
    if (tp->teleport_x == 0 && tp->teleport_y == 0) {
        Message(tp, kTextNoExit, 3000);
        UnitInterfaceHooks().StampRefusal(tp);
        Finish(o);
        return true;
    }
    // The jump places the unit; the executor puts it back itself.
    if (!TeleportUnitNear(o, tp->teleport_x, tp->teleport_y, 5)) {
        Message(o, kTextTeleportBlocked, 3000);
        UnitInterfaceHooks().StampRefusal(o);
        Finish(o);
        return true;
    }
    RemoveUnitFromMap(o, false);
    BeginActivity(o, 46, 0, 10);
    CombatHooks().PlayUnitSpecialSound(o, kTeleportSound);
    ReplaceUnitReferences(o, nullptr, o->kind == kKindVehicle ? "t" : "");
    if (tvehicle* v = AsVehicle(o)) {
        if (pjednotka handler = FindVehicleHandler(v)) {
            // Whoever is pushing the vehicle is made to wait for teleportdelay and then gets its
            // own 'q' order to the same teleporter, so that it follows the vehicle through.
            BeginActivity(handler, 9, 1, teleportdelay);
            torder* q = InsertOrderFirst(handler, handler->plan_flag);
            q->code = 'q';
            q->p3 = tp->number;
        }
    }
    // The recharge is 35 ticks per point of upgrade 41 plus the unit's act_duration, which is why
    // the unit's activity is started first. A value of 4 gives 140 ticks plus that duration.
    BeginActivity(tp, 48, 0, GetUpgradeValue(41, tp->side) * 35 + o->act_duration);
    raise_event2(15, tp->number, o->number);
    Finish(o);
    return true;
}

bool Hack(tjednotka* o, tvehicle* v) {
    // No target ends the order, while a target that is not adjacent returns false and leaves the
    // order in place.
    if (v == nullptr || !IsAdjacentToObject(o, v)) return v != nullptr ? false : (Finish(o), true);
    // Only computer-controlled vehicles qualify, and type 2 is excluded. On success the order
    // stays at the head while activity 44 runs.
    if (v->control == 3 && v->vtype != 2) {
        o->nostop = 0;
        o->dir = static_cast<uint8_t>(GetHexDirection(o->x, o->y, v->x, v->y));
        o->action_target = v;
        o->state = 4;
        BeginActivity(o, 44, 0, 10);
    } else {
        Finish(o);
    }
    return true;
}

// --- Final orders ---

int32_t BuilderSkill(const tjednotka* o) {
    // Halves are rounded up, so a human skill of 7 counts as 4. A computer vehicle uses upgrade 27
    // in the same way, while a driver or remote operator counts with the full skill. No operator
    // gives 0.
    if (const tclovek* h = AsHuman(o)) return (h->skill[1] + 1) / 2;
    const tvehicle* v = AsVehicle(o);
    if (v == nullptr) return 0;
    if (v->control == 3) return (GetUpgradeValue(27, v->side) + 1) / 2;
    const tclovek* d = AsHuman(v->control == 2 ? v->controller : v->driver);
    return d != nullptr ? d->skill[1] : 0;
}

// The footprint hexes of a kind at (x, y) with a facing.
std::vector<std::pair<int32_t, int32_t>> SiteHexes(int32_t kind, int32_t x, int32_t y, int32_t facing) {
    std::vector<std::pair<int32_t, int32_t>> out;
    const tdefbuilding* k = Kind(kind);
    if (k == nullptr) return out;
    // The facing is brought into 0..5 first, also for negative values: -1 becomes 5. The rotated
    // shape is a new object that the unique_ptr frees.
    std::unique_ptr<thexlist> turned(RotateShape(&k->shape, ((facing % 6) + 6) % 6));
    for (int32_t i = 0; i < turned->count && i < static_cast<int32_t>(turned->hexes.size()); ++i)
        out.emplace_back(x + (*turned)[i].x, y + (*turned)[i].y);
    return out;
}

// The resource crates lying on the site, in list order (the order they go
// in when the building starts).
std::vector<pjednotka> CratesUnderSite(int32_t kind, int32_t x, int32_t y, int32_t facing) {
    std::vector<pjednotka> out;
    const auto hexes = SiteHexes(kind, x, y, facing);
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next) {
        pjednotka c = n->obj;
        // Crate type 4 is left out because a building's cost has three resources, types 1 to 3.
        if (c == nullptr || c->kind != kKindCrate || c->placed == 0 || c->crate_type < 1 || c->crate_type > 3) continue;
        for (const auto& [hx, hy] : hexes)
            if (c->x == hx && c->y == hy) {
                out.push_back(c);
                // Stops at the first matching hex so that a crate enters the list once; Build
                // destroys every entry.
                break;
            }
    }
    return out;
}

// Whether a movable unit other than the builder stands on the site.
bool UnitsOnSite(const tjednotka* builder, int32_t kind, int32_t x, int32_t y, int32_t facing) {
    for (const auto& [hx, hy] : SiteHexes(kind, x, y, facing)) {
        const thexcell* c = HexAt(hx, hy);
        const tjednotka* u = c != nullptr ? c->unit : nullptr;
        // Buildings are ignored here, because a site can be cleared of units by asking them to
        // move but not of buildings.
        if (u != nullptr && u != builder && (u->kind == kKindHuman || u->kind == kKindVehicle)) return true;
    }
    return false;
}

// A first depot has no base to pay from: what is held must cover it.
bool Affordable(int32_t kind, int32_t base, int32_t held[3]) {
    if (base != 0) return PayBuildingCost(kind, base, held, false);
    const tcost c = GetBuildingKindCost(kind);
    return held[0] >= c.r[0] && held[1] >= c.r[1] && held[2] >= c.r[2];
}

// Reduces held to what is left over, which Build needs afterwards. Without a base the cost is
// simply subtracted, so Affordable must have agreed first or an entry would go negative.
void PayHeldFirst(int32_t kind, int32_t base, int32_t held[3]) {
    if (base != 0) {
        PayBuildingCostNow(kind, base, held);
        return;
    }
    const tcost c = GetBuildingKindCost(kind);
    for (int32_t i = 0; i < 3; ++i) held[i] -= c.r[i];
}

void Build(tjednotka* o, torder& t) {
    tclovek* h = AsHuman(o);
    // A human may start from the site hex itself; otherwise expire_value must have reached 0.
    // Until then the order stays untouched.
    const bool acts = (h != nullptr && o->x == t.p1 && o->y == t.p2) || o->expire_value == 0;
    if (!acts) return;
    const int32_t kind = t.p4;
    const tdefbuilding* k = Kind(kind);
    if (k == nullptr) {
        Finish(o);
        return;
    }
    // A kind of another nation is not built yet: activity 54 runs with the site's coordinates, and
    // the order remains at the head.
    if (k->nation != o->nation) {
        o->act_p1 = t.p1;
        o->act_p2 = t.p2;
        o->act_p3 = 0;
        BeginActivity(o, 54, 1, 20);
        return;
    }
    if (const thexcell* c = HexAt(t.p1, t.p2); c != nullptr && c->unit != nullptr && c->unit->kind == kKindBuilding &&
                                                 c->unit->side == o->side) {
        // If an own building already stands on the hex, the order turns into an 'h' order for that
        // building and nothing is paid.
        t.code = 'h';
        t.p3 = c->unit->number;
        return;
    }
    const int32_t cls = k->building_class;
    // Stays 0 for a depot. Affordable and PayHeldFirst take 0 to mean that the held resources
    // alone have to cover the cost.
    int32_t base = 0;
    if (IsDepotClass(cls)) {
        // A new depot needs a distance of at least 26 from the side's nearest base: 25 is refused,
        // 26 is accepted.
        if (GetNearestBaseDistance(o->side, t.p1, t.p2) < 26) {
            Message(o, kTextTooClose, 2500);
            Finish(o);
            return;
        }
    } else {
        base = GetBaseForNewBuilding(kind, t.p5, o->side, t.p2, t.p1);
        if (base == 0) {
            Message(o, cls >= 16 && cls <= 25 ? kTextNoFactoryBase : kTextNoBase, 2500);
            Finish(o);
            return;
        }
    }
    tbuildingcreate p;
    p.kind = kind;
    p.placed = 1;
    p.x = t.p1;
    p.y = t.p2;
    p.dir = t.p5;
    p.side = o->side;
    p.nation = o->nation;
    p.life = 1;
    p.base = static_cast<int16_t>(IsDepotClass(cls) ? -1 : base); // a depot opens its own base
    p.level = BuilderSkill(o);
    // A new laboratory stands with its nation's basic wings (creation takes
    // the wings as classes); class 0 would give it two depots.
    if (cls >= 6 && cls <= 8) p.addon1 = p.addon2 = kClassBasicWing;
    // The crates under the site and a human's load are held against the cost.
    int32_t under[5] = {};
    GetCratesUnderBuilding(p, under);
    int32_t held[3] = {under[1], under[2], under[3]};
    // Collected before anything is destroyed, so that the destruction further down does not happen
    // while the object list is being walked.
    const std::vector<pjednotka> crates = CratesUnderSite(kind, t.p1, t.p2, t.p5);
    if (h != nullptr && h->cargo_kind >= 1 && h->cargo_kind <= 3) held[h->cargo_kind - 1] += h->cargo_amount;
    // The test gets a copy because the payment functions take a writable array; held has to stay
    // whole for the real payment.
    int32_t probe[3] = {held[0], held[1], held[2]};
    if (!Affordable(kind, base, probe)) {
        Message(o, kTextNoResources, 2500);
        UnitInterfaceHooks().StampUnpaid(o);
        Finish(o);
        return;
    }
    if ((cls == 33 || cls == 37) && !IsUnderSideLimit(o->side, 3)) {
        LimitMessage(o, 3);
        Finish(o);
        return;
    }
    int32_t code = 0;
    if (!CanPlaceBuilding(p, false, code, false)) {
        // Movable units in the way are asked to leave, with 10 ticks between attempts. nostop
        // counts the attempts, and at kSiteClearAttempts the site is refused like any other.
        if (UnitsOnSite(o, kind, t.p1, t.p2, t.p5) && o->nostop < kSiteClearAttempts) {
            OrderExecutorHooks().ClearBuildingSite(o, t.p1, t.p2, kind, t.p5);
            Wait(o, 10);
            ++o->nostop;
            return;
        }
        // Reset so that the next building order starts with its full number of attempts.
        o->nostop = 0;
        Message(o, code != 0 ? code : cls == 37 ? kTextCannotBuildBig : kTextCannotBuild, 3000);
        Finish(o);
        return;
    }
    // Payment comes after the checks on base, cost, limit and site, so a refusal by any of them
    // costs nothing and leaves the crates lying.
    PayHeldFirst(kind, base, held);
    for (pjednotka c : crates) destroy_unit(c, false, true);
    // A builder that is off the map is put back while the building is created and lifted again
    // afterwards, so the caller finds it as it was.
    const bool lifted = o->placed == 0;
    if (lifted) PlaceUnitOnMap(o, false);
    tbuilding* b = CreateBuilding(p);
    if (lifted) RemoveUnitFromMap(o, false);
    if (b == nullptr) {
        Finish(o);
        return;
    }
    if (IsDepotClass(cls)) {
        // What the first depot did not cost goes into the store of the base it has just opened.
        // Setting held to zero then makes the next check clear the human's load, which is now in
        // that store.
        const int32_t rest[5] = {0, held[0], held[1], held[2], 0};
        AddToBaseStore(b->base, rest);
        held[0] = held[1] = held[2] = 0;
    }
    // The load is given up when less than its amount is left over. A human with 10 keeps them if
    // 15 remain and loses the whole load if 5 remain.
    if (h != nullptr && h->cargo_kind >= 1 && h->cargo_kind <= 3 && h->cargo_amount > held[h->cargo_kind - 1]) {
        h->cargo_kind = 0;
        h->cargo_amount = 0;
    }
    o->nostop = 0;
    b->mason = nullptr;
    b->redraw = 1;
    b->act_p3 = 0;
    b->state = 4;
    BeginActivity(b, 18, 1, ConstructionDuration(kind, b->side));
    b->life = 1;
    b->max_life = 1;
    // The builder's order turns into an 'h' order for the new site, so the same order goes on from
    // founding to constructing.
    t.code = 'h';
    t.p3 = b->number;
    RecalcBase(b->base);
    raise_event2(39, b->number, o->number);
}

// A transfer is tried once and moves the whole load; the order ends whether or not anything
// changed hands.
void GiveCargo(tjednotka* o, tjednotka* to) {
    tclovek* h = AsHuman(o);
    tvehicle* v = AsVehicle(o);
    const int32_t kind = h != nullptr ? h->cargo_kind : 0;
    if (to != nullptr && HasCargo(o, true) && IsAdjacentToObject(o, to) && CanTakeCargo(to, 10)) {
        if (h != nullptr) {
            if (tclovek* th = AsHuman(to)) {
                th->cargo_kind = kind;
                th->cargo_amount = h->cargo_amount;
            } else if (tvehicle* tv = AsVehicle(to); tv != nullptr && kind >= 1 && kind <= 4) {
                tv->cargo[kind - 1] += h->cargo_amount;
                tv->cargo_total += h->cargo_amount;
            }
            h->cargo_kind = 0;
            h->cargo_amount = 0;
        } else if (v != nullptr) {
            for (int32_t k = 0; k < 4; ++k) {
                if (tvehicle* tv = AsVehicle(to)) tv->cargo[k] += v->cargo[k];
                v->cargo[k] = 0;
            }
            if (tvehicle* tv = AsVehicle(to)) tv->cargo_total += v->cargo_total;
            v->cargo_total = 0;
        }
    }
    Finish(o);
}

void EnterForRecycling(tjednotka* o, tbuilding* b) {
    if (b == nullptr) {
        Finish(o);
        return;
    }
    const int32_t d = o->dir % 6, bd = b->dir % 6;
    // The unit has to be in line with the building, facing the same way or the opposite one, and
    // the building must be idle. Otherwise it waits 35 ticks and tries again.
    if (b->activity == 0 && IsObjectNearBigVehicle(o, b) && (d == bd || d == OppositeDir(bd))) {
        o->action_target = b;
        o->state = 2;
        BeginActivity(o, 51, 0, 150);
        o->to_x = static_cast<int16_t>(b->x);
        o->to_y = static_cast<int16_t>(b->y);
        // A unit of size 4 that drives in against the building's facing stops one hex short of the
        // anchor, measured along its own direction.
        if (o->size == 4 && d != bd) {
            o->to_x = static_cast<int16_t>(b->x - HexDirX[d]);
            o->to_y = static_cast<int16_t>(b->y - HexDirY[d]);
        }
        // Occupying the building for the same 150 ticks makes the idle test above fail for another
        // unit that arrives meanwhile.
        BeginActivity(b, 9, 0, 150);
        Finish(o);
        if (tvehicle* v = AsVehicle(o)) {
            for (int32_t& c : v->cargo) c = 0;
            v->cargo_total = 0;
        }
        UnitInterfaceHooks().SetUnitSelected(o, false);
        UnitInterfaceHooks().AddHistoryEvent(7, o->side, 0);
        return;
    }
    Wait(o, 35);
}

// p4 holds the teleporter's number and p1, p2 the hex of the exit, on which the unit itself has to
// stand.
void SetTeleporterExit(tjednotka* o, const torder& t) {
    WaitCannot(o);
    tbuilding* tp = AsBuilding(GetObjectByNumber(t.p4));
    bool done = false;
    if (o->x == t.p1 && o->y == t.p2 && tp != nullptr) {
        if (tp->teleport_x != 0 || tp->teleport_y != 0) RemoveMapMark(tp->teleport_x, tp->teleport_y, 10);
        // The exit is stored only after the mark was accepted; a refused mark leads to the message
        // below.
        if (AddMapMark(o->x, o->y, 10, o->side)) {
            tp->teleport_x = o->x;
            tp->teleport_y = o->y;
            RebuildStatusMarks();
            done = true;
        }
    }
    if (!done) Message(o, kTextNoExitMark, 3000);
    Finish(o);
}

bool EnvDestroyable(const tenvelement* e) {
    // The set number is checked against the table's range before it is used as an index.
    return e->set >= 1 && e->set <= MaxEnviroments && tdefenviroments.sets[e->set].destroy;
}

void HiddenCamera(tjednotka* o, const torder& t) {
    WaitCannot(o);
    const thexcell* c = HexAt(t.p1, t.p2);
    // The unit must be on the hex or next to it, and the hex must carry an environment element of
    // a destroyable set.
    if (HexDistance(o->x, o->y, t.p1, t.p2) <= 1 && c != nullptr && c->env != nullptr && EnvDestroyable(c->env))
        AddTemporarySight(o->side, t.p1, t.p2, -1, GetUpgradeValue(35, o->side));
    else
        Message(o, kTextNoCameraSite, 3000);
    Finish(o);
}

void Contaminate(tjednotka* o, const torder& t) {
    // The unit must be within two hexes and its side must have a kind 2 mark there. Without these
    // the order ends silently, while a hex already contaminated gets a message.
    if (HexDistance(o->x, o->y, t.p1, t.p2) > 2 || !HasMapMarkKind2At(t.p1, t.p2, o->side)) {
        Finish(o);
        return;
    }
    if (OrderExecutorHooks().HasContaminationAt(t.p1, t.p2)) {
        Message(o, kTextContaminated, 3000);
        Finish(o);
        return;
    }
    o->dir = static_cast<uint8_t>(GetHexDirection(o->x, o->y, t.p1, t.p2));
    o->state = 4;
    o->nostop = 0;
    BeginActivity(o, 47, 0, 20);
}

void Dismantle(tjednotka* o, tbuilding* b) {
    if (b == nullptr || !OrderExecutorHooks().IsTargetInRange(o, b->x, b->y)) return;
    StartAttack(o, b);
    // StartAttack does the aiming and checking. Only if it really began activity 32 is the attack
    // turned into activity 50, and only then does the building's dismantle count rise.
    if (o->activity == 32) {
        o->activity = 50;
        o->act_duration = 30;
        o->action_target = b;
        ++b->dismantle;
    }
}

void LayCharge(tjednotka* o) {
    tclovek* h = AsHuman(o);
    // Anyone but a human of class 1 has the activity cleared and loses the order.
    if (h == nullptr || GetHumanClassType(h) == 6 || h->class_ != 1) {
        o->activity = 0;
        Finish(o);
        return;
    }
    o->state = 2;
    o->act_progress = 0;
    o->act_duration = 60;
    o->activity = 41;
    o->act_flag = 1;
}

void Tame(tjednotka* o, tjednotka* near) {
    tjednotka* animal = OrderExecutorHooks().AnimalFindTarget(o, near);
    if (animal == nullptr) {
        Message(o, kTextNoAnimal, 3000);
        o->activity = 0;
        o->act_flag = 1;
        Finish(o);
        return;
    }
    // Until the unit faces the animal nothing else starts, and the order stays so that turning
    // continues on the next call.
    if (TurnToFaceUnit(o, animal, 5)) {
        o->action_target = animal;
        BeginActivity(o, 35, 0, 40);
    }
}

// Boarding: a vehicle without a driver that the unit may enter, next to it,
// is entered by a single step; otherwise the unit waits.
void EnterVehicleFinal(tjednotka* o, tvehicle* v) {
    // The entry lock ends the order when it lasts more than 100 ticks beyond now: at tick 1000 a
    // lock until 1101 gives up, one until 1100 does not.
    if (v == nullptr || v->driver != nullptr || v->life <= 250 || GameTick + 100 < v->entry_lock ||
        !CanEnterVehicle(v, o)) {
        Finish(o);
        return;
    }
    // A mount can be boarded only during the pose tested here; other vehicles are always ready.
    const bool mount_ready = !IsMountChassis(v) || (v->activity == 11 && v->anim1 == 12);
    const bool beside = IsAdjacentToObject(o, v);
    if (beside && mount_ready) {
        // The plan stores the direction plus one, so direction 0 is written as 1. The step itself
        // is the boarding.
        o->plan = GetHexDirection(o->x, o->y, v->x, v->y) + 1;
        return;
    }
    WaitCannot(o);
    // A mount beside the rider that shows another animation and has no
    // orders rears first; the rider gets on while it rears.
    if (beside && IsMountChassis(v) && v->orders == nullptr) StartMountPose(v);
}

// Taking over or handling a vehicle: a manual one without a driver is
// entered, an out-of-fuel one is pushed from behind.
bool HandleVehicle(tjednotka* o, tjednotka* target) {
    tvehicle* v = AsVehicle(target);
    if (v == nullptr || o->kind != kKindHuman) {
        Finish(o);
        return true;
    }
    if (v->out_of_fuel == 0) {
        // With fuel in the tank there is nothing to push. A manual vehicle without a driver turns
        // the order into 'E', which boards it.
        if (v->control == 1 && v->driver == nullptr) o->orders->code = 'E';
        else Finish(o);
        return true;
    }
    if (!IsBesideVehicleRear(o, v)) return false;
    StartVehicleHandling(o, v);
    // For a 't' order the selection passes from the human to the vehicle. The code then becomes
    // ',', so a later call does not move the selection again.
    if (o->orders->code == 't' && UnitInterfaceHooks().SelectionLeader() == o) {
        UnitInterfaceHooks().SetUnitSelected(o, false);
        UnitInterfaceHooks().SetUnitSelected(v, true);
        UnitInterfaceHooks().SetSelectionLeader(v);
    }
    o->orders->code = ',';
    return true;
}

// Crawling: a free direction within a sixth of the facing is crawled into,
// any other free direction turns the human to lie away from it.
void Crawl(tclovek* h) {
    if (h->crawl != 0) {
        Finish(h);
        return;
    }
    bool fits = false;
    const int32_t d = FindFreeDirection(h, fits);
    // No free direction: the human waits 6 ticks and the order stays for another try.
    if (!fits) {
        Wait(h, 6);
        return;
    }
    const bool placed = h->placed != 0;
    // The human leaves the map before position, facing and size change and returns afterwards with
    // the same flag, so the map never holds the old footprint for the new shape.
    if (placed) RemoveUnitFromMap(h, true);
    BeginActivity(h, 17, 0, 10);
    const int32_t f = h->dir % 6;
    // With facing 0, directions 5, 0 and 1 are crawled into. A free direction 3 keeps the facing
    // at 0, and a free direction 2 turns it to 5.
    if (d == f || d == (f + 1) % 6 || d == (f + 5) % 6) {
        h->x += HexDirX[d];
        h->y += HexDirY[d];
        // The goal moves along with the human, so that it does not point back at the hex just
        // left.
        if (h->plan_flag != 0) {
            h->goal_x = h->x;
            h->goal_y = h->y;
        }
    } else {
        h->dir = static_cast<uint8_t>((d + 3) % 6);
        h->move_b = 6;
    }
    h->size = 2;
    h->crawl = 1;
    RecalcHumanParams(h);
    if (placed) PlaceUnitOnMap(h, true);
    Finish(h);
    InfoRefreshRequested = true;
}

// Picking up crates next to the unit, and what it does at a building
// without one: build it, repair it, or unload into a friendly depot.
void PickUpCrates(tjednotka* o, torder& t) {
    tclovek* h = AsHuman(o);
    tvehicle* v = AsVehicle(o);
    const char code = t.code;
    if (pjednotka crate = FindCrateNear(o, t.p4)) {
        // A crate its own carrier put down waits for it: the carrier
        // releases it.
        if (crate->activity == o->number) crate->activity = 0;
        // A unit of a crate is worth 10: a human takes one, a vehicle all.
        // The units a carrier dropped (the crate's bonus count) earn no
        // experience when picked up again: each pick-up counts one off.
        const int32_t kind = crate->crate_type;
        // Crates of kind 4 may be taken only by units that pass CanUnloadCargo.
        const bool special_ok = kind != 4 || CanUnloadCargo(o);
        const bool earns = crate->heal_balance <= 0;
        int32_t units = 0;
        // A human can add to a load of the same kind but never mixes two. anim2 is the number of
        // units left in the crate.
        if (h != nullptr && special_ok && CanTakeCargo(o, 10) && (h->cargo_kind == 0 || h->cargo_kind == kind)) {
            h->cargo_kind = kind;
            h->cargo_amount += 10;
            --crate->anim2;
            units = 1;
            if (earns) GiveSkill2Experience(h, 1000);
        } else if (v != nullptr && special_ok && kind >= 1 && kind <= 4 && CanTakeCargo(o, crate->anim2 * 10)) {
            units = crate->anim2;
            v->cargo[kind - 1] += crate->anim2 * 10;
            v->cargo_total += crate->anim2 * 10;
            crate->anim2 = 0;
            if (earns) GiveDrivingExperience(v, 1000);
        }
        if (units > 0) {
            if (!earns) --crate->heal_balance;
            if (kind == 4) raise_event2(42, o->number, units);
            Wait(o, 10);
            if (crate->anim2 <= 0) destroy_unit(crate, false, true);
            // A pure pick-up order ends when no crate is near or there is no room for another 10.
            // The other codes keep the order, since their load still has to be delivered.
            if ((code == 'C' || code == 'N') && (FindCrateNear(o, t.p4) == nullptr || !CanTakeCargo(o, 10))) Finish(o);
            return;
        }
    }
    if (code == 'C' || code == 'N') {
        // The repeat flag is cleared first, so that an order with nothing left to pick up does not
        // come round again.
        t.repeat = 0;
        Finish(o);
        return;
    }
    tjednotka* at = GetObjectByNumber(t.p3);
    if (AsBuilding(at) == nullptr) at = FindBuildingAtEntrance(o);
    tbuilding* b = AsBuilding(at);
    if (v != nullptr) v->close_search = 0;
    if (b == nullptr) {
        Finish(o);
        return;
    }
    // A site under construction turns the order into 'h' and a badly damaged building that the
    // unit can repair into 'o', both aimed at the building found here.
    if (b->activity == 18) {
        t.code = 'h';
        t.p3 = b->number;
    } else if (b->life <= 250 && CanRepair(o, b)) {
        t.code = 'o';
        t.p3 = b->number;
    } else if (IsDepotClass(KindClass(b)) && b->side == o->side && b->life > 250) {
        // A round trip between a depot and crates now ends at this depot.
        torder* last = o->orders;
        while (last != nullptr && last->next != nullptr) last = last->next;
        // The trip is recognised by a last '<' order that points at the depot the load came from.
        // p4 of 0 makes later fetches follow the new depot's own setting.
        if (last != nullptr && last->code == '<' && o->transport != nullptr && last->p3 == o->transport->number) {
            last->p3 = b->number;
            last->p4 = 0;
        }
        if (h != nullptr) DeliverCargo(h, b);
        else if (v != nullptr) DropCargoAtDepot(v, b);
        Wait(o, 20);
        // A collector goes back for more; with a further order it stops once
        // the crates at its hex are gone.
        if (code != 's' || (t.next != nullptr && !CrateOnHex(t.p1, t.p2))) Finish(o);
    } else {
        Finish(o);
    }
}

} // namespace

// An upgrade value of 0 counts as 100 percent, which leaves durations unchanged and keeps the
// divisions below from dividing by zero.
int32_t DivisorUpgrade(int32_t upgrade, int32_t side) {
    const int32_t v = GetUpgradeValue(upgrade, side);
    return v == 0 ? 100 : v;
}

int32_t ConstructionDuration(int32_t kind, int32_t side) {
    const tdefbuilding* k = Kind(kind);
    // A time of 30 gives 600 ticks with no upgrade and 400 with an upgrade value of 150. An
    // unknown kind gives 1.
    return k != nullptr ? k->time * 20 * 100 / DivisorUpgrade(6, side) : 1;
}

// Adds the times of the parts; a part number outside its table adds nothing, so a weapon alone
// passes zeros for the rest.
int32_t ProductionDuration(int32_t factory_class, int32_t side, int32_t chassis, int32_t engine, int32_t control,
                           int32_t weapon) {
    const tdefvehiclestable& t = tdefvehicles;
    int32_t w = weapon >= 1 && weapon <= MaxWeapons ? t.weapons[weapon].time : 0;
    if (weapon == 8 || weapon == 48) w = UpgradeProduct(w, GetUpgradeValue(24, side));
    int32_t sum = w;
    if (chassis >= 1 && chassis <= MaxChassis) sum += t.chassis[chassis].time;
    if (engine >= 1 && engine <= MaxEngines) sum += t.engines[engine].time;
    if (control >= 1 && control <= MaxControls) sum += t.controls[control].time;
    // Class 2 needs 30 ticks per unit of time, others 20. A sum of 50 in class 2 gives 1501
    // without an upgrade; elsewhere, with a value of 125, it gives 801. The final 1 keeps the
    // duration above zero.
    sum *= factory_class == 2 ? 30 : 20;
    return sum * 100 / DivisorUpgrade(8, side) + 1;
}

// True means that the code belongs here, not that the order is done: Produce, Research and Crawl
// can leave it at the head to wait.
bool InstantWorkOrder(tjednotka* o) {
    torder* t = o->orders;
    tbuilding* b = AsBuilding(o);
    switch (t->code) {
    case '2': case '3':
        if (b != nullptr) RebuildTower(b, t->code);
        return true;
    case 'b': if (b != nullptr) Upgrade(b, *t); return true;
    case 'i': if (b != nullptr) Research(b, *t); return true;
    case 'j': if (b != nullptr) Produce(b, *t); return true;
    case 'W': if (b != nullptr) OrderVehicle(b, *t); return true;
    case ']': if (b != nullptr) JoinBase(b, *t); return true;
    // Given to a third object: p3 is the vehicle and p4 the operator. The 'd' order below makes
    // the same link from the vehicle itself, with the operator in p3.
    case '7': {
        tjednotka* op = GetObjectByNumber(t->p4);
        if (op != nullptr && CanControlMore(op) &&
            OrderExecutorHooks().LinkRemoteVehicle(GetObjectByNumber(t->p3), op))
            RebuildStatusMarks();
        Finish(o);
        return true;
    }
    case '8':
        if (tjednotka* v = GetObjectByNumber(t->p3)) ObjMapHooks().UnlinkRemoteVehicle(v);
        Finish(o);
        RebuildStatusMarks();
        return true;
    case 'D':
        ObjMapHooks().UnlinkRemoteVehicle(o);
        Finish(o);
        RebuildStatusMarks();
        return true;
    case 'd': {
        tjednotka* op = GetObjectByNumber(t->p3);
        if (op != nullptr && CanControlMore(op) && OrderExecutorHooks().LinkRemoteVehicle(o, op)) RebuildStatusMarks();
        Finish(o);
        return true;
    }
    case '9':
        if (t->p4 >= 2 && t->p4 <= 15) raise_event4(41, o->side, t->p4, t->p1, t->p2);
        Finish(o);
        return true;
    case 'K':
        OrderExecutorHooks().FireSiberiumCharge(o);
        o->charge_fired = 1;
        Finish(o);
        return true;
    case 'c':
        if (tclovek* h = AsHuman(o)) Crawl(h);
        else Finish(o);
        return true;
    case 'w':
        if (tclovek* h = AsHuman(o); h != nullptr && h->crawl != 0) {
            BeginActivity(h, 16, 0, 15);
            // Getting up moves backwards: with facing 5 the direction is (5 + 3) % 6 = 2. The
            // crawl flag is not cleared here.
            h->move_b = static_cast<uint8_t>((h->dir + 3) % 6);
        }
        Finish(o);
        return true;
    case 'm':
        // The cargo goes down as crates around the unit.
        DropCargo(o);
        Finish(o);
        return true;
    default: return false;
    }
}

// False means either that the unit is not in position yet or that the code is not handled here.
// True covers waiting in position as well as finished work.
bool ReachWorkOrder(tjednotka* o) {
    torder* t = o->orders;
    tjednotka* target = GetObjectByNumber(t->p3);
    switch (t->code) {
    case '<': {
        tbuilding* depot = AsBuilding(target);
        // A missing depot returns false here, while the other codes pass a null target on and
        // leave the decision to their handler.
        if (depot == nullptr) return false;
        return DeliverAndFetch(o, depot, *t);
    }
    case 'O': return PourOil(o, AsVehicle(target));
    case 'X': return FillUp(o, target);
    case 'q': return Teleport(o, AsBuilding(target));
    case 'k': return Hack(o, AsVehicle(target));
    case 't': case ',': return HandleVehicle(o, target);
    default: return false;
    }
}

// For codes handled on arrival. True says only that the code is known; the handler may have
// finished, kept or rewritten the order.
bool FinalWorkOrder(tjednotka* o) {
    torder* t = o->orders;
    tjednotka* target = GetObjectByNumber(t->p3);
    switch (t->code) {
    case 'B': case 'f': Build(o, *t); return true;
    case '5': GiveCargo(o, target); return true;
    case 'Q': EnterForRecycling(o, AsBuilding(target)); return true;
    case 'L': SetTeleporterExit(o, *t); return true;
    case 'g': HiddenCamera(o, *t); return true;
    case 'G': Contaminate(o, *t); return true;
    case 'Y': Dismantle(o, AsBuilding(target)); return true;
    case 'p': LayCharge(o); return true;
    case 'n':
        // The pause is set first, so a target that cannot be attacked yet leaves the unit waiting
        // with its order kept.
        WaitCannot(o);
        if (target != nullptr && OrderExecutorHooks().CanAttackTarget(o, target)) StartAttack(o, target);
        return true;
    case 'T': Tame(o, target); return true;
    case 'E': EnterVehicleFinal(o, AsVehicle(target)); return true;
    case 'C': case 'N': case 'V': case 's': case 'v': PickUpCrates(o, *t); return true;
    default: return false;
    }
}

void ChangeClassInside(tclovek* h) {
    tbuilding* b = AsBuilding(h->inside);
    torder* t = h->orders;
    if (b == nullptr) {
        Finish(h);
        return;
    }
    if (h->cargo_kind == 4 && h->cargo_amount > 0) {
        // Both orders go to the front, so the one inserted last runs first: 'u' takes the human
        // out, 'e' brings it back into the same building, and the class change follows.
        torder* e = InsertOrderFirst(h, h->plan_flag);
        e->code = 'e';
        e->p3 = b->number;
        InsertOrderFirst(h, h->plan_flag)->code = 'u';
        return;
    }
    int32_t cls = t->p4;
    if (CanRetrainIn(h, b, cls)) {
        const bool special = cls == 5 || cls == 8 || cls == 9;
        const int32_t limit = GetSpecialClassLimit(h->side);
        // Classes 5, 8 and 9 share one count per side. With a limit of 3 or -3 the fourth such
        // human is refused; the sign only selects the text.
        if (special && IsSideNumber(h->side) && SideFacts[h->side].special_class_count >= std::abs(limit)) {
            if (h->side == LocalSide) {
                const int32_t id = limit < 0 ? 416 : 415;
                std::u16string text;
                FormatTextById(id, {TFormatArg(std::abs(limit))}, text);
                UnitInterfaceHooks().ShowGameHint(id, 10000, 0, h->number);
                ShowSideMessage(h->side, text, 5000, 0);
            }
        } else {
            BeginActivity(h, 22, 0, 100);
            h->new_class = cls;
            if (h->cargo_kind >= 1 && h->cargo_kind <= 3) DeliverCargo(h, b);
            // Counted when the change begins, so another human asking during these 100 ticks
            // already meets the higher count.
            if (special && IsSideNumber(h->side)) ++SideFacts[h->side].special_class_count;
        }
    }
    Finish(h);
}

} // namespace korv
