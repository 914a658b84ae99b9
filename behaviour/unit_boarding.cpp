/*
 * Seats a human in a vehicle and puts him back on the map, keeping links, selection, orders and
 * sight in step. Sight is taken off before the driver or side changes and put back at the end, so
 * that it is removed with the same values it was added with. Boarding passes the human's remaining
 * orders and the references to him on to the vehicle, and leaving passes them back. An evacuation
 * first asks FindExitHex for a hex and then leaves through ExitToHex.
 */
#include "behaviour/unit_boarding.h"

#include "behaviour/orders.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_ops.h"
#include "world/economy/params.h"
#include "world/economy/script_events.h"
#include "world/geometry/hex.h"
#include "world/map/movecost.h"
#include "world/objects/objmap_hooks.h"
#include "world/sides/sides.h"
#include "world/units/allegiance.h"
#include "world/units/placement.h"
#include "world/units/queries.h"
#include "world/units/visibility.h"

namespace korv {

void BoardVehicle(tclovek* h, tvehicle* v) {
    if (h == nullptr || v == nullptr) return;
    ObjectsChanged = true;
    ApplyObjectSight(v, false);
    RemoveUnitFromMap(h, true);
    h->inside = v;
    v->driver = h;
    v->entry_lock = 0;
    // This comes before the side change, which may give the vehicle a new number; the order's p3
    // would no longer match it afterwards.
    if (h->orders != nullptr && (h->orders->code == 'E' || h->orders->p3 == v->number)) FinishOrder(h, false);
    ChangeUnitSide(h, v);
    ReplaceUnitReferences(h, v, {});
    h->plan = 0;
    h->activity = 0;
    h->act_flag = 1;
    if (h->selected != 0) {
        UnitInterfaceHooks().SetUnitSelected(v, true);
        UnitInterfaceHooks().SetUnitSelected(h, true);
    }
    if (ActiveObject == h || (ActiveObject == nullptr && v->selected != 0 && IsFriendOfLocalSide(v)))
        ActiveObject = v;
    RecalcVehicleParams(v);
    if (h->remote_count > 0) RefreshControlledVehicles(h);
    // ChangeUnitSide leaves the orders alone when both are already on one side, so they are
    // cleared here before the human's own orders move in.
    ClearOrders(v);
    if (h->orders != nullptr) TransferOrders(h, v);
    ApplyObjectSight(v, true);
}

void TakeProducedVehicle(tclovek* h, tvehicle* v) {
    if (h == nullptr || v == nullptr) return;
    ObjectsChanged = true;
    // The sight goes off and comes back with the new driver (a vehicle still
    // in its factory has none to change).
    const bool sees = v->placed != 0;
    if (sees) ApplyObjectSight(v, false);
    h->inside = v;
    v->driver = h;
    v->entry_lock = 0;
    // The side is set directly, not through ChangeUnitSide, so the vehicle keeps its number and no
    // capture event is raised.
    SetObjectSide(v, h->side);
    ObjMapHooks().RecolourToSide(v, v->side);
    ReplaceUnitReferences(h, v, {});
    h->plan = 0;
    h->activity = 0;
    h->act_flag = 1;
    TUnitInterfaceHooks& ui = UnitInterfaceHooks();
    if (h->selected != 0) {
        ui.SetUnitSelected(h, false);
        ui.SetUnitSelected(v, true);
    }
    if (ActiveObject == h || (ActiveObject == nullptr && v->selected != 0 && IsFriendOfLocalSide(v)))
        ActiveObject = v;
    // A vehicle that was selected but did not become the active object loses its selection.
    if (v->selected != 0 && ActiveObject != v) ui.SetUnitSelected(v, false);
    RecalcVehicleParams(v);
    if (h->remote_count > 0) RefreshControlledVehicles(h);
    if (sees) ApplyObjectSight(v, true);
}

void ExitToHex(tclovek* driver, int32_t x, int32_t y) {
    if (driver == nullptr || driver->inside == nullptr) return;
    tvehicle* v = AsVehicle(driver->inside);
    ApplyObjectSightAll(driver->inside, false);
    driver->dir = static_cast<uint8_t>(GetHexDirection(driver->inside->x, driver->inside->y, x, y));
    driver->x = x;
    driver->y = y;
    driver->activity = 0;
    driver->act_flag = 1;
    // Kept in a local because the link is cleared next, while the orders, references and selection
    // still have to be taken from it.
    tjednotka* container = driver->inside;
    driver->inside = nullptr;
    if (v != nullptr) {
        v->driver = nullptr;
        RecalcVehicleParams(v);
    }
    RecalcHumanParams(driver);
    PlaceUnitOnMap(driver, true);
    if (container->orders != nullptr) FinishOrder(container, false);
    ReplaceUnitReferences(container, driver, {});
    torder* head = container->orders;
    // A leading ',' or 't' order that names the driver goes to him alone, turned round to name the
    // container he left; the container keeps the orders behind it. In other cases the whole queue
    // goes to the driver.
    if (head != nullptr && (head->code == ',' || head->code == 't') && head->p3 == driver->number) {
        container->orders = head->next;
        head->next = driver->orders;
        head->p3 = container->number;
        driver->orders = head;
    } else if (container->orders != nullptr) {
        TransferOrders(container, driver);
    }
    driver->selected = container->selected;
    if (container->selected != 0) UnitInterfaceHooks().SetUnitSelected(container, false);
    if (ActiveObject == container) ActiveObject = driver;
    ObjMapHooks().RecolourToSide(container, container->side);
    ApplyObjectSightAll(container, true);
}

// Scores the six hexes two steps away, each reached by two neighbouring directions, and takes the
// lowest score; a tie keeps the one met first. x and y stay untouched when nothing is found.
bool FindExitHex(const tvehicle* v, int32_t& x, int32_t& y) {
    static constexpr int32_t kBias[6] = {3, 2, 1, 0, 1, 2};
    int32_t best = 250;
    bool found = false;
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t k = (v->dir + i) % 6, k5 = (k + 5) % 6;
        const int32_t cx = v->x + HexDirX[k] + HexDirX[k5], cy = v->y + HexDirY[k] + HexDirY[k5];
        int32_t score = GetHexMoveCost(cx, cy, k5);
        if (score <= 0) continue;
        // The candidates at offsets 2 and 5 from the vehicle's heading count half. With heading 0
        // and a cost of 100 everywhere, offset 0 scores 100 + 3 = 103 and offset 2 scores 100 / 2
        // + 1 = 51, so offset 2 wins. The bias goes by map direction, not by offset.
        if (i == 2 || i == 5) score /= 2;
        score += kBias[k];
        if (score < best) {
            best = score;
            x = cx;
            y = cy;
            found = true;
        }
    }
    return found;
}

void EvacuateVehicleDriver(tvehicle* v) {
    int32_t x = 0, y = 0;
    tclovek* driver = AsHuman(v != nullptr ? v->driver.get() : nullptr);
    // With no driver or no exit hex nothing changes: the driver stays inside.
    if (driver == nullptr || !FindExitHex(v, x, y)) return;
    const bool lying = driver->crawl != 0;
    if (lying) {
        driver->crawl = 0;
        driver->size = 1;
    }
    if (v->plan_flag != 0 || (MultiplayerGame == 0 && v->side != LocalSide)) {
        driver->goal_x = x;
        driver->goal_y = y;
    } else {
        driver->goal_x = -1;
        driver->goal_y = v->number;
    }
    ExitToHex(driver, x, y);
    // Inserted only after ExitToHex, which puts the container's orders on the driver; the order to
    // lie down again must stand in front of them.
    if (lying) InsertOrderFirst(driver, 1)->code = 'c';
    if (IsMountChassis(v)) EndMountPose(v);
    if (driver->remote_count > 0) RecountRemoteVehicles(driver);
    if (v->dying != 0) raise_event2(61, driver->number, v->number);
}

} // namespace korv
