/*
 * Checks the parsing and normalising of addresses, and the UDP socket with real datagrams on the
 * loopback. Sockets are opened on port 0 and asked for their port afterwards, so the tests do not
 * depend on a fixed port being free.
 */
#include "platform/net_address.h"
#include "platform/net_socket.h"

#include <gtest/gtest.h>

namespace korv::platform {
namespace {

TEST(NetAddress, DottedAddressesParseStrictly) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"127.0.0.1", true, 0x7F000001}, {"192.168.1.5", true, 0xC0A80105}, {"255.255.255.255", true, 0xFFFFFFFF},
        {"256.0.0.1", false, 0}, {"1.2.3", false, 0}, {"1.2.3.4.", false, 0}, {"1..2.3", false, 0},
        {"", false, 0}, {"1.2.3.0004", false, 0}, {"a.b.c.d", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t v = 0;
        EXPECT_EQ(ParseIpv4(c.text, v), c.ok) << c.text;
        // The value counts only when the parse succeeds.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(NetAddress, NormalisingClearsTheBytesTheFamilyDoesNotUse) {
    NetAddress ip = MakeIpAddress(0x7F000001, 27963);
    NetAddress noisy = ip;
    // An IPv4 address does not use byte 12, so noise there must not make two equal addresses
    // differ.
    noisy.bytes[12] = 9;
    NormaliseAddress(noisy);
    EXPECT_TRUE(SameAddress(noisy, ip));
    EXPECT_EQ(ip.Port(), 27963);
    // 27963 is 0x6D3B, and the high byte goes first.
    EXPECT_EQ(ip.bytes[2], 0x6D); // network order
    NetAddress other;
    other.bytes[0] = 9;
    other.bytes[5] = 1;
    NormaliseAddress(other);
    EXPECT_TRUE(other.IsNone());
}

TEST(NetSocket, TheGuardKeepsEverythingOnTheLoopback) {
    SetLoopbackOnly(true);
    UdpSocket s;
    EXPECT_FALSE(s.Open(0, 0)); // 0.0.0.0
    ASSERT_TRUE(s.Open(kLoopbackIpv4, 0));
    uint8_t byte = 1;
    EXPECT_FALSE(s.SendTo(MakeIpAddress(0xC0A80105, 27963), &byte, 1));
    EXPECT_FALSE(s.SendTo(MakeIpAddress(0xFFFFFFFF, 27963), &byte, 1));
    EXPECT_TRUE(s.SendTo(MakeIpAddress(kLoopbackIpv4, s.BoundPort()), &byte, 1));
}

TEST(NetSocket, APortInUseCannotBeBoundTwice) {
    UdpSocket a, b;
    ASSERT_TRUE(a.Open(kLoopbackIpv4, 0));
    EXPECT_FALSE(b.Open(kLoopbackIpv4, a.BoundPort()));
    EXPECT_FALSE(b.IsOpen());
}

TEST(NetSocket, DatagramsLongerThanTheBufferAreDiscarded) {
    UdpSocket a;
    ASSERT_TRUE(a.Open(kLoopbackIpv4, 0));
    NetAddress self = MakeIpAddress(kLoopbackIpv4, a.BoundPort());
    // 2001 bytes are one more than the buffer takes. That datagram is used up with -1, the next
    // call delivers the 5 bytes behind it, and -2 says that nothing is waiting.
    std::vector<uint8_t> big(2001, 7), small(5, 3);
    ASSERT_TRUE(a.SendTo(self, big.data(), int32_t(big.size())));
    ASSERT_TRUE(a.SendTo(self, small.data(), int32_t(small.size())));
    uint8_t buffer[2000];
    NetAddress from;
    // Loopback delivery is synchronous: both datagrams are waiting.
    EXPECT_EQ(a.Receive(from, buffer, 2000), -1);
    EXPECT_EQ(a.Receive(from, buffer, 2000), 5);
    EXPECT_TRUE(SameAddress(from, self));
    EXPECT_EQ(a.Receive(from, buffer, 2000), -2);
}

TEST(NetSocket, HostNamesResolve) {
    NetAddress a;
    ASSERT_TRUE(ResolveHost("127.0.0.1", 27963, a));
    EXPECT_EQ(a.Ipv4(), kLoopbackIpv4);
    EXPECT_EQ(a.Port(), 27963);
    EXPECT_FALSE(ResolveHost("", 1, a));
    // The failed lookup must also clear the address left by the successful one.
    EXPECT_TRUE(a.IsNone());
}

} // namespace
} // namespace korv::platform
