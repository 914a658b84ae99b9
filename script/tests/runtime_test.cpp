// The per-tick run: triggers, waits, exclusive mode, the script clock, the
// instruction budget and script errors.
#include "runtime_fixture.h"

#include "platform/error.h"
#include "script/builtin_table.h"
#include "script/bytecode.h"
#include "script/thread.h"
#include "script/trigger.h"

using namespace korv;
using korv::test::debug_lines;
using korv::test::ScriptRuntime;

TEST_F(ScriptRuntime, TimedTriggersFireOnTheirPhase) {
    struct Case {
        const char* every;
        const char* fired;
    };
    // The number after the plus is the phase: 10+3 fires first at 13 and then every 10 ticks. Each
    // trigger calls enable in its body, as it would otherwise fire once only.
    const Case cases[] = {
        {"10", "10:x 20:x 30:x"},
        {"10+3", "13:x 23:x 33:x"},
        {"35+0", "35:x"},
    };
    for (const Case& c : cases) {
        compile(std::string("every ") + c.every + " do begin DebugLog('x'); enable; end;");
        debug_lines().clear();
        ticks(0, 35);
        EXPECT_EQ(log(), c.fired) << c.every;
        // Freed after each row, or the next compile would meet the triggers of this one.
        SAIL_free_program();
    }
}

TEST_F(ScriptRuntime, StartingRunsAtTickZeroAndConditionsFireOnce) {
    compile(R"(var x;
starting begin x := 0; DebugLog('start'); end;
trigger x = 2 do DebugLog('two');
every 1 do begin x := x + 1; enable; end;)");
    ticks(0, 6);
    EXPECT_EQ(log(), "0:start 3:two"); // tested before the increment of tick 2
}

TEST_F(ScriptRuntime, PeriodZeroFiresEveryTick) {
    compile("every 1 do begin DebugLog('p'); enable; end;");
    // Set directly after compiling, since the source asks for a period of 1. The trigger then
    // fires on each tick from 1 on, though still not at tick 0.
    timed_triggers[0]->period = 0;
    ticks(0, 3);
    EXPECT_EQ(log(), "1:p 2:p 3:p");
}

TEST_F(ScriptRuntime, WaitsEndOnTheirTick) {
    struct Case {
        const char* call;
        const char* log;
    };
    // The trigger fires at 5, so Wait(3) ends at 8. Wait(0) still gives up the rest of the tick
    // and continues at 6, the same as Wait(1).
    const Case cases[] = {
        {"Wait(3)", "5:a 8:b"},
        {"Wait(0)", "5:a 6:b"},
        {"Wait(1)", "5:a 6:b"},
        {"DWait(2)", "5:a 7:b"},
    };
    for (const Case& c : cases) {
        compile(std::string("every 5 do begin DebugLog('a'); ") + c.call + "; DebugLog('b'); end;");
        debug_lines().clear();
        ticks(0, 12);
        EXPECT_EQ(log(), c.log) << c.call;
        SAIL_free_program();
    }
}

TEST_F(ScriptRuntime, SpeechWaitKeepsFiveTicksThenTheSpeechThenThePause) {
    // Replaces the real Say with one that makes the calling thread wait for sound 77. The test
    // then decides through hooks.playing how long that speech lasts.
    RegisterBuiltin(FindBuiltin("Say"), [](tvar&, TBuiltinArgs&) { thread_wait_for_speech(*builtin_caller, 77); });
    compile("every 10 do begin Say(1, 'hello'); DebugLog('done'); end;");
    hooks.playing = {77};
    ticks(0, 11);
    // Changed after the wait began at tick 10 and still in effect: the pause is taken when the
    // speech ends, so 20 + 8 = 28.
    dialogue_pause = 8;
    ticks(12, 19); // kind 3 ends at 15, kind 2 holds while the speech plays
    hooks.playing.clear();
    ticks(20, 40); // speech ended at 20: 8 more ticks
    EXPECT_EQ(log(), "28:done");
    EXPECT_EQ(thread_count(), 0);
}

TEST_F(ScriptRuntime, SkippedDialogueEndsTheSpeechWait) {
    RegisterBuiltin(FindBuiltin("Say"), [](tvar&, TBuiltinArgs&) { thread_wait_for_speech(*builtin_caller, 5); });
    compile("every 10 do begin Say(1, 'hello'); DebugLog('done'); end;");
    ticks(0, 10);
    // The thread goes on at 12, before the five ticks that would otherwise hold it until 15 are
    // over.
    dialogue_skipped = true;
    ticks(11, 12);
    EXPECT_EQ(log(), "12:done");
}

TEST_F(ScriptRuntime, WaitForMcEndsWhenTheTaskIsGone) {
    compile("every 2 do begin WaitForMc(9); DebugLog('free'); end;");
    // The wait begins at tick 2 and asks the hook about task 9, so it lasts until the set is
    // emptied before tick 6.
    hooks.alive_tasks = {9};
    ticks(0, 5);
    hooks.alive_tasks.clear();
    ticks(6, 6);
    EXPECT_EQ(log(), "6:free");
}

TEST_F(ScriptRuntime, ExclusiveStretchHoldsTimersAndOtherThreads) {
    compile(R"(every 10 do begin DebugLog('tick'); enable; end;
every 12 do begin ExclusiveOn; DebugLog('on'); Wait(20); ExclusiveOff; DebugLog('off'); end;)");
    // The exclusive thread starts at 12 and its own wait still runs, ending at 12 + 20 = 32. The
    // other timer keeps its phase and next fires at 40.
    ticks(0, 45);
    // 20 and 30 fall inside 12..32 and are not fired later.
    EXPECT_EQ(log(), "10:tick 12:on 32:off 40:tick");
}

