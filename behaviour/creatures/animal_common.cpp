/*
 * Gives the animal behaviours their common steps: picking the thinking tick, gathering near
 * objects, choosing where to flee, and writing move and attack orders. A behaviour first fills a
 * TNearObjects, then passes it to AnimalFlee, which sums the pushes of those objects into a hex
 * and orders a move there. Orders are appended to the list, so a behaviour that wants the new one
 * to act at once clears the list first.
 */
#include <algorithm>
#include <cstdlib>

#include "behaviour/creatures/wild_animals.h"
#include "behaviour/orders.h"
#include "behaviour/unit_hooks.h"
#include "core/random.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {

// The number spreads the work over ten ticks: animal 7 thinks at ticks 3, 13, 23 and so on.
bool IsAnimalThinkingTick(const tjednotka* a) { return (GameTick + a->number) % 10 == 0; }

void CollectNearObjects(const tjednotka* a, int32_t radius, TNearObjects& out) {
    out.count = 0;
    // Half a hex step is added to the radius: 9 gives 817 pixels, and an object at exactly that
    // distance is left out.
    const int32_t reach = radius * 86 + 43;
    // Objects are taken in table order, not by distance, so once the list is full a nearer object
    // further down the table is missed.
    for (int32_t i = 0; i < ObjectCount && out.count < kNearObjectsMax; ++i) {
        tjednotka* q = ObjectTable[i];
        if (q == nullptr || q == a || q->placed == 0) continue;
        if (HexPixelDistance(q->x - a->x, q->y - a->y) < reach) out.items[out.count++] = q;
    }
}

namespace {

// The push of one near object on a fleeing animal, added to (px, py).
void PushFrom(const tjednotka* a, const tjednotka* q, int32_t& px, int32_t& py) {
    const int32_t d = ObjectDistance(a, q);
    const int32_t dx = q->x - a->x, dy = q->y - a->y;
    // A mount is pushed harder the nearer the object is: dx = 4 at distance 4 gives 4 * 6 * 15 /
    // 10 = 36 from a vehicle and 18 from a human. Other mounts add nothing.
    if (IsMountChassis(a)) {
        if (d >= 10) return;
        const int32_t vx = dx * (10 - d) * 15 / 10, vy = dy * (10 - d) * 15 / 10;
        if (AsHuman(q) != nullptr) {
            px -= vx / 2, py -= vy / 2;
        } else if (AsVehicle(q) != nullptr && !IsMountChassis(q)) {
            px -= vx, py -= vy;
        }
        return;
    }
    if (AsHuman(a) == nullptr || d >= 9) return;
    const int32_t vx = dx * (9 - d), vy = dy * (9 - d);
    if (const tclovek* h = AsHuman(q)) {
        // Between two of class type 6 the state of the other decides: 1 or 3 pushes away, 0 or 2
        // on side 0 pulls closer, and the rest add nothing. Other humans push at half strength.
        if (GetHumanClassType(a) == 6 && GetHumanClassType(h) == 6) {
            if (h->ape1 == 1 || h->ape1 == 3) {
                px -= vx, py -= vy;
            } else if ((h->ape1 == 0 || h->ape1 == 2) && h->side == 0) {
                px += vx, py += vy;
            }
        } else {
            px -= vx / 2, py -= vy / 2;
        }
    } else if (q->kind == kKindVehicle || q->kind == kKindBuilding) {
        px -= vx, py -= vy;
    }
}

} // namespace

void FleeHex(tjednotka* a, const TNearObjects& near, int32_t& x, int32_t& y) {
    int32_t px = 0, py = 0;
    for (int32_t i = 0; i < near.count; ++i) PushFrom(a, near.items[i], px, py);
    const int32_t m = std::max(std::abs(px), std::abs(py));
    // Scales the longer component to 8 and keeps the direction, apart from rounding: (90, 45)
    // becomes (8, 4).
    if (m > 8) px = px * 8 / m, py = py * 8 / m;
    x = a->x + px, y = a->y + py;
    const bool placed = a->placed != 0;
    // The animal is off the map while the cost of the hex is read, and goes back only if it was
    // placed before.
    if (placed) RemoveUnitFromMap(a, false);
    if (IsOutsideMap(x, y) || GetHexMoveCost(x, y, 6) <= 0) {
        x += StreamRandom7(25) - 12;
        y += StreamRandom7(25) - 12;
    }
    if (placed) PlaceUnitOnMap(a, false);
    // Comes last because the random shift can itself lead off the map.
    ClampToMap(x, y);
}

void AnimalMoveTo(tjednotka* a, int32_t x, int32_t y, bool set_goal) {
    // With no push at all FleeHex may return the animal's own hex; then no order is added and the
    // goal and delay stay as they were.
    if (x == a->x && y == a->y) return;
    torder* t = AppendOrder(a, 0);
    t->code = 'M', t->p1 = x, t->p2 = y;
    if (set_goal) a->goal_x = x, a->goal_y = y;
    if (tclovek* h = AsHuman(a)) h->task_delay = 0;
}

void AnimalAttack(tjednotka* a, const tjednotka* target, uint8_t commanded) {
    // An animal with 250 life or less gets no attack order.
    if (target == nullptr || a->life <= 250) return;
    torder* t = AppendOrder(a, commanded);
    t->code = 'A', t->p3 = target->number;
    if (tclovek* h = AsHuman(a)) h->task_delay = 0;
}

void AnimalFollowTamer(tjednotka* a, const tjednotka* tamer) {
    torder* t = AppendOrder(a, 0);
    t->code = 'M', t->p1 = tamer->x, t->p2 = tamer->y, t->p3 = tamer->number;
    // A goal_x of -1 marks goal_y as the number of a unit rather than a coordinate.
    a->goal_x = -1, a->goal_y = tamer->number;
}

void AnimalFlee(tjednotka* a, const TNearObjects& near) {
    int32_t x = 0, y = 0;
    FleeHex(a, near, x, y);
    AnimalMoveTo(a, x, y, true);
}

tjednotka* ExistingObject(int32_t number) { return number > 0 ? GetObjectByNumber(number) : nullptr; }

void NoticeCandidate(tjednotka*& noticed, tjednotka* q) {
    const tclovek* h = AsHuman(q);
    if (h != nullptr && h->inside != nullptr) return;
    // The first candidate stays, except that a human replaces a non-human: of a building, a first
    // human and a second human, the first human is kept.
    if (noticed == nullptr || (h != nullptr && AsHuman(noticed) == nullptr)) noticed = q;
}

void ShowAnimalJoined(int32_t side, int32_t event, const tjednotka* a, const tjednotka* tamer, int32_t exclamation) {
    TUnitInterfaceHooks& ui = UnitInterfaceHooks();
    ui.RefreshUnitLists();
    ShowSideMessageId(side, kTextAnimalJoined, 3000, 1);
    raise_event2(event, a->number, tamer->number);
    ui.PlayExclamation(tamer, exclamation, 2, false);
}

} // namespace korv
