#include "behaviour/orders/order_executor.h"

#include "behaviour/orders.h"
#include "behaviour/idle/make_way.h"
#include "behaviour/orders/executor_hooks.h"
#include "behaviour/orders/finish_activity.h"
#include "behaviour/orders/work_orders.h"
#include "behaviour/orders/work_steps.h"
#include "behaviour/search/job_choice.h"
#include "behaviour/search/job_state.h"
#include "behaviour/search/search_drivers.h"
#include "behaviour/unit_boarding.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_pass.h"
#include "behaviour/unit_steps.h"
#include "core/random.h"
#include "world/combat/combat_hooks.h"
#include "world/economy/crates.h"
#include "world/economy/mapmarks.h"
#include "world/economy/params.h"
#include "world/economy/script_events.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_sounds.h"
#include "world/sides/sides.h"
#include "world/units/entering.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {
namespace {

constexpr int32_t kEventDestinationUnreachable = 16;
constexpr int32_t kEventSail = 23;
constexpr int32_t kTextUnreachable = 457;

bool IsBuildingObj(const tjednotka* o) { return o->kind == kKindBuilding; }

int32_t HumanClass(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr ? h->class_ : -1;
}

bool InsideBuilding(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->inside != nullptr && h->inside->kind == kKindBuilding;
}

int32_t WeaponOf(const tjednotka* o) {
    if (const tvehicle* v = AsVehicle(o)) return v->weapon;
    if (const tbuilding* b = AsBuilding(o)) return b->turret_weapon;
    return 0;
}

// Humans always attack; vehicles and buildings only with a weapon that fires.
bool CanAttackWithWeapon(const tjednotka* o) {
    if (o->kind == kKindHuman) return true;
    switch (WeaponOf(o)) {
    case 1: case 11: case 12: case 13: case 15: case 30: case 32: case 49: case 51: case 52: case 55: return false;
    default: return true;
    }
}

bool ReadyHumanOfClass(const tjednotka* o, int32_t a, int32_t b) {
    const int32_t c = HumanClass(o);
    return (c == a || c == b) && IsReady(o);
}

void Wait(tjednotka* o, int32_t ticks, int32_t progress, bool started) {
    o->activity = 9;
    o->act_duration = ticks;
    o->act_progress = progress;
    o->act_flag = started ? 1 : 0;
}

void WaitState2(tjednotka* o, int32_t ticks) {
    o->state = 2;
    Wait(o, ticks, 0, true);
}

void ReportUnreachable(tjednotka* o) {
    if (o->plan_flag == 0) return;
    ShowSideMessageId(o->side, kTextUnreachable, 3000, 0);
    UnitInterfaceHooks().PlayExclamation(o, 8, 0, false);
}

bool HexSeenBySide(int32_t side, int32_t x, int32_t y) {
    const thexcell* c = HexAt(x, y);
    const int32_t slot = GetVisionSlot(side);
    return c != nullptr && slot >= 0 && slot < kVisionSlots && c->vis[slot] > 0;
}

pjednotka ObjectOnHex(int32_t x, int32_t y) {
    const thexcell* c = HexAt(x, y);
    return c != nullptr ? c->unit : nullptr;
}

bool SeenBySide(const tjednotka* o, int32_t side) {
    const int32_t slot = GetVisionSlot(side);
    return slot >= 0 && slot < kVisionSlots && o->seen_by[slot] > 0;
}

bool IsHoldingCode(char c) {
    switch (c) {
    case ' ': case '(': case ')': case '.': case '0': case '1': case ':': case '=': case '?': case 'J': case '`':
    case '@': return true;
    default: return false;
    }
}

bool IsMoveCode(char c) { return c == '/' || c == '^' || c == 'a' || c == '~'; }

// Pre-conversions of the head order. False when the call ends with them.
bool PreConvert(tjednotka* o) {
    torder* t = o->orders;
    switch (t->code) {
    case '<':
        if (tbuilding* b = AsBuilding(o)) {
            if (t->p3 != 0 && t->p4 != 0) {
                b->transport = GetObjectByNumber(t->p3);
                b->fuel_kind = static_cast<uint8_t>(t->p4);
            } else {
                b->transport = nullptr;
            }
            FinishOrder(o, false);
            return false;
        }
        return true;
    case '\\': {
        tclovek* h = AsHuman(o);
        tvehicle* v = h != nullptr ? AsVehicle(h->inside) : AsVehicle(o);
        const bool manned = h != nullptr ? v != nullptr : v != nullptr && v->driver != nullptr;
        const torder saved = *t;
        FinishOrder(o, false);
        if (manned && h != nullptr && !(v->orders != nullptr && v->orders->code == '\\')) {
            torder* enter = InsertOrderFirst(o, o->plan_flag);
            enter->code = 'E';
            enter->p3 = v->number;
            torder* move = InsertOrderFirst(o, o->plan_flag);
            move->code = '/';
            move->p1 = saved.p1;
            move->p2 = saved.p2;
            InsertOrderFirst(o, o->plan_flag)->code = 'U';
        }
        return false;
    }
    case 's':
        for (const torder* n = t->next; n != nullptr; n = n->next)
            if (n->code == '5' || n->code == 'm' || n->code == 'v') {
                t->code = 'C';
                break;
            }
        return true;
    case '6': case '}': {
        pjednotka q = ObjectOnHex(t->p1, t->p2);
        if (q == nullptr || q == o || !SeenBySide(q, o->side)) return true;
        if (t->code == '6') {
            if (q->kind != t->p4) return true;
            o->plan = 0;
            t->code = 'A';
        } else {
            t->code = CanDoCommandOn(o, q, 50, false, true) ? 'e' : 'A';
        }
        t->p3 = q->number;
        return true;
    }
    case '{':
        o->goal_x = o->x;
        o->goal_y = o->y;
        return true;
    case static_cast<char>(131):
        if (tclovek* h = AsHuman(o); h != nullptr && InsideBuilding(h)) InsertOrderFirst(h, h->plan_flag)->code = 'u';
        FinishOrder(o, false);
        return false;
    default: return true;
    }
}

enum class Flow { Done, Path };

// Faces the target object or hex; a facing that cannot be placed is not
// taken. Done only when another order follows.
void Turn(tjednotka* o) {
    torder* t = o->orders;
    int32_t x = t->p1, y = t->p2;
    if (const tjednotka* target = GetObjectByNumber(t->p3)) {
        x = target->x;
        y = target->y;
    }
    if (x != o->x || y != o->y) {
        const bool placed = o->placed != 0;
        if (placed) RemoveUnitWithTarget(o, false);
        const uint8_t old = o->dir;
        o->dir = static_cast<uint8_t>(GetHexDirection(o->x, o->y, x, y));
        if (!CanPlaceUnit(o)) o->dir = old;
        if (placed) PlaceUnitOnMap(o, false);
    }
    if (t->next != nullptr) FinishOrder(o, false);
}

// Getting out: a vehicle lets its driver out, a human in a vehicle leaves
// it while the vehicle has no orders or when it is badly hurt. Mounts rear
// first; that belongs to the animals' behaviour and waits for it.
void GetOut(tjednotka* o) {
    if (o->activity == 45) return;
    if (tvehicle* v = AsVehicle(o); v != nullptr && v->driver != nullptr) {
        if (!IsMountChassis(v)) EvacuateVehicleDriver(v);
        return;
    }
    tclovek* h = AsHuman(o);
    tvehicle* v = h != nullptr ? AsVehicle(h->inside) : nullptr;
    if (v != nullptr && IsMountChassis(v)) return;
    if (v != nullptr && (v->orders == nullptr || (h->life <= 249 && !IgnoresWounds(h)))) {
        EvacuateVehicleDriver(v);
        return;
    }
    FinishOrder(o, false);
}

// The human's own charge is disarmed: its mark stays on the map without a kind.
void DisarmCharge(tjednotka* o) {
    if (tclovek* h = AsHuman(o)) {
        if (h->charge >= 1 && h->charge <= MapMarkCount && MarkKind(MapMarks[h->charge - 1]) < 0)
            MapMarks[h->charge - 1].kind = 0;
        h->charge = 0;
    }
    FinishOrder(o, false);
}

// The instant orders; Path for the orders that go through the path stage.
Flow Instant(tjednotka* o) {
    torder* t = o->orders;
    const char c = t->code;
    if (IsHoldingCode(c)) return Flow::Done;
    switch (c) {
    case '4': case '[': return Flow::Done;
    case ';': {
        const int32_t p4 = t->p4;
        FinishOrder(o, false);
        raise_event1(kEventSail, p4);
        return Flow::Done;
    }
    case 'F':
        o->unitmode = 1;
        if (IsReady(o)) o->state = 3;
        FinishOrder(o, false);
        return Flow::Done;
    case 'H':
        o->unitmode = 0;
        o->state = 4;
        o->goal_x = o->x;
        o->goal_y = o->y;
        FinishOrder(o, false);
        return Flow::Done;
    case 'S':
        Wait(o, t->p4 < 1 ? 35 : t->p4, 0, false);
        FinishOrder(o, false);
        return Flow::Done;
    case 'Z': case 'z':
        if (tclovek* h = AsHuman(o)) SetHumanAttack(h, c == 'Z' ? 2 : 1);
        FinishOrder(o, false);
        return Flow::Done;
    case 'y':
        if (tbuilding* b = AsBuilding(o); b != nullptr && b->transport != nullptr) {
            b->transport = nullptr;
            b->fuel_kind = 0;
        }
        FinishOrder(o, false);
        return Flow::Done;
    case '_': case 'x':
        if (o->activity == 0) FinishOrder(o, false);
        return Flow::Done;
    case 'I':
        o->activity = 42;
        o->act_p1 = t->p4;
        o->act_progress = 0;
        o->act_duration = invisibledelay;
        FinishOrder(o, false);
        return Flow::Done;
    case 'R': Turn(o); return Flow::Done;
    case '-':
        o->activity = 11;
        o->anim1 = t->p4;
        o->act_progress = 0;
        o->act_duration = AnimationSubStateDuration(t->p4);
        o->act_flag = 1;
        FinishOrder(o, false);
        return Flow::Done;
    case '*': DisarmCharge(o); return Flow::Done;
    case 'U': GetOut(o); return Flow::Done;
    // The work orders of buildings, the remote links, the charge, standing
    // up and dropping cargo act at once; crawling holds for its own stage.
    case '2': case '3': case '7': case '8': case '9': case 'W': case ']': case 'b': case 'i': case 'j':
    case 'K': case 'c': case 'w': case 'm': case 'D': case 'd':
        InstantWorkOrder(o);
        return Flow::Done;
    default: return Flow::Path;
    }
}

// A positive plan found: the hexes it passes are asked to make way.
void PreparePath(tjednotka* o) {
    if (o->plan > 0) OrderExecutorHooks().ClearPlannedPath(o);
}

// The move search and what its result does to a move order; false when the
// executor call ends here.
bool MoveSearch(tjednotka* o) {
    torder* t = o->orders;
    if (t->code == 'a') t->code = '^';
    o->plan = SearchPathForMove(o, micrologic.max_job);
    const char job = JobResult.letter;
    if (o->plan > 0 && job == '{') t->code = '{';
    if (o->plan == -1 && t->code == '/') {
        FinishOrder(o, false);
        o->plan = 0;
        Wait(o, kFailedMoveWait, 1, true);
        return false;
    }
    if (job == '{' && CanBoardNearVehicle(o)) {
        t->code = 'E';
        t->p3 = o->goal_y;
        t->p1 = t->p2 = 0;
    }
    if (job != ' ' && JobResult.object != nullptr && IsInvisible(JobResult.object)) o->plan = -1;
    if (o->plan > 0) {
        o->path_work2 = 0;
        o->order_step4 = 0;
        PreparePath(o);
    } else if (o->plan == -1) {
        if (t->code == '~') {
            FinishOrder(o, false);
            o->plan = 0;
            o->order_step4 += 1;
        } else {
            // No job on the way: the move goes on as 'a' towards its own
            // hex, searched as an ordinary order; without a path it stays
            // and is tried again on the next tick.
            t->code = 'a';
            o->plan = 0;
            if (Searchcredits >= 0) o->plan = SearchPathForOrder(o, 32000);
            if (o->plan > 0) {
                o->path_work2 = 0;
                o->order_step4 = 0;
                PreparePath(o);
            } else if (o->plan == 0 && o->x == t->p1 && o->y == t->p2) {
                return true;
            } else {
                o->plan = 0;
                return false;
            }
        }
    } else {
        const bool arrived = o->x == t->p1 && o->y == t->p2;
        if (t->code == '^' && o->plan_flag != 0 && job == ' ')
            t->code = 'a';
        else if (t->code != '/' || (job == ' ' && arrived))
            FinishOrder(o, false);
        OrderExecutorHooks().ActOnFoundJob(o);
        return false;
    }
    return true;
}

void OrderSearch(tjednotka* o);

} // namespace

