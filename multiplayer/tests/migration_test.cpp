#include "multiplayer/server.h"
#include "multiplayer/session.h"
#include "multiplayer/tests/net_doubles.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

using namespace testing;

TEST(Election, ALaterCandidateWinsOnlyWithAGreaterTickAndMoreAgreements) {
    struct Case {
        const char* name;
        std::array<int32_t, 3> ticks, agreements;
        int32_t chosen;
    } cases[] = {
        {"equal agreements keep the first", {500, 503, 503}, {2, 2, 2}, 0},
        {"more agreements and a later tick", {500, 503, 503}, {2, 3, 3}, 1},
        {"more agreements alone", {500, 500, 500}, {1, 2, 3}, 0},
        {"nobody agrees", {500, 503, 503}, {0, 0, 0}, -1},
        {"a silent slot first", {0, 503, 504}, {0, 2, 2}, 1},
    };
    for (const Case& c : cases) {
        std::array<TMulti::TCandidate, kMaxPlayers> table{};
        for (size_t i = 0; i < 3; ++i) table[i].nextTick = c.ticks[i], table[i].agreements = c.agreements[i];
        EXPECT_EQ(ElectBestCandidate(table, 3), c.chosen) << c.name;
    }
    std::array<TMulti::TCandidate, kMaxPlayers> table{};
    table[2] = {5, 900, {}};
    EXPECT_EQ(ElectBestCandidate(table, 2), -1); // beyond the player count
}

// A migration server of slot 1 seeded with ticks 8..10; slot 0 was the host.
class MigrationServer : public ::testing::Test {
protected:
    MigrationServer() : server(port, clock, ServerIdentity{}) {
        server.DoStart();
        TServer::TMigrationSeed seed;
        seed.lastTick = 10;
        for (int32_t t : {8, 9, 10}) {
            ttickentry e{};
            e.tick = t;
            if (t == 10) e.id = int32_t(2u << 28 | 1u), e.SetText("last");
            seed.history.push_back(e);
        }
        for (int i = 0; i < 3; ++i) {
            TClientInfo c;
            c.address = Peer(i);
            c.name = "P" + std::to_string(i);
            c.dropped = i == 0 ? 1 : 0;
            c.lastHeard = clock.Now();
            seed.clients.push_back(c);
        }
        seed.ownSlot = 1;
        seed.oldHostSlot = 0;
        server.SeedMigration(seed);
        server.DoTimer();
    }
    void Deliver(int peer, const std::vector<uint8_t>& bytes) {
        server.DoReceive(Peer(peer), bytes.data(), int32_t(bytes.size()));
    }
    void Reply(int peer, int32_t lastTick) {
        CandidateReply r;
        r.lastTick = lastTick;
        Deliver(peer, Wire([&](tmultipacket& p) { Encode(p, r); }));
    }
    platform::ManualMsClock clock;
    RecordingPort port;
    TServer server;
};

TEST_F(MigrationServer, AnnouncesItselfWithItsAgreementsToEveryPlayerLeft) {
    EXPECT_EQ(server.State(), kStateHostChange);
    EXPECT_TRUE(port.To(Peer(0), kCandidateAnnounce).empty());
    CandidateAnnounce a;
    ASSERT_TRUE(port.Last(Peer(2), kCandidateAnnounce, a));
    EXPECT_EQ(a.slot, 1);
    EXPECT_EQ(a.answered, 0);
    EXPECT_EQ(a.nextTick, 10);
    Reply(1, 10);
    Reply(2, 10);
    server.DoTimer();
    ASSERT_TRUE(port.Last(Peer(2), kCandidateAnnounce, a));
    EXPECT_EQ(a.answered, 2);
    // A vote for another slot takes the agreement back.
    Deliver(2, Wire([](tmultipacket& p) { EncodeInt32(p, kVote, 2); }));
    server.DoTimer();
    ASSERT_TRUE(port.Last(Peer(1), kCandidateAnnounce, a));
    EXPECT_EQ(a.answered, 1);
}

TEST_F(MigrationServer, TakesTheTicksASurvivorHoldsBeyondItsHistory) {
    Reply(1, 10);
    EXPECT_TRUE(port.To(Peer(1), kTickResendRequest).empty());
    Reply(2, 12);
    ASSERT_EQ(port.To(Peer(2), kTickResendRequest).size(), 1u);
    int32_t after = 0;
    ASSERT_TRUE(DecodeInt32(port.To(Peer(2), kTickResendRequest)[0].Open(), after));
    EXPECT_EQ(after, 10);
    TickBatch b;
    b.firstTick = 10; // tick 10 again is skipped
    b.ticks.resize(3);
    b.ticks[2].empty = false, b.ticks[2].text = "twelve", b.ticks[2].id = int32_t(3u << 28 | 4u);
    Deliver(2, Wire([&](tmultipacket& p) { Encode(p, b); }));
    EXPECT_EQ(server.FirstTick() + server.History().Count() - 1, 12);
    EXPECT_EQ(server.History().Get(server.History().Count() - 1)->Text(), "twelve");
    EXPECT_EQ(server.NextTick(), 12);
}

TEST_F(MigrationServer, AfterTheTakeOverANewCommandOpensTheNextTick) {
    Reply(1, 10);
    Reply(2, 10);
    server.TakeOver();
    server.DoTimer();
    EXPECT_EQ(server.State(), kStateRunning);
    ServerMessage m;
    ASSERT_TRUE(port.Last(Peer(2), kServerMessage, m));
    EXPECT_EQ(m.message.kind, kMsgNewHost);
    EXPECT_EQ(m.message.text, "P1");
    // The seeded tick 10 counts as sent: the command is not merged into it.
    Command c;
    c.id = int32_t(3u << 28 | 1u);
    c.text = "cmd";
    Deliver(2, Wire([&](tmultipacket& p) { Encode(p, c); }));
    ttickentry* last = server.History().Get(server.History().Count() - 1);
    EXPECT_EQ(last->tick, 11);
    EXPECT_EQ(last->Text(), "cmd");
    EXPECT_EQ(server.History().Get(server.History().Count() - 2)->Text(), "last");
}

} // namespace
} // namespace korv::multiplayer
