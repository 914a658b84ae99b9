/*
 * Drives the real lobby form against a fake link, a manual clock and recording services, and
 * checks what it sends, shows and starts. A test prepares the link's game, shows the form as host
 * or guest, runs frames or commands, and then compares the recorded settings, queries and
 * announcements. Showing the form already sends settings, so tests that compare the whole list
 * clear it first. One fixture feeds the form a fixed two-team description, the other lets it read
 * the sample maps. Starting a game and reading a map write global state, which the fixtures reset
 * on the way out.
 */
#include "multiplayer/lobby/lobby_form.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "core/cp1252.h"
#include "frontend/tests/dialog_fixture.h"
#include "multiplayer/debug_form.h"
#include "multiplayer/lobby/tests/lobby_fixture.h"
#include "session/game_start.h"
#include "session/lockstep_hooks.h"
#include "graphics/layer.h"
#include "toolkit/color_panel.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "world/rules/def_sides.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_listbox.h"
#include "multiplayer/online/colour_listbox.h"

namespace korv::multiplayer {
namespace {

using test::Player;
using test::TSent;

// A lockstep link that never delivers a tick.
class TIdleLockstep final : public TLockstepLink {
public:
    bool Lagging() override { return false; }
    bool HostChanging() override { return false; }
    bool Paused() override { return false; }
    void RequestPause(bool) override {}
    int32_t MsPerTick() override { return 0; }
    uint8_t State() override { return kStateLoading; }
    bool Joined() override { return true; }
    void QueueCommand(const std::string&) override {}
    void SetLoaded() override {}
    void Leave() override {}
    void CloseNetwork() override {}
    // The callback is not run, so a started game finds no queue to take ticks from and stays where
    // the start left it.
    void WithTickQueue(const std::function<void(TTickList&, int32_t)>&) override {}
    int32_t MessagesFrom(int32_t, std::vector<MessageRecord>&) override { return 0; }
    int32_t SideOfSlot(int32_t) override { return 0; }
    void SendToTeams(const std::string&) override {}
};

// Two human players, Ann in slot 0 with id 1 and Bob in slot 1 with id 2, on a map that exists
// only through the services below. Slots and ids differ by one on purpose of the checks: a setting
// that carries the wrong one of them shows up.
class LobbyForm : public frontend::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        link.game.gameId = 4711;
        link.game.playerCount = 2;
        link.game.players[0] = Player("Ann", 1, 0, 1);
        link.game.players[1] = Player("Bob", 2, 0, 2);
        link.game.map = "TwoTeams\\Teams";
        link.game.options[kOptionSharedSides] = 1;
        link.game.teamLocations[1] = 1;
        link.game.teamLocations[2] = 2;
        // The form gets its services when it is constructed, so a test that needs other hooks
        // destroys this form and builds a new one.
        TLobbyServices s;
        s.Clock = &clock;
        s.ShowQuery = [this](const std::u16string& t) { queries.push_back(t); };
        s.AnnounceGame = [this](const std::string& launch) { announced.push_back(launch); };
        s.SetChatNick = [this](const std::string& nick) { nicks.push_back(nick); };
        s.MapList = [](bool) { return std::vector<std::string>{"TwoTeams"}; };
        // Stands in for reading the map from disk: every map name yields the same two teams, and
        // the counter shows how often the form asked.
        s.LoadDescription = [this](const std::string& map, const std::vector<std::string>&, bool, tmultidesc& d) {
            d = test::TwoTeamDescription();
            d.mapName = map;
            ++descriptionsRead;
        };
        // A missing key gives the caller's default, while a stored empty string is returned as it
        // is; the name test relies on that difference.
        s.ReadProfile = [this](const std::string& name, const std::string& def) {
            const auto it = profile.find(name);
            return it == profile.end() ? def : it->second;
        };
        s.WriteProfile = [this](const std::string& name, const std::string& value) { profile[name] = value; };
        s.ProfileName = [] { return std::u16string(u"Profile"); };
        s.MakeLockstepLink = [] { return std::make_unique<TIdleLockstep>(); };
        s.StartScreen.StartGameScreen = [this] { ++gameScreens; };
        s.StartScreen.HideOpenDropList = nullptr;
        form = new TOPMultiForm(Desktop, 0, 0, 800, 600, u"OPMulti", link, s);
        form->Construct();
    }
    void TearDown() override {
        // The form goes first, while the link, the clock and the containers its services write to
        // still exist. The hooks and globals after it are set by a started game and would
        // otherwise leak into the next test.
        form->DestroyTree();
        session::ClearLockstepHooks();
        MultiplayerGame = 0;
        GamePlayers.clear();
        DialogTest::TearDown();
    }
    // The role is set before Show, because showing already acts on it: the opening tab and the
    // settings sent depend on it. ownSlot must agree with it, slot 0 for Ann and slot 1 for Bob.
    void ShowAsHost() {
        link.host = true;
        link.game.ownSlot = 0;
        form->Show();
    }
    void ShowAsGuest() {
        link.host = false;
        link.game.ownSlot = 1;
        form->Show();
    }
    void Frames(int32_t n, uint32_t ms = 50) {
        for (int32_t i = 0; i < n; ++i) {
            // Time moves before the frame is processed, so a poll that waits for an interval sees
            // it elapsed in the same frame. Frames(3, 100) covers 300 ms without any real waiting.
            clock.Advance(ms);
            Desktop->ProcessFrame();
            Frame();
        }
    }

    test::TFakeLobbyLink link;
    platform::ManualMsClock clock{100000};
    TOPMultiForm* form = nullptr;
    std::vector<std::u16string> queries;
    std::vector<std::string> announced, nicks;
    std::map<std::string, std::string> profile;
    int32_t descriptionsRead = 0, gameScreens = 0;
};

