/*
 * Runs whole sessions and game servers in one process over real sockets and checks joining,
 * lockstep play, leaving, LAN search and a flood of damaged datagrams. The fixture owns the
 * sessions and enters their client threads and the hosted server's thread in net.threads, because
 * Drive waits only for threads listed there. Host comes before the guests, since it sets the
 * serverAddress they join. A test then acts and lets Drive poll a condition; once that holds, the
 * clock stands still for the checks that follow.
 */
#include "multiplayer/tests/loopback.h"

#include "core/lang.h"
#include "multiplayer/server_lines.h"
#include "multiplayer/tests/net_doubles.h"
#include "platform/net_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace korv::multiplayer {
namespace {

using namespace testing;

class LoopbackTest : public ::testing::Test {
protected:
    LoopbackTest() { platform::SetLoopbackOnly(true); }
    // Closes the sessions last opened first, so guests go before the host whose server they talk
    // to.
    ~LoopbackTest() override {
        for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
            (*it)->CloseNetwork();
        }
    }
    // The returned reference stays good while more sessions are added: the vector may move its
    // unique_ptrs, but the TMulti behind each stays where it is.
    TMulti& NewSession(const std::string& name, NetSettings settings = LoopbackSettings()) {
        sessions.push_back(std::make_unique<TMulti>(net.clock, settings));
        TMulti& s = *sessions.back();
        s.SetPlayerName(name);
        s.OpenNetwork();
        net.threads.push_back(s.Client());
        return s;
    }
    // LoopbackSettings gives port 0, so the real one is known only once the server runs, and
    // guests learn it from serverAddress. If no server came up, serverAddress stays as it was.
    TMulti& Host() {
        TMulti& h = NewSession("Host");
        h.HostGame();
        EXPECT_TRUE(h.Joined());
        if (h.HostedServer() != nullptr) {
            net.threads.push_back(&h.HostedServer()->Thread());
            serverAddress = h.HostedServer()->OwnAddress();
        }
        return h;
    }
    bool AllSee(int players) {
        for (auto& s : sessions) {
            if (s->Game().playerCount != players) {
                return false;
            }
        }
        return true;
    }
    // Writes each entry of the first tick list as tick and text: "MOVE 5 5" in tick 12 becomes
    // "12:MOVE 5 5". Comparing two results therefore checks ticks, texts and their order at once.
    std::vector<std::string> CommandTexts(TMulti& s) {
        std::vector<std::string> out;
        s.WithTickLists([&](TTickList& c, TTickHist&, TTickList&) {
            for (int32_t i = 0; i < c.Count(); ++i) {
                out.push_back(std::to_string(c.Get(i)->tick) + ":" + c.Get(i)->Text());
            }
        });
        return out;
    }

    // Every machine confirms what its lobby shows; then the host starts.
    bool Start(TMulti& host) {
        // The lambda acts as well as asks. It runs anew at each clock step, so a lobby version
        // that arrives after one confirmation is confirmed at the next, and StartGame is repeated
        // until every session reports kStateRunning.
        return net.Drive([&] {
            for (auto& s : sessions) {
                s->SetShownPlayersVersion(s->PlayersVersionApplied());
            }
            host.StartGame(1);
            for (auto& s : sessions) {
                if (s->SessionState() != kStateRunning) {
                    return false;
                }
            }
            return true;
        });
    }
    // Every machine has received the same last tick, at least `least`.
    bool InStep(TMulti& host, int32_t least) {
        // The lower bound keeps this from holding at the very start, when machines may agree only
        // because none has received a tick.
        int32_t last = host.LastTickReceived();
        for (auto& s : sessions) {
            if (s->LastTickReceived() != last) {
                return false;
            }
        }
        return last >= least;
    }

    // A host and two guests whose game runs in step past tick 10.
    void RunThree() {
        // A braced list is evaluated left to right, so Host has set serverAddress before the
        // guests open, and three[0] is the host. A failed ASSERT here leaves only this function,
        // which is why the tests call it through ASSERT_NO_FATAL_FAILURE.
        three = {&Host(), &NewSession("GuestA"), &NewSession("GuestB")};
        three[1]->Join(serverAddress);
        three[2]->Join(serverAddress);
        ASSERT_TRUE(three[1]->Joined() && three[2]->Joined());
        ASSERT_TRUE(net.Drive([&] { return AllSee(3); }));
        ASSERT_TRUE(Start(*three[0]));
        ASSERT_TRUE(net.Drive([&] { return InStep(*three[0], 10); }));
    }

