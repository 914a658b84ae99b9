/*
 * Tests the layer between the game loop and a multiplayer session: sending and fetching commands,
 * waiting for the next tick, polling the session's state and ending the game. FakeLink stands in
 * for the session and FakeUi records the calls made to the screens, so a test sets link fields,
 * calls a hook and compares the log. Time comes from a manual clock, which lets the tests measure
 * waits exactly. Tick entries move from the link's queue into GameCmds, and NextCommand must empty
 * that list before the next wait.
 */
#include "multiplayer/game_hooks.h"
#include "gameui/pause_flags.h"

#include "core/lang.h"
#include "multiplayer/server.h"
#include "multiplayer/server_lines.h"
#include "multiplayer/session.h"
#include "platform/error.h"
#include "script/game_state.h"
#include "script/session_info.h"
#include "session/lockstep_hooks.h"
#include "session/script_requests.h"
#include "world/sides/sides.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>

namespace korv::multiplayer {
namespace {

// A session as the hooks see it, with its lock checked.
class FakeLink final : public TLockstepLink {
public:
    bool lagging = false, hostChange = false, paused = false, joined = true, loaded = false;
    uint8_t state = kStateRunning;
    std::vector<std::string> queued;
    std::vector<MessageRecord> messages;
    // The queue is touched by the hooks only through WithTickQueue, which holds the lock below for
    // the whole callback.
    TTickList queue{"Commands", 16};
    int32_t unsent = 0, leaves = 0, closes = 0;
    std::mutex lock;