bool CrateOnHex(int32_t x, int32_t y) {
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next)
        if (n->obj != nullptr && n->obj->kind == kKindCrate && n->obj->placed != 0 && n->obj->x == x && n->obj->y == y)
            return true;
    return false;
}

namespace {
// The letter (77) a move's acknowledgement is spoken for.
constexpr char kMoveAcknowledgement = 'M';
} // namespace

void PlayOrderVoice(tjednotka* o) {
    if (o->plan <= 0 || o->orders == nullptr) return;
    if (StreamRandom(6, 100) >= 5) return;
    const char c = o->orders->code;
    // An attack is acknowledged like a move only once the game knows at
    // least 200 voices; the sample rules know far fewer, so it barks the
    // firing line without a second draw.
    int32_t kind = 0;
    if (c == 'A') kind = voice_count >= 200 && StreamRandom(6, 500) < voice_count - 200 ? 1 : 2;
    else if (c == 'C' || c == 'M' || c == 'a') kind = 1;
    if (kind == 0 || o->plan_flag == 0) return;
    if (kind == 1) UnitInterfaceHooks().PlayExclamation(o, 1, 2, false, kMoveAcknowledgement);
    else UnitInterfaceHooks().PlayExclamation(o, 4, 0, false);
}

namespace {

// The result of this executor call's order search (0 without one).
int32_t g_search_result = 0;

void OrderSearch(tjednotka* o) {
    torder* t = o->orders;
    const char c = t->code;
    o->plan = SearchPathForOrder(o, 32000);
    g_search_result = o->plan;
    if (o->plan > 0 || (o->plan == 0 && c != 'P')) o->expire_value = 0;
    PreparePath(o);
    if (o->plan != -1) return;
    if (o->expire_value == 0) o->expire_value = GameTick;
    if (c != 's') {
        raise_event1(kEventDestinationUnreachable, o->number);
        ReportUnreachable(o);
    }
    if (GameTick - o->expire_value > kUnreachableGiveUp) {
        if (o->mc_task != 0) OrderExecutorHooks().NotifySkirmishUnit(o);
        FinishOrder(o, false);
        if (c == 'P' && o->orders != nullptr && o->orders->code == 's') FinishOrder(o, false);
        o->expire_value = 0;
        ReportUnreachable(o);
    }
    o->plan = 0;
}

bool EnterAtEntrance(tjednotka* o, tjednotka* target);

// An approach ('P') hands over to the order it approached; an approach
// that stays unreachable, or a full collector that cannot get one, gives
// up and turns to the nearest depot. Only for commanded units.
bool ApproachOrCollect(tjednotka* o) {
    if (o->plan_flag == 0) return false;
    const char c = o->orders->code;
    // A lone approach has nothing to hand over to: it waits out the
    // unreachable rule of the order search like any other order.
    if (c == 'P' && o->orders->next == nullptr) return false;
    if (c == 'P') {
        const int32_t nervousness = o->nervousness;
        FinishOrder(o, false);
        o->nervousness = nervousness;
        if (o->orders == nullptr) return true;
    }
    const bool give_up = c == 'P' ? o->expire_value != 0 && g_search_result <= 0
                                  : g_search_result == -1 && (!CanTakeCargo(o, 10) || !InsertApproachOrder(o));
    if (!give_up) return c == 'P';
    if (c == 'P' && o->mc_task != 0) OrderExecutorHooks().NotifySkirmishUnit(o);
    if (!(c == 's' && !CanTakeCargo(o, 10))) FinishOrder(o, false);
    const tclovek* h = AsHuman(o);
    const bool only_special = h != nullptr ? h->cargo_kind == 4 : (AsVehicle(o) != nullptr && AsVehicle(o)->cargo_total == AsVehicle(o)->cargo[3] && AsVehicle(o)->cargo[3] > 0);
    const bool collecting = o->orders != nullptr && o->orders->code == 's' && CanTakeCargo(o, 10);
    if (only_special || collecting) return true;
    if (pjednotka depot = FindNearestDepot(o)) {
        torder* n = InsertOrderFirst(o, o->plan_flag);
        n->code = HasCargo(o, false) ? 'v' : 'M';
        n->p3 = depot->number;
        n->p1 = depot->x;
        n->p2 = depot->y;
    }
    return true;
}

// The reach stage of the orders that work on a neighbour; true when handled.
bool Reach(tjednotka* o) {
    torder* t = o->orders;
    tjednotka* target = GetObjectByNumber(t->p3);
    switch (t->code) {
    case 'h': case 'o':
        if (target == nullptr || !IsAdjacentToObject(o, target)) return false;
        if (t->code == 'h') {
            if (target->activity == 18)
                StartHelpBuild(o, target);
            else
                FinishOrder(o, false);
        } else if (CanImproveBuilding(target, o)) {
            StartBuildingRepair(o, target);
        } else {
            FinishOrder(o, false);
        }
        return true;
    case 'l':
        if (target == nullptr || !IsAdjacentToObject(o, target)) return false;
        if (IsBadlyWoundedLiving(target) || IsWoundedLiving(target)) {
            if (o->action_target != target) raise_event2(60, target->number, o->number);
            StartHealing(o, target);
        } else {
            FinishOrder(o, false);
            o->action_target = nullptr;
        }
        return true;
    case 'e': return EnterAtEntrance(o, target);
    case 'P': case 's': return ApproachOrCollect(o);
    case 'C': case 'N':
        // A commanded collector whose crates cannot be reached takes what it
        // carries to a depot instead.
        if (o->plan_flag == 0 || g_search_result != -1) return false;
        FinishOrder(o, false);
        InsertDeliverCargoOrder(o, false);
        return true;
    case 'r':
        if (target == nullptr || !IsAdjacentToObject(o, target)) return false;
        if (IsBadlyDamagedMachine(target) || IsDamagedMachine(target))
            StartVehicleRepair(o, target);
        else
            FinishOrder(o, false);
        return true;
    default: return ReachWorkOrder(o);
    }
}

// A human at the entrance of a building goes in: goods go into a friendly
// depot, an own building with room takes the human as an occupant, and a
// worker starts capturing an empty building of another side.
// A building of class 38 takes a human in without making it an occupant:
// it leaves the map and the selection for good, and the building plays its
// swallowing for 50 ticks.
bool SwallowHuman(tbuilding* b, tclovek* h) {
    if (h->inside != nullptr) return false;
    if (h->placed != 0) RemoveUnitWithTarget(h, true);
    h->placed = 0;
    h->inside = b;
    BeginActivity(b, 56, 1, 50);
    CombatHooks().PlayUnitSpecialSound(b, 10);
    UnitInterfaceHooks().SetUnitSelected(h, false);
    if (UnitInterfaceHooks().SelectionLeader() == h) UnitInterfaceHooks().ChooseSelectionLeader();
    return true;
}

bool EnterAtEntrance(tjednotka* o, tjednotka* target) {
    tclovek* h = AsHuman(o);
    tbuilding* b = AsBuilding(target);
    if (h == nullptr || b == nullptr || !IsAtBuildingEntrance(h, b)) return false;
    const int32_t bc = BuildingClassOf(b);
    if (b->side == h->side || bc == 38) {
        const bool depot = bc == 0 || bc == 1 || bc == 35;
        if (depot && h->cargo_kind >= 1 && h->cargo_kind <= 3 && h->cargo_amount > 0) {
            DeliverCargo(h, b);
        } else if (b->btype >= 1 && b->btype <= MaxBuildings && b->occupant_count < tdefbuildings.buildings[b->btype].humans &&
                   b->activity != 18 && b->life > 249) {
            // Special crates stay outside.
            if (h->cargo_kind == 4 && h->cargo_amount > 0) DropCargo(h);
            if (bc == 38 ? SwallowHuman(b, h) : EnterBuilding(b, h)) {
                h->x = b->x;
                h->y = b->y;
                h->act_flag = 1;
                if (b->plan_flag != 0) {
                    h->goal_x = -1;
                    h->goal_y = b->number;
                }
                FinishOrder(h, false);
                ReplaceUnitReferences(h, b, {});
                RecalcHumanParams(h);
                h->dir = static_cast<uint8_t>((b->dir + 3) % 6);
                RecalcBuildingParams(b);
                raise_event2(28, b->number, h->number);
                return true;
            }
        } else if (b->occupant_count > 0) {
            ShowSideMessageId(h->side, 456, 2000, 0);
            UnitInterfaceHooks().StampRefusal(h);
        }
    } else if (b->occupant_count == 0 && b->mason == nullptr) {
        const bool depot = bc == 0 || bc == 1 || bc == 35;
        if (!(b->base > 0 && !depot) && h->class_ == 2) StartBuildingWork(h, b);
    }
    if (h->activity != 36) FinishOrder(h, false);
    return true;
}

bool FurtherFollow(const torder* t) {
    for (const torder* n = t->next; n != nullptr; n = n->next)
        if (n->code == 'M' || n->code == 'a') return true;
    return false;
}

void Final(tjednotka* o) {
    torder* t = o->orders;
    const char c = t->code;
    tjednotka* target = GetObjectByNumber(t->p3);
    switch (c) {
    case 'h': case 'o': case 'l': case 'r': case 'e': case 'P': return;
    case '^': case '~':
        if (o->x == t->p1 && o->y == t->p2) FinishOrder(o, false);
        return;
    case 'a':
        if (o->x == t->p1 && o->y == t->p2) {
            if (o->plan_flag != 0 && !FurtherFollow(t)) UnitInterfaceHooks().PlayExclamation(o, 2, 16, false);
            FinishOrder(o, false);
        }
        return;
    case '/': return;
    case 'M':
        if (t->next != nullptr || (target != nullptr && target->kind == kKindBuilding && IsAdjacentToObject(o, target)))
            FinishOrder(o, false);
        else
            WaitState2(o, micrologic.wait_follow);
        return;
    case 'A':
        if (o->kind == kKindHuman && target != nullptr && OrderExecutorHooks().CanAttackTarget(o, target))
            StartAttack(o, target);
        else if (o->kind != kKindHuman && target != nullptr && OrderExecutorHooks().CanAttackTarget(o, target))
            WaitState2(o, micrologic.wait_attack);
        else
            WaitState2(o, micrologic.wait_cannot);
        return;
    case '%': case '&':
        WaitState2(o, micrologic.wait_cannot);
        if (OrderExecutorHooks().IsTargetInRange(o, t->p1, t->p2)) StartAttackPlace(o, t->p1, t->p2);
        return;
    case '|':
        WaitState2(o, micrologic.wait_cannot);
        if (!OrderExecutorHooks().IsTargetInRange(o, t->p1, t->p2)) FinishOrder(o, false);
        return;
    case 'B': case 'f': case '5': case 'Q': case 'L': case 'g': case 'G': case 'Y': case 'p': case 'n': case 'T':
    case 'E': case 'C': case 'N': case 'V': case 's': case 'v':
        FinalWorkOrder(o);
        return;
    // The reach orders act where they stand and wait until they get there.
    case '<': case 'O': case 'X': case 'q': case 't': case ',': case 'k': case '6': case '}': case '>':
        return;
    default: FinishOrder(o, false); return;
    }
}

// No credits left in this tick: the unit waits a tick, and the next tick's
// unit pass begins with the first unit that waited.
void WaitForSearchCredits(tjednotka* o) {
    if (NextFirstUnitSlot == 0) NextFirstUnitSlot = o->number;
    Wait(o, 1, 0, false);
}

void PathStage(tjednotka* o) {
    if (o->plan == 0 && Searchcredits < 0) {
        WaitForSearchCredits(o);
        return;
    }
    if (o->plan == 0) {
        const char c = o->orders->code;
        if (IsMoveCode(c) && o->attack_kind != 23) {
            if (!MoveSearch(o)) return;
        } else if (c == '>') {
            if (o->serve_request == nullptr) {
                FinishOrder(o, false);
                return;
            }
            o->plan = SearchPathQuick(o, 250);
            if (o->plan < 1) o->plan = 0;
            PreparePath(o);
        } else {
            OrderSearch(o);
            if (o->kind == kKindHuman) PlayOrderVoice(o);
        }
    }
    if (o->orders == nullptr || o->activity != 0) return;
    const bool handled = Reach(o);
    if (o->orders == nullptr || o->activity != 0) return;
    if (o->plan == 0 && !handled) Final(o);
}

void StartStep(tjednotka* o) {
    if (o->activity != 0 || o->plan <= 0) return;
    if (tvehicle* v = AsVehicle(o); v != nullptr && v->movement == 7 && v->anim3 == 0) {
        o->activity = 12;
        o->act_progress = 0;
        o->act_duration = 20;
        o->act_flag = 1;
        return;
    }
    o->path_work2 = 0;
    o->activity = o->plan & 15;
    o->plan >>= 4;
    StartNextStep(o);
    tclovek* h = AsHuman(o);
    if (h == nullptr || (h->class_ != 14 && h->class_ != 21)) return;
    if (h->gait == 2) h->gait = 0;
    if (h->gait == 0) {
        if (o->activity == 2 && (o->plan & 15) == 2) h->gait = 1;
    } else if (h->gait == 1) {
        h->gait = 2;
    }
    if (h->gait == 1 || h->gait == 2) o->act_duration /= 2;
}

} // namespace

