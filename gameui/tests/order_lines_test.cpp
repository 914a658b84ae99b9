// The order lines of the selection, byte for byte against the second writer
// (data/make_order_lines.py), and what the command interpreter makes of them.
#include <gtest/gtest.h>

#include <functional>

#include "behaviour/command_interpreter.h"
#include "gameui/selection/command_format.h"
#include "gameui/selection/execute_order.h"
#include "gameui/tests/selection_fixture.h"
#include "world/map/envelement.h"

namespace korv {
namespace {

// The numbers sit on both sides of each field width: 9999 still fits four digits and 10000 does
// not, 5 is far short of a six-digit tick and 1234567 is one digit over. -1 covers a sign in the
// four-digit form.
TEST(OrderNumbers, FormatsMatchTheSecondWriter) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"num4_7", FormatNum4(7)},         {"num4_9999", FormatNum4(9999)}, {"num4_10000", FormatNum4(10000)},
        {"num4_minus1", FormatNum4(-1)},   {"tick_5", FormatTick6(5)},     {"tick_1234567", FormatTick6(1234567)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, Expected(c.name)) << c.name;
    // Ten characters in all, so 42 gets eight zeros in front.
    EXPECT_EQ(FormatNum10(42), "0000000042");
}

TEST(OrderNumbers, ScriptUnitListsStopAt42) {
    // The list opens with -1 and 2001, which are no unit numbers, so it is 44 entries long at the
    // first check although only 42 of them can name units. Adding 43 then goes one past the limit.
    std::vector<int32_t> list{-1, 2001};
    for (int32_t n = 1; n <= 42; ++n) list.push_back(n);
    EXPECT_EQ(FormatUnitList(list), Expected("script42"));
    list.push_back(43);
    EXPECT_EQ(FormatUnitList(list), Expected("script43"));
    // An empty list gives no text at all, not even a separator.
    EXPECT_EQ(FormatUnitList({}), "");
}

class OrderLines : public SelectionWorld {};

// The artefact of kind k in slot n of side 1, ordered at a target or a hex.
void Artefact(int32_t n, int32_t k, int32_t target, int32_t x, int32_t y) {
    // Order 48 takes no artefact as an argument. It has to find the kind through
    // CurrentArtifactSlot in the row of side 1, which is why the callers run with LocalSide 1.
    ArtifactUse[1][n].mode = static_cast<int16_t>(k);
    CurrentArtifactSlot = n;
    ExecuteOrder(48, target, x, y);
    // The slot is emptied again so that a later case does not find an artefact left over from this
    // one.
    ArtifactUse[1][n] = {};
}

// Each case prepares the selection, tick and flags, runs one posting call and compares the lines
// that came out with the stored ones. The order of the lines counts, and so does a surplus line.
TEST_F(OrderLines, EncodersWriteTheExpectedBytes) {
    MakeNumbered(41);
    struct TCase {
        const char* name;
        int32_t selected;  // units 100.. selected
        bool leader_120;   // unit 120 leads, else unit 100
        int32_t tick;
        uint8_t flags;
        std::function<void()> post;
        // Names of the stored lines in posting order; an empty list means that the call must post
        // nothing.
        std::vector<std::string> lines;
    };
    // The first two cases stand on either side of the split: 40 units fit one line, the 41st opens
    // a second. Their leader is unit 120, from the middle of the numbers, so the leader's place in
    // the line shows as well.
    const TCase cases[] = {
        {"40 units give one line", 40, true, 5, 0, [] { PostMoveCommand(30, 21, false, false); }, {"move40_0"}},
        {"41 units give two lines", 41, true, 1234567, 0, [] { PostMoveCommand(30, 21, false, true); },
         {"move41_0", "move41_1"}},
        {"ctrl orders the leader alone", 30, true, 5, kFlagCtrl, [] { ExecuteOrder(1, 0, 3, 4); }, {"ctrl30"}},
        {"attack on a unit", 3, false, 5, 0, [] { ExecuteOrder(2, kFoe, 9, 9); }, {"attack_unit"}},
        {"move onto a unit is byte 130", 2, false, 5, 0, [] { ExecuteOrder(1, kFoe, 9, 9); }, {"goto_unit"}},
        {"build at the placement", 2, false, 7, 0,
         [] {
             // The order itself carries only zeros, so the building, its place and its direction
             // can come from nowhere but BuildPlacement.
             BuildPlacement = {5, 2, 10, 8, 1};
             ExecuteOrder(5, 0, 0, 0);
         },
         {"build"}},
        {"remote charge on free ground", 1, false, 5, 0, [] { PostChargeCommand(true, nullptr, 6, 7, false, false); },
         {"charge"}},
        {"vehicle design", 1, false, 5, 0, [] { PostConstructCommand(1, 2, 3, 11, true, false); }, {"construct"}},
        {"stand ground for side 3", 0, false, 9, 0,
         [] {
             // The side is changed after the loop has set it to 1; the next case gets 1 back at
             // the top of the loop.
             LocalSide = 3;
             SetSideOptionFromInterface(kOptionStandGround, true);
         },
         {"stand_ground"}},
        {"a formation of 30 in three lines", 0, false, 5, 0,
         [] {
             // Nothing is selected here: the units come from the entries themselves. They stand in
             // rows of five, so i = 7 is unit 107 at offset 2,1. Thirty entries are expected to
             // fill three lines.
             std::vector<TFormationEntry> f;
             for (int32_t i = 0; i < 30; ++i) f.push_back({100 + i, i % 5, i / 5});
             PostFormationCommand(20, 10, f, false);
         },
         {"formation30_0", "formation30_1", "formation30_2"}},
        {"an artefact used on a unit", 1, false, 5, 0, [] { Artefact(2, 4, kFoe, 9, 9); }, {"artefact_unit"}},
        {"an artefact used on a place", 1, false, 5, 0, [] { Artefact(2, 3, 0, 12, 8); }, {"artefact_place"}},
        {"an artefact of a kind for neither", 1, false, 5, 0, [] { Artefact(2, 5, kFoe, 9, 9); }, {"artefact_none"}},
        {"ctrl without a leader posts nothing", 5, false, 5, kFlagCtrl,
         [] {
             // Five units stay selected, so this shows that Ctrl without a leader does not fall
             // back to the whole selection.
             Selection().leader = nullptr;
             ExecuteOrder(1, 0, 3, 4);
         },
         {}},
    };
    for (const TCase& c : cases) {
        DeselectAll();
        LocalSide = 1;
        for (int32_t i = 0; i < c.selected; ++i) SetUnitSelected(Obj(100 + i), 1);
        // Cases with no selected units get no leader either.
        if (c.selected > 0) SetLeader(Obj(c.leader_120 ? 120 : 100));
        GameTick = c.tick;
        OrderFlags = c.flags;
        c.post();
        std::vector<std::string> want;
        for (const auto& n : c.lines) want.push_back(Expected(n));
        // TakeLines also empties the recorded lines, so the next case starts with none.
        EXPECT_EQ(TakeLines(), want) << c.name;
    }
}

