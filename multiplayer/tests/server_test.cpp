#include "multiplayer/server.h"

#include "multiplayer/server_lines.h"
#include "multiplayer/tests/net_doubles.h"
#include "multiplayer/wire.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

using namespace testing;

class ServerTest : public ::testing::Test {
protected:
    ServerTest() : server(port, clock, Identity(rings)) { server.DoStart(); }

    // Each peer's key pair; peer 0's is the host's own.
    struct Rings {
        Rings() {
            for (auto& r : of) r = std::make_shared<TKeyring>();
        }
        std::array<std::shared_ptr<TKeyring>, 16> of;
    };
    static ServerIdentity Identity(const Rings& rings) {
        ServerIdentity id;
        id.hostKey = rings.of[0]->PublicKey();
        id.password = "Secret";
        id.modName = "mymod";
        id.modVersion = 1.5f;
        id.modChecksum = 77;
        return id;
    }
    JoinRequest Request(const std::string& name, bool host = false) {
        JoinRequest r;
        r.name = name;
        r.host = host ? 1 : 0;
        r.modName = "mymod";
        r.modVersion = 1.5f;
        r.modChecksum = 77;
        r.password = "Secret";
        r.server = platform::MakeIpAddress(0xC0A80105, 27963);
        return r;
    }
    // Delivers frame bytes as the peer sends them: sealed under its key, but
    // for the open kinds (a guest's join among them; the host's is sealed).
    void Deliver(int peer, const std::vector<uint8_t>& bytes) {
        const uint8_t kind = bytes.size() > 7 ? bytes[7] : 0;
        if (OpenKind(kind) && !(kind == kJoin && peer == 0)) {
            DeliverRaw(peer, bytes);
            return;
        }
        DeliverRaw(peer, SealWire(*rings.of[size_t(peer)], kRoleSession, ServerPeer(peer), bytes));
    }
    // The server as the peer's session seals for it: a guest's link is bound to its join.
    TPeerKey ServerPeer(int peer) const { return {server.PublicKey(), kRoleServer, bindings[size_t(peer)]}; }
    void DeliverRaw(int peer, const std::vector<uint8_t>& bytes) {
        server.DoReceive(Peer(peer), bytes.data(), int32_t(bytes.size()));
    }
    // A join under the peer's own key (a fresh nonce each time), as a
    // session makes it: once more with the cookie after a "busy", and an
    // accepted guest proves its key with its first sealed datagram (a
    // keep-alive), unless `prove` is false.
    int JoinAs(int peer, JoinRequest r, bool prove = true) {
        r.key = rings.of[size_t(peer)]->PublicKey();
        r.nonce = {};
        r.nonce[0] = uint8_t(peer);
        r.nonce[1] = uint8_t(++nonces);
        JoinResult res;
        for (int attempt = 0; attempt < 2; ++attempt) {
            size_t before = port.To(Peer(peer), kJoinResult).size();
            Deliver(peer, Wire([&](tmultipacket& p) { Encode(p, r); }));
            auto answers = port.To(Peer(peer), kJoinResult);
            if (answers.size() == before) {
                return -1;
            }
            EXPECT_TRUE(Decode(answers.back().Open(), res));
            if (res.result != kJoinBusy) break;
            EXPECT_FALSE(answers.back().Sealed());
            r.cookie = res.serverNonce;
        }
        if (res.result == kJoinAccepted && peer != 0) {
            EXPECT_EQ(res.joinerNonce, r.nonce);
            bindings[size_t(peer)] = JoinBinding(r.nonce, res.serverNonce);
            // (A players request: unlike a session's keep-alive or a keys
            // request it takes none of the status replies' rate.)
            if (prove) Deliver(peer, Wire([](tmultipacket& p) { EncodeEmpty(p, kPlayersRequest); }));
        }
        lastJoin = r;
        return res.result;
    }
    // Host on peer 0 and guests on peers 1..n.
    void Players(int guests) {
        ASSERT_EQ(JoinAs(0, Request("Host", true)), 0);
        for (int i = 1; i <= guests; ++i) {
            ASSERT_EQ(JoinAs(i, Request(std::string("G").append(std::to_string(i)))), 0);
        }
    }
    void Setting(int peer, uint8_t sub, int32_t a, int32_t b = 0, int32_t target = 0, std::string text = {}) {
        SettingChange s;
        s.subKind = sub;
        s.sequence = ++sequence[peer];
        s.a = a, s.b = b, s.target = target, s.text = std::move(text);
        Deliver(peer, Wire([&](tmultipacket& p) { Encode(p, s); }));
    }
    // A keep-alive that confirms the server's current versions.
    Status StatusOf(int peer) {
        KeepAlive k;
        k.playersVersion = k.shownPlayersVersion = server.PlayersVersion();
        k.optionsVersion = server.OptionsVersion();
        Deliver(peer, Wire([&](tmultipacket& p) { Encode(p, k); }));
        Status s;
        EXPECT_TRUE(port.Last(Peer(peer), kStatus, s));
        return s;
    }
    void ChatFrom(int peer, const std::string& text) {
        Chat c;
        c.sequence = chats[peer]++;
        c.text = text;
        Deliver(peer, Wire([&](tmultipacket& p) { Encode(p, c); }));
    }
    const TClientInfo& Client(size_t i) { return server.Clients()[i]; }
    // Host and guests, all confirmed, the game running.
    void Running(int guests) {
        Players(guests);
        for (int i = 0; i <= guests; ++i) {
            StatusOf(i);
        }
        Deliver(0, Wire([](tmultipacket& p) { EncodeByte(p, kStart, 1); }));
        ASSERT_EQ(server.State(), kStateRunning);
    }
    void CommandFrom(int peer, const std::string& text, int32_t slot = -1) {
        Command c;
        c.id = int32_t(uint32_t((slot < 0 ? peer : slot) + 1) << 28 | uint32_t(++commands[peer]));
        c.time = 100;
        c.text = text;
        Deliver(peer, Wire([&](tmultipacket& p) { Encode(p, c); }));
    }
    std::vector<TickBatch> Batches(int peer) {
        std::vector<TickBatch> out;
        for (const Sent& s : port.To(Peer(peer), kTickBatch)) {
            TickBatch b;
            EXPECT_TRUE(Decode(s.Open(), b));
            out.push_back(b);
        }
        return out;
    }
    void KeepAliveWithBacklog(int peer, int32_t backlog) {
        KeepAlive k;
        k.backlog = backlog;
        Deliver(peer, Wire([&](tmultipacket& p) { Encode(p, k); }));
    }

