/*
 * Runs the lobby screen: it shows the session's game, queues the player's choices as settings on
 * the link and hands over to the start sequence when the session loads or runs a game. Update
 * drives it, polling by time stamps and calling Refresh when a version counter of the link has
 * moved. Refresh parses the description of a new map, builds the row views and start check from
 * one game state, and fills the controls from them. The functions at the end keep one form and one
 * link per session, and the link must outlive the form that refers to it.
 */
#include "multiplayer/lobby/lobby_form.h"

#include "multiplayer/lobby/lobby_entry.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "core/regtree.h"
#include "gameui/dialog_form.h"
#include "gameui/panels/name_texts.h"
#include "graphics/font.h"
#include "graphics/main_window.h"
#include "graphics/ui_params.h"
#include "multiplayer/address_text.h"
#include "multiplayer/lobby/mods_list.h"
#include "multiplayer/online/colour_listbox.h"
#include "session/lockstep_hooks.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"
#include "world/sides/sides.h"

#include <algorithm>

namespace korv::multiplayer {

// Null until MakeLobby makes the form; the destructor and FreeLobbyForm set it back to null, so
// code outside the form tests it first.
TOPMultiForm* OPMulti = nullptr;
// Copied into the form when it is made, so entries must be set before that; a later change reaches
// the next form, not the present one.
TLobbyServices LobbyServices;

namespace {

constexpr const char* kTemplate = "Multi";
constexpr int32_t kTextChatHint = 862, kTextChatEditHint = 861, kTextLockHostHint = 827, kTextReadyHint = 863;
// In the order of the first five tabs, which is why 856 stands before 855, as in the captions. The
// ladder tab has no hint here.
constexpr int32_t kTabHints[5] = {852, 853, 854, 856, 855};

std::u16string W(const std::string& s) { return Cp1252ToUtf16(s); }
std::string N(const std::u16string& s) { return Utf16ToCp1252(s); }

// Takes font, colour, place and visibility from an element of "Multi"; when the element is not
// found the label stays as it was.
void PlaceLabel(TDXLabel* l, const char* element) {
    if (OElement e; FindTemplateElement(kTemplate, element, e)) {
        int32_t colour = 0;
        l->UseColorEntries = false;
        l->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
        l->TextColor = colour;
        l->SetBounds(e.X, e.Y, e.Width, e.Height);
        l->Visible = !e.NotVisible;
    }
}

void SetCheckboxElement(TDXImageCheckbox* c, const char* element) {
    if (OElement e; FindTemplateElement(kTemplate, element, e)) c->SetElement(e, true);
}

// A list box or an edit with the look of its own template's "window" at the place of an element of "Multi".
template <class T>
void SetLookAt(T* c, const char* lookTemplate, const char* place) {
    OElement look, p;
    // Without the look nothing changes; with a look but no place the control stays where its own
    // template puts it.
    if (!FindTemplateElement(lookTemplate, "window", look)) return;
    const bool placed = FindTemplateElement(kTemplate, place, p);
    if (placed) look.X = p.X, look.Y = p.Y;
    c->SetElement(look);
    // An edit takes the place of its own template's frame: put it where the form wants it.
    if (placed) c->SetBounds(p.X, p.Y, c->Width, c->Height);
}

// The server entry a LAN answer gives.
tserverentry EntryOf(const ServerEntry& s) {
    tserverentry e;
    e.address = s.address;
    e.expiry = s.expiry;
    e.players = s.players;
    e.maxPlayers = s.capacity;
    e.hostName = s.hostName;
    e.gameId = s.gameId;
    e.password = s.hasPassword;
    e.modName = s.modName;
    e.modVersion = s.modVersion;
    return e;
}

std::string Fraction(int32_t a, int32_t b) { return std::to_string(a) + "/" + std::to_string(b); }

} // namespace

void LoadListedDescription(const std::string& map, const std::vector<std::string>& mapList, bool ladder,
                           tmultidesc& desc) {
    // A map name from the network is read only when this machine lists its folder and type.
    if (!map.empty() && MapNameAcceptable(map, mapList, ladder)) {
        LoadMultiDesc(map, ladder, desc);
        return;
    }
    // Resetting first keeps the last map's options from standing under a refused name. An empty
    // name means no map is chosen yet and adds no error text.
    ResetMultiDesc(desc);
    if (!map.empty()) desc.error = W("Unknown map: " + MapFolderOf(map));
}

// Splits a chat line into pieces that fit the width, breaking after a space where it can. Later
// pieces begin with "#<indent> ", the width of the leading "[name]", so they line up behind it.
// With 10 pixels a character and width 110, "[Al] hello there" (160) becomes "[Al] hello " and
// "#40 there": the bracket part measures 40, which leaves 70 for the second piece.
std::vector<std::u16string> BreakChatLine(const std::u16string& line, int32_t width,
                                          const std::function<int32_t(const std::u16string&)>& measure) {
    std::vector<std::u16string> out;
    const size_t bracket = line.find(u']');
    int32_t indent = 0;
    // A bracket at position 39 or later is taken as part of the text, not as the end of a name;
    // the indent then stays 0 and later pieces start with "#0 ".
    if (bracket != std::u16string::npos && bracket < 39) indent = measure(line.substr(0, bracket + 1));
    const std::u16string lead = u"#" + W(std::to_string(indent)) + u" ";
    std::u16string rest = line;
    bool first = true;
    // Every pass takes at least one character, so the loop ends.
    while (!rest.empty()) {
        const std::u16string prefix = first ? std::u16string() : lead;
        const int32_t room = width - (first ? 0 : indent);
        if (measure(rest) <= room) {
            out.push_back(prefix + rest);
            break;
        }
        // The longest beginning that fits, found one character at a time; the search below goes
        // back from there to the last space.
        size_t fit = 0;
        while (fit < rest.size() && measure(rest.substr(0, fit + 1)) <= room) ++fit;
        size_t cut = std::u16string::npos;
        for (size_t i = fit; i-- > 0;)
            if (rest[i] == u' ') {
                // The space stays at the end of the earlier piece, so the next one starts with a
                // word.
                cut = i + 1;
                break;
            }
        // A word longer than the room is cut where it stops fitting, and by one character when not
        // even one fits, for instance when the indent is wider than the list.
        if (cut == std::u16string::npos || cut == 0) cut = std::max<size_t>(fit, 1);
        out.push_back(prefix + rest.substr(0, cut));
        rest.erase(0, cut);
        first = false;
    }
    return out;
}

// Removes semicolons and line breaks from the typed name and falls back to the profile name,
// filtered alike, when nothing is left: ";;" with the profile "Ann;" gives "Ann". Spaces are kept,
// and the result is empty when both names hold nothing else.
std::string NormalisePlayerName(const std::string& typed, const std::string& profileName) {
    std::string name;
    for (char c : typed)
        if (c != ';' && c != '\r' && c != '\n') name += c;
    if (name.empty()) {
        for (char c : profileName)
            if (c != ';' && c != '\r' && c != '\n') name += c;
    }
    return name;
}

// Appends a line; once the count passes kChatListMost the oldest lines go until kChatListKept
// remain. The selection is set after that, because deleting from the front shifts the indices.
void AddChatListLine(TDXImageListBox* list, const std::u16string& line) {
    list->Items.Add(line);
    if (list->Items.Count() > kChatListMost)
        while (list->Items.Count() > kChatListKept) list->Items.Delete(0);
    list->ItemIndex = 100000000;
    list->UpdateSelection();
}

namespace {
// The form whose prefilter chooses the hover hints (a prefilter is a plain function).
TOPMultiForm* HoveredForm = nullptr;
} // namespace

TOPMultiForm::TOPMultiForm(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                           std::u16string name, TLobbyLink& link, TLobbyServices services)
    : TDXForm(parent, left, top, width, height, std::move(name)), link_(link), services_(std::move(services)) {
    HoveredForm = this;
    // A plain function cannot capture the form, so it goes through HoveredForm. The event's
    // position is relative to the form and is turned into screen coordinates; returning false lets
    // the move go on to the children.
    PreFilter = [](uievent& e) {
        if (e.Kind == EvMouseMove && HoveredForm != nullptr)
            HoveredForm->UpdateHoverHint(HoveredForm->ScreenLeft() + e.X, HoveredForm->ScreenTop() + e.Y);
        return false;
    };
}

TOPMultiForm::~TOPMultiForm() {
    if (HoveredForm == this) HoveredForm = nullptr;
    // The start object was given this form and a callback that hides it, and it refers to the
    // lockstep link, so it goes first while those still exist.
    start_.reset();
    if (OPMulti == this) OPMulti = nullptr;
}

// The injected clock or the system's, cut to 32 bits. Users turn it into uint32_t, so that the
// difference of two stamps stays right when the count wraps.
int32_t TOPMultiForm::Now() {
    return int32_t(services_.Clock != nullptr ? services_.Clock->Now() : platform::SystemClock().Now());
}

// Goes to the injected handler when there is one, else to the game's dialog with a single answer.
void TOPMultiForm::ShowQuery(const std::u16string& text) {
    if (services_.ShowQuery) {
        services_.ShowQuery(text);
        return;
    }
    TUnicodeStringList answers;
    answers.Add(TextById(485));
    gameui::ShowQueryDialog(text, answers, true);
}

std::string TOPMultiForm::ReadProfile(const std::string& name, const std::string& def) {
    if (services_.ReadProfile) return services_.ReadProfile(name, def);
    return ProfileRegTree ? ProfileRegTree->ReadString(name, def) : def;
}

// With neither a handler nor a profile tree the value is dropped without a message, and a later
// ReadProfile gives its default.
void TOPMultiForm::WriteProfile(const std::string& name, const std::string& value) {
    if (services_.WriteProfile) services_.WriteProfile(name, value);
    else if (ProfileRegTree) ProfileRegTree->WriteString(name, value);
}

std::string TOPMultiForm::ProfileName() {
    return N(services_.ProfileName ? services_.ProfileName() : GetProfileName());
}

// Makes the form's own controls without size and sets their handlers. Places and looks come from
// Layout, which also makes the panels, so panel pointers must not be used before the first layout.
void TOPMultiForm::FormCreate() {
    ScreenMode = 1;
    Window = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Multi:|Wind");
    TabFrame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Multi:|Listicka");
    StartButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Multi:|" + TextById(kCommandStart) + u"$Start");
    StartButton->SetCommand(kCommandStart);
    LeaveButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Multi:|" + TextById(kCommandLeave) + u"$Leave");
    LeaveButton->SetCommand(kCommandLeave);
    LockBox = TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"Multi:|", TextById(kTextLockGame), u"$MCh1");
    LockBox->Tag = 26;
    RandomPositionsBox =
        TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"Multi:|", TextById(kTextRandomPositions), u"$MCh2");
    RandomPositionsBox->Tag = kOptionRandomPositions;
    RandomColoursBox = TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"Multi:|", TextById(kTextRandomColours), u"$MCh4");
    RandomColoursBox->Tag = kOptionRandomColours;
    SharedSidesBox = TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"Multi:|", TextById(kTextSharedSides), u"$MCh5");
    SharedSidesBox->Tag = kOptionSharedSides;
    // The three boxes share one handler: the Tag is the option's index and the value is 1 or 0.
    // Guests send nothing, and neither does a change made by the form itself, which raises
    // lockBoxUpdating_ around SetChecked.
    for (TDXImageCheckbox* box : {RandomPositionsBox, RandomColoursBox, SharedSidesBox})
        box->OnChange = [this](TDXControl* sender) {
            if (lockBoxUpdating_ || !link_.Host() || !link_.Joined()) return;
            auto* b = static_cast<TDXImageCheckbox*>(sender);
            link_.QueueSetting(kSetOption, b->Tag, "", 0, b->Checked ? 1 : 0);
        };
    // One box with two meanings: for the host it locks the game, for a guest it reports ready.
    LockBox->OnChange = [this](TDXControl*) {
        if (lockBoxUpdating_) return;
        if (link_.Host()) {
            link_.QueueSetting(kSetLock, LockBox->Checked ? 1 : 0, "", 0, 0);
            return;
        }
        // In a ladder game a guest with an empty or "NOID" ladder name cannot become ready. The
        // flag is read inside WithGame, and the dialog is shown after it.
        bool noLadderLogin = false;
        link_.WithGame([&](tmultigame& g) {
            noLadderLogin = g.ladder != 0 && g.ownSlot >= 0 && g.ownSlot < 12 &&
                            (g.players[size_t(g.ownSlot)].ladderName.empty() ||
                             g.players[size_t(g.ownSlot)].ladderName == kNoLadderIdentity);
        });
        if (noLadderLogin && LockBox->Checked) {
            // Clearing the box would call this handler again and queue a "not ready"; the flag
            // stops that.
            lockBoxUpdating_ = true;
            LockBox->SetChecked(false);
            lockBoxUpdating_ = false;
            ShowQuery(u"You need to log into clanbase");
            return;
        }
        link_.QueueSetting(kSetReady, LockBox->Checked ? 1 : 0, "", 0, 0);
    };
    ChatList = Make<TDXImageListBox>(this, 0, 0, 0, 0, u"Chat listbox:|$L1");
    NameEdit = Make<TDXImageEdit>(this, 0, 0, 0, 0, u"Name edit:|$E1");
    NameEdit->MaxLength = 1000;
    NameEdit->OnEnter = [this](TDXControl*) { CommitName(); };
    ChatEdit = Make<TDXImageEdit>(this, 0, 0, 0, 0, u"Chat edit:|$E2");
    ChatEdit->MaxLength = 375;
    ChatEdit->MaxLines = 2;
    ChatEdit->SetWordWrap(true);
    ChatEdit->OnEnter = [this](TDXControl*) { SendChat(); };
    ChatEdit->HintText = TextById(kTextChatEditHint);
    for (int32_t t = 0; t < 6; ++t) {
        static constexpr int32_t kTabCaptions[6] = {852, 853, 854, 856, 855, kTextLadderGame};
        Tabs[size_t(t)] = TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"Multi:|", TextById(kTabCaptions[t]),
                                                   u"$Zal" + W(std::to_string(t + 1)));
        // The index is captured by value and tabs count from 1, so the box at index 3 selects tab
        // 4.
        Tabs[size_t(t)]->OnChange = [this, t](TDXControl*) {
            if (lockBoxUpdating_) return;
            SelectTab(t + 1);
        };
    }
    Caption = Make<TDXLabel>(this, 0, 0, 0, 0, u"Caption");
    Status = Make<TDXLabel>(this, 0, 0, 0, 0, u"Status");
    JoinResult = Make<TDXLabel>(this, 0, 0, 0, 0, u"JoinResult");
    CounterLine = Make<TDXLabel>(this, 0, 0, 0, 0, u"CounterLine");
    // Never shown: its canvas carries the chat list's font, and SendChat measures text with it.
    Measure = Make<TDXLabel>(this, 0, 0, 0, 0, u"");
    Measure->Hide();
    // No layout has been made yet, so the first FormShow sees a different interface kind and calls
    // Layout.
    LayoutKind = -1;
}

