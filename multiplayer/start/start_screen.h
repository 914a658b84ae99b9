#pragma once
// The multiplayer start screen ("OPSerMulti"): create a game (and host it),
// join a game of the server list (LAN games and the master server's Internet
// games), join a typed address, chat in the public lobby chat, or go back to
// the main menu. The server list is rebuilt at most every 500 ms from private
// copies of the entries; the selection follows its game by address; a game
// of a mod that is not installed in its version is drawn in red (ModColour).
#include "multiplayer/online/colour_listbox.h"
#include "multiplayer/start/start_link.h"
#include "toolkit/form.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korv {
class TDXImageButton;
class TDXImageEdit;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;
} // namespace korv

namespace korv::multiplayer {

class TEnterIPForm;
class TMulti_Password;

enum : int32_t {
    kCmdCreate = 801,
    kCmdJoin = 802,
    kCmdReturn = 814,
    kCmdEnterIp = 1019,
    kCmdIrcSend = 1115,
};
inline constexpr uint32_t kStartLanQueryMs = 1000, kStartInternetMs = 3000, kStartRebuildMs = 500;

// The lines of the server list: the address family or "Internet", the mod
// (ModCaption), the host and players/maximum.
std::string LanServerLine(const ServerEntry& entry);
std::string InternetServerLine(const tserverentry& entry);
// The lines of a names text: cut at each carriage return; an empty piece or
// a last piece without one ends the list.
std::vector<std::string> NamesTextLines(const std::string& text);
// The player name as the screen sends it: the stored name, or "Player".
std::string NormalisedPlayerName(TStartLink& link);

class TCreateJoinRetunForm : public TDXForm {
public:
    using TDXForm::TDXForm;

    // Set before the form is created or shown.
    TStartLink* Link = nullptr;
    // Runs on Return, in place of the form to return to.
    std::function<void()> ReturnTo;
    bool FirstShow = true;

    TDXImageFrame* Frame = nullptr;
    TDXImageButton *JoinButton = nullptr, *CreateButton = nullptr, *ReturnButton = nullptr,
                   *EnterIpButton = nullptr, *IrcSendButton = nullptr;
    TDXImageColourServerListBox* ServerList = nullptr;
    TDXImageListBox* PlayersList = nullptr;
    TDXImageEdit* IrcEdit = nullptr;
    TDXImageColourListBox *IrcChatList = nullptr, *IrcPlayersList = nullptr;
    // The headings over the four lists, where the template places them.
    TDXLabel *GamesHeading = nullptr, *PlayersHeading = nullptr, *ChatHeading = nullptr, *ChatUsersHeading = nullptr;
    TMulti_Password* PasswordDialog = nullptr;
    TEnterIPForm* EnterIp = nullptr;
    int32_t LayoutKind = -1;
    uint32_t LanStamp = 0, RebuildStamp = 0, InternetStamp = 0;

    void FormCreate() override;
    void FormShow() override;
    void Update() override;
    void Command(int32_t id) override;
    bool HandleEvent(uievent& event) override;
    void Cleanup() override;

    // One rebuild of the server and players lists.
    void RebuildLists();
    // The entry of the selected line; null when none.
    const tserverentry* SelectedEntry() const;

private:
    void Layout();
    void ClearServerList();
    void ZeroStamps() { LanStamp = RebuildStamp = InternetStamp = 0; }
    void FillChatLists();
    void Create();
    void Join();
    void Return();
    void SendChat();
    bool AskPassword(uint8_t mode);
    std::vector<std::unique_ptr<tserverentry>> copies_;
};

// The screen the program shows (null before it is made).
extern TCreateJoinRetunForm* StartScreen;

} // namespace korv::multiplayer