namespace {

// A move on its own or before a repeated order.
bool MoveOrderValid(const torder* t) { return t->next == nullptr || t->next->repeat != 0; }

// IsOrderValid with the own job and move orders answered inline: every
// searching unit asks for them in every tick.
bool HeadOrderValid(tjednotka* o) {
    const torder* t = o->orders;
    if (t->code == '~' || t->code == '^') return MoveOrderValid(t);
    return IsOrderValid(o);
}

} // namespace

bool IsOrderValid(tjednotka* o) {
    torder* t = o->orders;
    if (t == nullptr) return true;
    const char c = t->code;
    if (c == '~' || c == '^') return MoveOrderValid(t);
    const bool building = IsBuildingObj(o);
    // The target is read by the orders that name one.
    const auto target = [t] { return GetObjectByNumber(t->p3); };
    if (IsHoldingCode(c)) return !building;
    switch (static_cast<uint8_t>(c)) {
    case '4':
        if (t->p4 > 0) {
            if (t->p5 == 0) t->p5 = GameTick;
            return GameTick < t->p4 + t->p5;
        }
        return t->next == nullptr;
    case '[': {
        const tclovek* h = AsHuman(o);
        if (h == nullptr || !InsideBuilding(h)) return false;
        const int32_t bc = BuildingClassOf(h->inside);
        const bool busy = h->inside->activity != 0 || h->inside->orders != nullptr;
        if (bc == 2 || bc == 3) return h->class_ == 3 && busy;
        if (bc >= 6 && bc <= 8) return h->class_ == 4 && busy;
        return false;
    }
    case '!': case 'u': return InsideBuilding(o);
    case '%': case '&': return HumanClass(o) == 9;
    case '2': case '3': {
        const int32_t bc = BuildingClassOf(o);
        return bc >= 31 && bc <= 33;
    }
    case '7': case '8': {
        const tvehicle* v = AsVehicle(o);
        return BuildingClassOf(o) == 36 || (v != nullptr && v->weapon == 31);
    }
    case '9': case 'W': case '_': case 'x': case 'b': case 'i': case 'j': case 'y': return building;
    case ']': {
        const tjednotka* q = target();
        return building && q != nullptr && q->kind == kKindBuilding;
    }
    case '<': {
        const int32_t tc = BuildingClassOf(target());
        const bool depot = tc == 0 || tc == 1 || tc == 35;
        if (!depot) return false;
        if (!building) return true;
        const int32_t oc = BuildingClassOf(o);
        return oc == 0 || oc == 1 || oc == 35;
    }
    case '>':
        return o->serve_request != nullptr && o->serve_request->requester != nullptr &&
               (o->serve_request->requester->orders != nullptr || o->serve_request->requester->activity == 24);
    case 'A': return CanAttackWithWeapon(o);
    case '|': {
        const int32_t k = o->attack_kind;
        return CanAttackWithWeapon(o) && (k == 4 || k == 6 || k == 7 || k == 12 || k == 19 || k == 23);
    }
    case 'B': {
        const tvehicle* v = AsVehicle(o);
        return HumanClass(o) == 2 || (v != nullptr && (v->weapon == 13 || v->weapon == 52));
    }
    case 'c': case 'w': return ReadyHumanOfClass(o, 1, 7);
    case 'C': case 'N': return CanCarryCargo(o);
    case 'm': return HasCargo(o, true);
    case 'h': case 'o': return CanRepair(o, target());
    case 'l': return IsReadyClassType4(o);
    case 'r': return IsReadyClassType3(o);
    case 'Q': return IsMachine(o);
    case 'T': return CanTakeOver(o, target());
    case 'I': return CanBeInvisible(o);
    case 'G': return IsClass4Nation2(o);
    case 'L': return IsClass4Nation3(o);
    case 'g': return IsClass2Nation2WithTech17(o);
    case 'k': {
        const tjednotka* q = target();
        return IsClass4WithTech33(o) && q != nullptr && q->side != o->side;
    }
    case 'K': {
        const tvehicle* v = AsVehicle(o);
        return v != nullptr && v->nation == 2 && v->charge_fired == 0;
    }
    case 'Y': return HumanClass(o) == 2 || HumanClass(o) == 16;
    case 'Z': case 'z': return HumanClass(o) == 11;
    case 'n': return HumanClass(o) == 5;
    case 'O': return true;
    case 'M': {
        const tclovek* h = AsHuman(o);
        const tjednotka* q = target();
        return !building && !(h != nullptr && q != nullptr && h->inside == q);
    }
    case '{': return t->next == nullptr && o->plan != 0;
    case '6': case '}': return !building && (!HexSeenBySide(o->side, t->p1, t->p2) || ObjectOnHex(t->p1, t->p2) != nullptr);
    case 's': {
        if (building) return false;
        if (!HexSeenBySide(o->side, t->p1, t->p2)) return true;
        bool valid = true;
        if (!CrateOnHex(t->p1, t->p2)) {
            t->p4 = 0;
            if (t->next != nullptr && t->p5 == 1) valid = HasCargo(o, false);
        }
        if (HexDistance(o->x, o->y, t->p1, t->p2) <= 1) t->p5 = 1;
        return valid;
    }
    case 130: return o->kind == kKindHuman && AsVehicle(target()) != nullptr;
    case 131: return o->kind == kKindHuman;
    default: return !building;
    }
}

