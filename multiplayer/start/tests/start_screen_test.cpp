// The start screen: the server list's lines, colours and selection, the
// timing of queries and rebuilds, create and join with their password
// dialog, the typed address, the lobby chat's targets and the return.
#include "multiplayer/start/tests/start_fixture.h"

#include "frontend/menu/front_end_hooks.h"
#include "frontend/menu/list_screens.h"
#include "multiplayer/lobby/lobby_form.h"
#include "multiplayer/start/dialogs/enter_ip_form.h"
#include "multiplayer/start/program_start.h"
#include "multiplayer/start/dialogs/password_dialog.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_edit.h"

#include <gtest/gtest.h>

namespace korv::multiplayer::test {
namespace {

// What the modal dialogs answer: the idle callback types and presses OK.
std::u16string g_typed;
int g_dialogs = 0;
void TypeAndConfirm(TDXForm* form) {
    ++g_dialogs;
    if (auto* p = dynamic_cast<TMulti_Password*>(form)) {
        EXPECT_TRUE(p->Edit->Password); // the password shows masked
        p->Edit->SetText(g_typed);
        p->Command(kPasswordOk);
    } else if (auto* e = dynamic_cast<TEnterIPForm*>(form)) {
        e->Edit->SetText(g_typed);
        e->Command(kEnterIpOk);
        if (e->ModalResult == 0) e->Command(kEnterIpCancel); // an invalid address stays open
    }
    if (form->ModalResult == 0) form->ModalResult = -1; // never left waiting
    PendingIdleCallback = TypeAndConfirm;
}

TEST_F(StartScreenTest, LineTexts) {
    EXPECT_EQ(LanServerLine(Lan(2, "A host with a long name", "tanks", "1.2b")),
              "TCP/IP   Tank Wars v1.2b -  A host with a lo  2/8");
    EXPECT_EQ(LanServerLine(Lan(2, "Ada")), "TCP/IP    Ada  2/8");
    tserverentry i;
    i.hostName = "Faraway Fred";
    i.players = 3, i.maxPlayers = 4;
    EXPECT_EQ(InternetServerLine(i), "Internet       Faraway Fred`s Game  3/4");
    i.modName = "planes", i.modVersion = "2.0";
    EXPECT_EQ(InternetServerLine(i), "Internet      planes v2.0 -  Faraway Fred`s Game  3/4");
}

TEST_F(StartScreenTest, NamesTextLines) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}}, {"Ada\rBo\r", {"Ada", "Bo"}}, {"Ada\rBo", {"Ada"}}, {"Ada\r\rBo\r", {"Ada"}}, {"\rAda\r", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(NamesTextLines(c.text), c.lines) << c.text;
}

TEST_F(StartScreenTest, RebuildKeepsTheSelectionByAddressAndLeavesOutTheOwnGame) {
    // Bo plays another version of an installed mod: red; Cyd the installed
    // version in other letter case: the normal colour.
    link_.lan = {Lan(2, "Ada"), Lan(3, "Bo", "tanks", "2.0"), Lan(4, "Mine", "", "", 77), Lan(6, "Cyd", "TANKS", "1.2B")};
    link_.gameId = 77;
    link_.names = "Bo\rCyd\r";
    screen_->Show();
    screen_->RebuildLists();
    ASSERT_EQ(screen_->ServerList->LineCount(), 3); // the game this machine is in is not listed
    EXPECT_EQ(screen_->ServerList->Data[0]->Colour, 0u);
    EXPECT_EQ(screen_->ServerList->Data[1]->Colour, 0xFF0000u);
    EXPECT_EQ(screen_->ServerList->Data[2]->Colour, 0u);
    screen_->ServerList->ItemIndex = 1;
    // Bo moves to the front and an Internet game comes after the LAN games.
    link_.lan = {Lan(3, "Bo", "tanks", "2.0"), Lan(5, "Dee"), Lan(2, "Ada")};
    link_.master = true;
    tserverentry far;
    far.address = platform::MakeIpAddress(0x7F000009, 27963);
    far.hostName = "Eve";
    link_.internet = {far};
    screen_->RebuildLists();
    ASSERT_EQ(screen_->ServerList->LineCount(), 4);
    EXPECT_EQ(screen_->ServerList->ItemIndex, 0);
    EXPECT_EQ(screen_->SelectedEntry()->hostName, "Bo");
    EXPECT_EQ(screen_->ServerList->Items.Get(3), u"Internet       Eve`s Game  0/0");
    ASSERT_EQ(screen_->PlayersList->Items.Count(), 2);
    EXPECT_EQ(screen_->PlayersList->Items.Get(1), u"Cyd");
    // The Internet game is chosen; then it leaves the list: no selection.
    screen_->ServerList->ItemIndex = 3;
    link_.internet.clear();
    screen_->RebuildLists();
    EXPECT_EQ(screen_->ServerList->ItemIndex, -1);
    EXPECT_EQ(screen_->SelectedEntry(), nullptr);
    Frame();
    Golden("multiplayer_start_screen");
}

