/*
 * Builds the start screen, keeps its lists fresh and turns its commands into calls on Link, which
 * must be set before the form is shown. FormShow opens the network if it is not open yet; from
 * then on Update paces the LAN and Internet queries with three time stamps, drains the chat and
 * calls RebuildLists. The rows of the server list point into copies_, so both are emptied
 * together, and a selected entry has to be copied before that. Buttons, list events and Escape all
 * go through Command to Create, Join, Return or SendChat. Create and Join leave the network open
 * for the lobby, while Return closes it.
 */
#include "multiplayer/start/start_screen.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "multiplayer/address_text.h"
#include "multiplayer/lobby/mods_list.h"
#include "multiplayer/online/internet_list.h"
#include "multiplayer/start/dialogs/enter_ip_form.h"
#include "graphics/ui_params.h"
#include "multiplayer/start/dialogs/form_layout.h"
#include "multiplayer/start/dialogs/password_dialog.h"
#include "multiplayer/start/dialogs/start_state.h"
#include "platform/input.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/template_text.h"

#include <cstdio>

namespace korv::multiplayer {

TCreateJoinRetunForm* StartScreen = nullptr;

namespace {

constexpr const char* kTemplate = "Start MultiServer";
constexpr int32_t kIdleFramesAfterJoin = 4;
// The headings: the games found, their players, the lobby chat and who is in it.
constexpr int32_t kTextGames = 847, kTextPlayers = 846, kTextChat = 1117, kTextChatUsers = 1118;

// Two 32-bit numbers of at most 11 characters, the slash and the ending zero need 24 bytes, so the
// buffer cannot cut the text.
std::string Fraction(int32_t a, int32_t b) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", a, b);
    return text;
}

} // namespace

// The host name is cut to 16 bytes. The text is in code page 1252, one byte per character, and
// RebuildLists converts it afterwards, so the cut cannot split a character. With 2 players and a
// capacity of 8 the line ends in "2/8".
std::string LanServerLine(const ServerEntry& e) {
    std::string family;
    AddressFamilyName(e.address, family);
    return family + "   " + ModCaption(e.modName, e.modVersion) + " " + e.hostName.substr(0, 16) + "  " +
           Fraction(e.players, e.capacity);
}

std::string InternetServerLine(const tserverentry& e) {
    return "Internet      " + ModCaption(e.modName, e.modVersion) + " " + e.hostName.substr(0, 13) +
           "`s Game" + "  " + Fraction(e.players, e.maxPlayers);
}

// For example "Ann\rBob\r\rCid\r" gives Ann and Bob, as the empty piece stops the loop before Cid,
// and "Ann\rBob" gives Ann alone.
std::vector<std::string> NamesTextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (;;) {
        const size_t cr = text.find('\r', at);
        if (cr == std::string::npos || cr == at) break;
        lines.push_back(text.substr(at, cr - at));
        at = cr + 1;
    }
    return lines;
}

std::string NormalisedPlayerName(TStartLink& link) {
    const std::string name = link.PlayerName();
    return name.empty() ? std::string("Player") : name;
}

