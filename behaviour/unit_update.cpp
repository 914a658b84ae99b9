/*
 * Advances one object by one game tick. UpdateUnit does the upkeep first, then lets a finished
 * activity end, hands out orders if the activity is 0, and finally runs the tick work of whatever
 * activity now stands; this order lets a unit finish, take its next order and begin it within one
 * tick. An activity is in essence the counter act_progress running to act_duration, and activities
 * that loop or wait are wrapped or held before the two meet. BeginObjectUpdate must be paired with
 * EndObjectUpdate, so a new early return after it needs that call too.
 */
#include "behaviour/unit_update.h"

#include "behaviour/orders.h"
#include "behaviour/unit_boarding.h"
#include "behaviour/unit_building_ticks.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "behaviour/command_hooks.h"
#include "world/economy/bases.h"
#include "world/economy/mapmarks.h"
#include "world/economy/params.h"
#include "world/geometry/hex.h"
#include "world/map/ground.h"
#include "world/map/mapgrid.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/destruction.h"
#include "world/units/environment.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"

namespace korv {
namespace {

// Tests for equality, so a progress that jumps past the duration does not count as finished.
bool Finished(const tjednotka* o) { return o->act_progress == o->act_duration; }

char FirstCode(const tjednotka* o) { return o->orders != nullptr ? o->orders->code : 0; }

// Leaves state and action_target alone, so callers that need them changed must do so themselves.
void Start(tjednotka* o, int32_t activity, int32_t progress, int32_t duration) {
    o->activity = activity;
    NoteActivitySet(o);
    o->act_progress = progress;
    o->act_duration = duration;
    o->act_flag = 1;
}

// The amount may be negative: PowerPlantTick takes its fuel out of the store this way.
void StoreAdd(int32_t base, int32_t resource, int32_t n) {
    int32_t values[5] = {};
    values[resource] = n;
    AddToBaseStore(base, values);
}

bool ObserverMode() { return LocalSide == 0 || WorldLinks().LocalSideSeesAll(); }

// Called on each tick past the limit, but the log message comes at one count only, shifted by the
// object's number: object 3 reports at 4500 and object 4 at 4600. Units that fell idle together
// therefore do not report together.
[[gnu::noinline]] void ExclaimLongIdle(tjednotka* o) {
    TUnitInterfaceHooks& ui = UnitInterfaceHooks();
    const bool once = o->idle_ticks == 4200 + 100 * o->number;
    ui.PlayExclamation(o, 9, 34, once);
    if (once) ui.AddLogMessage(6, o->x, o->y, 380, ui.CharacterName(o));
}

inline void ExclaimWhenLongIdle(tjednotka* o) {
    if (o->kind == kKindHuman && o->idle_ticks > 4199) ExclaimLongIdle(o);
}

// Counts ticks without an order, with '[' treated as none. Humans at work inside something and
// buildings outside the listed classes are sent back to 0 once they reach 11, so their count
// cycles far below the 4200 at which a human complains.
void IdleCounter(tjednotka* o) {
    const bool idle = o->orders == nullptr || o->orders->code == '[';
    if (!idle) {
        o->idle_ticks = 0;
        return;
    }
    bool reset = false;
    if (tclovek* h = AsHuman(o); h != nullptr && h->idle_ticks >= 11) {
        // Outside everything none of the tests holds (a remote operator is
        // one inside its station or vehicle).
        if (h->inside == nullptr) {
            ++o->idle_ticks;
            ExclaimWhenLongIdle(o);
            return;
        }
        const int32_t cls = BuildingClassOf(h->inside);
        reset = AsVehicle(h->inside) != nullptr || cls == 4 || cls == 5 || cls == 31 || cls == 32 ||
                IsRemoteOperator(h);
    } else if (tbuilding* b = AsBuilding(o); b != nullptr && b->idle_ticks >= 11) {
        const int32_t cls = BuildingClassOf(b);
        reset = !(cls == 2 || cls == 3 || cls == 6 || cls == 7 || cls == 8);
    }
    o->idle_ticks = reset ? 0 : o->idle_ticks + 1;
    ExclaimWhenLongIdle(o);
}

// Turns one unit of cargo kind 2 into 3334 fuel once less than a fifth is left. The flag
// out_of_fuel is cleared before the recalculation, so that the parameters are worked out for a
// vehicle that can drive.
void SelfRefuel(tvehicle* v) {
    if (v->engine != 1 || !(v->weapon == 12 || v->weapon == 32 || v->weapon == 51)) return;
    if (v->fuel >= v->fuel_max / 5 || v->cargo[1] <= 0) return;
    v->out_of_fuel = 0;
    v->fuel += 3334;
    --v->cargo[1];
    --v->cargo_total;
    RecalcVehicleParams(v);
}

void Smoke(tvehicle* v) {
    // Adding 1 avoids a division by zero at life 0. With max_life 1000, life 500 gives 1 and no
    // smoke, 400 gives 2, 300 gives 3 and 200 gives 4. From 5 upwards no branch applies and the
    // level set last remains.
    const int32_t r = v->max_life / (v->life + 1);
    TUnitInterfaceHooks& ui = UnitInterfaceHooks();
    if (r < 2)
        ui.SetVehicleSmoke(v, 0);
    else if (r == 2)
        ui.SetVehicleSmoke(v, 4);
    else if (r == 3)
        ui.SetVehicleSmoke(v, 2);
    else if (r == 4)
        ui.SetVehicleSmoke(v, 1);
    ui.AdvanceSmoke(v);
}

// Only objects of nation 0 get a behaviour of their own, and a mount only while nobody rides it.
void Animals(tjednotka* o) {
    if (o->nation != 0) return;
    TUnitStageHooks& st = UnitStageHooks();
    if (tclovek* h = AsHuman(o)) {
        if (h->side == 0 && h->class_ == 12) st.ApemanBehaviour(h);
        if (h->class_ == 14) st.TigerBehaviour(h);
        if (h->class_ == 18) st.BirdBehaviour(h);
    } else if (tvehicle* v = AsVehicle(o); v != nullptr && IsMountChassis(v) && v->driver == nullptr) {
        st.MastodonBehaviour(v);
    }
}

// Remote vehicles lose their sight while no operator holds them and give
// up their orders after 140 idle ticks.
void RemoteLink(tvehicle* v) {
    // anim4 is -1 while the link holds and otherwise counts the ticks since it was lost. A vehicle
    // in the middle of an activity counts as linked, so it is cut off only when that activity
    // ends.
    if (HasRemoteLink(v) || v->activity != 0) {
        if (v->anim4 != -1) {
            RemoveUnitWithTarget(v, true);
            RecalcVehicleParams(v);
            PlaceUnitOnMap(v, true);
            v->anim4 = -1;
            RebuildStatusMarks();
        }
        return;
    }
    if (v->anim4 == -1) {
        // The vehicle comes off the map with its old values, is recalculated, and goes back
        // without sight. Recalculating first would make the removal work with values other than
        // those it was placed with.
        RemoveUnitFromMap(v, true);
        RecalcVehicleParams(v);
        PlaceUnitOnMap(v, false);
        v->anim4 = 1;
        RebuildStatusMarks();
    }
    // The first tick without a link sets 1 and raises it to 2 at once, so the count passes 140 on
    // the 140th such tick. Orders 'D' and 'd' survive.
    ++v->anim4;
    const char c = FirstCode(v);
    if (v->anim4 > 140 && v->orders != nullptr && c != 'D' && c != 'd') ClearOrders(v);
}

// Runs only between activities. The listed codes are carried out even by an object that is neither
// ready nor inside something.
void Orders(tjednotka* o) {
    if (o->activity != 0) return;
    const char c = FirstCode(o);
    if (IsReadyOrInside(o) || c == 'D' || c == 'K' || c == 'U' || c == 'd' || c == 'm' || c == 'u') {
        UnitStageHooks().ExecuteOrders(o);
        return;
    }
    tclovek* h = AsHuman(o);
    if (h == nullptr || h->orders == nullptr) return;
    // A human in a vehicle passes its orders on to the vehicle, but loses them if the vehicle
    // already has some of its own.
    if (tvehicle* v = AsVehicle(h->inside)) {
        if (v->orders != nullptr)
            ClearOrders(h);
        else
            TransferOrders(h, v);
    }
}

// True on the ticks where the whole part of 6p/d grows, which spreads six events over a duration
// of at least six ticks. With d = 10 they fall on p = 2, 4, 5, 7, 9 and 10.
bool CrossesSixth(int32_t p, int32_t d) { return d != 0 && (6 * p) / d != (6 * p - 6) / d; }

// Carries a step through its middle, where the unit changes hexes, or for a human into a
// driverless vehicle just before the end. A handler pushing the vehicle has its progress tied to
// the vehicle's, so both move in the same tick.
void StepTick(tjednotka* o) {
    o->state = 1;
    ++o->act_progress;
    pjednotka handler = FindVehicleHandler(o);
    if (handler != nullptr) {
        handler->act_progress = o->act_progress;
        handler->act_duration = o->act_duration;
    }
    tvehicle* target = nullptr;
    if (o->kind == kKindHuman && CurrentMap != nullptr && !IsOutsideMap(o->move_x, o->move_y))
        target = AsVehicle(Hex(o->move_x, o->move_y).unit);
    if (target != nullptr && target != o && target->driver == nullptr && o->act_duration == o->act_progress + 1) {
        // A goal_x of -1 marks that goal_y holds an object number and not a coordinate.
        if (o->plan_flag != 0) {
            o->goal_x = -1;
            o->goal_y = target->number;
        }
        BoardVehicle(AsHuman(o), target);
        UnitInterfaceHooks().PlayExclamation(o, 2, 15, false);
    } else if (o->move_flag != 0 && o->act_progress > (o->act_duration + 1) / 2) {
        // Off the old hexes with the sight there. The step target's hexes
        // and sight were taken when the step began: its hexes are freed to
        // be occupied again as the new place, its sight stays.
        RemoveUnitFromMap(o, true);
        o->x = o->move_x;
        o->y = o->move_y;
        o->dir = o->move_dir;
        RemoveUnitFromMap(o, false);
        // Clearing the flag makes the change of place happen once per step. For a duration of 10
        // it comes at progress 6.
        o->move_flag = 0;
        if (o->plan_flag != 0) {
            o->goal_x = o->x;
            o->goal_y = o->y;
        }
        MarkObjectGround(o, o->x, o->y, o->dir);
        PlaceUnitOnMap(o, false);
        // The handler moves to its own step target after the vehicle has left its hexes.
        if (handler != nullptr) {
            RemoveUnitFromMap(handler, true);
            handler->x = handler->move_x;
            handler->y = handler->move_y;
            handler->dir = handler->move_dir;
            PlaceUnitOnMap(handler, true);
        }
        // Activity 2 is the step straight ahead.
        if (o->activity == 2 && IsVehicleType2(o)) ClearEnvironmentAround(o);
    }
    tvehicle* v = AsVehicle(o);
    if (v != nullptr && (v->rotate_type == 3 || v->rotate_type == 4 || v->rotate_type == 7) &&
        v->attack_value == 0 && CrossesSixth(v->act_progress, v->act_duration)) {
        // Aim is kept in 36ths of a circle, six to a hex direction, and adding 35 is a turn by -1
        // that stays in range. Codes 1 and 4 turn the body by -1 and codes 3 and 6 by +1, so six
        // such ticks keep the aim in line with it.
        if (v->activity == 1 || v->activity == 4) v->aim_dir = static_cast<int8_t>((v->aim_dir + 35) % 36);
        if (v->activity == 3 || v->activity == 6) v->aim_dir = static_cast<int8_t>((v->aim_dir + 1) % 36);
    }
}

// Turns on the spot: the new facing is taken over past the middle of the activity, while the aim
// follows in small steps as long as no attack is under way.
void TurnTick(tjednotka* o) {
    o->state = 1;
    ++o->act_progress;
    const int32_t turn = (o->activity == 7 || o->activity == 33) ? 35 : 1;
    tvehicle* v = AsVehicle(o);
    if (v != nullptr && v->attack_value == 0) {
        if (IsVehicleType2(v) && v->act_progress % 6 == 0) {
            v->aim_dir = static_cast<int8_t>((v->aim_dir + turn) % 36);
            v->aim_goal = static_cast<int16_t>((v->aim_goal + turn) % 36);
        }
        if (IsMountChassis(v) && v->driver != nullptr && CrossesSixth(v->act_progress, v->act_duration))
            v->driver->aim_dir = static_cast<int8_t>((v->driver->aim_dir + turn) % 36);
    }
    // Once dir equals move_b the test fails, so the facing changes once per turn. A move_b of 6
    // names no direction.
    if (o->move_b != o->dir && o->move_b < 6 && o->act_progress > (o->act_duration + 1) / 2) {
        o->dir = o->move_b;
        MarkObjectGround(o, o->x, o->y, o->dir);
    }
}

void IdleTick(tjednotka* o) {
    if (tbuilding* b = AsBuilding(o)) {
        b->state = 4;
        const int32_t cls = BuildingClassOf(b);
        // These classes go straight from idle to extraction. The increment at the end of this
        // function applies to them as well, so the first interval starts from 2.
        if (cls == 29 || cls == 30) {
            Start(b, 27, 1, GetBuildingWorkInterval(b));
        } else if (cls == 4 || cls == 5 || cls == 31 || cls == 35 || (cls == 32 && !BaseLacksPower(b->base))) {
            for (int32_t i = 0; i < b->occupant_count && i < 16; ++i) {
                // Adding the number spreads the occupants over the 25 ticks: number 7 has its turn
                // at progress 18, 43 and so on. An idle occupant's progress is raised in its own
                // update.
                pjednotka h = b->occupants[i];
                if (h != nullptr && h->activity == 0 && (h->act_progress + h->number) % 25 == 0)
                    UnitStageHooks().FinishTrainingStep(h);
            }
        }
    } else {
        o->state = (o->unitmode != 0 && IsReady(o)) ? 3 : 4;
    }
    ++o->act_progress;
}

// Waits until the last tick, then stands the human up one hex further on in direction move_b.
void RiseTick(tclovek* h) {
    ++h->act_progress;
    if (h->act_progress != h->act_duration) return;
    // Must come before size and position change, because the hexes to be freed follow from these
    // fields.
    RemoveUnitFromMap(h, true);
    h->size = 1;
    h->crawl = 0;
    const int32_t d = h->move_b % 6;
    h->x += HexDirX[d];
    h->y += HexDirY[d];
    if (h->plan_flag != 0) {
        h->goal_x = h->x;
        h->goal_y = h->y;
    }
    RecalcHumanParams(h);
    PlaceUnitOnMap(h, true);
    RequestInfoRefresh(h, false);
}

void TeleportTick(tjednotka* o) {
    const int32_t before = o->act_progress++;
    // The jump happens on one tick only, halfway through: for a duration of 40, when the progress
    // goes from 20 to 21.
    if (before != o->act_duration / 2) return;
    // Gives up a step target as well as the present place, which is why move_flag can be cleared
    // below.
    RemoveUnitWithTarget(o, true);
    ObjMapHooks().DropFromMapView(o);
    o->x = o->act_p1;
    o->y = o->act_p2;
    o->dir = static_cast<uint8_t>(o->act_p3);
    o->goal_x = o->x;
    o->goal_y = o->y;
    o->move_flag = 0;
    o->act_flag = 1;
    // Frees the hexes at the destination but leaves the sight there, then occupies them with
    // sight.
    RemoveUnitFromMap(o, false);
    PlaceUnitOnMap(o, true);
    if (o->kind == kKindVehicle) o->aim_dir = static_cast<int8_t>(6 * o->dir);
}

// Activity 38: keeps handling a vehicle only while the conditions hold.
void HandleVehicleTick(tjednotka* o) {
    tjednotka* t = o->action_target;
    const torder* first = o->orders;
    // The order is checked only at progress 1, which is between steps; StepTick copies the
    // vehicle's progress here, so a new order does not break off a step half done.
    const bool order_ok = o->act_progress != 1 || first == nullptr ||
                          ((first->code == ',' || first->code == 't') && t != nullptr && first->p3 == t->number);
    tvehicle* tv = AsVehicle(t);
    // Handling ends once the vehicle has fuel again, the handler is no longer ready, or the
    // vehicle is past progress 4 of activity 51.
    const bool keep = tv != nullptr && order_ok && tv->out_of_fuel != 0 && IsReady(o) &&
                      !(tv->activity == 51 && tv->act_progress > 4);
    if (!keep) {
        o->action_target = nullptr;
        Start(o, 0, 1, o->act_duration);
    }
}

// Mirrors the progress of the building that works on this unit, so both finish together. While the
// building is paused (30) or still has a 'j' order for the unit, the unit goes on waiting;
// otherwise it becomes idle.
void AttendantTick(tjednotka* o) {
    tjednotka* t = o->action_target;
    if (t != nullptr && t->activity == 23 && t->action_target == o) {
        o->act_progress = t->act_progress;
        o->act_duration = t->act_duration;
    } else if (t == nullptr || (t->activity != 30 && !HasOrderFor(t, o, 'j'))) {
        o->activity = 0;
    }
    if (FirstCode(o) == 'x') {
        // The building's order for this unit goes first, so that it is not left with a 'j' order
        // for a unit that has withdrawn.
        if (t != nullptr) RemoveOrderFor(t, o, 'j');
        o->activity = 0;
        FinishOrder(o, false);
    }
}

// Adds one unit to the base store per interval. Progress returns to 1 rather than 0, so with a
// duration of 10 a unit comes every 9 ticks. Without a base the building changes to activity 49,
// from which NoSupplyTick brings it back.
void ExtractionTick(tbuilding* b) {
    ++b->act_progress;
    if (b->act_progress < b->act_duration) return;
    b->act_progress = 1;
    if (b->base == 0) {
        b->activity = 49;
        b->act_flag = 1;
        return;
    }
    const int32_t cls = BuildingClassOf(b);
    if (cls == 29) StoreAdd(b->base, 2, 1);
    if (cls == 30) StoreAdd(b->base, 3, 1);
}

// The waiting state of buildings that lack a base or fuel; it looks again on each tick and resumes
// as soon as the need is met.
void NoSupplyTick(tbuilding* b) {
    const int32_t cls = BuildingClassOf(b);
    if (cls == 26) {
        if (FirstCode(b) == '_') {
            FinishOrder(b, false);
            b->activity = 30;
            b->act_flag = 1;
        } else if (b->base != 0 && WorldLinks().BaseStore(b->base, 2) > 0) {
            // PowerPlantTick left the progress at 1, so its next tick reaches 2 and takes the
            // first unit of fuel.
            b->activity = 28;
            RecalcBase(b->base);
        }
    } else if ((cls == 29 || cls == 30) && b->base != 0) {
        Start(b, 27, 1, b->act_duration);
    }
}

// Runs in a loop and uses one unit of resource 2 per round, for class 26 only; other classes run
// without using any. With a duration of 10 a round takes 9 ticks.
void PowerPlantTick(tbuilding* b) {
    ++b->act_progress;
    if (b->act_progress >= b->act_duration) b->act_progress = 1;
    if (FirstCode(b) == '_') {
        FinishOrder(b, false);
        b->activity = 30;
        RecalcBase(b->base);
        b->act_flag = 1;
    } else if (b->act_progress == 2 && BuildingClassOf(b) == 26) {
        if (b->base == 0 || WorldLinks().BaseStore(b->base, 2) <= 0) {
            // The activity has to change before RecalcBase, so that the base is worked out with
            // this plant standing still.
            b->act_progress = 1;
            b->activity = 49;
            RecalcBase(b->base);
        } else {
            StoreAdd(b->base, 2, -1);
        }
    }
}

// Each matching occupant works on its own cycle of 0 to 24 and produces at 20. The cycle is only
// wrapped here; an idle occupant's progress is raised by IdleTick in its own update.
void OccupantWork(tbuilding* b, int32_t class_type) {
    for (int32_t i = 0; i < b->occupant_count && i < 16; ++i) {
        pjednotka h = b->occupants[i];
        if (h == nullptr || GetHumanClassType(h) != class_type) continue;
        if (h->act_progress > 24) h->act_progress = 0;
        if (h->act_progress == 20) UnitStageHooks().ProduceStep(h, b, true);
    }
}

// The tick work of the current activity; false when the update ended inside it.
bool ActivityTick(tjednotka* o) {
    const int32_t a = o->activity;
    tbuilding* b = AsBuilding(o);
    // Codes above 60 are reset to idle, and the object does no further work this tick.
    if (a > 60) {
        o->activity = 0;
        o->act_progress = 0;
        return true;
    }
    switch (a) {
        case 0: IdleTick(o); break;
        case 1: case 2: case 3: case 4: case 5: case 6: StepTick(o); break;
        case 7: case 8: case 33: case 34: TurnTick(o); break;
        case 10: o->state = 1; ++o->act_progress; break;
        case 11: {
            const int32_t before = o->act_progress++;
            // Comparing the value from before the increment makes this happen on a single tick,
            // halfway through.
            if (o->anim1 == 10 && before == o->act_duration / 2) {
                const int32_t d = o->dir % 6;
                TrampleHexHard(o->x + 2 * HexDirX[d], o->y + 2 * HexDirY[d]);
            }
            break;
        }
        case 14:
            // StartHealing begins at 0, so the healing itself takes place on the first tick and
            // the rest of the duration only runs out.
            if (++o->act_progress == 1 && o->action_target != nullptr) {
                tjednotka* t = o->action_target;
                UnitStageHooks().HealStep(o, t);
                t->healer = o;
                if (t->orders == nullptr && (o->orders != nullptr || t->life <= 500)) t->plan = 0;
            }
            break;
        case 15:
            if (++o->act_progress == 1 && o->action_target != nullptr)
                UnitStageHooks().RepairVehicleStep(o, o->action_target);
            break;
        case 16:
            if (tclovek* h = AsHuman(o)) RiseTick(h); else ++o->act_progress;
            break;
        case 18:
            if (b != nullptr && b->act_progress < b->act_duration && b->mason != nullptr) {
                if (b->mason->act_progress > 24) b->mason->act_progress = 0;
                if (b->mason->act_progress == 1) UnitStageHooks().ConstructStep(b->mason, b);
            }
            break;
        case 19:
            if (++o->act_progress == 1) UnitStageHooks().ConstructStep(o, o->action_target);
            break;
        case 20:
            ++o->act_progress;
            if (tjednotka* t = o->action_target) {
                // A damaged building is repaired on the first tick. A building at full life gets
                // its call on the tick before the last.
                if ((o->act_progress == 1 && t->life < t->max_life) ||
                    (o->act_progress == o->act_duration - 1 && t->life == t->max_life))
                    UnitStageHooks().RepairBuildingStep(o, t);
            }
            break;
        case 21: o->state = 4; ++o->act_progress; break;
        case 22: case 35: case 44: case 47: case 48: case 56:
            // Dialogue holds these activities where they are.
            if (!DialogueMode) ++o->act_progress;
            break;
        case 24:
            if (o->act_progress == o->act_duration - 2) RebuildStatusMarks();
            // Progress stops one short of the duration, so the activity cannot finish until
            // FinishVehicleProduction succeeds; that is tried on every tenth game tick.
            if (o->act_progress < o->act_duration - 1) ++o->act_progress;
            if (GameTick % 10 == 0 && UnitStageHooks().FinishVehicleProduction(o)) {
                o->act_progress = o->act_duration;
                RebuildStatusMarks();
            }
            break;
        case 23: if (b != nullptr) ProductionTick(b); break;
        case 26: if (b != nullptr) ResearchTick(b); break;
        case 30: if (b != nullptr) PausedTick(b); break;
        case 27: if (b != nullptr) ExtractionTick(b); break;
        case 28: if (b != nullptr) PowerPlantTick(b); break;
        case 29:
            // Keeps the progress between 1 and duration - 1, so this activity does not end by its
            // counter.
            if (o->act_duration < 2) o->act_duration = 2;
            if (o->act_progress < 1) o->act_progress = 1;
            if (o->act_progress > o->act_duration - 1) o->act_progress = o->act_duration - 1;
            break;
        case 31:
            if (o->act_progress == 0 || o->act_progress >= o->act_duration) o->act_progress = 1;
            if (FirstCode(o) == '_') {
                FinishOrder(o, false);
                o->activity = 30;
                if (b != nullptr) RecalcBase(b->base);
                o->act_flag = 1;
            }
            break;
        // An attack's progress is not raised here.
        case 32: break;
        case 36:
            if (!DialogueMode) ++o->act_progress;
            // Each further spell is one tick shorter, until the duration is 50 and the activity is
            // allowed to finish. If order 'e' is no longer first, the current spell is the last.
            if (o->act_progress >= o->act_duration && o->act_duration > 50 && IsReady(o) && FirstCode(o) == 'e') {
                o->act_progress = 1;
                --o->act_duration;
                o->act_flag = 1;
            }
            break;
        case 37: AttendantTick(o); break;
        case 38: HandleVehicleTick(o); break;
        case 45: case 46: TeleportTick(o); break;
        case 49: if (b != nullptr) NoSupplyTick(b); break;
        case 51:
            if (tvehicle* v = AsVehicle(o)) {
                VehicleEntersTick(v);
                // False makes UpdateUnit skip its closing work on position, links and driver.
                return false;
            }
            ++o->act_progress;
            break;
        case 53: BehemothAssembledTick(o); return false;
        case 52: if (b != nullptr) OccupantWork(b, 3); break;
        case 58:
            if (o->act_progress < 1) o->act_progress = 1;
            if (o->act_progress > o->act_duration) o->act_progress = o->act_duration;
            break;
        case 60:
            ++o->act_progress;
            if (FirstCode(o) == 'x') {
                ClearOrders(o);
                Start(o, 0, 1, o->act_duration);
                UnitInterfaceHooks().RefreshCommandPanel();
            }
            break;
        default: ++o->act_progress; break;
    }
    return true;
}

} // namespace

void UpdateUnit(pjednotka o) {
    if (o == nullptr) return;
    BeginObjectUpdate(o);
    // Cleared for each object, so that a number noted for one does not carry over to the next.
    DeferredDestroyNumber = 0;
    if (o->selected != 0 && o->side != LocalSide && LocalSide != 0 && o->seen_by[GetVisionSlot(LocalSide)] == 0 &&
        !ObserverMode())
        UnitInterfaceHooks().SetUnitSelected(o, false);
    if (o->selected == 1 && UnitInterfaceHooks().SelectionLeader() == nullptr &&
        UnitInterfaceHooks().SingleSelection() == nullptr && IsCommandable(o) && IsReady(o))
        UnitInterfaceHooks().SetSelectionLeader(o);
    tclovek* h = AsHuman(o);
    tvehicle* v = AsVehicle(o);
    if (h != nullptr && h->stun_time > 0) --h->stun_time;
    // The damage stamp only drives the health bar: it is wall-clock time.
    if (o->bar_stamp > 0 &&
        static_cast<int64_t>(CommandHooks().Milliseconds()) - o->bar_stamp > 2000)
        o->bar_stamp = 0;

    // A frozen object stops here. Its stun time and health bar above still run, while idle count,
    // fuel, orders and activity stand still.
    o->frozen = UnitStageHooks().AdvanceObjectTime(o, 1) ? 0 : 1;
    if (o->frozen != 0) {
        EndObjectUpdate();
        return;
    }
    IdleCounter(o);
    if (v != nullptr) SelfRefuel(v);
    if (h != nullptr && h->class_ == 4 && h->crater1 == 127 && h->life > 0) --h->life;

    // Kept before anything can move the object; the follow-up work at the end compares against
    // these values.
    const int32_t old_x = o->x, old_y = o->y, old_dir = o->dir;
    const bool ready = IsReady(o);
    if (v != nullptr && v->movement == 7 && v->anim3 != 0 && v->activity == 0 && !ready) Start(v, 13, 0, 20);
    // Orders with plan_flag set take a unit out of unitmode 0, except for 'H' or when its side has
    // the permanent option set.
    if (o->unitmode == 0 && o->orders != nullptr && o->plan_flag != 0 && o->kind != kKindBuilding &&
        o->orders->code != 'H' && !GetSideGameOption(o->side, GO_PermanentStandGround)) {
        o->unitmode = 1;
        if (ready) o->state = 3;
        if (o->selected != 0) UnitInterfaceHooks().RefreshCommandPanel();
    }
    // Has to follow the block above, which may just have set the mode to 1 for such a vehicle.
    if (IsVehicleType2(o)) o->unitmode = 0;
    // The attacker is forgotten when it no longer exists or 350 ticks have passed since the last
    // hit.
    if ((o->last_attacker > 0 && GetObjectByNumber(o->last_attacker) == nullptr) ||
        o->last_hit_tick + 350 < GameTick) {
        o->last_attacker = 0;
        o->last_hit_tick = 0;
    }
    if (v != nullptr && v->vtype != 3) Smoke(v);
    Animals(o);
    // Must come before Orders, which acts only at activity 0; otherwise the next order would start
    // a tick later.
    if (o->activity > 0 && Finished(o)) UnitStageHooks().FinishActivity(o);
    if (v != nullptr && v->control == 2) RemoteLink(v);
    Orders(o);
    if (!ActivityTick(o)) {
        EndObjectUpdate();
        return;
    }
    if ((o->activity < 1 || o->activity > 6) && o->anim3 > 0) ++o->anim3;
    const bool moved = o->x != old_x || o->y != old_y;
    if (moved && HasWeapon10(o)) ObjMapHooks().LinkWeapon10Group(o);
    if (moved && HasWeapon49(o)) ObjMapHooks().RefreshTimeLapseField(o);
    if (v != nullptr && (v->control == 1 || v->control == 4) && v->driver != nullptr) {
        // StepTick moves only the vehicle, so the driver's own coordinates are brought along here.
        v->driver->x = v->x;
        v->driver->y = v->y;
    }
    if (v != nullptr && v->vtype == 2 && (moved || v->dir != old_dir)) SyncLinkedUnitsPosition(v);
    EndObjectUpdate();
}

// Burns fuel during steps, turns and the activities 10 and 12, and recharges engine 2 whether or
// not the vehicle moves.
void ConsumeVehicleFuel(tvehicle* v) {
    TUnitInterfaceHooks& ui = UnitInterfaceHooks();
    const int32_t a = v->activity;
    if (((a >= 1 && a <= 8) || a == 10 || a == 12) && v->fuel_max > 0) {
        if (v->fuel > 0) {
            v->fuel -= GetUpgradeValue(v->engine == 2 ? 2 : 3, v->side);
            if (v->fuel < 0) v->fuel = 0;
            if (v->fuel == 0) {
                // The flag still holds its old value here, so the hints are shown only when the
                // vehicle newly runs dry.
                if (v->out_of_fuel == 0 && v->side == LocalSide) {
                    ui.ShowGameHint(388, 30000, 2, v->number);
                    ui.ShowCommonHint(10);
                }
                v->out_of_fuel = 1;
                RecalcVehicleParams(v);
                if (v->engine == 1 && v->driver != nullptr) {
                    if (GetHumanClassType(v->driver) == 3) {
                        // Each insertion goes to the front, so 'U' is carried out before 't'. The
                        // 't' order names this vehicle, which is what HandleVehicleTick later
                        // compares with its target.
                        torder* t = InsertOrderFirst(v, 0);
                        t->code = 't';
                        t->p3 = v->number;
                    }
                    InsertOrderFirst(v, 0)->code = 'U';
                }
                ui.PlayExclamation(v, 9, 33, true);
            } else if (v->fuel < v->fuel_max / 4 && v->engine != 2) {
                ui.PlayExclamation(v, 9, 32, false);
            }
        } else if (v->out_of_fuel != 0) {
            pjednotka speaker = v->driver != nullptr ? v->driver : FindVehicleHandler(v);
            if (speaker != nullptr) ui.PlayExclamation(speaker, 9, 33, false);
        }
    }
    // The number staggers the vehicles over four ticks.
    if (v->engine == 2 && (GameTick + v->number) % 4 == 0 && v->fuel < v->fuel_max) {
        v->fuel += 10;
        if (v->fuel > v->fuel_max) v->fuel = v->fuel_max;
        // An empty vehicle drives again only above 1000, not at the first charge. From 0 that
        // takes 101 charges of 10, so it does not start and stall over and over.
        if (v->out_of_fuel != 0 && v->fuel > 1000) {
            v->out_of_fuel = 0;
            RecalcVehicleParams(v);
        }
    }
}

// Places the parts by turning their stored offsets to the carrier's facing and adding its
// position. It works from the fixed offsets each time, so repeated calls do not add up. Only the
// fields are written; the map is not touched.
void SyncLinkedUnitsPosition(tvehicle* b) {
    const int32_t f = b->dir % 6;
    b->aim_goal = static_cast<int16_t>(6 * b->dir);
    for (pjednotka p : b->parts) {
        tvehicle* part = AsVehicle(p);
        if (part == nullptr) continue;
        // A part keeps (value, a, b) as it was made; its place is (a, b).
        const int32_t sa = part->specs[1], sb = part->specs[2];
        part->x = b->x + sa * RotA[f][0] + sb * RotA[f][1];
        part->y = b->y + sa * RotB[f][0] + sb * RotB[f][1];
        part->draw_a = b->draw_a;
        part->draw_b = b->draw_b;
        part->dir = b->dir;
        part->aim_goal = static_cast<int16_t>(6 * b->dir);
    }
}

} // namespace korv
