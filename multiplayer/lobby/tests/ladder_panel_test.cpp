/*
 * Drives the ladder panel against a scripted ladder service and a fake lobby link, and checks what
 * it sends, shows and reports. Make builds the panel and ties its host callbacks to the fixture's
 * lists and counters, while the link records settings, chat and starts. The tests compare whole
 * lists of sent settings, so an extra or reordered message fails too; they clear the list where
 * only the next step counts.
 */
#include "multiplayer/lobby/ladder_panel.h"

#include <gtest/gtest.h>

#include "frontend/tests/dialog_fixture.h"
#include "multiplayer/lobby/lobby_panels.h"
#include "multiplayer/lobby/tests/lobby_fixture.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_edit.h"

namespace korv::multiplayer {
namespace {

using test::TSent;

// A ladder service whose answers each test sets beforehand. It records the login data and counts
// the match starts.
class TFakeLadder final : public TLadderService {
public:
    std::string loginResult = "OK", startResult = "OK", downText;
    bool down = false;
    std::vector<std::string> users, passwords;
    int32_t starts = 0;
    std::string Login(const std::string& user, const std::string& password, std::string& identity, uint32_t& number,
                      TPlayerStats& stats) override {
        users.push_back(user);
        passwords.push_back(password);
        // A refused login leaves identity, number and statistics untouched, as only the returned
        // text tells the panel why.
        if (loginResult != "OK") return loginResult;
        identity = "SID42";
        number = 77;
        stats.NameTag = "(TAG) ";
        stats.Stat1 = 5, stats.Stat2 = 2, stats.Stat3 = 130;
        return "OK";
    }
    std::string StartGame(const tmultigame&) override { return ++starts, startResult; }
    // The comma operator fills the text on every call, also when the service is up.
    bool Down(std::string& text) override { return text = downText, down; }
};

class LadderPanel : public frontend::test::DialogTest {
protected:
    // The callbacks capture the fixture, and the panel gets its link and ladder members, so a
    // panel must not outlive the test. Each one is kept in panels for TearDown.
    TMClanBase* Make(bool host) {
        TLadderPanelHost h;
        h.AddChatLine = [this](const std::u16string& l) { chatLines.push_back(l); };
        h.ShowQuery = [this](const std::u16string& t) { queries.push_back(t); };
        h.RefreshMapList = [this] { ++mapRefreshes; };
        h.HideAddComputerButtons = [this] { ++hiddenAddComputer; };
        h.PlayerName = [] { return std::u16string(u"Ann"); };
        auto* p = new TMClanBase(Desktop, 0, 0, 0, 0, u"Panel ClanBase", link, ladder, host, std::move(h));
        p->Construct();
        p->Show();
        panels.push_back(p);
        return p;
    }
    // The panels go before the base fixture is torn down, since they were created on its Desktop.
    void TearDown() override {
        for (TMClanBase* p : panels) p->DestroyTree();
        DialogTest::TearDown();
    }
    test::TFakeLobbyLink link;
    TFakeLadder ladder;
    std::vector<TMClanBase*> panels;
    std::vector<std::u16string> chatLines, queries;
    int32_t mapRefreshes = 0, hiddenAddComputer = 0;
};

TEST_F(LadderPanel, CreatedWithoutIdentityAndTheGuestCannotChooseTheGameType) {
    TMClanBase* p = Make(false);
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetLadderIdentity, 0, "NOID", 0, 0}}));
    EXPECT_FALSE(p->GameType->Enabled);
    EXPECT_TRUE(p->GameType->Locked);
    EXPECT_FALSE(p->UserName->Visible);
    EXPECT_TRUE(p->Password->Password);
    // The lobby sets a guest's item from the game's flag: the login controls show, nothing is sent.
    link.settings.clear();
    // Setting the index alone is not relied on to run the handler, so the tests call
    // GameTypeChanged themselves.
    p->GameType->ItemIndex = 1;
    p->GameTypeChanged();
    EXPECT_TRUE(p->UserName->Visible && p->LoginButton->Visible);
    EXPECT_TRUE(link.settings.empty());
}