TEST_F(StartScreenTest, QueriesAndRebuildsKeepTheirPace) {
    link_.master = true;
    screen_->Show(); // opens the network: the first update queries at once
    EXPECT_EQ(link_.Count("open"), 1u);
    EXPECT_EQ(link_.Count("lan"), 1u);
    EXPECT_EQ(link_.Count("internet"), 1u);
    link_.lan = {Lan(2, "Ada")};
    Run(500); // at most every 500 ms a rebuild
    EXPECT_EQ(screen_->ServerList->LineCount(), 0);
    Run(100);
    EXPECT_EQ(screen_->ServerList->LineCount(), 1);
    Run(400);
    EXPECT_EQ(link_.Count("lan"), 1u); // once a second
    Run(100);
    EXPECT_EQ(link_.Count("lan"), 2u);
    Run(1000);
    EXPECT_EQ(link_.Count("lan"), 2u);
    Run(100);
    EXPECT_EQ(link_.Count("lan"), 3u);
    Run(800);
    EXPECT_EQ(link_.Count("internet"), 1u);
    Run(100);
    EXPECT_EQ(link_.Count("internet"), 2u); // every three seconds
    // Back to the menu and in again: the open network stays, the first
    // rebuild waits about 1.1 s.
    screen_->Command(kCmdReturn);
    EXPECT_EQ(returned_, 1);
    EXPECT_EQ(link_.Count("close"), 1u);
    MultiStart.NetworkOpened = true;
    screen_->Show();
    EXPECT_EQ(link_.Count("open"), 1u);
    EXPECT_EQ(screen_->ServerList->LineCount(), 0);
    Run(1000);
    EXPECT_EQ(screen_->ServerList->LineCount(), 0);
    Run(200);
    EXPECT_EQ(screen_->ServerList->LineCount(), 1);
}

TEST_F(StartScreenTest, CreateAsksThePasswordAndHosts) {
    screen_->Show();
    g_typed = u"a password that is far too long";
    PendingIdleCallback = TypeAndConfirm;
    screen_->Command(kCmdCreate);
    PendingIdleCallback = nullptr;
    EXPECT_EQ(MultiStart.GamePassword, "a password that is f"); // cut to 20
    EXPECT_EQ(link_.password, MultiStart.GamePassword);
    EXPECT_TRUE(link_.announcedPassword);
    EXPECT_FALSE(screen_->Visible);
    const std::vector<std::string> tail(link_.calls.end() - 4, link_.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"announce", "name Ada", "host", "lobby"}));
    // Without a password the announce says so.
    screen_->Show();
    g_typed = u"";
    PendingIdleCallback = TypeAndConfirm;
    screen_->Command(kCmdCreate);
    EXPECT_FALSE(link_.announcedPassword);
    EXPECT_EQ(MultiStart.GamePassword, "");
}

TEST_F(StartScreenTest, JoinWithoutSelectionOnlyClearsIt) {
    screen_->Show();
    screen_->ServerList->ItemIndex = 5;
    screen_->Command(kCmdJoin);
    EXPECT_TRUE(link_.joined.empty());
    EXPECT_EQ(screen_->ServerList->ItemIndex, -1);
    EXPECT_TRUE(screen_->Visible);
}

TEST_F(StartScreenTest, JoinOfAListedGameWithPassword) {
    ServerEntry locked = Lan(3, "Bo");
    locked.hasPassword = 1;
    link_.lan = {Lan(2, "Ada"), locked};
    screen_->Show();
    screen_->RebuildLists();
    screen_->ServerList->ItemIndex = 1;
    link_.joinResults = {TLobbyJoin::Joined};
    g_dialogs = 0;
    g_typed = u"secret";
    PendingIdleCallback = TypeAndConfirm;
    screen_->Command(kCmdJoin);
    PendingIdleCallback = nullptr;
    EXPECT_EQ(g_dialogs, 1);
    ASSERT_EQ(link_.joined.size(), 1u);
    EXPECT_EQ(link_.joined[0], locked.address);
    EXPECT_EQ(link_.passwords[0], "secret");
    EXPECT_FALSE(screen_->Visible);
    const std::vector<std::string> tail(link_.calls.end() - 3, link_.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"name Ada", "renew", "lobby"}));
}

