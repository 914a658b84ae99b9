#include "multiplayer/start/program_start.h"

#include "core/cp1252.h"
#include "core/datasetup.h"
#include "core/errorreport.h"
#include "core/log.h"
#include "core/regtree.h"
#include "behaviour/sync_check.h"
#include "frontend/dialogs/multi_debriefing.h"
#include "frontend/command_line.h"
#include "frontend/menu/front_end_hooks.h"
#include "frontend/menu/list_screens.h"
#include "graphics/font.h"
#include "graphics/main_window.h"
#include "gameui/game_screen.h"
#include "gameui/ladder_game_hooks.h"
#include "graphics/pixel_format.h"
#include "multiplayer/address_text.h"
#include "multiplayer/desync.h"
#include "multiplayer/game_session.h"
#include "multiplayer/headless_multiplayer.h"
#include "multiplayer/ingame/ingame_link.h"
#include "multiplayer/lobby/lobby_entry.h"
#include "multiplayer/lobby/lobby_form.h"
#include "multiplayer/lobby/lobby_services.h"
#include "multiplayer/lobby/multi_desc.h"
#include "multiplayer/lobby/mods_list.h"
#include "multiplayer/online/colour_listbox.h"
#include "multiplayer/online/online_services.h"
#include "multiplayer/online/online_settings.h"
#include "multiplayer/start/dialogs/enter_ip_form.h"
#include "multiplayer/start/dialogs/password_dialog.h"
#include "multiplayer/start/dialogs/wait_for.h"
#include "multiplayer/start/lobby_avatars.h"
#include "multiplayer/start/start_screen.h"
#include "multiplayer/start/dialogs/start_state.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/input.h"
#include "platform/net_clock.h"
#include "platform/paths.h"
#include "toolkit/mouse_cursor.h"
#include "world/sides/sides.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korv::multiplayer {

TLobbyJoin LobbyJoinOf(uint8_t joinResult, bool modSwitch) {
    if (modSwitch) return TLobbyJoin::ModSwitch;
    if (joinResult == kJoinAccepted) return TLobbyJoin::Joined;
    return joinResult == kJoinPassword ? TLobbyJoin::WrongPassword : TLobbyJoin::Failed;
}