namespace {

// A human leaves its building onto the first of its entrance hexes (or,
// without entrances, of the ring around it) that it can stand on.
void LeaveBuilding(tclovek* h) {
    tbuilding* b = AsBuilding(h->inside);
    const thexlist* hexes = b->entrances != nullptr && b->entrances->count > 0 ? b->entrances : b->footprint_ring;
    int32_t fx = 0, fy = 0;
    bool found = false;
    bool blocked_by_busy = false;
    for (int32_t i = 0; hexes != nullptr && i < hexes->count && !found; ++i) {
        const int32_t x = b->x + (*hexes)[i].x, y = b->y + (*hexes)[i].y;
        const thexcell* c = HexAt(x, y);
        if (c == nullptr || GetHexMoveCost(x, y, 6) <= 0) continue;
        if (c->unit != nullptr) {
            if (c->unit->state != 4) blocked_by_busy = true;
            continue;
        }
        fx = x;
        fy = y;
        found = true;
    }
    if (!found) {
        vyklidit_vstupy(h); // the units at the entrances are asked to make way
        if (blocked_by_busy) UnitInterfaceHooks().PlayExclamation(h, 9, 29, false);
        return;
    }
    torder* leave = h->orders;
    h->x = h->goal_x = fx;
    h->y = h->goal_y = fy;
    RemoveFromBuilding(b, h);
    if (h->crawl != 0) {
        h->dir = static_cast<uint8_t>(GetHexDirection(b->x, b->y, fx, fy));
        InsertOrderFirst(h, h->plan_flag)->code = 'c';
        h->crawl = 0;
    }
    h->size = 1;
    h->activity = 0;
    h->act_progress = 0;
    h->act_flag = 1;
    RemoveOrder(h, leave);
    RecalcHumanParams(h);
    h->placed = 1;
    PlaceUnitOnMap(h, true);
    RecalcBuildingParams(b);
    raise_event2(29, b->number, h->number);
}

char FirstCodeOf(const tjednotka* o) { return o->orders != nullptr ? o->orders->code : 0; }

// An occupant attacks a hex or an object: facing it (a bunker's occupants
// keep their facing), else turning towards it first.
void AttackFromInside(tclovek* h, int32_t x, int32_t y, tjednotka* target) {
    const int32_t d = GetHexDirection(h->x, h->y, x, y);
    if (h->dir % 6 != d && BuildingClassOf(h->inside) != 31) {
        h->activity = (d - h->dir % 6 + 6) % 6 <= 3 ? 8 : 7;
        StartNextStep(h);
        return;
    }
    if (target != nullptr) StartAttack(h, target);
    else StartAttackPlace(h, x, y);
}

} // namespace