TEST_F(StartScreenTest, TypedAddressJoinsOnceAndAsksForARefusedPassword) {
    screen_->Show();
    link_.lan = {Lan(2, "Ada")};
    screen_->RebuildLists();
    screen_->ServerList->ItemIndex = 0;
    // The server refuses the empty password: the dialog asks, the join is tried again.
    link_.joinResults = {TLobbyJoin::WrongPassword, TLobbyJoin::Failed};
    g_typed = u"10.0.0.05"; // not valid: the dialog stays open and is cancelled
    PendingIdleCallback = TypeAndConfirm;
    screen_->Command(kCmdEnterIp);
    EXPECT_TRUE(link_.joined.empty());
    g_typed = u"127.0.0.1:2000";
    PendingIdleCallback = TypeAndConfirm;
    screen_->Command(kCmdEnterIp);
    PendingIdleCallback = nullptr;
    ASSERT_EQ(link_.joined.size(), 2u);
    EXPECT_EQ(AddressText(link_.joined[0], true), "127.0.0.1:2000");
    EXPECT_EQ(link_.passwords[0], "");
    EXPECT_EQ(link_.passwords[1], "127.0.0.1:2000"); // what the idle callback typed
    // The join ended: the next Join goes to the selected line again.
    EXPECT_FALSE(MultiStart.JoinByAddress);
    screen_->RebuildLists();
    screen_->ServerList->ItemIndex = 0;
    screen_->Command(kCmdJoin);
    ASSERT_EQ(link_.joined.size(), 3u);
    EXPECT_EQ(AddressText(link_.joined[2], true), "127.0.0.2:27963");
    // Showing the screen again forgets an address typed before.
    MultiStart.JoinByAddress = true;
    screen_->Hide();
    screen_->Show();
    EXPECT_FALSE(MultiStart.JoinByAddress);
}

TEST_F(StartScreenTest, ModSwitchKeepsTheTypedAddressForTheRepeatedJoin) {
    screen_->Show();
    MultiStart.JoinByAddress = true;
    MultiStart.JoinAddress = platform::MakeIpAddress(0x7F000001, 27963);
    link_.joinResults = {TLobbyJoin::ModSwitch, TLobbyJoin::Joined};
    screen_->Command(kCmdJoin);
    EXPECT_TRUE(MultiStart.JoinByAddress);
    screen_->Hide();
    screen_->Show(); // the new mod's screen shows, then joins once more
    EXPECT_TRUE(MultiStart.JoinByAddress);
    screen_->Command(kCmdJoin);
    ASSERT_EQ(link_.joined.size(), 2u);
    EXPECT_EQ(link_.joined[1], MultiStart.JoinAddress);
    EXPECT_FALSE(MultiStart.JoinByAddress);
    EXPECT_FALSE(MultiStart.RejoinPending);
}

// A mod switch (the main menu's mods command, or a lobby's) makes the start
// screen lay itself out again from the new data at its next showing, as the
// program's installation of the screen answers the front-end's reset.
TEST_F(StartScreenTest, AModSwitchLaysTheScreenOutAgain) {
    const TLobbyServices savedServices = LobbyServices;
    InstallMultiplayerStart();
    StartScreen = screen_;
    screen_->Show();
    ASSERT_EQ(screen_->LayoutKind, InterfaceKind);
    screen_->Hide();
    frontend::ForgetModDependentLayouts();
    EXPECT_EQ(screen_->LayoutKind, -1);
    screen_->Show();
    EXPECT_EQ(screen_->LayoutKind, InterfaceKind);
    screen_->Hide();
    CloseMultiplayerStart();
    EXPECT_FALSE(frontend::FrontEndHooks.ResetMultiplayerLayout);
    frontend::ForgetModDependentLayouts(); // nothing installed: the screen keeps its layout
    EXPECT_EQ(screen_->LayoutKind, InterfaceKind);
    StartScreen = nullptr;
    LobbyServices = savedServices;
}

TEST_F(StartScreenTest, ChatGoesToTheChosenUserOrTheChannel) {
    screen_->Show();
    screen_->IrcPlayersList->AddLine(u"Users", 0, u"", 0);
    screen_->IrcPlayersList->AddLine(u" Bo", 0, u"Bo", 0);
    const struct {
        int32_t selected;
        const char* target;
    } cases[] = {{0, ""}, {1, "Bo"}, {-1, ""}, {2, ""}};
    for (const auto& c : cases) {
        screen_->IrcPlayersList->ItemIndex = c.selected;
        screen_->IrcEdit->SetText(u"hello");
        screen_->Command(kCmdIrcSend);
        ASSERT_FALSE(link_.sent.empty());
        EXPECT_EQ(link_.sent.back(), std::make_pair(std::string("hello"), std::string(c.target))) << c.selected;
        EXPECT_EQ(screen_->IrcEdit->Text, u"");
    }
    const size_t before = link_.sent.size();
    screen_->Command(kCmdIrcSend); // an empty edit sends nothing
    EXPECT_EQ(link_.sent.size(), before);
}

