// Two real game servers on the fixed game port of two loopback addresses,
// listed by the stand-in master server and probed through a session's client
// socket: the Internet list shows them with their pings and password flags.
#include "multiplayer/online/internet_list.h"
#include "multiplayer/online/master_server.h"
#include "multiplayer/online/tests/web_server.h"
#include "multiplayer/online/web_reply.h"
#include "multiplayer/session.h"
#include "multiplayer/tests/loopback.h"
#include "platform/net_socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>

namespace korv::multiplayer {
namespace {

std::unique_ptr<TGameServer> ServerOn(platform::MsClock& clock, uint32_t ipv4, const std::string& password) {
    NetSettings s = testing::LoopbackSettings();
    s.bindIpv4 = ipv4;
    s.serverPort = kMasterGamePort;
    ServerIdentity id;
    id.hostName = "host";
    id.password = password;
    auto server = std::make_unique<TGameServer>(clock, s, id);
    return server->Start() ? std::move(server) : nullptr;
}

TEST(InternetList, ShowsTwoLoopbackServersWithPingsAndPasswords) {
    platform::SetLoopbackOnly(true);
    testing::WebServer web;
    ASSERT_TRUE(web.Up());
    testing::LoopbackNet net;
    auto alpha = ServerOn(net.clock, 0x7F000002, "");
    auto beta = ServerOn(net.clock, 0x7F000003, "secret");
    ASSERT_TRUE(alpha && beta) << "the game port of 127.0.0.2 or 127.0.0.3 is taken";
    net.threads = {&alpha->Thread(), &beta->Thread()};

    MasterListHooks hooks;
    TMulti session(net.clock, testing::LoopbackSettings(), &hooks);
    session.OpenNetwork();
    net.threads.push_back(session.Client());
    platform::HttpClient http;
    // A cut line to beta: its probes are lost on the way.
    std::atomic<bool> betaCut{false};
    TMasterServerThread master(http, net.clock, MasterSettings{web.MasterUrl(), false}, [&](const NetAddress& to) {
        if (!(betaCut.load() && AddressText(to) == "127.0.0.3")) {
            session.SendInfoQuery(to);
        }
    });
    hooks.SetMaster(&master);
    master.SetMultiplayerArea(true);
    web.Control({{"ACTION", "__LIST"},
                 {"LIST", "127.0.0.2;alpha;127.0.0.3:27963;beta;127.0.0.4:1234;gamma"},
                 {"GAMES", "7=127.0.0.3"}});
    master.StartRefresh();
    // The list fetch runs in real time; then the probes are in flight.
    for (int i = 0; i < 12000 && master.State() != 0; ++i) { // a minute at most
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(net.Drive([&] { return master.Servers().Count() == 2; }, 100, 10));
    std::vector<tserverentry> list = master.Servers().Copy();
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.hostName < b.hostName; });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].hostName, "alpha");
    EXPECT_EQ(list[0].password, 0);
    EXPECT_EQ(list[1].hostName, "beta");
    EXPECT_EQ(list[1].password, 1);
    EXPECT_EQ(list[1].maxPlayers, 12);
    EXPECT_EQ(InternetListLine(list[1]), u"beta  0/12");
    for (const tserverentry& e : list) {
        EXPECT_GE(e.ping, 0);
        EXPECT_LT(e.ping, 4000);
    }

    // Re-probed after 4000 ms; a server that stops answering leaves the list.
    betaCut.store(true);
    ASSERT_TRUE(net.Drive([&] { return master.Servers().Count() == 1; }, 200, 100));
    EXPECT_EQ(master.Servers().Copy()[0].hostName, "alpha");

    // Beta no longer answers: the lookup gives up once 2000 ms have passed.
    auto pending = std::async(std::launch::async, [&] { return master.LookupGame(7); });
    while (pending.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        net.clock.Advance(100);
    }
    auto found = pending.get();
    EXPECT_EQ(found, nullptr);
    web.Control({{"ACTION", "__LIST"}, {"LIST", "127.0.0.2;alpha"}, {"GAMES", "7=127.0.0.2"}});
    found = master.LookupGame(7);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(AddressText(found->address), "127.0.0.2");
    EXPECT_EQ(found->address.Port(), kMasterGamePort);
    master.Stop();
    hooks.SetMaster(nullptr);
    session.CloseNetwork();
}

} // namespace
} // namespace korv::multiplayer
