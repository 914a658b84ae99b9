/*
 * Ties the game's lockstep loop to a multiplayer session. The link adapter forwards calls to the
 * session, and the hooks object moves the tick entries that arrived there into its own list, from
 * which the game takes one command line at a time. The caller has to empty that list before it
 * waits for the next tick, since leftovers raise an error. A poll on each game frame follows the
 * session's state: loading, start, pause, lag, messages and the loss of the game. All of this
 * reaches the game through global callbacks, which are set on install and cleared on uninstall.
 */
#include "multiplayer/game_hooks.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "frontend/menu/main_menu.h"
#include "gameui/pause_flags.h"
#include "graphics/main_window.h"
#include "multiplayer/server.h"
#include "multiplayer/server_lines.h"
#include "multiplayer/session.h"
#include "platform/error.h"
#include "script/game_state.h"
#include "session/game_tick.h"
#include "session/lockstep_hooks.h"
#include "session/script_requests.h"
#include "world/sides/sides.h"

#include <cstdio>

namespace korv::multiplayer {

namespace {

// Holds the session by reference only, so the session must outlive every link made from it.
class TMultiSessionLink final : public TLockstepLink {
public:
    explicit TMultiSessionLink(TMulti& s) : s_(s) {}
    bool Lagging() override { return s_.Lagging(); }
    bool HostChanging() override { return s_.HostChanging(); }
    bool Paused() override { return s_.Paused(); }
    void RequestPause(bool pause) override { pause ? s_.Pause() : s_.Unpause(); }
    int32_t MsPerTick() override { return s_.MsPerTick(); }
    uint8_t State() override { return s_.SessionState(); }
    bool Joined() override { return s_.Joined(); }
    void QueueCommand(const std::string& text) override { s_.QueueCommand(text); }
    void SetLoaded() override { s_.SetLoaded(true); }
    void Leave() override { s_.Leave(); }
    void CloseNetwork() override { s_.CloseNetwork(); }
    // The callback gets the queue of arrived commands to change in place, but only the count of
    // this machine's unsent lines. It runs inside the session's WithTickLists, so it should be
    // short and must not wait.
    void WithTickQueue(const std::function<void(TTickList&, int32_t)>& fn) override {
        s_.WithTickLists([&](TTickList& commands, TTickHist&, TTickList& mine) { fn(commands, mine.Count()); });
    }
    int32_t MessagesFrom(int32_t first, std::vector<MessageRecord>& out) override {
        return s_.MessagesFrom(first, out);
    }
    // A slot outside the player list gives side 0 instead of an error.
    int32_t SideOfSlot(int32_t slot) override {
        int32_t side = 0;
        s_.WithGame([&](const tmultigame& g) {
            if (slot >= 0 && slot < int32_t(g.players.size())) side = g.players[size_t(slot)].side;
        });
        return side;
    }
    void SendToTeams(const std::string& text) override { s_.SendToTeams(text); }
    bool DroppedFromGame() override { return s_.DroppedFromGame(); }
    std::string OwnName() override {
        std::string name;
        s_.WithGame([&](const tmultigame& g) {
            if (g.ownSlot >= 0 && g.ownSlot < int32_t(g.players.size())) name = g.players[size_t(g.ownSlot)].name;
        });
        return name;
    }

private:
    TMulti& s_;
};

// The text a message is shown with during a game; kinds without one stay silent.
bool MessageText(const MessageRecord& m, std::u16string& text) {
    int32_t id = 0;
    switch (m.kind) {
    case kMsgChat: text = Cp1252ToUtf16(m.text); return true;
    case kMsgLeft: id = kTextPlayerLeft; break;
    case kMsgTimedOut: id = kTextPlayerTimedOut; break;
    case kMsgDropped: id = kTextPlayerDropped; break;
    case kMsgNewHost: id = kTextNewHost; break;
    default: return false;
    }
    // For these kinds the message's text is the argument of the format, while a chat line above is
    // shown as it came.
    FormatTextById(id, {TFormatArg(Cp1252ToUtf16(m.text))}, text);
    return true;
}

} // namespace

std::unique_ptr<TLockstepLink> MultiLink(TMulti& session) { return std::make_unique<TMultiSessionLink>(session); }

void TLockstepUi::RunLoadingTick() {
    session::GameTick();
    session::GameFrameStep();
}

// Measures one unbroken stretch of lag. It relies on being called on every poll: a call without
// lag, in another state or during a host change ends the stretch, and the next lag counts from
// zero.
void TDropAfterUi::ShowWaitFor(int32_t mode, bool visible) {
    if (mode != kStateRunning || !visible || s_.HostChanging()) {
        lagging_ = false;
        return;
    }
    const uint32_t now = clock_.Now();
    if (!lagging_) lagging_ = true, lagSince_ = now;
    // With dropAfter_ 5000 and a lag that began at 1000, a call at 5999 returns and one at 6000
    // drops. The unsigned difference stays right when the clock wraps.
    if (now - lagSince_ < dropAfter_) return;
    const bool host = s_.HostSlotLagging();
    std::printf("KorvFull: %s lags for %u ms at tick %d: drop\n", host ? "the host" : "a player", now - lagSince_,
                GameTick);
    if (host) s_.SendHostLost();
    else s_.DropUnresponsive(kStateRunning);
    // Starts a new full wait, so the next call does not ask for the same drop again at once.
    lagging_ = false;
}

void TLockstepUi::LeaveGame() { GameScreenCommand(kCommandLeaveGame); }

// There is no screen here to act on the command; leaving is only recorded in the flag.
void TDropAfterUi::GameScreenCommand(int32_t command) {
    if (command == kCommandLeaveGame) lost = true;
}

TMultiGameHooks::TMultiGameHooks(TLockstepLink& link, platform::MsClock& clock, TLockstepUi* ui)
    : link_(link), clock_(clock), ui_(ui != nullptr ? ui : &defaultUi_) {}

// The installed callbacks capture this object, so they must be gone before it is.
TMultiGameHooks::~TMultiGameHooks() { Uninstall(); }

// Strips the leading digits, so "000000MOVE 1 2" is queued as "MOVE 1 2"; NextCommand puts six
// zeros back in front of a line that arrives.
void TMultiGameHooks::SendCommand(const tcommandstring& line) {
    std::string_view v = line.View();
    size_t at = 0;
    while (at < v.size() && v[at] >= '0' && v[at] <= '9') ++at;
    link_.QueueCommand(std::string(v.substr(at)));
}

// Returns true for each entry taken, even when the line is empty, so callers must loop on the
// result and not on the text.
bool TMultiGameHooks::NextCommand(tcommandstring& line, int32_t& slot) {
    if (gameCmds_.Count() == 0) return false;
    const ttickentry* e = gameCmds_.Get(0);
    slot = SenderSlot(e->id);
    if (e->textLength > 0 && IsServerLineId(e->id)) {
        // The server's line acts here, in this tick on every machine; the
        // command interpreter never sees it (it would take the line for one
        // of this machine's own).
        ApplyServerLine(e->Text());
        line = tcommandstring{};
    } else {
        line = e->textLength > 0 ? tcommandstring::From("000000" + e->Text()) : tcommandstring{};
    }
    // Deleted last, because e points into this list and is read until here.
    gameCmds_.Delete(0);
    return true;
}

// Returns true once at least one entry of GameTick is in gameCmds_. False means the game must not
// run the tick now: lag, a host change, the mission's end, a pause with nothing queued, or a
// timeout.
bool TMultiGameHooks::MultiWaitForTick() {
    if (link_.Lagging() || link_.HostChanging() || ScriptGameState.end_of_mission != 0) return false;
    if (gameCmds_.Count() > 0) throw Error("Multiplayer: CmdsCount>0 in MultiWaitForTick");
    const uint32_t start = clock_.Now();
    for (;;) {
        int32_t unexpected = -1;
        link_.WithTickQueue([&](TTickList& queue, int32_t) {
            while (queue.Count() > 0) {
                const ttickentry* e = queue.Get(0);
                // Entries of the next tick stay queued. At GameTick 5 a queue of 5, 5, 6 gives up
                // two entries and keeps the 6; a 4 or a 7 at the front is a fault. Tick 0 is
                // accepted only while GameTick is 1.
                if (e->tick == GameTick + 1) break;
                if (e->tick != GameTick && !(e->tick == 0 && GameTick == 1)) {
                    unexpected = e->tick;
                    break;
                }
                gameCmds_.Add(*e);
                queue.Delete(0);
            }
        });
        // The lock is released before the lockstep fault is raised.
        if (unexpected >= 0)
            throw Error("Multiplayer: Expected tick " + std::to_string(GameTick) + ", queue contains tick " +
                        std::to_string(unexpected));
        if (gameCmds_.Count() > 0) break;
        // Paused, the server sends no more ticks: the ticks it sent before
        // still run, so every machine stands still at the same tick.
        if (link_.Paused()) break;
        if (clock_.Now() - start > kWaitForTickMs) break;
        // Sleeps outside WithTickQueue, so the session's lists are not held while waiting for more
        // entries.
        clock_.Pause(kWaitStepMs);
    }
    ui_->HideWaitFor();
    int32_t left = 0, unsent = 0;
    link_.WithTickQueue([&](TTickList& queue, int32_t mine) {
        left = queue.Count();
        unsent = mine;
    });
    session::MultiTickQueueLength = left;
    char text[64];
    std::snprintf(text, sizeof text, " TickQueue: %d, CmdsToSend: %d", left, unsent);
    session::MultiStatusText = text;
    return gameCmds_.Count() > 0;
}

void TMultiGameHooks::MultiGameEnded() {
    session::OnGameKey = nullptr;
    link_.Leave();
    if (ui_->TakeNetworkOpened()) link_.CloseNetwork();
    ui_->ShowMultiDebrief(ScriptGameState.end_of_mission == session::kEndMultiplayerVictory);
    ui_->ShowDesktopAndMainMenu();
}

void TMultiGameHooks::MultiPollSession() {
    // The server let this player go: the player learns it and leaves the game.
    if (link_.DroppedFromGame()) {
        // The drop stays reported on later polls, but the player is told and the game left only
        // once.
        if (droppedShown_) return;
        droppedShown_ = true;
        std::u16string text;
        FormatTextById(kTextPlayerDropped, {TFormatArg(Cp1252ToUtf16(link_.OwnName()))}, text);
        std::printf("KorvFull: %s (told by the server at tick %d)\n", Utf16ToCp1252(text).c_str(), GameTick);
        std::fflush(stdout);
        ui_->HideWaitFor();
        ui_->ShowLeaveReason(text);
        ui_->LeaveGame();
        return;
    }
    const uint8_t state = link_.State();
    // The session is no longer joined though its state still says loading or running: leave the
    // game, and set the waiting flag again for a later start.
    if ((state == kStateLoading || state == kStateRunning) && !link_.Joined()) {
        session::MultiWaitingForStart = true;
        ui_->HideWaitFor();
        ui_->GameScreenCommand(kCommandLeaveGame);
        return;
    }
    if (state == kStateLoading) {
        // Runs only until the tick counter leaves 0, while the rest of this branch repeats on
        // every poll during loading.
        if (GameTick == 0) ui_->RunLoadingTick();
        link_.SetLoaded();
        ui_->ShowWaitFor(kStateLoading, session::WaitForDialogEnabled);
        clock_.Pause(kLoadingPauseMs);
        return;
    }
    if (state != kStateRunning) return;
    session::SessionTickInterval = link_.MsPerTick();
    // Acts only when the pause state changes, so the log gets one line per change and not one per
    // frame.
    if (const bool paused = link_.Paused(); paused != gameui::MultiplayerPaused) {
        gameui::MultiplayerPaused = paused;
        std::printf("KorvFull: the multiplayer game %s at tick %d\n", paused ? "pauses" : "goes on", GameTick);
        std::fflush(stdout);
    }
    if (session::MultiWaitingForStart) {
        ui_->HideWaitFor();
        ui_->RunIdleFrames(kStartIdleFrames);
        session::MultiWaitingForStart = false;
    }
    ui_->ShowWaitFor(kStateRunning, link_.Lagging() && session::WaitForDialogEnabled);
    std::vector<MessageRecord> fresh;
    // shownMessages_ is the position to read from next, so each poll gets only messages not yet
    // shown.
    shownMessages_ = link_.MessagesFrom(shownMessages_, fresh);
    for (const MessageRecord& m : fresh) {
        std::u16string text;
        if (!MessageText(m, text)) continue;
        // Chat passes 20 plus the sender's side, so side 3 gives 23; the other messages pass 0.
        ui_->ShowMessage(text, m.kind == kMsgChat ? 20 + link_.SideOfSlot(m.sender) : 0);
    }
}

void TMultiGameHooks::Install() {
    SetCommandNetHook(this);
    session::OnWaitForTick = [this] { return MultiWaitForTick(); };
    session::OnGameKey = [this](int32_t key) { MultiKeyPressed(key); };
    session::OnGameFrame = [this] { MultiPollSession(); };
    session::OnRequestPause = [this](bool pause) { link_.RequestPause(pause); };
    frontend::OnGameReturn = [this] { MultiGameEnded(); };
    session::ChatToPlayersHook = [this](const std::string& text) { link_.SendToTeams(text); };
    NetworkQueueTextHook = [] { return session::MultiStatusText; };
    installed_ = true;
}

void TMultiGameHooks::Uninstall() {
    if (!installed_) return;
    installed_ = false;
    // Another object may have become the command hook since; it is removed only if it is still
    // this one.
    if (&CommandNetHook() == this) SetCommandNetHook(nullptr);
    session::OnWaitForTick = nullptr;
    session::OnGameKey = nullptr;
    session::OnGameFrame = nullptr;
    session::OnRequestPause = nullptr;
    session::SessionTickInterval = 0;
    gameui::MultiplayerPaused = false;
    frontend::OnGameReturn = nullptr;
    session::ChatToPlayersHook = nullptr;
    NetworkQueueTextHook = nullptr;
}

} // namespace korv::multiplayer
