/*
 * Drives an apeman by weighing fear against lure. On a thinking tick ScanForApeman sums both from
 * the near objects, RememberFearAndLure damps them with the values of the last thinking tick, and
 * NewApemanState compares them with aggressivity to choose a state. ApemanBehaviour turns the
 * state into orders and moves the taming meter, and a full meter with a tamer present ends in
 * Tame. Between ticks the apeman itself holds the state in ape1, the meter in ape2, and the last
 * fear and lure in ape3 and ape4.
 */
#include <cmath>
#include <cstdlib>

#include "behaviour/creatures/wild_animals.h"
#include "behaviour/orders.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_ops.h"
#include "core/random.h"
#include "world/economy/experience.h"
#include "world/economy/params.h"
#include "world/economy/script_events.h"
#include "world/objects/objmap_hooks.h"
#include "world/sides/sides.h"
#include "world/units/allegiance.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {
namespace {

constexpr int32_t kEventApemanTamed = 17;
constexpr int32_t kTextApemanTamedLog = 386;

// base * k with k = 1 up to 4 hexes, (9 - d) / 5 up to 9 and 0 beyond.
int32_t ByDistance(int32_t base, int32_t d) {
    if (d <= 4) return base;
    if (d > 9) return 0;
    // Base 25 gives 20 at distance 5, 15 at distance 6 and 0 at distance 9.
    return static_cast<int32_t>(std::nearbyint(base * (9 - d) / 5.0));
}

// Rounds where a plain cast would cut: -3.75 gives -4, not -3.
int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// Keeps the distance to the tamer that the meter allows: 9 hexes when
// fresh, none when nearly tamed.
void Approach(tclovek* a, const tjednotka* x) {
    if (x == nullptr) return;
    const int32_t r = StreamRandom17(100);
    // About one call in ten gets through, until task_delay has passed 70 and each call does.
    if (r > 9 && a->task_delay <= 70) return;
    const int32_t d = ObjectDistance(a, x);
    // The wanted distance shrinks as the meter fills: an empty meter gives 9, a half-full one 4.
    const int32_t w = ((kTamedMeter - a->ape2) * 9) / kTamedMeter;
    if (d == w) return;
    const int32_t sx = Sign(x->x - a->x), sy = Sign(x->y - a->y);
    // The added 1 lets the draw reach the whole gap: at distance 7 with 4 wanted, each axis moves
    // 0 to 3 hexes. The sign s leads towards the tamer when too far and away when too near.
    const int32_t n = std::abs(d - w) + 1;
    const int32_t rx = StreamRandom17(n);
    const int32_t ry = StreamRandom17(n);
    const int32_t s = d < w ? -1 : 1;
    torder* t = AppendOrder(a, 0);
    t->code = 'M', t->p1 = a->x + s * sx * rx, t->p2 = a->y + s * sy * ry;
    a->task_delay = 0;
}

void Tame(tclovek* a, tclovek* tamer) {
    TUnitInterfaceHooks& ui = UnitInterfaceHooks();
    // The apeman leaves the map under its old side and is placed again only after side, colours
    // and parameters have changed. Keep the changes between these two calls.
    RemoveUnitWithTarget(a, true);
    SetObjectSide(a, tamer->side);
    a->goal_x = -1, a->goal_y = tamer->number;
    a->unitmode = 1;
    a->state = 3;
    a->tamer = tamer;
    ObjMapHooks().RecolourToSide(a, a->side);
    RecalcHumanParams(a);
    PlaceUnitWithTarget(a, true);
    ClearOrders(a);
    ShowAnimalJoined(a->side, kEventApemanTamed, a, tamer, 4);
    ui.AddHistoryEvent(12, tamer->side, 0);
    ui.AddLogMessage(12, a->x, a->y, kTextApemanTamedLog, ui.CharacterName(a));
    GiveTamingExperience(tamer, 1000);
    SetUnitTickStamp(a);
}

uint8_t NewApemanState(const tclovek* a, const TApemanScan& s) {
    const int32_t g = a->aggressivity;
    // Taming needs aggressivity between fear and lure: 30 fits fear 20 and lure 40. Without a
    // tamer the same numbers fall through to wandering.
    if (s.tamer != nullptr && s.fear <= g && g <= s.lure) return kAnimalTamed;
    // Flight and attack both need a noticed human, so fear of vehicles or buildings alone sets off
    // neither.
    if (s.noticed != nullptr && s.fear != 0 && g < s.fear) return kAnimalFlee;
    if (s.noticed != nullptr && s.lure < g && s.fear < g) {
        const int32_t r = StreamRandom7(100);
        // With aggressivity 30, fear 10 and lure 0 the limit is 70, so about 70 percent of these
        // ticks lead to an attack.
        if (r < g + 50 - s.fear - s.lure) return kAnimalAttack;
    }
    return kAnimalWander;
}

} // namespace

