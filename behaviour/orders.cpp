#include "behaviour/orders.h"

#include "behaviour/order_codes.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/rules/rulelinks.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// The object's record flags that change whenever its head order changes.
void HeadChanged(tjednotka* o) {
    if (tvehicle* v = AsVehicle(o)) v->close_search = 0;
}

void StoreCommanded(tjednotka* o, uint8_t commanded) {
    o->plan_flag = commanded;
    if (commanded == 0) o->nostop = 0;
}

torder* LastOrder(const tjednotka* o) {
    torder* p = o->orders;
    while (p != nullptr && p->next != nullptr) p = p->next;
    return p;
}

void CopyOrderValues(const torder& from, torder& to) {
    to.code = from.code;
    to.p1 = from.p1, to.p2 = from.p2, to.p3 = from.p3, to.p4 = from.p4, to.p5 = from.p5;
}

bool IsMoveCode(char c) { return c == kOrderMove || c == kOrderAggressiveMove; }

bool IsInsideBuilding(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && AsBuilding(h->inside) != nullptr;
}

// Orders freed by these calls are kept for the next NewOrder: units make
// and end an order of their own every few ticks (a job look that finds
// nothing makes one and ends it in the same tick), and the heap's round
// trip was most of that. A kept order is a whole record, so it may still be
// freed by a plain delete; it names no target (its count is given back when
// it is put here). Under AddressSanitizer every order is freed at once, so
// that a late use of one is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define KORV_ORDERS_KEPT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORV_ORDERS_KEPT 0
#endif
#endif
#ifndef KORV_ORDERS_KEPT
#define KORV_ORDERS_KEPT 1
#endif

class TSpareOrders {
public:
    torder* Take() {
        torder* p = first_;
        if (p == nullptr) return nullptr;
        first_ = p->next;
        --count_;
        p->next = nullptr;
        return p;
    }
    void Put(torder* p) {
        if (!KORV_ORDERS_KEPT || count_ >= kKept) {
            delete p;
            return;
        }
        p->code = 0;
        p->p1 = p->p2 = p->p4 = p->p5 = 0;
        p->p3 = 0;
        p->repeat = 0;
        p->next = first_;
        first_ = p;
        ++count_;
    }

private:
    // More than the orders one tick ends; past that they go back to the heap.
    static constexpr int32_t kKept = 2 * kMaxObjects;
    torder* first_ = nullptr;
    int32_t count_ = 0;
};
// Set up before any code runs and never destroyed: the kept orders stay
// reachable until the program ends.
constinit TSpareOrders spare_orders;

} // namespace

torder* NewOrder() {
    torder* p = spare_orders.Take();
    if (p == nullptr) p = new torder;
    p->code = kOrderEmpty;
    return p;
}

void ClearOrders(tjednotka* o) {
    if (o == nullptr) return;
    for (torder* p = o->orders; p != nullptr;) {
        torder* next = p->next;
        spare_orders.Put(p);
        p = next;
    }
    o->orders = nullptr;
    HeadChanged(o);
}

void FinishOrder(tjednotka* o, bool discard) {
    if (o == nullptr || o->orders == nullptr) return;
    torder* head = o->orders;
    if (discard || head->repeat == 0 || IsNeverRepeatingOrder(head->code)) {
        o->orders = head->next;
        spare_orders.Put(head);
    } else if (head->next != nullptr) {
        o->orders = head->next;
        head->next = nullptr;
        LastOrder(o)->next = head;
    }
    o->nervousness = RuleNervousnessBase();
    o->path_work1 = -1;
    o->path_work2 = -1;
    HeadChanged(o);
}

void RemoveOrder(tjednotka* o, torder* order) {
    if (o == nullptr || order == nullptr) return;
    if (o->orders == order) {
        o->orders = order->next;
        spare_orders.Put(order);
        HeadChanged(o);
        return;
    }
    for (torder* p = o->orders; p != nullptr; p = p->next) {
        if (p->next == order) {
            p->next = order->next;
            spare_orders.Put(order);
            return;
        }
    }
}

