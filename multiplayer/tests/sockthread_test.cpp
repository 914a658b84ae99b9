/*
 * Checks how network addresses are turned into text, and how a socket thread treats datagrams, its
 * timer, pausing, waking and handler exceptions. The thread tests build a loopback net first, then
 * handlers, then threads on the net's clock, so reverse destruction ends the threads before what
 * they were given. Time moves by advancing that clock, and results are read from handler counters,
 * the threads' own counters or the shared error slot.
 */
#include "multiplayer/address_text.h"
#include "multiplayer/sockthread.h"
#include "multiplayer/tests/loopback.h"
#include "platform/error.h"
#include "toolkit/error_slots.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

using platform::MakeIpAddress;

TEST(AddressText, FormsOfEachFamily) {
    // Byte 0 selects the family, bytes 6 to 11 hold the node, and bytes 12 and 13 the port, high
    // byte first: 0x6D3B is 27963.
    NetAddress ipx;
    ipx.bytes[0] = 6;
    const uint8_t node[6] = {0x00, 0xA0, 0x24, 0x1B, 0xFF, 0x0c};
    std::copy(node, node + 6, ipx.bytes + 6);
    ipx.bytes[12] = 0x6D, ipx.bytes[13] = 0x3B;
    NetAddress odd;
    odd.bytes[0] = 9;
    struct Case {
        NetAddress address;
        bool port;
        const char* text;
    } cases[] = {
        {MakeIpAddress(0xC0A80105, 27963), true, "192.168.1.5:27963"},
        {MakeIpAddress(0xC0A80105, 27963), false, "192.168.1.5"},
        {NetAddress{}, true, ""},
        {ipx, false, "00A0241BFF0C"},
        {ipx, true, "00A0241BFF0C:27963"},
        {odd, true, "unchanged"},
    };
    // The starting text separates two outcomes: a default address overwrites it with an empty
    // string, while the unknown family 9 leaves it as it was.
    for (const Case& c : cases) {
        std::string text = "unchanged";
        AddressToText(c.address, c.port, text);
        EXPECT_EQ(text, c.text);
    }
    std::string name = "none";
    AddressFamilyName(ipx, name);
    EXPECT_EQ(name, "IPX/SPX");
    AddressFamilyName(MakeIpAddress(1, 1), name);
    EXPECT_EQ(name, "TCP/IP");
    EXPECT_EQ(MaskedAddressText(MakeIpAddress(0xC0A80105, 1)), "192.***");
}

// Counts callbacks; the counters are atomic because the socket thread raises them while the test
// thread reads them.
class Counting final : public TSockHandler {
public:
    void DoReceive(const NetAddress&, const uint8_t*, int32_t) override { ++received; }
    void DoTimer() override { ++timers; }
    std::atomic<int> received{0}, timers{0};
};

TEST(SockThread, APausedThreadDropsDatagramsAndRunsNoTimer) {
    testing::LoopbackNet net;
    Counting a, b;
    TSockThread paused(a, net.clock, testing::LoopbackSettings());
    TSockThread sender(b, net.clock, testing::LoopbackSettings());
    ASSERT_TRUE(paused.Start(false, 100, true));
    ASSERT_TRUE(sender.Start(false, 100, false));
    net.threads = {&paused, &sender};
    uint8_t bytes[3] = {1, 2, 3};
    sender.SendRaw(paused.OwnAddress(), bytes, 3);
    ASSERT_TRUE(net.Drive([&] { return net.clock.Now() >= 1300; }));
    EXPECT_EQ(a.received.load(), 0);
    EXPECT_EQ(a.timers.load(), 0);
    // The datagram did arrive and was counted by the thread, so the zero in the handler shows it
    // was dropped, not lost on the way.
    EXPECT_EQ(paused.datagramsReceived.load(), 1);
    paused.SetDelivering(true);
    sender.SendRaw(paused.OwnAddress(), bytes, 3);
    // Exactly one receipt after two sends shows that the datagram dropped during the pause is not
    // kept and replayed.
    ASSERT_TRUE(net.Drive([&] { return a.received.load() == 1 && a.timers.load() > 0; }));
}

