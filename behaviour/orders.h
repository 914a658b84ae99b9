#pragma once
// The order list of every object and the primitives that build, rotate and
// dismantle it. The head of the list is the order the unit carries out now;
// the executor finishes it with FinishOrder. The command interpreter, the
// computer commander and the units' automatic behaviour all edit lists
// through these calls only.
//
// The commanded flag (the object's plan_flag) is 1 when the list came from
// a command line, a script or the computer commander, 0 when the unit's own
// behaviour made it; every list-building call stores it, and a call with 0
// clears the action progress counter (nostop).
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// A new order: code " ", parameters 0, no next order, loop flag clear.
torder* NewOrder();
// Frees every order of the object's list; nothing for none.
void ClearOrders(tjednotka* o);
// Finishes the head order: frees it when `discard` is set, its loop flag is
// clear or it never repeats, otherwise moves it to the end of the list.
void FinishOrder(tjednotka* o, bool discard);
// Unlinks and frees one order of the object's list; nothing when the order
// is not in it.
void RemoveOrder(tjednotka* o, torder* order);
// The first order of that code aimed at the target object (by number).
void RemoveOrderFor(tjednotka* o, const tjednotka* target, char code);
bool HasOrderFor(const tjednotka* o, const tjednotka* target, char code);

// The list becomes one new empty order (a leading crawl or walk order stays
// in front of it); the result is that new order.
torder* ReplaceOrders(tjednotka* o, uint8_t commanded);
// A new empty order at the end of the list.
torder* AppendOrder(tjednotka* o, uint8_t commanded);
// A new empty order in front of the head.
torder* InsertOrderFirst(tjednotka* o, uint8_t commanded);

// Moves every order of the source to the end of the destination's list,
// without loop flags; the source ends empty.
void TransferOrders(tjednotka* from, tjednotka* to);
// Appends copies of the source's orders (without loop flags), after
// clearing the destination's list when `clear` is set.
void CopyOrdersFrom(const tjednotka* from, tjednotka* to, bool clear);
// Sets every loop flag (a human inside a building keeps its list as it is).
void SetOrdersRepeat(tjednotka* o);
void ClearOrdersRepeat(tjednotka* o);

// Called after a waypoint was appended: when the new waypoint repeats an
// earlier one the list from there on becomes a loop of aggressive moves
// (true); an order of another kind ends a running loop.
bool CloseOrderLoop(tjednotka* o, int32_t target, int32_t x, int32_t y, char code, bool last_may_close);
// Puts a "take the goods to the nearest depot" order in front when the unit
// carries goods (always with `force`); false when it cannot carry goods or
// its side has no depot.
bool InsertDeliverCargoOrder(tjednotka* o, bool force);
// Puts an approach order in front when the head order's place is more than
// two hexes away.
bool InsertApproachOrder(tjednotka* o);
// Sends the object and the friendly units in unit mode around a laid charge
// away from it.
void OrderAwayFromCharge(tjednotka* o, int32_t x, int32_t y, int32_t radius);

// The number of orders in the list.
int32_t CountOrders(const tjednotka* o);

} // namespace korv