// Rebuilds the panels for the present interface kind. The old ones are destroyed and their
// pointers cleared first, and the new ones start empty: the caller has to make the next Refresh
// fill them, as FormShow does by resetting the seen versions and the parsed map.
void TOPMultiForm::CreatePanels() {
    for (TDXControl* p : std::initializer_list<TDXControl*>{PlayersPanel, OptionsPanel, MapPanel, ServersPanel, KickPanel,
                                                            LadderPanel})
        if (p != nullptr) p->DestroyTree();
    PlayersPanel = nullptr, OptionsPanel = nullptr, MapPanel = nullptr, ServersPanel = nullptr, KickPanel = nullptr;
    LadderPanel = nullptr;
    OElement panel;
    FindTemplateElement(kTemplate, "panel", panel);
    PlayersPanel = Make<TMPlayers>(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel Players");
    // The index is the team number that FillRowControls uses directly, 0 to 8, while the control
    // names count from 1. The boxes stay hidden until a row view names their team.
    for (int32_t t = 0; t < 9; ++t) {
        TMTeam* box = Make<TMTeam>(PlayersPanel, 0, 0, 0, 0, u"Team" + W(std::to_string(t + 1)));
        box->Link = &link_;
        box->Location->Tag = t;
        box->Location->OnChange = [this](TDXControl* sender) {
            TeamPlaceChanged(link_, static_cast<TDXImageComboBox*>(sender));
        };
        box->Hide();
        PlayersPanel->Teams[size_t(t)] = box;
    }
    // The rows are children of the panel, not of the team boxes, so one row can move between teams
    // by its bounds alone.
    for (int32_t r = 0; r < 12; ++r) {
        TStrana* row = Make<TStrana>(PlayersPanel, 0, 5, 0, 0, u"Team-Player" + W(std::to_string(r + 1)));
        row->Link = &link_;
        row->Hide();
        PlayersPanel->Rows[size_t(r)] = row;
    }
    OptionsPanel = Make<TMOptions>(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel Options");
    for (int32_t i = 0; i < kMultiOptionCount; ++i) {
        auto* l = Make<TDXLabel>(OptionsPanel, 0, 0, 0, 0, u"AdvPanelLB" + W(std::to_string(i)));
        l->Hide();
        OptionsPanel->Labels[size_t(i)] = l;
        auto* c = Make<TDXImageComboBox>(OptionsPanel, 0, 0, 0, 0,
                                         u"Options combobox:combobox|combo" + W(std::to_string(i)));
        c->Hide();
        OptionsPanel->Controls[size_t(i)] = c;
    }
    MapPanel = Make<TMMapGame>(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel Map");
    MapPanel->MapName->OnChange = [this](TDXControl*) { MapChosen(); };
    MapPanel->GameType->OnChange = [this](TDXControl*) { GameTypeChosen(); };
    ServersPanel = Make<TMServers>(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel Servers");
    ServersPanel->Servers->OnChange = [this](TDXControl*) {
        // The index is checked against ServerLines, which is rebuilt along with the list. The
        // answer to the query is not waited for: RebuildServerList reads the names later.
        const int32_t i = ServersPanel->Servers->ItemIndex;
        if (i >= 0 && i < int32_t(ServerLines.size())) link_.QueryNames(ServerLines[size_t(i)].address);
    };
    KickPanel = Make<TMKick>(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel Kick");
    // Without a ladder service there is no panel; LadderPanel stays null, and its users test for
    // that.
    if (services_.Ladder != nullptr) {
        TLadderPanelHost host;
        host.AddChatLine = [this](const std::u16string& line) { AddChatListLine(ChatList, line); };
        host.ShowQuery = [this](const std::u16string& text) { ShowQuery(text); };
        // Loads the maps of the chosen game type and selects the first. An empty list sends no
        // map, so the game keeps the one it has.
        host.RefreshMapList = [this] {
            const bool ladder = LadderPanel != nullptr && LadderPanel->GameType->ItemIndex > 0;
            MapList = services_.MapList ? services_.MapList(ladder) : FillMapList(ladder);
            FillMapCombo();
            if (!MapList.empty()) {
                FillCombo(MapPanel->MapName, {}, 0, MapPanel->MapName->CaptionText);
                // MapChosen reads this index, so it has to be set before the call.
                MapPanel->MapName->ItemIndex = 0;
                MapChosen();
            }
        };
        // A team counts as named by the map when its entry in the parsed description has a name;
        // the buttons of other teams are left alone.
        host.HideAddComputerButtons = [this] {
            for (int32_t t = 0; t <= kMapTeamLast; ++t)
                if (!MultiDesc.teams[size_t(t)].name.empty()) PlayersPanel->Teams[size_t(t)]->AddComputer->Hide();
        };
        host.PlayerName = [this] { return NameEdit->Text; };
        host.RepaintParent = [this] { Invalidate(); };
        // The member is set before Construct, so that a callback the panel makes while it is being
        // built finds LadderPanel and the game type chosen there.
        LadderPanel = new TMClanBase(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel ClanBase", link_,
                                     *services_.Ladder, link_.Host(), std::move(host));
        LadderPanel->Construct();
    }
    Tabs[5]->SetVisible(LadderPanel != nullptr);
}

// Applies the templates of the present interface kind and makes the panels anew. FormShow calls it
// when the kind differs from the one laid out last, so showing the form again under the same kind
// keeps its panels.
void TOPMultiForm::Layout() {
    if (OElement e; FindTemplateElement(kTemplate, "window", e)) Window->SetElement(e, true);
    if (OElement e; FindTemplateElement(kTemplate, "kick-listicka", e)) TabFrame->SetElement(e, true);
    StartButton->SetLook(kTemplate, "start", TextById(kCommandStart));
    StartButton->SetCommand(kCommandStart);
    LeaveButton->SetLook(kTemplate, "leave", TextById(kCommandLeave));
    LeaveButton->SetCommand(kCommandLeave);
    SetCheckboxElement(LockBox, "lock");
    SetCheckboxElement(RandomPositionsBox, "rndpositions");
    SetCheckboxElement(RandomColoursBox, "rndsidecol");
    SetCheckboxElement(SharedSidesBox, "multiside");
    for (int32_t t = 0; t < 6; ++t) {
        SetCheckboxElement(Tabs[size_t(t)], ("zal" + std::to_string(t + 1)).c_str());
        Tabs[size_t(t)]->SetCaption(Tabs[size_t(t)]->Caption);
    }
    SetLookAt(ChatList, "Chat listbox", "chat");
    SetLookAt(ChatEdit, "Chat edit", "chatedit");
    SetLookAt(NameEdit, "Name edit", "nameedit");
    PlaceLabel(Caption, "caption");
    PlaceLabel(CounterLine, "playernum");
    PlaceLabel(Status, "status");
    PlaceLabel(JoinResult, "joinresult");
    // Measuring needs the font in which the chat list draws its lines; with another one
    // BreakChatLine would break at the wrong places.
    if (OElement e; FindTemplateElement("Chat listbox", "strings", e)) {
        int32_t colour = 0;
        Measure->UseColorEntries = false;
        Measure->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
    }
    CreatePanels();
    SetBounds(0, 0, 800, 600);
    LayoutKind = InterfaceKind;
}

// Prepares the form for a session: it sends name and avatar, lays out when needed, loads the map
// list and resets what the last session left. The layout comes before the tab, the map combo and
// the panels are touched, since it may replace all of them.
void TOPMultiForm::FormShow() {
    HideFloatingHint();
    HoveredForm = this; // the shown form chooses the hints
    const std::string stored = ReadProfile("MultiPlayerName", ProfileName());
    // The stored name is cleaned before it is sent, and the clean form is written back, so the
    // edit, the server and the profile agree.
    const std::string name = NormalisePlayerName(stored, ProfileName());
    NameEdit->SetText(W(name));
    link_.QueueSetting(kSetName, 0, name, 0, 0);
    WriteProfile("MultiPlayerName", name);
    // A stored avatar goes out with its sex as 0 or 1, where a nonzero number counts as 1. Without
    // one, a new avatar is asked for and sent, but not stored here.
    const std::string avatar = ReadProfile("AVSettings", "");
    if (!avatar.empty()) {
        const int32_t sex = std::atoi(ReadProfile("AVSex", "0").c_str()) != 0 ? 1 : 0;
        link_.QueueSetting(kSetAvatar, sex, avatar, 0, 0);
    } else if (services_.NewAvatar) {
        const auto [sex, text] = services_.NewAvatar();
        link_.QueueSetting(kSetAvatar, sex, text, 0, 0);
    }
    session::WaitForDialogEnabled = true;
    if (InterfaceKind != LayoutKind) Layout();
    const bool host = link_.Host();
    // The host starts on the map tab, a guest on the players.
    SelectTab(host ? 3 : 1);
    MapList = services_.MapList ? services_.MapList(false) : std::vector<std::string>();
    if (!services_.MapList) {
        try {
            MapList = FillMapList(false);
        } catch (const Error&) {
            // An unreadable map list leaves the lobby usable with an empty one; no error is shown
            // here.
            MapList.clear();
        }
    }
    FillMapCombo();
    // The periods start now, so nothing is due at once. StampsReset lets the first server list
    // follow the first LAN query directly instead of waiting out its own period.
    StampsReset = true;
    ServerListStamp = LanQueryStamp = MasterStamp = ChatStamp = uint32_t(Now());
    // Set to -1 so that they differ from the link's counters and the next Update refreshes
    // everything.
    SeenPlayersVersion = SeenOptionsVersion = -1;
    RefreshOptionBoxes();
    ClearChat();
    lockBoxUpdating_ = true;
    LockBox->SetChecked(false);
    lockBoxUpdating_ = false;
    LockBox->SetCaption(TextById(host ? kTextLockGame : kTextReady));
    // The kick tab is for the host; a guest sees the frame in its stead.
    Tabs[3]->SetVisible(host);
    TabFrame->SetVisible(!host);
    MapPanel->GameType->SetLocked(!host);
    if (LadderPanel != nullptr) LadderPanel->ShowServiceState();
    shownOnce_ = true;
    Update();
}

// Besides emptying the list it resets two positions: messages are read from the first again, and
// with ParsedMap empty the next Refresh parses a named map's description even if the name has not
// changed.
void TOPMultiForm::ClearChat() {
    ChatList->Clear();
    ShownMessages = 0;
    ChatEdit->SetText(u"");
    ParsedMap.clear();
}

// Makes the six boxes behave like one choice: the selected tab is checked and its panel shown, the
// others are not. A number outside 1 to 6 changes nothing.
void TOPMultiForm::SelectTab(int32_t tab) {
    if (tab < 1 || tab > 6) return;
    SelectedTab = tab;
    lockBoxUpdating_ = true;
    for (int32_t t = 0; t < 6; ++t) Tabs[size_t(t)]->SetChecked(t + 1 == tab);
    lockBoxUpdating_ = false;
    // In the order of the tabs, not of the members' creation: tab 4 is the kick panel and tab 5
    // the servers.
    TDXControl* panels[6] = {PlayersPanel, OptionsPanel, MapPanel, KickPanel, ServersPanel, LadderPanel};
    for (int32_t t = 0; t < 6; ++t)
        if (panels[t] != nullptr) panels[t]->SetVisible(t + 1 == tab);
    Invalidate();
}

// Each item carries its index into MapList. The selection is kept by index, so after a change of
// the list it may stand on another map, and an index past the new end shows no text.
void TOPMultiForm::FillMapCombo() {
    std::vector<TLobbyItem> items;
    for (size_t i = 0; i < MapList.size(); ++i)
        items.push_back({gameui::GetMultiDescription(W(MapList[i])), int32_t(i)});
    const int32_t index = MapPanel->MapName->ItemIndex;
    FillCombo(MapPanel->MapName, items, index, index >= 0 && index < int32_t(items.size()) ? items[size_t(index)].text : u"");
}

// Sends the chosen folder with its first game type as "folder\type". The server's answer, not this
// call, brings the new description and type list through Refresh.
void TOPMultiForm::MapChosen() {
    if (!link_.Host()) return;
    const int32_t i = MapPanel->MapName->ItemIndex;
    if (i < 0 || i >= int32_t(MapList.size())) return;
    const bool ladder = LadderPanel != nullptr && LadderPanel->GameType->ItemIndex > 0;
    try {
        const std::string type = FirstGameType(MapList[size_t(i)], ladder);
        link_.QueueSetting(kSetMap, 0, MapList[size_t(i)] + "\\" + type, 0, 0);
    } catch (const Error& e) {
        ShowQuery(W(e.text()));
    }
}

void TOPMultiForm::GameTypeChosen() {
    if (!link_.Host()) return;
    const int32_t m = MapPanel->MapName->ItemIndex, t = MapPanel->GameType->ItemIndex;
    // Both indices are checked, because the type list belongs to the map parsed last and is empty
    // when reading it failed.
    if (m < 0 || m >= int32_t(MapList.size()) || t < 0 || t >= int32_t(GameTypes.size())) return;
    link_.QueueSetting(kSetMap, 0, MapList[size_t(m)] + "\\" + GameTypes[size_t(t)], 0, 0);
}

// Opens the server and names its first map. It runs before the form is shown, so it cannot rely on
// the map list FormShow loads and fetches one itself when the list is empty.
void TOPMultiForm::HostGame() {
    SeenPlayersVersion = -1;
    ChatStamp = uint32_t(Now());
    if (TMulti* s = link_.Session()) s->HostGame();
    // The session's status callback puts its texts into this label, so what stands here after
    // HostGame is the message to show; it is then cleared so as not to appear twice.
    const std::u16string result = JoinResult->Caption;
    if (!result.empty()) {
        ShowQuery(result);
        JoinResult->SetCaption(u"");
    }
    // Nothing more to set up without a session; once the form is shown, Update finds it not joined
    // and leaves the lobby.
    if (!link_.Joined()) return;
    // The server just created names no map yet, but the description the
    // session holds may still be the last game's: the host names the map of
    // its last game again while it can be played (a listed map of a plain
    // game), else the list's first.
    std::string map;
    link_.WithGame([&](tmultigame& g) { map = g.map; });
    if (MapList.empty()) {
        try {
            MapList = services_.MapList ? services_.MapList(false) : FillMapList(false);
        } catch (const Error& e) {
            ShowQuery(W(e.text()));
        }
    }
    if (!map.empty() && MapNameAcceptable(map, MapList, false)) {
        link_.QueueSetting(kSetMap, 0, map, 0, 0);
    } else if (!MapList.empty()) {
        try {
            link_.QueueSetting(kSetMap, 0, MapList[0] + "\\" + FirstGameType(MapList[0], false), 0, 0);
        } catch (const Error& e) {
            ShowQuery(W(e.text()));
        }
    }
    link_.QueueSetting(kSetOption, kOptionSharedSides, "", 0, 1);
    // The option was queued just above; the flag keeps the box's handler from queueing it a second
    // time.
    lockBoxUpdating_ = true;
    SharedSidesBox->SetChecked(true);
    lockBoxUpdating_ = false;
}

// Brings the option boxes, the check boxes and the ladder choice in line with the game's values.
// It works on a copy of the game, since the calls below enter the link themselves.
void TOPMultiForm::RefreshOptionBoxes() {
    tmultigame g;
    link_.WithGame([&](tmultigame& game) { g = game; });
    const bool host = link_.Host();
    for (size_t e = 0, slot = 0; e < MultiDesc.entries.size() && slot < size_t(kMultiOptionCount); ++e) {
        const TMultiDescOption& o = MultiDesc.entries[e];
        // Slots count the entries that are not NumEdit, exactly as ShowDescriptionOptions does.
        // With a combo, a NumEdit and a check box, the last one is entry 2 but slot 1; counting
        // differently would pair values with the wrong controls.
        if (o.kind == TMultiOptionKind::NumEdit) continue;
        TDXImageComboBox* c = OptionsPanel->Controls[slot++];
        if (!c->Visible) continue;
        const int32_t value = o.index >= 0 && o.index < kMultiOptionCount ? g.options[size_t(o.index)] : 0;
        // The item is looked up by its value, and the last match counts. If none matches, the
        // value itself is tried as an item index; if that is out of range too, the box keeps its
        // text.
        int32_t item = -1;
        for (int32_t i = 0; i < int32_t(o.items.size()); ++i)
            if (OptionValueOfItem(o, i) == value) item = i;
        if (item < 0 && value >= 0 && value < int32_t(o.items.size())) item = value;
        if (item >= 0) {
            c->ItemIndex = item;
            if (c->DropList != nullptr) c->DropList->ItemIndex = item;
            c->SetText(o.items[size_t(item)]);
        }
        c->Enabled = host;
        c->SetLocked(!host);
    }
    lockBoxUpdating_ = true;
    // For a guest this box means "ready", so the lock state must not be written into it.
    if (host) LockBox->SetChecked(link_.Locked());
    // Compared before the boxes are set, as afterwards there would be no difference left to find.
    const bool changed = RandomColoursBox->Checked != (g.options[kOptionRandomColours] > 0) ||
                         SharedSidesBox->Checked != (g.options[kOptionSharedSides] > 0);
    RandomPositionsBox->SetChecked(g.options[kOptionRandomPositions] > 0);
    RandomColoursBox->SetChecked(g.options[kOptionRandomColours] > 0);
    SharedSidesBox->SetChecked(g.options[kOptionSharedSides] > 0);
    lockBoxUpdating_ = false;
    // The game was switched between normal and ladder while the panel showed the other kind. The
    // panel follows, and the player's readiness is withdrawn, since it was given for the other
    // kind of game.
    if (LadderPanel != nullptr && (LadderPanel->GameType->ItemIndex > 0) != (g.ladder != 0)) {
        FillCombo(LadderPanel->GameType,
                  {{TextById(kTextNormalGame), 0}, {TextById(kTextLadderGame), 1}}, g.ladder != 0 ? 1 : 0,
                  TextById(g.ladder != 0 ? kTextLadderGame : kTextNormalGame));
        LadderPanel->GameTypeChanged();
        link_.QueueSetting(kSetReady, 0, "", 0, 0);
        lockBoxUpdating_ = true;
        LockBox->SetChecked(false);
        lockBoxUpdating_ = false;
    }
    // Update stores the versions before it calls Refresh, so this -1 survives and causes one more
    // refresh on the next pass.
    if (changed && link_.Joined()) SeenPlayersVersion = -1;
}

// The option labels and combo boxes of the parsed description; the host sends their first values.
static void ShowDescriptionOptions(TMOptions* panel, TLobbyLink& link, bool host) {
    // All slots are emptied first, so a map with fewer options leaves none of the last map's
    // behind.
    for (int32_t i = 0; i < kMultiOptionCount; ++i) {
        panel->Labels[size_t(i)]->Hide();
        panel->Controls[size_t(i)]->Hide();
        panel->Hints[size_t(i)].clear();
    }
    std::vector<TMultiDescOption> shown;
    for (const TMultiDescOption& o : MultiDesc.entries)
        if (o.kind != TMultiOptionKind::NumEdit) shown.push_back(o);
    // The controls are a fixed set made with the panel; entries past it get no control, and their
    // first values are not sent below.
    if (shown.size() > size_t(kMultiOptionCount)) shown.resize(size_t(kMultiOptionCount));
    const int32_t comboHeight = panel->Controls[0]->Height > 0 ? panel->Controls[0]->Height : 18;
    // The first column starts where the server list's first hint stands.
    OElement start;
    if (!FindTemplateElement("Servers", "hint1", start)) start.X = start.Y = 10;
    const std::vector<TOptionPlace> places =
        LayoutMultiOptions(shown, panel->Width, panel->Height, start.X, start.Y, comboHeight);
    for (size_t i = 0; i < shown.size() && i < places.size(); ++i) {
        const TMultiDescOption& o = shown[i];
        TDXLabel* l = panel->Labels[i];
        TDXImageComboBox* c = panel->Controls[i];
        l->SetBounds(places[i].labelX, places[i].labelY, panel->Width / 3, 20);
        l->SetCaption(o.label);
        l->Show();
        // The size has to be set first, because SetBounds reads it back from the control.
        SizeCombo(c, 160);
        c->SetBounds(places[i].comboX, places[i].comboY, c->Width, c->Height);
        std::vector<TLobbyItem> items;
        for (size_t k = 0; k < o.items.size(); ++k) items.push_back({o.items[k], int32_t(k)});
        // A preselected item outside the list becomes -1, which shows an empty text.
        const int32_t sel = o.selected >= 0 && o.selected < int32_t(items.size()) ? o.selected : -1;
        FillCombo(c, items, sel, sel >= 0 ? items[size_t(sel)].text : u"");
        if (o.kind == TMultiOptionKind::CheckBox)
            for (int32_t k = 0; k < int32_t(o.items.size()); ++k) panel->Hints[i].push_back(CheckBoxHintOfItem(o, k));
        else
            panel->Hints[i] = o.hints;
        // The handler keeps its own copy of the option: it runs long after this list is gone and
        // may outlast the entries of MultiDesc, which the next parse replaces.
        const TMultiDescOption option = o;
        c->OnChange = [&link, option](TDXControl* sender) {
            if (!link.Host()) return;
            auto* box = static_cast<TDXImageComboBox*>(sender);
            link.QueueSetting(kSetOption, option.index, "", 0, OptionValueOfItem(option, box->ItemIndex));
        };
        c->Realign();
        c->Show();
        // The host's first values make the server agree with what is shown. Guests send nothing
        // and take the values in RefreshOptionBoxes.
        if (host) link.QueueSetting(kSetOption, o.index, "", 0, o.value);
    }
}

// Redraws the lobby from the game. The costly part, parsing and filling the map and option
// controls, runs only when the map's name has changed; captions, rows and the start check are done
// on each call.
void TOPMultiForm::Refresh() {
    const bool host = link_.Host();
    tmultigame copy;
    bool parse = false;
    link_.WithGame([&](tmultigame& g) {
        parse = g.map != ParsedMap;
        copy = g;
    });
    const std::string folder = MapFolderOf(copy.map), type = MapTypeOf(copy.map);
    if (parse) {
        // Set before the loading, so a description that cannot be read is not tried again on each
        // refresh.
        ParsedMap = copy.map;
        if (services_.LoadDescription) services_.LoadDescription(copy.map, MapList, copy.ladder != 0, MultiDesc);
        else LoadListedDescription(copy.map, MapList, copy.ladder != 0, MultiDesc);
        ShowDescriptionOptions(OptionsPanel, link_, host);
        try {
            // Names and types run in parallel: the names are shown, and the type at the same index
            // is what GameTypeChosen sends. No folder means empty lists.
            const TMapGameTypes types = folder.empty() ? TMapGameTypes{} : FillGameTypes(folder, copy.ladder != 0);
            GameTypes = types.types;
            std::vector<TLobbyItem> items;
            int32_t sel = -1;
            for (size_t i = 0; i < types.names.size(); ++i) {
                items.push_back({types.names[i], int32_t(i)});
                if (SameTextAscii(types.types[i], type)) sel = int32_t(i);
            }
            FillCombo(MapPanel->GameType, items, sel, sel >= 0 ? items[size_t(sel)].text : u"");
        } catch (const Error&) {
            GameTypes.clear();
        }
        for (size_t i = 0; i < MapList.size(); ++i)
            if (SameTextAscii(MapList[i], folder)) {
                MapPanel->MapName->ItemIndex = int32_t(i);
                if (MapPanel->MapName->DropList != nullptr) MapPanel->MapName->DropList->ItemIndex = int32_t(i);
                MapPanel->MapName->SetText(gameui::GetMultiDescription(W(folder)));
            }
        // The map name comes from the session, so a picture is looked for only after the name has
        // been accepted against this machine's list.
        const std::string picture = folder.empty() || !MapNameAcceptable(copy.map, MapList, copy.ladder != 0)
                                        ? std::string()
                                        : MapPictureName(folder);
        if (!picture.empty()) MapPanel->MapPicture->LoadImage("|" + picture, -1), MapPanel->MapPicture->Show();
        else MapPanel->MapPicture->Hide();
        // The description and, on a line of its own, the rules (the label's
        // line break is the carriage return); an error of the description in
        // their place.
        std::u16string content = MultiDesc.error;
        if (content.empty() && MultiDesc.found) content = MultiDesc.description + u"\r" + MultiDesc.rules;
        MapPanel->Content->SetCaption(content);
        MapPanel->Content->SetVisible(!content.empty());
        // The host counts as ready for each map it has parsed; guests report for themselves
        // through the box.
        if (host) link_.QueueSetting(kSetReady, 1, "", 0, 0);
    }
    if (!folder.empty())
        Caption->SetCaption(gameui::GetMultiDescription(W(folder)) + u" - " + gameui::GetMultiDescription(W(type)));
    // A guest's boxes follow the game; the host's are where the values come from, and are not set
    // back here while a setting is under way.
    if (!host) RefreshOptionBoxes();

    TLobbyRowsLayout layout;
    if (OElement e; FindTemplateElement("Player", "window", e)) {
        MeasureElement(e, true);
        layout.rowHeight = e.Height;
    }
    layout.teamBoxHeight = [](int32_t rows) { return TMTeam::FrameHeightFor(rows); };
    const TLobbyMapView view = MapViewOf(MultiDesc);
    // Rows, start check and copy are taken within one WithGame call, so they describe the same
    // state even if the session changes right after.
    link_.WithGame([&](tmultigame& g) {
        LastRows = BuildLobbyRows(g, view, layout, TextById);
        LastCheck = StartCheck(g, MultiDesc);
        copy = g;
    });
    // Kept for StartCommand, which refuses with this text instead of checking again.
    StartBlocked = !LastCheck.ok;
    StartBlockedText = LastCheck.text;
    Status->SetCaption(LastCheck.text);
    // The link learns which player version was shown only when the check has passed; while
    // something blocks the start it keeps the earlier one.
    if (LastCheck.ok) link_.SetShownPlayersVersion(link_.PlayersVersion());
    FillRowControls();
    CounterLine->SetCaption(LastRows.playerCount);
    if (host) link_.SetMapCapacity(copy.map, LastRows.capacity);
    KickPanel->Players->Clear();
    // Slot 0 is left out, so it cannot be picked for removal. Each line carries the player's id,
    // which the kick command reads back.
    for (int32_t s = 1; s < std::min<int32_t>(copy.playerCount, 12); ++s)
        KickPanel->Players->AddLine(W(copy.players[size_t(s)].name), 0, u"", copy.players[size_t(s)].id);
}

// Puts the row and team views into the fixed controls. Everything is hidden first, and what the
// views name is shown again, so a player or team that has gone leaves nothing behind.
void TOPMultiForm::FillRowControls() {
    for (TMTeam* t : PlayersPanel->Teams) t->Hide(), t->Rows.clear();
    for (TStrana* r : PlayersPanel->Rows) r->Hide();
    const bool host = link_.Host();
    for (size_t i = 0; i < LastRows.rows.size() && i < PlayersPanel->Rows.size(); ++i) {
        const TLobbyRowView& v = LastRows.rows[i];
        TStrana* r = PlayersPanel->Rows[i];
        r->Names->SetCaption(v.names);
        // A view without items still has a text to show, so the box gets a single entry made of it
        // and selects that.
        auto combo = [](TDXImageComboBox* c, const TLobbyComboView& cv) {
            FillCombo(c, cv.items.empty() ? std::vector<TLobbyItem>{{cv.text, 0}} : cv.items,
                      cv.items.empty() ? 0 : cv.itemIndex, cv.text);
            c->Enabled = cv.enabled;
            c->SetLocked(!cv.unlocked);
            c->SetVisible(cv.visible);
        };
        combo(r->Colour, v.colourBox);
        r->ShowSwatch(v.colour, v.colourBox.visible);
        combo(r->Position, v.positionBox);
        combo(r->Nation, v.nationBox);
        // The handlers take copies of the lists, because LastRows is replaced by the next Refresh
        // while the player may still have a drop list open.
        const std::vector<TLobbyItem> colours = v.colourBox.items, positions = v.positionBox.items,
                                      nations = v.nationBox.items;
        const int32_t team = v.team;
        // What is sent is the item's object, not its position: the list may leave out colours, so
        // the two can differ.
        r->Colour->OnChange = [this, colours](TDXControl* s) {
            const int32_t k = static_cast<TDXImageComboBox*>(s)->ItemIndex;
            if (k >= 0 && k < int32_t(colours.size())) link_.QueueSetting(kSetColour, colours[size_t(k)].object, "", 0, 0);
        };
        r->Position->OnChange = [this, positions](TDXControl* s) {
            const int32_t k = static_cast<TDXImageComboBox*>(s)->ItemIndex;
            if (k >= 0 && k < int32_t(positions.size()))
                link_.QueueSetting(kSetStartPosition, positions[size_t(k)].object, "", 0, 0);
        };
        r->Nation->OnChange = [this, nations, team](TDXControl* s) {
            const int32_t k = static_cast<TDXImageComboBox*>(s)->ItemIndex;
            if (k < 0 || k >= int32_t(nations.size())) return;
            const int32_t n = nations[size_t(k)].object;
            // Choosing a nation from 1 to 3 also ends spectating, so the flag is cleared along
            // with it.
            if (n >= 1 && n <= 3) {
                link_.QueueSetting(kSetNation, n, "", 0, 0);
                link_.QueueSetting(kSetSpectator, 0, "", 0, 0);
                return;
            }
            // A spectator stands outside every side: nation 1 with the flag, no colour, team 0.
            link_.QueueSetting(kSetNation, 1, "", 0, 0);
            link_.QueueSetting(kSetSpectator, 1, "", 0, 0);
            link_.QueueSetting(kSetColour, 0, "", 0, 0);
            if (team > 0) link_.QueueSetting(kSetPlace, 0, "", 0, -1);
        };
        r->SetJoinLeaveCaption(TextById(v.joinCaption));
        r->JoinLeave->SetCommand(v.joinCommand);
        r->JoinLeave->SetVisible(v.joinVisible);
        r->Lock->SetCaption(TextById(kTextLockRow));
        // The row may still have the handler of the last refresh; without clearing it, SetChecked
        // would be taken for a click and send a setting.
        r->Lock->OnChange = nullptr;
        r->Lock->SetChecked(v.lockChecked);
        r->Lock->Enabled = v.lockEnabled;
        r->Lock->SetVisible(v.lockVisible);
        if (v.lockEnabled) r->Lock->OnChange = [this](TDXControl* s) { LockBoxChanged(link_, static_cast<TDXImageCheckbox*>(s)); };
        r->Status->ShowState(v.status);
        r->Avatar->Tag = v.avatarSlot;
        if (services_.AvatarPicture) {
            tmultiplayer first;
            // The player is copied out, so the picture is fetched outside WithGame. When there is
            // no picture the avatar keeps what it had.
            link_.WithGame([&](tmultigame& g) { first = g.players[size_t(v.avatarSlot)]; });
            if (const tlayer* picture = services_.AvatarPicture(v.avatarSlot, first)) r->Avatar->LoadImage(picture);
        }
        r->Avatar->OnClick = [this](TDXControl* sender, uievent&) { AvatarClicked(sender->Tag); };
        // Without a loaded layer there is nothing to draw or click.
        r->Avatar->SetVisible(r->Avatar->HasLayer);
        r->SetBounds(v.left, v.top, r->Width, r->Height);
        r->Show();
        // Rows and team boxes are siblings on the panel: rows go to the front and boxes to the
        // back below, or a box would cover its players.
        r->BringToFront();
        // Rows of team 0 or less stand in no box and are placed by their own bounds alone.
        if (v.team >= 1) PlayersPanel->Teams[size_t(v.team)]->Rows.push_back(r);
    }
    for (const TLobbyTeamView& tv : LastRows.teams) {
        TMTeam* t = PlayersPanel->Teams[size_t(tv.team)];
        t->SetJoinCaption(TextById(tv.joinCaption));
        t->JoinLeave->SetCommand(tv.joinCommand);
        t->JoinLeave->SetVisible(tv.joinVisible);
        t->AddComputer->SetCommand(tv.addComputerCommand);
        t->AddComputer->SetVisible(tv.addComputerVisible && host);
        t->TeamName->SetText(tv.caption);
        t->TeamName->Enabled = false;
        t->TeamName->Hide();
        FillCombo(t->Location, tv.locationBox.items, tv.locationBox.itemIndex, tv.locationBox.text);
        t->Location->Enabled = tv.locationBox.enabled;
        t->Location->SetLocked(!tv.locationBox.unlocked);
        t->Location->SetVisible(tv.locationBox.visible);
        t->SetRowCount(int32_t(tv.rows.size()));
        t->SetBounds(0, tv.top, t->Width, t->Height);
        t->PlayersNumber->SetCaption(tv.countText);
        t->Show();
        t->SendToBack();
        t->Location->Realign();
    }
    PlayersPanel->Invalidate();
}

// Fetches the messages after the last one shown. Chat goes in as it is; the other kinds below 7
// choose a text from the table, into which the message's text is put, and remaining kinds add no
// line.
void TOPMultiForm::PollChat() {
    std::vector<MessageRecord> fresh;
    const int32_t count = link_.MessagesFrom(ShownMessages, fresh);
    for (const MessageRecord& m : fresh) {
        static constexpr int32_t kTexts[7] = {0, kTextJoined, kTextLeft, kTextRemoved, kTextTimedOut, kTextPlayerDropped,
                                              kTextNewHost};
        if (m.kind == kMsgChat) {
            AddChatListLine(ChatList, W(m.text));
        } else if (m.kind < 7) {
            std::u16string line;
            try {
                FormatTextById(kTexts[m.kind], {W(m.text)}, line);
            } catch (const Error&) {
                // A text that cannot be formatted still leaves the bare message in the list.
                line = W(m.text);
            }
            AddChatListLine(ChatList, line);
        }
    }
    // The position never moves back here, so a smaller count does not show old lines again; only
    // ClearChat starts over.
    ShownMessages = std::max(ShownMessages, count);
}

// Sends what was typed behind "[name] ", already broken to the width of this player's list, each
// piece as its own message. Empty input sends nothing.
void TOPMultiForm::SendChat() {
    const std::u16string text = ChatEdit->Text;
    if (!text.empty()) {
        const std::u16string line = u"[" + NameEdit->Text + u"] " + text;
        // Before the list has a text area of its own, its full width has to do.
        const int32_t width = ChatList->Strings.Width > 0 ? ChatList->Strings.Width : ChatList->Width;
        const auto measure = [this](const std::u16string& s) { return Measure->Canvas->TextWidth(s); };
        for (const std::u16string& piece : BreakChatLine(line, width, measure)) link_.SendToAll(N(piece));
    }
    ChatEdit->SetText(u"");
}

// Cleans the typed name and passes the same result to the edit, the server, the profile and the
// chat nick. An empty entry turns into the profile name.
void TOPMultiForm::CommitName() {
    const std::string name = NormalisePlayerName(N(NameEdit->Text), ProfileName());
    NameEdit->SetText(W(name));
    link_.QueueSetting(kSetName, 0, name, 0, 0);
    WriteProfile("MultiPlayerName", name);
    if (services_.SetChatNick) services_.SetChatNick("_ZUZ_" + name);
    Invalidate();
}

// Merges LAN and Internet servers into one list. The selection is kept by address, because servers
// come and go and an index could then mean another one; a server that has gone leaves nothing
// selected.
void TOPMultiForm::RebuildServerList() {
    TDXImageColourServerListBox* list = ServersPanel->Servers;
    const int32_t selected = list->ItemIndex;
    std::optional<NetAddress> keep;
    if (selected >= 0 && selected < int32_t(ServerLines.size())) keep = ServerLines[size_t(selected)].address;
    int64_t ownGame = kNoGame;
    link_.WithGame([&](tmultigame& g) { ownGame = g.gameId; });
    std::vector<tserverentry> lines;
    std::vector<std::u16string> texts;
    for (const ServerEntry& s : link_.LanServers()) {
        // One's own game is not offered for joining. It is recognised by its id, and only while
        // joined, as the stored id may otherwise belong to a game already left.
        if (link_.Joined() && int64_t(s.gameId) == ownGame) continue;
        std::string family;
        AddressFamilyName(s.address, family);
        texts.push_back(W(family + "   " + ModCaption(s.modName, s.modVersion) + " " + s.hostName.substr(0, 16) +
                          "  " + Fraction(s.players, s.capacity)));
        lines.push_back(EntryOf(s));
    }
    if (services_.InternetServers)
        for (const tserverentry& e : services_.InternetServers()) {
            if (link_.Joined() && int64_t(e.gameId) == ownGame) continue;
            texts.push_back(W("Internet      " + ModCaption(e.modName, e.modVersion) + " " + e.hostName.substr(0, 13) +
                              "`s Game  " + Fraction(e.players, e.maxPlayers)));
            lines.push_back(e);
        }
    // The list is given pointers into ServerLines, so it is emptied before the entries are
    // replaced, and the new vector is complete before the first pointer is taken.
    list->Clear();
    ServerLines = std::move(lines);
    int32_t reselect = -1;
    for (size_t i = 0; i < ServerLines.size(); ++i) {
        list->AddServerLine(texts[i], ModColour(ServerLines[i].modName, ServerLines[i].modVersion), &ServerLines[i]);
        if (keep && ServerLines[i].address == *keep) reselect = int32_t(i);
    }
    list->ItemIndex = reselect;
    list->UpdateSelection();
    // The names of the selected server's players: one a line, up to the first empty one.
    TDXImageListBox* names = ServersPanel->Players;
    names->Clear();
    const std::string text = link_.NamesText();
    size_t from = 0;
    // A name counts once its carriage return is found: "Ann\rBob\r\rCy\r" lists Ann and Bob and
    // stops at the empty line, and a text without a carriage return lists nobody.
    for (;;) {
        const size_t cr = text.find('\r', from);
        if (cr == std::string::npos || cr == from) break;
        names->Items.Add(W(text.substr(from, cr - from)));
        from = cr + 1;
    }
    names->Realign();
}

// The form hides and leaves the session before OnLeave runs, because that callback brings up the
// next screen.
void TOPMultiForm::LeaveLobby() {
    ClearChat();
    Hide();
    link_.Leave();
    if (OnLeave) OnLeave();
}

// One pass of the lobby, doing nothing while hidden. The order matters: a lost session is handled
// before the game is read for a refresh, and the start is considered last, when the controls are
// up to date.
void TOPMultiForm::Update() {
    if (!Visible) return;
    if (services_.TakeLobbyChat) services_.TakeLobbyChat();
    // A game joined from the command line has no start screen to go back to, so losing the session
    // ends the program. Before the form has been shown once, not being joined is still normal.
    if (services_.JoinFromCommandLine && shownOnce_ && !link_.Joined()) {
        if (services_.QuitGame) services_.QuitGame();
        else korv::QuitGame();
        return;
    }
    if (KeyboardEdit != nullptr) {
        Status->SetCaption(KeyboardEdit->HintText);
        StartBlocked = false;
    } else if (!StartBlocked) {
        Status->SetCaption(u"");
    }
    // With a leave under way, nothing below may poll or refresh the session any more.
    if (link_.LeaveRequested()) return;
    const bool waitFor = link_.StatusLate() && link_.Joined();
    if (link_.TakeTimedOut()) {
        if (services_.ShowWaitFor) services_.ShowWaitFor(false, 1);
        waitForShown_ = false;
        ShowQuery(TextById(kTextServerSilent));
    }
    // Reported only when it changes, not on each pass; the time-out above clears the state, so a
    // new delay is reported afresh.
    if (waitFor != waitForShown_) {
        waitForShown_ = waitFor;
        if (services_.ShowWaitFor) services_.ShowWaitFor(waitFor, 1);
    }
    const uint32_t now = uint32_t(Now());
    // Unsigned subtraction keeps the intervals right across the wrap: a stamp of 0xFFFFFF00 and a
    // time of 0x100 give 512.
    if (now - LanQueryStamp >= kLanQueryMs) {
        LanQueryStamp = now;
        link_.BroadcastLanQuery();
        if (StampsReset) {
            StampsReset = false;
            // Dates the stamp back by one full period, so the list is rebuilt further down in this
            // same pass.
            ServerListStamp = now - kServerListMs;
        }
    }
    if (now - MasterStamp >= kMasterListMs) {
        MasterStamp = now;
        if (services_.RequestMasterList) services_.RequestMasterList();
    }
    if (now - ServerListStamp >= kServerListMs) {
        ServerListStamp = now;
        RebuildServerList();
    }
    const bool joined = link_.Joined();
    if (joined && now - ChatStamp >= kChatPollMs) {
        ChatStamp = now;
        PollChat();
    }
    JoinResult->SetVisible(!joined);
    // Covers a host that failed to open its game as well as a session lost later; both end in
    // OnLeave.
    if (!joined) {
        LeaveLobby();
        return;
    }
    int32_t count = 0;
    link_.WithGame([&](tmultigame& g) { count = g.playerCount; });
    // A count of 0 means the players are not known yet, so the lobby refreshes on each pass until
    // they are, whatever the versions say.
    if (link_.PlayersVersion() != SeenPlayersVersion || link_.OptionsVersion() != SeenOptionsVersion || count == 0) {
        SeenPlayersVersion = link_.PlayersVersion();
        SeenOptionsVersion = link_.OptionsVersion();
        Refresh();
    }
    const bool host = link_.Host();
    StartButton->SetVisible(host && !link_.StartRequested());
    // With one player there is nobody to remove.
    KickPanel->KickButton->SetVisible(host && count > 1);
    for (TDXImageCheckbox* b : {RandomPositionsBox, RandomColoursBox, SharedSidesBox}) b->Enabled = host;
    MapPanel->MapName->Enabled = host;
    MapPanel->MapName->SetLocked(!host);
    const uint8_t state = link_.State();
    // The state stays the same over many passes, so these calls repeat; StartGame returns at once
    // when a start is already under way.
    if (state == kStateLoading) StartGame(false);
    else if (state == kStateRunning) StartGame(true);
    // A server in its lobby again (a new game of the same form): the game that ran is over.
    else if (state == kStateLobby && start_ && start_->Started()) start_->Stop();
}

// Builds the start object for the present game. The flag tells whether the session was already
// running, not loading, when the lobby noticed.
void TOPMultiForm::StartGame(bool networkTest) {
    if (start_ && start_->Started()) return;
    // Made once and kept for later games of this form, since the start object refers to it. With
    // neither a service nor a session there is no link, and nothing starts.
    if (!lockstepLink_) {
        if (services_.MakeLockstepLink) lockstepLink_ = services_.MakeLockstepLink();
        else if (TMulti* s = link_.Session()) lockstepLink_ = MultiLink(*s);
    }
    if (!lockstepLink_) return;
    TLobbyStartScreen screen = services_.StartScreen;
    screen.HideLobby = [this] { Hide(); };
    if (services_.QuitLobbyChat) screen.QuitLobbyChat = services_.QuitLobbyChat;
    // The check gets its own copy of the list, so it does not depend on MapList staying unchanged
    // during the start.
    const std::vector<std::string> maps = MapList;
    screen.MapKnown = [maps](const std::string& folder) {
        for (const std::string& m : maps)
            if (SameTextAscii(m, folder)) return true;
        return false;
    };
    start_ = std::make_unique<TLobbyStart>(*lockstepLink_, services_.Clock != nullptr ? *services_.Clock
                                                                                       : platform::SystemClock(),
                                           services_.GameUi, std::move(screen));
    tmultigame game;
    link_.WithGame([&](tmultigame& g) {
        // The sides are assigned in the session's game itself and copied after that, so the
        // started game and the session agree on them.
        AssignSides(g);
        game = g;
    });
    if (!start_->StartGame(networkTest, game, this, link_.Session(), ShownMessages))
        ShowQuery(W("Unknown map: " + game.map));
}

// Opens the avatar editor for a slot from 0 to 11. The player is copied, so the editor is not
// opened inside WithGame.
void TOPMultiForm::AvatarClicked(int32_t slot) {
    if (slot < 0 || slot >= 12) return;
    tmultiplayer player;
    link_.WithGame([&](tmultigame& g) { player = g.players[size_t(slot)]; });
    if (!link_.Host() && LockBox->Checked) LockBox->SetChecked(false); // its handler sends "not ready"
    if (services_.OpenAvatarEditor) services_.OpenAvatarEditor(slot, player);
}

// The host's start, with its checks in order: a ladder game needs players without IPX addresses
// and with a login each, and then the last start check must have passed. Each failure is shown and
// ends the attempt.
void TOPMultiForm::StartCommand() {
    tmultigame g;
    link_.WithGame([&](tmultigame& game) { g = game; });
    const int32_t count = std::min<int32_t>(g.playerCount, 12);
    if (g.ladder != 0) {
        for (int32_t s = 1; s < count; ++s)
            if (g.players[size_t(s)].address.Family() == platform::kFamilyIpx) {
                ShowQuery(u"You can not do a lan match with Clanbase");
                return;
            }
        bool missing = false;
        for (int32_t s = 0; s < count; ++s) {
            const tmultiplayer& p = g.players[size_t(s)];
            if (!p.ladderName.empty() && p.ladderName != kNoLadderIdentity) continue;
            missing = true;
            // "Player \"" has 8 characters, so cutting at 28 leaves 20 of the name. The ending
            // adds 16, which makes 44, the limit below.
            std::string line = ("Player \"" + p.name).substr(0, 28) + "\" Needs to login";
            AddChatListLine(ChatList, W(line.substr(0, 44)));
        }
        // Tested after the loop, so the chat names all players without a login and not just the
        // first.
        if (missing) {
            ShowQuery(u"Not all players have Logged In");
            return;
        }
    }
    if (StartBlocked) {
        ShowQuery(StartBlockedText);
        return;
    }
    if (services_.AnnounceGame) services_.AnnounceGame("1");
    // For a ladder game the panel registers the match and then starts the session itself; when the
    // service refuses, the lobby stays open.
    if (g.ladder != 0 && LadderPanel != nullptr) LadderPanel->StartLadderGame();
    else link_.StartGame(0);
}

void TOPMultiForm::JoinSelectedServer() {
    const int32_t i = ServersPanel->Servers->ItemIndex;
    if (i < 0 || i >= int32_t(ServerLines.size())) return;
    // A copy, because the list and its entries may be rebuilt while the password is being asked
    // for.
    const tserverentry entry = ServerLines[size_t(i)];
    if (entry.password != 0) {
        const std::optional<std::string> password = services_.AskPassword ? services_.AskPassword() : std::nullopt;
        // A cancelled question ends here, before anything has changed: the present game is still
        // joined.
        if (!password) return;
        link_.SetPassword(*password);
    } else {
        link_.SetPassword(std::string()); // the password of another game stays here
    }
    // The old session is left and its game emptied before joining, so no players or map of the
    // last game show up in the new one.
    if (link_.Joined()) link_.Leave();
    SeenPlayersVersion = -1;
    link_.WithGame([](tmultigame& g) { g = tmultigame{}; });
    // Hidden while joining, and shown again only after success; on failure the start screen takes
    // over through OnLeave.
    Hide();
    link_.Join(entry.address);
    if (link_.Joined()) {
        Show();
        return;
    }
    const std::u16string text = link_.StatusText();
    if (!text.empty()) ShowQuery(text);
    if (OnLeave) OnLeave();
}

// Turns a command id into an action. Ids in the ranges for joining a team, taking a place or
// adding a computer carry their target as the distance from the range's first id.
void TOPMultiForm::Command(int32_t id) {
    const bool host = link_.Host();
    if (id == kCommandLeave) {
        if (host && services_.AnnounceGame) services_.AnnounceGame("0");
        LeaveLobby();
    } else if (id == kCommandStart) {
        if (host) StartCommand();
    } else if (id == kCommandJoinServer) {
        JoinSelectedServer();
    } else if (id == kCommandKick) {
        if (!host) return;
        const int32_t line = KickPanel->Players->ItemIndex;
        // The line may be -1 or out of date, so it is checked before the player's id is read from
        // it.
        if (line >= 0 && line < KickPanel->Players->LineCount())
            link_.QueueSetting(kSetRemove, KickPanel->Players->GetLineValue(line), "", 0, 0);
    } else if (id == kCommandLadderLogin) {
        if (LadderPanel != nullptr) LadderPanel->Login();
    } else if (id >= kCommandJoinTeam && id <= kCommandJoinTeam + 8) {
        // A new place starts from a clean choice: the start position goes back to 0 and the nation
        // to 1 before the team is set.
        link_.QueueSetting(kSetStartPosition, 0, "", 0, 0);
        link_.QueueSetting(kSetNation, 1, "", 0, 0);
        link_.QueueSetting(kSetPlace, id - kCommandJoinTeam, "", 0, -1);
    } else if (id >= kCommandTakePlace && id < kCommandTakePlace + 900) {
        // Team and place are packed as team * 100 + place, so an offset of 203 means team 2, place
        // 3. The 900 ids cover the teams 0 to 8.
        const int32_t v = id - kCommandTakePlace;
        link_.QueueSetting(kSetStartPosition, 0, "", 0, 0);
        link_.QueueSetting(kSetNation, 1, "", 0, 0);
        link_.QueueSetting(kSetPlace, v / 100, "", 0, v % 100);
    } else if (id >= kCommandAddComputer && id <= kCommandAddComputer + 8) {
        if (host) link_.QueueSetting(kSetAddComputer, id - kCommandAddComputer, "", 0, 0);
    }
}

// Children take the mouse moves first, so the hints are chosen by the form's prefilter
// before any child sees the move (the form sees every move over it).
void TOPMultiForm::UpdateHoverHint(int32_t x, int32_t y) {
    // The chat edit lies over the bottom of the chat list's rectangle.
    if (ControlUnder(ChatList, x, y) && !ControlUnder(ChatEdit, x, y)) {
        // Made once and left standing while the mouse moves over the list; it goes when the mouse
        // leaves, not by time.
        if (CurrentHint == nullptr) {
            if (TDXHint* h = ShowFloatingHintTimed(ChatList, TextById(kTextChatHint))) h->AutoHide = false;
        }
    } else {
        HideFloatingHint();
        struct THinted {
            TDXControl* control;
            int32_t text;
        };
        // Built on each move because the lock box's text depends on whether this player is the
        // host. The first control under the mouse wins.
        const THinted hinted[] = {{RandomPositionsBox, 832},
                                  {SharedSidesBox, 834},
                                  {RandomColoursBox, 836},
                                  {LockBox, link_.Host() ? kTextLockHostHint : kTextReadyHint},
                                  {ChatEdit, kTextChatEditHint},
                                  {Tabs[0], kTabHints[0]},
                                  {Tabs[1], kTabHints[1]},
                                  {Tabs[2], kTabHints[2]},
                                  {Tabs[3], kTabHints[3]},
                                  {Tabs[4], kTabHints[4]}};
        for (const THinted& h : hinted)
            if (ControlUnder(h.control, x, y)) {
                ShowFloatingHintTimed(h.control, TextById(h.text));
                break;
            }
    }
}

// Looks after the keyboard focus around the base class's handling: a click outside a focused edit
// gives the focus up before it, and an edit that gained the focus is recorded after it.
bool TOPMultiForm::HandleEvent(uievent& event) {
    const int32_t x = ScreenLeft() + event.X, y = ScreenTop() + event.Y;
    if (event.Kind == EvLeftDown || event.Kind == EvRightDown) {
        TDXControl* focused = FocusControl;
        const bool editFocused = focused != nullptr && (focused == NameEdit || focused == ChatEdit ||
                                                        (LadderPanel != nullptr && (focused == LadderPanel->UserName ||
                                                                                    focused == LadderPanel->Password)));
        if (editFocused && !ControlUnder(focused, x, y)) {
            // A click elsewhere commits a changed name as Enter does (the chat nick follows it).
            const std::string stored = ReadProfile("MultiPlayerName", ProfileName());
            if (N(NameEdit->Text) != stored) {
                CommitName();
                if (Parent != nullptr) Parent->Invalidate();
            }
            // Both are cleared before the base class sees the click, which may then give the focus
            // to another edit.
            KeyboardEdit = nullptr;
            SetFocus(nullptr);
        }
    }
    const bool handled = TDXForm::HandleEvent(event);
    if (event.Kind == EvLeftDown) {
        if (FocusControl == NameEdit || FocusControl == ChatEdit) KeyboardEdit = FocusControl;
        else if (LadderPanel != nullptr && (FocusControl == LadderPanel->UserName || FocusControl == LadderPanel->Password))
            KeyboardEdit = FocusControl;
    }
    return handled;
}

namespace {

// The form keeps a reference to this link, so it is made before the form and released after it.
std::unique_ptr<TLobbyLink> g_link;
// Tells whether the existing form belongs to the session asked for; compared by address and not
// owned.
TMulti* g_session = nullptr;

// Keeps the form when the session is the same, else frees it and makes link and form anew, since a
// form cannot change its link.
void MakeLobby(TMulti& session) {
    if (OPMulti != nullptr && g_session == &session) return;
    FreeLobbyForm();
    g_session = &session;
    g_link = LobbyLink(session);
    OPMulti = new TOPMultiForm(Desktop, 0, 0, 800, 600, u"OPMulti", *g_link, LobbyServices);
    OPMulti->Construct();
    // The callback goes through the global pointer and tests it, so a status text that arrives
    // without a form is dropped.
    session.SetStatusCallback([](const std::u16string& text) {
        if (OPMulti != nullptr) OPMulti->JoinResult->SetCaption(text);
    });
}

} // namespace

void ShowLobbyForm(TMulti& session, std::function<void()> onLeave) {
    MakeLobby(session);
    OPMulti->OnLeave = std::move(onLeave);
    OPMulti->Show();
}

// The game is hosted before the form is shown, so that showing it already finds a host and a
// joined session.
void HostLobbyGame(TMulti& session, std::function<void()> onLeave) {
    MakeLobby(session);
    OPMulti->OnLeave = std::move(onLeave);
    OPMulti->HostGame();
    OPMulti->Show();
}

void HideLobbyForm() {
    if (OPMulti != nullptr) OPMulti->Hide();
}

// Can be called when no form exists, as MakeLobby does the first time. The callback is taken from
// the session before the form is destroyed, so no status text reaches a dying label, and the link
// goes last.
void FreeLobbyForm() {
    if (OPMulti != nullptr) {
        if (g_session != nullptr) g_session->SetStatusCallback(nullptr);
        OPMulti->DestroyTree();
    }
    OPMulti = nullptr;
    g_session = nullptr;
    g_link.reset();
}

} // namespace korv::multiplayer
