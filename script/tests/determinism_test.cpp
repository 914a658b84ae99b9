// The script machine in the state hash: a mission with timers, events and
// waits gives the same hash at every tick in two runs, and after a save and
// a reload in the middle.
#include "runtime_fixture.h"

#include "core/random.h"
#include "script/saved_state.h"
#include "script/script_hash.h"
#include "script/trigger.h"
#include "script/unit_tags.h"
#include "world/state/statehash.h"

using namespace korv;
using korv::test::ScriptRuntime;

namespace {

// The two timers have different periods and both wait inside their bodies, so threads overlap and
// sleep across ticks. The scenario also fills a growing list, a real number, unit tags and
// exclusive mode, so that each kind of state has to survive hashing and saving.
const char* const kCountingScenario = R"(var count, seen, list;
starting begin count := 0; list := []; end;
every 7 do begin count := count + 1; list := list ^ count; Wait(3); RaiseSailEvent(count); enable; end;
every 11+2 do begin ExclusiveOn; DWait(4); ExclusiveOff; SetTag(count, tick); enable; end;
on SailEvent(n) do begin seen := n * 1.5; Wait(n mod 4); seen := seen + 1; end;
on UnitDestroyed(u) do begin count := count - u; Wait(2); end;)";

// Each run replays the same ticks and collects one hash a tick, so two runs can be compared as
// plain vectors. Tags outlive the program that set them and are cleared separately.
class ScriptDeterminism : public ScriptRuntime {
protected:
    void TearDown() override {
        clear_tags();
        ScriptRuntime::TearDown();
    }
    // The hash after each tick from..to; the world raises an event now and then.
    void run(int32_t from, int32_t to, std::vector<uint64_t>& hashes) {
        for (int32_t t = from; t <= to; ++t) {
            // The tick must be set before the scripts run, and the hash is taken last so that it
            // covers the raised event too.
            GameTick = t;
            SAIL_run_tick();
            // Event and argument depend on t alone, so each run gets the same input: argument 4 at
            // tick 4, 3 at tick 13, 2 at tick 22.
            if (t % 9 == 4) raise_event1(2, t % 5);
            hashes.push_back(ComputeStateHash());
        }
    }
    void start() {
        // Reseeding with a fixed number makes the runs draw the same random values.
        SeedRandomStreams(99);
        compile(kCountingScenario);
    }
};

} // namespace

TEST_F(ScriptDeterminism, SameHashEveryTickInTwoRunsAndAfterReload) {
    std::vector<uint64_t> first, second, reloaded;
    start();
    run(0, 120, first);
    // Freeing the program does not reset the tags, so both steps are needed before the second run
    // can start from the same state as the first.
    SAIL_free_program();
    clear_tags();
    start();
    run(0, 120, second);
    EXPECT_EQ(first, second);
    SAIL_free_program();
    clear_tags();

    start();
    run(0, 60, reloaded);
    // The save must catch threads in the middle of their waits, or the reload would prove little.
    EXPECT_GT(thread_count(), 1);
    std::string saved = SAIL_save_state_text();
    // Neither the tags are cleared nor the random streams reseeded here; the script is compiled
    // afresh and then filled from the saved text.
    SAIL_free_program();
    compile(kCountingScenario);
    SAIL_load_state_text(saved);
    program_started = true;
    // Saving again right after loading must give the same text, which shows that the round trip
    // loses nothing the format holds.
    EXPECT_EQ(SAIL_save_state_text(), saved);
    EXPECT_TRUE(hooks.queries.empty());
    EXPECT_EQ(ComputeStateHash(), reloaded.back());
    // Ticks 61 to 120 follow the 61 hashes of ticks 0 to 60, so the vector again has 121 entries,
    // like the first.
    run(61, 120, reloaded);
    EXPECT_EQ(reloaded, first);
}

TEST_F(ScriptDeterminism, HashSeesTheScriptMachine) {
    start();
    std::vector<uint64_t> hashes;
    run(0, 10, hashes);
    uint64_t before = ComputeStateHash();
    // Each change is undone before the next one, so every comparison sees a single difference from
    // the same starting hash.
    script_tick_offset += 1;
    EXPECT_NE(ComputeStateHash(), before);
    script_tick_offset -= 1;
    timed_triggers[0]->enabled = !timed_triggers[0]->enabled;
    EXPECT_NE(ComputeStateHash(), before);
    timed_triggers[0]->enabled = !timed_triggers[0]->enabled;
    EXPECT_EQ(ComputeStateHash(), before);
    // This change is not undone here; TearDown clears the tags.
    set_tag(500, 1);
    EXPECT_NE(ComputeStateHash(), before);
}