// Follows a stored name through cleaning, sending and writing back. The fallback is chosen after
// the semicolons are gone: ";;" becomes empty and so ends as "Profile", just like a name stored
// empty.
TEST_F(LobbyForm, ShowSendsTheStoredNameWithoutSemicolonsAndAnEmptyOneBecomesTheProfileName) {
    struct TCase {
        const char* stored;
        const char* sent;
    } const cases[] = {{"Ca;pt;ain", "Captain"}, {"", "Profile"}, {";;", "Profile"}};
    for (const TCase& c : cases) {
        profile["MultiPlayerName"] = c.stored;
        link.settings.clear();
        // Hiding first makes each case a fresh Show, which is the step that reads the profile and
        // sends the name.
        form->Hide();
        ShowAsHost();
        ASSERT_FALSE(link.Of(kSetName).empty()) << c.stored;
        EXPECT_EQ(link.Of(kSetName)[0].text, c.sent) << c.stored;
        EXPECT_EQ(profile["MultiPlayerName"], c.sent) << c.stored;
    }
    EXPECT_EQ(form->SelectedTab, 3); // the host starts on the map tab
    // Carriage returns and line feeds are dropped along with semicolons. The second argument is
    // the fallback and is not needed here, as "abcd" is left over.
    EXPECT_EQ(NormalisePlayerName("a\rb\nc;d", "P"), "abcd");
}

// Follows the start check through ready, not ready and ready again. Only a passing check confirms
// the players' version to the link, and Start either shows the blocking text or both starts and
// announces the game, not a part of it.
TEST_F(LobbyForm, RefreshBuildsTheRowsRunsTheCheckAndConfirmsTheVersion) {
    // sub8 is the ready value of a player; both must have it for the check to pass.
    link.game.players[0].sub8 = link.game.players[1].sub8 = 1;
    ShowAsHost();
    EXPECT_EQ(descriptionsRead, 1);
    EXPECT_EQ(form->LastRows.rows.size(), 2u);
    EXPECT_TRUE(form->LastCheck.ok) << Utf16ToCp1252(form->LastCheck.text);
    EXPECT_EQ(link.shownVersion, 1);
    // The host's refresh after a new map sets its own ready value.
    ASSERT_FALSE(link.Of(kSetReady).empty());
    EXPECT_EQ(link.Of(kSetReady).back().a, 1);
    // A guest who is not ready blocks the start; the host's Start shows the text.
    link.game.players[1].sub8 = 0;
    // The raised version tells the form that the players changed; the next frame rebuilds the rows
    // and repeats the check.
    ++link.playersVersion;
    Frames(1);
    EXPECT_FALSE(form->LastCheck.ok);
    // playersVersion is 2 by now, but the confirmed version stays at 1 because the check failed.
    EXPECT_EQ(link.shownVersion, 1);
    form->Command(kCommandStart);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0], form->StartBlockedText);
    EXPECT_EQ(link.starts, 0);
    link.game.players[1].sub8 = 1;
    ++link.playersVersion;
    Frames(1);
    form->Command(kCommandStart);
    EXPECT_EQ(link.starts, 1);
    // The single "1" also proves that the blocked attempt announced nothing.
    EXPECT_EQ(announced, std::vector<std::string>{"1"});
}

// Checks the exact settings a command turns into, in order, since the vectors are compared whole.
// Team and computer commands carry their number as an offset from a base: kCommandJoinTeam + 2
// means team 2.
TEST_F(LobbyForm, CommandsBecomeSettingChangesAndGuestsCannotUseTheHostsOnes) {
    ShowAsHost();
    link.settings.clear();
    form->Command(kCommandJoinTeam + 2);
    // Joining a team first resets the start position to 0 and the nation to 1, then places the
    // player: a = 2 is the team and b = -1 names no particular position.
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetStartPosition, 0, "", 0, 0}, {kSetNation, 1, "", 0, 0},
                                                 {kSetPlace, 2, "", 0, -1}}));
    link.settings.clear();
    form->Command(kCommandAddComputer + 1);
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetAddComputer, 1, "", 0, 0}}));
    // The kick list holds the players after the host, each line with its id.
    link.settings.clear();
    ASSERT_EQ(form->KickPanel->Players->LineCount(), 1);
    form->KickPanel->Players->ItemIndex = 0;
    form->Command(kCommandKick);
    // The 2 is Bob's id; his slot is 1 and his line in the list is 0, so neither of those may be
    // sent in its place.
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetRemove, 2, "", 0, 0}}));
    // The host's option boxes send their option.
    link.settings.clear();
    // SetChecked runs the box's change handler, so it acts like a click. The setting carries the
    // option's number in a and the new value in b.
    form->RandomColoursBox->SetChecked(true);
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetOption, kOptionRandomColours, "", 0, 1}}));

    form->Hide();
    ShowAsGuest();
    // The frame lets the form settle in its guest role, and the list is cleared after it so that
    // settings sent by Show do not count.
    Frames(1);
    link.settings.clear();
    form->Command(kCommandKick);
    form->Command(kCommandAddComputer + 1);
    // The handler runs here too, although the box is disabled, so the guest has to be turned away
    // in the handler as well as by the disabled control.
    form->RandomPositionsBox->SetChecked(true);
    EXPECT_TRUE(link.settings.empty());
    EXPECT_FALSE(form->RandomPositionsBox->Enabled);
    EXPECT_FALSE(form->MapPanel->MapName->Enabled);
    // Tabs counts from 0 while SelectedTab counts from 1: index 3 is the kick tab, whereas page 3
    // is the map.
    EXPECT_FALSE(form->Tabs[3]->Visible);
    EXPECT_FALSE(form->StartButton->Visible);
}