    LoopbackNet net;
    std::vector<std::unique_ptr<TMulti>> sessions;
    std::vector<TMulti*> three;
    NetAddress serverAddress;
};

TEST_F(LoopbackTest, AHostAndThreeGuestsPlayInLockstep) {
    TMulti& host = Host();
    ASSERT_TRUE(host.IAmServer());
    std::vector<TMulti*> guests;
    // Joining one after another fixes the slots: guests[i] has slot i + 1. The checks below count
    // on it, so the setting of guests[0] shows in players[1] and the chat of guests[1] comes from
    // sender 2.
    for (int i = 1; i <= 3; ++i) {
        TMulti& g = NewSession("Guest" + std::to_string(i));
        g.Join(serverAddress);
        ASSERT_TRUE(g.Joined()) << i;
        guests.push_back(&g);
    }
    ASSERT_TRUE(net.Drive([&] { return AllSee(4); }));
    EXPECT_EQ(guests[2]->Game().ownSlot, 3);
    EXPECT_EQ(guests[0]->Game().players[3].name, "Guest3");

    guests[0]->QueueSetting(1, 3, "", 0, 0);
    ASSERT_TRUE(net.Drive([&] { return guests[2]->Game().players[1].nation == 3; }));

    guests[1]->SendToAll("hello all");
    ASSERT_TRUE(net.Drive([&] {
        for (const MessageRecord& m : host.Messages()) {
            if (m.kind == kMsgChat && m.text == "hello all" && m.sender == 2) {
                return true;
            }
        }
        return false;
    }));

    ASSERT_TRUE(Start(host));

    guests[1]->QueueCommand("MOVE 5 5");
    host.QueueCommand("BUILD 1");
    ASSERT_TRUE(net.Drive([&] {
        for (auto& s : sessions) {
            int found = 0;
            for (const std::string& t : CommandTexts(*s)) {
                // The tick is not known beforehand, so only the ending is compared. Each matching
                // entry counts one; with both commands present, one entered twice would bring the
                // sum to 3 and keep the condition from holding.
                found += t.ends_with(":MOVE 5 5") || t.ends_with(":BUILD 1");
            }
            if (found != 2) {
                return false;
            }
        }
        return true;
    }));
    ASSERT_TRUE(net.Drive([&] { return InStep(host, 20); }));
    std::vector<std::string> hostTicks = CommandTexts(host);
    for (TMulti* g : guests) {
        EXPECT_EQ(CommandTexts(*g), hostTicks);
    }
    EXPECT_EQ(host.MsPerTick(), 30);
}

// A guest declares the host lost while every machine, its own too, hears
// the server: nobody starts a host change (each machine trusts only its own
// silence), one server runs on, and the game goes on in step.
TEST_F(LoopbackTest, AHostLostClaimWhileEveryoneHearsTheServerChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(RunThree());
    TMulti &host = *three[0], &a = *three[1], &b = *three[2];

    a.SendHostLost();
    // The refusal at b proves that the claim has arrived. Without this wait the checks below could
    // pass while it was still under way. The limit is 20 steps of 100 ms, 2000 ms on the manual
    // clock.
    ASSERT_TRUE(net.Drive([&] { return b.Refusals().Count(TRefusal::HostLostWhileHeard) > 0; }, 20));
    for (auto& s : sessions) {
        EXPECT_FALSE(s->HostChanging());
        EXPECT_TRUE(s->ServerAddress() == serverAddress);
    }
    EXPECT_TRUE(host.IAmServer());
    EXPECT_EQ(host.Refusals().Count(TRefusal::HostLostWhileHeard), 1);
    int servers = 0;
    for (auto& s : sessions) {
        s->WithHostedServer([&](TGameServer&) { ++servers; });
    }
    EXPECT_EQ(servers, 1);

    // Read before the command is queued, so that InStep at before + 10 shows a game still moving:
    // from 14 it must reach 24 on every machine.
    const int32_t before = host.LastTickReceived();
    b.QueueCommand("MOVE 7 7");
    ASSERT_TRUE(net.Drive([&] {
        for (auto& s : sessions) {
            bool found = false;
            for (const std::string& t : CommandTexts(*s)) {
                found = found || t.ends_with(":MOVE 7 7");
            }
            if (!found) {
                return false;
            }
        }
        return InStep(host, before + 10);
    }));
    std::vector<std::string> hostTicks = CommandTexts(host);
    EXPECT_EQ(CommandTexts(a), hostTicks);
    EXPECT_EQ(CommandTexts(b), hostTicks);
}