namespace {

std::unique_ptr<TOnlineServices> g_online;
bool g_startupHandled = false;

// The start screen's link over the program's session and online services.
class TProgramStartLink final : public TStartLink {
public:
    TMulti* Session() { return GameSession(); }
    void OpenNetwork() override {
        if (TMulti* s = Session(); s != nullptr && !s->NetworkOpen()) s->OpenNetwork();
    }
    void CloseNetwork() override {
        if (TMulti* s = Session()) s->CloseNetwork();
    }
    void BroadcastLanQuery() override {
        if (TMulti* s = Session()) s->BroadcastLanQuery();
    }
    void QueryNames(const NetAddress& a) override {
        if (TMulti* s = Session()) s->QueryNames(a);
    }
    std::vector<ServerEntry> LanServers() override { return Session() ? Session()->LanServers() : std::vector<ServerEntry>{}; }
    std::string NamesText() override { return Session() ? Session()->NamesText() : std::string(); }
    int64_t CurrentGameId() override { return Session() && Session()->Joined() ? Session()->Game().gameId : kNoGame; }
    void SetPlayerName(const std::string& n) override {
        if (TMulti* s = Session()) s->SetPlayerName(n);
    }
    void SendPlayerName(const std::string& n) override {
        if (TMulti* s = Session()) s->QueueSetting(0, 0, n, 0, 0);
    }
    void SetPassword(const std::string& p) override {
        if (TMulti* s = Session()) s->SetPassword(p);
    }
    void ClearTeams() override {
        if (TMulti* s = Session())
            s->WithGame([](tmultigame& g) {
                for (tmultiplayer& p : g.players) p.team = -1;
            });
    }
    bool Master() override { return g_online && g_online->Master().Enabled(); }
    void RequestInternetList() override {
        if (Master()) g_online->Master().StartRefresh();
    }
    void StopInternetList() override {
        if (Master()) g_online->Master().StopRefresh();
    }
    std::vector<tserverentry> InternetServers() override {
        return Master() ? g_online->Master().Servers().Copy() : std::vector<tserverentry>{};
    }
    void AnnounceGame(const std::string& userName, bool hasPassword) override {
        if (!g_online) return;
        std::string result;
        // The announce tells only whether the game has a password.
        multiplayer::AnnounceGame(g_online->Http(), ProgramAnnounceSettings(userName, hasPassword), false, 'M', result);
    }
    void ChatConnect(const std::string& name) override {
        if (g_online) g_online->Chat().ConnectAs(name, IRCHostName);
    }
    bool ChatConnected() override { return g_online && g_online->Chat().IsConnected(); }
    void ChatSend(const std::string& text, const std::string& target) override {
        if (g_online) g_online->Chat().SendText(text, target);
    }
    void ChatQuit() override {
        if (g_online) g_online->Chat().Quit();
    }
    bool ChatDrain() override { return g_online && g_online->Chat().Drain() > 0; }
    const TIRCThread* Chat() override { return g_online ? &g_online->Chat() : nullptr; }
    void RefreshInstalledMods() override { ScanMods(); }
    std::string PlayerName() override {
        const std::u16string profile = GetProfileName();
        const std::u16string name =
            ProfileRegTree ? ProfileRegTree->ReadWideString(u"MultiPlayerName", profile) : profile;
        return Utf16ToCp1252(name.empty() ? profile : name);
    }
    // The lobby hosts and shows itself in one step.
    void HostLobby() override {
        if (TMulti* s = Session()) {
            HostLobbyGame(*s, BackToStart);
            hosted_ = true;
            // Whether there is a password, never the password itself.
            std::printf("KorvFull: hosting a game (%s), %s\n",
                        MultiStart.GamePassword.empty() ? "no password" : "with a password",
                        s->Joined() ? "joined" : "not joined");
            std::fflush(stdout);
        }
    }
    TLobbyJoin JoinLobby(const NetAddress& a) override {
        TMulti* s = Session();
        if (s == nullptr) return TLobbyJoin::Failed;
        bool modSwitch = s->Join(a);
        // A server of another mod installed here: this program switches to
        // it, as the mods list does, and joins once more.
        if (const std::optional<std::string> mod = TakeLobbyModSwitch(); modSwitch && mod) {
            RenewLobby();
            if (frontend::ApplyLobbyMod(*mod)) {
                ScanMods();
                std::printf("KorvFull: switched to %s for the game\n", mod->empty() ? "no mod" : "the server's mod");
                std::fflush(stdout);
                modSwitch = s->Join(a);
            }
        }
        const TLobbyJoin result = LobbyJoinOf(s->JoinResultCode(), modSwitch);
        std::printf("KorvFull: join of %s: %s\n", MaskedAddressText(a).c_str(),
                    result == TLobbyJoin::Joined          ? "joined"
                    : result == TLobbyJoin::WrongPassword ? "wrong password"
                    : result == TLobbyJoin::ModSwitch     ? "another mod"
                                                          : "failed");
        std::fflush(stdout);
        return result;
    }
    // A joining player gets a fresh lobby form; the cursor is held while the
    // old form goes.
    void RenewLobby() override {
        MouseCursor().Hold = true;
        FreeLobbyForm();
        MouseCursor().Hold = false;
    }
    void ShowLobby() override {
        if (std::exchange(hosted_, false)) return;
        if (TMulti* s = Session()) ShowLobbyForm(*s, BackToStart);
    }
    void IdleFrame() override { korv::IdleFrame(); }

private:
    static void BackToStart() {
        if (StartScreen != nullptr) StartScreen->Show();
    }
    bool hosted_ = false;
};

TProgramStartLink g_link;

TWaitForGameUi g_waitForUi(
    GameSession,
    [](int32_t command) {
        if (gameui::GameScreen != nullptr) gameui::GameScreen->Command(command);
    },
    [] {
        if (gameui::GameScreen != nullptr) gameui::GameScreen->LeaveUnasked();
    });
// The network test's: its leave leaves the test's game.
TWaitForGameUi g_networkTestWaitUi(NetworkTestSession, NetworkTestCommand);

// The wait-for dialog of the lobby (reason 1) while the server is late; the
// output says when it shows and hides.
void ShowLobbyWaitFor(bool visible, int32_t reason) {
    const bool shown = g_waitForUi.Dialog() != nullptr && g_waitForUi.Dialog()->Visible;
    g_waitForUi.ShowWaitFor(reason, visible);
    const bool now = g_waitForUi.Dialog() != nullptr && g_waitForUi.Dialog()->Visible;
    if (now != shown) {
        std::printf("KorvFull: the wait-for dialog %s (reason %d)\n", now ? "is shown" : "is hidden", int(reason));
        std::fflush(stdout);
    }
}

// What the lobby chat asks of the program: the multiplayer name it is
// connected under, /NICK's rename of the player, /MYIP's clipboard,
// /TOGGLESCREEN's switch of the window and the lines broken to the width of
// the start screen's chat list in its font. A player of this game is told
// by the nick's prefix (the chat's own rule).
IrcHooks ProgramIrcHooks() {
    IrcHooks h;
    h.multiplayerName = [] { return g_link.PlayerName(); };
    h.renamePlayer = [](const std::string& name) {
        g_link.SetPlayerName(name);
        if (ProfileRegTree) ProfileRegTree->WriteString("MultiPlayerName", name);
    };
    h.setClipboard = [](const std::string& text) { platform::SetClipboardText(platform::Cp1252ToUtf8(text)); };
    h.toggleScreen = [] { platform::PostWinMessage(platform::WM_COMMAND, platform::kCommandToggleWindow); };
    h.wrap = [](const std::string& line) {
        std::vector<std::string> pieces;
        const TDXImageColourListBox* list = StartScreen != nullptr ? StartScreen->IrcChatList : nullptr;
        const TDXFont* font = list != nullptr ? list->Font() : nullptr;
        const int32_t width = list == nullptr ? 0 : list->Strings.Width > 0 ? list->Strings.Width : list->Width;
        const std::u16string text = Cp1252ToUtf16(line);
        std::vector<TWrapLine> lines;
        int32_t widest = 0;
        if (font == nullptr || width <= 0 || font->WrapText(text, width, widest, &lines) <= 1) return std::vector{line};
        for (const TWrapLine& l : lines)
            pieces.push_back(Utf16ToCp1252(text.substr(size_t(l.start > 0 ? l.start - 1 : 0), l.length)));
        return pieces;
    };
    return h;
}

// What the lobby form asks of the program: the password dialog for a game
// of its servers tab, the Internet list, the lobby chat, the wait-for
// dialog of the lobby and of the game it starts, and the end of a program
// that joined from the command line once its session is lost.
void InstallLobbyServices() {
    LobbyServices.AskPassword = []() -> std::optional<std::string> {
        if (StartScreen == nullptr) return std::nullopt;
        MultiStart.GamePassword.clear();
        StartScreen->PasswordDialog->Mode = 0;
        if (StartScreen->PasswordDialog->ShowModal() != kPasswordOk) return std::nullopt;
        return MultiStart.GamePassword;
    };
    LobbyServices.InternetServers = [] { return g_link.InternetServers(); };
    LobbyServices.RequestMasterList = [] { g_link.RequestInternetList(); };
    LobbyServices.QuitLobbyChat = [] { g_link.ChatQuit(); };
    // The start screen shows the lines taken meanwhile when it shows again.
    LobbyServices.TakeLobbyChat = [] { g_link.ChatDrain(); };
    LobbyServices.SetChatNick = [](const std::string& nick) {
        if (g_online) g_online->Chat().ChangeNick(nick);
    };
    LobbyServices.ShowWaitFor = ShowLobbyWaitFor;
    LobbyServices.JoinFromCommandLine = StartupSettings.JoinFromCommandLine;
    LobbyServices.QuitGame = [] {
        std::printf("KorvFull: the game joined from the command line is lost: the program ends\n");
        std::fflush(stdout);
        korv::QuitGame();
    };
    LobbyServices.GameUi = &g_waitForUi;
    LobbyServices.AvatarPicture = LobbyAvatarPicture;
    LobbyServices.OpenAvatarEditor = OpenLobbyAvatarEditor;
    LobbyServices.NewAvatar = NewLobbyAvatar;
    // The in-game forms name the lobby teams as the chosen map's description does.
    MapTeamName = [](int32_t team) {
        if (team >= 1 && team <= 8 && !MultiDesc.teams[size_t(team)].name.empty())
            return MultiDesc.teams[size_t(team)].name;
        return Cp1252ToUtf16(std::to_string(team));
    };
}

// The ladder's end report of the own player: 1 won, 2 lost, 3 crashed
// (with the crash's text), 4 quit, 0 with the invalid flag for a game ended
// by a drop; it names the players that this machine and a majority found
// out of step. The reply ("OK" on success).
std::string LadderEndReport(int32_t code, bool invalid, bool retry, const std::string& error = "") {
    TMulti* s = GameSession();
    if (!g_online || s == nullptr) return kServiceOffText;
    const tmultigame game = s->Game();
    const uint32_t outOfStep = SyncOutvotedSlots();
    std::string reply;
    if (retry) g_online->Ladder().LadderEndGameRetry(game, code, invalid, reply, error, outOfStep);
    else g_online->Ladder().LadderEndGame(game, code, invalid, reply, error, outOfStep);
    const char* kind = invalid ? "invalid" : code == 1 ? "won" : code == 3 ? "crashed" : code == 4 ? "quit" : "lost";
    const std::string named = OutOfStepText(game, outOfStep);
    std::printf("KorvFull: the ladder's end report (%s%s%s): %s\n", kind, named.empty() ? "" : "; ", named.c_str(),
                reply.c_str());
    std::fflush(stdout);
    return reply;
}

bool LadderGameRunning() {
    TMulti* s = GameSession();
    return g_online && s != nullptr && s->Game().ladder != 0;
}


// What the end of a multiplayer game reports: the ladder result of a ladder
// game (also of one ended by a drop or quit from the game screen) and
// whether the synchronisation was lost.
void InstallGameEndReports() {
    gameui::LadderGameHooks.LadderGame = LadderGameRunning;
    gameui::LadderGameHooks.QuitReport = [] { return LadderEndReport(4, false, true); };
    frontend::MultiDebriefHooks.LadderGame = LadderGameRunning;
    frontend::MultiDebriefHooks.LadderEndGame = [](int32_t result, bool syncLost) {
        return LadderEndReport(result, syncLost, true);
    };
    frontend::MultiDebriefHooks.SyncLost = [] { return SyncLossRecorded(); };
    SetDisconnectionReport([] {
        if (LadderGameRunning()) LadderEndReport(0, true, false);
    });
}

void MakeStartScreen() {
    if (StartScreen != nullptr) return;
    if (!g_online) {
        g_online = std::make_unique<TOnlineServices>(platform::ProgramFolder(), platform::SystemClock(), ProgramIrcHooks());
        g_online->SetSession(GameSession());
        // The lobby's ladder panel, when korv.ini or the command line names the
        // ladder, and the withdrawal of the host's announcement (with the
        // player's name and password flag at that moment).
        const TLobbyServices online = OnlineLobbyServices(*g_online, [] {
            return ProgramAnnounceSettings(g_link.PlayerName(), !MultiStart.GamePassword.empty());
        });
        LobbyServices.Ladder = online.Ladder;
        LobbyServices.AnnounceGame = online.AnnounceGame;
        InstallGameEndReports();
    }
    StartScreen = TDXControl::Make<TCreateJoinRetunForm>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"OPSerMulti");
    StartScreen->Link = &g_link;
}