// Two ladder rules are met one after the other: every player must be logged in, and no player may
// have a local network address. Either one stops the start before anything is announced.
TEST_F(LobbyForm, ALadderGameStartsOnlyWithEveryPlayerLoggedInOverTheInternet) {
    // Both players are ready, so the ordinary check does not stand in the way and the ladder rules
    // decide.
    link.game.players[0].sub8 = link.game.players[1].sub8 = 1;
    link.game.ladder = 1;
    link.game.players[0].ladderName = "SID1";
    link.game.players[1].ladderName = "NOID";
    // Chosen to fill the line exactly: "Player " is 7 characters, the 20-letter name with its
    // quotes 22 and " Needs to login" 15, which makes 44.
    link.game.players[1].name = "Bartholomew-the-long";
    ShowAsHost();
    Frames(1);
    form->Command(kCommandStart);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0], u"Not all players have Logged In");
    ASSERT_GE(form->ChatList->Items.Count(), 1);
    // "Player" and the quoted name cut to 28 characters, the whole line to 44.
    EXPECT_EQ(form->ChatList->Items.Get(form->ChatList->Items.Count() - 1),
              u"Player \"Bartholomew-the-long\" Needs to login");
    // No version is raised and no frame runs from here to the second Start, so the command has to
    // read the game as it is now, not as the last refresh saw it. With Bob logged in, the first
    // rule passes and the second is reached.
    link.game.players[1].ladderName = "SID2";
    link.game.players[1].address.bytes[0] = uint8_t(platform::kFamilyIpx);
    form->Command(kCommandStart);
    EXPECT_EQ(queries.back(), u"You can not do a lan match with Clanbase");
    EXPECT_EQ(link.starts, 0);
    EXPECT_TRUE(announced.empty());
}

// Moves the mouse over each control and compares the floating hint with the numbered text. The
// guest's view is used, so a box that is disabled for guests, such as the one for random
// positions, must still explain itself.
TEST_F(LobbyForm, HoverHintsOfTheFormsBoxesTabsAndChat) {
    ShowAsGuest();
    Frames(1);
    struct TCase {
        TDXControl* over;
        int32_t text;
    } const cases[] = {{form->RandomPositionsBox, 832}, {form->SharedSidesBox, 834}, {form->RandomColoursBox, 836},
                       {form->LockBox, 863}, {form->ChatEdit, 861}, {form->Tabs[0], 852}, {form->Tabs[3], 856},
                       {form->ChatList, 862}};
    for (const TCase& c : cases) {
        // Removes the hint of the previous case; otherwise the null check below could pass on a
        // stale one.
        HideFloatingHint();
        if (!c.over->Visible) continue; // the guest has no kick tab
        // A hovered button holds the mouse until the pointer leaves it: the move off it only releases it.
        Mouse(platform::WM_MOUSEMOVE, c.over->ScreenLeft() + 4, c.over->ScreenTop() + 4);
        Mouse(platform::WM_MOUSEMOVE, c.over->ScreenLeft() + 5, c.over->ScreenTop() + 4);
        ASSERT_NE(CurrentHint, nullptr) << c.text;
        EXPECT_EQ(CurrentHint->Text, TextById(c.text)) << c.text;
    }
    HideFloatingHint();
}

// Covers three ways out: the host's leave, the guest's leave and a lost session. Each one hides
// the form and calls OnLeave once, which is why left ends at 3.
TEST_F(LobbyForm, LeavingAsHostWithdrawsTheAnnouncementAndAsGuestDoesNot) {
    int32_t left = 0;
    form->OnLeave = [&] { ++left; };
    ShowAsHost();
    form->Command(kCommandLeave);
    EXPECT_EQ(announced, std::vector<std::string>{"0"});
    EXPECT_EQ(link.leaves, 1);
    EXPECT_FALSE(form->Visible);
    EXPECT_EQ(left, 1);
    announced.clear();
    // The fake's Leave cleared joined; without this the next frame would take the session for
    // lost.
    link.joined = true;
    ShowAsGuest();
    form->Command(kCommandLeave);
    EXPECT_TRUE(announced.empty());
    // Losing the session returns to the start screen at the next frame.
    link.joined = true;
    ShowAsGuest();
    // The session drops without any command, so only the form's own poll during the next frame can
    // notice it.
    link.joined = false;
    Frames(1);
    EXPECT_FALSE(form->Visible);
    EXPECT_EQ(left, 3);
}

// Uses a form of its own with ShowWaitFor, QuitGame and JoinFromCommandLine set. It goes through a
// late server, a silent one and finally a lost session.
TEST_F(LobbyForm, ALateServerShowsTheWaitForDialogAndASilentOneAText) {
    std::vector<std::pair<bool, int32_t>> waits;
    // The fixture's form is taken down before the new one is made on the same desktop, and
    // TearDown later destroys the replacement through the same pointer.
    form->DestroyTree();
    TLobbyServices s;
    s.Clock = &clock;
    s.ShowQuery = [this](const std::u16string& t) { queries.push_back(t); };
    s.MapList = [](bool) { return std::vector<std::string>{}; };
    s.ShowWaitFor = [&](bool visible, int32_t reason) { waits.emplace_back(visible, reason); };
    s.JoinFromCommandLine = true;
    int32_t quits = 0;
    s.QuitGame = [&] { ++quits; };
    s.ReadProfile = [](const std::string&, const std::string& def) { return def; };
    s.WriteProfile = [](const std::string&, const std::string&) {};
    form = new TOPMultiForm(Desktop, 0, 0, 800, 600, u"OPMulti", link, s);
    form->Construct();
    ShowAsHost();
    link.late = true;
    // Two late frames give a single {true, 1}: the dialog is told about changes, not about every
    // frame.
    Frames(2);
    link.late = false;
    Frames(1);
    EXPECT_EQ(waits, (std::vector<std::pair<bool, int32_t>>{{true, 1}, {false, 1}}));
    // The form takes this flag through TakeTimedOut, which clears it, so one timeout brings one
    // text.
    link.timedOut = true;
    Frames(1);
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.back(), TextById(kTextServerSilent));
    // Joined from the command line: losing the session ends the program.
    link.joined = false;
    Frames(1);
    EXPECT_EQ(quits, 1);
}