    Rings rings;
    std::array<platform::SealBinding, 16> bindings{};
    int nonces = 0;
    JoinRequest lastJoin;
    platform::ManualMsClock clock;
    RecordingPort port;
    TServer server;
    int sequence[16] = {};
    int chats[16] = {};
    int commands[16] = {};
};

TEST_F(ServerTest, TheFirstJoinNeedsTheHostFlag) {
    EXPECT_EQ(JoinAs(1, Request("Early")), -1);
    EXPECT_TRUE(server.Clients().empty());
    EXPECT_EQ(JoinAs(0, Request("Host", true)), 0);
}

// The host's slot is its own program's: a join with the host flag from the
// network (open, or sealed under any other key, from any address, the
// host's own among them) takes nothing, however early it comes.
TEST_F(ServerTest, OnlyTheHostsOwnProgramJoinsWithTheHostFlag) {
    JoinRequest forged = Request("Intruder", true);
    forged.key = rings.of[5]->PublicKey();
    const std::vector<uint8_t> frame = Wire([&](tmultipacket& p) { Encode(p, forged); });
    DeliverRaw(5, frame);
    DeliverRaw(0, frame);
    DeliverRaw(5, SealWire(*rings.of[5], kRoleSession, {server.PublicKey(), kRoleServer}, frame));
    EXPECT_TRUE(server.Clients().empty());
    EXPECT_TRUE(port.To(Peer(5), kJoinResult).empty());
    EXPECT_EQ(server.Refusals().Count(TRefusal::HostFlagFromNetwork), 2);
    EXPECT_EQ(JoinAs(0, Request("Host", true)), 0);
    ASSERT_EQ(server.Clients().size(), 1u);
    EXPECT_EQ(server.Clients()[0].name, "Host");
    JoinResult answer;
    ASSERT_TRUE(port.Last(Peer(0), kJoinResult, answer));
    EXPECT_EQ(answer.key, server.PublicKey());
    EXPECT_TRUE(port.To(Peer(0), kJoinResult).back().Sealed());
}

// After the join every datagram of a player proves itself: one under
// another key from the player's address, one sealed again (a replay), and an
// open one of a kind that must be sealed are refused and counted, and change
// nothing.
TEST_F(ServerTest, ADatagramThatDoesNotProveItsSenderIsRefused) {
    Players(1);
    SettingChange rename;
    rename.subKind = 0;
    rename.sequence = 1;
    rename.text = "Forged";
    const std::vector<uint8_t> frame = Wire([&](tmultipacket& p) { Encode(p, rename); });
    const std::vector<uint8_t> sealed = SealWire(*rings.of[1], kRoleSession, ServerPeer(1), frame);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        TRefusal refusal;
    } cases[] = {
        {"another key", SealWire(*rings.of[7], kRoleSession, {server.PublicKey(), kRoleServer}, frame), TRefusal::TagFailed},
        {"open", frame, TRefusal::UnsealedKind},
        {"another counter", [&] { auto b = sealed; b[frame.size()] ^= 1; return b; }(), TRefusal::TagFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t before = server.Refusals().Count(c.refusal);
        DeliverRaw(1, c.bytes);
        EXPECT_EQ(server.Refusals().Count(c.refusal), before + 1);
        EXPECT_EQ(Client(1).name, "G1");
    }
    DeliverRaw(1, sealed);
    EXPECT_EQ(Client(1).name, "Forged");
    rename.sequence = 2;
    rename.text = "Again";
    const int64_t before = server.Refusals().Count(TRefusal::TagFailed);
    DeliverRaw(1, sealed);
    EXPECT_EQ(server.Refusals().Count(TRefusal::TagFailed), before + 1);
    EXPECT_EQ(Client(1).lastSetting, 1);
}

// Joins come at most a few at a time from one address: a stranger's join
// and leave cycles fill no list, and past its rate it hears "busy".
TEST_F(ServerTest, JoinsAreRateLimitedPerAddress) {
    Players(0);
    int admitted = 0;
    for (int i = 0; i < 20; ++i) {
        if (JoinAs(1, Request("Churn")) == 0) ++admitted;
        Deliver(1, Wire([](tmultipacket& p) { EncodeEmpty(p, kLeave); }));
    }
    EXPECT_EQ(admitted, TServer::kJoinBurst);
    EXPECT_GT(server.Refusals().Count(TRefusal::JoinBusy), 0);
    clock.Advance(60000 / TServer::kJoinsPerMinute);
    EXPECT_EQ(JoinAs(1, Request("Later")), 0);
}

TEST_F(ServerTest, JoinChecksInOrder) {
    Players(0);
    // Each case fails one check and every check after it: the first decides.
    struct Case {
        const char* what;
        int32_t protocol;
        const char* mod;
        float modVersion;
        int32_t checksum;
        const char* password;
        int result;
    } cases[] = {
        {"protocol", kProtocolVersion - 1, "x", 9, 1, "x", 5},
        {"mod", kProtocolVersion, "other", 9, 1, "x", 6},
        {"mod version", kProtocolVersion, "mymod", 2, 1, "x", 7},
        {"checksum", kProtocolVersion, "mymod", 1.5f, 1, "x", 8},
        {"password case", kProtocolVersion, "mymod", 1.5f, 77, "secret", 10},
    };
    int peer = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JoinRequest r = Request("G");
        r.protocol = c.protocol;
        r.modName = c.mod;
        r.modVersion = c.modVersion;
        r.modChecksum = c.checksum;
        r.password = c.password;
        EXPECT_EQ(JoinAs(peer++, r), c.result);
    }
    JoinResult res;
    ASSERT_TRUE(port.Last(Peer(2), kJoinResult, res));
    EXPECT_EQ(res.modName, "mymod");
    EXPECT_EQ(server.Clients().size(), 1u);
}