// The controls are made with no size or place; Layout gives them both at the first show. The two
// dialogs have Desktop as their parent instead of this form, so they can stand over it as windows
// of their own.
void TCreateJoinRetunForm::FormCreate() {
    ScreenMode = 1;
    MultiStart.NetworkOpened = false;
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Start MultiServer:|wind");
    const auto button = [this](int32_t id, const char16_t* suffix) {
        return Make<TDXImageButton>(this, 0, 0, 0, 0, u"Start MultiServer:|" + TextById(id) + suffix);
    };
    JoinButton = button(kCmdJoin, u"$Join");
    CreateButton = button(kCmdCreate, u"$Create");
    ReturnButton = button(kCmdReturn, u"$Reurn");
    ReturnButton->Cancel = true;
    EnterIpButton = button(kCmdEnterIp, u"$EnterIP");
    IrcSendButton = button(kCmdIrcSend, u"$ircsend");
    ServerList = Make<TDXImageColourServerListBox>(this, 0, 0, 0, 0, u"MSServers listbox:|Start MultiServer_Servery");
    ServerList->ShowMarks = true;
    // The answer is not awaited here: the players list is filled from NamesText by a later
    // RebuildLists.
    ServerList->OnChange = [this](TDXControl*) {
        if (const tserverentry* e = SelectedEntry(); e != nullptr && Link != nullptr) Link->QueryNames(e->address);
    };
    ServerList->OnDblClick = [this](TDXControl*) { Command(kCmdJoin); };
    PlayersList = Make<TDXImageListBox>(this, 0, 0, 0, 0, u"msplayers listbox:|Start MultiServer_Hraci");
    IrcEdit = Make<TDXImageEdit>(this, 0, 0, 0, 0, u"ircchat edit:|Start MultiServer_ircchatedit");
    IrcEdit->OnEnter = [this](TDXControl*) { Command(kCmdIrcSend); };
    // Stays off until Update finds the chat connected and ready for input.
    IrcEdit->Enabled = false;
    IrcChatList = Make<TDXImageColourListBox>(this, 0, 0, 0, 0, u"irclobbychat listbox:|Start MultiServer_ircchat");
    IrcChatList->NoHighlight = true;
    IrcPlayersList =
        Make<TDXImageColourListBox>(this, 0, 0, 0, 0, u"irclobbyplayers listbox:|Start MultiServer_ircplayers");
    // A clicked list holds the focus, so Escape reaches it first: it leaves as the return button does.
    for (TDXImageListBox* list : {static_cast<TDXImageListBox*>(ServerList), PlayersList,
                                  static_cast<TDXImageListBox*>(IrcChatList), static_cast<TDXImageListBox*>(IrcPlayersList)})
        list->OnCancel = [this](TDXControl*) { Command(kCmdReturn); };
    GamesHeading = Make<TDXLabel>(this, 0, 0, 0, 0, u"Start MultiServer games");
    PlayersHeading = Make<TDXLabel>(this, 0, 0, 0, 0, u"Start MultiServer players");
    ChatHeading = Make<TDXLabel>(this, 0, 0, 0, 0, u"Start MultiServer chat");
    ChatUsersHeading = Make<TDXLabel>(this, 0, 0, 0, 0, u"Start MultiServer chat users");
    PasswordDialog = Make<TMulti_Password>(Desktop, 0, 0, 0, 0, u"Multi_Password");
    EnterIp = Make<TEnterIPForm>(Desktop, 0, 0, 0, 0, u"EnterIPForm");
    // The mark for "never laid out": FormShow compares it with InterfaceKind and runs Layout when
    // they differ.
    LayoutKind = -1;
    FirstShow = true;
}

// StartScreen is reset only if it still names this form, so cleaning up one form leaves a pointer
// to another intact.
void TCreateJoinRetunForm::Cleanup() {
    copies_.clear();
    if (StartScreen == this) StartScreen = nullptr;
    TDXForm::Cleanup();
}

// Places every control from the template. It notes the InterfaceKind it worked for, so FormShow
// repeats it only after the interface has changed.
void TCreateJoinRetunForm::Layout() {
    OElement w;
    if (PlaceFrame(*this, *Frame, kTemplate)) {
        FindTemplateElement(kTemplate, "window", w);
        if (!w.NoCenter) CenterOnScreen();
    }
    PlaceButton(*ReturnButton, kTemplate, "return", TextById(kCmdReturn), kCmdReturn);
    PlaceButton(*JoinButton, kTemplate, "join", TextById(kCmdJoin), kCmdJoin);
    PlaceButton(*CreateButton, kTemplate, "create", TextById(kCmdCreate), kCmdCreate);
    PlaceButton(*EnterIpButton, kTemplate, "enterip", TextById(kCmdEnterIp), kCmdEnterIp);
    PlaceButton(*IrcSendButton, kTemplate, "ircsend", TextById(kCmdIrcSend), kCmdIrcSend);
    PlaceList(*ServerList, "MSServers listbox", kTemplate, "servers");
    PlaceList(*PlayersList, "msplayers listbox", kTemplate, "players");
    PlaceEdit(*IrcEdit, "ircchat edit", kTemplate, "ircchatedit");
    PlaceList(*IrcChatList, "irclobbychat listbox", kTemplate, "ircchat");
    PlaceList(*IrcPlayersList, "irclobbyplayers listbox", kTemplate, "ircplayers");
    PlaceTemplateText(*GamesHeading, kTemplate, "games heading", TextById(kTextGames));
    PlaceTemplateText(*PlayersHeading, kTemplate, "players heading", TextById(kTextPlayers));
    PlaceTemplateText(*ChatHeading, kTemplate, "chat heading", TextById(kTextChat));
    PlaceTemplateText(*ChatUsersHeading, kTemplate, "chat users heading", TextById(kTextChatUsers));
    LayoutKind = InterfaceKind;
}

