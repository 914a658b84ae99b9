/*
 * Lets a player choose between a normal and a ladder game, log in to the ladder service and start
 * a registered match. The panel reaches the service through a TLadderService reference and the
 * form through the callbacks in its host struct, which are tested before each call because they
 * may be unset. Init builds the controls and calls GameTypeChanged once, so visibility and, on the
 * host, the queued settings agree with the combo box from the start. A login travels on as a
 * queued identity and two chat lines, and StartLadderGame starts the session after the service has
 * answered "OK".
 */
#include "multiplayer/lobby/ladder_panel.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "core/widestr.h"
#include "multiplayer/lobby/lobby_link.h"
#include "multiplayer/lobby/lobby_panels.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_listbox.h"

namespace korv::multiplayer {

namespace {

class TClientLadderService final : public TLadderService {
public:
    // Keeps a reference, so the client must outlive the service object that LadderService returns.
    explicit TClientLadderService(TLadderClient& c) : c_(c) {}
    std::string Login(const std::string& user, const std::string& password, std::string& identity, uint32_t& number,
                      TPlayerStats& stats) override {
        std::string result;
        c_.LadderLogin(user, password, identity, result, number);
        // The statistics are filled after "OK" alone; with another answer the caller's struct
        // stays as it was.
        if (result == "OK") stats = c_.Stats();
        return result;
    }
    std::string StartGame(const tmultigame& game) override {
        std::string result;
        c_.LadderStartGame(game, result);
        return result;
    }
    bool Down(std::string& text) override {
        // The status request comes first, because the text and the byte are read from the client
        // afterwards. A status byte of 2 is the one value that does not count as down.
        c_.LadderStatus();
        text = c_.StatusText();
        return c_.StatusByte() != 2;
    }

private:
    TLadderClient& c_;
};

TDXLabel* OutlinedLabel(TDXControl* parent, const char* element) {
    auto* l = TDXControl::Make<TDXLabel>(parent, 0, 0, 0, 0, u"Clanbase DescriptionOH1");
    if (OElement e; FindTemplateElement("Clanbase", element, e)) {
        PlaceOutlinedLabel(l, e);
        l->SetBounds(e.X, e.Y, e.Width, e.Height);
    }
    return l;
}

// The offset 9 skips "clanbase ", so the look "clanbase username" gives a control named "clanbase
// username:|Lst". The look comes from the edit's own template and the place from "Clanbase";
// SetBounds follows SetElement so that it can keep the width and height the edit has by then.
TDXImageEdit* LoginEdit(TDXControl* parent, const char* look, const char* place, int32_t prompt) {
    auto* ed = TDXControl::Make<TDXImageEdit>(parent, 0, 0, 0, 0, std::u16string(u"clanbase ") +
                                                                       Cp1252ToUtf16(look + 9) + u":|Lst");
    OElement e, p;
    if (FindTemplateElement(look, "window", e)) ed->SetElement(e);
    if (FindTemplateElement("Clanbase", place, p)) ed->SetBounds(p.X, p.Y, ed->Width, ed->Height);
    ed->SetText(TextById(prompt));
    ed->Placeholder = TextById(prompt);
    ed->PlaceholderActive = true;
    ed->ReportDelay = 1000;
    return ed;
}

} // namespace

std::unique_ptr<TLadderService> LadderService(TLadderClient& client) {
    return std::make_unique<TClientLadderService>(client);
}

TMClanBase::TMClanBase(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                       std::u16string name, TLobbyLink& link, TLadderService& service, bool host,
                       TLadderPanelHost lobby)
    : TDXControl(parent, left, top, width, height, std::move(name)), link_(link), service_(service), host_(host),
      lobby_(std::move(lobby)) {}

void TMClanBase::Init() {
    LobbyPanelSize(Width, Height);
    GameType = Make<TDXImageComboBox>(this, 0, 0, 0, 0, u"GameType combobox:combobox|MP");
    PlaceComboAt(GameType, "Clanbase", "gametype");
    Description = OutlinedLabel(this, "hint1");
    Description->SetCaption(TextById(kTextLadderDescription));
    LoginResult = OutlinedLabel(this, "hint2");
    LoginResult->SetCaption(TextById(kTextLadderState) + u" " + TextById(kTextNotLoggedIn));
    UserName = LoginEdit(this, "clanbase username", "username", kTextUserPrompt);
    Password = LoginEdit(this, "clanbase password", "password", kTextPasswordPrompt);
    Password->Password = true;
    LoginButton = Make<TDXImageButton>(this, 0, 0, 0, 0,
                                       u"clanbase:login|" + TextById(kTextLadderLogin) + u"$clanbase login button");
    if (OElement e; FindTemplateElement("Clanbase", "login", e))
        LoginButton->SetLook("Clanbase", "login", TextById(kTextLadderLogin));
    LoginButton->SetCommand(kCommandLadderLogin);
    FillCombo(GameType, {{TextById(kTextNormalGame), 0}, {TextById(kTextLadderGame), 1}}, 0, TextById(kTextNormalGame));
    GameType->OnChange = [this](TDXControl*) { GameTypeChanged(); };
    GameTypeChanged();
    GameType->Enabled = host_;
    GameType->SetLocked(!host_);
    LadderId = kNoLadderIdentity;
    LadderNumber = 0;
    // A new panel starts logged out, and the server is told so with number 0 and the "NOID"
    // identity.
    link_.QueueSetting(kSetLadderIdentity, 0, kNoLadderIdentity, 0, 0);
    LoginButton->Enabled = UserName->Enabled = Password->Enabled = true;
}

// Shows or hides the login controls for everyone; what follows the host test changes the game and
// must not run on a guest, whose combo box merely follows the host's choice.
void TMClanBase::GameTypeChanged() {
    const bool ladder = GameType->ItemIndex > 0;
    for (TDXControl* c : {static_cast<TDXControl*>(UserName), static_cast<TDXControl*>(Password),
                          static_cast<TDXControl*>(LoginButton), static_cast<TDXControl*>(LoginResult)})
        c->SetVisible(ladder);
    if (lobby_.RepaintParent) lobby_.RepaintParent();
    if (!host_) return;
    link_.QueueSetting(kSetLadderGame, ladder ? 1 : 0, "", 0, 0);
    // The local game is changed at once as well as through the queue: the form compares this flag
    // with the combo box and would switch the box back while the two differ.
    link_.WithGame([&](tmultigame& g) { g.ladder = ladder ? 1 : 0; });
    RefreshMapList();
    if (!ladder) return;
    // A ladder game has no computer players. Their ids are gathered inside WithGame and the
    // removals queued after it; slot 0 is passed over, and removal by id holds even if slots move.
    std::vector<int32_t> computers;
    link_.WithGame([&](tmultigame& g) {
        for (int32_t s = 1; s < std::min<int32_t>(g.playerCount, 12); ++s)
            if (g.players[size_t(s)].computer != 0) computers.push_back(g.players[size_t(s)].id);
    });
    for (int32_t id : computers) link_.QueueSetting(kSetRemove, id, "", 0, 0);
    if (lobby_.HideAddComputerButtons) lobby_.HideAddComputerButtons();
}

void TMClanBase::RefreshMapList() {
    if (lobby_.RefreshMapList) lobby_.RefreshMapList();
}

// Result "OK" stores and sends the identity, locks the login controls and announces the player
// with the statistics in chat. Another result is shown as the state text and puts the identity
// back to "NOID", leaving the controls open for another try.
void TMClanBase::Login() {
    const std::string user = Utf16ToCp1252(UserName->Text);
    std::string identity;
    uint32_t number = 0;
    TPlayerStats stats;
    // The password lives only for this call: it is neither logged nor kept.
    const std::string result = service_.Login(user, Utf16ToCp1252(Password->Text), identity, number, stats);
    if (result != "OK") {
        LoginResult->SetCaption(TextById(kTextLadderState) + u" " + Cp1252ToUtf16(result));
        LadderId = kNoLadderIdentity;
    } else {
        LoginResult->SetCaption(TextById(kTextLadderState) + u" " + TextById(kTextLoggedIn));
        LadderId = identity;
        LadderNumber = int32_t(number);
        link_.QueueSetting(kSetLadderIdentity, LadderNumber, LadderId, 0, 0);
        LoginButton->Enabled = UserName->Enabled = Password->Enabled = false;
        const std::u16string name = lobby_.PlayerName ? lobby_.PlayerName() : std::u16string();
        const std::u16string announce =
            WideStringReplace(TextById(kTextLoginAnnounce), u"<UNAME>", Cp1252ToUtf16(user), false,
                              kReplaceAll | kReplaceIgnoreCase);
        link_.SendToAll(Utf16ToCp1252(Cp1252ToUtf16(stats.NameTag) + name + u" - " + announce));
        link_.SendToAll(Utf16ToCp1252(TextById(kTextStat1) + u": " + Cp1252ToUtf16(std::to_string(stats.Stat1)) +
                                      u" " + TextById(kTextStat2) + u": " +
                                      Cp1252ToUtf16(std::to_string(stats.Stat2)) + u" " + TextById(kTextStat3) +
                                      u": " + Cp1252ToUtf16(std::to_string(stats.Stat3))));
    }
    // The field is emptied after a refusal as well as after a success.
    Password->SetText(u"");
    if (lobby_.RepaintParent) lobby_.RepaintParent();
}

bool TMClanBase::StartLadderGame() {
    if (lobby_.AddChatLine) lobby_.AddChatLine(u"Seting up match with Clanbase");
    // Works on a copy, so the service request runs outside WithGame.
    tmultigame game;
    link_.WithGame([&](tmultigame& g) { game = g; });
    const std::string result = service_.StartGame(game);
    if (result != "OK") {
        if (lobby_.ShowQuery) lobby_.ShowQuery(Cp1252ToUtf16(result));
        return false;
    }
    if (lobby_.AddChatLine) lobby_.AddChatLine(u"Starting Game");
    link_.StartGame(0);
    return true;
}

// While the service is down the game type box is hidden, which leaves no way to choose a ladder
// game here.
void TMClanBase::ShowServiceState() {
    std::string text;
    const bool down = service_.Down(text);
    LoginResult->Hide();
    GameType->SetVisible(!down);
    // A service that is down and says nothing itself gets the notice text.
    if (down)
        Description->SetCaption(TextById(kTextLadderState) + u" " +
                                (text.empty() ? TextById(kTextServiceDown) : Cp1252ToUtf16(text)));
    else
        Description->SetCaption(TextById(kTextLadderDescription));
}

} // namespace korv::multiplayer