[[gnu::noinline]] void ExecuteInsideOrders(tclovek* h) {
    torder* t = h->orders;
    if (t == nullptr) {
        const int32_t bc = BuildingClassOf(h->inside);
        if (bc == 4 || bc == 5 || bc == 31 || bc == 35) OrderExecutorHooks().IdleBehaviour(h);
        return;
    }
    switch (static_cast<uint8_t>(t->code)) {
    case 'H': FinishOrder(h, false); return;
    // Class changes, leaving, the weapons of an occupant and the remote
    // link wait for their own stages.
    case 'u': LeaveBuilding(h); return;
    case '!': ChangeClassInside(h); return;
    case '[': return;
    case '*': DisarmCharge(h); return;
    case '%': case '&': case '|':
        if (OrderExecutorHooks().IsTargetInRange(h, t->p1, t->p2)) AttackFromInside(h, t->p1, t->p2, nullptr);
        else FinishOrder(h, false);
        return;
    case 'A': case 'n': {
        tjednotka* target = GetObjectByNumber(t->p3);
        if (target == nullptr || !OrderExecutorHooks().CanAttackTarget(h, target)) {
            FinishOrder(h, false);
            return;
        }
        t->p1 = target->x;
        t->p2 = target->y;
        AttackFromInside(h, t->p1, t->p2, target);
        return;
    }
    case 130:
        if (CanControlMore(h) && OrderExecutorHooks().LinkRemoteVehicle(GetObjectByNumber(t->p3), h))
            RebuildStatusMarks();
        FinishOrder(h, false);
        return;
    case 'e':
        if (GetObjectByNumber(t->p3) == h->inside) FinishOrder(h, false);
        else InsertOrderFirst(h, h->plan_flag)->code = 'u';
        return;
    case '^': case '~': FinishOrder(h, false); return;
    default:
        // A delivery goes to this building when it passes goods on.
        if (t->code == '<' && (h->inside->transport != nullptr || FirstCodeOf(h->inside) == '<')) t->p3 = h->inside->number;
        InsertOrderFirst(h, h->plan_flag)->code = 'u';
        return;
    }
}

