#pragma once
// The procedures a multiplayer game installs in the game's hook variables:
// the command queue sends the player's lines through MultiSendCommand and
// takes each tick's lines from MultiNextCommand; the game screen asks
// MultiWaitForTick before every tick, calls MultiPollSession every frame,
// MultiKeyPressed for its unused keys and MultiGameEnded when the game is
// over. GameCmds ("Cmds") holds the lines of the one tick about to run:
// filled only by the wait, emptied only by the next-command hook. All of it
// runs on the main thread.
#include "behaviour/command_queue.h"
#include "core/ticklist.h"
#include "multiplayer/messages.h"
#include "platform/net_clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korv::multiplayer {

class TMulti;

// What the hooks need of the session (TMulti's answers: MultiLink).
class TLockstepLink {
public:
    virtual ~TLockstepLink() = default;
    virtual bool Lagging() = 0;
    virtual bool HostChanging() = 0;
    virtual bool Paused() = 0;
    // Asks the server to pause (true) or to resume the game for every player.
    virtual void RequestPause(bool pause) = 0;
    // The session's milliseconds per tick (0 before the server said).
    virtual int32_t MsPerTick() = 0;
    virtual uint8_t State() = 0; // the server state the session mirrors
    virtual bool Joined() = 0;
    virtual void QueueCommand(const std::string& text) = 0;
    virtual void SetLoaded() = 0;
    virtual void Leave() = 0;
    virtual void CloseNetwork() = 0;
    // Runs fn under the tick-lists lock with the tick queue ("Commands") and
    // the number of own commands not yet seen in a batch ("MyCommands").
    virtual void WithTickQueue(const std::function<void(TTickList& queue, int32_t unsent)>& fn) = 0;
    // Under the messages lock: the messages from `first` on; the list's count.
    virtual int32_t MessagesFrom(int32_t first, std::vector<MessageRecord>& out) = 0;
    // The side of a player slot (0 when none).
    virtual int32_t SideOfSlot(int32_t slot) = 0;
    // A chat line to every other player.
    virtual void SendToTeams(const std::string& text) = 0;
    // The server said that this player is no member of the game any more
    // (dropped or removed); the session has left it.
    virtual bool DroppedFromGame() { return false; }
    virtual std::string OwnName() { return {}; }
};

// The link of a real session.
std::unique_ptr<TLockstepLink> MultiLink(TMulti& session);

// The presentation around the hooks; the defaults show nothing, and the
// loading tick runs the session's game tick and frame step.
class TLockstepUi {
public:
    virtual ~TLockstepUi() = default;
    virtual void HideWaitFor() {}
    virtual void ShowWaitFor(int32_t /*mode*/, bool /*visible*/) {}
    virtual void GameScreenCommand(int32_t /*command*/) {}
    // Leaves the game without the leave question: for a player the server
    // has let go, who has nothing left to decide. Without a screen of its
    // own, the leave command.
    virtual void LeaveGame();
    virtual void RunLoadingTick();
    virtual void RunIdleFrames(int32_t /*frames*/) {}
    // ShowGameHint (60000 ms, at -1, -1) and the message hook.
    virtual void ShowMessage(const std::u16string& /*text*/, int32_t /*lineKind*/) {}
    // Why this player's game ends (it was dropped): the message lines show
    // it; a window shows it again once the game has closed.
    virtual void ShowLeaveReason(const std::u16string& text) { ShowMessage(text, 0); }
    virtual void ShowMultiDebrief(bool /*victory*/) {}
    virtual void ShowDesktopAndMainMenu() {}
    // At the game's end: whether the network is to be closed (true: the
    // start screen opened it, and it will open it again).
    virtual bool TakeNetworkOpened() { return true; }
};

// The wait-for dialog of a game without a player at the screen: it answers
// "drop" once a player has lagged for the set time; when the lagging player
// is the host, the host is lost and the players elect another.
class TDropAfterUi : public TLockstepUi {
public:
    TDropAfterUi(TMulti& session, platform::MsClock& clock, uint32_t dropAfterMs)
        : s_(session), clock_(clock), dropAfter_(dropAfterMs) {}
    void ShowWaitFor(int32_t mode, bool visible) override;
    void GameScreenCommand(int32_t command) override;
    bool lost = false; // the session lost its server

private:
    TMulti& s_;
    platform::MsClock& clock_;
    uint32_t dropAfter_;
    bool lagging_ = false;
    uint32_t lagSince_ = 0;
};

// The game screen's leave command, sent when the session loses its server.
inline constexpr int32_t kCommandLeaveGame = 592;
inline constexpr uint32_t kWaitForTickMs = 2000, kWaitStepMs = 50, kLoadingPauseMs = 100;
inline constexpr int32_t kStartIdleFrames = 4;
// The language texts of the message kinds player left, timed out, dropped and new host.
inline constexpr int32_t kTextPlayerLeft = 886, kTextPlayerTimedOut = 889, kTextPlayerDropped = 890,
                         kTextNewHost = 891;

class TMultiGameHooks final : public TCommandNetHook {
public:
    static constexpr int32_t kGameCmdsCapacity = 200;

    TMultiGameHooks(TLockstepLink& link, platform::MsClock& clock, TLockstepUi* ui = nullptr);
    ~TMultiGameHooks() override;

    // MultiSendCommand: the line without its leading digits to the session's queue.
    void SendCommand(const tcommandstring& line) override;
    // MultiNextCommand: "000000" + the first entry's text (empty for an
    // empty entry) and its sender's slot; false when GameCmds is empty. A
    // line of the server (server_lines.h) takes effect here and gives an
    // empty line.
    bool NextCommand(tcommandstring& line, int32_t& slot) override;
    bool MultiWaitForTick();
    void MultiKeyPressed(int32_t /*key*/) {}
    void MultiGameEnded();
    void MultiPollSession();

    // Installs the six procedures and the scripts' chat line, or takes them
    // out again.
    void Install();
    void Uninstall();

    TTickList& GameCmds() { return gameCmds_; }
    int32_t ShownMessages() const { return shownMessages_; }
    // The messages the lobby already showed: the game's poll goes on after them.
    void SetShownMessages(int32_t count) { shownMessages_ = count; }

private:
    TLockstepLink& link_;
    platform::MsClock& clock_;
    TLockstepUi defaultUi_;
    TLockstepUi* ui_;
    TTickList gameCmds_{"Cmds", kGameCmdsCapacity};
    int32_t shownMessages_ = 0;
    bool installed_ = false;
    bool droppedShown_ = false;
};

// The slot (0-based) of a command's sender: the id's top four bits minus 1.
inline int32_t SenderSlot(int32_t id) { return int32_t(uint32_t(id) >> 28) - 1; }

} // namespace korv::multiplayer
