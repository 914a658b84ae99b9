/*
 * Runs one thinking step of a tiger: a wild one turns what it sees into fear, picks a state and
 * acts on it, while one with a tamer goes straight to following that tamer. The scan passes from
 * ScanForTiger through NewTigerState, which may replace the noticed object, to the chosen action.
 * The taming meter ape2 carries over between steps; once it is full, TameTiger sets the tamer and
 * later steps take the other path. An order list with plan_flag set keeps a wild tiger from
 * thinking at all.
 */
#include <cmath>

#include "behaviour/creatures/wild_animals.h"
#include "behaviour/orders.h"
#include "behaviour/unit_ops.h"
#include "core/random.h"
#include "world/economy/params.h"
#include "world/objects/objmap_hooks.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {
namespace {

constexpr int32_t kEventTigerTamed = 19;

struct TTigerScan {
    int32_t fear = 0;
    tjednotka* noticed = nullptr;
    tclovek* tamer = nullptr;
};

TTigerScan ScanForTiger(const tclovek* a, const TNearObjects& near) {
    TTigerScan s;
    for (int32_t i = 0; i < near.count; ++i) {
        tjednotka* q = near.items[i];
        const int32_t d = ObjectDistance(a, q);
        if (d < 1 || d > 9) continue;
        // Grows from 10 beside the tiger to 90 at nine hexes, so near things frighten more: a type
        // 1 human adds 150 / 10 = 15 at distance 1 but 150 / 90 = 1 at distance 9. The range check
        // above also keeps the divisor from reaching 0.
        const int32_t g = 90 / (10 - d);
        bool candidate = true;
        tclovek* h = AsHuman(q);
        if (h != nullptr) {
            const int32_t type = GetHumanClassType(h);
            if (type == 1) {
                s.fear += 150 / g;
            } else if ((type >= 2 && type <= 4) || type == 6) {
                s.fear += 100 / g;
            } else if (type == 5) {
                // Work on this very tiger calms it: a skill factor of 1.5 takes 60 off the fear.
                if (h->activity == 35 && h->action_target == a)
                    s.fear += static_cast<int32_t>(std::nearbyint(GetSkill4Factor(h) * -40));
                if (FirstOrderCode(h) == 'A') s.fear += 150 / g;
            } else {
                candidate = false;
            }
        } else if (q->kind == kKindVehicle && !IsMountChassis(q)) {
            s.fear += 400 / g;
        } else if (q->kind == kKindBuilding) {
            s.fear += 300 / g;
        } else {
            candidate = false;
        }
        if (!candidate) continue;
        NoticeCandidate(s.noticed, q);
        if (h != nullptr && s.tamer == nullptr && h->activity == 35) s.tamer = h;
    }
    return s;
}

uint8_t NewTigerState(tclovek* a, TTigerScan& s) {
    if (a->aggressivity < s.fear) return kAnimalFlee;
    if (s.tamer != nullptr && s.tamer->action_target == a && a->orders == nullptr) return kAnimalTamed;
    // Aggressivity 49 gives w = 1000, so a noticed object is attacked on 1000 draws in 40000.
    // Otherwise the last attacker is tried, at 1000 in 1000. These draws share stream 7, so their
    // order and the conditions in front of them must stay.
    const int32_t w = (a->aggressivity + 51) * 10;
    const int32_t r = StreamRandom7(40000);
    if (r < w) {
        const tjednotka* o = s.noticed;
        if (o != nullptr && o->side != a->side && o->kind != kKindBuilding) return kAnimalAttack;
    } else if (tjednotka* x = ExistingObject(a->last_attacker)) {
        if (StreamRandom7(1000) < w) {
            // The attacker takes the noticed slot because TigerBehaviour passes that slot to
            // AnimalAttack.
            s.noticed = x;
            if (StreamRandom7(100) < 30) a->last_attacker = -1;
            return kAnimalAttack;
        }
    }
    return kAnimalWander;
}

void TameTiger(tclovek* a, tclovek* tamer) {
    a->ape2 = 0;
    a->tamer = tamer;
    ClearOrders(a);
    RemoveUnitWithTarget(a, true);
    // A goal_x of -1 makes goal_y an object number instead of a map coordinate; the guard code of
    // the idle behaviour reads it the same way.
    a->goal_x = -1, a->goal_y = tamer->number;
    a->unitmode = 1;
    a->state = 3;
    RecalcHumanParams(a);
    PlaceUnitWithTarget(a, true);
    ObjMapHooks().RecolourToSide(a, tamer->side);
    ShowAnimalJoined(tamer->side, kEventTigerTamed, a, tamer, 5);
}

// Clears the list the animal's own behaviour made.
void ClearOwnOrders(tjednotka* a) {
    if (a->plan_flag == 0) ClearOrders(a);
}

// The tamed tiger takes up the target: its own list goes, the attack is
// appended as a commanded order.
void JoinAttack(tclovek* a, const tjednotka* target) {
    ClearOwnOrders(a);
    if (a->orders == nullptr) AnimalAttack(a, target, 1);
}

} // namespace

