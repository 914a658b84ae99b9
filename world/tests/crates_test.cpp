/*
 * Checks how cargo turns into crates and how remote vehicles are tied to their operators. Cargo is
 * counted in amounts and crates in units of ten, with at most five units to a crate in the drops
 * and scatters tested here. The tests put carriers and crates on the map, run one operation, then
 * read the result back from the hexes, the carrier or the list of negative objects. Scattering is
 * checked by replaying the random streams from saved seeds, so the order of draws matters. Tests
 * that install hooks or services take them out again at the end.
 */
#include "world/economy/crates.h"

#include <vector>

#include "world/economy/base_services.h"
#include "world/economy/remote_links.h"
#include "world/economy/script_events.h"
#include "world/geometry/hex.h"
#include "world/units/creation.h"
#include "world/units/queries.h"
#include "objmap_fixture.h"

namespace korv {
namespace {

class CratesTest : public ObjMapWorld {
protected:
    // The units passed here can be read back from anim2 of the crate. Number -1 asks for an entry
    // in the negative objects, which CrateCount walks.
    static tcrate* Crate(int32_t type, int32_t units, int32_t x, int32_t y, int32_t delayed = 0) {
        tcratecreate p;
        p.number = -1;
        p.placed = 1;
        p.x = x, p.y = y;
        p.amount = units;
        p.crate_type = static_cast<uint8_t>(type);
        p.delayed = static_cast<uint8_t>(delayed);
        return CreateCrate(p);
    }
    // Null covers a place off the map, an empty hex and a hex held by something other than a
    // crate.
    static tjednotka* CrateOn(int32_t x, int32_t y) {
        const thexcell* h = HexAt(x, y);
        return h != nullptr && h->unit != nullptr && h->unit->kind == kKindCrate ? h->unit : nullptr;
    }
    // Counts every negative object, so it equals the number of crates only while a test makes
    // nothing else of that sort.
    static int32_t CrateCount() {
        int32_t n = 0;
        for (const tnegnode* e = NegativeObjects; e != nullptr; e = e->next) ++n;
        return n;
    }
};

class EventLog : public TScriptEventHook {
public:
    // One entry per event, with the event number first and its arguments after it.
    std::vector<std::vector<int32_t>> raised;
    void RaiseEvent(int32_t event, const int32_t* args, int32_t count) override {
        std::vector<int32_t> e{event};
        e.insert(e.end(), args, args + count);
        raised.push_back(e);
    }
};

// A human at (x, 10) facing 0 drops in front (x, 9) first, then to its
// right (x + 1, 10); a size-3 vehicle facing 0 drops two hexes behind
// (x, 12), then (x + 1, 12).
TEST_F(CratesTest, DropCargoMergesAndSkips) {
    struct Case {
        const char* name;
        bool human;
        int32_t kind, amount;       // cargo carried
        int32_t near_type, near_units; // crate at the first place, 0 for none
        bool block_others;          // the other places hold special crates
        int32_t near_after;         // units of that crate afterwards
        int32_t left;               // cargo kept
        int32_t new_units;          // units of a new crate at the second place, 0 none
    };
    // Ten of cargo make one unit: 10 oil raises a crate of 4 to 5. A crate of another type is
    // passed over, so the oil goes to the second place. From 35 cans come 3 units and the odd 5
    // are lost. A crate of 4 has room for one unit, so of 40 cans 30 stay aboard when the other
    // places are blocked. 120 cans fill two crates of 5, and the last 20 leave the vehicle too.
    const Case cases[] = {
        {"human onto its oil crate", true, 2, 10, 2, 4, false, 5, 0, 0},
        {"human skips a cans crate", true, 2, 10, 1, 3, false, 3, 0, 1},
        {"vehicle 35 cans: one crate of 3", false, 1, 35, 0, 0, false, 3, 0, 0},
        {"vehicle 40 cans onto a crate of 4", false, 1, 40, 1, 4, true, 5, 30, 0},
        {"vehicle 120 cans: 50 per crate", false, 1, 120, 0, 0, false, 5, 0, 5},
    };
    int32_t x = -2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 7; // each case on fresh ground
        pjednotka o = Placed(c.human ? kKindHuman : kKindVehicle, c.human ? 1 : 3, x, 10, 0);
        const int32_t fx = x, fy = c.human ? 9 : 12;        // first place
        const int32_t sx = x + 1, sy = c.human ? 10 : 12; // second place
        if (c.near_type != 0) Crate(c.near_type, c.near_units, fx, fy);
        if (c.block_others) {
            // The first of these stands on the second place, which is why the check of new units
            // below ignores type 4.
            Crate(4, 1, x + 1, 12), Crate(4, 1, x - 1, 11), Crate(4, 1, x + 2, 12), Crate(4, 1, x - 2, 10);
        }
        if (tclovek* h = AsHuman(o)) h->cargo_kind = c.kind, h->cargo_amount = c.amount;
        // Slots are numbered from 0 and kinds from 1. The sum has to be renewed after a slot is
        // written by hand, since cargo_total is kept separately.
        if (tvehicle* v = AsVehicle(o)) v->cargo[c.kind - 1] = c.amount, SumVehicleCargo(v);
        DropCargo(o);
        ASSERT_NE(CrateOn(fx, fy), nullptr);
        EXPECT_EQ(CrateOn(fx, fy)->anim2, c.near_after);
        // Comparing the kind with the cargo left works because both human cases end with nothing,
        // and kind 0 means no cargo.
        if (tclovek* h = AsHuman(o)) { EXPECT_EQ(h->cargo_kind, c.left); }
        if (tvehicle* v = AsVehicle(o)) { EXPECT_EQ(v->cargo_total, c.left); }
        const tjednotka* second = CrateOn(sx, sy);
        EXPECT_EQ(second != nullptr && second->crate_type != 4 ? second->anim2 : 0, c.new_units);
        if (c.near_type == 0) {
            EXPECT_EQ(CrateOn(fx, fy)->heal_balance, c.near_after); // a new crate keeps its units
            EXPECT_EQ(CrateOn(fx, fy)->activity, o->number);       // and its carrier
            EXPECT_EQ(CrateOn(fx, fy)->anim3, -1);
        }
    }
}

TEST_F(CratesTest, SpecialCratesRaiseUnloadedAndComeFromDestroyedCarriers) {
    EventLog log;
    SetScriptEventHook(&log);
    InstallBaseServices();
    tvehicle* v = AsVehicle(Placed(kKindVehicle, 3, 10, 10, 0));
    // Slot 3 is kind 4; 20 of it make the 2 units reported as the last argument of event 43.
    v->cargo[3] = 20;
    SumVehicleCargo(v);
    DropCargo(v);
    ASSERT_EQ(log.raised.size(), 1u);
    EXPECT_EQ(log.raised[0], (std::vector<int32_t>{43, v->number, 2}));
    tclovek* h = AsHuman(Placed(kKindHuman, 1, 20, 20, 0));
    h->cargo_kind = 4, h->cargo_amount = 10;
    // Destruction leaves the crate on the carrier's own hex, not in front of it, and with
    // heal_balance 0, unlike a crate from an ordinary drop.
    destroy_unit(h, false);
    ASSERT_NE(CrateOn(20, 20), nullptr);
    EXPECT_EQ(CrateOn(20, 20)->crate_type, 4);
    EXPECT_EQ(CrateOn(20, 20)->anim2, 1);
    EXPECT_EQ(CrateOn(20, 20)->heal_balance, 0);
    // The log is a local object, so the hook must not outlive this test.
    SetScriptEventHook(nullptr);
    SetWorldLinks(nullptr);
}

// The object map's cargo answer (asked on a human's fall) is the crate drop.
TEST_F(CratesTest, TheObjectMapHookDropsCargo) {
    InstallBaseServices();
    tclovek* h = AsHuman(Placed(kKindHuman, 1, 12, 14, 0));
    h->cargo_kind = 3, h->cargo_amount = 10;
    ObjMapHooks().DropCargo(h);
    // The human at (12, 14) faces 0, so the first place is one row up.
    ASSERT_NE(CrateOn(12, 13), nullptr);
    EXPECT_EQ(CrateOn(12, 13)->crate_type, 3);
    EXPECT_EQ(h->cargo_kind, 0);
    SetWorldLinks(nullptr);
}

TEST_F(CratesTest, CapScatterAmounts) {
    struct Case {
        tscatteramounts in, out;
    };
    // The last two rows show the edge for entry 3: 50 stays, while 51 is halved and cut to 25,
    // less than the smaller input gives. Entry 4 passes unchanged.
    const Case cases[] = {
        {{{0, 400, 300, 60, 7}}, {{0, 200, 60, 30, 7}}},
        {{{0, 900, 700, 50, 0}}, {{0, 300, 110, 50, 0}}},
        {{{0, 50, 50, 51, 0}}, {{0, 50, 50, 25, 0}}},
    };
    for (const Case& c : cases) {
        tscatteramounts a = c.in;
        CapScatterAmounts(a);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(a.amount[i], c.out.amount[i]) << i;
    }
}

// The scatter takes two stream-7 draws per attempt, column first, and each
// crate's facing comes from stream 16: replaying stream 7 finds the crates.
TEST_F(CratesTest, ScatterCratesFollowsStreamSeven) {
    // Both seeds are saved before the scatter, as the replays below must begin at the very draws
    // it used.
    const int32_t seed7 = StreamSeed(7), seed16 = StreamSeed(16);
    tscatteramounts a{{0, 100, 0, 25, 0}};
    ScatterCrates(a, 20, 15, 3);
    EXPECT_EQ(a.amount[1], 0);
    EXPECT_EQ(a.amount[3], 0); // the part below a unit is lost
    SetStreamSeed(7, seed7);
    // 100 makes ten units, split 5 and 5; 25 makes a crate of 2 and loses the remaining 5.
    std::vector<int32_t> expected = {5, 5, 2};
    int32_t found = 0, attempts = 0;
    while (found < 3 && attempts < 100) {
        // Each draw of 0 to 6 less 3 gives an offset from -3 to 3. The corners of that square lie
        // beyond distance 3, so such attempts use up two draws and place nothing.
        const int32_t x = 20 + StreamRandom7(7) - 3, y = 15 + StreamRandom7(7) - 3;
        ++attempts;
        const tjednotka* c = CrateOn(x, y);
        if (HexDistance(20, 15, x, y) > 3 || c == nullptr) continue;
        EXPECT_EQ(c->anim2, expected[static_cast<size_t>(found)]);
        EXPECT_EQ(c->anim3, -1);
        ++found;
    }
    EXPECT_EQ(found, 3);
    EXPECT_EQ(CrateCount(), 3);
    // Stream 16, oldest crate first: its facing, then its two fall offsets.
    std::vector<const tjednotka*> made;
    // The list runs from newest to oldest; inserting at the front turns it round to match the
    // order of the draws.
    for (const tnegnode* e = NegativeObjects; e != nullptr; e = e->next) made.insert(made.begin(), e->obj);
    SetStreamSeed(16, seed16);
    for (const tjednotka* c : made) {
        EXPECT_EQ(c->dir, StreamRandom16(6));
        // The values are not needed, but skipping these two draws would put the next crate's
        // facing out of step.
        StreamRandom16(11), StreamRandom16(11);
    }
}

TEST_F(CratesTest, FindCrateNearAndCratesUnderBuilding) {
    tclovek* h = AsHuman(Placed(kKindHuman, 1, 10, 10, 0));
    // Set before the crate is made, because its time of availability, kept in anim3, counts from
    // the current tick.
    GameTick = 100;
    tcrate* late = Crate(1, 2, 10, 9, 1); // available at tick 165
    EXPECT_EQ(FindCrateNear(h, 0), nullptr);
    GameTick = late->anim3;
    EXPECT_EQ(FindCrateNear(h, 0), late);
    tcrate* oil = Crate(2, 1, 11, 10);
    // The second argument is the wanted type, and 0 accepts any.
    EXPECT_EQ(FindCrateNear(h, 2), oil);
    EXPECT_EQ(FindCrateNear(h, 3), oil); // no match: the last one seen
    tvehicle* v = AsVehicle(Placed(kKindVehicle, 3, 20, 10, 0));
    tcrate* behind = Crate(3, 4, 20, 12);
    EXPECT_EQ(FindCrateNear(v, 1), behind);
    EXPECT_EQ(FindCrateNear(Placed(kKindVehicle, 2, 30, 10, 0), 0), nullptr);

    tbuildingcreate p;
    p.kind = 1;
    p.x = 20, p.y = 12, p.dir = 0;
    // Filled with 9 so that the zeros show the call clearing entries without crates. The crate of
    // 4 units left at (20, 12) gives 40 in entry 3.
    int32_t values[5] = {9, 9, 9, 9, 9};
    GetCratesUnderBuilding(p, values);
    EXPECT_EQ(values[3], 40);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[4], 0);
}

