/*
 * Exercises the order list on units of the command world: replacing, finishing, transferring,
 * copying, looping, searching and removing orders, and the helpers that put a new order in by
 * themselves. Lists are built from short words with SetList and compared as text with OrdersText,
 * which prints the code, the values p1 to p5 and a star for the repeat flag. The list is owned by
 * its unit, so a pointer to an order is good until a call ends that order. Several tests also
 * check what must be reset on the unit when its orders change.
 */
#include "behaviour/orders.h"

#include <functional>
#include <utility>
#include <vector>

#include "behaviour/tests/command_world.h"
#include "world/objects/object_refs.h"

namespace korv {
namespace {

class Orders : public CommandWorld {
protected:
    // Gives the unit a list from "code:x,y" words; a trailing "*" sets the loop flag.
    static void SetList(tjednotka* u, const std::vector<std::string>& words) {
        ClearOrders(u);
        for (const std::string& w : words) {
            torder* o = AppendOrder(u, 1);
            o->code = w[0];
            // Reading starts after the code and the colon. A word such as "M" or "M*" is too short
            // to hold values, so p1 and p2 stay 0.
            if (w.size() > 2) std::sscanf(w.c_str() + 2, "%d,%d", &o->p1, &o->p2);
            o->repeat = w.back() == '*' ? 1 : 0;
        }
    }
    // Returns null for an empty list.
    static torder* LastOrderOf(tjednotka* u) {
        torder* p = u->orders;
        while (p != nullptr && p->next != nullptr) p = p->next;
        return p;
    }
};

TEST_F(Orders, ReplaceKeepsALeadingPostureOrder) {
    tjednotka* u = Obj(kHumanA);
    SetList(u, {"w", "M:3,3"});
    // 'w' at the head survives and the old move goes. The returned order stands behind it with a
    // blank code, shown as #32, for the caller to fill in.
    torder* fresh = ReplaceOrders(u, 0);
    EXPECT_EQ(OrdersText(u), "w:0,0,0,0,0 #32:0,0,0,0,0");
    EXPECT_EQ(u->orders->next, fresh);
    EXPECT_EQ(u->plan_flag, 1); // the posture order is put back as commanded
}

TEST_F(Orders, ReplaceEndsAnAttackActivity) {
    tjednotka* u = Obj(kHumanA);
    // An attack in progress keeps state on the unit outside the list. It must all go with the old
    // orders, or the unit would carry on with the attack under the new one.
    u->activity = 33;
    u->attack_target = Obj(kFoe);
    u->nostop = 9;
    u->plan = 4;
    ReplaceOrders(u, 0);
    EXPECT_EQ(u->activity, 0);
    EXPECT_EQ(u->attack_target, nullptr);
    EXPECT_EQ(u->nostop, 0);
    EXPECT_EQ(u->plan, 0);
    EXPECT_EQ(u->state, 1);
}

TEST_F(Orders, FinishOrderRotatesLoopsAndFreesTheRest) {
    struct TCase {
        std::vector<std::string> list;
        bool discard;
        const char* after;
    };
    // A looping head goes to the end with its flag, and a single one stays where it is. '_' and
    // 'x' are freed in spite of the flag, and discard frees any looping order. An empty list is
    // left alone.
    const std::vector<TCase> cases = {
        {{"A:1,0*", "B:2,0*", "C:3,0*"}, false, "B:2,0,0,0,0* C:3,0,0,0,0* A:1,0,0,0,0*"},
        {{"M:1,0*"}, false, "M:1,0,0,0,0*"},
        {{"_*"}, false, ""},
        {{"x*", "M:1,0"}, false, "M:1,0,0,0,0"},
        {{"M:1,0*", "M:2,0"}, true, "M:2,0,0,0,0"},
        {{"M:1,0", "M:2,0"}, false, "M:2,0,0,0,0"},
        {{}, false, ""},
    };
    tjednotka* u = Obj(kVehicle);
    for (const TCase& c : cases) {
        SetList(u, c.list);
        // Values that differ from the reset state, so the checks below prove that FinishOrder
        // cleared them. They are skipped for the empty list, where no order ends.
        static_cast<tvehicle*>(u)->close_search = 1;
        u->path_work1 = 5;
        FinishOrder(u, c.discard);
        EXPECT_EQ(OrdersText(u), c.after);
        if (!c.list.empty()) {
            EXPECT_EQ(u->path_work1, -1);
            EXPECT_EQ(u->nervousness, RuleNervousnessBase());
            EXPECT_EQ(static_cast<tvehicle*>(u)->close_search, 0);
        }
    }
}

TEST_F(Orders, TransferMovesEveryOrderOnceEvenWhenTheyLoop) {
    tjednotka* from = Obj(kHumanA);
    tjednotka* to = Obj(kVehicle);
    SetList(to, {"H"});
    SetList(from, {"M:1,2", "A:3,4*"});
    // The orders arrive behind the receiver's own, and the loop flag of 'A' is dropped on the way.
    // Had the flag sent it back to the end of the source list, the transfer would never empty it.
    TransferOrders(from, to);
    EXPECT_EQ(from->orders, nullptr);
    EXPECT_EQ(OrdersText(to), "H:0,0,0,0,0 M:1,2,0,0,0 A:3,4,0,0,0");
}

TEST_F(Orders, CopyAppendsWithoutLoopFlags) {
    tjednotka* from = Obj(kHumanA);
    tjednotka* to = Obj(kHumanB);
    SetList(from, {"M:1,2*", "a:3,4"});
    SetList(to, {"H"});
    CopyOrdersFrom(from, to, false);
    EXPECT_EQ(OrdersText(to), "H:0,0,0,0,0 M:1,2,0,0,0 a:3,4,0,0,0");
    // With true the receiver's list is cleared first. The source keeps its orders and its flags in
    // both forms.
    CopyOrdersFrom(from, to, true);
    EXPECT_EQ(OrdersText(to), "M:1,2,0,0,0 a:3,4,0,0,0");
    EXPECT_EQ(OrdersText(from), "M:1,2,0,0,0* a:3,4,0,0,0");
    CopyOrdersFrom(from, from, false); // a copy onto itself doubles the list once
    EXPECT_EQ(CountOrders(from), 4);
}

TEST_F(Orders, CloseOrderLoopCases) {
    struct TCase {
        std::vector<std::string> list;
        char code;
        int32_t x, y;
        bool closes;
        const char* after;
    };
    // The loop starts at the earlier order with the same place as the last one. From there on
    // moves become 'a' and get the flag, while orders before it, such as M:5,5, stay as they were.
    // If nothing matches, flags already set are taken off and the codes are kept.
    const std::vector<TCase> cases = {
        {{"M:10,10", "M:12,10", "M:10,10"}, 'M', 10, 10, true,
         "a:10,10,0,0,0* a:12,10,0,0,0* a:10,10,0,0,0*"},
        {{"M:5,5", "M:10,10", "M:12,10", "a:10,10"}, 'a', 10, 10, true,
         "M:5,5,0,0,0 a:10,10,0,0,0* a:12,10,0,0,0* a:10,10,0,0,0*"},
        {{"M:10,10", "M:10,10"}, 'M', 10, 10, true, "a:10,10,0,0,0* a:10,10,0,0,0*"},
        {{"M:5,5", "M:10,10"}, 'M', 10, 10, false, "M:5,5,0,0,0 M:10,10,0,0,0"},
        {{"a:5,5*", "a:6,6*", "A:0,0"}, 'A', 0, 0, false, "a:5,5,0,0,0 a:6,6,0,0,0 A:0,0,0,0,0"},
        {{"a:5,5*", "a:6,6*", "M:9,9"}, 'M', 9, 9, false, "a:5,5,0,0,0 a:6,6,0,0,0 M:9,9,0,0,0"},
        {{"M:10,10"}, 'M', 10, 10, false, "M:10,10,0,0,0"},
    };
    tjednotka* u = Obj(kHumanA);
    for (const TCase& c : cases) {
        SetList(u, c.list);
        EXPECT_EQ(CloseOrderLoop(u, 0, c.x, c.y, c.code, true), c.closes);
        EXPECT_EQ(OrdersText(u), c.after);
    }
    // A target object closes the loop by its number.
    SetList(u, {"M", "a:1,1", "M"});
    // The orders have no place of their own, so the match can come from p3 alone.
    u->orders->p3 = kVehicle;
    LastOrderOf(u)->p3 = kVehicle;
    EXPECT_TRUE(CloseOrderLoop(u, kVehicle, 0, 0, 'M', true));
    EXPECT_EQ(OrdersText(u), "a:0,0,15,0,0* a:1,1,0,0,0* a:0,0,15,0,0*");
}

TEST_F(Orders, RepeatFlagsAndAHumanInsideABuilding) {
    auto* h = static_cast<tclovek*>(Obj(kHumanA));
    SetList(h, {"M:1,1", "M:2,2"});
    SetOrdersRepeat(h);
    EXPECT_EQ(OrdersText(h), "M:1,1,0,0,0* M:2,2,0,0,0*");
    ClearOrdersRepeat(h);
    // For a human inside a building the call leaves the flags off, so its orders run once.
    h->inside = Obj(kFactory);
    SetOrdersRepeat(h);
    EXPECT_EQ(OrdersText(h), "M:1,1,0,0,0 M:2,2,0,0,0");
}

TEST_F(Orders, RemoveAndFindByTarget) {
    tjednotka* u = Obj(kHumanA);
    SetList(u, {"A", "l", "A"});
    for (torder* p = u->orders; p != nullptr; p = p->next) p->p3 = kFoe;
    EXPECT_TRUE(HasOrderFor(u, Obj(kFoe), 'l'));
    EXPECT_FALSE(HasOrderFor(u, Obj(kHumanB), 'A'));
    // Removes the first match and stops: from A, l, A the later attack on the same foe remains.
    RemoveOrderFor(u, Obj(kFoe), 'A');
    EXPECT_EQ(OrdersText(u), "l:0,0,9,0,0 A:0,0,9,0,0");
    RemoveOrder(u, u->orders->next);
    EXPECT_EQ(OrdersText(u), "l:0,0,9,0,0");
}

// Every way an order ends gives back its record; a new order made after
// any of them starts empty and no ended order still counts its target.
TEST_F(Orders, AnEndedOrderLeavesNothingInTheNextNewOne) {
    tjednotka* u = Obj(kHumanA);
    // Fills each field with a value other than zero, so anything a reused record carries over will
    // show in the text of a new order.
    const auto fill = [&](torder* o) {
        o->code = 'A';
        o->p1 = 4, o->p2 = 5, o->p3 = kFoe, o->p4 = 6, o->p5 = 7;
        o->repeat = 1;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"finish", [&] { FinishOrder(u, true); }},
        {"remove head", [&] { RemoveOrder(u, u->orders); }},
        {"remove second", [&] { RemoveOrder(u, u->orders->next); }},
        {"clear", [&] { ClearOrders(u); }},
        {"replace", [&] { ReplaceOrders(u, 0); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        ClearOrders(u);
        fill(AppendOrder(u, 1));
        fill(AppendOrder(u, 1));
        end();
        // Some of the ways end only one of the two orders. The other goes here, so that a target
        // count above 0 can come only from a record that was not given back properly.
        ClearOrders(u);
        EXPECT_EQ(OrderTargetCount(kFoe), 0);
        // Three new orders are more than the two that ended, so records being reused are covered
        // as well as a further one.
        for (int32_t k = 0; k < 3; ++k) AppendOrder(u, 1);
        EXPECT_EQ(OrdersText(u), "#32:0,0,0,0,0 #32:0,0,0,0,0 #32:0,0,0,0,0");
        for (const torder* p = u->orders; p != nullptr; p = p->next) EXPECT_EQ(p->repeat, 0);
    }
}

TEST_F(Orders, DeliverCargoNeedsACarrierWithGoodsAndADepot) {
    auto* h = static_cast<tclovek*>(Obj(kHumanA));
    EXPECT_FALSE(InsertDeliverCargoOrder(h, true)); // class 0 carries nothing
    // Starts from class 2 and then takes the last class from 1 to 21 whose type is 2. The
    // assertion below stops the test if that class cannot carry cargo.
    h->class_ = 2;
    for (int32_t c = 1; c <= 21; ++c)
        if (RuleClassType(c) == 2) h->class_ = static_cast<uint8_t>(c);
    ASSERT_TRUE(CanCarryCargo(h));
    // True means that nothing stands in the way, not that an order was added; with no goods the
    // list stays empty.
    EXPECT_TRUE(InsertDeliverCargoOrder(h, false)); // no goods: nothing to do
    EXPECT_EQ(h->orders, nullptr);
    h->cargo_kind = 1;
    h->cargo_amount = 3;
    EXPECT_TRUE(InsertDeliverCargoOrder(h, false));
    // The order takes the place of the depot, (30,5), found by the function itself.
    EXPECT_EQ(OrdersText(h), "V:30,5,0,0,0");
    // Without a depot of its side the list stays as it was.
    ClearOrders(h);
    h->side = 4;
    EXPECT_FALSE(InsertDeliverCargoOrder(h, false));
    EXPECT_EQ(h->orders, nullptr);
}

TEST_F(Orders, ApproachOnlyWhenTheHeadOrderIsFar) {
    tjednotka* u = Obj(kHumanA);
    EXPECT_FALSE(InsertApproachOrder(u));
    SetList(u, {"M:7,5"});
    // The unit stands on (5,5), so a target two hexes away needs no approach.
    EXPECT_FALSE(InsertApproachOrder(u));
    u->orders->p3 = kDepot; // (30,5): its place counts, not p1, p2
    EXPECT_TRUE(InsertApproachOrder(u));
    // The approach order goes in front and has the depot's own place. The move behind it keeps its
    // values and its target 14.
    EXPECT_EQ(OrdersText(u), "P:30,5,0,0,0 M:7,5,14,0,0");
}

TEST_F(Orders, AwayFromChargeReachesFriendsInUnitModeOnTheRings) {
    tjednotka* a = Obj(kHumanA); // (5,5)
    tjednotka* b = Obj(kHumanB); // (7,5): two hexes away
    tjednotka* c = Obj(kHumanC); // (6,5), busy moving
    SetList(c, {"M:1,1"});
    // The range 2 is handed on as p4 and the centre as p1 and p2, so each unit told to leave knows
    // what to stay clear of. The unit on the centre is reached as well.
    OrderAwayFromCharge(a, 5, 5, 2);
    EXPECT_EQ(OrdersText(a), "+:5,5,0,2,0");
    EXPECT_EQ(OrdersText(b), "+:5,5,0,2,0");
    // This unit is nearer than the one at (7,5), but its own order is left untouched.
    EXPECT_EQ(OrdersText(c), "M:1,1,0,0,0");
    EXPECT_EQ(OrdersText(Obj(kFoe)), "");
}

} // namespace
} // namespace korv
