/*
 * Sends command lines to ProcessCommand under different sender slots and checks which orders,
 * marks, attitudes, options and sync records change. The fixture switches the command world to
 * multiplayer with three players, and ProcessCommand weighs the slot against the side of the units
 * or the side named in the line. State lasts through a test, so the diplomacy and sync tests send
 * the lines to be refused first and the accepted ones after them. The last test sends lines
 * without a player's slot, and these may command units of both sides.
 */
#include "behaviour/command_interpreter.h"

#include "behaviour/tests/command_world.h"

namespace korv {
namespace {

// Lines that arrive from the network act only for their sender: slot 0
// plays side 1, slot 1 side 2, slot 2 watches.
class NetworkLines : public CommandWorld {
protected:
    void SetUp() override {
        CommandWorld::SetUp();
        MultiplayerGame = 1;
        GamePlayers = {{u"A", 1, 0, false, false}, {u"B", 2, 0, false, false}, {u"S", 3, 0, true, false}};
    }
};

TEST_F(NetworkLines, UnitsAndFieldsMustBeTheSenders) {
    struct TCase {
        const char* line;
        int32_t slot;
        // The lists pair a unit with its expected order text, where an empty text means no orders.
        // The event is the command letter raised, or -1 for none. The two are checked apart
        // because a known player's line raises its event even when none of its units may obey, as
        // with move_replace from slot 1.
        std::vector<std::pair<int32_t, const char*>> lists;
        int32_t event;
    };
    const std::vector<TCase> cases = {
        {"move_replace", 0, {{kHumanA, "M:10,20,0,0,0"}, {kHumanB, "M:10,20,0,0,0"}}, 'M'},
        {"move_replace", 1, {{kHumanA, ""}, {kHumanB, ""}}, 'M'},
        {"move_replace", 2, {{kHumanA, ""}}, -1},  // a spectator commands nothing
        {"move_replace", 7, {{kHumanA, ""}}, -1},  // no such player
        {"attack_others", 1, {{kHumanC, ""}, {kFoe, ""}}, 'A'},
        {"give_exit", 0, {{kHumanB, "L:11,12,0,3,0"}}, 'q'},
        {"give_exit", 1, {{kHumanB, ""}}, 'q'},
        {"formation", 1, {{kHumanA, ""}, {kHumanB, ""}}, 'f'},
        {"mark_side2", 0, {}, -1},
        {"select_side1", 1, {}, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " from slot " + std::to_string(c.slot));
        // The cases share one world, so orders and events left by the line before would be counted
        // for this one.
        for (int32_t n : {kHumanA, kHumanB, kHumanC, kFoe}) ClearOrders(Obj(n));
        events_.events.clear();
        ProcessCommand(Fixture(c.line), c.slot);
        for (const auto& [unit, text] : c.lists) EXPECT_EQ(OrdersText(Obj(unit)), text) << "unit " << unit;
        const std::vector<int32_t> expected = c.event < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.event};
        EXPECT_EQ(CommandEvents(), expected);
    }
    // The receiver of "q" must be the sender's too.
    ProcessCommand(tcommandstring::From("000005>q0001:0003 to:0011,0012  par:0009 "), 0);
    // The line comes from slot 0, but its receiver 9 is the foe, so the foe must be left without
    // orders.
    EXPECT_EQ(Obj(kFoe)->orders, nullptr);
    // Marks may be set on units of any side, for the sender's side only.
    ProcessCommand(Fixture("mark_side2"), 1);
    // Slot 1 plays side 2, so the mark lands in entry 2. Entry 1 still reads -1, which also shows
    // that slot 0's attempt with the same line in the table above did nothing.
    EXPECT_EQ(Obj(kHumanA)->unsuitable[2], 0);
    EXPECT_EQ(Obj(kHumanA)->unsuitable[1], -1);
}

TEST_F(NetworkLines, DiplomacyAndOptionsOnlyForTheSendersSide) {
    const uint8_t before = SideAttitude[1][2];
    // The refused senders go first: after the accepted lines below, a wrongly accepted one could
    // no longer be told apart.
    ProcessCommand(Fixture("diplomacy_side1"), 1);
    ProcessCommand(Fixture("stand_ground_side1"), 1);
    ProcessCommand(Fixture("stand_ground_side1"), 2);
    EXPECT_EQ(SideAttitude[1][2], before);
    EXPECT_FALSE(GetSideGameOption(1, GO_PermanentStandGround));
    ProcessCommand(Fixture("diplomacy_side1"), 0);
    ProcessCommand(Fixture("stand_ground_side1"), 0);
    EXPECT_EQ(SideAttitude[1][2], kFriend);
    EXPECT_TRUE(GetSideGameOption(1, GO_PermanentStandGround));
}

TEST_F(NetworkLines, ReportsMustNameTheirSendersSlot) {
    GameTick = 1010;
    // The report names slot 1 but arrives from slot 0, so no record is opened. The same line from
    // slot 1 opens one.
    ProcessCommand(Fixture("sync_1005_slot1"), 0);
    EXPECT_EQ(SyncRecordCount(), 0);
    ProcessCommand(Fixture("sync_1005_slot1"), 1);
    EXPECT_EQ(SyncRecordCount(), 1);
    // The spectator's machine reports like every other.
    GamePlayers[2].present = true;
    ProcessCommand(tcommandstring::From("001005>:001005,0002,4000000000"), 2);
    ProcessCommand(Fixture("sync_1005_slot0"), 0);
    // Once the reports of slots 1, 2 and 0 are in, the record for tick 1005 is gone, and no
    // failure is held.
    EXPECT_EQ(SyncRecordCount(), 0);
    EXPECT_EQ(SyncFailure(), nullptr);
}

TEST_F(NetworkLines, ScriptLinesCommandEverySide) {
    // No slot is given here, so the default sender applies.
    ProcessCommand(Fixture("attack_others"));
    EXPECT_EQ(OrdersText(Obj(kHumanC)), "A:0,0,9,0,0");
    ProcessCommand(Fixture("tame"), kLocalSender);
    ProcessCommand(tcommandstring::From("000005>H0001:0009"));
    // Unit 9 is the foe that slot 0 could not reach in the first test; a line without a slot does
    // give it an order.
    EXPECT_EQ(OrdersText(Obj(kFoe)), "H:0,0,0,0,0");
}

} // namespace
} // namespace korv