// The orders of the special cursors post their lines once their subject is
// there (the side's teleport and its receiver, an element on the hex, a
// class-30 building), and nothing before.
TEST_F(OrderLines, TheSpecialCursorOrdersPostTheirLinesOnlyWithTheirSubject) {
    SetUnitSelected(Obj(kHumanA), 1);
    SetLeader(Obj(kHumanA));
    GameTick = 5;
    // Kind 31 is not in this list because its target, the foe, is already in the world. The other
    // four have no subject yet and must both return false and post nothing.
    for (const int32_t kind : {26, 40, 32, 33}) {
        EXPECT_FALSE(ExecuteOrder(kind, 0, 11, 11)) << kind;
        EXPECT_TRUE(TakeLines().empty()) << kind;
    }
    // If the building table had no kind for these classes, the buildings made below would be the
    // wrong ones, so the test stops here.
    ASSERT_NE(KindOfClass(34), 0);
    ASSERT_NE(KindOfClass(30), 0);
    // The teleport 40 and its receiver 41 belong to side 1, the side that gives the orders; the
    // class-30 building 42 belongs to side 2.
    Make(40, kKindBuilding, 26, 26, 1, false, KindOfClass(34));
    tclovek* receiver = AsHuman(Make(41, kKindHuman, 27, 27, 1, false));
    receiver->class_ = 4;
    receiver->nation = 3;
    Make(42, kKindBuilding, 24, 20, 2, false, KindOfClass(30));
    tenvelement element;
    // The hex keeps only a pointer to this local element, which is why it is cleared at the end of
    // the test.
    HexAt(11, 11)->env = &element;
    const struct {
        int32_t kind, target, x, y;
        const char* line;
    } cases[] = {{26, 0, 9, 9, "teleport_exit"},  {40, 0, 9, 9, "teleport_exit2"}, {31, kFoe, 9, 9, "transport_unit"},
                 {32, 0, 11, 11, "hidden_camera"}, {33, 42, 24, 20, "contaminate"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(ExecuteOrder(c.kind, c.target, c.x, c.y)) << c.line;
        EXPECT_EQ(TakeLines(), std::vector<std::string>{Expected(c.line)}) << c.line;
    }
    HexAt(11, 11)->env = nullptr;
}

// Units 101 and 102 are both off the map. 101 drops out, while 102 stays because it leads, and it
// comes first. The count follows what is written: four selected, one left out, so S0003.
TEST_F(OrderLines, UnplacedUnitsAreLeftOutButTheLeaderIsNot) {
    MakeNumbered(4);
    SelectNumbers({100, 101, 102, 103});
    SetLeader(Obj(102));
    Obj(102)->placed = 0;
    Obj(101)->placed = 0;
    PostSelectionCommand('S', false, false);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"000000>S0003:0102,0100,0103"});
}