// A join in an earlier wire format (the game's own of protocol 37, and 38's
// with the key but without the nonce and cookie) hears open, in the form
// the earlier programs read, that its version differs.
TEST_F(ServerTest, AJoinOfAnEarlierFormatHearsThatItsVersionDiffers) {
    Players(0);
    const struct {
        int32_t protocol, bytes;
    } earlier[] = {{37, 101}, {38, 133}};
    int peer = 1;
    for (const auto& e : earlier) {
        SCOPED_TRACE(e.protocol);
        Deliver(peer, Wire([&](tmultipacket& p) {
                    StartPacket(p, kJoin);
                    Writer w(p);
                    w.I32(e.protocol);
                    w.Zeros(size_t(e.bytes) - 4);
                }));
        const auto answers = port.To(Peer(peer++), kJoinResult);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].Sealed());
        const Frame f = answers[0].Open();
        ASSERT_EQ(f.length, 22);
        EXPECT_EQ(f.payload[0], kJoinProtocol);
    }
    EXPECT_EQ(server.Clients().size(), 1u);
}

// The server info's capacity in the lobby is what the host's map takes once
// the host's lobby has said so for the lobby's map (12 before, and for
// another map); never below the players listed, never above 12; in a game
// the players listed.
TEST_F(ServerTest, TheServerInfoGivesTheMapsCapacityInTheLobby) {
    Players(2);
    auto info = [&](int peer) {
        Deliver(peer, Wire([](tmultipacket& p) { EncodeEmpty(p, kInfoQuery); }));
        ServerInfo m;
        EXPECT_TRUE(port.Last(Peer(peer), kInfoReply, m));
        return std::pair<int, int>(m.players, m.capacity);
    };
    using P = std::pair<int, int>;
    EXPECT_EQ(info(9), P(3, 12)) << "no map chosen";
    server.SetMapCapacity("Crossroads\\Duel", 4);
    EXPECT_EQ(info(9), P(3, 12)) << "the lobby's map is not that one yet";
    Setting(0, 10, 0, 0, 0, "Crossroads\\Duel");
    EXPECT_EQ(info(9), P(3, 4));
    server.SetMapCapacity("Crossroads\\Duel", 2);
    EXPECT_EQ(info(9), P(3, 3)) << "more players than the map takes";
    server.SetMapCapacity("Crossroads\\Duel", 20);
    EXPECT_EQ(info(9), P(3, 12));
    Setting(0, 10, 0, 0, 0, "Valley\\Duel");
    EXPECT_EQ(info(9), P(3, 12)) << "another map";
    server.SetMapCapacity("Valley\\Duel", 4);
    for (int i = 0; i <= 2; ++i) StatusOf(i);
    Deliver(0, Wire([](tmultipacket& p) { EncodeByte(p, kStart, 1); }));
    ASSERT_EQ(server.State(), kStateRunning);
    EXPECT_EQ(info(9), P(3, 3));
}

TEST_F(ServerTest, FullLockedAndStartedGamesRefuse) {
    Players(11);
    EXPECT_EQ(JoinAs(12, Request("Thirteenth")), 1);
    Setting(0, 13, Client(11).id);
    Setting(0, 12, 1);
    EXPECT_EQ(JoinAs(12, Request("Late")), 2);
    Setting(0, 12, 0);
    server.DoTimer(); // nobody silent yet
    for (int i = 0; i <= 10; ++i) {
        StatusOf(i);
    }
    Deliver(0, Wire([](tmultipacket& p) { EncodeByte(p, kStart, 1); }));
    ASSERT_EQ(server.State(), kStateRunning);
    EXPECT_EQ(JoinAs(12, Request("Late")), 3);
}

TEST_F(ServerTest, ARepeatedJoinIsAcceptedOnce) {
    Players(1);
    // Another try of the same join (its answer lost): the same answer again.
    Deliver(1, Wire([&](tmultipacket& p) { Encode(p, lastJoin); }));
    const std::vector<Sent> answers = port.To(Peer(1), kJoinResult);
    ASSERT_EQ(answers.size(), 2u);
    JoinResult a, b;
    ASSERT_TRUE(Decode(answers[0].Open(), a));
    ASSERT_TRUE(Decode(answers[1].Open(), b));
    EXPECT_EQ(b.result, kJoinAccepted);
    EXPECT_EQ(b.serverNonce, a.serverNonce);
    EXPECT_EQ(server.Clients().size(), 2u);
}

// A guest's join is accepted, sealed under a link bound to the join (its
// nonce and the server's), and the guest becomes a player only with its
// first datagram sealed under that link: whoever joined under a key it does
// not hold is never a player. A join that never proves itself goes.
TEST_F(ServerTest, AJoinBecomesAPlayerOnlyWhenItProvesItsKey) {
    Players(0);
    ASSERT_EQ(JoinAs(1, Request("G1"), false), 0);
    EXPECT_TRUE(port.To(Peer(1), kJoinResult).back().Sealed());
    EXPECT_EQ(server.Clients().size(), 1u) << "pending";
    EXPECT_EQ(server.PlayersVersion(), 1);
    const std::vector<uint8_t> keepAlive = Wire([](tmultipacket& p) { Encode(p, KeepAlive{}); });
    // Under the link of the key pairs alone, or of another join: refused.
    DeliverRaw(1, SealWire(*rings.of[1], kRoleSession, {server.PublicKey(), kRoleServer}, keepAlive));
    platform::SealBinding other = bindings[1];
    other[0] ^= 1;
    DeliverRaw(1, SealWire(*rings.of[1], kRoleSession, {server.PublicKey(), kRoleServer, other}, keepAlive));
    EXPECT_EQ(server.Clients().size(), 1u);
    Deliver(1, keepAlive);
    ASSERT_EQ(server.Clients().size(), 2u);
    EXPECT_EQ(Client(1).name, "G1");
    Status st;
    EXPECT_TRUE(port.Last(Peer(1), kStatus, st));
    EXPECT_EQ(st.member, 1);
    // A join that never proves itself.
    ASSERT_EQ(JoinAs(2, Request("G2"), false), 0);
    clock.Advance(TServer::kPendingJoinMs + 1);
    StatusOf(0);
    StatusOf(1);
    server.DoTimer();
    EXPECT_EQ(server.Refusals().Count(TRefusal::JoinUnproven), 1);
    Deliver(2, keepAlive);
    EXPECT_EQ(server.Clients().size(), 2u);
}

