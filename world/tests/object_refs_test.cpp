/*
 * Checks that the bookkeeping of references between records follows the records themselves: a
 * write, an overwrite, a copy and a free must each move the counts. Compile-time assertions first
 * pin the listed fields to slot types, since the counts can only follow writes that pass through
 * such a type. The tests then make bare records, write the fields and compare the counts after
 * each step. Objects and make-way requests are counted by address, order targets by object number,
 * and building records through a list of marks that leads back to them.
 */
#include "world/objects/object_refs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "world/objects/objects.h"

namespace korv {
namespace {

// Every field that names another record is a slot that keeps the record of
// who refers to whom; a plain pointer here would let writes slip past it.
template <typename T> constexpr bool kIsSlot = false;
template <typename T, TRefField F> constexpr bool kIsSlot<TRefSlot<T, F>> = true;
// An array counts as a slot field when its elements do, which lets parts, ext and occupants be
// checked by the same name as single fields.
template <typename T, size_t N> constexpr bool kIsSlot<T[N]> = kIsSlot<T>;
template <> constexpr bool kIsSlot<TContainerSlot> = true; // a slot that also lists the human
static_assert(kIsSlot<decltype(tjednotka::attack_target)> && kIsSlot<decltype(tjednotka::action_target)> &&
              kIsSlot<decltype(tjednotka::transport)> && kIsSlot<decltype(tjednotka::healer)> &&
              kIsSlot<decltype(tjednotka::serve_request)> && kIsSlot<decltype(tclovek::inside)> &&
              kIsSlot<decltype(tclovek::tamer)> && kIsSlot<decltype(tvehicle::driver)> &&
              kIsSlot<decltype(tvehicle::controller)> && kIsSlot<decltype(tvehicle::parts)> &&
              kIsSlot<decltype(tbuilding::mason)> && kIsSlot<decltype(tbuilding::ext)> &&
              kIsSlot<decltype(tbuilding::occupants)> && kIsSlot<decltype(tmakeway::requester)>);
// These two hold numbers rather than pointers, so they need the exact wrapper types for a plain
// assignment to reach the counts.
static_assert(std::is_same_v<decltype(torder::p3), TOrderTarget> && std::is_same_v<decltype(tjednotka::goal_x), TGoalColumn>);

class ObjectRefsTest : public ::testing::Test {
protected:
    void TearDown() override { ClearObjectTable(); }
    // Number 0 asks for automatic numbering, so several records can be made without clashing.
    static pjednotka Make(int32_t kind) {
        tcreateparams p;
        p.life = 1000;
        return AllocObject(p, kind, 0);
    }
    static std::vector<tjednotka*> Head(const tjednotka* target) {
        std::vector<tjednotka*> out;
        HeadReferrers(target, out);
        return out;
    }
};

struct TFieldCase {
    std::string name;
    // Kind of the holder; it must suit the cast inside set, because AsHuman, AsVehicle and
    // AsBuilding reach only records of their own kind.
    int32_t kind;
    bool head; // HeadReferrers names the holder
    std::function<void(tjednotka*, tjednotka*)> set;
};

TEST_F(ObjectRefsTest, EveryFieldWriteMovesTheReference) {
    const TFieldCase cases[] = {
        {"attack_target", kKindHuman, true, [](tjednotka* h, tjednotka* t) { h->attack_target = t; }},
        {"action_target", kKindVehicle, true, [](tjednotka* h, tjednotka* t) { h->action_target = t; }},
        {"transport", kKindBuilding, true, [](tjednotka* h, tjednotka* t) { h->transport = t; }},
        {"healer", kKindHuman, true, [](tjednotka* h, tjednotka* t) { h->healer = t; }},
        {"tamer", kKindHuman, true, [](tjednotka* h, tjednotka* t) { AsHuman(h)->tamer = t; }},
        {"inside", kKindHuman, false, [](tjednotka* h, tjednotka* t) { AsHuman(h)->inside = t; }},
        {"driver", kKindVehicle, false, [](tjednotka* h, tjednotka* t) { AsVehicle(h)->driver = t; }},
        {"controller", kKindVehicle, false, [](tjednotka* h, tjednotka* t) { AsVehicle(h)->controller = t; }},
        {"parts", kKindVehicle, false, [](tjednotka* h, tjednotka* t) { AsVehicle(h)->parts[8] = t; }},
        {"mason", kKindBuilding, false, [](tjednotka* h, tjednotka* t) { AsBuilding(h)->mason = t; }},
        {"ext", kKindBuilding, false, [](tjednotka* h, tjednotka* t) { AsBuilding(h)->ext[4] = t; }},
        {"occupants", kKindBuilding, false, [](tjednotka* h, tjednotka* t) { AsBuilding(h)->occupants[15] = t; }},
    };
    for (const TFieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both targets are new and nothing else refers to them, so the counts below can be exact.
        pjednotka holder = Make(c.kind), a = Make(kKindHuman), b = Make(kKindVehicle);
        c.set(holder, a);
        EXPECT_EQ(ReferenceCount(a), 1);
        EXPECT_EQ(Head(a), c.head ? std::vector<tjednotka*>{holder} : std::vector<tjednotka*>{});
        // Overwritten without clearing to null first: the one assignment has to take the reference
        // from a and give it to b.
        c.set(holder, b);
        EXPECT_EQ(ReferenceCount(a), 0);
        EXPECT_EQ(ReferenceCount(b), 1);
        EXPECT_TRUE(Head(a).empty());
        // A copy of the record holds the reference too, for as long as it lives.
        if (c.kind == kKindBuilding) {
            auto copy = std::make_unique<tbuilding>(*AsBuilding(holder));
            EXPECT_EQ(ReferenceCount(b), 2);
        }
        EXPECT_EQ(ReferenceCount(b), 1);
        // The holder goes first, while its field still names b, to show that freeing a record
        // gives up its references.
        RemoveAndFreeObject(holder);
        EXPECT_EQ(ReferenceCount(b), 0);
        RemoveAndFreeObject(a);
        RemoveAndFreeObject(b);
    }
}

TEST_F(ObjectRefsTest, MakeWayLinksOrderTargetsAndFollowersAreCounted) {
    pjednotka owner = Make(kKindHuman), helper = Make(kKindVehicle);
    owner->request = new tmakeway;
    owner->request->requester = owner;
    helper->serve_request = owner->request;
    EXPECT_EQ(ReferenceCount(owner), 1);
    // Only the helper's serve_request is counted here; the owner's own request field adds nothing,
    // or this would be 2.
    EXPECT_EQ(ReferenceCount(owner->request), 1);

    // The order and follower checks compare with these starting values, so they test differences
    // and not absolute counts.
    const int32_t n = owner->number, before = OrderTargetCount(n), followers = FollowerCount();
    // Both orders in the chain carry n in p3, hence two more targets; zeroing the second one's p3
    // leaves one more.
    helper->orders = new torder{'A', 0, 0, n, 0, 0, new torder{'M', 0, 0, n, 0, 0, nullptr, 0}, 0};
    EXPECT_EQ(OrderTargetCount(n), before + 2);
    helper->orders->next->p3 = 0;
    EXPECT_EQ(OrderTargetCount(n), before + 1);
    // A goal_x of -1 makes the helper count as a follower.
    helper->goal_x = -1;
    EXPECT_EQ(FollowerCount(), followers + 1);
    EXPECT_GT(OrderTargetCount(kMaxObjects + 1), 0); // a number beyond the table is never ruled out

    helper->serve_request = nullptr;
    EXPECT_EQ(ReferenceCount(owner->request), 0);
    // The first order still names n and goal_x is still -1, so freeing the helper must take back
    // both counts.
    RemoveAndFreeObject(helper);
    EXPECT_EQ(OrderTargetCount(n), before);
    EXPECT_EQ(FollowerCount(), followers);
    // The address is kept as a bare key for the lookup after the free; the record behind it must
    // not be read any more.
    const void* gone = owner;
    RemoveAndFreeObject(owner);
    EXPECT_EQ(ReferenceCount(gone), 0);
}

TEST_F(ObjectRefsTest, EveryBuildingRecordIsKnown) {
    const auto known = [](const tbuilding* b) {
        const auto& marks = BuildingMarks();
        return std::any_of(marks.begin(), marks.end(), [b](TBuildingMark* m) { return BuildingOfMark(m) == b; });
    };
    pjednotka b = Make(kKindBuilding);
    EXPECT_TRUE(known(AsBuilding(b)));
    {
        // A copy on the stack, outside the object table, must be listed too.
        tbuilding copy = *AsBuilding(b);
        EXPECT_TRUE(known(&copy));
    }
    // Taken after the copy's scope has ended, so the drop by one belongs to b alone.
    const size_t count = BuildingMarks().size();
    RemoveAndFreeObject(b);
    EXPECT_EQ(BuildingMarks().size(), count - 1);
}

} // namespace
} // namespace korv