// Covers the three avatar hooks: making a new one, supplying the picture for a row, and opening
// the editor for a slot.
TEST_F(LobbyForm, AvatarsComeFromTheirHooksAndAClickOpensTheEditor) {
    form->DestroyTree();
    TLobbyServices s;
    s.Clock = &clock;
    s.MapList = [](bool) { return std::vector<std::string>{"TwoTeams"}; };
    s.LoadDescription = [](const std::string&, const std::vector<std::string>&, bool, tmultidesc& d) {
        d = test::TwoTeamDescription();
    };
    // Answers with the default whatever the key, so the profile looks empty and the form has to
    // ask NewAvatar.
    s.ReadProfile = [](const std::string&, const std::string& def) { return def; };
    s.WriteProfile = [](const std::string&, const std::string&) {};
    s.NewAvatar = [] { return std::pair<int32_t, std::string>(1, "1,2,3"); };
    // The test owns this layer: the hook hands the same one out for both rows, and the test frees
    // it at the end.
    tlayer* picture = create_layer(28, 28, "avatar fixture");
    std::vector<int32_t> drawn, edited;
    s.AvatarPicture = [&](int32_t slot, const tmultiplayer&) {
        drawn.push_back(slot);
        return picture;
    };
    s.OpenAvatarEditor = [&](int32_t slot, const tmultiplayer&) { edited.push_back(slot); };
    form = new TOPMultiForm(Desktop, 0, 0, 800, 600, u"OPMulti", link, s);
    form->Construct();
    ShowAsGuest();
    // No avatar in the profile: a new one goes out.
    ASSERT_EQ(link.Of(kSetAvatar).size(), 1u);
    // The pair from NewAvatar is split over the setting: 1 goes into a, "1,2,3" into the text.
    EXPECT_EQ(link.Of(kSetAvatar)[0], (TSent{kSetAvatar, 1, "1,2,3", 0, 0}));
    // Showing the form asks for each player's picture once, in slot order.
    EXPECT_EQ(drawn, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(form->PlayersPanel->Rows[0]->Avatar->Visible);
    // The guest's click unticks its ready box first.
    form->LockBox->SetChecked(true);
    link.settings.clear();
    // Slot 1 is the guest's own. The click sends ready = 0, so a player who is editing an avatar
    // no longer counts as ready.
    form->AvatarClicked(1);
    EXPECT_EQ(edited, std::vector<int32_t>{1});
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetReady, 0, "", 0, 0}}));
    free_layer(picture);
}

// Checks that messages from the link become list lines in order, and then the limit on the list's
// length.
TEST_F(LobbyForm, ChatMessagesFillTheListWhichKeepsItsNewest2999Lines) {
    ShowAsHost();
    link.messages.push_back({kMsgJoined, 1, "Bob"});
    link.messages.push_back({kMsgChat, 1, "[Bob] hello"});
    // The message poll depends on the clock, so the test gives it 300 ms in three frames.
    Frames(3, 100);
    ASSERT_EQ(form->ChatList->Items.Count(), 2);
    EXPECT_EQ(form->ChatList->Items.Get(1), u"[Bob] hello");
    // Two lines are there already, so 2998 more make 3000, which is still allowed. The next one
    // cuts the list to 2999: the two oldest lines, the join and the greeting, go and "last" takes
    // index 2998.
    for (int32_t i = 0; i < 2998; ++i) AddChatListLine(form->ChatList, u"x");
    EXPECT_EQ(form->ChatList->Items.Count(), 3000);
    AddChatListLine(form->ChatList, u"last");
    EXPECT_EQ(form->ChatList->Items.Count(), 2999);
    EXPECT_EQ(form->ChatList->Items.Get(2998), u"last");
    EXPECT_EQ(form->ChatList->Items.Get(0), u"x");
}

