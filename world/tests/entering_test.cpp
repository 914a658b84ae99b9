// Standing next to objects, at a vehicle's rear and at building entrances;
// going into and coming out of buildings.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "world/geometry/hex.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/entering.h"

namespace korv {
namespace {

// Builds small buildings by hand instead of through the building rules, so the tests control the
// exact footprint, entrance and order list.
class Entering : public ObjMapWorld {
protected:
    static tbuilding* Building(int32_t x, int32_t y, bool with_entrance) {
        auto* b = static_cast<tbuilding*>(Bare(kKindBuilding, 0, x, y));
        b->shape = NewShape(2);
        (*b->shape)[1] = {1, 0};
        // Derived from the shape, so it has to come after both hexes are set.
        b->footprint_ring = ShapeOutline(b->shape);
        b->entrances = NewShape(with_entrance ? 1 : 0);
        // Offsets count from the building's anchor: one at (20,10) has its entrance at (22,11).
        // With an empty entrance list the outline ring serves instead.
        if (with_entrance) (*b->entrances)[0] = {2, 1};
        b->placed = 1;
        PlaceUnitOnMap(b, false);
        return b;
    }
    static void AddOrder(pjednotka o, char code) {
        // Walking the address of the link lets the first order be added without a special case,
        // and appending keeps the orders in sequence.
        torder** p = &o->orders;
        while (*p != nullptr) p = &(*p)->next;
        *p = new torder;
        (*p)->code = code;
    }
    static std::string Codes(const pjednotka o) {
        std::string s;
        for (const torder* p = o->orders; p != nullptr; p = p->next) s += p->code;
        return s;
    }
};

TEST_F(Entering, AHumanIsNextToWhatStandsOnItsSixNeighbours) {
    pjednotka a = Placed(kKindHuman, 1, 10, 10);
    for (int32_t d = 0; d < 6; ++d) {
        pjednotka b = Placed(kKindHuman, 1, 10 + HexDirX[d], 10 + HexDirY[d]);
        EXPECT_TRUE(IsHexNextToHuman(a, b));
        EXPECT_TRUE(IsAdjacentToObject(a, b));
        // Removed before the next round, so each direction is tested with one neighbour on the
        // map.
        RemoveUnitFromMap(b, false);
    }
    pjednotka far = Placed(kKindHuman, 1, 11, 12); // two hexes away
    EXPECT_FALSE(IsHexNextToHuman(a, far));
    EXPECT_FALSE(IsHexNextToHuman(a, nullptr));
}

TEST_F(Entering, TheRearOfALargeVehicle) {
    pjednotka v = Bare(kKindVehicle, 3, 20, 15, 0);
    // For size 3 facing direction 0 the rear hex lies two rows behind the anchor, at (20,17). The
    // loop below tries (21,17) and (19,16), which count as beside the rear but not as the rear
    // itself.
    pjednotka h = Bare(kKindHuman, 1, 20, 17);
    EXPECT_TRUE(IsAtVehicleRear(h, v));
    EXPECT_TRUE(IsBesideVehicleRear(h, v));
    for (auto [dx, dy] : {std::pair{1, 2}, std::pair{-1, 1}}) {
        h->x = 20 + dx, h->y = 15 + dy;
        EXPECT_TRUE(IsBesideVehicleRear(h, v));
        EXPECT_FALSE(IsAtVehicleRear(h, v));
    }
    h->x = 19, h->y = 17;
    EXPECT_FALSE(IsBesideVehicleRear(h, v));
    // One size larger moves the rear hex one row back, to (20,18); size 1 has no rear at all.
    v->size = 4;
    h->x = 20, h->y = 18;
    EXPECT_TRUE(IsAtVehicleRear(h, v));
    v->size = 1;
    EXPECT_FALSE(IsAtVehicleRear(h, v));
    // Only the hex behind a vehicle counts as next to it.
    v->size = 3;
    h->x = 20, h->y = 17;
    h->placed = 1;
    // The neighbour test reads the map, so the human has to be placed, unlike in the purely
    // geometric checks above.
    PlaceUnitOnMap(h, false);
    EXPECT_TRUE(IsHexNextToHuman(v, h));
}

TEST_F(Entering, EntrancesOrTheOutlineRing) {
    tbuilding* open = Building(10, 10, false);
    tbuilding* gated = Building(20, 10, true);
    pjednotka h = Bare(kKindHuman, 1, 10, 9);
    EXPECT_TRUE(IsAtBuildingEntrance(h, open)); // any ring hex
    h->x = 13, h->y = 11;
    EXPECT_FALSE(IsAtBuildingEntrance(h, open));
    h->x = 22, h->y = 11;
    EXPECT_TRUE(IsAtBuildingEntrance(h, gated));
    EXPECT_EQ(FindBuildingAtEntrance(h), gated);
    // This hex lies on the outline ring, but a building with an entrance accepts that entrance
    // alone.
    h->x = 20, h->y = 9;
    EXPECT_FALSE(IsAtBuildingEntrance(h, gated));
    // A vehicle of size 3 stands one hex behind its anchor.
    pjednotka v = Bare(kKindVehicle, 3, 22, 12, 3);
    // Facing direction 3 from (22,12), the hex behind the anchor is (22,11), the entrance.
    EXPECT_TRUE(IsAtBuildingEntrance(v, gated));
    // A hex 33 columns away must not be mistaken for one of the nearby ring offsets.
    h->x = 10 + 33, h->y = 10;
    EXPECT_FALSE(IsAtBuildingEntrance(h, open));
}

TEST_F(Entering, GoingInAndComingOut) {
    tbuilding* b = Building(10, 10, true);
    AddOrder(b, 'M');
    AddOrder(b, 'x');
    AddOrder(b, 'e');
    auto* a = static_cast<tclovek*>(Placed(kKindHuman, 1, 15, 15, 0, 1, 4));
    auto* c = static_cast<tclovek*>(Placed(kKindHuman, 1, 16, 15, 0, 1, 4));
    EXPECT_TRUE(EnterBuilding(b, a));
    EXPECT_TRUE(EnterBuilding(b, c));
    EXPECT_EQ(Hex(15, 15).unit, nullptr);
    EXPECT_EQ(Hex(15, 15).vis[1], 0); // its sight went with it
    EXPECT_EQ(a->inside, b);
    EXPECT_EQ(b->occupant_count, 2);
    EXPECT_FALSE(EnterBuilding(b, a));
    RemoveFromBuilding(b, a);
    EXPECT_EQ(a->inside, nullptr);
    // The list closes up: the second occupant moves into the freed first slot.
    EXPECT_EQ(b->occupants[0], c);
    EXPECT_EQ(Codes(b), "Mxe"); // another occupant stays
    RemoveFromBuilding(b, c);
    // When the last occupant leaves, the orders M and e are dropped and x survives.
    EXPECT_EQ(Codes(b), "x");
    EXPECT_THROW(
        {
            try {
                RemoveFromBuilding(b, c);
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "Leave building error!");
                // Thrown again so that EXPECT_THROW can check the type after the text has been
                // compared.
                throw;
            }
        },
        Error);
}

TEST_F(Entering, ABuildingTakesSixteenOccupants) {
    tbuilding* b = Building(10, 10, true);
    // These humans are not on the map, so they can share one position; reaching the limit needs no
    // free hexes.
    for (int32_t i = 0; i < kMaxOccupants; ++i)
        EXPECT_TRUE(EnterBuilding(b, static_cast<tclovek*>(Bare(kKindHuman, 1, 20, 15))));
    auto* extra = static_cast<tclovek*>(Placed(kKindHuman, 1, 20, 15));
    EXPECT_FALSE(EnterBuilding(b, extra));
    EXPECT_EQ(extra->inside, nullptr);
    // A refused human must stay exactly as it was, still standing on its hex.
    EXPECT_EQ(Hex(20, 15).unit, extra);
}

TEST_F(Entering, BoardingAndLeavingAVehicle) {
    auto* v = static_cast<tvehicle*>(Placed(kKindVehicle, 1, 20, 15, 0, 0));
    auto* h = static_cast<tclovek*>(Placed(kKindHuman, 1, 19, 15, 0, 2, 5));
    // Taken while the human stands on (19,15). It later gets out onto the same hex, so boarding
    // and leaving must restore the cells byte for byte.
    const std::string empty_vehicle = CellBytes();
    auto* other = static_cast<tclovek*>(Bare(kKindHuman, 1, 5, 5));
    EXPECT_TRUE(EnterVehicle(v, h));
    EXPECT_EQ(v->driver, h);
    EXPECT_EQ(h->inside, v);
    // The vehicle starts on side 0 and takes over the side of its driver.
    EXPECT_EQ(v->side, 2);
    EXPECT_EQ(Hex(19, 15).unit, nullptr);
    EXPECT_EQ(Hex(19, 15).vis[2], 0);
    EXPECT_FALSE(EnterVehicle(v, other)); // the seat is taken
    EXPECT_FALSE(LeaveVehicle(h, 20, 15)); // onto the vehicle itself: no
    // A refused exit leaves the human seated, so the next attempt can still succeed.
    EXPECT_EQ(h->inside, v);
    EXPECT_TRUE(LeaveVehicle(h, 19, 15));
    EXPECT_EQ(v->driver, nullptr);
    EXPECT_EQ(h->inside, nullptr);
    EXPECT_EQ(CellBytes(), empty_vehicle);
    EXPECT_FALSE(LeaveVehicle(h, 19, 15)); // not inside any more
}

} // namespace
} // namespace korv