void TCreateJoinRetunForm::FormShow() {
    TStartLink& link = *Link;
    link.RefreshInstalledMods();
    const std::string name = NormalisedPlayerName(link);
    link.SetPlayerName(name);
    MultiStart.MayShowWait = true;
    // A typed address or a link is used by one join only; a join repeated
    // under the server's mod still needs it.
    if (!MultiStart.RejoinPending) MultiStart.JoinByAddress = MultiStart.UseLinkEntry = false;
    if (LayoutKind != InterfaceKind) Layout();
    // The network is still open when the player comes back from the lobby. The stamps are then set
    // 600 ms ahead: shown at tick 10000, both hold 10600, so the lists are first rebuilt after
    // tick 11100 and the LAN is first asked after 11600. InternetStamp is left as it is.
    if (MultiStart.NetworkOpened) {
        LanStamp = RebuildStamp = ToolkitTicks() + 600;
    } else {
        link.OpenNetwork();
        // With all stamps at 0, the Update call at the end of this method asks and rebuilds at
        // once.
        ZeroStamps();
    }
    MultiStart.NetworkOpened = true;
    // The chat went on while the lobby showed: its lists as they are now.
    FillChatLists();
    // A chat that stayed connected while the lobby was up is kept; Return quits it, so a later
    // show can connect again.
    if (FirstShow || !link.ChatConnected()) {
        FirstShow = false;
        link.ChatConnect(name);
    }
    link.ClearTeams();
    ClearServerList();
    PlayersList->Clear();
    PlayersList->ItemIndex = -1;
    Update();
    SetFocus(this);
}

// The rows hold plain pointers to the entries in copies_, so the rows go first and the entries
// after them. Any pointer got from SelectedEntry is invalid after this call.
void TCreateJoinRetunForm::ClearServerList() {
    ServerList->Clear();
    ServerList->ItemIndex = -1;
    copies_.clear();
}

// The pointer is owned by copies_ and lasts only until the next ClearServerList. Callers that
// clear the list take a copy first, as Join does with the entry and RebuildLists with the address.
const tserverentry* TCreateJoinRetunForm::SelectedEntry() const {
    const int32_t i = ServerList->ItemIndex;
    if (i < 0 || i >= ServerList->LineCount() || size_t(i) >= ServerList->Data.size() || !ServerList->Data[size_t(i)])
        return nullptr;
    return ServerList->Data[size_t(i)]->Entry;
}

// The ages are unsigned differences read as signed. This survives the wrap of the tick counter
// (now 200 and stamp 0xFFFFFF00 give 456 ms) and makes a stamp in the future count as not yet due.
void TCreateJoinRetunForm::Update() {
    if (Link == nullptr) return;
    TStartLink& link = *Link;
    const uint32_t now = ToolkitTicks();
    // A stamp of 0 stands for "never": the first update asks at once.
    if (LanStamp == 0 || int32_t(now - LanStamp) > int32_t(kStartLanQueryMs)) {
        link.BroadcastLanQuery();
        // A first LAN query also forces the rebuild further down in this same pass.
        if (LanStamp == 0) RebuildStamp = 0;
        LanStamp = now;
    }
    // Without a list thread the stamp is not touched, so a request that is due goes out as soon as
    // there is one.
    if ((InternetStamp == 0 || int32_t(now - InternetStamp) > int32_t(kStartInternetMs)) && link.Master()) {
        link.RequestInternetList();
        InternetStamp = now;
    }
    if (link.ChatDrain()) FillChatLists();
    IrcEdit->Enabled = link.ChatConnected() && link.Chat() != nullptr && link.Chat()->ChatEditEnabled();
    if (RebuildStamp != 0 && int32_t(now - RebuildStamp) <= int32_t(kStartRebuildMs)) return;
    RebuildStamp = now;
    RebuildLists();
}

