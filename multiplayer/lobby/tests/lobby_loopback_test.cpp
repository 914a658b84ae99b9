// Two lobbies over real sessions on loopback: host and guest choose their
// teams, the guest gets ready, the host starts, and both machines start the
// game with the same sides.
#include "multiplayer/lobby/lobby_form.h"

#include <gtest/gtest.h>

#include "core/cp1252.h"
#include "frontend/tests/dialog_fixture.h"
#include "multiplayer/lobby/tests/lobby_fixture.h"
#include "multiplayer/tests/loopback.h"
#include "platform/net_socket.h"
#include "session/lockstep_hooks.h"
#include "toolkit/skinned/image_checkbox.h"
#include "world/units/creation.h"

namespace korv::multiplayer {
namespace {

// The session's link without the LAN search: its broadcasts to an unbound
// port would never be received, and the test network waits for every datagram.
class TNoLanSearch final : public TLobbyLink {
public:
    // Takes ownership of the real link. Calls are handed on to it unchanged, apart from
    // BroadcastLanQuery.
    explicit TNoLanSearch(std::unique_ptr<TLobbyLink> in) : in_(std::move(in)) {}
    void QueueSetting(uint8_t k, int32_t a, const std::string& t, int32_t target, int32_t b) override {
        in_->QueueSetting(k, a, t, target, b);
    }
    void SendToAll(const std::string& line) override { in_->SendToAll(line); }
    void WithGame(const std::function<void(tmultigame&)>& fn) override { in_->WithGame(fn); }
    bool Joined() override { return in_->Joined(); }
    bool Host() override { return in_->Host(); }
    int32_t PlayersVersion() override { return in_->PlayersVersion(); }
    int32_t OptionsVersion() override { return in_->OptionsVersion(); }
    bool Locked() override { return in_->Locked(); }
    uint8_t State() override { return in_->State(); }
    bool LeaveRequested() override { return in_->LeaveRequested(); }
    bool StatusLate() override { return in_->StatusLate(); }
    bool TakeTimedOut() override { return in_->TakeTimedOut(); }
    void SetShownPlayersVersion(int32_t v) override { in_->SetShownPlayersVersion(v); }
    void StartGame(uint8_t mode) override { in_->StartGame(mode); }
    bool StartRequested() override { return in_->StartRequested(); }
    void Leave() override { in_->Leave(); }
    int32_t MessagesFrom(int32_t first, std::vector<MessageRecord>& out) override {
        return in_->MessagesFrom(first, out);
    }
    // Swallows the query so that no datagram goes out; LanServers still returns whatever list the
    // wrapped link holds.
    void BroadcastLanQuery() override {}
    std::vector<ServerEntry> LanServers() override { return in_->LanServers(); }
    std::string NamesText() override { return in_->NamesText(); }
    void QueryNames(const NetAddress& a) override { in_->QueryNames(a); }
    bool Join(const NetAddress& a) override { return in_->Join(a); }
    std::u16string StatusText() override { return in_->StatusText(); }
    void SetPassword(const std::string& p) override { in_->SetPassword(p); }
    TMulti* Session() override { return in_->Session(); }

private:
    std::unique_ptr<TLobbyLink> in_;
};

// Puts both machines into one process: the sessions share one test network and clock, and both
// forms sit on the same desktop. The test creates the host before the guest, so index 0 of
// sessions, links and forms is the host and index 1 the guest.
class LobbyLoopback : public frontend::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        platform::SetLoopbackOnly(true);
    }
    void TearDown() override {
        // Taken down against the order of construction, because the forms were built on the links
        // and the links on the sessions.
        for (TOPMultiForm* f : forms) f->DestroyTree();
        forms.clear();
        links.clear();
        // Newest first, so the guest's network closes before that of the host, whose server it
        // joined.
        for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) (*it)->CloseNetwork();
        // The hooks and the globals below belong to the process, not to the fixture, and would
        // otherwise carry over into the next test.
        session::ClearLockstepHooks();
        MultiplayerGame = 0;
        GamePlayers.clear();
        DialogTest::TearDown();
    }
    // The vector holds pointers, so the returned reference stays valid when a second session is
    // added.
    TMulti& NewSession(const std::string& name) {
        sessions.push_back(std::make_unique<TMulti>(net.clock, testing::LoopbackSettings()));
        TMulti& s = *sessions.back();
        s.SetPlayerName(name);
        s.OpenNetwork();
        // This registers the client thread alone; the thread of a hosted server is added by the
        // test once HostGame has run.
        net.threads.push_back(s.Client());
        return s;
    }
    // Builds a lobby with its outside services replaced by lambdas: notices land in queries, the
    // map list has one folder, and the description is filled in without reading a file. TearDown
    // destroys the returned form through DestroyTree.
    TOPMultiForm* NewForm(TMulti& s, const std::string& name) {
        links.push_back(std::make_unique<TNoLanSearch>(LobbyLink(s)));
        TLobbyServices v;
        v.Clock = &net.clock;
        v.ShowQuery = [this](const std::u16string& t) { queries.push_back(t); };
        v.MapList = [](bool) { return std::vector<std::string>{"TwoTeams"}; };
        v.LoadDescription = [](const std::string&, const std::vector<std::string>&, bool, tmultidesc& d) {
            d = test::TwoTeamDescription();
        };
        // Answers with the player name whatever key is asked for, so the lobby names are Ann and
        // Bob although the sessions were opened as Host and Guest.
        v.ReadProfile = [name](const std::string&, const std::string&) { return name; };
        v.WriteProfile = [](const std::string&, const std::string&) {};
        v.StartScreen.StartGameScreen = [this] {
            ++gameScreens;
            // Sampled while the screen is being started, since a look at the flag afterwards could
            // not tell whether it was already set then.
            runningAtStart += MissionRunning ? 1 : 0;
        };
        v.StartScreen.HideOpenDropList = nullptr;
        auto* f = new TOPMultiForm(Desktop, 0, 0, 800, 600, u"OPMulti", *links.back(), v);
        f->Construct();
        forms.push_back(f);
        return f;
    }
    // Every frame of both lobbies, then the network settles.
    bool Drive(const std::function<bool()>& until, int steps = 300) {
        // The frame comes before the condition, so until sees the state after both forms have
        // worked. The result tells whether the condition was met, which is why the callers assert
        // it.
        return net.Drive([&] {
            Desktop->ProcessFrame();
            return until();
        }, steps, 50);
    }
    testing::LoopbackNet net;
    std::vector<std::unique_ptr<TMulti>> sessions;
    std::vector<std::unique_ptr<TLobbyLink>> links;
    std::vector<TOPMultiForm*> forms;
    std::vector<std::u16string> queries;
    int32_t gameScreens = 0;
    int32_t runningAtStart = 0; // game screens started with the mission-running flag set
};