void RemoveOrderFor(tjednotka* o, const tjednotka* target, char code) {
    if (o == nullptr || target == nullptr) return;
    for (torder* p = o->orders; p != nullptr; p = p->next) {
        if (p->code == code && p->p3 == target->number) {
            RemoveOrder(o, p);
            return;
        }
    }
}

bool HasOrderFor(const tjednotka* o, const tjednotka* target, char code) {
    if (o == nullptr || target == nullptr) return false;
    for (const torder* p = o->orders; p != nullptr; p = p->next)
        if (p->code == code && p->p3 == target->number) return true;
    return false;
}

torder* ReplaceOrders(tjednotka* o, uint8_t commanded) {
    const char previous = o->orders != nullptr ? o->orders->code : kOrderEmpty;
    ClearOrders(o);
    torder* order = NewOrder();
    o->orders = order;
    o->plan = 0;
    if (o->kind != kKindBuilding) o->state = 1;
    o->plan_flag = commanded;
    if (o->activity == 32 || o->activity == 33 || o->activity == 34) {
        o->activity = 0;
        o->act_flag = 1;
        o->act_duration = 2;
        o->act_progress = 1;
        o->attack_target = nullptr;
    }
    if (commanded == 0) o->nostop = 0;
    // The posture orders survive every replacement.
    if (previous == kOrderCrawl || previous == kOrderWalk) InsertOrderFirst(o, 1)->code = previous;
    HeadChanged(o);
    return order;
}

torder* AppendOrder(tjednotka* o, uint8_t commanded) {
    torder* order = NewOrder();
    if (o->orders == nullptr) {
        o->orders = order;
        if (o->kind != kKindBuilding) o->state = 1;
    } else {
        LastOrder(o)->next = order;
    }
    StoreCommanded(o, commanded);
    return order;
}

torder* InsertOrderFirst(tjednotka* o, uint8_t commanded) {
    torder* order = NewOrder();
    order->next = o->orders;
    o->orders = order;
    StoreCommanded(o, commanded);
    HeadChanged(o);
    return order;
}

void TransferOrders(tjednotka* from, tjednotka* to) {
    if (from == nullptr || to == nullptr) return;
    // Each order goes over once: a looping head is discarded rather than sent
    // round the source's loop again, so that a looping list cannot hold the
    // transfer forever.
    while (from->orders != nullptr) {
        CopyOrderValues(*from->orders, *AppendOrder(to, from->plan_flag));
        FinishOrder(from, true);
    }
}

void CopyOrdersFrom(const tjednotka* from, tjednotka* to, bool clear) {
    if (from == nullptr || to == nullptr) return;
    if (clear) ClearOrders(to);
    // The source may be the destination itself: copy only what was there.
    const int32_t n = CountOrders(from);
    const torder* p = from->orders;
    for (int32_t i = 0; i < n && p != nullptr; ++i, p = p->next)
        CopyOrderValues(*p, *AppendOrder(to, from->plan_flag));
}

void SetOrdersRepeat(tjednotka* o) {
    if (o == nullptr || IsInsideBuilding(o)) return;
    for (torder* p = o->orders; p != nullptr; p = p->next) p->repeat = 1;
}

void ClearOrdersRepeat(tjednotka* o) {
    if (o == nullptr) return;
    for (torder* p = o->orders; p != nullptr; p = p->next) p->repeat = 0;
}