TApemanScan ScanForApeman(const tclovek* a, const TNearObjects& near) {
    TApemanScan s;
    for (int32_t i = 0; i < near.count; ++i) {
        tjednotka* q = near.items[i];
        const int32_t d = ObjectDistance(a, q);
        if (tclovek* h = AsHuman(q)) {
            const int32_t type = GetHumanClassType(h);
            if (type == 1) {
                // A crawling human of type 1 adds fear only when on the apeman's own hex.
                if (!(h->crawl != 0 && (h->x != a->x || h->y != a->y))) s.fear += ByDistance(25, d);
            } else if (type == 2 || type == 3) {
                s.fear += ByDistance(10, d);
            } else if (type == 4) {
                if (FirstOrderCode(h) == 'T') {
                    // Distance plays no part here: a factor of 2 adds 20 lure and takes away 30
                    // fear, so fear can drop below zero.
                    const double f = GetSkill4Factor(h);
                    s.lure += Nearest(f * 10);
                    s.fear += Nearest(f * -15);
                } else if (FirstOrderCode(h) == 'A') {
                    s.fear += ByDistance(25, d);
                }
            } else if (type == 6) {
                // Low life is tested first, so a badly hurt apeman frightens the others whatever
                // its state.
                if (h->life < 250) {
                    s.fear += 50;
                } else if (h->ape1 == 0) {
                    s.fear -= 10;
                } else if (h->ape1 == 1) {
                    s.lure -= 10;
                } else if (h->ape1 == 2) {
                    s.lure += 10;
                } else if (h->ape1 == 3) {
                    s.lure -= 20;
                }
            }
            if (type >= 1 && type <= 4) {
                // The first match in the list is kept, which need not be the nearest.
                if (s.noticed == nullptr) s.noticed = h;
                if (s.tamer == nullptr && h->activity == 35) s.tamer = h;
            }
        } else if (q->kind == kKindVehicle && !IsMountChassis(q)) {
            s.fear += ByDistance(75, d);
        } else if (q->kind == kKindBuilding) {
            s.fear += ByDistance(50, d);
        }
    }
    return s;
}

void RememberFearAndLure(const tclovek* a, int32_t& fear, int32_t& lure) {
    // A filling meter makes the apeman harder to startle: with a full one, a rise to fear 70
    // counts as 20 and is ignored at aggressivity 30. A rise that is not ignored takes effect at
    // once.
    const int32_t f0 = a->ape3, l0 = a->ape4;
    // A small rise that stays below the temper is ignored.
    if (fear > f0 && fear + (-50 * a->ape2) / kTamedMeter <= a->aggressivity) fear = f0;
    // Fear fades by a tenth of the gap plus 1: from 50 towards 20 it goes to 46. The extra 1 keeps
    // small gaps closing where the tenth rounds to 0. Lure moves this way both up and down.
    if (fear < f0) fear = f0 - ((f0 - fear) * 10) / 100 - 1;
    if (lure > l0) lure = l0 + ((lure - l0) * 10) / 100 + 1;
    else if (lure < l0) lure = l0 - ((l0 - lure) * 10) / 100 - 1;
}

int32_t ApemanTamingGain(int32_t lure, int32_t fear, int32_t u) {
    if (u == 0) return 0; // rules without the upgrade give no gain
    // Lure 40 and fear 10 with u = 100 give 600. Fear above lure gives a negative gain, which
    // drains the meter.
    return ((lure - fear) * 2000) / u;
}

void ApemanBehaviour(tclovek* a) {
    // A list with plan_flag set is left to run, and its ticks do not count towards the delay.
    if (a->orders != nullptr && a->plan_flag != 0) return;
    a->task_delay += 1;
    // Runs on each tick, before the thinking test, so an order that drags on for 105 ticks is
    // dropped even between two thoughts.
    if (a->orders != nullptr && a->orders->code != '>' && a->task_delay >= 105 && a->plan_flag == 0) {
        ClearOrders(a);
        a->task_delay = 0;
        a->ape1 = kAnimalWander;
    }
    if (!IsAnimalThinkingTick(a)) return;
    TNearObjects near;
    CollectNearObjects(a, 9, near);
    TApemanScan s = ScanForApeman(a, near);
    RememberFearAndLure(a, s.fear, s.lure);
    const uint8_t n = NewApemanState(a, s);
    // A changed state drops the orders of the old one, so that the new state can give its own in
    // this same tick; an unchanged state lets them run on.
    if (a->orders != nullptr && a->plan_flag == 0 && a->ape1 != n) {
        ClearOrders(a);
        a->task_delay = 0;
        a->ape1 = kAnimalWander;
    }
    if (a->orders == nullptr) {
        if (n == kAnimalFlee) AnimalFlee(a, near);
        else if (n == kAnimalTamed) Approach(a, s.noticed);
        else if (n == kAnimalAttack) AnimalAttack(a, s.noticed, 0);
        a->ape1 = n;
    }
    if (a->ape1 == kAnimalWander) {
        a->ape2 -= 200;
    } else if (a->ape1 == kAnimalFlee || a->ape1 == kAnimalAttack) {
        a->ape2 -= 500;
    } else if (a->ape1 == kAnimalTamed) {
        // The upgrade is looked up for the tamer's side, so the tamer must be tested before it is
        // read.
        a->ape2 += s.tamer != nullptr ? ApemanTamingGain(s.lure, s.fear, GetUpgradeValue(42, s.tamer->side)) : -200;
    }
    if (a->ape2 < 0) a->ape2 = 0;
    if (a->ape2 >= kTamedMeter && s.tamer != nullptr) Tame(a, s.tamer);
    // The damped values are stored, not the raw sums, so the next thinking tick goes on from them.
    a->ape3 = s.fear, a->ape4 = s.lure;
}

} // namespace korv