// Replaces all rows with new copies, LAN games first and Internet games after them. The selection
// is carried over by address, because row numbers may change between two rebuilds; if its game is
// gone, nothing is selected.
void TCreateJoinRetunForm::RebuildLists() {
    TStartLink& link = *Link;
    NetAddress remembered;
    // Copied by value, since the next call frees the entry.
    if (const tserverentry* e = SelectedEntry()) remembered = e->address;
    ClearServerList();
    int32_t selection = -1;
    const int64_t ownGame = link.CurrentGameId();
    const auto add = [&](const tserverentry& copy, const std::string& line, uint32_t colour) {
        // The game this machine is in is left out of its own list.
        if (ownGame != kNoGame && int64_t(copy.gameId) == ownGame) return;
        // Each copy has its own allocation, so the pointers already given to rows stay valid when
        // the vector grows.
        copies_.push_back(std::make_unique<tserverentry>(copy));
        const int32_t at = ServerList->AddServerLine(Cp1252ToUtf16(line), colour, copies_.back().get());
        // If several rows have the remembered address, the last one added is selected.
        if (!remembered.IsNone() && copy.address == remembered) selection = at;
    };
    for (const ServerEntry& e : link.LanServers())
        add(LanServerEntry(e), LanServerLine(e), ModColour(e.modName, e.modVersion));
    PlayersList->Items.Clear();
    for (const std::string& n : NamesTextLines(link.NamesText())) PlayersList->Items.Add(Cp1252ToUtf16(n));
    if (link.Master())
        for (const tserverentry& e : link.InternetServers())
            add(e, InternetServerLine(e), ModColour(e.modName, e.modVersion));
    // The rows stay as laid out; no selection stays none (a rebuild chooses
    // no line by itself).
    ServerList->ItemIndex = selection;
    // Set together with ItemIndex, so that putting the selection back does not look like a new
    // choice by the player.
    ServerList->LastReported = selection;
    if (selection >= 0 && selection < ServerList->TopIndex) ServerList->TopIndex = selection;
    // Scrolls just far enough to show the selection: with 10 visible rows and TopIndex 0,
    // selection 12 gives TopIndex 3. The check after this one pulls TopIndex back when the list
    // has become shorter, down to 0 if all lines fit.
    if (selection >= ServerList->TopIndex + ServerList->VisibleRows)
        ServerList->TopIndex = selection - ServerList->VisibleRows + 1;
    if (ServerList->TopIndex > std::max(0, ServerList->LineCount() - ServerList->VisibleRows))
        ServerList->TopIndex = std::max(0, ServerList->LineCount() - ServerList->VisibleRows);
    Invalidate();
}

// Without a chat the lists stay as they are. The chat text is scrolled to its newest lines. The
// selected user is kept by row number, and dropped if that row no longer exists.
void TCreateJoinRetunForm::FillChatLists() {
    const TIRCThread* chat = Link->Chat();
    if (chat == nullptr) return;
    IrcChatList->Clear();
    for (const ChatLine& l : chat->ChatLines()) IrcChatList->AddLine(Cp1252ToUtf16(l.text), l.colour, u"", 0);
    IrcChatList->TopIndex = std::max(0, IrcChatList->LineCount() - IrcChatList->VisibleRows);
    IrcChatList->Realign();
    const int32_t selected = IrcPlayersList->ItemIndex;
    IrcPlayersList->Clear();
    for (const PlayerItem& p : chat->Players())
        IrcPlayersList->AddLine(Cp1252ToUtf16(p.display), p.colour, Cp1252ToUtf16(p.nick), p.kind);
    IrcPlayersList->ItemIndex = selected < IrcPlayersList->LineCount() ? selected : -1;
    IrcPlayersList->Realign();
}

bool TCreateJoinRetunForm::HandleEvent(uievent& event) {
    if (event.Kind == EvKeyDown && event.Key == platform::VK_ESCAPE) Command(kCmdReturn);
    return TDXForm::HandleEvent(event);
}

// Returns true only if the dialog was confirmed. Callers clear MultiStart.GamePassword before
// asking and read it afterwards, so the password of an earlier game is not carried over.
bool TCreateJoinRetunForm::AskPassword(uint8_t mode) {
    PasswordDialog->Mode = mode;
    return PasswordDialog->ShowModal() == kPasswordOk;
}

void TCreateJoinRetunForm::Command(int32_t id) {
    if (Link == nullptr) return;
    switch (id) {
    case kCmdCreate: Create(); break;
    case kCmdJoin: Join(); break;
    case kCmdReturn: Return(); break;
    case kCmdEnterIp:
        if (EnterIp->ShowModal() == kEnterIpOk) {
            // JoinByAddress makes Join take this address instead of the selected row.
            MultiStart.JoinByAddress = true;
            MultiStart.JoinAddress = EnterIp->Address;
            Command(kCmdJoin);
        }
        break;
    case kCmdIrcSend: SendChat(); break;
    default: break;
    }
}