    bool Lagging() override { return lagging; }
    bool HostChanging() override { return hostChange; }
    bool Paused() override { return paused; }
    void RequestPause(bool pause) override { pauseRequests.push_back(pause); }
    int32_t MsPerTick() override { return msPerTick; }
    std::vector<bool> pauseRequests;
    int32_t msPerTick = 30;
    uint8_t State() override { return state; }
    bool Joined() override { return joined; }
    void QueueCommand(const std::string& text) override { queued.push_back(text); }
    void SetLoaded() override { loaded = true; }
    void Leave() override { ++leaves; }
    void CloseNetwork() override { ++closes; }
    // std::mutex is not recursive, so fn must not call WithTickQueue again. The guard frees the
    // lock on an exception too, which the out-of-step test relies on.
    void WithTickQueue(const std::function<void(TTickList&, int32_t)>& fn) override {
        std::lock_guard<std::mutex> l(lock);
        fn(queue, unsent);
    }
    // Appends the messages from index first on and returns the total, which is the index to ask
    // from next time. With nothing new, out stays as it is.
    int32_t MessagesFrom(int32_t first, std::vector<MessageRecord>& out) override {
        for (size_t i = size_t(first); i < messages.size(); ++i) out.push_back(messages[i]);
        return int32_t(messages.size());
    }
    int32_t SideOfSlot(int32_t slot) override { return slot + 1; }
    void SendToTeams(const std::string& text) override { teams.push_back(text); }
    bool DroppedFromGame() override { return dropped; }
    std::string OwnName() override { return "Ann"; }
    bool dropped = false;
    std::vector<std::string> teams;
    void Push(int32_t tick, const std::string& text = "", int32_t id = 0) {
        ttickentry e{};
        e.tick = tick, e.id = id;
        e.SetText(text);
        queue.Add(e);
    }
};

// Writes one log entry per call so that tests can compare the order of calls as well as their
// arguments. Messages go to separate lists and do not appear in the log.
struct FakeUi final : TLockstepUi {
    std::vector<std::string> log;
    std::vector<std::u16string> shown;
    std::vector<int32_t> kinds;
    void HideWaitFor() override { log.push_back("hide"); }
    void ShowWaitFor(int32_t mode, bool visible) override {
        log.push_back("wait " + std::to_string(mode) + (visible ? " shown" : " hidden"));
    }
    void GameScreenCommand(int32_t c) override { log.push_back("command " + std::to_string(c)); }
    void RunLoadingTick() override {
        log.push_back("loading tick");
        ++GameTick;
    }
    void RunIdleFrames(int32_t n) override { log.push_back("idle " + std::to_string(n)); }
    void ShowMessage(const std::u16string& text, int32_t kind) override {
        shown.push_back(text);
        kinds.push_back(kind);
    }
    void ShowMultiDebrief(bool victory) override { log.push_back(victory ? "debrief won" : "debrief lost"); }
    void ShowDesktopAndMainMenu() override { log.push_back("menu"); }
    bool networkOpened = true;
    // Answers true once and false from then on, like a flag cleared by reading it.
    bool TakeNetworkOpened() override { return std::exchange(networkOpened, false); }
};

class GameHooks : public ::testing::Test {
protected:
    GameHooks() {
        GameTick = 1;
        ScriptGameState.end_of_mission = 0;
        session::ClearLockstepHooks();
    }
    ~GameHooks() override {
        GameTick = 0;
        ScriptGameState.end_of_mission = 0;
        session::ClearLockstepHooks();
    }
    platform::ManualMsClock clock;
    FakeLink link;
    FakeUi ui;
    // Declared last because it takes the link, the clock and the ui, which must be constructed
    // before it and outlive it.
    TMultiGameHooks hooks{link, clock, &ui};
};

TEST_F(GameHooks, SendCommandDropsEveryLeadingDigit) {
    struct Case {
        const char* line;
        const char* queued;
    } cases[] = {
        {"000123Mabc", "Mabc"}, {"0001234567X1", "X1"}, {"000042", ""}, {"Go7", "Go7"}, {"", ""},
    };
    for (const Case& c : cases) {
        link.queued.clear();
        hooks.SendCommand(tcommandstring::From(c.line));
        ASSERT_EQ(link.queued.size(), 1u) << c.line;
        EXPECT_EQ(link.queued[0], c.queued) << c.line;
    }
    // The real session queues no empty text.
    TMulti session(clock, NetSettings{});
    auto real = MultiLink(session);
    TMultiGameHooks on(*real, clock);
    on.SendCommand(tcommandstring::From("000777"));
    on.SendCommand(tcommandstring::From("000777Hx"));
    session.WithTickLists([](TTickList&, TTickHist&, TTickList& mine) {
        // Of the two lines only the second has text left after its digits, so one entry is queued.
        ASSERT_EQ(mine.Count(), 1);
        EXPECT_EQ(mine.Get(0)->Text(), "Hx");
    });
}

TEST_F(GameHooks, NextCommandGivesTheLineAndItsSendersSlot) {
    ttickentry e{};
    // The top four bits hold the sender's slot plus one: 3 here gives slot 2. The low bits do not
    // affect the slot.
    e.id = int32_t((3u << 28) | 17u);
    e.SetText("M123");
    hooks.GameCmds().Add(e);
    ttickentry empty{};
    hooks.GameCmds().Add(empty);
    tcommandstring line = tcommandstring::From("untouched");
    int32_t slot = -9;
    ASSERT_TRUE(hooks.NextCommand(line, slot));
    // Six zeros take the place of the tick digits that SendCommand removed, so the line has its
    // usual shape again.
    EXPECT_EQ(line.Str(), "000000M123");
    EXPECT_EQ(slot, 2);
    // An entry without text still counts as a command: the call succeeds and overwrites the line
    // with an empty one. Only an empty list returns false, and then the line is left alone.
    ASSERT_TRUE(hooks.NextCommand(line, slot));
    EXPECT_EQ(line.Str(), "");
    EXPECT_EQ(hooks.GameCmds().Count(), 0);
    line = tcommandstring::From("kept");
    EXPECT_FALSE(hooks.NextCommand(line, slot));
    EXPECT_EQ(line.Str(), "kept");
}

// The server's line marks a slot absent for the simulation and the scripts
// and gives the interpreter nothing; the same text from a player is only a
// player's line.
TEST_F(GameHooks, OnlyTheServersLineMarksAPlayerAbsent) {
    GamePlayers.assign(3, TGamePlayer{u"P", 1});
    ScriptMultiGame.slot_present = {true, true, true};
    ScriptMultiGame.slots.assign(3, TScriptMultiGame::TPlayerSlot{});
    for (auto& s : ScriptMultiGame.slots) s.present = true;
    struct Case {
        int32_t id;
        const char* text;
        const char* line; // what the interpreter gets
        int32_t absent;   // the slot marked absent, -1 none
    } cases[] = {
        {kServerLineId, "2", "", 2},
        {int32_t(2u << 28 | 5u), "1", "0000001", -1}, // a player's text that looks like the server's
        {kServerLineId, "12", "", -1},                // no such slot
        {kServerLineId, "01", "", -1},
        {kServerLineId, "x", "", -1},
    };
    for (const Case& c : cases) {
        // A mark stays until it is reset, so presence is restored in all three places before each
        // case.
        for (size_t i = 0; i < 3; ++i) GamePlayers[i].present = ScriptMultiGame.slot_present[i] = true;
        for (auto& s : ScriptMultiGame.slots) s.present = true;
        ttickentry e{};
        e.id = c.id;
        e.SetText(c.text);
        hooks.GameCmds().Add(e);
        tcommandstring line;
        int32_t slot = 0;
        // The server's line is consumed like any other entry, so the call returns true even though
        // the line comes back empty.
        ASSERT_TRUE(hooks.NextCommand(line, slot)) << c.text;
        EXPECT_EQ(line.Str(), c.line) << c.text;
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(GamePlayers[size_t(i)].present, i != c.absent) << c.text << " slot " << i;
            EXPECT_EQ(ScriptMultiGame.slot_present[size_t(i)], i != c.absent) << c.text << " slot " << i;
            EXPECT_EQ(ScriptMultiGame.slots[size_t(i)].present, i != c.absent) << c.text << " slot " << i;
        }
    }
    // These globals are not reset by the fixture.
    GamePlayers.clear();
    ScriptMultiGame = TScriptMultiGame{};
}

TEST_F(GameHooks, WaitTakesTheDueTickAndLeavesTheNext) {
    // At tick 1 the two entries of tick 0 are taken together with the one of tick 1. The entry of
    // tick 2 stays queued and is the 1 in the status text.
    for (int32_t t : {0, 0, 1, 2}) link.Push(t, "c" + std::to_string(t));
    link.unsent = 4;
    const uint32_t start = clock.Now();
    EXPECT_TRUE(hooks.MultiWaitForTick());
    EXPECT_EQ(clock.Now(), start);
    ASSERT_EQ(hooks.GameCmds().Count(), 3);
    EXPECT_EQ(hooks.GameCmds().Get(2)->Text(), "c1");
    ASSERT_EQ(link.queue.Count(), 1);
    EXPECT_EQ(link.queue.Get(0)->tick, 2);
    EXPECT_EQ(session::MultiTickQueueLength, 1);
    EXPECT_EQ(session::MultiStatusText, " TickQueue: 1, CmdsToSend: 4");
    EXPECT_EQ(ui.log, std::vector<std::string>{"hide"});
    // Commands left over from the last tick are a fault of the caller.
    EXPECT_THROW(hooks.MultiWaitForTick(), Error);
}

TEST_F(GameHooks, AQueueOutOfStepRaisesWithTheLockReleased) {
    GameTick = 5;
    link.Push(3);
    try {
        hooks.MultiWaitForTick();
        FAIL() << "no fault raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Multiplayer: Expected tick 5, queue contains tick 3");
    }
    // The fault is raised while the queue is being looked at, so the lock must have been released
    // as the exception passed through.
    EXPECT_TRUE(link.lock.try_lock());
    link.lock.unlock();
}