// A thread bound to one loopback address other than 127.0.0.1 is reached
// at the address it names as its own (a server there is joined through it).
TEST(SockThread, OwnAddressIsTheBoundAddress) {
    testing::LoopbackNet net;
    Counting a, b;
    NetSettings own = testing::LoopbackSettings();
    own.bindIpv4 = 0x7F000002;
    TSockThread bound(a, net.clock, own);
    TSockThread sender(b, net.clock, testing::LoopbackSettings());
    ASSERT_TRUE(bound.Start(false, 100, false));
    ASSERT_TRUE(sender.Start(false, 100, false));
    net.threads = {&bound, &sender};
    EXPECT_EQ(bound.OwnAddress().Ipv4(), 0x7F000002u);
    EXPECT_EQ(sender.OwnAddress().Ipv4(), platform::kLoopbackIpv4);
    uint8_t bytes[3] = {1, 2, 3};
    sender.SendRaw(bound.OwnAddress(), bytes, 3);
    ASSERT_TRUE(net.Drive([&] { return a.received.load() == 1; }));
}

TEST(SockThread, WakeRunsTheTimerAtOnceAndRestartsItsInterval) {
    testing::LoopbackNet net;
    Counting h;
    TSockThread t(h, net.clock, testing::LoopbackSettings());
    ASSERT_TRUE(t.Start(false, 1000, false));
    net.threads = {&t};
    ASSERT_TRUE(net.Settle());
    EXPECT_EQ(h.timers.load(), 1); // the first pass runs it
    net.clock.Advance(500);
    ASSERT_TRUE(net.Settle());
    t.Wake();
    ASSERT_TRUE(t.Activity().WaitUntil([&] { return h.timers.load() == 2; }));
    // The wake came 500 into the interval of 1000. Had it left the old deadline standing, the
    // timer would run 500 later, so a count still at 2 after 999 proves the restart; one more unit
    // makes it due.
    net.clock.Advance(999);
    ASSERT_TRUE(net.Settle());
    EXPECT_EQ(h.timers.load(), 2);
    net.clock.Advance(1);
    ASSERT_TRUE(net.Drive([&] { return h.timers.load() == 3; }, 1));
}

// Whatever a handler throws ends the thread and leaves its text in the
// multiplayer error slot, for the message loop; the process goes on.
TEST(SockThread, AHandlersExceptionReachesTheErrorSlot) {
    // Throws from the receive callback, so one datagram is enough to end the thread; the flag
    // picks the exception type.
    struct Throwing final : TSockHandler {
        explicit Throwing(bool alloc) : alloc(alloc) {}
        void DoReceive(const NetAddress&, const uint8_t*, int32_t) override {
            if (alloc) throw std::bad_alloc();
            throw Error("handler failed");
        }
        bool alloc;
    };
    for (bool alloc : {true, false}) {
        // Text left by the previous round would satisfy the wait below before this round's handler
        // had thrown.
        MultiplayerError.Clear();
        testing::LoopbackNet net;
        Throwing h(alloc);
        Counting c;
        TSockThread t(h, net.clock, testing::LoopbackSettings());
        TSockThread sender(c, net.clock, testing::LoopbackSettings());
        ASSERT_TRUE(t.Start(false, 100, false));
        ASSERT_TRUE(sender.Start(false, 100, false));
        uint8_t byte = 0;
        sender.SendRaw(t.OwnAddress(), &byte, 1);
        ASSERT_TRUE(t.Activity().WaitUntil([] { return MultiplayerError.Text().has_value(); }));
        // An allocation failure is reported under a fixed text, while an Error keeps its own
        // message.
        EXPECT_EQ(*MultiplayerError.Text(), alloc ? "out of memory" : "handler failed");
        t.Stop();
    }
    // The slot outlives this test, so it is emptied for whichever test runs next.
    MultiplayerError.Clear();
}

TEST(SockThread, AnIpxAddressIsCountedButNotSent) {
    testing::LoopbackNet net;
    Counting h;
    TSockThread t(h, net.clock, testing::LoopbackSettings());
    ASSERT_TRUE(t.Start(false, 100, false));
    NetAddress ipx;
    ipx.bytes[0] = 6;
    uint8_t byte = 0;
    t.SendRaw(ipx, &byte, 1);
    // The sent counter rises even for an address family that never reaches the socket, so it
    // counts attempts; the in-flight check below shows that nothing went out.
    EXPECT_EQ(t.datagramsSent.load(), 1);
    EXPECT_EQ(platform::DatagramsInFlight(), net.lost);
}

} // namespace
} // namespace korv::multiplayer
