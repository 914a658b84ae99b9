#include "multiplayer/keyring.h"

#include "multiplayer/signatures.h"
#include "multiplayer/tests/net_doubles.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

using namespace testing;

std::vector<uint8_t> KeepAliveFrame() {
    return Wire([](tmultipacket& p) { Encode(p, KeepAlive{}); });
}

bool Opens(TKeyring& ring, uint8_t ownRole, const TPeerKey& from, const std::vector<uint8_t>& bytes) {
    Frame f;
    return ring.Open(ownRole, from, bytes.data(), int32_t(bytes.size()), f);
}

// A sealed datagram opens only at the endpoint it was sealed for, from the
// endpoint that sealed it, and only once: not under another key pair, not
// sent back the other way (a reflection), not to the other role of the same
// program, not again.
TEST(Keyring, ADatagramOpensOnceAndOnlyWhereItWasSealedFor) {
    TKeyring session, server, stranger;
    const TPeerKey toServer{server.PublicKey(), kRoleServer}, fromSession{session.PublicKey(), kRoleSession};
    const std::vector<uint8_t> sealed = SealWire(session, kRoleSession, toServer, KeepAliveFrame());
    ASSERT_EQ(ShapeOf(sealed.data(), int32_t(sealed.size())), TDatagramShape::Sealed);
    struct Case {
        const char* what;
        TKeyring* at;
        uint8_t role;
        TPeerKey from;
    } refused[] = {
        {"another receiver", &stranger, kRoleServer, fromSession},
        {"another sender named", &server, kRoleServer, {stranger.PublicKey(), kRoleSession}},
        {"the sender's other role", &server, kRoleServer, {session.PublicKey(), kRoleServer}},
        {"the receiver's other role", &server, kRoleSession, fromSession},
        {"sent back to its sender", &session, kRoleSession, {server.PublicKey(), kRoleServer}},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(Opens(*c.at, c.role, c.from, sealed)) << c.what;
    }
    EXPECT_TRUE(Opens(server, kRoleServer, fromSession, sealed));
    EXPECT_FALSE(Opens(server, kRoleServer, fromSession, sealed)) << "a replay";
}

// Datagrams that arrive out of order still open, each once, within the
// window of the latest counters; older ones do not.
TEST(Keyring, CountersOutOfOrderOpenWithinTheWindow) {
    TKeyring a, b;
    const TPeerKey toB{b.PublicKey(), kRoleServer}, fromA{a.PublicKey(), kRoleSession};
    std::vector<std::vector<uint8_t>> sent;
    for (uint64_t i = 0; i < TKeyring::kReplayWindow + 10; ++i) sent.push_back(SealWire(a, kRoleSession, toB, KeepAliveFrame()));
    EXPECT_TRUE(Opens(b, kRoleServer, fromA, sent.back()));
    EXPECT_TRUE(Opens(b, kRoleServer, fromA, sent[sent.size() - 5]));
    EXPECT_FALSE(Opens(b, kRoleServer, fromA, sent[sent.size() - 5]));
    EXPECT_TRUE(Opens(b, kRoleServer, fromA, sent[sent.size() - TKeyring::kReplayWindow]));
    EXPECT_FALSE(Opens(b, kRoleServer, fromA, sent[0])) << "older than the window";
}

// A peer key that gives no shared secret (zero, a point of small order)
// links nothing: nothing is sealed for it and nothing opens from it.
TEST(Keyring, AKeyOfSmallOrderLinksNothing) {
    TKeyring ring;
    TPeerKey zero{{}, kRoleServer};
    TPeerKey small{{}, kRoleServer};
    small.key[0] = 1; // the point 1: of order one
    tmultipacket p{};
    Encode(p, KeepAlive{});
    uint8_t out[kMaxSealedDatagram];
    EXPECT_EQ(ring.Seal(kRoleSession, zero, p, out), 0);
    EXPECT_EQ(ring.Seal(kRoleSession, small, p, out), 0);
    TKeyring other;
    const std::vector<uint8_t> sealed =
        SealWire(other, kRoleServer, {ring.PublicKey(), kRoleSession}, KeepAliveFrame());
    EXPECT_FALSE(Opens(ring, kRoleSession, small, sealed));
}

// A signature checks under its signer's key only, over the same bytes only:
// a command's never passes for another command or another player's, a
// batch's never for a changed batch or another server's.
TEST(Keyring, ASignatureChecksOnlyForItsSignerAndItsBytes) {
    TKeyring owner, other;
    const TSignature c = SignCommand(owner, 1 << 28 | 5, 100, "attack");
    EXPECT_TRUE(CommandSigned(owner.PublicKey(), 1 << 28 | 5, 100, "attack", c));
    EXPECT_FALSE(CommandSigned(other.PublicKey(), 1 << 28 | 5, 100, "attack", c));
    EXPECT_FALSE(CommandSigned(owner.PublicKey(), 1 << 28 | 6, 100, "attack", c)) << "another number";
    EXPECT_FALSE(CommandSigned(owner.PublicKey(), 1 << 28 | 5, 101, "attack", c)) << "another time";
    EXPECT_FALSE(CommandSigned(owner.PublicKey(), 1 << 28 | 5, 100, "attacK", c)) << "another text";
    TickBatch b;
    b.firstTick = 40;
    b.ticks = {TickEntry{}, TickEntry{false, "attack", 1 << 28 | 5, 100, {c}}};
    tmultipacket p{};
    Encode(p, b);
    SignBatch(owner, p);
    SealPacket(p);
    Frame f;
    ASSERT_TRUE(OpenDatagram(p.data, PacketWireSize(p), f));
    EXPECT_TRUE(BatchSigned(owner.PublicKey(), f));
    EXPECT_FALSE(BatchSigned(other.PublicKey(), f));
    p.data[kPacketHeaderSize + 2] ^= 1; // the first tick
    EXPECT_FALSE(BatchSigned(owner.PublicKey(), f));
}