TEST_F(GameHooks, WaitGivesUpAfterTwoSecondsInSteps) {
    GameTick = 7;
    link.Push(8);
    const uint32_t start = clock.Now();
    EXPECT_FALSE(hooks.MultiWaitForTick());
    // Nothing in the test moves the clock, so the elapsed time is the sum of the waiting steps.
    // Giving up needs the limit to be exceeded, not just reached, which costs one step more.
    EXPECT_EQ(clock.Now() - start, kWaitForTickMs + kWaitStepMs);
    EXPECT_EQ(link.queue.Count(), 1);
    EXPECT_EQ(session::MultiStatusText, " TickQueue: 1, CmdsToSend: 0");
}

TEST_F(GameHooks, WaitReturnsAtOnceWhenTheGameCannotGoOn) {
    struct Case {
        const char* name;
        bool lagging, hostChange, paused;
        int32_t endKind;
        bool touched; // the wait dialog and the status line are updated
    } cases[] = {
        {"lagging", true, false, false, 0, false},
        {"host change", false, true, false, 0, false},
        {"ended", false, false, false, 1, false},
    };
    for (const Case& c : cases) {
        link.lagging = c.lagging, link.hostChange = c.hostChange, link.paused = c.paused;
        ScriptGameState.end_of_mission = c.endKind;
        link.queue.Clear();
        // The due tick is in the queue in each case, so a wait that ignored the condition would
        // succeed and empty it.
        link.Push(1, "x");
        ui.log.clear();
        session::MultiStatusText = "before";
        const uint32_t start = clock.Now();
        EXPECT_FALSE(hooks.MultiWaitForTick()) << c.name;
        EXPECT_EQ(clock.Now(), start) << c.name;
        EXPECT_EQ(link.queue.Count(), 1) << c.name;
        EXPECT_EQ(session::MultiStatusText != "before", c.touched) << c.name;
        EXPECT_EQ(ui.log.size(), c.touched ? 1u : 0u) << c.name;
    }
}