// An operator in a control vehicle (weapon 31) with skill 3 of 2.
class RemoteLinksTest : public CratesTest {
protected:
    // The operator is not placed on the map; inside and driver are set by hand and must agree,
    // since the link code goes from operator to post and back.
    tclovek* Operator(int32_t x, int32_t y) {
        tvehicle* post = AsVehicle(Placed(kKindVehicle, 3, x, y, 0));
        post->weapon = 31;
        tclovek* op = AsHuman(Bare(kKindHuman, 1, x, y));
        op->class_ = 3;
        op->skill[2] = 2;
        op->inside = post;
        post->driver = op;
        return op;
    }
    tvehicle* Remote(int32_t x, int32_t y) {
        tvehicle* v = AsVehicle(Placed(kKindVehicle, 3, x, y, 0));
        // This value marks the vehicle as remote; one without it is refused further down.
        v->control = 2;
        return v;
    }
};

TEST_F(RemoteLinksTest, LinkMoveAndLoseOnDeath) {
    InstallBaseServices();
    tclovek* a = Operator(5, 5);
    tclovek* b = Operator(5, 20);
    tvehicle* v1 = Remote(15, 5);
    tvehicle* v2 = Remote(15, 10);
    tvehicle* v3 = Remote(15, 15);
    EXPECT_TRUE(LinkRemoteVehicle(v1, a));
    EXPECT_TRUE(LinkRemoteVehicle(v2, a));
    EXPECT_EQ(a->remote_count, 2);
    // Skill 2 allows two vehicles, so this operator is full and its post offers no free
    // controller.
    EXPECT_FALSE(CanControlMore(a));
    EXPECT_EQ(FindFreeController(a->inside), nullptr);
    // Linking to another operator releases the old link first, so a drops to 1 and has room again.
    EXPECT_TRUE(LinkRemoteVehicle(v2, b)); // moves to b
    EXPECT_EQ(a->remote_count, 1);
    EXPECT_EQ(b->remote_count, 1);
    EXPECT_EQ(v2->controller, b);
    EXPECT_FALSE(LinkRemoteVehicle(v3, Bare(kKindHuman, 1, 25, 25))); // no operator
    EXPECT_EQ(v3->controller, nullptr);
    EXPECT_FALSE(LinkRemoteVehicle(Placed(kKindVehicle, 3, 25, 5), a)); // not remote

    EXPECT_TRUE(LinkRemoteVehicle(v3, b));
    // The death of b must clear both its vehicles, or they would keep pointing to a destroyed
    // human; the link of a is untouched.
    destroy_unit(b, false);
    EXPECT_EQ(v2->controller, nullptr);
    EXPECT_EQ(v3->controller, nullptr);
    EXPECT_EQ(v1->controller, a);
    EXPECT_TRUE(UnlinkRemoteVehicle(v1));
    // A second unlink finds no controller and reports false, so the count is not lowered twice.
    EXPECT_FALSE(UnlinkRemoteVehicle(v1));
    EXPECT_EQ(a->remote_count, 0);
    SetWorldLinks(nullptr);
}

} // namespace
} // namespace korv
