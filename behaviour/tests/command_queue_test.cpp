/*
 * Checks the way of a command line from posting to its unit: lines wait in the queue until their
 * tick, and PumpCommandQueue then runs them. In a multiplayer game interface lines go out through
 * the net hook instead and come back as incoming lines, while script lines stay in the local
 * queue.
 */
#include "behaviour/command_queue.h"

#include <deque>

#include "behaviour/tests/command_world.h"

namespace korv {
namespace {

// A network double: records what is sent and delivers prepared lines with
// their slots.
struct TNetDouble : TCommandNetHook {
    std::vector<std::string> sent;
    std::deque<std::pair<tcommandstring, int32_t>> incoming;
    void SendCommand(const tcommandstring& line) override { sent.push_back(line.Str()); }
    bool NextCommand(tcommandstring& line, int32_t& slot) override {
        if (incoming.empty()) return false;
        line = incoming.front().first;
        slot = incoming.front().second;
        incoming.pop_front();
        return true;
    }
};

class CommandQueue : public CommandWorld {
protected:
    // Unit 3 gives "000001+H0001:0003". The padding is 4 minus the number's length, so the unit
    // may have at most four digits.
    static tcommandstring Hold(int32_t unit) {
        return tcommandstring::From("000001+H0001:" + std::string(4 - std::to_string(unit).size(), '0') +
                                    std::to_string(unit));
    }
};

TEST_F(CommandQueue, LinesLeaveInPostingOrderOnceTheirTickIsReached) {
    // Both lines are posted at tick 10, which makes them due at 10 but not yet at 9.
    GameTick = 10;
    PostCommand(Fixture("walk_append"));
    PostScriptCommand(Fixture("hold"));
    GameTick = 9; // a line stamped later than the current tick blocks the rest
    tcommandstring out;
    EXPECT_FALSE(PopDueCommand(out, kCommandLineMax));
    GameTick = 10;
    PumpCommandQueue(); // also while the action is stopped: the pump knows nothing of it
    EXPECT_EQ(OrdersText(Obj(kHumanA)), "w:0,0,0,0,0 H:0,0,0,0,0");
    EXPECT_EQ(QueuedCommandCount(), 0);
}

TEST_F(CommandQueue, PopCutsToTheBufferAndClearEmpties) {
    PostCommand(Fixture("move_replace"));
    tcommandstring out;
    ASSERT_TRUE(PopDueCommand(out, 8));
    EXPECT_EQ(out.Str(), "000120>M");
    PostCommand(Fixture("hold"));
    ClearCommandQueue();
    EXPECT_FALSE(PopDueCommand(out, kCommandLineMax));
    // Clearing a queue that is already empty is allowed.
    ClearCommandQueue();
    EXPECT_EQ(QueuedCommandCount(), 0);
}

TEST_F(CommandQueue, MultiplayerSendsInterfaceLinesAndRunsScriptLinesFirst) {
    TNetDouble net;
    SetCommandNetHook(&net);
    MultiplayerGame = 1;
    GamePlayers = {{u"A", 1, 0, false, false}, {u"B", 2, 0, false, false}};
    PostCommand(Fixture("hold"));
    EXPECT_EQ(net.sent, std::vector<std::string>{Fixture("hold").Str()});
    EXPECT_EQ(QueuedCommandCount(), 0);

    PostScriptCommand(Fixture("walk_append")); // every machine runs the script itself
    // The empty line in the middle must be passed over without ending the pump, or the last line
    // would stay behind.
    net.incoming = {{Hold(kHumanA), 0}, {tcommandstring{}, 1}, {Fixture("aggressive"), 0}};
    PumpCommandQueue();
    EXPECT_EQ(OrdersText(Obj(kHumanA)), "w:0,0,0,0,0 H:0,0,0,0,0 a:8,9,0,0,0");
    // Still one line sent: running the script line did not put it on the network.
    EXPECT_TRUE(net.sent.size() == 1 && net.incoming.empty());
}

} // namespace
} // namespace korv