// The start-up's switches, once: /H creates, /J joins its address, KVLINK
// joins the Internet game of that number when the master server knows it.
void RunStartupSwitches() {
    if (g_startupHandled) return;
    g_startupHandled = true;
    const TStartupSettings& s = StartupSettings;
    if (s.HostedFromCommandLine) {
        StartScreen->Command(kCmdCreate);
    } else if (s.LinkGame && g_online) {
        if (auto entry = g_online->Master().LookupGame(s.LinkGameNumber)) {
            MultiStart.UseLinkEntry = true;
            MultiStart.LinkEntry = *entry;
            StartScreen->Command(kCmdJoin);
        }
    } else if (s.JoinFromCommandLine) {
        // The switch's join keeps trying longer than one from the screen.
        TMulti* session = GameSession();
        if (session != nullptr) session->SetJoinFromCommandLine(true);
        MultiStart.JoinByAddress = true;
        std::memcpy(MultiStart.JoinAddress.bytes, s.JoinAddress.data(), s.JoinAddress.size());
        StartScreen->Command(kCmdJoin);
        if (session != nullptr) session->SetJoinFromCommandLine(false);
    }
}

bool OpenStartScreen(const std::function<void()>& back) {
    if (GameSession() == nullptr) return false;
    MakeStartScreen();
    StartScreen->FirstShow = true;
    StartScreen->ReturnTo = back;
    StartScreen->Show();
    std::printf("KorvFull: the multiplayer start screen is open\n");
    std::fflush(stdout);
    RunStartupSwitches();
    return true;
}

} // namespace

