#include "world/objects/objects.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace korv {
namespace {

class ObjectTableTest : public ::testing::Test {
protected:
    void TearDown() override { ClearObjectTable(); }
    static pjednotka Make(int32_t number, int32_t kind = kKindHuman) {
        tcreateparams p;
        p.x = 7;
        p.y = 9;
        p.dir = 2;
        p.side = 3;
        p.life = 1000;
        return AllocObject(p, kind, number);
    }
};

TEST_F(ObjectTableTest, FreshRecordHasItsStartValues) {
    pjednotka o = Make(0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->number, 1);
    EXPECT_EQ(o->kind, kKindHuman);
    EXPECT_EQ(o->last_attacker, -1);
    EXPECT_EQ(o->last_attacker_side, -1);
    EXPECT_EQ(o->path_work1, -1);
    EXPECT_EQ(o->path_work2, -1);
    for (int16_t u : o->unsuitable) EXPECT_EQ(u, -1);
    EXPECT_EQ(o->aim_dir, 12);
    EXPECT_EQ(o->goal_x, 7);
    EXPECT_EQ(o->move_y, 9);
    EXPECT_EQ(o->move_b, 6);
    EXPECT_EQ(o->state, 4);
    EXPECT_EQ(o->act_duration, 1);
    EXPECT_EQ(o->heal_balance, 0);
    EXPECT_EQ(o->attack_target, nullptr);
    EXPECT_EQ(AsHuman(o)->inside, nullptr);
    EXPECT_EQ(AsVehicle(o), nullptr); // the tail of another kind is never reached
}

TEST_F(ObjectTableTest, NumbersAreHandedOutAndNeverGivenTwice) {
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(Make(0)->number, i);
    pjednotka third = GetObjectByNumber(3);
    RemoveAndFreeObject(third);
    // Count 5 with slot 2 nil: objects 1, 2, 4 and 5.
    EXPECT_NE(GetObjectByNumber(1), nullptr);
    EXPECT_EQ(GetObjectByNumber(3), nullptr);
    EXPECT_NE(GetObjectByNumber(5), nullptr);
    EXPECT_EQ(ObjectTable[2], nullptr);
    EXPECT_EQ(Make(0)->number, 6); // automatic numbering never reuses 3
    EXPECT_EQ(Make(3)->number, 3); // an explicit number may fill the gap
    EXPECT_EQ(Make(3), nullptr);   // but not twice
}

TEST_F(ObjectTableTest, ExplicitNumberRaisesTheCountAndTheTableFills) {
    ASSERT_EQ(Make(10)->number, 10);
    ASSERT_EQ(Make(50)->number, 50);
    EXPECT_EQ(ObjectCount, 50);
    EXPECT_EQ(GetObjectByNumber(11), nullptr);
    EXPECT_EQ(Make(0)->number, 51);
    EXPECT_EQ(Make(2001), nullptr);
    EXPECT_EQ(Make(1999)->number, 1999);
    EXPECT_EQ(Make(0)->number, 2000);
    EXPECT_EQ(Make(0), nullptr);
    EXPECT_EQ(ObjectCount, 2000);
}

TEST_F(ObjectTableTest, LookupOutsideTheTableGivesNothing) {
    Make(0);
    for (int32_t n : {0, -1, 2, 2000, 2001, 40000, -40000}) EXPECT_EQ(GetObjectByNumber(n), nullptr) << n;
    EXPECT_EQ(Make(0, 5), nullptr); // unknown kind
}

TEST_F(ObjectTableTest, NegativeNumbersLiveInTheSeparateListNewestFirst) {
    pjednotka a = Make(-1, kKindCrate);
    pjednotka b = Make(-1, kKindCrate);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ObjectCount, 0);
    ASSERT_NE(NegativeObjects, nullptr);
    EXPECT_EQ(NegativeObjects->obj, b);
    EXPECT_EQ(NegativeObjects->next->obj, a);
    RemoveAndFreeObject(b);
    EXPECT_EQ(NegativeObjects->obj, a);
    EXPECT_EQ(NegativeObjects->next, nullptr);
}

// Records of numbers handed out in turn lie in number order; a number filled
// again gets a record of its own (a stale pointer never reaches the new one),
// and a record that outlives its slot in the table can still be freed.
TEST_F(ObjectTableTest, RecordsLieInNumberOrderAndAreNeverReused) {
    const int32_t kinds[] = {kKindHuman, kKindVehicle, kKindBuilding, kKindCrate, kKindHuman};
    uintptr_t at[6] = {};
    for (int32_t n = 1; n <= 5; ++n) {
        pjednotka o = Make(0, kinds[n - 1]);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kind, kinds[n - 1]);
        EXPECT_EQ(o->life, 1000);
        at[n] = reinterpret_cast<uintptr_t>(o);
        if (n > 1) EXPECT_GT(at[n], at[n - 1]) << n;
    }
    pjednotka two = GetObjectByNumber(2);
    RemoveAndFreeObject(two);
    pjednotka again = Make(2, kKindBuilding);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(reinterpret_cast<uintptr_t>(again), at[2]);
    EXPECT_EQ(again->kind, kKindBuilding);
    EXPECT_EQ(AsBuilding(again)->occupant_count, 0);
    EXPECT_EQ(again->last_attacker, -1);

    pjednotka kept = ObjectTable[3];
    ObjectTable[3] = nullptr; // taken out of the table, alive elsewhere
    ClearObjectTable();
    EXPECT_EQ(kept->number, 4);
    FreeObjectRecord(kept);
    EXPECT_EQ(kept, nullptr);
    ASSERT_NE(Make(0), nullptr);
}

// The walks over the table ask for kTickLines lines of each record from
// `kind` on: every per-tick field (the common ones, then each kind's own)
// must end in them. The fields named are those that end a run of them.
TEST_F(ObjectTableTest, EveryKindsPerTickFieldsLieInTheTickLines) {
    tclovek h;
    tvehicle v;
    tbuilding b;
    const auto end = [](const tjednotka& o, const auto& field) {
        return reinterpret_cast<const char*>(&field + 1) - reinterpret_cast<const char*>(&o.kind);
    };
    const struct {
        const char* field;
        ptrdiff_t end;
    } cases[] = {
        {"selected", end(h, h.selected)},  {"human inside", end(h, h.inside)},
        {"vehicle out_of_fuel", end(v, v.out_of_fuel)}, {"vehicle rotate_type", end(v, v.rotate_type)},
        {"building mason", end(b, b.mason)},
    };
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&h.kind) % 64, 0u);
    for (const auto& c : cases) EXPECT_LE(c.end, 64 * kTickLines) << c.field;
}

// A table emptied with none of its records alive gives the next world a
// block of its own again: its numbers lie in number order, fresh records of
// any kind.
TEST_F(ObjectTableTest, AnEmptiedTableGivesTheNextWorldFreshSlots) {
    pjednotka first = Make(0, kKindHuman);
    ASSERT_NE(first, nullptr);
    first->heal_balance = 77;
    ClearObjectTable();
    pjednotka one = Make(0, kKindVehicle);
    pjednotka two = Make(0, kKindHuman);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_GT(reinterpret_cast<uintptr_t>(two), reinterpret_cast<uintptr_t>(one));
    EXPECT_EQ(one->kind, kKindVehicle);
    EXPECT_EQ(one->heal_balance, 0);
    EXPECT_EQ(two->heal_balance, 0);
    EXPECT_EQ(one->last_attacker, -1);
}

} // namespace
} // namespace korv
