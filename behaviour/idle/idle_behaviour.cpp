/*
 * Decides what an object does when it is idle. IdleBehaviour first lets the automatic action give
 * an order, then settles service requests and outdated head orders, then lets the guard send the
 * unit back to its post, and only after that plays the idle moves of humans and mounts. Each stage
 * may end the call, so their order sets the priority. The automatic actions pick a target among
 * the neighbours or use attack_target, while ApplySearchedAction turns the shared JobResult into
 * an order.
 */
#include "behaviour/idle/idle_behaviour.h"

#include "behaviour/orders.h"
#include "behaviour/search/job_state.h"
#include "behaviour/unit_makeway.h"
#include "behaviour/unit_steps.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_constants.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {
namespace {

bool InsideSomething(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->inside != nullptr;
}

char HeadCode(const tjednotka* o) { return o->orders != nullptr ? o->orders->code : 0; }

// Drops the whole old list for one new order, so anything needed from the old orders must be read
// before this call.
torder* OwnOrder(tjednotka* o, char code) {
    torder* t = ReplaceOrders(o, 0);
    t->code = code;
    return t;
}

void OrderToHex(tjednotka* o, char code, const tjednotka* at) {
    torder* t = OwnOrder(o, code);
    t->p1 = at->x;
    t->p2 = at->y;
}

torder* OrderOnObject(tjednotka* o, char code, const tjednotka* q) {
    torder* t = OwnOrder(o, code);
    t->p3 = q->number;
    return t;
}

// The loop does not stop at a match, so with several fitting neighbours the one in the highest
// direction wins.
tjednotka* FindFriendNeighbour(const tjednotka* o, bool (*test)(const tjednotka* n, const tjednotka* o)) {
    tjednotka* found = nullptr;
    for (int32_t k = 0; k < 6; ++k) {
        const thexcell* c = HexAt(o->x + HexDirX[k], o->y + HexDirY[k]);
        tjednotka* n = c != nullptr ? c->unit : nullptr;
        if (n != nullptr && n != o && IsFriendOf(o, n) && test(n, o)) found = n;
    }
    return found;
}

// Large vehicles look past their own body: size 3 looks two hexes out and size 4 three.
// FindAdjacent checks just the six hexes at that distance, not the whole ring.
int32_t Reach(const tjednotka* o) {
    if (o->kind != kKindVehicle) return 1;
    return o->size == 3 ? 2 : o->size == 4 ? 3 : 1;
}

tjednotka* FindAdjacent(const tjednotka* o, bool (*test)(const tjednotka* n, const tjednotka* o)) {
    const int32_t r = Reach(o);
    tjednotka* found = nullptr;
    for (int32_t k = 0; k < 6; ++k) {
        const thexcell* c = HexAt(o->x + r * HexDirX[k], o->y + r * HexDirY[k]);
        tjednotka* n = c != nullptr ? c->unit : nullptr;
        if (n != nullptr && test(n, o)) found = n;
    }
    return found;
}

// Whether this tick is the object's own among every four (the tick and the
// object's number alike modulo 4); with both not negative their low bits
// tell it.
bool OwnQuarterTick(const tjednotka* o) {
    const int32_t t = GameTick, n = o->number;
    if (t >= 0 && n >= 0) return ((t ^ n) & 3) == 0;
    // The remainder keeps the sign, so low bits would not do here: -3 % 4 is -3 and differs from
    // 1, although the low two bits of -3 and 1 are alike.
    return t % 4 == n % 4;
}

[[gnu::noinline]] bool AttackerStillAttacks(const tjednotka* o) {
    const tjednotka* a = GetObjectByNumber(o->last_attacker);
    return a != nullptr && a->placed != 0 && (a->attack_target == o || a->action_target == o);
}

} // namespace

namespace {
// Not a pure test: an attacker that is gone, not placed or aiming elsewhere is erased from the
// object, so where this is called matters.
[[gnu::always_inline]] inline bool ValidAttacker(tjednotka* o) {
    // Most objects were never attacked, or their attacker is forgotten.
    if (o->last_attacker > 0 && AttackerStillAttacks(o)) return true;
    o->last_attacker = -1;
    return false;
}
} // namespace