namespace {

// A lone own job order ('~') of a human that stands on the map as its
// placement says (see IsPlacementSettled) and searches now: when its job
// choice is empty, the order ends in its path stage without a path.
bool MayStayOnMap(const tjednotka* o) {
    const torder* t = o->orders;
    if (t == nullptr || t->code != '~' || t->next != nullptr || t->repeat != 0) return false;
    if (o->plan != 0 || Searchcredits < 0 || o->attack_kind == 23 || o->size > 2) return false;
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->inside == nullptr && IsPlacementSettled(o);
}

// The head order of an object that is left with one and without an
// activity after its idle behaviour.
[[gnu::noinline]] void ExecuteHeadOrder(tjednotka* o) {
    if (!PreConvert(o) || o->orders == nullptr) return;
    const bool path = Instant(o) == Flow::Path && !IsBuildingObj(o);
    const bool waits = path && o->plan == 0 && Searchcredits < 0;
    const bool may_lift = o->placed != 0 && o->number >= 1 && o->number <= kMaxObjects && !waits &&
                          (path || (o->activity == 0 && o->plan > 0));
    // The search takes the unit off the map and puts it back after its
    // step has started. A unit whose job order ends without a path stays:
    // putting it back would leave the map and the unit as they were.
    const TEmptyJobChoice empty(may_lift && path && MayStayOnMap(o) ? o : nullptr, micrologic.max_job);
    const bool lift = may_lift && !empty.Empty();
    if (lift) RemoveUnitFromMap(o, false);
    if (path) PathStage(o);
    if (o->orders != nullptr || o->plan > 0) StartStep(o);
    // A human that went into a building or vehicle on the way stays off the
    // map: putting it back would write it over its container's hex.
    const tclovek* h = AsHuman(o);
    if (lift && (h == nullptr || h->inside == nullptr)) PlaceUnitOnMap(o, false);
}

} // namespace