// A key is one player's: a stranger that joins under a player's public key
// (every player reads all keys) is refused without an answer, so nothing
// the server seals for it is valid for the player; the stranger's own key joins.
TEST_F(ServerTest, AJoinUnderAPlayersKeyIsRefused) {
    Players(1);
    JoinRequest clone = Request("Clone");
    clone.key = rings.of[1]->PublicKey();
    DeliverRaw(5, Wire([&](tmultipacket& p) { Encode(p, clone); }));
    EXPECT_TRUE(port.To(Peer(5), kJoinResult).empty());
    EXPECT_EQ(server.Refusals().Count(TRefusal::JoinKeyHeld), 1);
    clone.key = rings.of[0]->PublicKey(); // the host's
    DeliverRaw(5, Wire([&](tmultipacket& p) { Encode(p, clone); }));
    EXPECT_EQ(server.Refusals().Count(TRefusal::JoinKeyHeld), 2);
    EXPECT_EQ(server.Clients().size(), 2u);
    EXPECT_EQ(JoinAs(5, Request("Own")), 0);
    EXPECT_EQ(server.Clients().size(), 3u);
}

// Hundreds of refused joins under fresh keys leave no link behind: the
// players' links keep their replay windows (a captured datagram stays
// refused) and the keyring holds no more links than before.
TEST_F(ServerTest, RefusedJoinsEvictNoPlayersLink) {
    Players(1);
    SettingChange rename;
    rename.subKind = 0;
    rename.sequence = ++sequence[1];
    rename.text = "Renamed";
    const std::vector<uint8_t> captured =
        SealWire(*rings.of[1], kRoleSession, ServerPeer(1), Wire([&](tmultipacket& p) { Encode(p, rename); }));
    DeliverRaw(1, captured);
    ASSERT_EQ(Client(1).name, "Renamed");
    const size_t links = server.Keyring().LinkCount();
    int sealedRefusals = 0;
    for (int i = 0; i < 500; ++i) {
        TKeyring stranger;
        JoinRequest r = Request("Stranger");
        r.password = i % 2 ? "wrong" : "Secret"; // refused, or accepted and never proved
        r.key = stranger.PublicKey();
        r.nonce[0] = uint8_t(i);
        const NetAddress from = platform::MakeIpAddress(0x0A000000u + uint32_t(i) * 256u, 6000);
        const std::vector<uint8_t> bytes = Wire([&](tmultipacket& p) { Encode(p, r); });
        server.DoReceive(from, bytes.data(), int32_t(bytes.size()));
        sealedRefusals += int(port.sent.back().Sealed());
        clock.Advance(2000);
        StatusOf(1); // the player stays
    }
    EXPECT_GT(sealedRefusals, 400);
    EXPECT_LE(server.Keyring().LinkCount(), links + TServer::kMaxPendingJoins);
    const int64_t refused = server.Refusals().Count(TRefusal::TagFailed);
    DeliverRaw(1, captured);
    EXPECT_EQ(server.Refusals().Count(TRefusal::TagFailed), refused + 1) << "the replay";
    Setting(1, 0, 0, 0, 0, "Again");
    EXPECT_EQ(Client(1).name, "Again");
}

// A player's program started again on the same address joins under its new
// key: the entry is its once the new key has proved itself, and the old key
// counts no more; until then the old session keeps its entry, so a join
// forged from the address changes nothing.
TEST_F(ServerTest, APlayerStartedAgainOnItsAddressJoinsUnderItsNewKey) {
    Players(2);
    const std::shared_ptr<TKeyring> old = rings.of[1];
    const platform::SealBinding oldBinding = bindings[1];
    rings.of[1] = std::make_shared<TKeyring>();
    ASSERT_EQ(JoinAs(1, Request("Again"), false), 0);
    EXPECT_EQ(Client(1).key, old->PublicKey());
    const std::vector<uint8_t> keepAlive = Wire([](tmultipacket& p) { Encode(p, KeepAlive{}); });
    DeliverRaw(1, SealWire(*old, kRoleSession, {server.PublicKey(), kRoleServer, oldBinding}, keepAlive));
    EXPECT_EQ(Client(1).key, old->PublicKey()) << "the old session is still the player";
    const int32_t version = server.PlayersVersion();
    Deliver(1, keepAlive);
    ASSERT_EQ(server.Clients().size(), 3u);
    EXPECT_EQ(Client(1).key, rings.of[1]->PublicKey());
    EXPECT_EQ(Client(1).name, "Again");
    EXPECT_GT(server.PlayersVersion(), version);
    const int64_t refused = server.Refusals().Count(TRefusal::TagFailed);
    DeliverRaw(1, SealWire(*old, kRoleSession, {server.PublicKey(), kRoleServer, oldBinding}, keepAlive));
    EXPECT_EQ(server.Refusals().Count(TRefusal::TagFailed), refused + 1);
}