TEST_F(OrderLines, LockedOrdersPostNothing) {
    MakeNumbered(2);
    SelectNumbers({100, 101});
    SetLeader(Obj(100));
    // The lock has to stop every route tried here: the order, the selection command and the
    // research command. The empty call list shows that no marker appeared either.
    rec_.locked = true;
    EXPECT_FALSE(ExecuteOrder(1, 0, 3, 4));
    PostSelectionCommand('S', false, false);
    PostResearchCommand(5, false, false);
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(OrderLines, ReportsFollowChangesOnly) {
    MakeNumbered(1);
    rec_.reporting = true;
    GameTick = 5;
    // Selecting a unit that is already selected changes nothing, so the second call must not add a
    // report and one line is expected for the two.
    SetUnitSelected(Obj(100), 1);
    SetUnitSelected(Obj(100), 1);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{Expected("report_on")});
}

TEST_F(OrderLines, MoveOnACrateGoesToItsHex) {
    SelectNumbers({kHumanA});
    SetLeader(Obj(kHumanA));
    // Unlike a move onto the foe in the table above, the crate's number does not go into the line.
    // Only the hex 20,10 does, and the recorded marker call names the same hex.
    EXPECT_TRUE(ExecuteOrder(1, kCrate, 20, 10));
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"000000>c0001:0003 to:0020,0010 "});
    EXPECT_EQ(rec_.calls, std::vector<std::string>{"marker 3 16 20,10"});
}

// The interface's lines through the command interpreter: the units' order
// lists show what was asked, and nothing else in the world changed before
// the lines ran.
TEST_F(OrderLines, InterpreterCarriesOutTheLines) {
    SelectNumbers({kHumanA, kHumanB, kHumanC});
    SetLeader(Obj(kHumanB));
    // Taken after the selection is made, so only the posting of the first order lies between the
    // two hashes.
    const uint64_t before = ComputeStateHash();
    struct TCase {
        const char* name;
        uint8_t flags;
        std::function<void()> give;
        std::map<int32_t, std::string> lists;
    };
    // The cases build on each other and must stay in this order: the appended move of the leader
    // expects the first move still in the lists, and the plain attack after it replaces them.
    const TCase cases[] = {
        {"move", 0, [] { ExecuteOrder(1, 0, 10, 20); },
         {{kHumanA, "M:10,20,0,0,0"}, {kHumanB, "M:10,20,0,0,0"}, {kHumanC, "M:10,20,0,0,0"}}},
        {"appended move of the leader", kFlagShift | kFlagCtrl, [] { ExecuteOrder(1, 0, 12, 20); },
         {{kHumanA, "M:10,20,0,0,0"}, {kHumanB, "M:10,20,0,0,0 M:12,20,0,0,0"}, {kHumanC, "M:10,20,0,0,0"}}},
        {"attack", 0, [] { ExecuteOrder(2, kFoe, 9, 9); },
         {{kHumanA, "A:0,0,9,0,0"}, {kHumanB, "A:0,0,9,0,0"}, {kHumanC, "A:0,0,9,0,0"}}},
        {"hold", 0, [] { PostIconCommand("Hold", 0); },
         {{kHumanA, "H:0,0,0,0,0"}, {kHumanB, "H:0,0,0,0,0"}, {kHumanC, "H:0,0,0,0,0"}}},
    };
    bool first = true;
    for (const TCase& c : cases) {
        OrderFlags = c.flags;
        c.give();
        // Only the first case can compare with this hash, because the pump below changes the
        // units' orders.
        if (first) {
            EXPECT_EQ(ComputeStateHash(), before) << "posting changed the world";
        }
        first = false;
        // The orders take effect here, not when they are posted.
        PumpCommandQueue();
        for (const auto& [unit, text] : c.lists) EXPECT_EQ(OrdersText(Obj(unit)), text) << c.name << " unit " << unit;
    }
}

// A dead body goes by a line of its own, when the interpreter runs it.
TEST_F(OrderLines, BuryingIsALine) {
    Make(150, kKindHuman, 14, 25, 1, false)->dead_unit = 1;
    // The body is set as the single selection directly. Posting drops that selection at once, but
    // unit 150 itself must remain until its line is processed.
    Selection().single = Obj(150);
    EXPECT_TRUE(PostIconCommand("Bury", 0));
    EXPECT_EQ(SingleSelection(), nullptr);
    ASSERT_NE(Obj(150), nullptr);
    const std::vector<std::string> lines = TakeLines();
    ASSERT_EQ(lines, std::vector<std::string>{"000000>$0001:0150"});
    // Running the line by hand is what removes the object; up to here it was only asked for.
    ProcessCommand(tcommandstring::From(lines[0]));
    EXPECT_EQ(Obj(150), nullptr);
    // A living unit named in such a line stays.
    ProcessCommand(tcommandstring::From("000000>$0001:0003"));
    EXPECT_NE(Obj(kHumanA), nullptr);
}

} // namespace
} // namespace korv