// Each link counts its own datagrams: a server that sends to eleven players
// in turn still takes a datagram of one of them that arrived behind the
// sixty that followed it on its own link (one counter for all links let a
// datagram pass only about five of the player's own).
TEST(Keyring, EachLinkCountsItsOwnDatagrams) {
    TKeyring server;
    std::array<TKeyring, 11> players;
    std::array<std::vector<std::vector<uint8_t>>, 11> sent;
    for (int round = 0; round < 61; ++round) {
        for (size_t i = 0; i < players.size(); ++i) {
            sent[i].push_back(SealWire(server, kRoleServer, {players[i].PublicKey(), kRoleSession}, KeepAliveFrame()));
        }
    }
    const TPeerKey fromServer{server.PublicKey(), kRoleServer};
    for (size_t k = 1; k < sent[3].size(); ++k) EXPECT_TRUE(Opens(players[3], kRoleSession, fromServer, sent[3][k]));
    EXPECT_TRUE(Opens(players[3], kRoleSession, fromServer, sent[3][0])) << "sixty of its own later";
    EXPECT_FALSE(Opens(players[3], kRoleSession, fromServer, sent[3][0])) << "a replay";
}

// A join's binding makes a link of its own: what is sealed for one join of
// a key pair opens under no other join of it, nor under the link of the key
// pairs alone; a single datagram of a binding used once opens likewise, and
// leaves no link behind.
TEST(Keyring, ABoundLinkIsItsJoinsAlone) {
    TKeyring guest, server;
    std::array<uint8_t, 16> n1{}, n2{}, s1{};
    n1[0] = 1, n2[0] = 2, s1[0] = 9;
    const TPeerKey forGuest{guest.PublicKey(), kRoleSession, JoinBinding(n1, s1)};
    const std::vector<uint8_t> sealed = SealWire(server, kRoleServer, forGuest, KeepAliveFrame());
    EXPECT_FALSE(Opens(guest, kRoleSession, {server.PublicKey(), kRoleServer}, sealed)) << "unbound";
    EXPECT_FALSE(Opens(guest, kRoleSession, {server.PublicKey(), kRoleServer, JoinBinding(n2, s1)}, sealed))
        << "another join";
    EXPECT_TRUE(Opens(guest, kRoleSession, {server.PublicKey(), kRoleServer, JoinBinding(n1, s1)}, sealed));

    const size_t links = server.LinkCount();
    tmultipacket p{};
    Encode(p, KeepAlive{});
    uint8_t out[kMaxSealedDatagram];
    const TPeerKey once{guest.PublicKey(), kRoleSession, JoinBinding(n2, s1)};
    const int32_t n = server.SealOnce(kRoleServer, once, p, out);
    ASSERT_GT(n, 0);
    EXPECT_EQ(server.LinkCount(), links) << "a single datagram keeps no link";
    Frame f;
    EXPECT_FALSE(guest.OpenOnce(kRoleSession, {server.PublicKey(), kRoleServer, JoinBinding(n1, s1)}, out, n, f));
    EXPECT_TRUE(guest.OpenOnce(kRoleSession, {server.PublicKey(), kRoleServer, JoinBinding(n2, s1)}, out, n, f));
    EXPECT_EQ(server.SealOnce(kRoleServer, {guest.PublicKey(), kRoleSession}, p, out), 0) << "only bound";
}

// A fresh copy of a keyring has its key pair and starts its links anew.
TEST(Keyring, AFreshCopyKeepsTheKeyPairAndStartsItsLinksAnew) {
    TKeyring a, b;
    const TPeerKey toB{b.PublicKey(), kRoleServer}, fromA{a.PublicKey(), kRoleSession};
    const std::vector<uint8_t> first = SealWire(a, kRoleSession, toB, KeepAliveFrame());
    EXPECT_TRUE(Opens(b, kRoleServer, fromA, first));
    const std::shared_ptr<TKeyring> b2 = b.Fresh();
    EXPECT_EQ(b2->PublicKey(), b.PublicKey());
    EXPECT_EQ(b2->LinkCount(), 0u);
    EXPECT_TRUE(Opens(*b2, kRoleServer, fromA, first)) << "a window of its own";
    EXPECT_FALSE(Opens(*b2, kRoleServer, fromA, first));
}

} // namespace
} // namespace korv::multiplayer
