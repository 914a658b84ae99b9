/*
 * Checks the in-memory table of game servers and the thread that fills it: it fetches a list from
 * the web service, probes the addresses through a callback, and takes the servers' answers into
 * the table. The callback here records address texts under a mutex, since probes can come from
 * another thread. Expiry, ping and lookup limits run on a manual clock, while waiting for threads
 * uses short real sleeps. Tests that refresh set the list first, start the refresh, then wait for
 * state 0 before looking at the outcome.
 */
#include "multiplayer/online/master_server.h"
#include "multiplayer/online/tests/web_server.h"
#include "multiplayer/online/web_reply.h"
#include "toolkit/error_slots.h"

#include <gtest/gtest.h>

#include <future>

namespace korv::multiplayer {
namespace {

// Parsing and permission to probe are separate questions. Another port, a leading zero or a
// missing part makes the text no address at all, while broadcast, multicast and 0.x addresses
// parse but must not be probed.
TEST(MasterList, AddressTextsAndProbeTargets) {
    struct Case {
        const char* text;
        bool address;
        bool probe;
    } cases[] = {
        {"10.1.2.3", true, true},        {"10.1.2.3:27963", true, true},   {"10.1.2.3:27964", false, false},
        {"10.01.2.3", false, false},     {"10.1.2", false, false},         {"", false, false},
        {"255.255.255.255", true, false}, {"224.0.0.1", true, false},      {"0.1.2.3", true, false},
        {"127.0.0.2", true, true},       {"x.1.2.3", false, false},
    };
    for (const Case& c : cases) {
        NetAddress a = TextToAddress(c.text);
        EXPECT_EQ(!a.IsNone(), c.address) << c.text;
        EXPECT_EQ(ProbeAllowed(a), c.probe) << c.text;
        if (c.address) {
            EXPECT_EQ(a.Port(), kMasterGamePort);
        }
    }
}

// The first update at 5000 moves the expiry to 9000 but leaves ping at 30, because no query time
// is set. With a query time of 9000, an answer at 9045 gives ping 45 and resets the query time to
// 0, so a further answer could not be measured against the same probe.
TEST(MasterList, PingChangesOnlyWithAnswersToReprobes) {
    TMSServers table;
    tserverentry e;
    e.ping = 30;
    table.Add(e);
    table.UpdateServer(0, 8, 2, 5000);
    EXPECT_EQ(table.Copy()[0].ping, 30);
    EXPECT_EQ(table.Copy()[0].expiry, 9000u);
    // Get gives access to the stored entry itself, so the change is made under the write lock;
    // Copy returns a snapshot that can be read without it.
    table.LockWrite();
    table.Get(0).queryTime = 9000;
    table.UnlockWrite();
    table.UpdateServer(0, 8, 3, 9045);
    EXPECT_EQ(table.Copy()[0].ping, 45);
    EXPECT_EQ(table.Copy()[0].queryTime, 0u);
    EXPECT_EQ(table.Copy()[0].players, 3);
}

class Master : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(web.Up()) << "the stand-in web services did not start"; }
    // An empty url or the disabled flag gives an object whose thread does not run. The callback
    // keeps a pointer to the fixture; the thread object is local to each test and so is gone
    // before the probes and the mutex.
    std::unique_ptr<TMasterServerThread> Make(const std::string& url, bool disabled = false) {
        return std::make_unique<TMasterServerThread>(http, clock, MasterSettings{url, disabled},
                                                     [this](const NetAddress& a) {
                                                         std::lock_guard<std::mutex> l(m);
                                                         probes.push_back(AddressText(a));
                                                     });
    }
    // Sleeps in real time because the manual clock stands still. It returns false when time runs
    // out, so callers assert on it instead of reading half-finished results.
    bool WaitIdle(TMasterServerThread& t) {
        for (int i = 0; i < 12000; ++i) { // a minute at most
            if (t.State() == 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    testing::WebServer web;
    platform::HttpClient http;
    platform::ManualMsClock clock;
    std::mutex m;
    std::vector<std::string> probes;
};

TEST_F(Master, RefreshProbesOnlyWellFormedLists) {
    auto t = Make(web.MasterUrl());
    struct Case {
        const char* list;
        std::vector<std::string> probes;
    } cases[] = {
        {"", {}},                                  // "OK:" alone: one empty item
        {"10.0.0.1;ann;10.0.0.2", {}},             // odd
        {"10.0.0.1;ann;10.0.0.2:27963;bob", {"10.0.0.1", "10.0.0.2"}},
        {"255.255.255.255;x;10.0.0.3:1;y;10.0.0.4;z", {"10.0.0.4"}},
    };
    for (const Case& c : cases) {
        web.Control({{"ACTION", "__LIST"}, {"LIST", c.list}});
        // No lock is needed, as the thread is idle until the next StartRefresh.
        probes.clear();
        t->StartRefresh();
        ASSERT_TRUE(WaitIdle(*t));
        std::lock_guard<std::mutex> l(m);
        EXPECT_EQ(probes, c.probes) << c.list;
    }
    std::string big;
    // The inclusive bound builds one pair more than kMaxMasterPairs; the list is then expected to
    // cause no probe, not to be cut to the limit.
    for (int i = 0; i <= int(kMaxMasterPairs); ++i) {
        big += "10.0.1.1;n;";
    }
    web.Control({{"ACTION", "__LIST"}, {"LIST", big}});
    probes.clear();
    t->StartRefresh();
    ASSERT_TRUE(WaitIdle(*t));
    EXPECT_TRUE(probes.empty());
    // The two canned replies are used in turn: an address first, then a server error that becomes
    // "ERROR".
    web.CannedReplies("GETMYIP", "OK:203.0.113.9\nERR500");
    EXPECT_EQ(t->GetMyIP(), "203.0.113.9");
    EXPECT_EQ(t->GetMyIP(), "ERROR");
    // Bad lists and failed requests are ordinary results and must not be recorded as thread
    // errors.
    EXPECT_FALSE(MasterServerThreadError.Text().has_value());
}

TEST_F(Master, AFailureEndsTheThreadForTheMessageLoop) {
    // The error slot is shared by the whole program, so it is emptied before and after to keep
    // tests from seeing each other's text.
    MasterServerThreadError.Clear();
    // Built directly because the callback has to throw. The exception must be caught in the thread
    // and its text stored, and the state must still return to 0, or WaitIdle would run out.
    TMasterServerThread t(http, clock, MasterSettings{web.MasterUrl(), false},
                          [](const NetAddress&) { throw std::runtime_error("socket gone"); });
    web.Control({{"ACTION", "__LIST"}, {"LIST", "10.0.0.1;ann"}});
    t.StartRefresh();
    ASSERT_TRUE(WaitIdle(t));
    EXPECT_EQ(MasterServerThreadError.Text().value_or(""), "socket gone");
    EXPECT_EQ(std::string(MasterServerThreadError.Prefix()), "MasterServer thread error:  ");
    MasterServerThreadError.Clear();
}

// The first four answers must each be refused: more players than capacity, a capacity of 13, an
// older protocol, and an address that was not in the list. The fifth adds the entry and the sixth
// updates it, so the count stays 1 while players goes from 2 to 3.
TEST_F(Master, RepliesFillTheTableOnlyForListedServers) {
    auto t = Make(web.MasterUrl());
    web.Control({{"ACTION", "__LIST"}, {"LIST", "10.0.0.1;ann"}});
    t->SetMultiplayerArea(true);
    t->StartRefresh();
    ASSERT_TRUE(WaitIdle(*t));
    ServerInfo info;
    info.players = 2;
    info.capacity = 8;
    info.hasPassword = 1;
    struct Case {
        const char* from;
        uint8_t players, capacity;
        int32_t protocol;
        int32_t count;
    } cases[] = {
        {"10.0.0.1", 9, 8, kProtocolVersion, 0},     {"10.0.0.1", 2, 13, kProtocolVersion, 0},
        {"10.0.0.1", 2, 8, kProtocolVersion - 1, 0}, {"10.0.0.9", 2, 8, kProtocolVersion, 0},
        {"10.0.0.1", 2, 8, kProtocolVersion, 1},     {"10.0.0.1", 3, 8, kProtocolVersion, 1},
    };
    for (const Case& c : cases) {
        info.players = c.players;
        info.capacity = c.capacity;
        info.protocol = c.protocol;
        // Five steps of 20 ms lead to the first accepted answer, which gives the ping of 100. The
        // sixth answer comes at 120 but follows no new probe, so the ping stays.
        clock.Advance(20);
        t->ReplyGenericStatusMS(TextToAddress(c.from), info);
        EXPECT_EQ(t->Servers().Count(), c.count) << c.from << " " << int(c.players) << "/" << int(c.capacity);
    }
    tserverentry e = t->Servers().Copy()[0];
    EXPECT_EQ(e.hostName, "ann");
    EXPECT_EQ(e.players, 3);
    EXPECT_EQ(e.password, 1);
    EXPECT_EQ(e.ping, 100); // from the list fetch to the first answer

    // Unanswered: re-probed at its expiry, dropped 1000 ms later.
    probes.clear();
    clock.Advance(kMasterExpiryMs);
    t->ReprobeAndExpire();
    EXPECT_EQ(probes, std::vector<std::string>{"10.0.0.1"});
    // The grace limit is inclusive: at exactly kReprobeGraceMs the entry is still there, and one
    // millisecond more removes it.
    clock.Advance(kReprobeGraceMs);
    t->ReprobeAndExpire();
    EXPECT_EQ(t->Servers().Count(), 1);
    clock.Advance(1);
    t->ReprobeAndExpire();
    EXPECT_EQ(t->Servers().Count(), 0);
}

// The two rounds cover both ways to be off: no address, and a valid address with the disabled
// flag. Each call must return its failure value at once, and the shared request counter proves
// that neither round reached the network.
TEST_F(Master, OffMeansNoThreadAndNoRequest) {
    for (bool disabled : {false, true}) {
        auto t = Make(disabled ? web.MasterUrl() : std::string(), disabled);
        EXPECT_FALSE(t->Running());
        t->StartRefresh();
        EXPECT_EQ(t->State(), 0);
        EXPECT_EQ(t->GetMyIP(), "ERROR");
        EXPECT_EQ(t->LookupGame(1), nullptr);
    }
    EXPECT_EQ(http.RequestsSent(), 0u);
}

TEST_F(Master, LookupGivesUpAfterTwoSeconds) {
    auto t = Make(web.MasterUrl());
    web.Control({{"ACTION", "__LIST"}, {"GAMES", "8=10.0.0.8"}});
    EXPECT_EQ(t->GetGameAddress(8), "10.0.0.8");
    EXPECT_EQ(t->GetGameAddress(9), "ERROR");
    EXPECT_EQ(t->LookupGame(9), nullptr);
    // LookupGame blocks until an answer or the time limit, so it runs on its own thread while the
    // test moves the clock. A future from std::async waits in its destructor, and as it is
    // declared after t, the lookup ends before t is destroyed.
    auto pending = std::async(std::launch::async, [&] { return t->LookupGame(8); });
    for (int i = 0; i < 12000; ++i) { // a minute at most
        {
            // Seeing the probe shows that the lookup has its address and is past the web request;
            // only then does it make sense to move the clock.
            std::lock_guard<std::mutex> l(m);
            if (!probes.empty()) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    clock.Advance(kLookupWaitMs);
    // At exactly kLookupWaitMs the lookup must still be waiting; the next millisecond ends it with
    // null.
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    clock.Advance(1);
    EXPECT_EQ(pending.get(), nullptr);
}

// The game looked up by number is there when it answers from the address
// it was probed at; an answer from anywhere else says nothing of it.
TEST_F(Master, LookupTakesOnlyTheAnswerOfTheGameProbed) {
    auto t = Make(web.MasterUrl());
    t->SetMultiplayerArea(true);
    web.Control({{"ACTION", "__LIST"}, {"GAMES", "8=10.0.0.8"}});
    auto pending = std::async(std::launch::async, [&] { return t->LookupGame(8); });
    for (int i = 0; i < 12000; ++i) { // a minute at most
        {
            std::lock_guard<std::mutex> l(m);
            if (!probes.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ServerInfo info;
    // The protocol must match, or the answer would be refused for that reason and the address
    // check would go untested.
    info.protocol = kProtocolVersion;
    t->ReplyGenericStatusMS(TextToAddress("10.0.0.9"), info);
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    t->ReplyGenericStatusMS(TextToAddress("10.0.0.8"), info);
    std::unique_ptr<tserverentry> found = pending.get();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->address, TextToAddress("10.0.0.8"));
}

} // namespace
} // namespace korv::multiplayer