bool CloseOrderLoop(tjednotka* o, int32_t target, int32_t x, int32_t y, char code, bool last_may_close) {
    if (!IsMoveCode(code)) {
        if (o->orders != nullptr && o->orders->repeat != 0) ClearOrdersRepeat(o);
        return false;
    }
    if (o->orders == nullptr || o->orders->next == nullptr) return false;
    torder* before = nullptr;
    torder* match = nullptr;
    for (torder* p = o->orders; p != nullptr; before = p, p = p->next) {
        // The last order is the new waypoint itself.
        if (last_may_close && p->next == nullptr) break;
        const bool place = (target != 0 && p->p3 != 0 && p->p3 == target) || (x != 0 && p->p1 == x && p->p2 == y);
        if (place && (p->code == code || (IsMoveCode(p->code) && IsMoveCode(code)))) {
            match = p;
            break;
        }
    }
    if (match == nullptr) {
        if (before != nullptr && before->repeat != 0) ClearOrdersRepeat(o);
        return false;
    }
    torder* start = match;
    if (match->next == nullptr || (last_may_close && match->next->next == nullptr)) start = o->orders;
    for (torder* p = start; p != nullptr; p = p->next) {
        if (p->code == kOrderMove) p->code = kOrderAggressiveMove;
        p->repeat = 1;
    }
    return true;
}

bool InsertDeliverCargoOrder(tjednotka* o, bool force) {
    if (!CanCarryCargo(o)) return false;
    if (!force) {
        const tclovek* h = AsHuman(o);
        const tvehicle* v = AsVehicle(o);
        const bool loaded = (h != nullptr && h->cargo_amount >= 1 && h->cargo_kind != 4) ||
                            (v != nullptr && v->cargo_total >= 100);
        if (!loaded) return true;
    }
    torder* order = InsertOrderFirst(o, o->plan_flag);
    order->code = kOrderDeliverCargo;
    const tjednotka* depot = FindNearestDepot(o);
    if (depot == nullptr) {
        RemoveOrder(o, order);
        return false;
    }
    order->p1 = depot->x;
    order->p2 = depot->y;
    return true;
}

bool InsertApproachOrder(tjednotka* o) {
    if (o->orders == nullptr) return false;
    int32_t x = o->orders->p1, y = o->orders->p2;
    if (o->orders->p3 != 0) {
        if (const tjednotka* t = GetObjectByNumber(o->orders->p3)) x = t->x, y = t->y;
    }
    if (HexDistance(o->x, o->y, x, y) <= 2) return false;
    torder* order = InsertOrderFirst(o, o->plan_flag);
    order->code = kOrderApproach;
    order->p1 = x;
    order->p2 = y;
    return true;
}

void OrderAwayFromCharge(tjednotka* o, int32_t x, int32_t y, int32_t radius) {
    const uint8_t commanded = o->plan_flag;
    auto away = [&](tjednotka* u) {
        torder* order = InsertOrderFirst(u, commanded);
        order->code = kOrderAwayFromCharge;
        order->p1 = x;
        order->p2 = y;
        order->p4 = radius;
    };
    auto busy = [](const tjednotka* u) {
        return u->orders != nullptr && (u->orders->code == kOrderMove || u->orders->code == kOrderPlaceCharge);
    };
    if (!busy(o)) away(o);
    for (int32_t r = 0; r <= radius; ++r) {
        int32_t cx = x + HexDirX[4] * r, cy = y + HexDirY[4] * r;
        for (int32_t d = 0; d < 6; ++d) {
            for (int32_t i = 0; i < r; ++i) {
                if (!IsOutsideMap(cx, cy)) {
                    tjednotka* u = HexAt(cx, cy)->unit;
                    if (u != nullptr && u != o && (u->kind == kKindHuman || u->kind == kKindVehicle) && IsFriendOf(o, u) &&
                        u->unitmode != 0 && !busy(u))
                        away(u);
                }
                cx += HexDirX[d];
                cy += HexDirY[d];
            }
        }
    }
}

int32_t CountOrders(const tjednotka* o) {
    int32_t n = 0;
    if (o != nullptr)
        for (const torder* p = o->orders; p != nullptr; p = p->next) ++n;
    return n;
}

} // namespace korv