TEST_F(ScriptRuntime, ExclusiveModeEndsWithItsThread) {
    // The first thread ends without calling ExclusiveOff. The mode must be dropped with it, or the
    // timer of tick 4 would be held for good.
    compile(R"(every 3 do begin ExclusiveOn; DebugLog('x'); end;
every 4 do begin DebugLog('y'); enable; end;)");
    ticks(0, 8);
    EXPECT_EQ(exclusive_thread, nullptr);
    EXPECT_EQ(log(), "3:x 4:y 8:y");
}

TEST_F(ScriptRuntime, EndedThreadsAreFreedAfterThePass) {
    compile(R"(every 2 do DebugLog('short');
every 2 do begin Wait(5); DebugLog('long'); end;
every 2 do DebugLog('after');)");
    // All three threads start in tick 2 and the first ends while the pass is still going. The
    // third must get its turn all the same, and just the waiting thread is left afterwards.
    ticks(0, 2);
    EXPECT_EQ(log(), "2:short 2:after");
    EXPECT_EQ(thread_count(), 1);
}

TEST_F(ScriptRuntime, ScriptClockFollowsTheOffset) {
    compile("every 10 do begin DebugLog('t'); enable; end;");
    ticks(0, 5);
    int32_t stored = 0;
    // Stores script time 5 while the game tick runs on. Resuming at tick 30 leaves the script 25
    // ticks behind, so script time 10 comes at game tick 35 and tick 36 is script time 11.
    freeze_script_clock(stored); // script time 5
    GameTick = 30;               // ticks spent in a dialogue
    resume_script_clock(stored);
    ticks(31, 36);
    EXPECT_EQ(script_time(), 11);
    EXPECT_EQ(log(), "35:t");
}

TEST_F(ScriptRuntime, ThreadWithoutWaitIsStoppedByTheBudget) {
    // The loop never waits, so the instruction budget alone can end its thread. The second trigger
    // shows that the other threads of the same tick still run.
    compile(R"(every 1 do begin DebugLog('loop'); while true do ; end;
every 1 do DebugLog('other');)");
    ticks(0, 1);
    EXPECT_EQ(log(), "1:loop 1:other");
    ASSERT_EQ(hooks.errors.size(), 1u);
    EXPECT_NE(hooks.errors[0].find("10000000 instructions"), std::string::npos) << hooks.errors[0];
    EXPECT_NE(hooks.errors[0].find("source 0 line 1"), std::string::npos) << hooks.errors[0];
    EXPECT_EQ(thread_count(), 0);
    // Copied, because the error list is cleared before the second run. That run compiles the loop
    // alone, on the same source line, so the whole message must match.
    std::string first = hooks.errors[0];
    SAIL_free_program();
    hooks.errors.clear();
    compile("every 1 do begin DebugLog('loop'); while true do ; end;");
    ticks(0, 1);
    ASSERT_EQ(hooks.errors.size(), 1u);
    EXPECT_EQ(hooks.errors[0], first); // the same instruction on every run
}

TEST_F(ScriptRuntime, ASmallerBudgetStopsTheThreadSooner) {
    set_thread_tick_budget(1000);
    compile("every 1 do begin DebugLog('loop'); while true do ; end;");
    ticks(0, 1);
    // The budget is global and would carry over to later tests. It is put back before the ASSERT,
    // which may leave the test early.
    set_thread_tick_budget(kThreadTickInstructionBudget);
    EXPECT_EQ(log(), "1:loop");
    ASSERT_EQ(hooks.errors.size(), 1u);
    EXPECT_NE(hooks.errors[0].find("thread ran 1000 instructions in one tick"), std::string::npos) << hooks.errors[0];
    EXPECT_EQ(thread_count(), 0);
}

TEST_F(ScriptRuntime, ErrorOfABuiltinStopsOnlyItsThread) {
    // The replaced Say throws. Its thread ends there and never reaches its DebugLog, the error
    // text names the built-in, and the second thread is not affected.
    RegisterBuiltin(FindBuiltin("Say"), [](tvar&, TBuiltinArgs&) { throw Error("no speaker"); });
    compile(R"(every 1 do begin Say(1, 'x'); DebugLog('never'); end;
every 1 do DebugLog('goes on');)");
    ticks(0, 1);
    EXPECT_EQ(log(), "1:goes on");
    ASSERT_EQ(hooks.errors.size(), 1u);
    EXPECT_NE(hooks.errors[0].find("SAIL function \"Say\""), std::string::npos) << hooks.errors[0];
}

TEST_F(ScriptRuntime, ResumeThreadContinuesOnceThenTimersRun) {
    compile(R"(var n; every 1 do begin n := n + 1; enable; end;
every 50 do begin DebugLog('a'); Wait(1); DebugLog('b'); end;)");
    // The timer has fired on ticks 1 to 50, so n is 50. Its threads have ended, which leaves the
    // waiting thread at the head of thread_list.
    ticks(0, 50);
    // Make the waiting thread the one a loaded game continues, runnable.
    tthread* t = thread_list;
    ASSERT_NE(t, nullptr);
    // Clears the wait, so that the thread is runnable at once and does not depend on its Wait(1)
    // running out.
    t->wait_kind = 0;
    resume_thread = t;
    ticks(51, 51); // continues that thread only: no timer fires
    // Still 50, because tick 51 went to the resumed thread alone. The pointer is cleared after
    // that one tick, and the timer brings n to 51 at tick 52.
    EXPECT_EQ(var_to_int(module_vars[1]), 50);
    EXPECT_EQ(resume_thread, nullptr);
    ticks(52, 52);
    EXPECT_EQ(var_to_int(module_vars[1]), 51);
    EXPECT_EQ(log(), "50:a 51:b");
}