TEST_F(LobbyLoopback, BothMachinesStartTheGameWithTheSameSides) {
    TMulti& host = NewSession("Host");
    TOPMultiForm* hostForm = NewForm(host, "Ann");
    // HostGame has to run first: the lines below need the hosted server for its thread and for the
    // address the guest joins.
    hostForm->HostGame();
    ASSERT_TRUE(host.Joined());
    net.threads.push_back(&host.HostedServer()->Thread());
    host.QueueSetting(kSetMap, 0, "TwoTeams\\Teams", 0, 0);
    hostForm->Show();
    TMulti& guest = NewSession("Guest");
    guest.Join(host.HostedServer()->OwnAddress());
    ASSERT_TRUE(guest.Joined());
    TOPMultiForm* guestForm = NewForm(guest, "Bob");
    guestForm->Show();
    // A match in the guest's copy shows that the host's map setting has crossed the network.
    ASSERT_TRUE(Drive([&] { return guest.Game().playerCount == 2 && guest.Game().map == "TwoTeams\\Teams"; }));

    // The number added to the command is the team, so the host takes team 1 and the guest team 2.
    hostForm->Command(kCommandJoinTeam + 1);
    guestForm->Command(kCommandJoinTeam + 2);
    ASSERT_TRUE(Drive([&] { return guest.Game().players[0].team == 1 && guest.Game().players[1].team == 2; }));
    // Each team picks its part of the map from its location box.
    links[0]->QueueSetting(kSetTeamLocation, 1, "", 0, 1);
    links[1]->QueueSetting(kSetTeamLocation, 2, "", 0, 2);
    guestForm->LockBox->SetChecked(true); // the guest's ready box
    // The outcome is kept in a variable so that a failure can print the last check text of both
    // forms.
    const bool checked = Drive([&] { return hostForm->LastCheck.ok && guestForm->LastCheck.ok; });
    ASSERT_TRUE(checked)
        << "host: " << Utf16ToCp1252(hostForm->LastCheck.text) << " guest: " << Utf16ToCp1252(guestForm->LastCheck.text);
    EXPECT_EQ(guest.Game().players[1].name, "Bob");
    EXPECT_EQ(guest.Game().players[0].name, "Ann");

    // The command goes to the host's form alone; the guest's form has to start by what reaches it
    // through its session.
    hostForm->Command(kCommandStart);
    ASSERT_TRUE(Drive([&] {
        // Start() may still be null in the first frames, hence the test before Started() is called
        // on it.
        return hostForm->Start() != nullptr && hostForm->Start()->Started() && guestForm->Start() != nullptr &&
               guestForm->Start()->Started();
    }));
    EXPECT_EQ(gameScreens, 2);
    // The game runs as a mission (fallen humans of the own side leave their
    // dead-unit copies); the flag goes when the start is stopped.
    EXPECT_EQ(runningAtStart, 2);
    EXPECT_FALSE(hostForm->Visible || guestForm->Visible);
    // The same sides, colours, positions and nations on both machines.
    const tmultigame h = host.Game(), g = guest.Game();
    // Side 0 is left out. Sides without players are compared as well, so an entry filled on one
    // machine only is caught.
    for (int32_t k = 1; k <= 8; ++k) {
        EXPECT_EQ(h.sides[size_t(k)].memberCount, g.sides[size_t(k)].memberCount) << k;
        EXPECT_EQ(h.sides[size_t(k)].startPosition, g.sides[size_t(k)].startPosition) << k;
        EXPECT_EQ(h.sides[size_t(k)].nation, g.sides[size_t(k)].nation) << k;
    }
    EXPECT_EQ(h.players[0].side, g.players[0].side);
    EXPECT_EQ(h.players[1].side, g.players[1].side);
    // The equalities above would also hold if both players had landed on one side.
    EXPECT_NE(h.players[0].side, h.players[1].side);
    // ownSide depends on the machine, so it is checked against the guest's player and not against
    // the host's copy.
    EXPECT_EQ(g.ownSide, g.players[1].side);
    // The only notice: the host's first map of the fixture list has no description in the sample data.
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(Utf16ToCp1252(queries[0]), "Multiplayer: Missing map WRI ! - TwoTeams");
    // Both starts are stopped before the flag is checked, because the two forms share the one
    // MissionRunning.
    hostForm->Start()->Stop();
    guestForm->Start()->Stop();
    EXPECT_FALSE(MissionRunning);
}

} // namespace
} // namespace korv::multiplayer
