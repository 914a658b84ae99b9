/*
 * Checks the growing record lists and the fixed-size ring: order, slots, growth, error texts and
 * the cut of long texts. A list keeps its records in slots and an order on top of them, so Get
 * takes a position in that order and SlotOf tells which slot the position refers to. Most records
 * come from Entry, and RaisedText turns a raised Error into a string to compare. The tests share
 * no objects, so they can run in any order.
 */
#include "core/ticklist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/mutex.h"
#include "platform/error.h"

namespace korv {
namespace {

ttickentry Entry(int32_t tick, const std::string& text) {
    ttickentry e{};
    e.tick = tick;
    e.id = tick * 10;
    e.time = tick * 100;
    // A value other than the 0 that e{} leaves, so that a copy which loses the field is noticed.
    e.flag = 7;
    e.SetText(text);
    return e;
}

std::string RaisedText(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    // This marker differs from the expected error texts, so a call that wrongly succeeds fails the
    // comparison.
    return "no error";
}

TEST(TStaticList, ZeroCapacityMeansSixteen) {
    TStaticList l("L", 4, 0);
    EXPECT_EQ(l.Capacity(), 16);
    EXPECT_EQ(l.Count(), 0);
}

TEST(TTickList, FullListDoublesAndKeepsEverySlot) {
    TTickList l("Cmds", 200);
    for (int i = 0; i < 200; ++i) l.Add(Entry(i, "c" + std::to_string(i)));
    EXPECT_EQ(l.Capacity(), 200);
    // Record 201 finds all 200 slots taken and doubles the capacity; the loop below then checks
    // that growth kept contents and slot numbers.
    l.Add(Entry(200, "c200"));
    EXPECT_EQ(l.Capacity(), 400);
    ASSERT_EQ(l.Count(), 201);
    for (int i = 0; i <= 200; ++i) {
        EXPECT_EQ(l.SlotOf(i), i);
        EXPECT_EQ(l.Get(i)->tick, i);
        EXPECT_EQ(l.Get(i)->Text(), "c" + std::to_string(i));
        EXPECT_EQ(l.Get(i)->flag, 7);
    }
}

TEST(TTickList, CapacitySetBeforeTheFirstAddHoldsEveryRecord) {
    TTickList l("Cmds", 2);
    l.SetCapacity(5);
    // The sixth record doubles 5 to 10, so growth starts from the capacity set, not from the
    // constructor's 2.
    for (int i = 0; i < 6; ++i) l.Add(Entry(i, "c" + std::to_string(i)));
    EXPECT_EQ(l.Capacity(), 10);
    ASSERT_EQ(l.Count(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(l.Get(i)->Text(), "c" + std::to_string(i));
}

TEST(TTickList, DeleteClosesTheGapAndTheNextAddReusesTheSlot) {
    TTickList l("Cmds", 200);
    for (int i = 0; i < 3; ++i) l.Add(Entry(i, "x"));
    ttickentry* second = l.Get(1);
    ttickentry* third = l.Get(2);
    // The order goes from slots 0, 1, 2 to slots 1, 2. The records themselves do not move, so the
    // pointers taken above stay good.
    l.Delete(0);
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Get(0)->tick, 1);
    EXPECT_EQ(l.Get(0), second); // the others stay in their slots
    EXPECT_EQ(l.Get(1), third);
    l.Add(Entry(9, "y"));
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Get(2)->tick, 9); // appended at the end of the order...
    EXPECT_EQ(l.SlotOf(2), 0);    // ...in the freed slot
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
    l.Add(Entry(5, "z"));
    EXPECT_EQ(l.SlotOf(0), 0);
}

TEST(TTickList, BadIndexesRaiseAndLeaveTheListUnchanged) {
    TTickList l("Cmds", 200);
    for (int i = 0; i < 5; ++i) l.Add(Entry(i, "x"));
    struct Case {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { l.Get(5); }, "Cmds: Invalid index : 5 in GET"},
        {[&] { l.Get(-1); }, "Cmds: Invalid index : -1 in GET"},
        {[&] { l.Delete(5); }, "Cmds: Invalid index : 5 in DELETE"},
        {[&] { l.Delete(-3); }, "Cmds: Invalid index : -3 in DELETE"},
    };
    for (const auto& c : cases) EXPECT_EQ(RaisedText(c.call), c.text);
    EXPECT_EQ(l.Count(), 5);
}

TEST(TTickList, LongTextsAreCutAt255Bytes) {
    ttickentry e{};
    e.SetText(std::string(300, 'q'));
    EXPECT_EQ(e.Text(), std::string(255, 'q'));
    // A shorter text must fully replace the 255 bytes left by the call before.
    e.SetText("");
    EXPECT_EQ(e.Text(), "");
}

TEST(TStaticList, ArbitraryRecordSizes) {
    TStaticList l("Bytes", 3, 1);
    const char a[3] = {'a', 'b', 'c'}, b[3] = {'d', 'e', 'f'};
    l.Add(a);
    l.Add(b); // grows from 1 to 2
    EXPECT_EQ(l.Capacity(), 2);
    // The record has no closing NUL, so the length 3 is given explicitly.
    EXPECT_EQ(std::string(static_cast<char*>(l.Get(1)), 3), "def");
}

TEST(TTickHist, RingKeepsTheLastEntriesOldestFirst) {
    TTickHist h(3, "CommandsHist");
    // Add returns true once it has to overwrite the oldest entry: the first three fill the ring,
    // the last two replace ticks 0 and 1.
    const bool expected[] = {false, false, false, true, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(h.Add(i, i, i, "t" + std::to_string(i)), expected[i]) << i;
    ASSERT_EQ(h.Count(), 3);
    EXPECT_EQ(h.Start(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.Get(i)->tick, i + 2);
        EXPECT_EQ(h.Get(i)->Text(), "t" + std::to_string(i + 2));
        EXPECT_EQ(h.Get(i)->flag, 0);
    }
    EXPECT_EQ(RaisedText([&] { h.Get(3); }), "CommandsHist: Invalid GetItem index.");
    EXPECT_EQ(RaisedText([&] { h.Get(-1); }), "CommandsHist: Invalid GetItem index.");
    h.Clear();
    EXPECT_EQ(h.Count(), 0);
    EXPECT_EQ(RaisedText([&] { h.Get(0); }), "CommandsHist: Invalid GetItem index.");
    // After Clear the ring has room again, so nothing is overwritten.
    EXPECT_FALSE(h.Add(1, 1, 1, "a"));
}

TEST(TTickHist, RefusesAnEmptyRing) { EXPECT_THROW(TTickHist(0, "H"), Error); }

} // namespace
} // namespace korv