bool HasValidAttacker(tjednotka* o) { return ValidAttacker(o); }

tjednotka* FindWoundedNeighbour(const tjednotka* o) {
    return FindFriendNeighbour(o, [](const tjednotka* n, const tjednotka*) { return IsWoundedLiving(n); });
}
tjednotka* FindDamagedMachineNeighbour(const tjednotka* o) {
    return FindFriendNeighbour(o, [](const tjednotka* n, const tjednotka*) { return IsDamagedMachine(n); });
}
tjednotka* FindImprovableBuildingNeighbour(const tjednotka* o) {
    return FindFriendNeighbour(
        o, [](const tjednotka* n, const tjednotka* u) { return n->kind == kKindBuilding && CanImproveBuilding(n, u); });
}
tjednotka* FindConstructionNeighbour(const tjednotka* o) {
    return FindFriendNeighbour(o, [](const tjednotka* n, const tjednotka*) { return IsUnderConstruction(n); });
}
tjednotka* FindAdjacentCrate(const tjednotka* o) {
    return FindAdjacent(o, [](const tjednotka* n, const tjednotka*) { return n->kind == kKindCrate; });
}
// FindAdjacent checks neither the side nor whether the hex holds the asking unit itself, so the
// test does both, and it leaves out the unit's own transport.
tjednotka* FindAdjacentDepot(const tjednotka* o) {
    return FindAdjacent(o, [](const tjednotka* n, const tjednotka* u) {
        return n != u && n->kind == kKindBuilding && n->side == u->side && IsDepot(n) && n != u->transport;
    });
}

namespace {

// The guard's counter when it stands away from its post or guards an object.
[[gnu::noinline]] void GuardAway(tjednotka* o) {
    // A negative goal_x means that goal_y is the number of a guarded object; numbers below 1 name
    // none. The kind of that object selects the order's letter.
    if (o->goal_x < 0) {
        const tjednotka* q = o->goal_y >= 1 ? GetObjectByNumber(o->goal_y) : nullptr;
        if (q == nullptr || q->placed == 0 || o->kind != kKindHuman || InsideSomething(o)) return;
        ++o->remember1; // the guard counter
        // The order comes on the call that takes the counter past the delay: with a delay of 100,
        // on the 101st call away from the post.
        if (o->remember1 <= micrologic.homesickness_delay) return;
        o->remember1 = 0;
        OrderOnObject(o, q->kind == kKindVehicle ? 'E' : q->kind == kKindBuilding ? 'e' : 'M', q);
        return;
    }
    ++o->remember1; // the guard counter
    if (o->remember1 <= micrologic.homesickness_delay) return;
    const thexcell* c = HexAt(o->goal_x, o->goal_y);
    const tjednotka* holder = c != nullptr ? c->unit : nullptr;
    // Another unit with a post of its own within 2 hexes already holds the place. Halving the
    // counter puts off the return without starting over: with a delay of 100, 101 becomes 50 and
    // the next try comes 51 calls later.
    if (holder != nullptr && holder != o && holder->unitmode != 0 && holder->goal_x != -1 &&
        HexDistance(holder->goal_x, holder->goal_y, o->goal_x, o->goal_y) <= 2) {
        o->remember1 /= 2;
        return;
    }
    o->remember1 = 0;
    torder* t = OwnOrder(o, 'a');
    t->p1 = o->goal_x;
    t->p2 = o->goal_y;
}

// A held unit near its post (most of them) only resets its counter.
[[gnu::always_inline]] inline void Guard(tjednotka* o) {
    // An object guard has a negative goal_x and so fails the distance test; unless one of the
    // other conditions holds, it goes on to GuardAway in every call.
    if (o->unitmode == 0 || (o->orders != nullptr && o->plan_flag != 0) || o->activity >= 9 ||
        (o->goal_x >= 0 && HexDistance(o->x, o->y, o->goal_x, o->goal_y) <= micrologic.homesickness_distance)) {
        o->remember1 = 0;
        return;
    }
    GuardAway(o);
}

// The automatic action, inline in the idle behaviour that asks it of
// every idle unit in every tick.
[[gnu::always_inline]] inline void Automatic(tjednotka* o) {
    // Buildings act on their own through the weapon pass only: a stopped
    // one takes up no search and no attack order here.
    if (o->kind == kKindBuilding) return;
    tclovek* h = AsHuman(o);
    if (h != nullptr && h->class_ == 13) {
        FleeFromEnemies(h);
        return;
    }
    // Free units act at once on what is beside them. The others wait for the slower rhythm below
    // and get a '~' order, unless they are animals or carry weapon 49.
    const bool free = o->unitmode == 0 || InsideSomething(o) || ValidAttacker(o);
    if (!free) {
        if (o->act_progress % 20 == 0 && o->orders == nullptr && !HasWeapon49(o) && !IsAnimal(o)) OwnOrder(o, '~');
    } else if (o->act_progress % 15 == 0) {
        AutoActionByKind(o);
    }
}

} // namespace