// Paused, the server sends nothing more: the ticks it sent before run, and
// nothing is waited for, so every machine stops at the server's last tick.
TEST_F(GameHooks, PausedTheTicksAlreadyReceivedRunAndNoneIsAwaited) {
    link.paused = true;
    link.Push(1, "x");
    const uint32_t start = clock.Now();
    EXPECT_TRUE(hooks.MultiWaitForTick());
    EXPECT_EQ(hooks.GameCmds().Count(), 1);
    // The wait raises a fault if commands are left from the last tick, so they are removed before
    // the second call.
    hooks.GameCmds().Clear();
    GameTick = 2;
    session::MultiStatusText = "before";
    // Unlike when lagging, the queue is examined and the status line updated; only the waiting is
    // left out, so the clock stands still.
    EXPECT_FALSE(hooks.MultiWaitForTick());
    EXPECT_EQ(clock.Now(), start);
    EXPECT_EQ(session::MultiStatusText, " TickQueue: 0, CmdsToSend: 0");
}

// The poll mirrors the session's pace and pause; the pause key asks the
// server, which pauses every machine.
TEST_F(GameHooks, PollMirrorsThePaceAndThePauseAndThePauseKeyAsksTheServer) {
    hooks.Install();
    link.paused = true;
    link.msPerTick = 18;
    hooks.MultiPollSession();
    EXPECT_EQ(session::SessionTickInterval, 18);
    EXPECT_TRUE(gameui::MultiplayerPaused);
    session::OnRequestPause(false);
    EXPECT_EQ(link.pauseRequests, (std::vector<bool>{false}));
    // Uninstalling also resets the mirrored pause and pace, so a later game does not start with
    // this session's values.
    hooks.Uninstall();
    EXPECT_FALSE(gameui::MultiplayerPaused);
    EXPECT_EQ(session::SessionTickInterval, 0);
    EXPECT_FALSE(session::OnRequestPause);
}

TEST_F(GameHooks, GameEndedLeavesAndShowsTheDebriefingWithTheVictoryFlag) {
    // The end kind decides only which debriefing is shown; both rounds leave the session and
    // finish at the main menu.
    for (int32_t kind : {session::kEndMultiplayerVictory, 1}) {
        ui.log.clear();
        hooks.Install();
        ScriptGameState.end_of_mission = kind;
        hooks.MultiGameEnded();
        EXPECT_FALSE(session::OnGameKey);
        // Ending the game takes out the key hook but leaves the wait hook, which goes only with
        // Uninstall.
        EXPECT_TRUE(session::OnWaitForTick);
        const char* debrief = kind == session::kEndMultiplayerVictory ? "debrief won" : "debrief lost";
        EXPECT_EQ(ui.log, (std::vector<std::string>{debrief, "menu"}));
    }
    // The network the start screen opened is closed once; the flag is cleared with it.
    EXPECT_EQ(link.leaves, 2);
    EXPECT_EQ(link.closes, 1);
    hooks.Uninstall();
    EXPECT_NE(&CommandNetHook(), static_cast<TCommandNetHook*>(&hooks));
    EXPECT_FALSE(session::OnWaitForTick);
}

