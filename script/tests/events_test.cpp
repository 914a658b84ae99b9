// Raising script events through the world's hook.
#include "runtime_fixture.h"

#include "script/event_table.h"
#include "script/thread.h"
#include "script/trigger.h"

using namespace korv;
using korv::test::ScriptRuntime;

// No tick is run here: the handler finishes inside the raise call, and the log shows the current
// tick, 7, with the arguments in the order they were passed.
TEST_F(ScriptRuntime, RaiseRunsTheHandlerAtOnceWithItsArguments) {
    compile("on VehicleCaptured(nv, ov, u, s) do DebugLog([nv, ov, u, s]);");
    GameTick = 7;
    raise_event4(13, 40, 12, 3, 2);
    EXPECT_EQ(log(), "7:[40,12,3,2]");
}

TEST_F(ScriptRuntime, NoThreadWithoutAnEnabledHandler) {
    compile(R"(on UnitDestroyed(u) do DebugLog(u);
starting disable;)");
    raise_event1(1, 5); // no handler
    EXPECT_EQ(thread_count(), 0);
    // Triggers are indexed by event number, and 2 is UnitDestroyed. This handler exists but is
    // switched off, a different case from event 1 above.
    event_triggers[2]->enabled = false;
    raise_event1(2, 5);
    EXPECT_EQ(thread_count(), 0);
    EXPECT_EQ(log(), "");
}

TEST_F(ScriptRuntime, WaitingHandlerReturnsToTheRaiserAndGoesOn) {
    compile("on SailEvent(n) do begin DebugLog(n); Wait(2); DebugLog(n + 1); end;");
    ticks(0, 3);
    // The handler runs up to its Wait inside this call, at tick 3, and the thread resumes at 3 + 2
    // = 5.
    raise_event1(23, 10);
    EXPECT_EQ(log(), "3:10");
    ticks(4, 6);
    EXPECT_EQ(log(), "3:10 5:11");
}

TEST_F(ScriptRuntime, HandlersNestWhenABuiltinRaises) {
    // A raised handler runs to its end before the raising one goes on, so the out lines come in
    // reverse order. The test on n ends the chain at 3.
    compile(R"(on SailEvent(n) do begin DebugLog('in ' & n); if n < 3 then RaiseSailEvent(n + 1); DebugLog('out ' & n); end;
every 2 do RaiseSailEvent(1);)");
    ticks(0, 2);
    EXPECT_EQ(log(), "2:in 1 2:in 2 2:in 3 2:out 3 2:out 2 2:out 1");
}

TEST_F(ScriptRuntime, RaisedDuringExclusiveModeRunsAfterIt) {
    compile(R"(on SailEvent(n) do DebugLog('event');
every 2 do begin ExclusiveOn; Wait(3); ExclusiveOff; DebugLog('off'); end;)");
    ticks(0, 3);
    // Exclusive mode lasts from tick 2 to tick 5, so the event raised at tick 3 is held back and
    // runs after the thread that left the mode has logged its line.
    raise_event1(23, 1);
    EXPECT_EQ(log(), "");
    ticks(4, 6);
    EXPECT_EQ(log(), "5:off 5:event");
}

TEST_F(ScriptRuntime, EndTheMissionCarriesZero) {
    compile("on EndTheMissionRaised(a) do var b; begin b := 4; DebugLog([a, b]); end;");
    // The event is raised without arguments, yet the handler's parameter reads 0, and its local
    // variable keeps a place of its own.
    raise_event0(21);
    EXPECT_EQ(log(), "0:[0,4]");
}

TEST(ScriptEventNames, LookupIgnoresCase) {
    for (const char* name : {"UnitDestroyed", "unitdestroyed", "UNITDESTROYED"}) {
        // Reset for each spelling, so a number left from the previous lookup cannot pass the
        // check.
        int32_t n = 0;
        EXPECT_TRUE(find_event(name, n));
        EXPECT_EQ(n, 2);
    }
}