// Joins from addresses that bring no cookie share a small budget; over it
// each hears an open "busy" with a cookie for its address, and a guest that
// tries again with it joins, however many strangers fill the budget. A
// cookie of another address counts for nothing.
TEST_F(ServerTest, AGuestJoinsUnderAFloodOfNewAddresses) {
    Players(0);
    int busy = 0;
    for (int i = 0; i < 200; ++i) {
        TKeyring stranger;
        JoinRequest r = Request("Flood");
        r.key = stranger.PublicKey();
        const NetAddress from = platform::MakeIpAddress(0x7F000001, uint16_t(20000 + i));
        const std::vector<uint8_t> bytes = Wire([&](tmultipacket& p) { Encode(p, r); });
        server.DoReceive(from, bytes.data(), int32_t(bytes.size()));
        JoinResult res;
        busy += int(port.Last(from, kJoinResult, res) && res.result == kJoinBusy);
        clock.Advance(5);
    }
    EXPECT_GE(busy, 200 - TServer::kNewJoinBurst);
    EXPECT_FALSE(port.sent.back().Sealed());
    EXPECT_LE(port.sent.back().bytes.size(), size_t(kPacketHeaderSize + 165)) << "no larger than the request";
    // A cookie of another address.
    JoinResult stolen;
    ASSERT_TRUE(port.Last(platform::MakeIpAddress(0x7F000001, 20199), kJoinResult, stolen));
    JoinRequest r = Request("Guest");
    r.key = rings.of[1]->PublicKey();
    r.cookie = stolen.serverNonce;
    Deliver(1, Wire([&](tmultipacket& p) { Encode(p, r); }));
    JoinResult res;
    ASSERT_TRUE(port.Last(Peer(1), kJoinResult, res));
    EXPECT_EQ(res.result, kJoinBusy);
    EXPECT_EQ(JoinAs(1, Request("Guest")), kJoinAccepted);
    EXPECT_EQ(server.Clients().size(), 2u);
}

TEST_F(ServerTest, SettingSequencesMustFollowOnExactly) {
    Players(1);
    Setting(1, 1, 4);
    EXPECT_EQ(Client(1).nation, 4);
    sequence[1] = 0; // a repeat of sequence 1
    Setting(1, 1, 5);
    sequence[1] = 2; // skips 2
    Setting(1, 1, 6);
    EXPECT_EQ(Client(1).nation, 4);
    EXPECT_EQ(StatusOf(1).settingAck, 1);
}

TEST_F(ServerTest, GuestsUseOnlyTheirSubKindsAndMoveOnlyThemselves) {
    Players(2);
    Setting(1, 12, 1);
    Setting(1, 11, 3, 9);
    Setting(1, 14, 1);
    EXPECT_FALSE(server.Locked());
    EXPECT_EQ(server.Option(3), 0);
    EXPECT_TRUE(server.Computers().empty());
    // A guest naming another player moves itself.
    Setting(1, 3, 2, 1, Client(2).id);
    EXPECT_EQ(Client(1).team, 2);
    EXPECT_EQ(Client(1).position, 1);
    EXPECT_EQ(Client(2).team, 0);
    // The host moves a player by id; position -1 takes the first free one.
    Setting(0, 3, 2, -1, Client(2).id);
    EXPECT_EQ(Client(2).team, 2);
    EXPECT_EQ(Client(2).position, 0);
}

TEST_F(ServerTest, PlayersOfOneSideShareNationAndSideValues) {
    Players(2);
    Setting(1, 3, 3, 0, -1);
    Setting(2, 1, 7);
    Setting(2, 3, 3, 0, 0); // joins G1's side and gives it its own values
    EXPECT_EQ(Client(1).nation, 7);
    Setting(1, 5, 4);
    EXPECT_EQ(Client(2).sub5, 4);
    Setting(0, 1, 2);
    Setting(0, 3, 3, 0, -1); // target -1: the mover takes the side's values
    EXPECT_EQ(Client(0).nation, 7);
}

TEST_F(ServerTest, RemovingAHumanAnnouncesItAComputerNot) {
    Players(1);
    Setting(0, 14, 2);
    ASSERT_EQ(server.Computers().size(), 1u);
    EXPECT_EQ(server.Computers()[0].name, "COMP0");
    EXPECT_EQ(server.Computers()[0].rowLocked, 1);
    size_t before = port.To(Peer(0), kServerMessage).size();
    Setting(0, 13, server.Computers()[0].id);
    EXPECT_TRUE(server.Computers().empty());
    EXPECT_EQ(port.To(Peer(0), kServerMessage).size(), before);
    Setting(0, 13, Client(1).id);
    ServerMessage m;
    ASSERT_TRUE(port.Last(Peer(0), kServerMessage, m));
    EXPECT_EQ(m.message.kind, kMsgRemoved);
    EXPECT_EQ(m.message.text, "G1");
    EXPECT_EQ(server.Clients().size(), 1u);
}

