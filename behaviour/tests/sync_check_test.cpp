#include "behaviour/sync_check.h"

#include "behaviour/tests/command_world.h"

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

TEST_F(SyncCheck, AReportOver2100TicksLateLatchesOnAnyLaterReport) {
    GameTick = 1010;
    Report("sync_1005_slot0");
    GameTick = 3105;
    EXPECT_EQ(Report("sync_2000_slot0"), TSyncResult::Waiting);
    GameTick = 3106;
    EXPECT_EQ(Report("sync_2000_slot0"), TSyncResult::Latched);
    ASSERT_NE(SyncFailure(), nullptr);
    EXPECT_EQ(SyncFailure()->tick, 1005);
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