void ExecuteOrders(tjednotka* o) {
    g_search_result = 0;
    while (o->orders != nullptr && !HeadOrderValid(o)) {
        o->plan = 0;
        o->expire_value = 0;
        if (o->orders->repeat != 0) {
            FinishOrder(o, true);
            break;
        }
        FinishOrder(o, false);
    }
    if (tclovek* h = AsHuman(o); h != nullptr && InsideBuilding(h)) {
        ExecuteInsideOrders(h);
        return;
    }
    OrderExecutorHooks().IdleBehaviour(o);
    if (o->orders == nullptr || o->activity != 0) {
        o->expire_value = 0;
        return;
    }
    // A unit's move without a plan while the tick's search credits are
    // spent (most of a big fight's units in most ticks): the move codes are
    // not converted and go to the path stage, which makes the unit wait
    // for a tick; the unit stays on the map.
    if (IsMoveCode(o->orders->code) && !IsBuildingObj(o) && o->plan == 0 && Searchcredits < 0) {
        WaitForSearchCredits(o);
        return;
    }
    ExecuteHeadOrder(o);
}

void TOrderStages::ExecuteOrders(tjednotka* o) { korv::ExecuteOrders(o); }

void TOrderStages::FinishActivity(tjednotka* o) { korv::FinishActivity(o); }
bool TOrderStages::FinishVehicleProduction(tjednotka* f) { return korv::FinishVehicleProduction(f); }
void TOrderStages::HealStep(tjednotka* a, tjednotka* b) { korv::HealStep(a, b); }
void TOrderStages::RepairVehicleStep(tjednotka* a, tjednotka* b) { korv::RepairVehicleStep(a, b); }
void TOrderStages::ConstructStep(tjednotka* a, tjednotka* b) { korv::ConstructStep(a, b); }
void TOrderStages::RepairBuildingStep(tjednotka* a, tjednotka* b) { korv::RepairBuildingStep(a, b); }
void TOrderStages::FinishTrainingStep(tjednotka* a) { korv::FinishTrainingStep(a); }
void TOrderStages::ProduceStep(tjednotka* a, tjednotka* b, bool quiet) { korv::ProduceStep(a, b, quiet); }
void TOrderStages::ResearchStep(tjednotka* a, tjednotka* b) { korv::ResearchStep(a, b); }

} // namespace korv