void IdleBehaviour(tjednotka* o) {
    if (o->orders == nullptr) {
        Automatic(o);
        // An order or activity just given must not be overwritten by the guard or by an idle move
        // in the same call.
        if (o->orders != nullptr || o->activity != 0) return;
    }
    if (o->serve_request != nullptr && !InsideSomething(o)) {
        const char c = HeadCode(o);
        // A unit that already has orders is not pulled away to the request, except from '4', or
        // from a 'Q' whose object is gone, not exactly 4 hexes away, or in activity 24.
        bool follow = o->orders == nullptr || c == '4';
        if (c == 'Q') {
            const tjednotka* q = GetObjectByNumber(o->orders->p3);
            follow = q == nullptr || ObjectDistance(o, q) != 4 || q->activity == 24;
        }
        if (follow) {
            // Put in front of the list, so the orders behind it remain for later.
            InsertOrderFirst(o, 0)->code = '>';
            return;
        }
    }
    if (HeadCode(o) == '4') {
        Automatic(o);
        return;
    }
    if (HeadCode(o) == '>' && (o->serve_request == nullptr || o->serve_request->requester == nullptr)) {
        // The link is released while the '>' order is still at the head; after that the order can
        // end, as its request or requester is gone.
        ReleaseUnitLink(o);
        FinishOrder(o, false);
        o->plan = 0;
    }
    // An order aimed at the unit itself is dropped.
    if (o->orders != nullptr && o->orders->p3 == o->number) {
        FinishOrder(o, false);
        o->plan = 0;
    }
    Guard(o);
    if (o->orders != nullptr) return;
    // The idle moves are rolled on one tick in four, so a chance of 20 in 1000 comes up about once
    // in 200 idle ticks.
    if (!OwnQuarterTick(o)) return;
    if (tclovek* h = AsHuman(o)) {
        if (h->inside == nullptr) HumanIdle(h);
    } else if (tvehicle* v = AsVehicle(o)) {
        if (IsMountChassis(v)) {
            MountIdle(v);
        } else if (v->movement == 7 && v->anim3 > 250) {
            v->activity = 13;
            v->act_duration = 20;
            v->act_progress = 0;
            v->act_flag = 1;
        }
    }
}

// Returns false whether or not an order was given.
bool AutomaticAction(tjednotka* o) {
    Automatic(o);
    return false;
}

void GuardBehaviour(tjednotka* o) { Guard(o); }

void AutoActionByKind(tjednotka* o) {
    if (tclovek* h = AsHuman(o)) HumanAutoAction(h);
    else if (tvehicle* v = AsVehicle(o)) VehicleAutoAction(v);
    else if (tbuilding* b = AsBuilding(o)) BuildingAutoAction(b);
}