TEST_F(StartScreenTest, ChatLinesAndUsersReachTheLists) {
    TIRCThread irc(IrcSettings{}, IrcHooks{});
    link_.chat = &irc;
    screen_->Show();
    irc.HandleLine(":zed!z@h PRIVMSG #korvath :yo", false);
    irc.HandleLine(":zed!z@h JOIN :#korvath", false);
    irc.HandleLine(":srv 353 _ZUZ_me = #korvath :@zed +_ZUZ_bob", false);
    link_.chatChanged = true;
    Run(100);
    ASSERT_EQ(screen_->IrcChatList->LineCount(), int32_t(irc.ChatLines().size()));
    EXPECT_EQ(screen_->IrcChatList->Items.Get(screen_->IrcChatList->LineCount() - 2), u"zed: yo");
    EXPECT_EQ(screen_->IrcChatList->Data.back()->Colour, uint32_t(kIrcBlue));
    ASSERT_EQ(screen_->IrcPlayersList->LineCount(), 3);
    EXPECT_EQ(screen_->IrcPlayersList->GetLineKey(1), u"_ZUZ_bob"); // a private line goes to the nick
    screen_->IrcPlayersList->ItemIndex = 1;
    screen_->IrcEdit->SetText(u"hi");
    screen_->Command(kCmdIrcSend);
    EXPECT_EQ(link_.sent.back(), std::make_pair(std::string("hi"), std::string("_ZUZ_bob")));
    link_.chat = nullptr;
}

TEST_F(StartScreenTest, EscapeReturnsOnce) {
    screen_->Show();
    SetFocus(screen_);
    Key(platform::VK_ESCAPE);
    EXPECT_EQ(returned_, 1);
    EXPECT_FALSE(screen_->Visible);
    EXPECT_EQ(link_.Count("close"), 1u);
}

// Escape in the enter-address dialog, whose edit holds the focus, cancels it.
TEST_F(StartScreenTest, EscapeCancelsTheEnterAddressDialog) {
    screen_->Show();
    PendingIdleCallback = [](TDXForm* form) {
        // Escape as the window gives it: the key, then its character.
        if (form->ModalResult == 0) Key(platform::VK_ESCAPE);
        if (form->ModalResult == 0) Desktop->DispatchInput(platform::WM_CHAR, platform::VK_ESCAPE, 1);
        if (form->ModalResult == 0) form->ModalResult = -1; // never left waiting
    };
    screen_->Command(kCmdEnterIp);
    PendingIdleCallback = nullptr;
    EXPECT_EQ(screen_->EnterIp->ModalResult, kEnterIpCancel);
    EXPECT_FALSE(screen_->EnterIp->Visible);
    EXPECT_TRUE(link_.joined.empty());
}

// The screen and its dialogs in the menus' look, in both languages of the
// sample data: every button holds its caption.
TEST_F(StartScreenTest, EveryButtonHoldsItsCaptionInEitherLanguage) {
    const std::string saved = LangCode;
    TFolderDataSource german{std::string(KORV_BINARY_DIR) + "/data/stage/german"};
    for (const char* lang : {"", "#GER"}) {
        SCOPED_TRACE(*lang ? lang : "English");
        LangCode = lang;
        if (*lang) SetDataSources({&german, &data_}, {});
        LoadTextsBin();
        InterfaceKind = 0;
        LoadInterfaceFiles();
        // A screen made in this language, as the main menu makes it.
        screen_->PasswordDialog->DestroyTree();
        screen_->EnterIp->DestroyTree();
        screen_->DestroyTree();
        screen_ = TDXControl::Make<TCreateJoinRetunForm>(Desktop, 0, 0, 0, 0, u"OPSerMulti");
        screen_->Link = &link_;
        for (TDXForm* f : {static_cast<TDXForm*>(screen_), static_cast<TDXForm*>(screen_->EnterIp),
                           static_cast<TDXForm*>(screen_->PasswordDialog)}) {
            f->Show();
            std::vector<std::string> over;
            ButtonOverflows(f, over);
            for (const std::string& o : over) ADD_FAILURE() << o;
            f->Hide();
        }
    }
    LangCode = saved;
    SetDataSources({&data_}, {});
}

TEST_F(StartScreenTest, PasswordDialogGolden) {
    screen_->PasswordDialog->Mode = 1;
    screen_->PasswordDialog->Show();
    screen_->PasswordDialog->Edit->SetText(u"secret");
    Frame();
    EXPECT_EQ(screen_->PasswordDialog->Label->Caption, TextById(1040));
    Golden("multiplayer_password_dialog");
    screen_->PasswordDialog->Hide();
}

} // namespace
} // namespace korv::multiplayer::test