// Needs no form, because BreakChatLine takes the text measure as an argument. Continuation lines
// begin with "#n ", where n is the indent in pixels.
TEST(LobbyChat, LinesBreakAfterTheLastBlankThatFitsAndIndentAfterTheName) {
    const auto measure = [](const std::u16string& s) { return int32_t(s.size()) * 5; }; // 5 pixels a character
    // At width 60 a line holds 12 characters. "[Ann] one " fits and "[Ann] one two" with 13 does
    // not, so the break comes after the blank. "[Ann]" is 25 pixels wide, hence "#25 ", which
    // leaves 35 pixels or 7 characters for the rest. A word without blanks is cut hard at that
    // room: "abcdefg", "hijklmn", "op". A line without a bracketed name gets the indent 0.
    struct TCase {
        const char16_t* line;
        int32_t width;
        std::vector<std::u16string> out;
    } const cases[] = {
        {u"[Ann] hi", 100, {u"[Ann] hi"}},
        {u"[Ann] one two three four", 60, {u"[Ann] one ", u"#25 two ", u"#25 three ", u"#25 four"}},
        {u"[Ann] abcdefghijklmnop", 60, {u"[Ann] ", u"#25 abcdefg", u"#25 hijklmn", u"#25 op"}},
        {u"no name here at all", 50, {u"no name ", u"#0 here at ", u"#0 all"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(BreakChatLine(c.line, c.width, measure), c.out) << Utf16ToCp1252(c.line);
}

// The sender's name is put in front in brackets, taken from the stored player name. That prefix is
// also what the line breaking measures its indent by.
TEST_F(LobbyForm, ChatEditSendsItsBrokenLinesToAllAndClears) {
    profile["MultiPlayerName"] = "Ann";
    ShowAsHost();
    form->ChatEdit->SetText(u"good luck");
    form->SendChat();
    EXPECT_EQ(link.chat, std::vector<std::string>{"[Ann] good luck"});
    EXPECT_TRUE(form->ChatEdit->Text.empty());
}

// Follows the name edit from focus to commit. Losing the focus commits only a changed name, and a
// commit sends it to the link, stores it in the profile and renames the chat nick.
TEST_F(LobbyForm, AClickElsewhereCommitsAnEditedNameOnceRenamesTheChatNickAndClearsTheFocus) {
    profile["MultiPlayerName"] = "Ann";
    ShowAsHost();
    Frames(1);
    ClickControl(form->NameEdit);
    ASSERT_EQ(FocusControl, form->NameEdit);
    // Show has already sent the name once; clearing leaves only what the clicks cause.
    link.settings.clear();
    // Unchanged: a click elsewhere sends nothing.
    Click(400, 300);
    EXPECT_TRUE(link.Of(kSetName).empty());
    EXPECT_EQ(FocusControl, nullptr);
    ClickControl(form->NameEdit);
    // The semicolon shows that an edited name is cleaned like a stored one: the link, the profile
    // and the nick all get "Anna".
    form->NameEdit->SetText(u"Anna;");
    Click(400, 300);
    ASSERT_EQ(link.Of(kSetName).size(), 1u);
    EXPECT_EQ(link.Of(kSetName)[0].text, "Anna");
    EXPECT_EQ(profile["MultiPlayerName"], "Anna");
    ASSERT_FALSE(nicks.empty());
    EXPECT_EQ(nicks.back(), "_ZUZ_Anna");
    // Enter in the name edit commits too, and renames the chat nick.
    form->NameEdit->SetText(u"Zed");
    // Calls the commit directly, with no click and no focus change.
    form->CommitName();
    EXPECT_EQ(nicks.back(), "_ZUZ_Zed");
}

// Checks the server list over two polls: the own game is left out, the selection follows a server
// when the order changes, and the names text is split into players.
TEST_F(LobbyForm, TheServersTabListsOtherGamesKeepsTheSelectionAndNamesThePlayers) {
    ShowAsHost();
    auto entry = [](uint32_t ip, int32_t game, const char* host) {
        ServerEntry e;
        e.address = platform::MakeIpAddress(ip, 27963);
        e.gameId = game;
        e.hostName = host;
        e.players = 1;
        e.capacity = 4;
        return e;
    };
    // The first entry carries 4711, the id the fixture gave the current game, and is filtered by
    // it. That leaves "Other" in row 0 and "Third" in row 1.
    link.lan = {entry(0x7F000002, 4711, "Self"), entry(0x7F000003, 12, "Other"), entry(0x7F000004, 13, "Third")};
    // Names are separated by carriage returns and an empty one ends the list, so Ann and Bob are
    // shown and "lost" is not.
    link.names = "Ann\rBob\r\rlost";
    Frames(1, 600);
    TDXImageColourServerListBox* list = form->ServersPanel->Servers;
    ASSERT_EQ(list->LineCount(), 2); // the game the player is in is not listed
    EXPECT_EQ(list->Items.Get(0), u"TCP/IP    Other  1/4");
    // Selects "Third". After the next poll it comes first, so the selection must move to row 0;
    // keeping the row number would silently select "Other".
    list->ItemIndex = 1;
    link.lan = {entry(0x7F000004, 13, "Third"), entry(0x7F000003, 12, "Other")};
    // One frame of 600 ms, long enough for the form to fetch the list again.
    Frames(1, 600);
    EXPECT_EQ(list->ItemIndex, 0);
    EXPECT_EQ(form->ServerLines[0].hostName, "Third");
    EXPECT_EQ(form->ServersPanel->Players->Items.Count(), 2);
}

// When the link reports loading, the form hides itself, opens the game screen once and fills the
// globals the game reads. This checks the hand-over of sides, players, seed, map and message
// position.
TEST_F(LobbyForm, TheServerStateStartsTheGameOrTheNetworkTest) {
    link.game.players[0].sub8 = link.game.players[1].sub8 = 1;
    // One message is shown before the start, so that the position compared at the end is 1 and not
    // a 0 that would match by default.
    link.messages.push_back({kMsgChat, 1, "[Bob] go"});
    ShowAsHost();
    Frames(2, 100);
    ASSERT_TRUE(form->LastCheck.ok);
    ASSERT_EQ(form->ShownMessages, 1);
    // Only the link's state changes; the start comes from the form's poll in the next frame, not
    // from a command.
    link.state = kStateLoading;
    Frames(1);
    ASSERT_NE(form->Start(), nullptr);
    EXPECT_TRUE(form->Start()->Started());
    EXPECT_EQ(gameScreens, 1);
    EXPECT_FALSE(form->Visible);
    EXPECT_EQ(MultiplayerGame, 1);
    EXPECT_TRUE(session::MultiWaitingForStart);
    EXPECT_TRUE(static_cast<bool>(session::OnWaitForTick));
    // Every member of side k has side k.
    for (int32_t k = 1; k <= 8; ++k)
        for (int32_t m = 0; m < link.game.sides[size_t(k)].memberCount; ++m)
            EXPECT_EQ(link.game.players[size_t(link.game.sides[size_t(k)].members[size_t(m)])].side, k);
    // GamePlayers keeps the lobby's slot order, so index 1 is Bob in both lists.
    ASSERT_EQ(GamePlayers.size(), 2u);
    EXPECT_EQ(GamePlayers[1].side, link.game.players[1].side);
    // The seed is the game's id, 4711, a number the link's game already holds.
    EXPECT_EQ(session::MultiplayerStart.seed, 4711u);
    EXPECT_EQ(session::MultiplayerStart.map_name, "TwoTeams\\Teams");
    // The game's message poll goes on after what the lobby's chat showed.
    EXPECT_EQ(form->Start()->Hooks().ShownMessages(), form->ShownMessages);
}

// A link that reports running while the lobby is still open leads to the debug form instead of the
// game screen. Leaving that form brings the lobby back at once, without another frame.
TEST_F(LobbyForm, TheNetworkTestShowsTheDebugFormAndReturnsToTheLobby) {
    ShowAsHost();
    link.state = kStateRunning;
    Frames(1);
    ASSERT_NE(form->Start(), nullptr);
    TMultiDebugForm* debug = form->Start()->DebugForm();
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->Visible);
    EXPECT_FALSE(form->Visible);
    EXPECT_EQ(gameScreens, 0);
    debug->OnLeave();
    EXPECT_TRUE(form->Visible);
}

TEST_F(LobbyForm, AMapThisMachineDoesNotListIsNeverStarted) {
    // The services list only "TwoTeams", so this name has no listed map. The check has to hold at
    // the start as well, since the state comes from the link and not from the Start button.
    link.game.map = "..\\..\\etc\\Teams";
    ShowAsHost();
    link.state = kStateLoading;
    Frames(1);
    EXPECT_EQ(gameScreens, 0);
    EXPECT_FALSE(queries.empty());
}

// Compares the players page with a stored picture and then checks the parts that matter most in it
// one by one.
TEST_F(LobbyForm, GoldenTwoPlayersInATeamGame) {
    profile["MultiPlayerName"] = "Ann";
    // The side table is global and decides the colours on screen. The copy is put back below, once
    // the picture has been taken, so that later tests see the old table.
    const tdefsidestable savedSides = tdefsides;
    // Blue stands in the higher byte: 0x0030C0E0 is red E0, green C0 and blue 30.
    tdefsides.sides[2] = {"Second", 0x0030C0E0, 0, 0, 0}; // 0x00BBGGRR
    tdefsides.sides[5] = {"Fifth", 0x00D05030, 0, 0, 0};
    link.game.players[1].sub8 = 1;
    link.game.players[0].side = 2;
    link.game.players[1].side = 5;
    link.game.players[0].sub2 = 1;
    link.messages.push_back({kMsgJoined, 1, "Bob"});
    link.messages.push_back({kMsgChat, 1, "[Bob] Ready when you are."});
    ShowAsHost();
    form->SelectTab(1);
    // 400 ms in four frames, so that both messages have reached the chat list before the picture
    // is taken.
    Frames(4, 100);
    Golden("lobby_team_game");
    // The screen as it was looked at (lobby_team_game.png) before being pinned.
    EXPECT_EQ(test::PixelDigest(back_), 13121784021033440127ull);
    EXPECT_TRUE(form->PlayersPanel->Rows[0]->Visible);
    TStatus* st = form->PlayersPanel->Rows[0]->Status;
    EXPECT_EQ(st->State, kStatusHost);
    EXPECT_TRUE(st->Picture->Visible);
    EXPECT_GT(st->Picture->Width, 0);
    EXPECT_TRUE(form->PlayersPanel->Rows[0]->Swatch->Visible);
    tdefsides = savedSides;
    EXPECT_TRUE(form->PlayersPanel->Teams[1]->Visible);
    EXPECT_TRUE(form->PlayersPanel->Teams[2]->Visible);
}

} // namespace
} // namespace korv::multiplayer