// The password is asked first because the announcement says whether there is one. The dialog's
// answer is not looked at: the game is created either way, and an empty GamePassword means a game
// without a password.
void TCreateJoinRetunForm::Create() {
    TStartLink& link = *Link;
    MultiStart.GamePassword.clear();
    AskPassword(1);
    Hide();
    const std::string name = NormalisedPlayerName(link);
    link.AnnounceGame(name, !MultiStart.GamePassword.empty());
    link.SendPlayerName(name);
    link.SetPassword(MultiStart.GamePassword);
    ClearServerList();
    ZeroStamps();
    link.HostLobby();
    link.ShowLobby();
}

// The target is the link's entry if there is one, else the typed address, else the selected row;
// with none of them nothing happens. It is a copy, as ClearServerList frees the listed entries
// before the join uses it.
void TCreateJoinRetunForm::Join() {
    TStartLink& link = *Link;
    tserverentry target;
    bool byAddress = false;
    if (MultiStart.UseLinkEntry) {
        target = MultiStart.LinkEntry;
        byAddress = true;
    } else if (MultiStart.JoinByAddress) {
        target.address = MultiStart.JoinAddress;
        byAddress = true;
    } else if (const tserverentry* e = SelectedEntry()) {
        target = *e;
    } else {
        ServerList->ItemIndex = -1;
        return;
    }
    MultiStart.RejoinPending = false;
    ClearServerList();
    link.ResetLobbyRefresh();
    ZeroStamps();
    MultiStart.GamePassword.clear();
    // True only if the entry is marked as having a password and the dialog was confirmed. A
    // refusal after that is not asked about again.
    bool asked = target.password != 0 && AskPassword(0);
    link.SetPassword(MultiStart.GamePassword);
    TLobbyJoin result = link.JoinLobby(target.address);
    // A typed address tells nothing of a password: the server's refusal asks
    // for it, and the join is tried once more.
    if (result == TLobbyJoin::WrongPassword && !asked) {
        asked = AskPassword(0);
        link.SetPassword(MultiStart.GamePassword);
        result = link.JoinLobby(target.address);
    }
    if (result == TLobbyJoin::ModSwitch) {
        // The early return leaves JoinByAddress and UseLinkEntry set, and RejoinPending keeps
        // FormShow from clearing them, so the repeated join finds its address. A join from the
        // list needs no such mark.
        MultiStart.RejoinPending = byAddress;
        return;
    }
    // Any other result uses up the address, so the next join goes by the selection again. After a
    // failure the screen stays, and the zeroed stamps make the next Update refill the lists at
    // once.
    MultiStart.JoinByAddress = MultiStart.UseLinkEntry = false;
    if (result != TLobbyJoin::Joined) return;
    link.SendPlayerName(NormalisedPlayerName(link));
    Hide();
    for (int32_t i = 0; i < kIdleFramesAfterJoin; ++i) link.IdleFrame();
    link.RenewLobby();
    link.ShowLobby();
}

// Closes in order: chat, screen, Internet list, network. Clearing NetworkOpened makes the next
// FormShow open the network again. ReturnTo runs last, when all of this is done.
void TCreateJoinRetunForm::Return() {
    // Escape reaches both the cancel button and the form: one return only.
    if (!Visible) return;
    TStartLink& link = *Link;
    link.ChatQuit();
    for (TDXImageButton* b : {JoinButton, CreateButton, ReturnButton}) b->Hovering = false;
    Hide();
    if (MultiStart.NetworkOpened) {
        MultiStart.NetworkOpened = false;
        link.StopInternetList();
        link.CloseNetwork();
    }
    if (ReturnTo) ReturnTo();
}

// The key of a user row is the nick that FillChatLists stored. With row 2 selected the text goes
// to that nick alone; row 0, like no selection, gives an empty target and so the whole channel.
void TCreateJoinRetunForm::SendChat() {
    const std::string text = Utf16ToCp1252(IrcEdit->Text);
    if (text.empty()) return;
    const int32_t i = IrcPlayersList->ItemIndex;
    const std::string target =
        i > 0 && i < IrcPlayersList->LineCount() ? Utf16ToCp1252(IrcPlayersList->GetLineKey(i)) : std::string();
    Link->ChatSend(text, target);
    IrcEdit->SetText(u"");
}

} // namespace korv::multiplayer
