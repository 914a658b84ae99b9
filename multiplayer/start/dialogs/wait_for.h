#pragma once
// The wait-for dialog ("Multiplayer wait for someone"): shown by the lobby and
// the running game while other players keep everyone waiting. Its reason
// (1 lobby, 2 team selection, 3 loading, 4 running) gives the caption and
// which players are listed; "drop" (823) drops them, "leave" (803) leaves.
#include "multiplayer/game_hooks.h"
#include "multiplayer/multigame.h"
#include "toolkit/form.h"

#include <cstdint>
#include <functional>

namespace korv {
class TDXImageButton;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;
} // namespace korv

namespace korv::multiplayer {

class TMulti;

inline constexpr int32_t kWaitDrop = 823, kWaitLeave = 803;
inline constexpr int32_t kGameScreenLeave = 592;

// What the dialog does to the session and the game screen.
struct TWaitForHooks {
    std::function<tmultigame()> Game;
    std::function<int32_t()> HostSlot;
    std::function<bool()> HostSlotLagging;
    std::function<void()> LeaveSession;          // the session's leave request
    std::function<void(uint8_t reason)> DropWaited;
    std::function<void()> HostLost;
    std::function<void(int32_t command)> GameScreenCommand;
};
// The hooks over a session (the game screen's command is the caller's).
TWaitForHooks WaitForHooksOf(TMulti& session);

// The players the dialog lists for a reason: slot names, " (server)" after
// the host's.
std::vector<std::u16string> WaitedForPlayers(const tmultigame& game, int32_t hostSlot, uint8_t reason);

class TWaitFor : public TDXForm {
public:
    using TDXForm::TDXForm;
    uint8_t Reason = 1;
    TWaitForHooks Hooks;
    TDXImageFrame* Frame = nullptr;
    TDXImageButton *DropButton = nullptr, *LeaveButton = nullptr;
    TDXLabel* Caption = nullptr;
    TDXImageListBox* List = nullptr;
    int32_t LayoutKind = -1;

    void FormCreate() override;
    void FormShow() override;
    void FormHide() override { shownReason_ = 0; }
    void Update() override;
    void Command(int32_t id) override;

private:
    uint8_t shownReason_ = 0;
    uint32_t lastList_ = 0;
    bool forceList_ = true;
};

// The wait-for dialog of a running game: shown while the start screen allows
// it (leaving the game clears that), its reason the session's state
// (3 loading, 4 running); made on first use over the session.
class TWaitForGameUi final : public TLockstepUi {
public:
    TWaitForGameUi(std::function<TMulti*()> session, std::function<void(int32_t)> gameScreenCommand,
                   std::function<void()> leaveGame = {})
        : session_(std::move(session)), command_(std::move(gameScreenCommand)), leave_(std::move(leaveGame)) {}
    void ShowWaitFor(int32_t mode, bool visible) override;
    void HideWaitFor() override;
    // The session's messages and chat lines go to the game screen's message lines.
    void ShowMessage(const std::u16string& text, int32_t lineKind) override;
    // The frames drawn before the first tick, over the loading game screen.
    void RunIdleFrames(int32_t frames) override;
    // The end of the game: the multiplayer debriefing, then the main menu;
    // the network the start screen opened is closed (its flag cleared, so
    // that its next showing opens it again).
    void ShowMultiDebrief(bool victory) override;
    void ShowDesktopAndMainMenu() override;
    // The message line, and over the main menu once the game has closed, a
    // dialog with the text.
    void ShowLeaveReason(const std::u16string& text) override;
    bool TakeNetworkOpened() override;
    void GameScreenCommand(int32_t command) override {
        if (command_) command_(command);
    }
    void LeaveGame() override {
        if (leave_) leave_();
        else TLockstepUi::LeaveGame();
    }
    TWaitFor* Dialog() const { return dialog_; }

private:
    std::function<TMulti*()> session_;
    std::function<void(int32_t)> command_;
    std::function<void()> leave_;
    TWaitFor* dialog_ = nullptr;
    std::u16string leaveReason_;
};

} // namespace korv::multiplayer