// The letters of a human's class type are tried from left to right, so their order is the
// priority: type 3 repairs machines before it attacks, type 6 attacks first. Letters without a
// case, such as '<', do nothing. Attacking is the one action open to a human inside something,
// since the others need a neighbour on the map.
void HumanAutoAction(tclovek* h) {
    static const char* const kLetters[7] = {"", "Ah", "ohAC<", "rAh", "lAh", "A", "ACoh<"};
    const int32_t type = GetHumanClassType(h);
    if (type < 1 || type > 6) return;
    for (const char* p = kLetters[type]; *p != 0; ++p) {
        tjednotka* q = nullptr;
        if (*p == 'A') {
            q = h->attack_target;
            if (q != nullptr) StartAttack(h, q);
        } else if (h->inside == nullptr) {
            switch (*p) {
            case 'C':
                if (h->cargo_kind < 1) {
                    q = FindAdjacentCrate(h);
                    // A crate this human put down itself (its activity holds the
                    // carrier's number) is left where it lies.
                    if (q != nullptr && q->crate_type != 4 && q->activity != h->number) OrderToHex(h, 'C', q);
                } else {
                    q = FindAdjacentDepot(h);
                    if (q != nullptr) DeliverCargo(h, q);
                }
                break;
            case 'h': q = FindConstructionNeighbour(h); if (q != nullptr) StartHelpBuild(h, q); break;
            case 'l': q = FindWoundedNeighbour(h); if (q != nullptr) StartHealing(h, q); break;
            case 'o': q = FindImprovableBuildingNeighbour(h); if (q != nullptr) StartBuildingRepair(h, q); break;
            case 'r': q = FindDamagedMachineNeighbour(h); if (q != nullptr) StartVehicleRepair(h, q); break;
            default: break;
            }
        }
        // Finding an object ends the search even if it got no order, as with a crate the human put
        // down itself.
        if (q != nullptr) return;
    }
}

void VehicleAutoAction(tvehicle* v) {
    if (v->weapon != 12 && v->weapon != 32 && v->weapon != 51) return;
    // A load of 99 still looks for a crate; from 100 on the vehicle looks for a depot instead.
    if (v->cargo_total < 100) {
        if (tjednotka* c = FindAdjacentCrate(v)) OrderToHex(v, 'C', c);
    } else if (tjednotka* d = FindAdjacentDepot(v); d != nullptr && d->activity != v->number) {
        DropCargoAtDepot(v, d);
    }
}

void BuildingAutoAction(tbuilding* b) {
    // Automatic returns early for buildings, so this is reached through AutoActionByKind or a
    // direct call, not from the idle behaviour.
    if (b != nullptr && b->turret_weapon > 0 && b->attack_target != nullptr) OrderOnObject(b, 'A', b->attack_target);
}

void ApplySearchedAction(tjednotka* o) {
    tjednotka* t = JobResult.object;
    if (t == nullptr || (o->kind != kKindHuman && o->kind != kKindVehicle)) return;
    tclovek* h = AsHuman(o);
    char letter = JobResult.letter;
    // A human already carrying something cannot take another crate, so the found object is treated
    // as a place to deliver to.
    if (letter == 'C' && h != nullptr && h->cargo_kind >= 1) letter = 'v';
    switch (letter) {
    case '<': OrderOnObject(o, '<', t)->p4 = 0; break;
    case 'A': StartAttack(o, t); break;
    case 'C': OrderToHex(o, 'C', t); break;
    case 'v':
        if (h != nullptr) DeliverCargo(h, t);
        else OrderOnObject(o, 'v', t);
        break;
    case 'h': StartHelpBuild(o, t); break;
    case 'o': StartBuildingRepair(o, t); break;
    // Healing, like the vehicle repair below, is for humans; a vehicle with such a result gets no
    // order.
    case 'l': if (h != nullptr) StartHealing(o, t); break;
    case 'r': if (h != nullptr) StartVehicleRepair(o, t); break;
    default: break;
    }
}

} // namespace korv