namespace korv::multiplayer {
namespace {

// The lobby over the sample data's own map list and descriptions.
class LobbySampleMaps : public frontend::test::DialogTest {
protected:
    // The form is null if a test ends before Open. MultiDesc is global and holds the last
    // description read, so it is emptied for the next test.
    void TearDown() override {
        if (form != nullptr) form->DestroyTree();
        ResetMultiDesc(MultiDesc);
        DialogTest::TearDown();
    }
    // Leaves out the MapList and LoadDescription services, so the form uses its own list and
    // reader on the sample data. One player is enough here. It does not destroy an earlier form; a
    // caller that opens twice does that first.
    void Open(const std::string& map) {
        link.game.gameId = 5;
        link.game.playerCount = 1;
        link.game.players[0] = test::Player("Ann", 1, 0, 1);
        link.game.map = map;
        TLobbyServices s;
        s.Clock = &clock;
        s.ShowQuery = [this](const std::u16string& t) { queries.push_back(t); };
        s.ReadProfile = [](const std::string&, const std::string& def) { return def; };
        s.WriteProfile = [](const std::string&, const std::string&) {};
        s.ProfileName = [] { return std::u16string(u"Ann"); };
        // Counts the questions and returns whatever the test put in answer; an empty optional
        // means the player cancelled.
        s.AskPassword = [this] {
            ++asked;
            return answer;
        };
        form = new TOPMultiForm(Desktop, 0, 0, 800, 600, u"OPMulti", link, s);
        form->Construct();
        form->Show();
    }
    int32_t asked = 0;
    std::optional<std::string> answer;
    test::TFakeLobbyLink link;
    platform::ManualMsClock clock{5000};
    TOPMultiForm* form = nullptr;
    std::vector<std::u16string> queries;
};

// Reads a real description and follows its options from the host's first values, through a guest's
// view, back to a choice made by the host.
TEST_F(LobbySampleMaps, AListedMapIsReadAndItsOptionsAreSentByTheHost) {
    Open("Skirmish\\Duel");
    EXPECT_NE(std::find(form->MapList.begin(), form->MapList.end(), "Skirmish"), form->MapList.end());
    EXPECT_TRUE(MultiDesc.found);
    EXPECT_TRUE(MultiDesc.error.empty()) << Utf16ToCp1252(MultiDesc.error);
    EXPECT_EQ(MultiDesc.teamCount, 2);
    // The host sends the first value of every option the description shows.
    std::vector<int32_t> sent;
    for (const TSent& s : link.Of(kSetOption)) sent.push_back(s.a);
    // Only options the description shows are sent, in rising order; the numbers in between are
    // skipped.
    EXPECT_EQ(sent, (std::vector<int32_t>{0, 1, 2, 27, 28, 29}));
    EXPECT_TRUE(form->OptionsPanel->Controls[1]->Visible);
    EXPECT_FALSE(form->OptionsPanel->Controls[6]->Visible);
    // The options begin where the server list's first hint stands.
    OElement hint;
    // The expected place is read from the same template as the layout, so moving the hint there
    // moves the options without breaking the test.
    ASSERT_TRUE(FindTemplateElement("Servers", "hint1", hint));
    EXPECT_EQ(form->OptionsPanel->Labels[0]->Left, hint.X);
    EXPECT_EQ(form->OptionsPanel->Labels[0]->Top, hint.Y);
    // The map panel shows the description and the rules, not the map's name.
    EXPECT_EQ(form->MapPanel->Content->Caption, MultiDesc.description + u"\r" + MultiDesc.rules);
    // A guest's option boxes show the game's values and cannot be changed.
    link.host = false;
    link.game.options[1] = 2;
    // Announces the changed option and role. The same is done again when the role goes back to
    // host, so that the boxes are refreshed before the pictures are taken.
    ++link.optionsVersion;
    clock.Advance(50);
    form->Update();
    EXPECT_FALSE(form->OptionsPanel->Controls[1]->Enabled);
    EXPECT_EQ(form->OptionsPanel->Controls[1]->ItemIndex, 2);
    link.host = true;
    ++link.optionsVersion;
    form->Update();
    form->SelectTab(2);
    Frame();
    Golden("lobby_options");
    form->SelectTab(3);
    Frame();
    Golden("lobby_map");
    EXPECT_TRUE(form->MapPanel->Content->Visible);
    // The host's option box sends the value of the chosen item.
    link.settings.clear();
    form->OptionsPanel->Controls[1]->ItemIndex = 2;
    // Calls the handler as a user's choice would. Item 2 of option 1 gives a = 1 and b = 2.
    form->OptionsPanel->Controls[1]->OnChange(form->OptionsPanel->Controls[1]);
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetOption, 1, "", 0, 2}}));
}