TEST_F(LadderPanel, TheHostsLadderGameRemovesEveryComputerPlayer) {
    // Slots 1 and 3 are computer players and slot 2 is a human, whose id 12 must not turn up among
    // the removals.
    link.game.playerCount = 4;
    link.game.players[1].computer = 1, link.game.players[1].id = 11;
    link.game.players[2].id = 12;
    link.game.players[3].computer = 1, link.game.players[3].id = 13;
    TMClanBase* p = Make(true);
    EXPECT_EQ(link.Of(kSetLadderGame), (std::vector<TSent>{{kSetLadderGame, 0, "", 0, 0}}));
    link.settings.clear();
    p->GameType->ItemIndex = 1;
    p->GameTypeChanged();
    // Removals carry player ids, not slots. The game flag goes out first, then the computer
    // players in slot order.
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetLadderGame, 1, "", 0, 0}, {kSetRemove, 11, "", 0, 0},
                                                 {kSetRemove, 13, "", 0, 0}}));
    EXPECT_EQ(link.game.ladder, 1);
    EXPECT_EQ(hiddenAddComputer, 1);
    // Counted since the panel was made, so refreshes during its creation are included.
    EXPECT_EQ(mapRefreshes, 2);
    // Back to a normal game: nothing is restored.
    link.settings.clear();
    p->GameType->ItemIndex = 0;
    p->GameTypeChanged();
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetLadderGame, 0, "", 0, 0}}));
}

TEST_F(LadderPanel, ALoginSendsTheIdentityAnnouncesTheStatisticsAndClosesTheControls) {
    TMClanBase* p = Make(true);
    p->UserName->SetText(u"ann");
    p->Password->SetText(u"secret");
    // A refusal must send nothing, keep the identity at "NOID" and leave the button enabled for
    // another try.
    ladder.loginResult = "Incorrect Password";
    link.settings.clear();
    p->Login();
    EXPECT_TRUE(link.settings.empty());
    EXPECT_EQ(p->LadderId, "NOID");
    EXPECT_EQ(p->LoginResult->Caption, TextById(kTextLadderState) + u" Incorrect Password");
    EXPECT_TRUE(p->LoginButton->Enabled);
    // The password is not kept in the edit after a try.
    EXPECT_TRUE(p->Password->Text.empty());
    // Typed again because the first try emptied the edit; without this the second login would not
    // pass the password checked below.
    p->Password->SetText(u"secret");
    ladder.loginResult = "OK";
    p->Login();
    EXPECT_EQ(ladder.passwords.back(), "secret");
    // The list was cleared before the refused try, so this single entry also shows that only the
    // accepted one was sent. 77 and "SID42" are the fake's answers.
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetLadderIdentity, 77, "SID42", 0, 0}}));
    ASSERT_EQ(link.chat.size(), 2u);
    // Name tag, player name and separator make exactly 12 characters. The lower-case "ann"
    // searched next cannot match the player name "Ann", so it has to come from the login name.
    EXPECT_EQ(link.chat[0].substr(0, 12), "(TAG) Ann - ");
    EXPECT_NE(link.chat[0].find("ann"), std::string::npos);
    EXPECT_NE(link.chat[1].find(": 5 "), std::string::npos);
    EXPECT_NE(link.chat[1].find(": 130"), std::string::npos);
    EXPECT_FALSE(p->LoginButton->Enabled || p->UserName->Enabled || p->Password->Enabled);
}

TEST_F(LadderPanel, TheMatchStartsOnlyWhenTheServiceAcceptsIt) {
    TMClanBase* p = Make(true);
    ladder.startResult = "Match refused";
    // A refusal reaches the player as a query and must not start the game on the link.
    EXPECT_FALSE(p->StartLadderGame());
    EXPECT_EQ(queries, std::vector<std::u16string>{u"Match refused"});
    EXPECT_EQ(link.starts, 0);
    ladder.startResult = "OK";
    EXPECT_TRUE(p->StartLadderGame());
    EXPECT_EQ(link.starts, 1);
    EXPECT_EQ(chatLines.back(), u"Starting Game");
    // A service that is down hides the game type and says so.
    ladder.down = true;
    p->ShowServiceState();
    EXPECT_FALSE(p->GameType->Visible);
    EXPECT_NE(p->Description->Caption.find(u"web site"), std::u16string::npos);
}

TEST_F(LadderPanel, GoldenLoginPanel) {
    TMClanBase* p = Make(true);
    // Only the position is fixed; width and height stay as the panel set them. The place is part
    // of the picture, so moving it changes the digest.
    p->SetBounds(24, 70, p->Width, p->Height);
    p->GameType->ItemIndex = 1;
    FillCombo(p->GameType, {{TextById(kTextNormalGame), 0}, {TextById(kTextLadderGame), 1}}, 1,
              TextById(kTextLadderGame));
    p->GameTypeChanged();
    p->UserName->SetText(u"ann");
    p->Password->SetText(u"secret");
    // The desktop handles its pending frame work before the picture is drawn and compared.
    Desktop->ProcessFrame();
    Frame();
    // Picture and digest pin the same screen, so a wanted change of the look needs both renewed.
    Golden("lobby_ladder_panel");
    // The screen as it was looked at (lobby_ladder_panel.png) before being pinned.
    EXPECT_EQ(test::PixelDigest(back_), 6637800353877932632ull);
    EXPECT_TRUE(p->Password->Visible);
}

} // namespace
} // namespace korv::multiplayer
