#include "behaviour/sync_check.h"

#include "behaviour/tests/command_world.h"

#include <cstdio>

namespace korv {
namespace {

class SyncCheck : public CommandWorld {
protected:
    void SetUp() override {
        CommandWorld::SetUp();
        MultiplayerGame = 1;
        GamePlayers = {{u"A", 1, 0, false, false}, {u"B", 2, 0, false, false}};
    }
    static TSyncResult Report(const tcommandstring& line) {
        TCommandReader r(line);
        r.ReadTick();
        r.Skip(2);
        return process_multiplayer_crc(line, r);
    }
    static TSyncResult Report(const char* name) { return Report(Fixture(name)); }
};

TEST_F(SyncCheck, AgreeingReportsFreeTheirRecord) {
    GameTick = 1010;
    EXPECT_EQ(Report("sync_1005_slot0"), TSyncResult::Waiting);
    EXPECT_EQ(SyncRecordCount(), 1);
    EXPECT_EQ(Report("sync_1005_slot0"), TSyncResult::Waiting); // a repeated report overwrites
    EXPECT_EQ(Report("sync_1005_slot1"), TSyncResult::Agreed);
    EXPECT_EQ(SyncRecordCount(), 0);
    EXPECT_EQ(SyncFailure(), nullptr);
    EXPECT_FALSE(SyncLossRecorded());
}

TEST_F(SyncCheck, AMismatchLatchesAndLaterReportsAreIgnored) {
    GameTick = 1010;
    Report("sync_1005_slot0");
    EXPECT_EQ(Report("sync_1005_slot1_other"), TSyncResult::Latched);
    ASSERT_NE(SyncFailure(), nullptr);
    EXPECT_EQ(SyncFailure()->tick, 1005);
    EXPECT_EQ(Report("sync_2000_slot0"), TSyncResult::Ignored);
    EXPECT_EQ(SyncRecordCount(), 1);
    // The loss stays recorded when the latch is cleared, until the next reset.
    ClearSyncFailure();
    EXPECT_TRUE(SyncLossRecorded());
    ResetSyncCheck();
    EXPECT_EQ(SyncFailure(), nullptr);
    EXPECT_EQ(SyncRecordCount(), 0);
    EXPECT_FALSE(SyncLossRecorded());
}

// Values A, B, A from three players: a machine of the majority marks slot
// 1 as out of step and latches nothing (no loss on its screen, none
// recorded); the machine of slot 1 latches. Two players that differ have no
// strict majority: each latches.
TEST_F(SyncCheck, AReportAgainstAStrictMajorityMarksItsPlayerOnly) {
    struct Case {
        int32_t players, own;
        TSyncResult result;
        uint32_t outvoted;
    } cases[] = {{3, 0, TSyncResult::Outvoted, 0x2}, {3, 2, TSyncResult::Outvoted, 0x2}, {3, 1, TSyncResult::Latched, 0},
                 {2, 0, TSyncResult::Latched, 0}, {3, -1, TSyncResult::Latched, 0}};
    const uint32_t values[3] = {5, 6, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        ResetSyncCheck();
        GamePlayers.resize(size_t(c.players), GamePlayers[0]);
        SyncOwnSlot = c.own;
        GameTick = 1010;
        TSyncResult last = TSyncResult::Ignored;
        for (int32_t slot = 0; slot < c.players; ++slot) {
            char text[40];
            std::snprintf(text, sizeof text, "%06d>:%06d,%04d,%010u", 1000, 1000, slot, values[slot]);
            last = Report(tcommandstring::From(text));
        }
        EXPECT_EQ(last, c.result);
        EXPECT_EQ(SyncOutvotedSlots(), c.outvoted);
        EXPECT_EQ(SyncFailure() != nullptr, c.result == TSyncResult::Latched);
        EXPECT_EQ(SyncLossRecorded(), c.result == TSyncResult::Latched);
    }
    SyncOwnSlot = -1;
    ResetSyncCheck();
}

// A player that sends no check value holds a record up for 2100 ticks at
// most; then the record is judged on the reports it holds: agreeing ones
// are no loss of synchronisation, differing ones are.
TEST_F(SyncCheck, ARecordWaitsAt2100TicksForASilentPlayer) {
    GamePlayers.push_back({u"C", 3, 0, false, false});
    auto line = [](int32_t tick, int32_t slot, uint32_t value) {
        char text[40];
        std::snprintf(text, sizeof text, "%06d>:%06d,%04d,%010u", tick, tick, slot, value);
        return Report(tcommandstring::From(text));
    };
    GameTick = 1010;
    line(1005, 0, 7);
    line(1005, 1, 7);
    GameTick = 3106;
    EXPECT_EQ(line(2000, 0, 5), TSyncResult::Waiting);
    EXPECT_EQ(SyncFailure(), nullptr);
    EXPECT_EQ(SyncRecordCount(), 1); // the record of 1005 is gone
    GameTick = 4101;
    EXPECT_EQ(line(2000, 1, 5), TSyncResult::Agreed); // slot 2 never reported
    EXPECT_EQ(SyncRecordCount(), 0);
    line(4100, 0, 1);
    EXPECT_EQ(line(4100, 1, 2), TSyncResult::Waiting); // slot 2 awaited
    GameTick = 6201;
    EXPECT_EQ(line(6200, 0, 1), TSyncResult::Latched);
    ASSERT_NE(SyncFailure(), nullptr);
    EXPECT_EQ(SyncFailure()->tick, 4100);
}

TEST_F(SyncCheck, AbsentSlotsAreNeverAwaitedAndTwelvePlayersFit) {
    GamePlayers.resize(12, TGamePlayer{u"P", 1, 0, false, false});
    for (int32_t s = 2; s < 12; ++s) GamePlayers[s].present = s != 11;
    GameTick = 1010;
    for (int32_t s = 0; s < 11; ++s) {
        char text[40];
        std::snprintf(text, sizeof text, "001005>:001005,%04d,0000000042", s);
        EXPECT_EQ(Report(tcommandstring::From(text)), s < 10 ? TSyncResult::Waiting : TSyncResult::Agreed);
    }
    EXPECT_EQ(Report("sync_bad_slot"), TSyncResult::Waiting); // slot 5 of 12 is a player
    GamePlayers.resize(2);
    ResetSyncCheck();
    EXPECT_EQ(Report("sync_bad_slot"), TSyncResult::Ignored); // slot 5 of 2 is not
    EXPECT_EQ(SyncRecordCount(), 0);
}

TEST_F(SyncCheck, TicksPast999999AndMalformedReports) {
    GameTick = 1234570;
    EXPECT_EQ(Report("sync_big_tick"), TSyncResult::Waiting);
    EXPECT_EQ(SyncRecords()->tick, 1234567);
    for (const char* bad : {"sync_short", "sync_letters", "sync_value_range"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Report(bad), TSyncResult::Malformed);
    }
    EXPECT_EQ(SyncRecordCount(), 1);
    EXPECT_EQ(SyncErrorText(Fixture("sync_short"), 28, "x"),
              "process_multiplayer_crc - S:=" + Fixture("sync_short").Str() + " Index:=28 Reported Error: x");
}

} // namespace
} // namespace korv