// Starts with no map at all, so HostGame has to choose one. A map setting holds the map and its
// type joined by a backslash, as in "Skirmish\\Duel".
TEST_F(LobbySampleMaps, TheHostsNewGameTakesTheFirstMapAndAMapChoiceSendsItsFirstType) {
    Open("");
    link.settings.clear();
    form->HostGame();
    ASSERT_FALSE(link.Of(kSetMap).empty());
    // Compares the first map's name with the backslash after it, so that a longer name with the
    // same beginning does not pass; the type is left open.
    EXPECT_EQ(link.Of(kSetMap)[0].text.substr(0, form->MapList[0].size() + 1), form->MapList[0] + "\\");
    // The setting that turns shared sides on is the last option sent.
    EXPECT_EQ(link.Of(kSetOption).back(), (TSent{kSetOption, kOptionSharedSides, "", 0, 1}));
    EXPECT_TRUE(form->SharedSidesBox->Checked);
    const auto skirmish = std::find(form->MapList.begin(), form->MapList.end(), "Skirmish");
    ASSERT_NE(skirmish, form->MapList.end());
    link.settings.clear();
    // The box lists the maps in MapList's order, so an index in one is valid in the other.
    form->MapPanel->MapName->ItemIndex = int32_t(skirmish - form->MapList.begin());
    form->MapPanel->MapName->OnChange(form->MapPanel->MapName);
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetMap, 0, "Skirmish\\Duel", 0, 0}}));
    // A guest's map box sends nothing.
    link.host = false;
    link.settings.clear();
    form->MapPanel->MapName->OnChange(form->MapPanel->MapName);
    EXPECT_TRUE(link.settings.empty());
}

// Follows a join through a cancelled and an answered password question. The question comes before
// anything is given up, so cancelling leaves the current game as it was.
TEST_F(LobbySampleMaps, JoiningAServerOfTheListAsksForItsPasswordFirst) {
    Open("Skirmish\\Duel");
    int32_t left = 0;
    form->OnLeave = [&] { ++left; };
    ServerEntry e;
    e.address = platform::MakeIpAddress(0x7F000005, 27963);
    e.gameId = 77;
    e.hostName = "Locked";
    e.hasPassword = 1;
    link.lan = {e};
    // Lets the list poll come due, so that the entry has a row that can be selected.
    clock.Advance(600);
    form->Update();
    ASSERT_EQ(form->ServersPanel->Servers->LineCount(), 1);
    form->ServersPanel->Servers->ItemIndex = 0;
    // Cancelled: nothing happens.
    form->Command(kCommandJoinServer);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(link.joins.empty());
    EXPECT_TRUE(form->Visible);
    // With the password: the current game is left, the description cleared, the entry joined.
    answer = "sesame";
    // The fake's joinSucceeds stays false, so the join fails, and this is the text the form has to
    // fetch and show.
    link.status = u"Wrong password.";
    form->Command(kCommandJoinServer);
    EXPECT_EQ(link.password, "sesame");
    EXPECT_EQ(link.leaves, 1);
    ASSERT_EQ(link.joins.size(), 1u);
    EXPECT_TRUE(link.joins[0] == e.address);
    // The old game's data is cleared together with leaving it, so no players of it remain after
    // the failed join.
    EXPECT_EQ(link.game.playerCount, 0);
    // The join failed: its text is shown and the start screen comes back.
    EXPECT_FALSE(form->Visible);
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.back(), u"Wrong password.");
    EXPECT_EQ(left, 1);
}