TEST_F(ServerTest, AvatarTextsEndAtTheFirstItemThatIsNotAByte) {
    struct Case {
        const char* text;
        std::array<int, 4> first;
    } cases[] = {
        {"1;2;3", {1, 2, 3, 255}},
        {"1;x;3", {1, 255, 255, 255}},
        {"7;256;1", {7, 255, 255, 255}},
        {"-1;2", {255, 255, 255, 255}},
        {"", {255, 255, 255, 255}},
        {"0;0;0;9;", {0, 0, 0, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto a = ParseAvatarText(c.text);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(a[i], c.first[i]);
        }
        EXPECT_EQ(a[13], 255);
    }
}

TEST_F(ServerTest, ChatGoesToItsRecipientsAndPauseSwitches) {
    Players(2);
    ChatFrom(1, "2\x01[G1]  hello");
    ServerMessage m;
    ASSERT_TRUE(port.Last(Peer(2), kServerMessage, m));
    EXPECT_EQ(m.message.text, "[G1]  hello");
    EXPECT_EQ(m.message.sender, 1);
    ASSERT_TRUE(port.Last(Peer(0), kServerMessage, m));
    EXPECT_EQ(m.message.kind, kMsgJoined); // not the chat
    size_t before = port.sent.size();
    ChatFrom(1, "no separator");
    EXPECT_EQ(port.sent.size(), before);
    ChatFrom(2, "#PAUSE#");
    EXPECT_TRUE(server.Paused());
    uint8_t paused = 0;
    ASSERT_EQ(port.To(Peer(0), kPauseState).size(), 1u);
    ASSERT_TRUE(DecodeByte(port.To(Peer(0), kPauseState)[0].Open(), paused));
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(StatusOf(1).chatAccepted, 2);
}

TEST_F(ServerTest, SilentLobbyPlayersAreRemoved) {
    Players(2);
    clock.Advance(4000);
    StatusOf(0);
    StatusOf(2);
    clock.Advance(1001);
    server.DoTimer();
    ASSERT_EQ(server.Clients().size(), 2u);
    EXPECT_EQ(Client(1).name, "G2");
    ServerMessage m;
    ASSERT_TRUE(port.Last(Peer(0), kServerMessage, m));
    EXPECT_EQ(m.message.kind, kMsgTimedOut);
}

TEST_F(ServerTest, StrangersGetNotAMember) {
    Players(0);
    Deliver(9, Wire([](tmultipacket& p) { EncodeEmpty(p, kPlayersRequest); }));
    Status s;
    ASSERT_TRUE(port.Last(Peer(9), kStatus, s));
    EXPECT_EQ(s.member, 0);
    EXPECT_TRUE(port.To(Peer(9), kPlayers).empty());
}

TEST_F(ServerTest, StartWaitsForEveryConfirmedVersion) {
    Players(1);
    StatusOf(0);
    Deliver(0, Wire([](tmultipacket& p) { EncodeByte(p, kStart, 0); }));
    EXPECT_EQ(server.State(), kStateLobby); // G1 has not confirmed
    StatusOf(1);
    Deliver(1, Wire([](tmultipacket& p) { EncodeByte(p, kStart, 0); }));
    EXPECT_EQ(server.State(), kStateLobby); // only the host starts
    Deliver(0, Wire([](tmultipacket& p) { EncodeByte(p, kStart, 0); }));
    EXPECT_EQ(server.State(), kStateLoading);
    server.DoTimer();
    EXPECT_EQ(server.State(), kStateLoading);
    KeepAlive k;
    k.loaded = 1;
    Deliver(0, Wire([&](tmultipacket& p) { Encode(p, k); }));
    Deliver(1, Wire([&](tmultipacket& p) { Encode(p, k); }));
    server.DoTimer();
    EXPECT_EQ(server.State(), kStateRunning);
    EXPECT_EQ(server.Speed(), 35);
}

TEST_F(ServerTest, EveryPassSendsEachClientFiveEmptyTicks) {
    Running(1);
    server.DoTimer();
    server.DoTimer();
    for (int peer : {0, 1}) {
        auto sent = port.To(Peer(peer), kTickBatch);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(PacketLength(*reinterpret_cast<const tmultipacket*>(sent[0].bytes.data())), 11 + kBatchSignatureBytes);
        EXPECT_EQ(Batches(peer)[1].firstTick, 5);
    }
    EXPECT_EQ(server.NextTick(), 10);
}

// A command merges into the earliest unsent tick while the tick's text stays
// below 246 bytes and the entry, with its owners' signatures, fits a batch.
TEST_F(ServerTest, CommandsMergeIntoTheEarliestUnsentTickWithRoom) {
    Running(1);
    server.DoTimer(); // ticks 0..4 sent
    CommandFrom(0, std::string(60, 'a'));
    CommandFrom(1, std::string(65, 'b')); // 134 bytes, two signatures: merges (272 bytes)
    CommandFrom(1, std::string(10, 'c')); // 153 bytes, but three signatures pass 350: a new tick
    CommandFrom(0, std::string(246, 'd')); // with 10 more: 256 bytes: opens another
    server.DoTimer();
    // Each entry that would pass 350 bytes of entries opens the next datagram.
    ASSERT_EQ(Batches(1).size(), 4u);
    TickBatch b = Batches(1)[1];
    ASSERT_EQ(b.firstTick, 5);
    ASSERT_EQ(b.ticks.size(), 1u);
    EXPECT_EQ(b.ticks[0].text.size(), 60u + 9 + 65);
    EXPECT_EQ(b.ticks[0].id, int32_t(1u << 28 | 1));
    EXPECT_EQ(uint8_t(b.ticks[0].text[60]), 1);
    EXPECT_EQ(b.ticks[0].signatures.size(), 2u);
    b = Batches(1)[2];
    ASSERT_EQ(b.firstTick, 6);
    ASSERT_EQ(b.ticks.size(), 1u);
    EXPECT_EQ(b.ticks[0].text, std::string(10, 'c'));
    TickBatch rest = Batches(1)[3];
    EXPECT_EQ(rest.firstTick, 7);
    ASSERT_EQ(rest.ticks.size(), 3u);
    EXPECT_EQ(rest.ticks[0].text, std::string(246, 'd'));
    EXPECT_TRUE(rest.ticks[1].empty);
}

TEST_F(ServerTest, ACommandUnderAnotherSlotOrOutOfOrderIsRefused) {
    Running(1);
    CommandFrom(1, "MOVE", 0); // claims the host's slot
    commands[0] = 5;
    CommandFrom(0, "SKIP");    // number 6, expected 1
    CommandFrom(1, "OK");      // number 2 after the refused 1
    commands[1] = 0;
    CommandFrom(1, "FIRST");
    server.DoTimer();
    TickBatch b = Batches(0).back();
    ASSERT_FALSE(b.ticks[0].empty);
    EXPECT_EQ(b.ticks[0].text, "FIRST");
    EXPECT_TRUE(b.ticks[1].empty);
}

// A player who leaves or is dropped reaches every machine as the server's
// line in the next unsent tick (merged like any command); a player's command
// that claims the server's slot is refused.
TEST_F(ServerTest, ALeavingOrDroppedPlayerIsALineOfTheServerInTheTicks) {
    Running(2);
    server.DoTimer(); // ticks 0..4
    CommandFrom(2, "MOVE");
    Deliver(2, Wire([](tmultipacket& p) { EncodeEmpty(p, kLeave); }));
    Command forged;
    forged.id = kServerLineId | 1;
    forged.text = "0";
    Deliver(1, Wire([&](tmultipacket& p) { Encode(p, forged); }));
    server.DoTimer(); // ticks 5..9
    std::string expected = "MOVE";
    expected += '\x01';
    expected += std::string(8, '\0') + "2";
    TickBatch b = Batches(0).back();
    ASSERT_EQ(b.firstTick, 5);
    EXPECT_EQ(b.ticks[0].text, expected);
    EXPECT_EQ(b.ticks[0].id, int32_t(3u << 28 | 1u));
    EXPECT_TRUE(b.ticks[1].empty);
    // Guest 1 falls silent; the host asks to drop it: the line opens the
    // first tick of the next batch.
    clock.Advance(10001);
    KeepAliveWithBacklog(0, 0);
    Deliver(0, Wire([](tmultipacket& p) { EncodeByte(p, kDropUnresponsive, kStateRunning); }));
    server.DoTimer();
    b = Batches(0).back();
    ASSERT_EQ(b.firstTick, 10);
    EXPECT_EQ(b.ticks[0].text, "1");
    EXPECT_EQ(b.ticks[0].id, kServerLineId);
    EXPECT_TRUE(b.ticks[1].empty);
    EXPECT_TRUE(Client(1).dropped && Client(2).dropped);
}

TEST_F(ServerTest, BacklogAndSilenceHoldTheGame) {
    struct Case {
        int32_t backlog;
        bool holds;
    } cases[] = {{51, false}, {52, true}};
    Running(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backlog);
        KeepAliveWithBacklog(1, c.backlog);
        int32_t before = server.NextTick();
        server.DoTimer();
        EXPECT_EQ(server.NextTick() == before, c.holds);
    }
    KeepAliveWithBacklog(1, 0);
    clock.Advance(3000);
    KeepAliveWithBacklog(0, 0);
    int32_t before = server.NextTick();
    server.DoTimer();
    EXPECT_EQ(server.NextTick(), before);
    StatusBroadcast lag;
    ASSERT_TRUE(port.Last(Peer(0), kStatusBroadcast, lag));
    EXPECT_EQ(lag.subKind, 4);
    EXPECT_EQ(lag.flags[1], 1);
    EXPECT_EQ(lag.flags[0], 0);
}

