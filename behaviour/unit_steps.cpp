/*
 * Turns an activity code that already stands in a unit into a running activity, by setting its
 * target, facing, duration and starting progress. For a step, Step derives the direction, StepCost
 * prices it, and the price picks the path: above 0 the move starts, -1 makes the unit wait for
 * whoever blocks it, and anything else means the way cannot be taken. A started step also occupies
 * its target hex and raises move_flag, which the tick update needs later to give up the old place.
 * Time does not advance here: the update raises act_progress until it meets act_duration.
 */
#include "behaviour/unit_steps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "behaviour/order_codes.h"
#include "behaviour/orders.h"
#include "behaviour/unit_ai_hooks.h"
#include "core/log.h"
#include "world/economy/bases.h"
#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/rules/def_constants.h"
#include "world/sides/sides.h"
#include "world/units/environment.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"

namespace korv {
namespace {

// Entry s - 1 belongs to sub-state s: sub-state 1 reads 1 and sub-state 9 reads 65.
constexpr int32_t kSubStateDurations[27] = {1,  20, 20, 40, 20, 40, 40, 40, 65, 50, 20, 20, 20, 20,
                                            20, 40, 30, 40, 30, 35, 35, 15, 15, 15, 15, 50, 60};

// Rows are chosen by building class and columns by skill 0 to 10. With the 49 added in
// BuildingWorkDuration, a positive entry n is the number of spells the work takes, because
// activity 36 restarts one tick shorter until its duration is 50. Entry 5 gives 54, then 53, 52,
// 51 and 50.
constexpr int32_t kWorkTable[4][11] = {
    {5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2},
    {13, 12, 11, 10, 10, 9, 9, 8, 8, 8, 7},
    {3, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1},
    {2, 2, 2, 2, 1, 1, 1, 1, 1, -20, -20},
};

// The remainder in C++ keeps the sign of v, so -1 % 6 is -1; adding 6 and reducing again gives 5,
// a valid direction.
int32_t Mod6(int32_t v) { return ((v % 6) + 6) % 6; }

// A backward step costs half as much again.
int32_t Backward(int32_t c) { return c > 0 ? c * 3 / 2 : c; }

// Answers null for a missing map or a hex outside it, so callers can pass a step target without
// checking its bounds first.
pjednotka UnitAt(int32_t x, int32_t y) {
    if (CurrentMap == nullptr || IsOutsideMap(x, y)) return nullptr;
    return Hex(x, y).unit;
}

// True only while the unit stands at the hex next to its goal and steps onto it: the target hex
// must hold the very object that p3 of the 'E' order names.
bool EnteringHeadTarget(const tjednotka* o, char head) {
    if (head != 'E' || o->orders == nullptr) return false;
    pjednotka t = UnitAt(o->move_x, o->move_y);
    return t != nullptr && t->number == o->orders->p3;
}

// Returns the price of the step in move_b, which must be set together with move_x and move_y
// beforehand. Step reads -1 as blocked and 0 as impossible, so each case has to pass these two
// values through unchanged.
int32_t StepCost(tjednotka* o, int32_t code, char head) {
    const int32_t d = o->move_b;
    const int32_t tx = o->move_x, ty = o->move_y;
    switch (o->size) {
        case 1: {
            if (EnteringHeadTarget(o, head)) {
                // Pricing this step has a side effect: the vehicle to be entered is stamped with
                // the current tick.
                if (tvehicle* v = AsVehicle(UnitAt(tx, ty))) v->entry_lock = GameTick;
                return 25;
            }
            const tclovek* h = AsHuman(o);
            // Class 20 moves only over ground 4 and 5, at a flat 25. An occupied hex yields 0
            // here, not -1, so the unit treats it as impassable and does not wait for it to clear.
            if (h != nullptr && h->class_ == 20) {
                if (IsBlockedOrOutside(tx, ty)) return 0;
                const thexcell& c = Hex(tx, ty);
                return (c.ground == 4 || c.ground == 5) && c.unit == nullptr ? 25 : 0;
            }
            return GetHexMoveCost(tx, ty, d);
        }
        case 2: {
            if (EnteringHeadTarget(o, head)) return 75;
            int32_t c = GetHexMoveCost(tx, ty, d);
            const tclovek* h = AsHuman(o);
            // Crawling triples the cost, while relative codes above 3 take half as much again. A
            // hex of 25 costs 75 in the first case and 38 in the second, since 37.5 is rounded to
            // the nearest even number.
            if (c > 0 && h != nullptr && h->crawl != 0)
                c = code > 3 ? static_cast<int32_t>(std::nearbyint(c * 1.5)) : c * 3;
            return c;
        }
        case 3: {
            const int32_t c = GetVehicleStepCost(o, o->x, o->y, d, tx, ty);
            return code > 3 ? Backward(c) : c;
        }
        case 4: {
            if (code <= 3) return GetBehemothHexCost(o, o->x, o->y, d, tx, ty);
            // Backing out is priced as a forward step from the target hex in the opposite
            // direction of the new facing, so the cost covers the ground behind the unit rather
            // than the hexes it leaves.
            const int32_t rear = Mod6(o->move_dir + 3);
            return Backward(GetBehemothHexCost(o, tx, ty, rear, tx + HexDirX[rear], ty + HexDirY[rear]));
        }
        case 5: {
            const int32_t c = GetWideMoveCost(o, o->x, o->y, d, tx, ty);
            return code > 3 ? Backward(c) : c;
        }
        default: return 0;
    }
}

// Puts the unit into a wait of wait_someone ticks and raises its nervousness, so repeated blocking
// builds up until the unit gives up. Step lowers the value again after each step that succeeds.
void Blocked(tjednotka* o) {
    o->nervousness += micrologic.nervousness_incr;
    const int32_t slot = o->mc_task & 0xff;
    // The low byte of mc_task is the task slot. Above 100 the unit enters its own number as the
    // move state, but only if that is still 0, so the first unit to do so keeps the place.
    if (o->mc_task != 0 && UnitAiHooks().TaskKind(slot) == 2 && o->nervousness > 100 &&
        UnitAiHooks().McMoveState(slot) == 0)
        UnitAiHooks().SetMcMoveState(slot, o->number);
    // Past 400 the current order is dropped, unless it is 'Q', and nervousness starts over from
    // the base. The wait below is set in both cases.
    if (o->nervousness > 400) {
        if (o->orders != nullptr && o->orders->code != 'Q') FinishOrder(o, false);
        o->nervousness = micrologic.nervousness_base;
    }
    o->state = 2;
    o->plan = 0;
    o->activity = 9;
    o->act_duration = micrologic.wait_someone;
    o->act_progress = 0;
}

void Impossible(tjednotka* o) {
    o->plan = 0;
    if (IsVehicleAttack12(o)) {
        // Such a vehicle clears its way: it attacks an element in front of it.
        o->activity = 0;
        const tenvelement* e = GetEnvironmentInFront(o);
        if (e == nullptr) e = GetEnvironmentAhead(o, 3);
        if (e == nullptr) {
            FinishOrder(o, false);
            return;
        }
        // The attack goes in front of the current order, which stays queued and can be tried again
        // once the element has been dealt with.
        torder* attack = InsertOrderFirst(o, o->plan_flag);
        attack->code = static_cast<char>(kOrderAttackPlace);
        attack->p1 = e->x;
        attack->p2 = e->y;
        return;
    }
    o->activity = 9;
    o->act_duration = micrologic.wait_cannot;
    o->act_progress = 0;
}

// Places the unit at its step target as well, for the time of the step.
void OccupyStepTarget(tjednotka* o) {
    // PlaceUnitOnMap takes the place from the object itself, so position and facing are swapped
    // for the call and put back after it. Until the update moves the unit, it holds both its old
    // hexes and the target's.
    const int32_t x = o->x, y = o->y;
    const uint8_t dir = o->dir;
    o->x = o->move_x;
    o->y = o->move_y;
    o->dir = o->move_dir;
    PlaceUnitOnMap(o, true);
    o->move_flag = 1;
    Hex(o->move_x, o->move_y).occupancy &= static_cast<uint8_t>(~3u);
    o->x = x;
    o->y = y;
    o->dir = dir;
}

// Computes the direction of motion (move_b) and the facing after the step (move_dir) separately,
// because a unit going backwards moves one way and looks another. Then it prices the step and
// starts it, waits or gives up.
void Step(tjednotka* o, char head) {
    int32_t code = o->activity;
    const int32_t f = o->dir;
    switch (o->size) {
        case 1:
        case 2:
            // For these sizes the activity arrives as an absolute direction plus 1 and is
            // rewritten as the relative code that the update expects. Facing 2 with code 4 gives
            // move_b 3 and relative code 3. Running it twice on one activity would misread the
            // rewritten code.
            o->move_b = static_cast<uint8_t>(code - 1);
            o->move_dir = o->move_b;
            code = Mod6(o->move_b - f + 7) + 1;
            o->activity = code;
            break;
        case 3:
        case 5:
            o->move_b = static_cast<uint8_t>(RelativeStepDirection(f, code));
            // Code 5 at facing 0 moves in direction 3 and keeps facing 0; code 4 moves in
            // direction 2 and ends facing 5.
            o->move_dir = static_cast<uint8_t>(code > 3 ? Mod6(o->move_b + 3) : o->move_b);
            break;
        case 4:
            if (code <= 3) {
                o->move_b = static_cast<uint8_t>(RelativeStepDirection(f, code));
                o->move_dir = o->move_b;
            } else {
                // This size backs out in a straight line whatever the code; the code only sets the
                // new facing: 4 gives facing - 1, 5 leaves it and 6 gives facing + 1.
                o->move_b = static_cast<uint8_t>(Mod6(f + 3));
                o->move_dir = static_cast<uint8_t>(Mod6(f + code + 1));
            }
            break;
        default: break;
    }
    int32_t c = 0;
    if (o->size >= 1 && o->size <= 5) {
        o->move_x = o->x + HexDirX[o->move_b];
        o->move_y = o->y + HexDirY[o->move_b];
        c = StepCost(o, code, head);
    }
    // Without an order there is nothing to wait for, so a blocked or impossible step simply ends.
    if (o->orders == nullptr && c < 1) {
        o->activity = 0;
        return;
    }
    if (c == -1) {
        Blocked(o);
    } else if (c > 0) {
        o->nervousness = std::max(micrologic.nervousness_base, o->nervousness - micrologic.nervousness_incr);
        o->act_duration = CeilDiv7(o->speed, c);
        o->act_progress = 0;
        // A target hex that holds a unit, as when entering a vehicle, is not occupied; move_flag
        // stays as it was.
        if (UnitAt(o->move_x, o->move_y) == nullptr) {
            const tclovek* h = AsHuman(o);
            if (h != nullptr && h->class_ == 13 && h->anim2 > 0) o->act_duration = o->act_duration * 3 / 4;
            OccupyStepTarget(o);
        }
    } else {
        Impossible(o);
    }
}

void FaceTarget(tjednotka* o, const tjednotka* t) {
    if (t != nullptr) o->dir = static_cast<uint8_t>(GetHexDirection(o->x, o->y, t->x, t->y));
}

// Here first is the duration and second the starting progress, the reverse of the parameter order
// of Start in unit_update.cpp.
void Starter(tjednotka* o, tjednotka* t, int32_t activity, int32_t first, int32_t second) {
    o->activity = activity;
    NoteActivitySet(o);
    o->act_flag = 1;
    o->action_target = t;
    o->act_duration = first;
    o->act_progress = second;
    o->state = 4;
}

// A human turns towards a point before attacking it; false when it faces it.
bool TurnBeforeAttack(tjednotka* o, int32_t x, int32_t y, tjednotka* target) {
    const tclovek* h = AsHuman(o);
    const int32_t g = GetHexDirection(o->x, o->y, x, y);
    if (g == o->dir || h->crawl != 0) return false;
    // Takes the shorter way round: from facing 1 to direction 5 the difference is 4, so activity
    // 33 turns back by one. A difference of 3 also goes that way. Only one sixth is turned per
    // call.
    o->activity = Mod6(g - o->dir + 6) > 2 ? 33 : 34;
    StartNextStep(o);
    // These fields must follow StartNextStep, which resets the progress and sets a duration of 3
    // for humans.
    o->action_target = target;
    o->act_progress = target != nullptr ? 1 : 0;
    o->act_duration = 4;
    return true;
}

void Attack(tjednotka* o, tjednotka* target) {
    o->activity = 32;
    o->act_duration = 2;
    o->act_progress = 1;
    o->act_flag = 1;
    o->action_target = target;
}

} // namespace

int32_t AnimationSubStateDuration(int32_t s) { return s >= 1 && s <= 27 ? kSubStateDurations[s - 1] : 0; }

// Skill is clamped to the table's columns, so a value outside 0 to 10 cannot read past a row.
int32_t BuildingWorkDuration(int32_t building_class, int32_t skill) {
    const int32_t row = building_class == 0 ? 0 : building_class == 1 ? 1 : (building_class == 3 || building_class == 5) ? 2 : 3;
    return kWorkTable[row][std::clamp(skill, 0, 10)] + 49;
}

void StartNextStep(tjednotka* o) {
    if (o == nullptr) return;
    const char head = o->orders != nullptr ? o->orders->code : '?';
    const int32_t a = o->activity;
    if (a == 10) {
        if (tvehicle* v = AsVehicle(o)) v->movement = v->movement == 6 ? 5 : 6;
        o->act_duration = 40;
        o->act_progress = 0;
        o->move_x = o->x;
        o->move_y = o->y;
        o->move_dir = o->dir;
        // 6 lies outside the directions 0 to 5 and marks that the unit stays where it is.
        o->move_b = 6;
        o->act_flag = 1;
    } else if (a == 7 || a == 8 || a == 33 || a == 34) {
        o->act_flag = 1;
        o->move_x = o->x;
        o->move_y = o->y;
        o->move_b = static_cast<uint8_t>(Mod6(o->dir + (a == 7 || a == 33 ? 5 : 1)));
        o->move_dir = o->move_b;
        o->state = 1;
        if (o->kind == kKindHuman) o->act_duration = 3;
        if (tvehicle* v = AsVehicle(o)) v->act_duration = v->turn_ticks;
        o->act_progress = 0;
    } else if (a >= 1 && a <= 6) {
        o->act_flag = 1;
        Step(o, head);
    }
}

void StartHealing(tjednotka* healer, tjednotka* patient) {
    FaceTarget(healer, patient);
    Starter(healer, patient, 14, GetUpgradeValue(46, healer->side), 0);
    if (tclovek* h = AsHuman(healer)) {
        const tclovek* p = AsHuman(patient);
        h->target_lying = (p != nullptr && p->crawl != 0) || (patient != nullptr && patient->dying != 0);
    }
}

// The handler faces as the vehicle does and gets the hex ahead as its step target; StepTick moves
// it there when the vehicle itself goes over. Progress starts at 1, the value at which
// HandleVehicleTick checks the order.
void StartVehicleHandling(tjednotka* h, tjednotka* vehicle) {
    if (vehicle != nullptr) h->dir = vehicle->dir;
    h->move_x = h->x + HexDirX[h->dir % 6];
    h->move_y = h->y + HexDirY[h->dir % 6];
    h->move_dir = h->dir;
    Starter(h, vehicle, 38, 100, 1);
}

void StartVehicleRepair(tjednotka* mechanic, tjednotka* vehicle) {
    FaceTarget(mechanic, vehicle);
    Starter(mechanic, vehicle, 15, 40, 0);
}

void StartBuildingRepair(tjednotka* o, tjednotka* building) {
    if (o->kind == kKindHuman) FaceTarget(o, building);
    Starter(o, building, 20, 50, 0);
}

void StartHelpBuild(tjednotka* o, tjednotka* building) {
    if (!CanRepair(o, building)) return;
    if (o->kind == kKindHuman) FaceTarget(o, building);
    Starter(o, building, 19, 50, 0);
}

void StartBuildingWork(tjednotka* o, tjednotka* building) {
    FaceTarget(o, building);
    const tclovek* h = AsHuman(o);
    const int32_t skill = h != nullptr ? h->skill[2] : 0;
    Starter(o, building, 36, BuildingWorkDuration(BuildingClassOf(building), skill), 0);
}

void StartAttack(tjednotka* o, tjednotka* target) {
    if (tclovek* h = AsHuman(o)) {
        if (h->class_ == 14) {
            o->activity = 9;
            o->act_duration = 2;
            o->act_progress = 1;
            o->act_flag = 1;
        } else if (target != nullptr && TurnBeforeAttack(o, target->x, target->y, target)) {
            // The turn has already set its own state and activity, so the attack state below must
            // not overwrite them.
            return;
        } else if (GetHumanClassType(h) != 6) {
            Attack(o, target);
        }
    } else if (!IsMountChassis(o)) {
        Attack(o, target);
    }
    o->state = 4;
}

// Returns true only once the attack has begun; false means that a human is still turning or that
// the object is neither human nor vehicle.
bool StartAttackPlace(tjednotka* o, int32_t x, int32_t y) {
    if (o->kind == kKindHuman && TurnBeforeAttack(o, x, y, nullptr)) return false;
    if (o->kind != kKindHuman && o->kind != kKindVehicle) return false;
    Attack(o, nullptr);
    o->state = 4;
    return true;
}

// Cargo of kind 4 is not a store resource: it stays with the human and only the transport link is
// cut.
void DeliverCargo(tclovek* h, tjednotka* depot) {
    const tbuilding* b = AsBuilding(depot);
    if (h->cargo_kind != 4) {
        if (b == nullptr || b->base <= 0) return;
        int32_t values[5] = {};
        if (h->cargo_kind >= 1 && h->cargo_kind <= 3) values[h->cargo_kind] = h->cargo_amount;
        AddToBaseStore(b->base, values);
        h->cargo_kind = 0;
        h->cargo_amount = 0;
    }
    h->transport = nullptr;
}

void DropCargoAtDepot(tvehicle* v, tjednotka* depot) {
    const tbuilding* b = AsBuilding(depot);
    if (b == nullptr || b->base <= 0) {
        DebugLog(1, "Base error while drop: depot " + std::to_string(depot != nullptr ? depot->number : 0) +
                        " has no base, vehicle " + std::to_string(v->number) + " keeps its cargo");
        return;
    }
    int32_t values[5] = {};
    // Kind k lies in cargo[k - 1] but in values[k]; slots 0 and 4 stay zero.
    for (int32_t k = 1; k <= 3; ++k) {
        values[k] = v->cargo[k - 1];
        v->cargo[k - 1] = 0;
    }
    AddToBaseStore(b->base, values);
    v->transport = nullptr;
    // Runs after the slots are emptied so that the sum sees them empty.
    SumVehicleCargo(v);
}

int32_t FindFreeDirection(const tjednotka* o, bool& fits) {
    static constexpr int32_t kTurns[6] = {0, -1, 1, -2, 2, -3};
    int32_t d = o->dir;
    for (const int32_t t : kTurns) {
        d = Mod6(o->dir + t);
        // Blocked and impassable both count as not fitting. The test covers a single neighbour
        // hex, not the extra hexes that StepCost weighs for larger units.
        if (GetHexMoveCost(o->x + HexDirX[d], o->y + HexDirY[d], d) > 0) {
            fits = true;
            return d;
        }
    }
    fits = false;
    return d;
}

} // namespace korv