TEST_F(LobbySampleMaps, AMapNameThisMachineDoesNotListIsNeverRead) {
    // Each name fails in another way: it climbs out at the start, names a folder that is not
    // listed, climbs out after a listed folder, or starts at a drive. The third shows that
    // matching only the first part against the list is not enough.
    for (const char* map : {"..\\Skirmish\\Duel", "Nowhere\\Duel", "Skirmish\\..\\..\\Duel", "C:\\Skirmish\\Duel"}) {
        if (form != nullptr) form->DestroyTree(), form = nullptr;
        Open(map);
        EXPECT_FALSE(MultiDesc.found) << map;
        EXPECT_FALSE(MultiDesc.error.empty()) << map;
        EXPECT_FALSE(form->LastCheck.ok) << map;
        // The reason is also what a host would be shown on pressing Start, so both texts must be
        // the same.
        EXPECT_EQ(form->StartBlockedText, form->LastCheck.text) << map;
    }
}

} // namespace
} // namespace korv::multiplayer

namespace korv::multiplayer {
namespace {

// Checks the layout of a player's row by geometry instead of by picture: each visible part stays
// inside the row, and no two of them overlap.
TEST_F(LobbyForm, APlayersRowKeepsItsPartsApartAndInsideItsFrame) {
    // The host's own row (its boxes open, the swatch shown) and a guest's row (the join button).
    const tdefsidestable savedSides = tdefsides;
    tdefsides.sides[2] = {"Second", 0x0030C0E0, 0, 0, 0};
    // Gives the host a side with a colour from the table, which the swatch needs to be shown.
    link.game.players[0].side = 2;
    ShowAsHost();
    form->SelectTab(1);
    Frames(2, 100);
    for (int32_t r = 0; r < 2; ++r) {
        TStrana* row = form->PlayersPanel->Rows[r];
        ASSERT_TRUE(row->Visible);
        const std::pair<const char*, TDXControl*> parts[] = {
            {"names", row->Names},    {"lock", row->Lock},         {"swatch", row->Swatch},
            {"colour", row->Colour},  {"position", row->Position}, {"nation", row->Nation},
            {"join", row->JoinLeave}, {"status", row->Status},     {"avatar", row->Avatar}};
        for (size_t i = 0; i < std::size(parts); ++i) {
            const TDXControl* a = parts[i].second;
            if (!a->Visible) continue;
            EXPECT_TRUE(a->Left >= 0 && a->Top >= 0 && a->Right() <= row->Width && a->Top + a->Height <= row->Height)
                << "row " << r << ": " << parts[i].first << " leaves the frame";
            // Starting at i + 1 tests each pair once and no part against itself.
            for (size_t k = i + 1; k < std::size(parts); ++k) {
                const TDXControl* b = parts[k].second;
                if (!b->Visible) continue;
                // Two boxes are apart if one ends at or before the start of the other, across or
                // down. Touching edges are allowed: a part ending at 40 is apart from one starting
                // at 40.
                const bool apart = a->Right() <= b->Left || b->Right() <= a->Left || a->Top + a->Height <= b->Top ||
                                   b->Top + b->Height <= a->Top;
                EXPECT_TRUE(apart) << "row " << r << ": " << parts[i].first << " over " << parts[k].first;
            }
        }
    }
    // Hidden parts are skipped above, so these two lines make sure that the swatch and the join
    // button really took part in the comparison.
    EXPECT_TRUE(form->PlayersPanel->Rows[0]->Swatch->Visible);
    EXPECT_TRUE(form->PlayersPanel->Rows[1]->JoinLeave->Visible);
    tdefsides = savedSides;
}

} // namespace
} // namespace korv::multiplayer

namespace korv::multiplayer {
namespace {
// The form's own parts on each of its pages, as host and as guest: no two visible ones overlap.
TEST_F(LobbyForm, TheFormsPartsNeverOverlap) {
    for (const bool host : {true, false}) {
        if (host) ShowAsHost(); else ShowAsGuest();
        for (int32_t tab = 1; tab <= 5; ++tab) {
            form->SelectTab(tab);
            Frames(2, 100);
            std::vector<const TDXControl*> shown;
            for (const TDXControl* c : form->Children)
                if (c->Visible && !(c->Left == 0 && c->Top == 0 && c->Width == form->Width)) shown.push_back(c);
            // Guards against an empty success: with few or no controls collected, the loops below
            // would find nothing to complain about.
            ASSERT_GT(shown.size(), 10u);
            for (size_t i = 0; i < shown.size(); ++i)
                for (size_t k = i + 1; k < shown.size(); ++k) {
                    const TDXControl* a = shown[i];
                    const TDXControl* b = shown[k];
                    const bool apart = a->Right() <= b->Left || b->Right() <= a->Left ||
                                       a->Top + a->Height <= b->Top || b->Top + b->Height <= a->Top;
                    EXPECT_TRUE(apart) << (host ? "host" : "guest") << ", page " << tab << ": "
                                       << Utf16ToCp1252(a->Name) << " over " << Utf16ToCp1252(b->Name);
                }
        }
        // Hidden before the second round, so that the guest's Show is a fresh one.
        form->Hide();
    }
}
} // namespace
} // namespace korv::multiplayer
