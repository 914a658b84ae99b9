// The server port is fixed, so these tests hold a resource lock of their own.
#include "multiplayer/session.h"

#include "platform/net_socket.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

NetSettings FixedPortSettings() {
    NetSettings s;
    s.bindIpv4 = platform::kLoopbackIpv4;
    return s; // server port 27963
}

TEST(FixedPort, ASecondServerOnTheSamePortFails) {
    platform::SetLoopbackOnly(true);
    platform::ManualMsClock clock;
    TGameServer first(clock, FixedPortSettings(), {});
    ASSERT_TRUE(first.Start());
    EXPECT_EQ(first.Thread().BoundPort(), 27963);
    TGameServer second(clock, FixedPortSettings(), {});
    EXPECT_FALSE(second.Start());
    EXPECT_TRUE(second.Thread().Failed());

    TMulti session(clock, FixedPortSettings());
    session.OpenNetwork();
    session.HostGame();
    EXPECT_FALSE(session.Joined());
    EXPECT_EQ(session.StatusText(), u"Unable to create server");
    session.CloseNetwork();
    first.Stop();
}

} // namespace
} // namespace korv::multiplayer
