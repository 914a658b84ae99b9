#pragma once
// The lobby form "OPMulti": the players of one game meet here before it
// starts. Every player sees the same players, teams and options, chooses
// team, side colour, start position and nation, and chats; the host chooses
// map, game type and options and starts the game. All state that counts
// lives in the session's game description: the form shows it, rebuilds its
// rows when the players or options version changes, runs the start check
// and turns clicks into setting changes.
#include "multiplayer/lobby/ladder_panel.h"
#include "multiplayer/lobby/lobby_link.h"
#include "multiplayer/lobby/lobby_panels.h"
#include "multiplayer/lobby/start_check.h"
#include "multiplayer/lobby/start_game.h"
#include "multiplayer/lobby/team_rows.h"
#include "multiplayer/online/master_server.h"
#include "platform/net_clock.h"
#include "toolkit/form.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korv {
struct tlayer;
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageEdit;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;
} // namespace korv

namespace korv::multiplayer {

// Commands and texts of the form.
inline constexpr int32_t kCommandLeave = 803, kCommandStart = 804, kTextLockGame = 817, kTextReady = 818,
                         kTextRandomPositions = 831, kTextRandomColours = 835, kTextSharedSides = 837,
                         kTextServerSilent = 873, kTextJoined = 885, kTextLeft = 886, kTextRemoved = 888,
                         kTextTimedOut = 889;
inline constexpr int32_t kChatListMost = 3000, kChatListKept = 2999;
inline constexpr uint32_t kLanQueryMs = 1000, kMasterListMs = 3000, kServerListMs = 500, kChatPollMs = 100;

// What the lobby uses besides the session; every member may be left empty.
struct TLobbyServices {
    platform::MsClock* Clock = nullptr; // the system clock when null
    TLadderService* Ladder = nullptr;   // no ladder panel without one
    // The game was joined from the command line: losing the session ends the program.
    bool JoinFromCommandLine = false;
    std::function<void()> QuitGame;
    // The wait-for dialog: shown while the server is late (reason 1, the lobby).
    std::function<void(bool visible, int32_t reason)> ShowWaitFor;
    // The avatar of a player row's first player (its portrait picture; null: none
    // shown), the avatar editor for a slot, and a new random avatar of the own
    // player when the profile stores none (the sex and the settings text).
    std::function<const tlayer*(int32_t slot, const tmultiplayer& player)> AvatarPicture;
    std::function<void(int32_t slot, const tmultiplayer& player)> OpenAvatarEditor;
    std::function<std::pair<int32_t, std::string>()> NewAvatar;
    // The game announce: "0" withdraws it, "1" tells that the game launched.
    std::function<void(const std::string& launch)> AnnounceGame;
    std::function<void(const std::string& nick)> SetChatNick;
    std::function<void()> QuitLobbyChat;
    // Takes what the lobby chat received: the chat goes on while the lobby
    // shows (its server's welcome joins the channel), each frame.
    std::function<void()> TakeLobbyChat;
    // A query dialog with the OK answer (ShowQueryDialog unless a test gives its own).
    std::function<void(const std::u16string&)> ShowQuery;
    // The password dialog before joining a game that asks for one; nothing: cancelled.
    std::function<std::optional<std::string>()> AskPassword;
    // The master-server thread's list and its request (none: no Internet lines).
    std::function<std::vector<tserverentry>()> InternetServers;
    std::function<void()> RequestMasterList;
    // The local multiplayer maps (FillMapList unless a test gives its own).
    std::function<std::vector<std::string>(bool ladder)> MapList;
    // Reads the description of a map name received from the network into desc
    // (only a listed folder with an existing type is read; LoadMultiDesc unless
    // a test gives its own).
    std::function<void(const std::string& map, const std::vector<std::string>& mapList, bool ladder,
                       tmultidesc& desc)>
        LoadDescription;
    // The lockstep link of a start (the session's unless a test gives its own).
    std::function<std::unique_ptr<TLockstepLink>()> MakeLockstepLink;
    // The lockstep presentation of the game that starts (the hooks' defaults when null).
    TLockstepUi* GameUi = nullptr;
    TLobbyStartScreen StartScreen = DefaultStartScreen();
    // The profile's stored values (the profile registry unless a test gives its own).
    std::function<std::string(const std::string& name, const std::string& def)> ReadProfile;
    std::function<void(const std::string& name, const std::string& value)> WriteProfile;
    std::function<std::u16string()> ProfileName;
};

// The description of a map name from the network, read only when its folder
// is in the map list and its type names an existing description; otherwise
// desc is reset and holds the error the start check blocks with.
void LoadListedDescription(const std::string& map, const std::vector<std::string>& mapList, bool ladder,
                           tmultidesc& desc);
// Breaks a chat line into the lines that fit width pixels (measured by
// width()): each break after the last blank that still fits (inside a word
// with no such blank); the part up to the first "]" within the first 39
// characters sets the indent of the following lines, each of which begins
// with "#", the indent in pixels and a blank.
std::vector<std::u16string> BreakChatLine(const std::u16string& line, int32_t width,
                                          const std::function<int32_t(const std::u16string&)>& measure);
// A typed player name as sent and stored: without ";", CR and LF; empty
// becomes the profile's name.
std::string NormalisePlayerName(const std::string& typed, const std::string& profileName);
// Adds a line to a chat list and cuts it to its newest 2999 lines once it
// holds more than 3000.
void AddChatListLine(TDXImageListBox* list, const std::u16string& line);

class TOPMultiForm final : public TDXForm {
public:
    TOPMultiForm(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height, std::u16string name,
                 TLobbyLink& link, TLobbyServices services);
    ~TOPMultiForm() override;

