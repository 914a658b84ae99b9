/*
 * Drives a mount from scan to state to action. ScanForMount sums fear and finds a tamer and a
 * noticed object, NewMountState picks the state and may replace the noticed object with the last
 * attacker, and MastodonBehaviour gives the orders and moves the taming meter. Fear is summed
 * afresh on each thinking tick, with no memory of the last one. A full meter with a tamer present
 * ends in TameMount.
 */
#include <cmath>

#include "behaviour/creatures/wild_animals.h"
#include "behaviour/orders.h"
#include "behaviour/unit_ops.h"
#include "core/random.h"
#include "world/economy/params.h"
#include "world/objects/objmap_hooks.h"
#include "world/units/allegiance.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {
namespace {

constexpr int32_t kEventMastodonTamed = 18;

void TameMount(tvehicle* a, tclovek* tamer) {
    // The meter and the flag live in the cargo counters, so they must be emptied here or the tamed
    // mount would show them as cargo.
    a->cargo[0] = 0;
    a->cargo_total = 0;
    RemoveUnitWithTarget(a, true);
    SetObjectSide(a, tamer->side);
    a->goal_x = a->x, a->goal_y = a->y;
    a->unitmode = 1;
    a->state = 3;
    ObjMapHooks().RecolourToSide(a, a->side);
    RecalcVehicleParams(a);
    PlaceUnitWithTarget(a, true);
    ClearOrders(a);
    // Reads the side after SetObjectSide, so the message goes to the tamer's side.
    ShowAnimalJoined(a->side, kEventMastodonTamed, a, tamer, 6);
    StartMountPose(a);
}

} // namespace

TMountScan ScanForMount(const tvehicle* a, const TNearObjects& near) {
    TMountScan s;
    for (int32_t i = 0; i < near.count; ++i) {
        tjednotka* q = near.items[i];
        if (q->side == a->side) continue;
        bool candidate = true;
        if (tclovek* h = AsHuman(q)) {
            const int32_t type = GetHumanClassType(h);
            const bool taming_me = h->activity == 35 && h->action_target == a;
            if (type == 1) {
                s.fear += 15;
            } else if (type >= 2 && type <= 4) {
                s.fear += 10;
            } else if (type == 5) {
                // The taming skill of a type 5 human works against fear: a factor of 0.5 takes
                // away 20, which outweighs the 15 of one type 1 human nearby. An attack order adds
                // its 15 even while taming.
                if (taming_me) s.fear += static_cast<int32_t>(std::nearbyint(GetSkill4Factor(h) * -40));
                if (FirstOrderCode(h) == 'A') s.fear += 15;
            } else {
                candidate = false;
            }
            // Being the tamer depends on the action and its target, not on the class type.
            if (s.tamer == nullptr && taming_me) s.tamer = h;
        } else if (q->kind == kKindVehicle && !IsMountChassis(q)) {
            s.fear += 50;
        } else if (q->kind == kKindBuilding) {
            s.fear += 20;
        } else {
            candidate = false;
        }
        if (candidate) NoticeCandidate(s.noticed, q);
    }
    return s;
}

uint8_t NewMountState(tvehicle* a, TMountScan& s) {
    // One human of type 1 gives 15 and is not enough; two of type 2 give 20 and are. A mount of a
    // side other than 0 flees in about one case in five.
    if (s.fear >= 16 && (a->side == 0 || StreamRandom7(100) < 20)) return kAnimalFlee;
    if (s.tamer != nullptr && s.tamer->action_target == a && a->orders == nullptr) return kAnimalTamed;
    uint8_t n = kAnimalWander;
    const int32_t r = StreamRandom7(50000);
    // An unprovoked attack comes up in about 1.3 percent of these ticks, and only with something
    // noticed. Otherwise an existing last attacker is struck back at in about 13 percent.
    if (r < 660) {
        if (s.noticed != nullptr) n = kAnimalAttack;
    } else if (tjednotka* x = ExistingObject(a->last_attacker)) {
        if (StreamRandom7(5000) < 660) {
            // The attacker takes the place of the noticed object because MastodonBehaviour attacks
            // what the scan holds. It need not be within the scanned radius.
            s.noticed = x;
            if (StreamRandom7(100) < 30) a->last_attacker = -1;
            n = kAnimalAttack;
        }
    }
    // Drops an attack on the mount's own side, which the last attacker may belong to. The attack
    // state is set only with a noticed object, so the pointer is not null here.
    if (n == kAnimalAttack && s.noticed->side == a->side) n = kAnimalWander;
    return n;
}

// The mount keeps its taming meter in its first cargo counter and the
// being-tamed flag in its cargo total.
void MastodonBehaviour(tvehicle* a) {
    if (a->orders != nullptr && a->plan_flag != 0) return;
    if (!IsAnimalThinkingTick(a)) return;
    TNearObjects near;
    CollectNearObjects(a, 9, near);
    TMountScan s = ScanForMount(a, near);
    const uint8_t n = NewMountState(a, s);
    // A reference, so each change below writes straight into the cargo counter.
    int32_t& meter = a->cargo[0];
    const bool own_list = a->orders == nullptr || a->plan_flag == 0;
    if (n == kAnimalWander) {
        meter -= 400;
        if (StreamRandom7(1000) < 30 && a->orders != nullptr && a->plan_flag == 0) ClearOrders(a);
    } else if (n == kAnimalFlee) {
        meter -= 400;
        if (own_list) {
            ClearOrders(a);
            AnimalFlee(a, near);
        }
    } else if (n == kAnimalTamed) {
        TurnToFaceUnit(a, s.tamer, 40);
        // Fear 5 gives 100 per thinking tick, fear 15 gives nothing, and a skilled tamer who
        // brings fear down to -20 gives 350.
        meter += (15 - s.fear) * 10;
        a->cargo_total = 1;
    } else {
        meter -= 400;
        if (own_list) {
            ClearOrders(a);
            AnimalAttack(a, s.noticed, 0);
        }
    }
    if (meter < 0) meter = 0;
    // The tamer is tested too, since a full meter alone names no side to join.
    if (meter >= kTamedMeter && s.tamer != nullptr) TameMount(a, s.tamer);
}

} // namespace korv
