#include "multiplayer/server.h"
#include "multiplayer/session.h"
#include "multiplayer/tests/net_doubles.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

using namespace testing;

// The choice rests on what every machine knows alike: the lowest slot whose
// candidate speaks from its own address and was heard lately. Its claims
// (ticks, agreements) choose nothing: a peer could make them up.
TEST(Election, TheLowestSlotHeardLatelyWinsWhateverItClaims) {
    const NetAddress a = Peer(7);
    struct Case {
        const char* name;
        std::array<bool, 3> heard;   // announced at all
        std::array<uint32_t, 3> at;  // when
        int32_t chosen;
    } cases[] = {
        {"every slot heard", {true, true, true}, {6000, 6000, 6000}, 0},
        {"the host's slot silent", {false, true, true}, {0, 6000, 6000}, 1},
        {"a slot heard too long ago", {true, true, true}, {100, 6000, 6000}, 1},
        {"nobody", {false, false, false}, {0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        std::array<TMulti::TCandidate, kMaxPlayers> table{};
        for (size_t i = 0; i < 3; ++i)
            if (c.heard[i]) table[i] = {i == 2 ? 12 : 1, i == 2 ? 1000000 : 500, a, c.at[i]};
        EXPECT_EQ(ElectBestCandidate(table, 3, 7000), c.chosen) << c.name;
    }
    std::array<TMulti::TCandidate, kMaxPlayers> table{};
    table[2] = {5, 900, a, 7000};
    EXPECT_EQ(ElectBestCandidate(table, 2, 7000), -1); // beyond the player count
}

// The id of command `number` of player slot `slot`.
int32_t Id(int32_t slot, int32_t number) { return int32_t(uint32_t(slot + 1) << 28 | uint32_t(number)); }

// A migration server of slot 1 seeded with ticks 8..10; slot 0 was the host,
// slots 2 and 3 survive with it.
struct SeededMigration {
    SeededMigration() : server(port, clock, ServerIdentity{}) {
        server.DoStart();
        TServer::TMigrationSeed seed;
        seed.lastTick = 10;
        for (int32_t t : {8, 9, 10}) {
            ttickentry e{};
            e.tick = t;
            if (t == 10) e.id = Id(1, 1), e.SetText("last");
            seed.history.push_back(e);
        }
        for (int i = 0; i < 4; ++i) {
            TClientInfo c;
            c.address = Peer(i);
            c.key = rings[size_t(i)]->PublicKey();
            c.name = "P" + std::to_string(i);
            c.dropped = i == 0 ? 1 : 0;
            c.lastHeard = clock.Now();
            seed.clients.push_back(c);
        }
        seed.ownSlot = 1;
        seed.oldHostSlot = 0;
        seed.ownPending.push_back({Id(1, 5), 7, "mine"});
        server.SeedMigration(seed);
        server.DoTimer();
    }
    // Frame bytes sealed as the player's session seals them.
    void Deliver(int peer, const std::vector<uint8_t>& bytes) {
        const std::vector<uint8_t> sealed =
            SealWire(*rings[size_t(peer)], kRoleSession, {server.PublicKey(), kRoleServer}, bytes);
        server.DoReceive(Peer(peer), sealed.data(), int32_t(sealed.size()));
    }
    void Reply(int peer, int32_t lastTick) {
        CandidateReply r;
        r.lastTick = lastTick;
        Deliver(peer, Wire([&](tmultipacket& p) { Encode(p, r); }));
    }
    std::array<std::shared_ptr<TKeyring>, 4> rings = [] {
        std::array<std::shared_ptr<TKeyring>, 4> r;
        for (auto& k : r) k = std::make_shared<TKeyring>();
        return r;
    }();
    platform::ManualMsClock clock;
    RecordingPort port;
    TServer server;
};
class MigrationServer : public ::testing::Test, public SeededMigration {};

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

// Survivors ahead of the server hand over their ticks; at the take-over a
// command is kept only when the player it belongs to vouched for it (its
// own hand-over held it, or it is the server's own player's, still unseen),
// and a line of the server or of the lost host only when two survivors held it.
TEST_F(MigrationServer, TakesOnlyTheHandedCommandsTheirOwnersVouchFor) {
    Reply(1, 10);
    EXPECT_TRUE(port.To(Peer(1), kTickResendRequest).empty());
    Reply(2, 11);
    Reply(3, 11);
    int32_t after = 0;
    ASSERT_EQ(port.To(Peer(2), kTickResendRequest).size(), 1u);
    ASSERT_TRUE(DecodeInt32(port.To(Peer(2), kTickResendRequest)[0].Open(), after));
    EXPECT_EQ(after, 10);
    auto handOver = [&](int peer, std::vector<TickCommand> commands) {
        TickBatch b;
        b.firstTick = 10; // tick 10 again is skipped
        b.ticks = {TickEntry{}, JoinTick(commands)};
        Deliver(peer, Wire([&](tmultipacket& p) { Encode(p, b); }));
    };
    handOver(2, {{Id(2, 4), 1, "two"},
                 {Id(3, 1), 1, "forged for three"},
                 {0, 0, "1"},
                 {Id(0, 3), 1, "the lost host's"},
                 {Id(1, 5), 7, "mine"},
                 {Id(1, 6), 7, "forged for the server's player"}});
    handOver(3, {{Id(3, 1), 1, "three"}, {0, 0, "1"}});
    EXPECT_EQ(server.NextTick(), 10); // a hand-over moves nothing before the take-over
    server.TakeOver();
    server.DoTimer();
    EXPECT_EQ(server.NextTick(), 11);
    ttickentry* e = server.History().Get(server.History().Count() - 1);
    ASSERT_EQ(e->tick, 11);
    std::vector<std::string> texts;
    for (const TickCommand& c : SplitTick({false, e->Text(), e->id, e->time})) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"two", "1", "mine", "three"}));
    EXPECT_EQ(server.Refusals().Count(TRefusal::HandedCommandUnvouched), 3);
    // The player repeating a command taken here does not land it twice.
    Command again;
    again.id = Id(3, 1), again.text = "three";
    Deliver(3, Wire([&](tmultipacket& p) { Encode(p, again); }));
    EXPECT_EQ(server.History().Get(server.History().Count() - 1)->tick, 11);
}