    TDXImageFrame* Window = nullptr;
    TDXImageFrame* TabFrame = nullptr;
    TDXImageButton* StartButton = nullptr;
    TDXImageButton* LeaveButton = nullptr;
    TDXImageCheckbox* LockBox = nullptr;
    TDXImageCheckbox* RandomPositionsBox = nullptr;
    TDXImageCheckbox* RandomColoursBox = nullptr;
    TDXImageCheckbox* SharedSidesBox = nullptr;
    TDXImageListBox* ChatList = nullptr;
    TDXImageEdit* NameEdit = nullptr;
    TDXImageEdit* ChatEdit = nullptr;
    std::array<TDXImageCheckbox*, 6> Tabs{};
    TDXLabel* Caption = nullptr;
    TDXLabel* Status = nullptr;
    TDXLabel* JoinResult = nullptr;
    TDXLabel* CounterLine = nullptr;
    TDXLabel* Measure = nullptr;
    TMPlayers* PlayersPanel = nullptr;
    TMOptions* OptionsPanel = nullptr;
    TMMapGame* MapPanel = nullptr;
    TMServers* ServersPanel = nullptr;
    TMKick* KickPanel = nullptr;
    TMClanBase* LadderPanel = nullptr;

    std::vector<std::string> MapList;
    std::vector<std::string> GameTypes; // of the map shown in the map panel
    int32_t LayoutKind = -1;
    int32_t SeenPlayersVersion = -1, SeenOptionsVersion = -1;
    std::string ParsedMap;
    int32_t ShownMessages = 0;
    uint32_t ServerListStamp = 0, LanQueryStamp = 0, MasterStamp = 0, ChatStamp = 0;
    bool StampsReset = true;
    int32_t SelectedTab = 1;
    bool StartBlocked = false;
    std::u16string StartBlockedText;
    TStartCheckResult LastCheck;
    TLobbyRowsView LastRows;
    TDXControl* KeyboardEdit = nullptr;
    std::function<void()> OnLeave;
    // One copy per servers-list line.
    std::vector<tserverentry> ServerLines;

    void FormCreate() override;
    void FormShow() override;
    void Update() override;
    void Command(int32_t id) override;
    bool HandleEvent(uievent& event) override;
    // Shows the hint of the box, tab or chat part under the pointer (screen coordinates).
    void UpdateHoverHint(int32_t x, int32_t y);

    // The start screen created a game: the session hosts it and the first map is chosen.
    void HostGame();
    void SelectTab(int32_t tab);
    // The refresh of step 6 of the update (rows, start check, kick list).
    void Refresh();
    void RefreshOptionBoxes();
    void RebuildServerList();
    void PollChat();
    void SendChat();
    void CommitName();
    void ClearChat();
    // The network test or a normal game (state 4 or 3).
    void StartGame(bool networkTest);
    // A click on a row's avatar: the editor for that slot; a guest's ready box is unticked first.
    void AvatarClicked(int32_t slot);
    TLobbyStart* Start() { return start_.get(); }

private:
    void Layout();
    void CreatePanels();
    void FillRowControls();
    void MapChosen();
    void GameTypeChosen();
    void FillMapCombo();
    void StartCommand();
    void JoinSelectedServer();
    void LeaveLobby();
    int32_t Now();
    void ShowQuery(const std::u16string& text);
    std::string ReadProfile(const std::string& name, const std::string& def);
    void WriteProfile(const std::string& name, const std::string& value);
    std::string ProfileName();

    TLobbyLink& link_;
    TLobbyServices services_;
    std::unique_ptr<TLockstepLink> lockstepLink_;
    std::unique_ptr<TLobbyStart> start_;
    bool lockBoxUpdating_ = false;
    bool waitForShown_ = false;
    bool shownOnce_ = false;
};

// The lobby form, when it has been made.
extern TOPMultiForm* OPMulti;
// Services the entry points give the form they make (set before the first show).
extern TLobbyServices LobbyServices;

} // namespace korv::multiplayer
