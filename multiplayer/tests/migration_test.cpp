#include "multiplayer/server.h"
#include "multiplayer/session.h"
#include "multiplayer/signatures.h"
#include "multiplayer/tick_text.h"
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
    explicit SeededMigration(std::vector<int32_t> hosts = {0}) : server(port, clock, ServerIdentity{}) {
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
        seed.hosts = hosts;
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
    // A survivor hands over a batch of ticks from `first`, as the server of
    // slot `signer` signed it (with the key pair of slot `by`).
    void HandOver(int peer, int32_t first, std::vector<TickEntry> ticks, int signer = 0, int by = -1) {
        TickBatch b;
        b.firstTick = first;
        b.ticks = std::move(ticks);
        b.signer = uint8_t(signer);
        Deliver(peer, Wire([&](tmultipacket& p) {
            Encode(p, b);
            SignBatch(*rings[size_t(by < 0 ? signer : by)], p);
        }));
    }
    std::vector<std::string> TextsOf(int32_t tick) {
        const ttickentry* e = server.History().Get(tick - server.FirstTick());
        std::vector<std::string> texts;
        if (e->textLength > 0)
            for (const TickCommand& c : SplitTick({false, e->Text(), e->id, e->time})) texts.push_back(c.text);
        return texts;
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
    // The lost host hears it too (it follows the election to hear that it is
    // no member), but its agreement does not count.
    EXPECT_FALSE(port.To(Peer(0), kCandidateAnnounce).empty());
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

// Survivors ahead of the server hand over the ticks they hold as the old
// host signed them: the new server takes every one any survivor holds
// (whatever survivor it was), continues after the highest, and takes
// nothing that no server the players followed signed: not a batch the
// survivor signed itself, not one under the old host's slot that the old
// host did not sign. A later host's word stands over an earlier one's.
TEST_F(MigrationServer, TakesEveryTickTheOldHostSignedThatASurvivorHolds) {
    Reply(1, 10);
    EXPECT_TRUE(port.To(Peer(1), kTickResendRequest).empty());
    Reply(2, 13);
    Reply(3, 11);
    int32_t after = 0;
    ASSERT_EQ(port.To(Peer(2), kTickResendRequest).size(), 1u);
    ASSERT_TRUE(DecodeInt32(port.To(Peer(2), kTickResendRequest)[0].Open(), after));
    EXPECT_EQ(after, 10);
    const TickEntry left = JoinTick({{0, 0, "0"}});
    HandOver(3, 10, {TickEntry{}, JoinTick({{Id(3, 1), 1, "three"}})});
    HandOver(2, 11, {JoinTick({{Id(3, 1), 1, "three"}}), left, JoinTick({{Id(2, 4), 1, "two"}})});
    HandOver(3, 12, {JoinTick({{Id(0, 9), 1, "made up by three"}})}, 0, 3); // under slot 0, signed by 3
    HandOver(3, 12, {JoinTick({{Id(3, 2), 1, "three's own"}})}, 3);        // signed by 3: no host
    EXPECT_EQ(server.Refusals().Count(TRefusal::HandedTickUnsigned), 2);
    EXPECT_EQ(server.NextTick(), 10); // a hand-over moves nothing before the take-over
    server.TakeOver();
    server.DoTimer();
    EXPECT_EQ(server.State(), kStateRunning);
    EXPECT_EQ(server.NextTick(), 13);
    EXPECT_EQ(TextsOf(11), (std::vector<std::string>{"three"}));
    EXPECT_EQ(TextsOf(12), (std::vector<std::string>{"0"}));
    EXPECT_EQ(TextsOf(13), (std::vector<std::string>{"two"}));
    // The player repeating a command taken here does not land it twice.
    Command again;
    again.id = Id(3, 1), again.text = "three";
    Deliver(3, Wire([&](tmultipacket& p) { Encode(p, again); }));
    EXPECT_EQ(server.History().Get(server.History().Count() - 1)->tick, 13);

    // Slot 0 hosted, then slot 2: for a tick both signed, slot 2's word stands.
    SeededMigration t({0, 2});
    t.Reply(2, 11);
    t.Reply(3, 11);
    t.HandOver(3, 11, {JoinTick({{Id(0, 1), 1, "the first host's"}})}, 0);
    t.HandOver(2, 11, {JoinTick({{Id(2, 1), 1, "the later host's"}})}, 2);
    t.HandOver(3, 11, {JoinTick({{Id(0, 1), 1, "the first host's, again"}})}, 0);
    EXPECT_EQ(t.server.Refusals().Count(TRefusal::HandedTickTwoContents), 0);
    t.HandOver(2, 11, {JoinTick({{Id(2, 2), 1, "the later host's other"}})}, 2);
    EXPECT_EQ(t.server.Refusals().Count(TRefusal::HandedTickTwoContents), 1);
    t.server.TakeOver();
    t.server.DoTimer();
    EXPECT_EQ(t.TextsOf(11), (std::vector<std::string>{"the later host's"}));
}

// A survivor that says it holds ticks beyond those handed over may hold
// them from the old host: the take-over waits for them (asking again), and
// after its wait goes on after the last tick it can prove; ticks past the
// window are not held at all.
TEST_F(MigrationServer, TheTakeOverWaitsAWhileForTheTicksASurvivorSaysItHolds) {
    Reply(1, 10);
    Reply(2, 14);
    HandOver(2, 11, {TickEntry{}, TickEntry{}}); // 11, 12 of 14
    server.TakeOver();
    server.DoTimer();
    EXPECT_EQ(server.State(), kStateHostChange);
    clock.Advance(TServer::kHandOverAskMs);
    server.DoTimer();
    EXPECT_EQ(port.To(Peer(2), kTickResendRequest).size(), 2u);
    clock.Advance(TServer::kHandOverWaitMs);
    server.DoTimer();
    EXPECT_EQ(server.State(), kStateRunning);
    EXPECT_EQ(server.NextTick(), 12);
    EXPECT_EQ(server.Refusals().Count(TRefusal::HandedTickUnproven), 1);

    // Handed over in time: taken without waiting longer.
    SeededMigration t;
    t.Reply(2, 12);
    t.server.TakeOver();
    t.server.DoTimer();
    EXPECT_EQ(t.server.State(), kStateHostChange);
    t.HandOver(2, 11, {TickEntry{}, TickEntry{}});
    t.server.DoTimer();
    EXPECT_EQ(t.server.State(), kStateRunning);
    EXPECT_EQ(t.server.NextTick(), 12);

    // Past the window nothing is held at all.
    SeededMigration w;
    w.Reply(2, 10 + TServer::kHandOverWindow + 50);
    w.HandOver(2, 11, std::vector<TickEntry>(300));
    w.HandOver(2, 11 + 300, std::vector<TickEntry>(100));
    EXPECT_EQ(w.server.Refusals().Count(TRefusal::HandedTickOutOfWindow), 1);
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
