// A diplomacy change in a game of two machines on loopback: the guest's
// player chooses an attitude; the line goes through the lockstep relay, and
// each machine, running its ticks through the command interpreter, applies
// it and raises DiplomacyChanged at the same tick, not at once.
#include "multiplayer/tests/loopback.h"

#include "behaviour/command_interpreter.h"
#include "behaviour/command_queue.h"
#include "gameui/panels/name_texts.h"
#include "multiplayer/game_hooks.h"
#include "platform/net_socket.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

using namespace testing;

// The lines of one tick, as the game hooks give them.
class TTickLines final : public TCommandNetHook {
public:
    std::vector<ttickentry> due;
    bool NextCommand(tcommandstring& line, int32_t& slot) override {
        if (due.empty()) return false;
        const ttickentry e = due.front();
        due.erase(due.begin());
        line = e.textLength > 0 ? tcommandstring::From("000000" + e.Text()) : tcommandstring{};
        slot = SenderSlot(e.id);
        return true;
    }
};

struct TRaised : TScriptEventHook {
    std::vector<std::vector<int32_t>> events; // tick, arguments
    void RaiseEvent(int32_t event, const int32_t* args, int32_t count) override {
        if (event != kDiplomacyChangedEvent) return;
        events.push_back({GameTick});
        events.back().insert(events.back().end(), args, args + count);
    }
};

struct TOutcome {
    int32_t applied = -1; // the tick at which side 2 became side 1's enemy
    std::vector<std::vector<int32_t>> events;
};

// Runs the machine's ticks 1..last through the command interpreter.
TOutcome RunTicks(TMulti& machine, int32_t last) {
    std::vector<ttickentry> all;
    machine.WithTickLists([&](TTickList& c, TTickHist&, TTickList&) {
        for (int32_t i = 0; i < c.Count(); ++i) all.push_back(*c.Get(i));
    });
    for (auto& row : SideAttitude)
        for (uint8_t& a : row) a = kNeutral;
    GamePlayers.assign(2, TGamePlayer{});
    GamePlayers[0].side = 1, GamePlayers[1].side = 2;
    TTickLines lines;
    TRaised raised;
    SetCommandNetHook(&lines);
    SetScriptEventHook(&raised);
    TOutcome out;
    for (int32_t t = 1; t <= last; ++t) {
        GameTick = t;
        for (const ttickentry& e : all)
            if (e.tick == t) lines.due.push_back(e);
        PumpCommandQueue();
        if (out.applied < 0 && SideAttitude[2][1] == kEnemy) out.applied = t;
    }
    SetScriptEventHook(nullptr);
    SetCommandNetHook(nullptr);
    out.events = raised.events;
    return out;
}

TEST(LockstepDiplomacy, AChangeTakesEffectAtTheSameTickOnBothMachines) {
    platform::SetLoopbackOnly(true);
    LoopbackNet net;
    TMulti host(net.clock, LoopbackSettings()), guest(net.clock, LoopbackSettings());
    host.SetPlayerName("Host");
    guest.SetPlayerName("Guest");
    host.OpenNetwork();
    net.threads.push_back(host.Client());
    host.HostGame();
    ASSERT_TRUE(host.Joined());
    ASSERT_NE(host.HostedServer(), nullptr);
    net.threads.push_back(&host.HostedServer()->Thread());
    guest.OpenNetwork();
    net.threads.push_back(guest.Client());
    guest.Join(host.HostedServer()->OwnAddress());
    ASSERT_TRUE(guest.Joined());
    ASSERT_TRUE(net.Drive([&] { return host.Game().playerCount == 2 && guest.Game().playerCount == 2; }));
    ASSERT_TRUE(net.Drive([&] {
        for (TMulti* s : {&host, &guest}) s->SetShownPlayersVersion(s->PlayersVersionApplied());
        host.StartGame(1);
        return host.SessionState() == kStateRunning && guest.SessionState() == kStateRunning;
    }));
    // The guest's screen is at its tick 5: the line leaves without being applied.
    MultiplayerGame = 1;
    GameTick = 5;
    auto link = MultiLink(guest);
    TMultiGameHooks hooks(*link, net.clock);
    SetCommandNetHook(&hooks);
    for (auto& row : SideAttitude)
        for (uint8_t& a : row) a = kNeutral;
    gameui::PostDiplomacyCommand(2, 1, kEnemy);
    SetCommandNetHook(nullptr);
    EXPECT_EQ(SideAttitude[2][1], kNeutral);
    // Both machines hold the line in the same tick, and a few ticks after it.
    const auto tickOf = [](TMulti& s) {
        int32_t tick = -1;
        s.WithTickLists([&](TTickList& c, TTickHist&, TTickList&) {
            for (int32_t i = 0; i < c.Count(); ++i)
                if (c.Get(i)->Text() == ">+0002 0001 0002 ") tick = c.Get(i)->tick;
        });
        return tick;
    };
    ASSERT_TRUE(net.Drive([&] {
        const int32_t t = tickOf(host);
        return t > 0 && tickOf(guest) == t && host.LastTickReceived() > t + 2 && guest.LastTickReceived() > t + 2;
    }));
    const int32_t tick = tickOf(host);
    const int32_t last = std::min(host.LastTickReceived(), guest.LastTickReceived());
    const TOutcome onHost = RunTicks(host, last), onGuest = RunTicks(guest, last);
    EXPECT_EQ(onHost.applied, tick);
    EXPECT_EQ(onGuest.applied, tick);
    const std::vector<std::vector<int32_t>> expected{{tick, 2, 1, kEnemy}};
    EXPECT_EQ(onHost.events, expected);
    EXPECT_EQ(onGuest.events, expected);
    MultiplayerGame = 0;
    GameTick = 0;
    GamePlayers.clear();
    guest.CloseNetwork();
    host.CloseNetwork();
}

} // namespace
} // namespace korv::multiplayer