// A script's chat line (the defeat message) goes to the other players only
// while the multiplayer game's hooks are in.
TEST_F(GameHooks, AScriptsChatLineReachesThePlayersWhileTheGameRuns) {
    session::InstallScriptSessionHooks();
    ScriptSessionHooks().SendChatToPlayers("before");
    hooks.Install();
    ScriptSessionHooks().SendChatToPlayers("Player Ann was defeated");
    hooks.Uninstall();
    ScriptSessionHooks().SendChatToPlayers("after");
    EXPECT_EQ(link.teams, (std::vector<std::string>{"Player Ann was defeated"}));
}

TEST_F(GameHooks, PollLoadsRunsAndShowsTheSessionsMessages) {
    // Text ids count from 1, so each text sits at its id minus one.
    std::vector<std::u16string> texts(1114);
    texts[kTextPlayerLeft - 1] = u"%s left";
    texts[kTextPlayerTimedOut - 1] = u"%s timed out";
    texts[kTextPlayerDropped - 1] = u"%s dropped";
    texts[kTextNewHost - 1] = u"%s hosts";
    LoadTextsBinBytes(MakeTextsBin(texts), "test texts");
    GameTick = 0;
    session::MultiWaitingForStart = true;
    link.state = kStateLoading;
    const uint32_t start = clock.Now();
    // The first poll runs the loading tick, which moves GameTick from 0 to 1; the second finds it
    // done and only shows the dialog again. Both pause for kLoadingPauseMs.
    hooks.MultiPollSession();
    hooks.MultiPollSession();
    EXPECT_TRUE(link.loaded);
    EXPECT_EQ(clock.Now() - start, 2 * kLoadingPauseMs);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"loading tick", "wait 3 shown", "wait 3 shown"}));

    ui.log.clear();
    link.state = kStateRunning;
    link.lagging = true;
    // Six messages of six kinds; the joined one is counted but shows no text, so five texts appear
    // while ShownMessages gives 6. Only the chat line has kind 23.
    link.messages = {{kMsgChat, 2, "hello"}, {kMsgLeft, 1, "Ann"},    {kMsgJoined, 1, "Bo"},
                     {kMsgTimedOut, 1, "Cy"}, {kMsgDropped, 3, "Di"}, {kMsgNewHost, 0, "Ed"}};
    hooks.MultiPollSession();
    EXPECT_FALSE(session::MultiWaitingForStart);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"hide", "idle 4", "wait 4 shown"}));
    EXPECT_EQ(ui.shown, (std::vector<std::u16string>{u"hello", u"Ann left", u"Cy timed out", u"Di dropped", u"Ed hosts"}));
    EXPECT_EQ(ui.kinds, (std::vector<int32_t>{23, 0, 0, 0, 0}));
    EXPECT_EQ(hooks.ShownMessages(), 6);
    // The count of handled messages is where the next poll starts, so nothing is shown twice.
    hooks.MultiPollSession();
    EXPECT_EQ(ui.shown.size(), 5u);

    ui.log.clear();
    // Losing the membership puts the hooks back into waiting for a start and sends the game screen
    // its command.
    link.joined = false;
    hooks.MultiPollSession();
    EXPECT_TRUE(session::MultiWaitingForStart);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"hide", "command 592"}));

    // A player the server let go learns why, once, and its game ends.
    ui.log.clear();
    ui.shown.clear();
    link.dropped = true;
    hooks.MultiPollSession();
    hooks.MultiPollSession();
    EXPECT_EQ(ui.shown, (std::vector<std::u16string>{u"Ann dropped"}));
    EXPECT_EQ(ui.log, (std::vector<std::string>{"hide", "command 592"}));
    ClearTexts();
}

} // namespace
} // namespace korv::multiplayer