// The host that quits a running game tells the players at every request
// until each has acknowledged (a keep-alive in host-change mode); the host's
// own entry counts as told. Without a game running nobody is told.
TEST_F(ServerTest, TheHostsQuitIsRepeatedUntilEveryPlayerAcknowledgedIt) {
    Running(2);
    for (int round = 1; round <= 2; ++round) {
        server.RequestQuitAnnounce();
        server.DoTimer();
        for (int peer : {0, 1, 2}) EXPECT_EQ(port.To(Peer(peer), kHostQuits).size(), size_t(round)) << peer;
    }
    KeepAlive ack;
    ack.hostChange = 1;
    Deliver(1, Wire([&](tmultipacket& p) { Encode(p, ack); }));
    EXPECT_FALSE(server.QuitAcknowledgedByAll());
    Deliver(2, Wire([&](tmultipacket& p) { Encode(p, ack); }));
    EXPECT_TRUE(server.QuitAcknowledgedByAll());
    server.RequestQuitAnnounce();
    server.DoTimer();
    EXPECT_EQ(port.To(Peer(1), kHostQuits).size(), 2u);
}

TEST_F(ServerTest, AHostQuittingTheLobbyTellsNobodyOfIt) {
    Players(1);
    server.RequestQuitAnnounce();
    server.DoTimer();
    EXPECT_TRUE(server.QuitAcknowledgedByAll());
    EXPECT_TRUE(port.To(Peer(1), kHostQuits).empty());
}

TEST_F(ServerTest, SpeedStepsSetTheBatchInterval) {
    Running(0);
    struct Case {
        int8_t step;
        int32_t speed, interval;
    } cases[] = {{2, 55, 91}, {-10, 10, 500}, {127, 96, 52}}; // the game's speeds bound it
    for (const Case& c : cases) {
        Deliver(0, Wire([&](tmultipacket& p) { EncodeByte(p, kSpeedStep, uint8_t(c.step)); }));
        EXPECT_EQ(server.Speed(), c.speed);
        EXPECT_EQ(port.interval, c.interval);
    }
    EXPECT_EQ(StatusOf(0).msPerTick, 10);
}

TEST_F(ServerTest, TickResendsComeFromTheHistoryOnly) {
    Running(0);
    for (int i = 0; i < 3; ++i) {
        server.DoTimer();
    }
    Deliver(0, Wire([](tmultipacket& p) { EncodeInt32(p, kTickResendRequest, 6); }));
    TickBatch b = Batches(0).back();
    EXPECT_EQ(b.firstTick, 7);
    EXPECT_EQ(b.ticks.size(), 8u);
    size_t before = port.sent.size();
    Deliver(0, Wire([](tmultipacket& p) { EncodeInt32(p, kTickResendRequest, -2); }));
    Deliver(0, Wire([](tmultipacket& p) { EncodeInt32(p, kTickResendRequest, 14); }));
    EXPECT_EQ(port.sent.size(), before);
}

TEST_F(ServerTest, ACommandFloodNeverPushesUnsentTicksOut) {
    Running(0);
    for (int i = 0; i < 2100; ++i) {
        CommandFrom(0, std::string(200, 'x'));
    }
    EXPECT_EQ(server.FirstTick(), 0);
    EXPECT_EQ(server.History().Count(), TServer::kHistorySize);
    server.DoTimer();
    EXPECT_EQ(Batches(0).front().firstTick, 0);
}

} // namespace
} // namespace korv::multiplayer