// A survivor alone cannot make everyone play ticks nobody else holds: a
// run of empty ticks that only it hands over (and ticks past the window)
// is not taken; the ticks another survivor also held are.
TEST_F(MigrationServer, AHandedTickCountsOnlyWhenAnotherSurvivorOrItsOwnerConfirmsIt) {
    struct Case {
        const char* what;
        int32_t alone, shared; // empty ticks handed by slot 2 alone after those slot 3 holds too
        int32_t lastTaken;
    } cases[] = {{"one survivor's empty ticks", 349, 0, 10}, {"two survivors' ticks", 0, 4, 14},
                 {"shared, then one's", 300, 4, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeededMigration t;
        t.Reply(2, 10 + c.shared + c.alone);
        t.Reply(3, 10 + c.shared);
        TickBatch b;
        b.firstTick = 11;
        b.ticks.resize(size_t(c.shared + c.alone));
        t.Deliver(2, Wire([&](tmultipacket& p) { Encode(p, b); }));
        b.ticks.resize(size_t(c.shared));
        if (c.shared > 0) t.Deliver(3, Wire([&](tmultipacket& p) { Encode(p, b); }));
        t.server.TakeOver();
        t.server.DoTimer();
        EXPECT_EQ(t.server.History().Get(t.server.History().Count() - 1)->tick, c.lastTaken);
        EXPECT_EQ(t.server.Refusals().Count(TRefusal::HandedTickUnconfirmed), c.alone > 0 ? 1 : 0);
    }
    // Past the window nothing is held at all.
    Reply(2, 10 + TServer::kHandOverWindow + 50);
    for (int32_t first : {11, 11 + 300}) {
        TickBatch b;
        b.firstTick = first;
        b.ticks.resize(first == 11 ? 300 : 100);
        Deliver(2, Wire([&](tmultipacket& p) { Encode(p, b); }));
    }
    EXPECT_EQ(server.Refusals().Count(TRefusal::HandedTickOutOfWindow), 1);
}

// The new server's messages continue each player's numbering from what the
// player received of the old server's; a resend of those gives them empty.
TEST_F(MigrationServer, MessagesContinueThePlayersNumbering) {
    Reply(1, 10);
    CandidateReply r;
    r.lastTick = 10;
    r.messagesReceived = 7;
    Deliver(2, Wire([&](tmultipacket& p) { Encode(p, r); }));
    server.TakeOver();
    server.DoTimer();
    ServerMessage m;
    ASSERT_TRUE(port.Last(Peer(2), kServerMessage, m));
    EXPECT_EQ(m.index, 7);
    EXPECT_EQ(m.message.kind, kMsgNewHost);
    port.sent.clear();
    Deliver(2, Wire([](tmultipacket& p) { EncodeInt32(p, kMessageResendRequest, 6); }));
    const auto resent = port.To(Peer(2), kServerMessage);
    ASSERT_EQ(resent.size(), 2u);
    ASSERT_TRUE(Decode(resent[0].Open(), m));
    EXPECT_EQ(m.index, 6);
    EXPECT_EQ(m.message.text, "");
    ASSERT_TRUE(Decode(resent[1].Open(), m));
    EXPECT_EQ(m.index, 7);
    EXPECT_EQ(m.message.text, "P1");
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
    c.id = Id(2, 1);
    c.text = "cmd";
    Deliver(2, Wire([&](tmultipacket& p) { Encode(p, c); }));
    ttickentry* last = server.History().Get(server.History().Count() - 1);
    EXPECT_EQ(last->tick, 11);
    EXPECT_EQ(last->Text(), "cmd");
    EXPECT_EQ(server.History().Get(server.History().Count() - 2)->Text(), "last");
}

} // namespace
} // namespace korv::multiplayer