void InstallMultiplayerStart() {
    // A test setting: this machine's world leaves the others' before that tick.
    if (const char* tick = std::getenv("KORV_DESYNC_AT"); tick != nullptr && std::atoi(tick) > 0)
        SetTestDesyncTick(std::atoi(tick));
    frontend::FrontEndHooks.OpenMultiplayer = OpenStartScreen;
    frontend::FrontEndHooks.ResetMultiplayerLayout = [] {
        if (StartScreen != nullptr) StartScreen->LayoutKind = -1;
    };
    InstallLobbyServices();
}

bool ShowNetworkTestWindow(const std::vector<std::string>& args) {
    if (!ShowNetworkTest(args, &g_networkTestWaitUi)) return false;
    // The test stands for the lobby, which the start screen opens: the
    // wait-for dialog may show.
    MultiStart.MayShowWait = true;
    return true;
}

void ReportLadderCrash(const std::string& text) {
    if (LadderGameRunning()) LadderEndReport(3, false, true, text);
}

void FillMultiplayerReportState(TErrorReportState& state) {
    TMulti* s = GameSession();
    if (s == nullptr) return;
    const tmultigame game = s->Game();
    state.gameState = s->SessionState();
    state.iAmServer = s->IAmServer();
    state.joined = s->Joined();
    // The options message carries the map: its version is the map's.
    state.mapVersion = s->OptionsVersionApplied();
    const bool ownSlot = game.ownSlot >= 0 && game.ownSlot < int32_t(game.players.size());
    state.loaded = ownSlot && game.players[size_t(game.ownSlot)].loaded != 0;
    state.offLine = !s->NetworkOpen();
    state.onLine = g_link.Master();
    state.serverLost = s->TimedOut() || s->HostChanging();
    state.chatConnLost = g_online && !IRCHostName.empty() && !g_link.ChatConnected();
    state.statusText = Utf16ToCp1252(s->StatusText());
    state.mapName = game.map;
}

void CloseMultiplayerStart() {
    // The forms live as long as the desktop (forms are never freed); the
    // online services' threads end here.
    g_online.reset();
    frontend::MultiDebriefHooks = {};
    gameui::LadderGameHooks = {};
    SetDisconnectionReport(nullptr);
    LobbyServices.Ladder = nullptr;
    LobbyServices.AnnounceGame = nullptr;
    MapTeamName = nullptr;
    FreeLobbyAvatars();
    frontend::FrontEndHooks.OpenMultiplayer = nullptr;
    frontend::FrontEndHooks.ResetMultiplayerLayout = nullptr;
}

} // namespace korv::multiplayer