// A guest of three leaves the running game: the server's line that marks
// its slot absent reaches both others in the same tick.
TEST_F(LoopbackTest, APlayerWhoLeavesIsTheServersLineInOneTickEverywhere) {
    ASSERT_NO_FATAL_FAILURE(RunThree());
    TMulti &host = *three[0], &a = *three[1], &b = *three[2];

    b.Leave();
    ASSERT_TRUE(net.Drive([&] { return !b.Joined(); }));
    // Gives the tick of the server's line for slot 2, which is GuestB's, or -1 while it has not
    // arrived. The id is checked too, so the text alone is not enough.
    auto leaveTick = [](TMulti& s) {
        int32_t tick = -1;
        s.WithTickLists([&](TTickList& c, TTickHist&, TTickList&) {
            for (int32_t i = 0; i < c.Count(); ++i) {
                if (IsServerLineId(c.Get(i)->id) && c.Get(i)->Text() == PlayerLeftLine(2)) tick = c.Get(i)->tick;
            }
        });
        return tick;
    };
    ASSERT_TRUE(net.Drive([&] { return leaveTick(host) >= 0 && leaveTick(a) >= 0; }));
    EXPECT_EQ(leaveTick(a), leaveTick(host));
    // InStep would ask b as well, which is still in sessions but has left the game, so only the
    // two remaining machines are compared.
    ASSERT_TRUE(net.Drive([&] { return host.LastTickReceived() == a.LastTickReceived(); }));
    EXPECT_EQ(CommandTexts(a), CommandTexts(host));
}

TEST_F(LoopbackTest, LanQueriesFindTheServer) {
    Host();
    NetSettings s = LoopbackSettings();
    s.serverPort = serverAddress.Port(); // the broadcast goes to the loopback server
    TMulti& searcher = NewSession("Searcher", s);
    searcher.BroadcastLanQuery();
    // This wait and the one for the names take at most 5 steps of 100 ms each, well under the
    // entry's 2000 ms. The last wait has 30 steps, 3000 ms, to see it go.
    ASSERT_TRUE(net.Drive([&] { return !searcher.LanServers().empty(); }, 5));
    ServerEntry e = searcher.LanServers()[0];
    EXPECT_EQ(e.address, serverAddress);
    EXPECT_EQ(e.hostName, "Host");
    EXPECT_EQ(e.players, 1);
    EXPECT_EQ(e.capacity, 12);
    searcher.QueryNames(serverAddress);
    ASSERT_TRUE(net.Drive([&] { return searcher.NamesText() == "Host\r"; }, 5));
    // The entry expires 2000 ms after the answer.
    ASSERT_TRUE(net.Drive([&] { return searcher.LanServers().empty(); }, 30));
}

class Sink final : public platform::DatagramHandler {
public:
    void OnDatagram(const platform::NetAddress&, const uint8_t*, int32_t) override {}
};