void FollowTamer(tclovek* a, tclovek* t) {
    const int32_t d = ObjectDistance(a, t);
    const char code = FirstOrderCode(a);
    // At distance 9 the attack goes on while the tamer has orders of its own, and is dropped for
    // following once it has none.
    if (code == 'A' && (d > 12 || (d > 7 && t->orders == nullptr))) {
        ClearOrders(a);
        AnimalFollowTamer(a, t);
    } else if (d == 1 && code == 'M' && a->orders->p3 == t->number && a->plan_flag == 0) {
        FinishOrder(a, false);
    }
    if (a->goal_x != -1) a->goal_x = -1, a->goal_y = t->number;
    tjednotka* target = FirstOrderCode(t) == 'A' ? ExistingObject(t->orders->p3) : nullptr;
    if (target == nullptr) target = t->attack_target;
    if (target != nullptr) {
        JoinAttack(a, target);
    } else if (tjednotka* x = ExistingObject(t->last_attacker)) {
        if (x->side != t->side) {
            if (a->orders != nullptr && a->orders->code != 'A') FinishOrder(a, false);
            if (a->orders == nullptr) AnimalAttack(a, x, 0);
        }
        // Forgotten even when the attacker is on the tamer's own side, so each recorded attacker
        // is considered once.
        t->last_attacker = -1;
    } else if (a->orders == nullptr) {
        if (tjednotka* y = ExistingObject(a->last_attacker)) {
            if (y->side != t->side) AnimalAttack(a, y, 0);
            a->last_attacker = -1;
        }
    }
}

void TigerBehaviour(tclovek* a) {
    if (!IsAnimalThinkingTick(a)) return;
    if (tclovek* t = AsHuman(a->tamer)) {
        FollowTamer(a, t);
        return;
    }
    if (a->orders != nullptr && a->plan_flag != 0) return;
    TNearObjects near;
    CollectNearObjects(a, 9, near);
    TTigerScan s = ScanForTiger(a, near);
    const uint8_t n = NewTigerState(a, s);
    if (n == kAnimalWander) {
        a->ape2 -= 400;
        if (StreamRandom7(1000) < 30) {
            a->last_attacker = -1;
            ClearOwnOrders(a);
        }
    } else if (n == kAnimalFlee) {
        a->ape2 -= 400;
        ClearOwnOrders(a);
        if (a->orders == nullptr) AnimalFlee(a, near);
    } else if (n == kAnimalTamed) {
        TurnToFaceUnit(a, s.tamer, 30);
        // Aggressivity 60 against fear 20 adds 600, so 50 such steps fill the meter of 30000. The
        // gain cannot be negative, since fear above aggressivity has already led to fleeing.
        a->ape2 += (a->aggressivity - s.fear) * 15;
    } else {
        a->ape2 -= 400;
        ClearOwnOrders(a);
        if (a->orders == nullptr) AnimalAttack(a, s.noticed, 0);
    }
    if (a->ape2 < 0) a->ape2 = 0;
    if (a->ape2 >= kTamedMeter && s.tamer != nullptr) TameTiger(a, s.tamer);
}

} // namespace korv