namespace korv::multiplayer {
namespace {

// What a member or a stranger can make the server do again and again goes
// by rate, and each refusal is counted: chat lines, answers to keep-alives,
// message resends (a few at a time), answers to strangers.
TEST_F(ServerTest, WhatAPeerCanMakeTheServerRepeatIsBounded) {
    Players(1);
    size_t before = port.To(Peer(1), kStatus).size();
    for (int i = 0; i < 12; ++i) KeepAliveWithBacklog(1, 0);
    EXPECT_EQ(port.To(Peer(1), kStatus).size() - before, 10u);
    EXPECT_EQ(server.Refusals().Count(TRefusal::StatusTooFast), 2);

    for (int i = 0; i < 25; ++i) ChatFrom(1, "0\x01line");
    clock.Advance(1000);
    chats[1] = 20;
    for (int i = 0; i < 3; ++i) ChatFrom(1, "0\x01line");
    EXPECT_EQ(Client(1).chatAccepted, 22);
    EXPECT_EQ(server.Refusals().Count(TRefusal::ChatTooFast), 2);

    for (int i = 0; i < 100; ++i) server.Announce(kMsgJoined, "x", 0);
    auto resend = [&] {
        size_t had = port.To(Peer(1), kServerMessage).size();
        Deliver(1, Wire([](tmultipacket& p) { EncodeInt32(p, kMessageResendRequest, 0); }));
        return port.To(Peer(1), kServerMessage).size() - had;
    };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(resend(), size_t(TServer::kResendMessages));
    EXPECT_EQ(resend(), 0u);
    EXPECT_EQ(server.Refusals().Count(TRefusal::MessageResendTooSoon), 1);

    for (int i = 0; i < 70; ++i) Deliver(9, Wire([](tmultipacket& p) { EncodeEmpty(p, kLanQuery); }));
    EXPECT_EQ(port.To(Peer(9), kServerInfo).size(), 64u);
    EXPECT_EQ(server.Refusals().Count(TRefusal::StrangerTooFast), 6);
}

TEST_F(ServerTest, ATickResendSendsAWindowOfTicks) {
    Running(0);
    for (int i = 0; i < 100; ++i) server.DoTimer();
    size_t had = Batches(0).size();
    Deliver(0, Wire([](tmultipacket& p) { EncodeInt32(p, kTickResendRequest, -1); }));
    const std::vector<TickBatch> all = Batches(0);
    size_t ticks = 0;
    for (size_t i = had; i < all.size(); ++i) ticks += all[i].ticks.size();
    EXPECT_EQ(all[had].firstTick, 0);
    EXPECT_EQ(ticks, size_t(TServer::kResendTicks));
}

// A member whose backlog holds the game is measured over the last 20
// seconds: it lags, for everyone to see, while it holds the game once it was
// behind for 3 of them, whether all along or in bursts with short pauses.
// The server drops nobody for it by itself; the players' drop request drops
// it then (and not a member that held the game for less); the host's own
// slot is no one's to drop.
TEST_F(ServerTest, APlayerWhoseBacklogHoldsTheGameIsShownAndDroppedOnlyByThePlayers) {
    struct Case {
        const char* what;
        uint32_t burstMs, pauseMs;
        bool shown;
    } cases[] = {{"all along", 100000, 0, true}, {"bursts", 8500, 400, true}, {"a 2 s stall", 2000, 60000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPort fresh;
        Rings keys;
        TServer s(fresh, clock, Identity(keys));
        s.DoStart();
        platform::SealBinding guestBinding{};
        auto send = [&](int peer, const std::vector<uint8_t>& bytes) {
            const uint8_t kind = bytes[7];
            const TPeerKey to{s.PublicKey(), kRoleServer, peer == 1 ? guestBinding : platform::SealBinding{}};
            std::vector<uint8_t> d = OpenKind(kind) && !(kind == kJoin && peer == 0)
                                         ? bytes
                                         : SealWire(*keys.of[size_t(peer)], kRoleSession, to, bytes);
            s.DoReceive(Peer(peer), d.data(), int32_t(d.size()));
        };
        for (int peer = 0; peer < 2; ++peer) {
            JoinRequest r = Request(peer == 0 ? "Host" : "G", peer == 0);
            r.key = keys.of[size_t(peer)]->PublicKey();
            send(peer, Wire([&](tmultipacket& p) { Encode(p, r); }));
        }
        JoinResult accepted;
        ASSERT_TRUE(fresh.Last(Peer(1), kJoinResult, accepted));
        guestBinding = JoinBinding(accepted.joinerNonce, accepted.serverNonce);
        auto keepAlive = [&](int peer, int32_t backlog) {
            KeepAlive k;
            k.playersVersion = k.shownPlayersVersion = s.PlayersVersion();
            k.optionsVersion = s.OptionsVersion();
            k.backlog = backlog;
            send(peer, Wire([&](tmultipacket& p) { Encode(p, k); }));
        };
        auto drop = [&](int peer) { send(peer, Wire([](tmultipacket& p) { EncodeByte(p, kDropUnresponsive, kStateRunning); })); };
        keepAlive(1, 0); // the guest's first datagram proves its key: it joins
        keepAlive(0, 0), keepAlive(1, 0);
        send(0, Wire([](tmultipacket& p) { EncodeByte(p, kStart, 1); }));
        ASSERT_EQ(s.State(), kStateRunning);
        bool lagged = false;
        const uint32_t start = clock.Now();
        for (uint32_t ms = 0; ms <= 40000; ms += 100) {
            const uint32_t phase = (clock.Now() - start) % (c.burstMs + c.pauseMs);
            keepAlive(0, 1 << 30); // the host's own game is slow too
            keepAlive(1, phase < c.burstMs ? 1 << 30 : 0);
            s.DoTimer();
            StatusBroadcast lag;
            lagged = lagged || (fresh.Last(Peer(0), kStatusBroadcast, lag) && lag.subKind == 4 && lag.flags[1] == 1);
            clock.Advance(100);
        }
        EXPECT_EQ(lagged, c.shown);
        EXPECT_EQ(s.Clients()[1].dropped, 0);
        drop(0);
        EXPECT_EQ(s.Clients()[1].dropped, c.shown ? 1 : 0);
        if (!c.shown) {
            drop(1); // the guest asks to drop the lagging host's slot
            EXPECT_EQ(s.Clients()[0].dropped, 0);
        }
    }
}

} // namespace
} // namespace korv::multiplayer