TEST_F(LoopbackTest, ABroadcastOnTheLoopbackNetworkReachesAServerBoundToIt) {
    NetSettings s = LoopbackSettings();
    s.bindIpv4 = 0x7FFFFFFF; // 127.255.255.255
    ServerIdentity id;
    id.hostName = "Bcast";
    TGameServer server(net.clock, s, id);
    if (!server.Start()) {
        GTEST_SKIP() << "this system does not bind the loopback broadcast address";
    }
    net.threads.push_back(&server.Thread());
    NetSettings c = LoopbackSettings();
    c.broadcastIpv4 = 0x7FFFFFFF;
    c.serverPort = server.Thread().BoundPort();
    TMulti& searcher = NewSession("Searcher", c);
    searcher.BroadcastLanQuery();
    bool found = net.Drive([&] { return !searcher.LanServers().empty(); }, 5);
    // A datagram still counted as in flight was sent but never handled, so the test is skipped. If
    // the counts agree and no server was found, the ASSERT below fails.
    if (!found && platform::DatagramsInFlight() != net.lost) {
        GTEST_SKIP() << "this system does not deliver loopback broadcasts";
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(searcher.LanServers()[0].hostName, "Bcast");
    server.Stop();
}

// The Internet list probes from its own thread while the player leaves the
// start screen: no probe sends through a client thread being freed.
TEST_F(LoopbackTest, AProbeWhileTheNetworkClosesTouchesNothingFreed) {
    // Kept out of sessions and net.threads: its client thread comes and goes with each round, and
    // a listed pointer would soon dangle.
    TMulti s(net.clock, LoopbackSettings());
    std::atomic<bool> stop{false};
    std::thread probe([&] {
        const NetAddress to = platform::MakeIpAddress(platform::kLoopbackIpv4, 9);
        while (!stop.load()) s.SendInfoQuery(to);
    });
    for (int i = 0; i < 30; ++i) {
        s.OpenNetwork();
        s.CloseNetwork();
    }
    // The probe thread uses s by reference, so it must have ended before s is destroyed.
    stop.store(true);
    probe.join();
    EXPECT_FALSE(s.NetworkOpen());
}

TEST_F(LoopbackTest, AFloodOfDamagedDatagramsLeavesAJoinWorking) {
    TMulti& host = Host();
    Sink sink;
    platform::DatagramThread flood(sink, net.clock);
    ASSERT_TRUE(flood.Start(platform::kLoopbackIpv4, 0, 100));
    NetAddress client = host.Client()->OwnAddress();
    // Valid datagrams of every kind as seeds for mutation.
    std::vector<std::vector<uint8_t>> seeds;
    for (uint8_t kind : kAllKinds) {
        seeds.push_back(Wire([&](tmultipacket& p) { EncodeEmpty(p, kind); }));
    }
    JoinRequest j;
    j.host = 1;
    seeds.push_back(Wire([&](tmultipacket& p) { Encode(p, j); }));
    seeds.push_back(Wire([&](tmultipacket& p) { Encode(p, SettingChange{}); }));
    seeds.push_back(Wire([&](tmultipacket& p) { Encode(p, TickBatch{0, {TickEntry{}, TickEntry{false, "A", 1 << 28 | 1, 0}}}); }));
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    std::vector<uint8_t> d;
    constexpr int kTotal = 1000000, kBurst = 128;
    for (int sent = 0; sent < kTotal;) {
        for (int i = 0; i < kBurst; ++i, ++sent) {
            if (rng() % 2 == 0) {
                d.resize(rng() % 700);
                for (uint8_t& b : d) {
                    b = uint8_t(rng());
                }
            } else {
                d = seeds[rng() % seeds.size()];
                int flips = 1 + int(rng() % 4);
                for (int k = 0; k < flips; ++k) {
                    // Changes fall behind the 8 header bytes: in a frame of 28 bytes, at 8 to 27.
                    // A frame without payload has nothing there, so its header is changed instead.
                    size_t at = d.size() > 8 ? 8 + rng() % (d.size() - 8) : rng() % d.size();
                    d[at] = uint8_t(rng());
                }
                if (rng() % 2 == 0 && d.size() >= 8) {
                    // A new checksum lets the damage past the frame check to the decoders; frames
                    // left unsealed exercise the checksum itself.
                    tmultipacket p{};
                    std::copy(d.begin(), d.end(), p.data);
                    p.cursor = int32_t(d.size());
                    SealPacket(p); // damaged payload, sound frame
                    d.assign(p.data, p.data + PacketWireSize(p));
                }
            }
            flood.SendTo(i % 2 ? serverAddress : client, d.data(), int32_t(d.size()));
        }
        // Keeps the receive buffers from overflowing.
        ASSERT_TRUE(platform::NetActivity().WaitUntil([&] { return platform::DatagramsInFlight() == net.lost; }));
    }
    flood.Stop();
    TMulti& guest = NewSession("After");
    guest.Join(serverAddress);
    EXPECT_TRUE(guest.Joined());
    EXPECT_EQ(guest.JoinResultCode(), kJoinAccepted);
}

} // namespace
} // namespace korv::multiplayer
