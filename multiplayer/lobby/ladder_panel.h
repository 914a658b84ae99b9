#pragma once
// The lobby's clan-ladder panel: the host chooses between a normal and a
// ladder game; in a ladder game every player logs in here with a user name
// and a password (masked, never logged, never kept past the request), the
// result and the player's statistics go to the lobby chat and the ladder
// identity to the game server. The host's start of a ladder game first
// registers the match with the ladder service.
#include "multiplayer/online/ladder_client.h"
#include "toolkit/control.h"

#include <functional>
#include <memory>
#include <string>

namespace korv {
class TDXImageButton;
class TDXImageComboBox;
class TDXImageEdit;
class TDXLabel;
} // namespace korv

namespace korv::multiplayer {

class TLobbyLink;

// What the panel asks of the ladder web service (TLadderClient's answers: LadderService).
class TLadderService {
public:
    virtual ~TLadderService() = default;
    // Result "OK" with the identity, the number and the statistics, else a text for the player.
    virtual std::string Login(const std::string& user, const std::string& password, std::string& identity,
                              uint32_t& number, TPlayerStats& stats) = 0;
    virtual std::string StartGame(const tmultigame& game) = 0;
    // True when the service reports itself down; text: its message.
    virtual bool Down(std::string& text) = 0;
};
std::unique_ptr<TLadderService> LadderService(TLadderClient& client);

inline constexpr int32_t kTextLadderDescription = 1026, kTextLadderGame = 1027, kTextNormalGame = 1028,
                         kTextLadderLogin = 1029, kTextLadderState = 1030, kTextLoggedIn = 1031,
                         kTextNotLoggedIn = 1032, kTextUserPrompt = 1033, kTextPasswordPrompt = 1034,
                         kTextStat1 = 1035, kTextStat2 = 1036, kTextStat3 = 1037, kTextLoginAnnounce = 1038,
                         kTextServiceDown = 1121;
inline constexpr int32_t kCommandLadderLogin = 1029;
inline constexpr char kNoLadderIdentity[] = "NOID";

// What the panel needs of the lobby form.
struct TLadderPanelHost {
    std::function<void(const std::u16string&)> AddChatLine;
    std::function<void(const std::u16string&)> ShowQuery;
    // Rebuilds the map list for the game type and sends the first map.
    std::function<void()> RefreshMapList;
    // Hides the add-computer buttons of the teams the map names.
    std::function<void()> HideAddComputerButtons;
    std::function<std::u16string()> PlayerName;
    std::function<void()> RepaintParent;
};

class TMClanBase final : public TDXControl {
public:
    TMClanBase(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height, std::u16string name,
               TLobbyLink& link, TLadderService& service, bool host, TLadderPanelHost lobby);

    TDXImageComboBox* GameType = nullptr;
    TDXLabel* Description = nullptr;
    TDXLabel* LoginResult = nullptr;
    TDXImageEdit* UserName = nullptr;
    TDXImageEdit* Password = nullptr;
    TDXImageButton* LoginButton = nullptr;
    std::string LadderId = kNoLadderIdentity;
    int32_t LadderNumber = 0;

    void Init() override;
    void Paint() override {}
    bool HandleEvent(uievent&) override { return false; }
    void GameTypeChanged();
    void Login();
    // False when the service refused the match (its text was shown).
    bool StartLadderGame();
    void RefreshMapList();
    // The lobby's show: the service's state in the description label.
    void ShowServiceState();

private:
    TLobbyLink& link_;
    TLadderService& service_;
    bool host_;
    TLadderPanelHost lobby_;
};

} // namespace korv::multiplayer
